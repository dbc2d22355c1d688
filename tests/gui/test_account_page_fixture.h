/*
 * Adds to the capture fixture the steps a test needs to reach the account page and work in it. A
 * page is opened from a capture row's menu or from the head's add button; after that page() and
 * form() reach its widgets, and finish() submits the form. page() looks up the current page at
 * each call, so a test sees at once when the form has closed. Further helpers read combo boxes and
 * sub-account rows, and store main accounts with known values.
 */
#pragma once

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account_body.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "test_capture_fixture.h"

// The capture tab with the account page opened from it, driven through the page's own widgets.
class AccountPageFixture : public CaptureFixture {
protected:
    explicit AccountPageFixture(bool program_tables = false) : CaptureFixture(program_tables) {}
    CaseFrameManagerMW& switcher() { return *gui_manager->main_window->case_frame; }
    AccountsTab& accounts_tab() { return *switcher().notebook_frame->tab_manager->accounts_tab; }
    // Null as soon as the current page is of another type. form() goes through this pointer
    // unchecked, so it may be called only while the account page is open.
    CreateEditAccount* page() { return dynamic_cast<CreateEditAccount*>(switcher().current_page()); }
    CreateEditAccountBody& form() { return *page()->get_body(); }

    // Chooses an entry of a capture row's menu, as the user's right click and choice do.
    void menu_entry(int id, const QString& entry) {
        click(row(id)->lbl_name, Qt::RightButton);
        QMenu* menu = row(id)->option_menu->menu();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                chosen = action;
            }
        }
        // The entry is triggered directly and not by a click in the menu, so the menu has to be
        // hidden by hand first.
        menu->hide();
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
    }
    void open_new_main() { tab->head->btn_add_clock->click(); }
    // Finishes the form; the text of its message line afterwards.
    QString finish() {
        form().btn_finish->click();
        // A form that was accepted may have closed its page, so the message is read only if the
        // page is still there; otherwise the result is a null string. The deferred deletions run
        // after this reading, not before it.
        QString message = page() != nullptr ? form().lbl_message->text() : QString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return message;
    }
    static QStringList items(const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) {
            list.append(box->itemText(i));
        }
        return list;
    }
    static void choose(QComboBox* box, const QString& text) {
        int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    static void set_clipboard(const QString& text) {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(text);
    }
    // The row of a sub-account under its main account's row in a group.
    capture::ClockFrame* sub_row(const QString& group_name, int main_id, int sub_id) {
        capture::GroupFrame* g = group(group_name);
        capture::MainAccountFrame* frame = g == nullptr ? nullptr : g->find_frame(main_id);
        // An unknown group and an unknown main account both end here with null.
        if (frame == nullptr) {
            return nullptr;
        }
        for (capture::ClockFrame* r : frame->sub_clock_frame_list) {
            if (r->clock.get_id() == sub_id) {
                return r;
            }
        }
        return nullptr;
    }
    AccountRecord account(int id) { return db().get_account_details(id); }
    // A main account with every field set.
    AccountRecord add_full_main(int id, const QString& name, const QString& group_name) {
        AccountRecord record = main_record(id, name, group_name, 1);
        record.project_label = "P-" + QString::number(id);
        record.order_label = "O-" + QString::number(id);
        record.process_label = "Pr-" + QString::number(id);
        record.description_text = "About " + name;
        record.response_code = "RC" + QString::number(id);
        record.response_texts = "meeting;review";
        record.external_booking = 1;
        record.date_expiration = QDate(2028, 3, 31);
        record.available_hours = 1234.5;
        EXPECT_TRUE(db().add_account(record));
        return record;
    }
};
