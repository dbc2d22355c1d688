#pragma once

#include <QString>
#include <functional>

#include "gui/dialog_frame.h"

class InfoWindow : public DialogFrame {
    Q_OBJECT
public:
    InfoWindow(App& main_app, GuiShell& gui, QWidget* opener, const QString& text, int w, int h,
               bool highlight = false, bool login_window = false);
    void close_window();

private:
    QString text;
    bool highlight_window;
    bool login_window;
};

class InfoDictWindow : public DialogFrame {
    Q_OBJECT
public:
    InfoDictWindow(App& main_app, GuiShell& gui, QWidget* opener, const InfoRows& text_dict, int w, int h);
    void close_window();

private:
    InfoRows text_dict;
};

// Closing the main window with unsaved time: save a backup and quit, delete the backup and quit, or
// go back.
class ExitSavingWindow : public DialogFrame {
    Q_OBJECT
public:
    // `delete_backup` empties the crash-backup table; `create_backup` writes a fresh crash backup and
    // says whether it could.
    ExitSavingWindow(App& main_app, GuiShell& gui, QWidget* opener, std::function<void()> delete_backup,
                     std::function<bool()> create_backup);
    void close_window();
    void back_up_and_close();
    void return_window();

private:
    std::function<void()> delete_backup;
    std::function<bool()> create_backup;
};

// The confirmations take their action from the opener: the tab's own operation with everything that
// follows it (for a deleted record: the tab's delete_record, the clocks' update, the capture tab's
// update_clock_properties).
class DeleteRecordWarning : public DialogFrame {
    Q_OBJECT
public:
    DeleteRecordWarning(App& main_app, GuiShell& gui, QWidget* opener,
                        std::function<void()> delete_record_action);
    void delete_record();
    void return_window();

private:
    std::function<void()> delete_record_action;
};

class DeleteAccountWarning : public DialogFrame {
    Q_OBJECT
public:
    // `delete_action` gets the transfer flag: a sub-account's records go to its main account first. The
    // transfer is offered only for a sub-account whose main account exists to take the times.
    DeleteAccountWarning(App& main_app, GuiShell& gui, QWidget* opener, bool sub_account,
                         std::function<void(bool transfer)> delete_action, bool main_account_exists = true);
    void delete_account();
    void transfer_delete_account();
    void return_window();

private:
    std::function<void(bool)> delete_action;
};

class CloseAccountWarning : public DialogFrame {
    Q_OBJECT
public:
    // `question`: the text to ask; by default the one for a main account in the current action state.
    CloseAccountWarning(App& main_app, GuiShell& gui, QWidget* opener, std::function<void()> close_action,
                        const QString& question = {});
    void close_account();
    void return_window();

private:
    std::function<void()> close_action;
};

// The end-of-work summary.
class Endofworkinfo : public DialogFrame {
    Q_OBJECT
public:
    // `title_key`: what became of the day's saving, which the title says. `before_quitting` runs when the
    // program is closed from here and keeps it open when it answers false.
    Endofworkinfo(App& main_app, GuiShell& gui, QWidget* opener, const InfoRows& text_dict, int w, int h,
                  const char* title_key = "recording_closed_saved", std::function<bool()> before_quitting = {});
    void close_window();
    void close_window_go_to_booking();
    void close_tidrello();

private:
    InfoRows text_dict;
    std::function<bool()> before_quitting;
};
