/*
 * Drives the recorded-times tab as a user would and reads back what it shows. A test puts records
 * in the database, opens the tab, then finds day frames and rows by date or id, clicks them and
 * picks menu entries or dialog buttons. Lookups search the current frames afresh on each call,
 * while the stored records are read from the database, so a test can compare screen and storage.
 * The accessors follow pointers unchecked, so the window has to be open first.
 */
#pragma once

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "core/app.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record_body.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_body.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"
#include "gui/window_main/page_main/tab_data/tab_data_head.h"
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"
#include "test_capture_fixture.h"

// The main window on the fakes (today is 2 March 2026) with the recorded-times tab, driven through its
// own widgets.
class DataTabFixture : public CaptureFixture {
protected:
    explicit DataTabFixture(bool program_tables = false) : CaptureFixture(program_tables) {}

    CaseFrameManagerMW& switcher() { return *gui_manager->main_window->case_frame; }
    TabManager& tabs() { return *switcher().notebook_frame->tab_manager; }
    DataTab& data_tab() { return *tabs().data_tab; }
    // Opens the main window and chooses the recorded-times tab, which loads.
    DataTab& open_data_tab() {
        open();
        tabs().change_to_tab(2);
        return data_tab();
    }
    // Null means there is no by-date frame; the lookups below then answer with null or an empty
    // list.
    DataByDate* view() { return data_tab().data_body->case_frame->get_frame<DataByDate>(); }
    // The frame stays owned by the view's list, so look it up again after an action that may
    // rebuild the days.
    DataDayFrame* day(const QDate& date) {
        if (view() == nullptr) {
            return nullptr;
        }
        for (const auto& frame : view()->day_frame_list) {
            if (frame->date_record == date) {
                return frame.get();
            }
        }
        return nullptr;
    }
    QList<QDate> shown_days() {
        QList<QDate> dates;
        if (view() != nullptr) {
            for (const auto& frame : view()->day_frame_list) {
                dates.append(frame->date_record);
            }
        }
        return dates;
    }
    DataRecordFrame* record_row(int passed_id) {
        if (view() == nullptr) {
            return nullptr;
        }
        for (const auto& frame : view()->day_frame_list) {
            for (const auto& row : frame->record_frame_list) {
                if (row->record_dict.passed_id == passed_id) {
                    return row.get();
                }
            }
        }
        return nullptr;
    }
    // Empty both for a day that is not shown and for one without rows; day() tells the two apart.
    QList<int> row_ids(const QDate& date) {
        QList<int> ids;
        if (DataDayFrame* frame = day(date)) {
            for (const auto& row : frame->record_frame_list) {
                ids.append(row->record_dict.passed_id);
            }
        }
        return ids;
    }
    QList<int> selected_ids() {
        QList<int> ids;
        for (DataRecordFrame* row : data_tab().get_clicked_record_frame_list()) {
            ids.append(row->record_dict.passed_id);
        }
        return ids;
    }

    // Writes straight to the database without telling the tab, so records meant for the first load
    // go in before open_data_tab(). The date is split into numbers: 2 March 2026 is passed as
    // 2026, 3, 2. A failed insert marks the test as failed but does not stop it.
    void add_record(int passed_id, int account_id, const QDate& date, double hours, int booked = 0,
                    const QString& text = " - ") {
        EXPECT_TRUE(db().add_passed_times(
            {passed_id, account_id, date.year(), date.month(), date.day(), hours, booked, text}));
    }
    // The stored records: id to date.
    QMap<int, QDate> stored() {
        QMap<int, QDate> records;
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            records.insert(row.passedid, row.date_record);
        }
        return records;
    }

    void press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The click lands near the widget's top left corner instead of Qt's default, the centre.
        QTest::mouseClick(widget, button, modifiers, QPoint(5, 5));
    }
    void click_row(int passed_id, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The row must be on screen, since the lookup's result is used directly.
        press(record_row(passed_id)->main_frame, Qt::LeftButton, modifiers);
    }
    // The entries the menu shows after a right click on the row.
    QStringList row_menu(int passed_id) {
        press(record_row(passed_id)->main_frame, Qt::RightButton);
        return menu_texts();
    }
    QStringList menu_texts() {
        QStringList texts;
        for (QAction* action : data_tab().option_menu().menu()->actions()) {
            if (!action->isSeparator()) {
                texts.append(action->text());
            }
        }
        // Hidden once the texts are read, because an open popup would catch later mouse input.
        data_tab().option_menu().menu()->hide();
        return texts;
    }
    // Right-clicks the row and chooses an entry of its menu.
    void row_menu_entry(int passed_id, const QString& entry) {
        press(record_row(passed_id)->main_frame, Qt::RightButton);
        choose_entry(entry);
    }
    void choose_entry(const QString& entry) {
        QAction* chosen = nullptr;
        // Compares the whole text; if two entries share it, the last one wins.
        for (QAction* action : data_tab().option_menu().menu()->actions()) {
            if (action->text() == entry) {
                chosen = action;
            }
        }
        // Hiding comes before the check, so a missing entry does not leave the menu open.
        data_tab().option_menu().menu()->hide();
        // A failure here leaves only this function; the calling test runs on.
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
        // Objects released with deleteLater() wait for the event loop, so their deletion is forced
        // here before the test looks again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T>
    T* only_dialog() {
        QList<T*> found = dialogs<T>();
        // With two dialogs open the test fails but still gets the first; with none it gets null.
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Presses the dialog's button with this text.
    void press_dialog_button(QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                button->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // Leaves at once, as the click may have deleted the dialog and the buttons in the
                // list.
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // Null while another page is current, so form() needs the record page open.
    CreateEditRecord* record_page() { return dynamic_cast<CreateEditRecord*>(switcher().current_page()); }
    CreateEditRecordBody& form() { return *record_page()->get_body(); }
};
