#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>
#include <functional>

#include "core/app.h"
#include "core/clock.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_front.h"
#include "gui/window_main/page_study_mode/page_study_mode.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "stacking_log.h"
#include "tab_steps.h"
#include "test_capture_fixture.h"

namespace {

// Notes the keys that reach the window (each once: from the window they go on to its focused widget).
class KeyWatch : public QObject {
public:
    KeyWatch(QWidget* window, QStringList& keys) : window_(window), keys_(keys) { qApp->installEventFilter(this); }
    ~KeyWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == window_->windowHandle()) {
            keys_.append(QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString());
        }
        return false;
    }

private:
    QWidget* window_;
    QStringList& keys_;
};

// A recording with two accounts, account 1 running, and the study page opened from the status bar.
class StudyModeTest : public CaptureFixture {
protected:
    void SetUp() override {
        add_main(1, "Alpha");
        add_main(2, "Beta");
        open();
        ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(clock(1)));
        app->change_settings("auto_minimize_mode", "on");
        app->change_settings("timer_focus_time", "1");
        app->change_settings("timer_pause_time", "3");
        gui_manager->root->show();
    }

    CaseFrameManagerMW& switcher() { return *gui_manager->main_window->case_frame; }
    StudyMode* page() { return dynamic_cast<StudyMode*>(switcher().current_page()); }
    StudyModeBody& body() { return *page()->get_body(); }
    StudyMode& open_page() {
        gui_manager->main_window->status_frame->open_study_mode();
        EXPECT_NE(page(), nullptr);
        return *page();
    }
    QString countdown() { return body().lbl_countdown->text(); }
    QColor countdown_color() { return body().lbl_countdown->text_color(); }
    QColor panel() { return body().timer_panel->background_color(); }
    QColor style(const char* key) { return QColor::fromString(test_color("light", key)); }
    void seconds(int n) { scheduler.advance(qint64(n) * 1000); }
    bool running(const Clock* c) { return c->get_runninig(); }
    QString state() { return app->get_action_state(); }
};

TEST_F(StudyModeTest, AFocusMinuteCountsDownMinimisesAtFifteenSecondsAndComesBackAtFifteenLeft) {
    StudyMode& study = open_page();
    EXPECT_EQ(body().btn_study->text(), "start");
    EXPECT_FALSE(body().btn_quit->isEnabled());
    EXPECT_EQ(body().get_focus_time(), "1");

    body().btn_study->click();
    EXPECT_EQ(state(), "study");
    EXPECT_EQ(countdown(), "00:01:00");
    EXPECT_EQ(panel(), style("recording_color_green"));
    EXPECT_EQ(body().btn_study->text(), "break");
    EXPECT_TRUE(body().btn_quit->isEnabled());
    EXPECT_FALSE(body().cbox_focus->isEnabled());
    EXPECT_EQ(body().lbl_minimize_note->text(), "note_to_minimize_1 15 note_to_minimize_2");
    EXPECT_TRUE(body().lbl_info_mark->isVisibleTo(body().timer_panel));
    EXPECT_EQ(body().info_mark_tip->text, "note_to_minimize_3");

    seconds(14);
    EXPECT_EQ(body().lbl_minimize_note->text(), "note_to_minimize_1 1 note_to_minimize_2");
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    seconds(1);
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    EXPECT_TRUE(body().lbl_minimize_note->text().isEmpty());
    EXPECT_FALSE(body().lbl_info_mark->isVisibleTo(body().timer_panel));
    EXPECT_TRUE(body().info_mark_tip->text.isEmpty());
    EXPECT_EQ(countdown(), "00:00:45");

    seconds(29);
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    seconds(1);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    EXPECT_FALSE(study.ready_to_unminimize);

    seconds(15);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(countdown_color(), style("caution_color_red"));
    EXPECT_TRUE(running(clock(1)));
    EXPECT_EQ(state(), "study");
    // The loop keeps ticking, nothing switches by itself.
    seconds(5);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_TRUE(running(clock(1)));
}

TEST_F(StudyModeTest, WithoutAutomaticMinimisingThereIsNoNoteButThePopUpStillComes) {
    app->change_settings("auto_minimize_mode", "off");
    open_page();
    body().btn_study->click();
    EXPECT_TRUE(body().lbl_minimize_note->text().isEmpty());
    seconds(20);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    gui_manager->minimize_main_window();
    ASSERT_TRUE(gui_manager->is_main_window_minimized());
    seconds(25);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
}

// The user types in another program while the countdown runs. Fifteen seconds before the end the main
// window comes in front of that program, from the icon the countdown minimised it to or from behind the
// program, and the keys stay in the program. A window mapped from its icon holds its focus back until
// the user presses a mouse button in it; one that stood behind is not mapped anew and is not held, so
// that the user can still turn to it by keyboard.
// (The offscreen platform stacks nothing: the steps the window asks of the window manager are what is
// seen. The run under a real window manager shows the window in front and the keys in the program.)
TEST_F(StudyModeTest, TheReturnComesInFrontOfTheProgramTheUserTypesInAndLeavesItTheKeys) {
    struct Case {
        const char* name;
        const char* auto_minimize;
        bool minimised_by_the_countdown;
    };
    const Case cases[] = {{"from the icon", "on", true}, {"from behind the program", "off", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->change_settings("auto_minimize_mode", c.auto_minimize);
        QWidget program;
        program.resize(300, 200);
        program.show();
        open_page();
        body().btn_study->click();
        activate_window(&program);
        ASSERT_EQ(QApplication::activeWindow(), &program);
        seconds(15);
        EXPECT_EQ(gui_manager->is_main_window_minimized(), c.minimised_by_the_countdown);
        // The offscreen platform activates every window it shows, the work window too.
        activate_window(&program);
        seconds(29);

        QWidget* root = gui_manager->root;
        StackingLog log(root);
        log.expect_pass();
        seconds(1);
        EXPECT_FALSE(gui_manager->is_main_window_minimized());
        EXPECT_TRUE(root->isVisible());
        // In front of the others as the last word to the window manager, not on top for good.
        EXPECT_EQ(log.steps.join(", ").toStdString(), "pass on top, raise");
        EXPECT_FALSE(root->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        // Not activated; mapped anew, with both of the window manager's cues not to give it the focus.
        EXPECT_EQ(QApplication::activeWindow(), &program);
        EXPECT_EQ(root->testAttribute(Qt::WA_ShowWithoutActivating), c.minimised_by_the_countdown);
        EXPECT_EQ(root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus),
                  c.minimised_by_the_countdown);

        // The press ends a hold and activates the window; one not held takes the keyboard as soon as the
        // user turns to it, by the window manager's keys too.
        QTest::mouseClick(body().lbl_countdown, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (!c.minimised_by_the_countdown) {
            activate_window(root);
        }
        EXPECT_EQ(QApplication::activeWindow(), root);
        EXPECT_FALSE(root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Back from its icon, the window holds its focus only while the window manager maps it. After that,
// the user's Alt+Tab (or the task bar, or the title bar) gives it the keys without a click in it.
TEST_F(StudyModeTest, AfterTheReturnTheUserReachesTheWindowByKeyboardAlone) {
    QWidget program;
    program.resize(300, 200);
    program.show();
    open_page();
    body().btn_study->click();
    activate_window(&program);
    seconds(15);
    ASSERT_TRUE(gui_manager->is_main_window_minimized());
    activate_window(&program);
    seconds(30);
    QWidget* root = gui_manager->root;
    ASSERT_FALSE(gui_manager->is_main_window_minimized());
    ASSERT_TRUE(root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    scheduler.advance(FocusHold::settle_ms);
    EXPECT_FALSE(root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(QApplication::activeWindow(), &program);

    // The window manager's activation, as Alt+Tab asks for it.
    activate_window(root);
    ASSERT_EQ(QGuiApplication::focusWindow(), root->windowHandle());
    QStringList reached;
    KeyWatch watch(root, reached);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Escape}) {
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    }
    EXPECT_EQ(reached.join(", ").toStdString(), "Tab, Esc");
    // Escape did what it does on the page: it went back and ended the countdown.
    EXPECT_NE(state(), "study");
    if (page() != nullptr) {
        page()->back();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The page is used by keyboard alone: Tab reaches the durations and the timer's buttons, Return presses
// the one it reached, and Escape leaves the page as the back button does.
TEST_F(StudyModeTest, ThePageIsUsedByKeyboardAlone) {
    open_page();
    QWidget* root = gui_manager->root;
    activate_window(root);
    // Tab from wherever the keyboard is until `control` has it, at most a round of the page.
    auto tab_to = [root](QWidget* control) {
        for (int step = 0; step < 12 && QApplication::focusWidget() != control; ++step) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused != nullptr ? focused : root, Qt::Key_Tab);
        }
        return QApplication::focusWidget() == control;
    };
    EXPECT_TRUE(tab_to(body().cbox_break));
    EXPECT_TRUE(tab_to(body().btn_study));
    // Return on the study button starts the focus time; "+5 minutes" shows with it, and is reached too.
    QTest::keyClick(body().btn_study, Qt::Key_Return);
    EXPECT_EQ(state(), "study");
    EXPECT_TRUE(tab_to(body().btn_add));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_NE(state(), "study");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StudyModeTest, TheStudyButtonSwitchesBetweenFocusAndBreakAndTheWorkClockKeepsItsTotal) {
    open_page();
    body().btn_study->click();
    seconds(20);
    body().btn_study->click();  // to the break
    EXPECT_TRUE(running(dm->get_pause_clock()));
    EXPECT_FALSE(running(clock(1)));
    EXPECT_FALSE(running(dm->get_work_clock()));
    EXPECT_EQ(countdown(), "00:03:00");
    EXPECT_EQ(panel(), style("pause_color_orange"));
    EXPECT_EQ(body().btn_study->text(), "focus");
    Span work_at_break = dm->get_work_clock()->get_total_time();
    EXPECT_EQ(work_at_break, std::chrono::seconds(20 + 0));

    seconds(30);
    EXPECT_EQ(dm->get_work_clock()->get_total_time(), work_at_break);
    body().btn_study->click();  // back to the account that ran before
    EXPECT_TRUE(running(clock(1)));
    EXPECT_FALSE(running(dm->get_pause_clock()));
    EXPECT_EQ(countdown(), "00:01:00");
    seconds(10);
    EXPECT_EQ(dm->get_work_clock()->get_total_time(), std::chrono::seconds(30));
    EXPECT_EQ(clock(1)->get_total_time(), std::chrono::seconds(30));
    EXPECT_EQ(state(), "study");
}

TEST_F(StudyModeTest, PlusFiveAddsExactlyFiveMinutesAndAfterExpiryStartsAFreshCountdown) {
    open_page();
    body().btn_study->click();
    seconds(20);
    EXPECT_EQ(countdown(), "00:00:40");
    body().btn_add->click();
    EXPECT_EQ(countdown(), "00:05:40");
    EXPECT_EQ(body().lbl_minimize_note->text(), "note_to_minimize_1 15 note_to_minimize_2");
    seconds(400);
    EXPECT_EQ(countdown(), "00:00:00");
    body().btn_add->click();
    EXPECT_EQ(countdown(), "00:05:00");
    EXPECT_NE(countdown_color(), style("caution_color_red"));
}

TEST_F(StudyModeTest, QuitDuringABreakKeepsTheBreakAndShowsTheIdleLook) {
    open_page();
    body().btn_study->click();
    body().btn_study->click();
    ASSERT_TRUE(running(dm->get_pause_clock()));
    body().btn_quit->click();
    EXPECT_EQ(state(), "normal");
    EXPECT_TRUE(running(dm->get_pause_clock()));
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(panel(), style("info_color_light_blue"));
    EXPECT_EQ(countdown_color(), style("font_color_black"));
    EXPECT_EQ(body().btn_study->text(), "start");
    EXPECT_FALSE(body().loop_running());
    EXPECT_TRUE(body().cbox_focus->isEnabled());
    // The timer clocks are back at zero.
    EXPECT_EQ(dm->get_timer_static_clock()->get_total_time(), Span{0});
    EXPECT_FALSE(running(dm->get_timer_run_clock()));
}

TEST_F(StudyModeTest, EveryWayOffThePageEndsTheStudyState) {
    // The back button, in the study state and outside it.
    open_page();
    body().btn_study->click();
    // Shown as "quit & back": the doubled "&" is the button's literal ampersand.
    EXPECT_EQ(page()->get_head()->band.btn_back->text(), "quit && back");
    page()->get_head()->band.btn_back->click();
    EXPECT_EQ(state(), "normal");
    EXPECT_EQ(page(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open_page();
    EXPECT_EQ(page()->get_head()->band.btn_back->text(), "back");
    page()->get_head()->band.btn_back->click();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(state(), "normal");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Any other page switch (the program going back to the notebook by itself).
    open_page();
    body().btn_study->click();
    switcher().show_notebook_frame();
    EXPECT_EQ(state(), "normal");
    EXPECT_FALSE(running(dm->get_timer_run_clock()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    seconds(5);  // no tick of the gone page runs
}

TEST_F(StudyModeTest, EveryButtonOfThePageCountsAsUse) {
    open_page();
    struct Press {
        const char* button;
        std::function<QPushButton*()> find;
    };
    // In the order a study session uses them; back closes the page.
    const Press presses[] = {
        {"start", [&] { return body().btn_study; }},
        {"+5", [&] { return body().btn_add; }},
        {"break", [&] { return body().btn_study; }},
        {"focus", [&] { return body().btn_study; }},
        {"quit", [&] { return body().btn_quit; }},
        {"back", [&] { return page()->get_head()->band.btn_back; }},
    };
    for (const Press& p : presses) {
        // Less than the two idle minutes after which the main window would minimise itself.
        seconds(60);
        QPushButton* button = p.find();
        ASSERT_TRUE(button->isEnabled()) << p.button;
        button->click();
        EXPECT_EQ(dm->get_last_tracked_interaction(), app->time().now_local()) << p.button;
    }
}

TEST_F(StudyModeTest, QuitAndBackAfterALongCountdownDoesNotMinimiseAtOnce) {
    app->change_settings("timer_focus_time", "25");
    open_page();
    body().btn_study->click();
    // The countdown minimised and brought the main window back; the user then sat over it.
    seconds(25 * 60 + 600);
    ASSERT_FALSE(gui_manager->is_main_window_minimized());
    page()->get_head()->band.btn_back->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(state(), "normal");
    seconds(5);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    // Idle from the click on, the two minutes of automatic minimising run out.
    seconds(120);
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
}

TEST_F(StudyModeTest, RefusedEntriesDoNothing) {
    // Neither clock running: the study button does nothing.
    open_page();
    clock(1)->stop();
    dm->get_work_clock()->stop();
    body().btn_study->click();
    EXPECT_EQ(state(), "normal");
    EXPECT_FALSE(running(dm->get_timer_run_clock()));
    page()->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The status bar's mark opens nothing while the work clock is stopped.
    gui_manager->main_window->status_frame->open_study_mode();
    EXPECT_EQ(page(), nullptr);

    // Nor outside action state "normal".
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(clock(1)));
    app->set_action_state_study();
    gui_manager->main_window->status_frame->open_study_mode();
    EXPECT_EQ(page(), nullptr);
    app->set_action_state_normal();

    // In a break whose account was closed since, the study button stays in the break.
    open_page();
    body().btn_study->click();
    body().btn_study->click();
    ASSERT_TRUE(running(dm->get_pause_clock()));
    ASSERT_TRUE(tab->body->check_close_main_account_frame(" - ", 1));
    tab->body->close_main_account_frame(" - ", 1);
    ASSERT_EQ(dm->get_last_active_clock(), nullptr);
    body().btn_study->click();
    EXPECT_TRUE(running(dm->get_pause_clock()));
    EXPECT_EQ(body().btn_study->text(), "focus");
}

TEST_F(StudyModeTest, DurationsAreStoredOnlyWhenTheStudyStateStarts) {
    open_page();
    body().cbox_focus->setCurrentText("45");
    body().cbox_break->setCurrentText("10");
    EXPECT_EQ(app->get_setting("timer_focus_time"), "1");
    EXPECT_EQ(body().cbox_focus->count(), StudyMode::duration_choices.size());
    body().btn_study->click();
    EXPECT_EQ(app->get_setting("timer_focus_time"), "45");
    EXPECT_EQ(app->get_setting("timer_pause_time"), "10");
    EXPECT_EQ(countdown(), "00:45:00");
    page()->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open_page();
    EXPECT_EQ(body().get_focus_time(), "45");
}

TEST_F(StudyModeTest, StartingDuringABreakUsesTheBreakLength) {
    // The page was opened while working; the break came from the status bar's menu afterwards.
    open_page();
    tab->head->activate_pause();
    ASSERT_TRUE(running(dm->get_pause_clock()));
    body().btn_study->click();
    EXPECT_EQ(state(), "study");
    EXPECT_EQ(countdown(), "00:03:00");
    EXPECT_EQ(panel(), style("pause_color_orange"));
}

TEST_F(StudyModeTest, ACountdownThatRanOutWhileTheMachineSleptEndsExpired) {
    open_page();
    body().btn_study->click();
    // Suspend: the clock jumps forward without any tick in between.
    time.advance_ms(10 * 60 * 1000);
    seconds(1);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(countdown_color(), style("caution_color_red"));
    EXPECT_EQ(state(), "study");
    EXPECT_TRUE(running(clock(1)));
}

}  // namespace

namespace {

// Pictures of the study page for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
class StudyModeShots : public CaptureFixture, public ::testing::WithParamInterface<const char*> {
protected:
    StudyModeShots() : CaptureFixture(true) {}
};

TEST_P(StudyModeShots, FocusAndBreakPhases) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString style = GetParam();
    add_main(1, "Customer portal", "Projects");
    use_real_tables(style);
    app->change_settings("auto_minimize_mode", "on");
    open();
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(clock(1)));
    auto& switcher = *gui_manager->main_window->case_frame;
    gui_manager->main_window->status_frame->open_study_mode();
    auto* page = dynamic_cast<StudyMode*>(switcher.current_page());
    ASSERT_NE(page, nullptr);
    shoot_main_window(folder, "study_idle_" + style + ".png");
    page->get_body()->btn_study->click();
    scheduler.advance(3000);
    shoot_main_window(folder, "study_focus_" + style + ".png");
    page->get_body()->btn_study->click();
    scheduler.advance(20000);
    shoot_main_window(folder, "study_break_" + style + ".png");
    scheduler.advance(5 * 60 * 1000);
    shoot_main_window(folder, "study_expired_" + style + ".png");
}

INSTANTIATE_TEST_SUITE_P(Styles, StudyModeShots, ::testing::Values("light", "dark"));

}  // namespace
