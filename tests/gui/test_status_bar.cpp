#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <cmath>
#include <sstream>

#include "core/app.h"
#include "core/settings.h"
#include "gui/dialog_frame.h"
#include "gui/dialog_size.h"
#include "gui/dialogs.h"
#include "gui/window_front.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account_body.h"
#include "tab_steps.h"
#include "test_capture_fixture.h"

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;

QStringList action_texts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
    }
    return texts;
}

}  // namespace

// A recording day through the real main window: the status bar, the reminder area and the capture tab
// wired together.
class StatusBar : public CaptureFixture {
protected:
    explicit StatusBar(bool program_tables = false) : CaptureFixture(program_tables) {
        add_main(1, "Alpha", "Zeta");
        add_main(2, "Beta", "Zeta", 0);
        add_main(3, "Gamma", "Zeta");
        add_sub(4, 3, "Gamma sub");
        app->change_settings("auto_minimize_mode", "off");
        app->change_settings("sleep_mode", "off");
    }
    // The main window's own wiring stays in place.
    void install_hooks(CaptureTab&) override {}

    MainWindowStatus& status() { return *gui_manager->main_window->status_frame; }
    QString band() { return status().main_frame->background_color().name(); }
    QString light(const QString& key) { return test_color("light", key); }
    SubAccountClock* gamma_sub() {
        for (MainAccountClock* main : dm->get_main_account_clock_list()) {
            for (SubAccountClock* sub : main->get_sub_clock_list()) {
                if (sub->get_id() == 4) {
                    return sub;
                }
            }
        }
        return nullptr;
    }
    QString row_value(const InfoRows& rows, const QString& label) {
        for (const auto& [key, value] : rows) {
            if (key == label) {
                return value;
            }
        }
        return "<none>";
    }
    template <typename T>
    T* only_dialog() {
        QList<T*> found = dialogs<T>();
        return found.size() == 1 ? found.first() : nullptr;
    }
};

TEST_F(StatusBar, ShowsTheTimesTheBandAndTheRateOverARunningDay) {
    open();
    // The first tick ran while the main window was built, before the recording started.
    EXPECT_EQ(status().lbl_status_text->text(), "locked");
    scheduler.advance(kSecond);
    EXPECT_EQ(status().lbl_status_text->text(), "without_allocation");
    EXPECT_EQ(band(), light("recording_color_green"));
    EXPECT_EQ(status().lbl_work_time_text->text(), "working_time: ");
    EXPECT_EQ(status().lbl_rate_text->text(), "rate: ");

    // 10 minutes without allocation (never bookable), 60 on Alpha, 10 on Beta (not bookable).
    scheduler.advance(10 * kMinute - kSecond);
    click(row(1)->lbl_activate_clock);
    scheduler.advance(60 * kMinute);
    EXPECT_EQ(status().lbl_status_text->text(), "Alpha");
    EXPECT_EQ(status().lbl_work_time->text(), "01:10:00");
    click(row(2)->lbl_activate_clock);
    scheduler.advance(10 * kMinute);
    EXPECT_EQ(status().lbl_work_time->text(), "01:20:00");
    EXPECT_EQ(status().lbl_rate->text(), "75 %");

    // The rate is worked out on every fourth tick only; the times on every tick.
    status().lbl_rate->setText("");
    status().refresh_rate_counter = 0;
    for (int tick = 1; tick <= 3; ++tick) {
        scheduler.advance(kSecond);
        EXPECT_EQ(status().lbl_rate->text(), "") << tick;
    }
    scheduler.advance(kSecond);
    EXPECT_EQ(status().lbl_rate->text(), "75 %");
    EXPECT_EQ(status().lbl_work_time->text(), "01:20:04");

    // A sub-account shows with its main account.
    tab->body->activate_clock_by_clock_instance(gamma_sub());
    scheduler.advance(kSecond);
    EXPECT_EQ(status().lbl_status_text->text(),
              QString("Gamma   ") + QString::fromUtf8("⮞") + "   Gamma sub");

    // A break: orange, its own time running, the work time standing.
    click(tab->head->lbl_activate_pause);
    scheduler.advance(5 * kMinute);
    EXPECT_EQ(status().lbl_status_text->text(), "break");
    EXPECT_EQ(band(), light("pause_color_orange"));
    EXPECT_EQ(status().lbl_break_time->text(), "00:05:00");
    EXPECT_EQ(status().lbl_work_time->text(), "01:20:05");
    // Greyed while the break runs: not the font colour, whatever shade makes it read on the band.
    EXPECT_NE(status().lbl_study_mode->text_color().name(), light("font_color"));

    // The day closed.
    click(tab->head->btn_end_of_work);
    close_dialogs();
    scheduler.advance(kSecond);
    EXPECT_EQ(status().lbl_status_text->text(), "recording_closed");
    EXPECT_EQ(band(), light("titlebar_color"));

    // Without the rate details the rate and its caption are empty.
    app->change_settings("booking_rate_details", "off");
    scheduler.advance(kSecond);
    EXPECT_EQ(status().lbl_rate->text(), "");
    EXPECT_EQ(status().lbl_rate_text->text(), "");
}

// The bar and a running row follow one beat and one reading of the time: started between two beats
// of the bar, the row never reads a second ahead of it or behind it.
TEST_F(StatusBar, TheBarAndARunningRowReadTheSameSecondAtEveryBeat) {
    open();
    scheduler.advance(400);
    click(row(1)->lbl_activate_clock);
    for (int step = 0; step < 40; ++step) {
        scheduler.advance(100);
        ASSERT_EQ(status().lbl_work_time->text(), row(1)->lbl_total_time->text()) << step;
    }
    EXPECT_EQ(row(1)->lbl_total_time->text(), "00:00:03");
}

TEST_F(StatusBar, RateIsHundredWithOnlyBookableTimeAndZeroWithoutWorkTime) {
    open();
    // Only the default account holds time, and it is not bookable, but the work time stands at zero.
    BookingRate at_start = booking_rate(*dm);
    EXPECT_FALSE(at_start.any_not_bookable);
    EXPECT_EQ(at_start.percent, 100);

    click(row(1)->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    EXPECT_EQ(booking_rate(*dm).percent, 100);
    click(row(2)->lbl_activate_clock);
    scheduler.advance(10 * kMinute);
    EXPECT_EQ(booking_rate(*dm).percent, 75);
}

TEST_F(StatusBar, BackupMarkFollowsTheCaptureTabsNotices) {
    open();
    // The crash backup at the start of the recording.
    EXPECT_TRUE(status().is_backup_mark_on());
    const QString saved = status().lbl_backup->text_color().name();
    scheduler.advance(3 * kSecond);
    EXPECT_FALSE(status().is_backup_mark_on());
    // Greyed (how well each colour reads on the bar is measured with the other marks).
    EXPECT_NE(status().lbl_backup->text_color().name(), saved);
    scheduler.advance(3 * kMinute - 3 * kSecond);
    EXPECT_TRUE(status().is_backup_mark_on());
}

TEST_F(StatusBar, WorkTimeInformationListsTheDayAndTheNotes) {
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    click(tab->head->lbl_activate_pause);
    scheduler.advance(10 * kMinute);
    click(row(2)->lbl_activate_clock);
    scheduler.advance(10 * kMinute);
    gui_manager->main_window->reminder_frame->add_reminder_frame("booking_reminder");

    InfoRows rows = status().work_time_rows();
    QStringList labels;
    for (const auto& row : rows) {
        labels.append(row.first);
    }
    EXPECT_EQ(labels, QStringList({"session_data", "recording_start", "break 1", "data", "recorded_times",
                                   "Alpha", "Beta", "analysis", "recording_period", "working_time",
                                   "bookable_time", "rate", "notifications", "1"}));
    EXPECT_EQ(row_value(rows, "recording_start"), "08:00 o_clock");
    EXPECT_EQ(row_value(rows, "break 1"), "08:30 o_clock\n -> 00:10:00\n08:40 o_clock");
    EXPECT_EQ(row_value(rows, "recording_period"), "00:40:00");
    EXPECT_EQ(row_value(rows, "working_time"), "00:40:00");
    EXPECT_EQ(row_value(rows, "bookable_time"), "00:30:00");
    EXPECT_EQ(row_value(rows, "rate"), "75 %   ");
    EXPECT_EQ(row_value(rows, "1"), "booking_reminder  ");

    click(status().lbl_info);
    EXPECT_NE(only_dialog<InfoDictWindow>(), nullptr);
    close_dialogs();
}

// Each record holds its clock's whole seconds. Runs that end within a second leave fractions in every
// clock, which add up to more than a second: the work time shown everywhere is the records' sum, and a
// main account's line the sum of its own and its sub-accounts' records.
TEST_F(StatusBar, TheWorkTimeIsTheWholeSecondsTheRecordsStore) {
    open();
    scheduler.advance(600'400);
    click(row(1)->lbl_activate_clock);
    scheduler.advance(1200'300);
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(gamma_sub()));
    scheduler.advance(300'400);
    click(row(3)->lbl_activate_clock);
    scheduler.advance(100'700);
    // 600.4 + 1200.3 + 300.4 + 100.7 s: the work clock holds 2201.8 s, the records 2200 s.
    click(tab->head->btn_end_of_work);
    scheduler.advance(kSecond);

    long long stored_seconds = 0;
    for (const RecordTableRow& record : db().get_passed_times_with_accounts()) {
        stored_seconds += std::llround(record.hours * 3600);
    }
    EXPECT_EQ(stored_seconds, 2200);
    EXPECT_EQ(status().lbl_work_time->text(), "00:36:40");
    const InfoRows summary = tab->head->end_of_work_rows(tab->head->get_last_status());
    EXPECT_EQ(row_value(summary, "working_time"), "00:36:40");
    EXPECT_EQ(row_value(summary, "Gamma"), "00:06:40");
    const InfoRows information = status().work_time_rows();
    EXPECT_EQ(row_value(information, "working_time"), "00:36:40");
    EXPECT_EQ(row_value(information, "Gamma"), "00:06:40");
    close_dialogs();
}

TEST_F(StatusBar, MenuOffersABreakOrItsEndOnlyWhileRecording) {
    open();
    MainWindowStatusOptionMenu& menu = *status().option_menu;
    click(row(1)->lbl_activate_clock);
    menu.build_options();
    ASSERT_EQ(action_texts(menu.menu()), QStringList({"break"}));
    menu.menu()->actions().first()->trigger();
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());

    menu.build_options();
    ASSERT_EQ(action_texts(menu.menu()), QStringList({"end_break"}));
    menu.menu()->actions().first()->trigger();
    EXPECT_FALSE(dm->get_pause_clock()->get_runninig());
    EXPECT_TRUE(clock(1)->get_runninig());

    // A right click on the bar opens it at the pointer.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            status().lbl_work_time->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(status().lbl_work_time, &event);
    EXPECT_TRUE(menu.menu()->isVisible());
    menu.menu()->hide();

    app->set_action_state_study();
    menu.build_options();
    EXPECT_TRUE(menu.menu()->isEmpty());
    app->set_action_state_end_of_work();
    menu.build_options();
    EXPECT_TRUE(menu.menu()->isEmpty());
}

TEST_F(StatusBar, CaptionsTipAndMenuFollowALanguageChange) {
    open();
    switch_language("german");
    EXPECT_EQ(status().lbl_work_time_text->text(), "de:working_time: ");
    EXPECT_EQ(status().lbl_break_time_text->text(), "de:break_time: ");
    EXPECT_EQ(status().lbl_rate_text->text(), "de:rate: ");
    EXPECT_EQ(status().backup_ttp->text, "de:data_are_stored_temporarily");
    EXPECT_EQ(status().lbl_status_text->text(), "de:without_allocation");
    status().option_menu->build_options();
    EXPECT_EQ(action_texts(status().option_menu->menu()), QStringList({"de:break"}));
}

// ---- automatic minimising -------------------------------------------------------------------------------

class AutoMinimise : public StatusBar {
protected:
    AutoMinimise() { app->change_settings("auto_minimize_mode", "on"); }
    bool minimised() { return !gui_manager->status_main_window; }
    void restore() {
        gui_manager->deiconify_main_window();
        gui_manager->unminimize();
        ASSERT_FALSE(minimised());
    }
};

TEST_F(AutoMinimise, FiresAfterTheSetMinutesWithoutInteractionAndNotBefore) {
    open();
    // The recording's start is the last interaction.
    scheduler.advance(2 * kMinute - kSecond);
    EXPECT_FALSE(minimised());
    scheduler.advance(kSecond);
    EXPECT_TRUE(minimised());
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    restore();

    // The setting is read on every tick; the restore stamped an interaction.
    app->change_settings("minimize_mode_without_interaction_minutes", "5");
    scheduler.advance(5 * kMinute - kSecond);
    EXPECT_FALSE(minimised());
    scheduler.advance(kSecond);
    EXPECT_TRUE(minimised());
    restore();

    // A break in the state "normal" does not stop it.
    click(tab->head->lbl_activate_pause);
    scheduler.advance(5 * kMinute);
    EXPECT_TRUE(minimised());
}

TEST_F(AutoMinimise, WaitsWhileADialogTheSleepDialogOrAnotherStateHoldsTheWindow) {
    open();
    struct Case {
        const char* name;
        std::function<void()> hold;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"dialog", [&] { gui_manager->disable_main_window(); }, [&] { gui_manager->enable_main_window(); }},
        {"sleeping", [&] { gui_manager->set_sleeping(true); }, [&] { gui_manager->set_sleeping(false); }},
        {"study", [&] { app->set_action_state_study(); }, [&] { app->set_action_state_normal(); }},
        {"end of work", [&] { app->set_action_state_end_of_work(); },
         [&] { app->set_action_state_normal(); }},
        {"setting off", [&] { app->change_settings("auto_minimize_mode", "off"); },
         [&] { app->change_settings("auto_minimize_mode", "on"); }},
    };
    for (const Case& c : cases) {
        gui_manager->stamp_interaction();
        c.hold();
        scheduler.advance(10 * kMinute);
        EXPECT_FALSE(minimised()) << c.name;
        c.release();
        // Closing a dialog stamps an interaction: the idle time counts from there.
        if (std::string(c.name) == "dialog") {
            scheduler.advance(2 * kMinute - kSecond);
            EXPECT_FALSE(minimised());
        }
        scheduler.advance(2 * kMinute);
        EXPECT_TRUE(minimised()) << c.name;
        restore();
    }
}

TEST_F(AutoMinimise, NeverBeforeTheRecordingStarts) {
    // The main window waits for the crash backup to be decided: the state stays "disabled".
    add_backup_row(1, 1.5);
    open();
    ASSERT_EQ(app->get_action_state(), "disabled");
    scheduler.advance(30 * kMinute);
    EXPECT_FALSE(minimised());
    EXPECT_EQ(status().lbl_status_text->text(), "locked");
    // Nor is there anything to tell about the day yet.
    click(status().lbl_info);
    EXPECT_TRUE(dialogs<InfoDictWindow>().isEmpty());
}

// The user works in the main window with the pointer resting inside: nothing but keys, clicks and wheel
// steps tells that they are there.
class AutoMinimiseInUse : public AutoMinimise {
protected:
    AutoMinimiseInUse() { app->change_settings("minimize_mode_without_interaction_minutes", "1"); }
    TabManager& tabs() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager; }
    void click_tab(int index) {
        QTabBar* bar = tabs().notebook->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void wheel_step(QWidget* widget) {
        QPointF at(5, 5);
        QWheelEvent step(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &step);
    }
    MyEntry* account_name_field() {
        auto* page = dynamic_cast<CreateEditAccount*>(gui_manager->main_window->case_frame->current_page());
        return page != nullptr ? page->get_body()->name_entry : nullptr;
    }
};

TEST_F(AutoMinimiseInUse, EveryKeyClickAndWheelStepInTheWindowCountsAsUse) {
    open();
    struct Case {
        const char* name;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"a tab click", [&] { click_tab(tabs().get_active_tab_nbr() == 1 ? 0 : 1); }},
        {"a wheel step", [&] { wheel_step(tabs().notebook->currentWidget()); }},
        {"typing on the account page",
         [&] {
             if (account_name_field() == nullptr) {
                 tab->head->btn_add_clock->click();
             }
             ASSERT_NE(account_name_field(), nullptr);
             QTest::keyClicks(account_name_field(), "Delta");
         }},
    };
    for (const Case& c : cases) {
        gui_manager->stamp_interaction();
        scheduler.advance(45 * kSecond);
        c.use();
        // 90 s after the last stamp of the program itself, 45 s after the user's last touch.
        scheduler.advance(45 * kSecond);
        EXPECT_FALSE(minimised()) << c.name;
        // Without further use the window goes once the minute since that touch is over.
        scheduler.advance(15 * kSecond - kSecond);
        EXPECT_FALSE(minimised()) << c.name;
        scheduler.advance(kSecond);
        EXPECT_TRUE(minimised()) << c.name;
        restore();
    }
    EXPECT_EQ(account_name_field()->text(), "Delta");
}

TEST_F(AutoMinimiseInUse, WaitsWhileAMenuOrADropDownIsOpen) {
    open();
    struct Case {
        const char* name;
        std::function<QWidget*()> open_popup;
    };
    const Case cases[] = {
        {"a row menu",
         [&]() -> QWidget* {
             click(row(1)->lbl_name, Qt::RightButton);
             return row(1)->option_menu->menu();
         }},
        {"a combobox list",
         [&]() -> QWidget* {
             click_tab(4);
             QComboBox* box = tabs().setup_tab->get_body()->choice_row("language_name")->cbox;
             box->showPopup();
             return box->view()->window();
         }},
    };
    for (const Case& c : cases) {
        QWidget* popup = c.open_popup();
        ASSERT_TRUE(popup->isVisible()) << c.name;
        scheduler.advance(5 * kMinute);
        EXPECT_FALSE(minimised()) << c.name;
        // Closed without a key or a click (by the program), the idle time has long run out.
        popup->hide();
        scheduler.advance(kSecond);
        EXPECT_TRUE(minimised()) << c.name;
        restore();
    }
}

// ---- sleep mode -----------------------------------------------------------------------------------------

class SleepMode : public StatusBar {
protected:
    explicit SleepMode(bool program_tables = false) : StatusBar(program_tables) {
        app->change_settings("sleep_mode", "on");
    }
    SleepModeinfo* sleep_dialog() { return only_dialog<SleepModeinfo>(); }
};

TEST_F(SleepMode, EntersAfterBothPeriodsAndTheRestoreGivesBackExactlyTheSleepSpan) {
    open();
    click(row(1)->lbl_activate_clock);
    // Working until 6 hours in, then away.
    scheduler.advance(6 * kHour);
    gui_manager->stamp_interaction();
    scheduler.advance(2 * kHour - kSecond);
    EXPECT_FALSE(gui_manager->get_sleeping());
    EXPECT_EQ(sleep_dialog(), nullptr);
    scheduler.advance(kSecond);

    ASSERT_TRUE(gui_manager->get_sleeping());
    SleepModeinfo* dialog = sleep_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());
    EXPECT_FALSE(clock(1)->get_runninig());
    EXPECT_EQ(status().lbl_status_text->text(), "break");
    EXPECT_TRUE(gui_manager->get_root_window_disabled());
    EXPECT_EQ(dialog->get_last_active_clock(), clock(1));
    EXPECT_EQ(Clock::str_timedelta(dialog->get_restore_time_diff()), "02:00:00");
    EXPECT_EQ(total(1), "08:00:00");

    // The user comes back half an hour later and takes the unattended time back.
    scheduler.advance(30 * kMinute);
    dialog->restore_recording();
    EXPECT_EQ(total(1), "06:00:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "06:00:00");
    EXPECT_TRUE(clock(1)->get_runninig());
    EXPECT_FALSE(dm->get_pause_clock()->get_runninig());
    EXPECT_FALSE(gui_manager->get_sleeping());
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    const CorrectionEvent& event = clock(1)->get_recording_correction_dict_list().last();
    EXPECT_EQ(event.kind, "restored");
    EXPECT_EQ(event.abs_time, "06:00:00");
    ASSERT_EQ(dm->get_last_tracked_interaction_list_list().size(), 1);
    EXPECT_EQ(dm->get_last_tracked_interaction_list_list().first().second.toString("HH:mm"), "14:00");
    EXPECT_EQ(dm->get_last_tracked_interaction_list_list().first().first.toString("HH:mm"), "16:30");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sleep_dialog(), nullptr);
}

// The user was working elsewhere all along, sees the window 49 seconds after it opened and closes it:
// the time until it opened stays on the account, the 49 seconds are break, and the break ends when the
// account starts again.
TEST_F(SleepMode, ClosingKeepsTheTimeUntilTheWindowOpenedOnTheAccountAndTheRestIsBreak) {
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(6 * kHour);
    gui_manager->stamp_interaction();
    scheduler.advance(2 * kHour);
    ASSERT_NE(sleep_dialog(), nullptr);
    scheduler.advance(49 * kSecond);
    QPushButton* ok = nullptr;
    for (QPushButton* button : sleep_dialog()->findChildren<QPushButton*>()) {
        ok = button->text() == "ok" ? button : ok;
    }
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_FALSE(gui_manager->get_sleeping());
    EXPECT_EQ(total(1), "08:00:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_pause_clock()->get_total_time()), "00:00:49");
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());
    EXPECT_TRUE(dm->get_last_tracked_interaction_list_list().isEmpty());

    click(row(1)->lbl_activate_clock);
    scheduler.advance(kMinute);
    EXPECT_EQ(Clock::str_timedelta(dm->get_pause_clock()->get_total_time()), "00:00:49");
    EXPECT_EQ(total(1), "08:01:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "08:01:00");
}

TEST_F(SleepMode, TypingInTheProgramKeepsItAway) {
    open();
    click(row(1)->lbl_activate_clock);
    // Nine hours of typing in the capture tab, a key every half hour and nothing else.
    for (int half_hour = 0; half_hour < 18; ++half_hour) {
        scheduler.advance(30 * kMinute);
        QTest::keyClick(gui_manager->root, Qt::Key_Shift);
    }
    EXPECT_FALSE(gui_manager->get_sleeping());
    scheduler.advance(2 * kHour);
    EXPECT_TRUE(gui_manager->get_sleeping());
    ASSERT_NE(sleep_dialog(), nullptr);
    EXPECT_EQ(Clock::str_timedelta(sleep_dialog()->get_restore_time_diff()), "02:00:00");
}

TEST_F(SleepMode, RecordingPeriodCountsFromTheStartWithoutBreaks) {
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(1 * kHour);
    click(tab->head->lbl_activate_pause);
    scheduler.advance(1 * kHour);
    // Back to work at 2 hours and away from then on: 8 hours of recording at 9 hours.
    click(row(1)->lbl_activate_clock);
    scheduler.advance(7 * kHour - kSecond);
    EXPECT_FALSE(gui_manager->get_sleeping());
    scheduler.advance(kSecond);
    EXPECT_TRUE(gui_manager->get_sleeping());
    ASSERT_NE(sleep_dialog(), nullptr);
    EXPECT_EQ(Clock::str_timedelta(sleep_dialog()->get_restore_time_diff()), "07:00:00");
    // The ok button leaves the break running.
    sleep_dialog()->close_window();
    EXPECT_FALSE(gui_manager->get_sleeping());
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());
    EXPECT_TRUE(dm->get_last_tracked_interaction_list_list().isEmpty());
}

TEST_F(SleepMode, NotDuringABreakNorWhileADialogIsOpen) {
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(7 * kHour);
    gui_manager->stamp_interaction();
    scheduler.advance(1 * kHour);
    click(tab->head->lbl_activate_pause);
    scheduler.advance(3 * kHour);
    EXPECT_FALSE(gui_manager->get_sleeping());

    // Back at 11 hours: 8 hours of recording.
    click(row(1)->lbl_activate_clock);
    gui_manager->disable_main_window();
    scheduler.advance(3 * kHour);
    EXPECT_FALSE(gui_manager->get_sleeping());
    // Closing the dialog stamps an interaction.
    gui_manager->enable_main_window();
    scheduler.advance(2 * kHour - kSecond);
    EXPECT_FALSE(gui_manager->get_sleeping());
    scheduler.advance(kSecond);
    EXPECT_TRUE(gui_manager->get_sleeping());
}

TEST_F(SleepMode, ADayAwayCountsInFullAndTheMinimisedWindowComesBack) {
    app->change_settings("auto_minimize_mode", "on");
    app->change_settings("sleep_mode_recording_period_hours", "25.0");
    app->change_settings("sleep_mode_without_interaction_hours", "24.5");
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(3 * kMinute);
    ASSERT_FALSE(gui_manager->status_main_window);
    // Most of the day away in one step, as a busy or suspended machine passes it, then the last
    // minute second by second, where sleep mode falls due.
    scheduler.skip(25 * kHour - 4 * kMinute);
    EXPECT_FALSE(gui_manager->get_sleeping());
    scheduler.advance(kMinute - kSecond);
    EXPECT_FALSE(gui_manager->get_sleeping());
    scheduler.advance(kSecond);
    EXPECT_TRUE(gui_manager->get_sleeping());
    EXPECT_TRUE(gui_manager->status_main_window);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    ASSERT_NE(sleep_dialog(), nullptr);
    // Minimising two minutes in stamped the last interaction.
    EXPECT_EQ(Clock::str_timedelta(sleep_dialog()->get_restore_time_diff()), "24:58:00");
    sleep_dialog()->restore_recording();
    EXPECT_EQ(total(1), "00:02:00");
    EXPECT_TRUE(clock(1)->get_runninig());
}

// Sleep mode falls due while the main window is minimised. From the work window the user works in,
// the main window comes back taking the keys, and the sleep-mode window over it takes them (its OK);
// while the user types in another program, neither takes them.
TEST_F(SleepMode, FromAWorkWindowWithTheKeysTheMainWindowAndTheSleepWindowTakeThem) {
    app->change_settings("work_window_default", "list_work_window");
    app->change_settings("sleep_mode_recording_period_hours", "0.5");
    app->change_settings("sleep_mode_without_interaction_hours", "0.25");
    open();
    QWidget* root = gui_manager->root;
    root->show();
    QWidget program;
    program.resize(300, 200);
    program.show();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(20 * kMinute);
    struct Case {
        const char* name;
        bool keys_in_the_work_window;
    };
    for (const Case c : {Case{"keys in the work window", true}, Case{"keys in another program", false}}) {
        SCOPED_TRACE(c.name);
        // Away for the quarter of an hour without interaction that sleep mode waits for here, from the
        // minimising on.
        gui_manager->minimize_main_window();
        ASSERT_TRUE(gui_manager->is_main_window_minimized());
        ASSERT_NE(gui_manager->open_work_window(), nullptr);
        QWidget* work_window = gui_manager->open_work_window()->window();
        activate_window(c.keys_in_the_work_window ? work_window : &program);
        ASSERT_EQ(QApplication::activeWindow(), c.keys_in_the_work_window ? work_window : &program);
        scheduler.advance(15 * kMinute + kSecond);
        ASSERT_TRUE(gui_manager->get_sleeping());
        SleepModeinfo* dialog = sleep_dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(gui_manager->is_main_window_minimized());
        EXPECT_EQ(gui_manager->open_work_window(), nullptr);
        // As the window manager maps it. (The offscreen platform then activates every window it shows,
        // held or not, which ends a hold at once.)
        EXPECT_EQ(root->testAttribute(Qt::WA_ShowWithoutActivating), !c.keys_in_the_work_window);
        if (c.keys_in_the_work_window) {
            EXPECT_FALSE(root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
            // The main window's activation, then the dialog's over it.
            for (int pass = 0; pass < 3; ++pass) {
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(QApplication::activeWindow(), dialog);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(qobject_cast<QPushButton*>(focused), nullptr);
            EXPECT_EQ(static_cast<QPushButton*>(focused)->text(), "ok");
        }
        dialog->close_window();
        scheduler.advance(FocusHold::settle_ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Back to work: the break the sleep mode began ends.
        click(row(1)->lbl_activate_clock);
        ASSERT_TRUE(clock(1)->get_runninig());
    }
}

TEST_F(SleepMode, ARefusedRestoreTakesNothingBackAndLeavesTheBreakRunning) {
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    click(tab->head->lbl_activate_pause);
    gui_manager->set_sleeping(true);
    // More than the account's time of the day.
    auto* dialog = new SleepModeinfo(*app, *gui_manager, gui_manager->root.data(), {}, 550, 300, clock(1),
                                     std::chrono::hours(1), time.now_local(), "restore",
                                     SleepModeActions::of(*gui_manager));
    qsizetype events = clock(1)->get_recording_correction_dict_list().size();
    dialog->restore_recording();
    EXPECT_EQ(total(1), "00:30:00");
    EXPECT_EQ(clock(1)->get_recording_correction_dict_list().size(), events);
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());
    EXPECT_TRUE(dm->get_last_tracked_interaction_list_list().isEmpty());
    EXPECT_FALSE(gui_manager->get_sleeping());
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

TEST_F(SleepMode, RestoringASubAccountStartsItAgain) {
    app->change_settings("sleep_mode_recording_period_hours", "0.5");
    app->change_settings("sleep_mode_without_interaction_hours", "0.25");
    open();
    scheduler.advance(10 * kMinute);
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(gamma_sub()));
    scheduler.advance(30 * kMinute);
    ASSERT_TRUE(gui_manager->get_sleeping());
    ASSERT_NE(sleep_dialog(), nullptr);
    EXPECT_EQ(sleep_dialog()->get_last_active_clock(), gamma_sub());
    sleep_dialog()->restore_recording();
    EXPECT_TRUE(gamma_sub()->get_runninig());
    EXPECT_EQ(Clock::str_timedelta(gamma_sub()->get_total_time()), "00:00:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "00:10:00");
}

// ---- information tables -----------------------------------------------------------------------------------

// The tables of an ordinary day with the program's own texts and fonts: the sleep-mode window, the
// work-time information and the end-of-work summary. These tests run on the screen sizes users have
// as well (1366 x 768, 1440 x 900, 1920 x 1080, registered beside the suite's own screen).
class InformationTables : public SleepMode {
protected:
    InformationTables() : SleepMode(true) {
        app->change_settings("sleep_mode_recording_period_hours", "0.5");
        app->change_settings("sleep_mode_without_interaction_hours", "0.25");
    }
    void open_with_program_tables() {
        use_real_tables("light");
        open();
    }
    // Eight accounts hold time from the crash backup of a recording the user continues, and the
    // default account from the minute before the first account starts; 13 unbooked hours of this
    // month give the start its unbooked-hours reminder beside the PC-start one. The day then has three
    // breaks, and with `sleep_restore` a restore after sleep mode, whose break is the fourth.
    void open_ordinary_day(bool sleep_restore) {
        add_main(5, "Customer portal relaunch", "Projects");
        add_main(6, "Internal meetings", "Office", 0);
        add_main(7, "Support hotline", "Office");
        add_main(8, "Quarterly report", "Projects");
        add_main(9, "Training", "Office", 0);
        const QDate yesterday = time.now_local().date().addDays(-1);
        ASSERT_EQ(yesterday.month(), time.now_local().date().month());
        ASSERT_TRUE(db().add_passed_times({db().get_new_passedid(), 1, yesterday.year(), yesterday.month(),
                                           yesterday.day(), 13.0, 0, " - "}));
        for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            add_backup_row(id, 0.25 * id, "continued");
        }
        open_with_program_tables();
        ASSERT_EQ(tab->body->get_backup_buttons().size(), 3);
        click(tab->body->get_backup_buttons()[0]);
        ASSERT_EQ(app->get_action_state(), "normal");
        // The PC-start reminder, as the recording's start adds it where the start took the PC's start
        // time (this fixture's App skips that step).
        tab->hooks.add_reminder_frame("system_start_info_1", "06:00:00", "system_start_info_2");
        scheduler.advance(kMinute);
        // Each step shorter than the quarter of an hour without interaction that calls sleep mode here.
        for (int id : {1, 5, 7}) {
            click(row(id)->lbl_activate_clock);
            ASSERT_TRUE(clock(id)->get_runninig());
            scheduler.advance(10 * kMinute);
            click(tab->head->lbl_activate_pause);
            scheduler.advance(5 * kMinute);
        }
        click(row(8)->lbl_activate_clock);
        scheduler.advance(10 * kMinute);
        if (sleep_restore) {
            scheduler.skip(16 * kMinute);
            ASSERT_NE(sleep_dialog(), nullptr);
            sleep_dialog()->restore_recording();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(dm->get_last_tracked_interaction_list_list().size(), 1);
        }
        ASSERT_EQ(gui_manager->main_window->reminder_frame->get_reminder_notes_list().size(), 2);
    }
    void apply_font_size(const QString& size) {
        app->change_settings("font_size", size);
        gui_manager->myttk->set_defaultFont_size(size.toInt());
        gui_manager->refresh();
        QCoreApplication::sendPostedEvents();
    }
    // Runs `check` in both languages at every font size the settings offer.
    void at_every_font_size(const std::function<void()>& check) {
        for (const char* language : {"english", "german"}) {
            switch_language(language);
            for (const QString& size : setting_values::font_size_list()) {
                SCOPED_TRACE(std::string(language) + " " + size.toStdString() + " pt");
                apply_font_size(size);
                check();
            }
        }
    }
    static int rows_of(DialogFrame* dialog) {
        return dialog->get_scroll()->get_canvas_container()->findChild<QGridLayout*>()->rowCount();
    }
    // What the eye needs of an information window on this screen: never smaller than designed, inside
    // the screen's available area with its frame, and its whole table without a scroll bar wherever
    // the screen holds the table and the window's bars. A taller table fills the screen's height and
    // scrolls, its scroll bar beside it.
    ::testing::AssertionResult fits_the_screen(DialogFrame* dialog, bool* whole = nullptr) {
        if (dialog == nullptr) {
            return ::testing::AssertionFailure() << "no dialog";
        }
        QCoreApplication::processEvents();
        const QRect screen = dialog->screen()->availableGeometry();
        QScrollArea* area = dialog->get_scroll()->get_scroll_area();
        QWidget* content = area->widget();
        const int table = content->heightForWidth(area->viewport()->width());
        const int bars = dialog->height() - area->viewport()->height();
        // As far as a dialog may grow there.
        const int room = growth_cap(screen.size()).height();
        const bool fits = bars + table <= room;
        if (whole != nullptr) {
            *whole = fits;
        }
        const QString factor = app->get_setting("geometry_factor");
        std::ostringstream faults;
        if (dialog->width() < DialogFrame::scaled(550, factor) || dialog->height() < DialogFrame::scaled(300, factor)) {
            faults << " smaller than designed;";
        }
        if (!screen.contains(dialog->frameGeometry())) {
            faults << " beyond the screen;";
        }
        if (content->minimumSizeHint().width() > area->viewport()->width()) {
            faults << " cut at the right;";
        }
        if (fits && (table > area->viewport()->height() || area->verticalScrollBar()->isVisible())) {
            faults << " scrolls though the screen holds it;";
        }
        if (!fits && (dialog->height() != room || !area->verticalScrollBar()->isVisible())) {
            faults << " leaves the screen's height unused or cannot scroll;";
        }
        if (!fits && dialog->width() < growth_cap(screen.size()).width() && wraps_a_line(content)) {
            faults << " scrolls while the screen has width left;";
        }
        if (faults.tellp() > 0) {
            return ::testing::AssertionFailure()
                   << dialog->width() << " x " << dialog->height() << " on " << screen.width() << " x "
                   << screen.height() << " for a table of " << table << " in a view of "
                   << area->viewport()->height() << ":" << faults.str();
        }
        return ::testing::AssertionSuccess();
    }
    bool at_default_font_size() const { return app->get_setting("font_size") == "11"; }
    // True when a label or a value of the table takes a second line.
    static bool wraps_a_line(QWidget* content) {
        auto* grid = content->findChild<QGridLayout*>();
        for (int r = 0; grid != nullptr && r < grid->rowCount(); ++r) {
            for (int column : {0, 1}) {
                QLayoutItem* item = grid->itemAtPosition(r, column);
                auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
                if (label != nullptr &&
                    label->heightForWidth(label->width()) > label->heightForWidth(QWIDGETSIZE_MAX)) {
                    return true;
                }
            }
        }
        return false;
    }
    // `whole_at_1080`: the day is an ordinary one, whose summary a screen 1080 pixels high holds whole.
    void check_the_days_tables(bool whole_at_1080);
};

TEST_F(InformationTables, TheSleepModeWindowFitsTheScreenAtEveryFontSize) {
    open_with_program_tables();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(20 * kMinute);
    at_every_font_size([&] {
        // Away long enough, every time anew.
        scheduler.skip(16 * kMinute);
        ASSERT_NE(sleep_dialog(), nullptr);
        bool whole = false;
        EXPECT_TRUE(fits_the_screen(sleep_dialog(), &whole));
        // Every screen users have holds it whole at the default size.
        if (at_default_font_size() && sleep_dialog()->screen()->availableGeometry().height() >= 768) {
            EXPECT_TRUE(whole);
        }
        sleep_dialog()->close_window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(row(1)->lbl_activate_clock);
    });
}

// The work-time information while the day runs and the end-of-work summary after it, in both languages
// at every font size. A screen 1080 pixels high holds the whole summary of an ordinary day at the default size,
// without a scroll bar, even where it covers the main window's title bar.
void InformationTables::check_the_days_tables(bool whole_at_1080) {
    auto work_time_information = [&] {
        status().info_work_time();
        EXPECT_TRUE(fits_the_screen(only_dialog<InfoDictWindow>()));
        close_dialogs();
    };
    at_every_font_size(work_time_information);
    tab->head->end_of_work();
    close_dialogs();
    at_every_font_size([&] {
        tab->head->info_end_of_work(tab->head->get_last_status());
        QPointer<Endofworkinfo> summary = tab->head->get_summary_window();
        ASSERT_FALSE(summary.isNull());
        // Nine accounts with the default one, three or four breaks and two notes.
        EXPECT_GE(rows_of(summary), 27);
        EXPECT_TRUE(fits_the_screen(summary));
        if (whole_at_1080 && at_default_font_size() && summary->screen()->availableGeometry().height() >= 1080) {
            EXPECT_FALSE(summary->get_scroll()->get_scroll_area()->verticalScrollBar()->isVisible());
            EXPECT_LE(summary->get_scroll()->get_scroll_area()->verticalScrollBar()->maximum(), 0);
        }
        close_dialogs();
        work_time_information();
    });
}

TEST_F(InformationTables, AnOrdinaryDaysWorkTimeInformationAndSummaryFitTheScreenAtEveryFontSize) {
    open_ordinary_day(false);
    check_the_days_tables(true);
}

TEST_F(InformationTables, WithARestoreAfterSleepModeTheyFitTheScreenToo) {
    open_ordinary_day(true);
    check_the_days_tables(false);
}
