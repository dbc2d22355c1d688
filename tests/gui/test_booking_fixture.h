/*
 * Shared base for tests of the booking tab: it fills the database, opens the tab and drives it
 * through real widget events. A test adds accounts and records first, then calls open_booking(),
 * and only then uses the helpers that read rows, menu or colours, since these all go through the
 * live tab. Rows, selection and menu are looked up anew on each call, so no helper holds a widget
 * pointer that a rebuild of the view could leave dangling.
 */
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_body.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_date.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_manager.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum_subaccounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_head.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_optionmenu.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"
#include "test_capture_fixture.h"

// Accounts and records in the two-month window (today is 2 March 2026), the main window open on the
// booking tab.
class BookingFixture : public CaptureFixture {
protected:
    explicit BookingFixture(bool program_tables = false, bool booking_links = false)
        : CaptureFixture(program_tables, booking_links) {}

    int add_record(int account_id, const QDate& date, double hours, const QString& text = " - ", int booked = 0) {
        int id = db().get_new_passedid();
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT; after
        // a failed insert the test goes on and still gets the id.
        EXPECT_TRUE(
            db().add_passed_times({id, account_id, date.year(), date.month(), date.day(), hours, booked, text}));
        return id;
    }
    // Reads the stored flag from the database, not from the row on screen. An unknown id fails the
    // test and gives -1.
    int booked_flag(int passed_id) {
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            if (row.passedid == passed_id) {
                return row.booked;
            }
        }
        ADD_FAILURE() << "no record " << passed_id;
        return -1;
    }

    BookingTab& open_booking(const QString& kind = "sum") {
        // The kind is set before the window opens, so the setting is already in place when the tab
        // is shown.
        app->change_settings("booking_kind", kind);
        open();
        gui_manager->change_to_booking_tab();
        flush();
        return *booking();
    }
    BookingTab* booking() const {
        return gui_manager->main_window->case_frame->notebook_frame->tab_manager->booking_tab.get();
    }
    // Qt carries out deleteLater() from the event loop, which a test does not run by itself; this
    // deletes such widgets now.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QList<BookingRecordFrame*> rows() const { return booking()->get_all_record_frame_list(); }
    // Name, response-text field and hours field of every row, in display order.
    QStringList row_texts() const {
        QStringList texts;
        for (BookingRecordFrame* row : rows()) {
            texts.append(row->lbl_name->text() + "|" + row->lbl_response_text->text() + "|" +
                         row->lbl_hours->text());
        }
        return texts;
    }
    // An index outside the list gives nullptr, which click_row() would dereference.
    BookingRecordFrame* row_at(int index) const { return rows().value(index); }
    QList<BookingRecordFrame*> selected() const { return booking()->get_clicked_record_frame_list(); }

    void click_row(BookingRecordFrame* row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(row->main_frame, Qt::LeftButton, modifiers, QPoint(2, 2));
    }
    // A right click as the window system sends it: a press on the row's own background.
    void right_click_row(BookingRecordFrame* row) {
        QTest::mousePress(row->main_frame, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(row->main_frame, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    }
    QMenu* menu() const { return booking()->get_option_menu()->menu(); }
    QStringList menu_entries() const {
        QStringList entries;
        for (QAction* action : menu()->actions()) {
            entries.append(action->isSeparator() ? "|" : action->text());
        }
        return entries;
    }
    void trigger(const QString& entry) {
        for (QAction* action : menu()->actions()) {
            if (action->text() == entry) {
                // The menu is closed before its action runs, so it is not left open over whatever
                // the action shows.
                menu()->hide();
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    // Both colour helpers return "#rrggbb" text, so they compare directly and a failure prints
    // readable values; transparency is not part of it.
    QString style_key_color(const QString& key) const { return style_color(dm->get_style_dict(), key).name(); }
    QString row_color(BookingRecordFrame* row) const { return row->main_frame->background_color().name(); }

    const QDate today{2026, 3, 2};
};
