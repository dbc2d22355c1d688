/*
 * Tests the reminder rows of the main window: when a row for booking or for many unbooked hours
 * appears, how rows stack, close and change language, and the row that names an installed update.
 * The ReminderArea tests fill the database and move the fake calendar first and call open()
 * afterwards, since the rows are expected to be there as soon as the window is. Closing a row
 * hides it but keeps its note, so visible texts and notes are checked apart from each other. The
 * update test instead builds a second app on a changed settings file.
 */
#include <QDir>

#include "core/app.h"
#include "core/json_util.h"
#include "gui/dialog_frame.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"
#include "test_capture_fixture.h"

namespace {

// One day is 86,400,000 ms, the unit in which go_to() advances the scheduler.
constexpr qint64 kDay = 24LL * 3600 * 1000;

}  // namespace

class ReminderArea : public CaptureFixture {
protected:
    // Account 1 can be booked. Account 2 gets 0 as its last argument, and its hours are left out
    // of the unbooked total below.
    ReminderArea() {
        add_main(1, "Alpha");
        add_main(2, "Beta", " - ", 0);
    }
    // Left empty so that the capture tab keeps the hooks the main window gave it; the stacking
    // test adds a row through them.
    void install_hooks(CaptureTab&) override {}

    // Stores one finished record; it counts as unbooked unless the caller passes 1 for booked.
    void add_record(int account_id, const QDate& day, double hours, int booked = 0) {
        EXPECT_TRUE(db().add_passed_times(
            {db().get_new_passedid(), account_id, day.year(), day.month(), day.day(), hours, booked, " - "}));
    }
    // Goes through main_window, so open() has to run first.
    MainWindowReminder& reminders() { return *gui_manager->main_window->reminder_frame; }
    // Closed rows stay in get_reminders(), so they are skipped here; the order is the list's own.
    QStringList shown_rows() {
        QStringList texts;
        for (const auto& row : reminders().get_reminders()) {
            if (!row->is_closed()) {
                texts.append(row->lbl_reminder->text());
            }
        }
        return texts;
    }
    // Moves the fake calendar forward before anything waits for time.
    void go_to(const QDate& day) { scheduler.advance(time.now_local().date().daysTo(day) * kDay); }
};

TEST_F(ReminderArea, BookingReminderHoldsOnTheLastDaysOfEachMonth) {
    struct Case {
        QDate day;
        bool expected;
    };
    // The cases pin the first reminding day: the 27th in a month of 31 days and the 26th in one of
    // 30, so the last five days. February starts on the 24th in 2026 and in 2028 alike, which
    // makes six days in the leap year.
    const Case cases[] = {
        {{2026, 1, 26}, false}, {{2026, 1, 27}, true},   {{2026, 1, 31}, true},   {{2026, 2, 23}, false},
        {{2026, 2, 24}, true},  {{2026, 2, 28}, true},   {{2028, 2, 23}, false},  {{2028, 2, 24}, true},
        {{2028, 2, 29}, true},  {{2026, 4, 25}, false},  {{2026, 4, 26}, true},   {{2026, 4, 30}, true},
        {{2026, 5, 26}, false}, {{2026, 5, 27}, true},   {{2026, 6, 25}, false},  {{2026, 6, 26}, true},
        {{2026, 9, 26}, true},  {{2026, 11, 25}, false}, {{2026, 12, 26}, false}, {{2026, 12, 27}, true},
        {{2026, 3, 1}, false},  {{2026, 3, 15}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainWindowReminder::end_of_month(c.day), c.expected)
            << c.day.toString("dd.MM.yyyy").toStdString();
    }
}

// The fake calendar stands early in March and there are no records, so neither the month's end nor
// the hours give a reason for a row.
TEST_F(ReminderArea, StartOnAnOrdinaryDayShowsNoRowAndNoNotes) {
    open();
    EXPECT_TRUE(shown_rows().isEmpty());
    EXPECT_TRUE(reminders().get_reminder_notes_list().isEmpty());
    // Without notes the work-time information has no notification heading.
    InfoRows rows = gui_manager->main_window->status_frame->work_time_rows();
    for (const auto& row : rows) {
        EXPECT_NE(row.first, "notifications");
    }
}

TEST_F(ReminderArea, UnbookedHoursCountOnlyBookableRecordsOfTheTwoMonths) {
    // Today is 2 March 2026: February and March count, January does not.
    add_record(1, {2026, 3, 1}, 7.0);
    add_record(1, {2026, 2, 1}, 5.0);
    // Each of these three records is left out for a reason of its own: too old, not bookable,
    // already booked. Counting just one of them would lift the total from 12 to 16 hours and show
    // a row.
    add_record(1, {2026, 1, 31}, 4.0);
    add_record(2, {2026, 3, 1}, 4.0);
    add_record(1, {2026, 3, 2}, 4.0, 1);
    open();
    // Exactly 12 hours: no reminder.
    EXPECT_FALSE(reminders().many_hours_check());
    EXPECT_TRUE(shown_rows().isEmpty());
    // The last day of February still counts: the sum is now 12.5 hours, and the check sees it
    // without the window being opened again.
    add_record(1, {2026, 2, 28}, 0.5);
    EXPECT_TRUE(reminders().many_hours_check());
}

TEST_F(ReminderArea, RowsStackInOrderCloseAndFollowTheLanguage) {
    // 12.5 unbooked hours and the 27th of a month with 31 days make both reminders due at opening.
    add_record(1, {2026, 3, 20}, 12.5);
    go_to({2026, 3, 27});
    open();
    ASSERT_EQ(shown_rows(), QStringList({" booking_reminder  ", " booking_reminder_2  "}));
    // The capture body's note of the PC start, through the main window's wiring.
    tab->hooks.add_reminder_frame("system_start_info_1", "01:30:00", "system_start_info_2");
    EXPECT_EQ(shown_rows().last(), " system_start_info_1 01:30:00 system_start_info_2");
    // A reference and not a copy: a closed row stays in the list, so the indices below hold after
    // the click.
    const auto& rows = reminders().get_reminders();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->lbl_reminder_ttp->text, "system_start_info_1 01:30:00 system_start_info_2");
    // Top to bottom in the order of adding, above the separator strip.
    auto y = [this](QWidget* widget) { return widget->mapTo(reminders().main_frame, QPoint()).y(); };
    // Positions mean something only after the layout has run, hence the resize and the handling of
    // events before y() is compared.
    gui_manager->root->resize(1200, 600);
    QApplication::processEvents();
    EXPECT_LT(y(rows[0]->main_frame), y(rows[1]->main_frame));
    EXPECT_LT(y(rows[1]->main_frame), y(rows[2]->main_frame));
    EXPECT_LT(y(rows[2]->main_frame), y(reminders().separator_strip));

    // A closed row goes from the area but stays among the notes.
    click(rows[0]->lbl_close_reminder);
    EXPECT_TRUE(rows[0]->is_closed());
    EXPECT_TRUE(rows[0]->main_frame->isHidden());
    EXPECT_EQ(shown_rows().size(), 2);
    EXPECT_EQ(reminders().get_reminder_notes_list(),
              QStringList({"booking_reminder  ", "booking_reminder_2  ",
                           "system_start_info_1 01:30:00 system_start_info_2"}));
    EXPECT_EQ(tab->hooks.get_reminder_notes_list().size(), 3);

    switch_language("german");
    // The first and the third part are translated again, while the time between them stays as it
    // is. The closed row is not shown, but its note changes language too.
    EXPECT_EQ(shown_rows(), QStringList({" de:booking_reminder_2  ",
                                         " de:system_start_info_1 01:30:00 de:system_start_info_2"}));
    EXPECT_EQ(rows[2]->lbl_reminder_ttp->text, "de:system_start_info_1 01:30:00 de:system_start_info_2");
    EXPECT_EQ(reminders().get_reminder_notes_list().first(), "de:booking_reminder  ");
    EXPECT_EQ(rows[1]->lbl_reminder->background_color().name(),
              test_color("light", "highlight_color_yellow"));
    EXPECT_EQ(rows[1]->lbl_reminder->text_color().name(), test_color("light", "font_color_black"));
}

TEST_F(ReminderArea, CloseMarkTurnsRedUnderThePointer) {
    // A day at the month's end without records gives exactly one row, the one whose mark is
    // tested.
    go_to({2026, 3, 27});
    open();
    ASSERT_EQ(reminders().get_reminders().size(), 1u);
    MyLabel* mark = reminders().get_reminders()[0]->lbl_close_reminder;
    EXPECT_EQ(mark->text(), "    x    ");
    enter(mark);
    EXPECT_EQ(mark->background_color().name(), test_color("light", "caution_color_red"));
    leave(mark);
    EXPECT_EQ(mark->background_color().name(), test_color("light", "highlight_color_yellow"));
}

// A start that updated the stored version, without a signed-in database.
class UpdateReminder : public GuiFixture {
protected:
    // Stores version 1.12.0, older than the running 1.12.4, and then starts a second app on the
    // same folder so that its start finds the old number. The first app and the folder locks the
    // fake platform recorded are cleared before that.
    UpdateReminder() {
        QString settings = path("json/settings.json");
        auto stored = json_util::read_file(settings);
        // A missing file or one that holds no object gives an empty object, because setting a key
        // by name throws on other JSON types such as an array. Other stored settings are kept.
        ordered_json map = stored && stored->is_object() ? *stored : ordered_json::object();
        map["version"] = "1.12.0";
        json_util::write_file(settings, map);
        app.reset();
        platform.locked_folders.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
        make_app();
        gui->on_login = [](const QString&) {};
        app->start_process();
    }
};

TEST_F(UpdateReminder, NotesTheInstalledVersion) {
    ASSERT_TRUE(app->get_version_update());
    make_gui();
    gui_manager->open_main_window();
    MainWindowReminder& area = *gui_manager->main_window->reminder_frame;
    ASSERT_EQ(area.get_reminders().size(), 1u);
    // The row names the running version and not the 1.12.0 from the settings; only the label has
    // the leading space.
    EXPECT_EQ(area.get_reminders()[0]->lbl_reminder->text(), " update_installed 1.12.4 ");
    EXPECT_EQ(area.get_reminder_notes_list(), QStringList({"update_installed 1.12.4 "}));
}
