#pragma once

#include <QString>
#include <functional>

struct SavingFailure;
class App;
class GuiShell;
class QWidget;

// Shows the folder of a file that an export has just written whole; once the file manager has it open,
// `after_shown` runs. When the folder cannot be opened (a desktop without a file manager) the export has
// still succeeded: an information window over `opener` then tells the file's name and folder instead.
// The window goes on meanwhile; nothing happens once `opener` is gone.
void show_export_folder(App& main_app, GuiShell& gui, QWidget* opener, const QString& file_path,
                        std::function<void()> after_shown);

// The message box of an export that could not write its folder or file: titled "Faild", the export's
// own `words`, and beneath them why, in the user's language.
void show_export_failure(App& main_app, const QString& words, const SavingFailure& failure);
