/*
 * Builds the message and confirmation dialogs on top of DialogFrame. Each constructor sets its
 * colours, has run_main_frame build the bars and buttons, fills the body and calls open() last.
 * Since a dialog does not block, its outcome comes later, through the button lambdas: they call a
 * method that runs the opener's callback, if one was given, and then normally one of the frame's
 * closing steps. The close label does the same as the button marked safe, so Escape never triggers
 * an action.
 */
#include "gui/dialogs.h"

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/style_classes/style_classes.h"

InfoWindow::InfoWindow(App& app, GuiShell& gui_shell, QWidget* opener, const QString& info_text, int design_w,
                       int design_h, bool highlight, bool login)
    : DialogFrame(app, gui_shell, opener, design_w, design_h),
      text(info_text),
      highlight_window(highlight),
      login_window(login) {
    widget_color =
        style_color(style_dict, highlight_window ? "highlight_color_yellow" : "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    // The trailing values of a button are `left` and `safe`: OK stands among the buttons from the
    // right and has the focus at opening. None of the dialogs here sets a default button, so
    // Return presses whichever button has the focus.
    MyFrame* inner = run_main_frame(data_manager.language_text("info"),
                                    {{data_manager.language_text("ok"), 8, [this] { close_window(); }, false, true}},
                                    [this] { close_window(); });
    add_text_body(inner, text);
    open();
}

// The flag from the constructor picks the closing step, so OK, the close label and Escape all end
// a login message by way of close_login.
void InfoWindow::close_window() {
    if (login_window) {
        close_login();
    } else {
        close_plain();
    }
}

InfoDictWindow::InfoDictWindow(App& app, GuiShell& gui_shell, QWidget* opener, const InfoRows& rows,
                               int design_w, int design_h)
    : DialogFrame(app, gui_shell, opener, design_w, design_h), text_dict(rows) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner = run_main_frame(data_manager.language_text("info"),
                                    {{data_manager.language_text("ok"), 8, [this] { close_window(); }, false, true}},
                                    [this] { close_window(); });
    // The rows are shown with `copy_marks` on, unlike those of the end-of-work summary.
    add_info_rows(inner, text_dict, true);
    open();
}

void InfoDictWindow::close_window() { close_plain(); }

// Three outcomes: "no" drops the backup and quits, "yes" writes one and quits, "back" leaves the
// program running. Only "back" is marked safe, because both others can end the program.
ExitSavingWindow::ExitSavingWindow(App& app, GuiShell& gui_shell, QWidget* opener,
                                   std::function<void()> delete_fn, std::function<bool()> create_fn)
    : DialogFrame(app, gui_shell, opener, 350, 200),
      delete_backup(std::move(delete_fn)),
      create_backup(std::move(create_fn)) {
    widget_color = style_color(style_dict, "highlight_color_yellow");
    title_fcolor = style_color(style_dict, "font_color_black");
    MyFrame* inner = run_main_frame(data_manager.language_text("warning"),
                                    {{data_manager.language_text("no"), 8, [this] { close_window(); }},
                                     {data_manager.language_text("yes"), 8, [this] { back_up_and_close(); }},
                                     {data_manager.language_text("back"), 8, [this] { return_window(); }, false, true}},
                                    [this] { return_window(); });
    add_text_body(inner, data_manager.language_text("exit_window_text"));
    open();
}

// Unlike close_window in the other dialogs, this one is the "no" button and quits the program. The
// backup is deleted first, while the dialog and its callback still exist.
void ExitSavingWindow::close_window() {
    if (delete_backup) {
        delete_backup();
    }
    close_quitting();
}

// An empty `create_backup` counts as success and leads straight to quitting; only a callback that
// answers false closes the dialog alone.
void ExitSavingWindow::back_up_and_close() {
    // A backup that could not be written keeps the day running (its failure is shown): quitting now
    // would lose the time since the last backup that did.
    if (create_backup && !create_backup()) {
        close_plain();
        return;
    }
    close_quitting();
}

void ExitSavingWindow::return_window() { close_plain(); }

DeleteRecordWarning::DeleteRecordWarning(App& app, GuiShell& gui_shell, QWidget* opener,
                                         std::function<void()> action)
    : DialogFrame(app, gui_shell, opener, 350, 200), delete_record_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("delete_record"), 20, [this] { delete_record(); }},
                        {data_manager.language_text("no"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    add_text_body(inner, data_manager.language_text("delete_record_text"));
    open();
}

// The action runs before the dialog closes: the callback is a member, and the dialog deletes
// itself once closed. "No" and the close label go through return_window and never reach it.
void DeleteRecordWarning::delete_record() {
    if (delete_record_action) {
        delete_record_action();
    }
    close_plain();
}

void DeleteRecordWarning::return_window() { close_plain(); }

DeleteAccountWarning::DeleteAccountWarning(App& app, GuiShell& gui_shell, QWidget* opener, bool sub_account,
                                           std::function<void(bool)> action, bool main_account_exists)
    : DialogFrame(app, gui_shell, opener, 500, 200), delete_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    // The list is built step by step because the transfer button is optional; "no" is appended
    // last, so it follows whichever buttons are there.
    QList<DialogButton> buttons{{data_manager.language_text("delete"), 15, [this] { delete_account(); }}};
    if (sub_account && main_account_exists) {
        buttons.append(
            {data_manager.language_text("transfer_delete"), 25, [this] { transfer_delete_account(); }});
    }
    buttons.append({data_manager.language_text("no"), 8, [this] { return_window(); }, false, true});
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"), buttons, [this] { return_window(); });
    // The text matches the buttons offered. A main account gets the first text whatever
    // `main_account_exists` says; a sub-account gets the second when its main account exists, and
    // the third, without a transfer button, when it does not.
    add_text_body(inner,
                  !sub_account          ? data_manager.language_text("delete_time_account_text")
                  : main_account_exists ? data_manager.language_text("delete_time_account_text_2")
                                        : data_manager.language_text("delete_time_account_text_3"));
    open();
}

// Passes false: the account is deleted without its records being transferred first. The button for
// transferring differs only in passing true.
void DeleteAccountWarning::delete_account() {
    if (delete_action) {
        delete_action(false);
    }
    close_plain();
}

void DeleteAccountWarning::transfer_delete_account() {
    if (delete_action) {
        delete_action(true);
    }
    close_plain();
}

void DeleteAccountWarning::return_window() { close_plain(); }

CloseAccountWarning::CloseAccountWarning(App& app, GuiShell& gui_shell, QWidget* opener,
                                         std::function<void()> action, const QString& question)
    : DialogFrame(app, gui_shell, opener, 450, 200), close_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("close_time_account"), 20, [this] { close_account(); }},
                        {data_manager.language_text("no"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    // Chosen once, when the dialog opens.
    QString text = question;
    // A question from the opener wins. Otherwise the action state at opening picks the text:
    // "normal" gives the first, every other state the second. A later change of state does not
    // alter the text shown.
    if (text.isEmpty()) {
        text = data_manager.language_text(main_app.get_action_state() == "normal" ? "close_time_account_text_1"
                                                                                  : "close_time_account_text_2");
    }
    add_text_body(inner, text);
    open();
}

void CloseAccountWarning::close_account() {
    if (close_action) {
        close_action();
    }
    close_plain();
}

void CloseAccountWarning::return_window() { close_plain(); }

Endofworkinfo::Endofworkinfo(App& app, GuiShell& gui_shell, QWidget* opener, const InfoRows& rows,
                             int design_w, int design_h, const char* title_key,
                             std::function<bool()> quitting_step)
    : DialogFrame(app, gui_shell, opener, design_w, design_h),
      text_dict(rows),
      before_quitting(std::move(quitting_step)) {
    widget_color = style_color(style_dict, "highlight_color_yellow");
    title_fcolor = style_color(style_dict, "font_color_black");
    // OK is the safe choice and stands alone at the left edge, apart from the two buttons that
    // lead elsewhere. The title comes from `title_key`, so the same summary can report different
    // outcomes of the saving.
    MyFrame* inner =
        run_main_frame(data_manager.language_text(title_key),
                       {{data_manager.language_text("close_tidrello"), 20, [this] { close_tidrello(); }},
                        {data_manager.language_text("booking"), 8, [this] { close_window_go_to_booking(); }},
                        {data_manager.language_text("ok"), 8, [this] { close_window(); }, true, true}},
                       [this] { close_window(); });
    add_info_rows(inner, text_dict, false);
    open();
}

void Endofworkinfo::close_window() { close_plain(); }

void Endofworkinfo::close_window_go_to_booking() { close_to_booking(); }

// When the step before quitting answers false, the summary stays open and the user can still
// choose booking or OK, or try again. This differs from the exit dialog, which closes itself after
// a failed backup. Without a step the program quits at once.
void Endofworkinfo::close_tidrello() {
    if (before_quitting && !before_quitting()) {
        return;
    }
    close_quitting();
}
