#pragma once

#include <QString>

class App;
class GuiShell;
class QWidget;

// Shows the folder of a file that an export has just written whole. When the folder cannot be opened (a
// desktop without a file manager) the export has still succeeded: an information window then tells the
// file's name and folder instead. True when the folder was opened.
bool show_export_folder(App& main_app, GuiShell& gui, QWidget* opener, const QString& file_path);
