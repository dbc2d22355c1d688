#pragma once

#include <QString>

struct SavingFailure;
class App;
class GuiShell;
class QWidget;

// Shows the folder of a file that an export has just written whole. When the folder cannot be opened (a
// desktop without a file manager) the export has still succeeded: an information window then tells the
// file's name and folder instead. True when the folder was opened.
bool show_export_folder(App& main_app, GuiShell& gui, QWidget* opener, const QString& file_path);

// The message box of an export that could not write its folder or file: titled "Faild", the export's
// own `words`, and beneath them why, in the user's language.
void show_export_failure(App& main_app, const QString& words, const SavingFailure& failure);
