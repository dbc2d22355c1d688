// Pictures of the work windows for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
// With TIDRELLO_WORK_WINDOW_SHOW_MS set, one test keeps a minimised day on a real display for that
// long, for a screenshot under a window manager.
#include <QEventLoop>
#include <QTimer>

#include "core/app.h"
#include "core/clock.h"
#include "test_work_window_fixture.h"

namespace {

class WorkWindowShots : public WorkWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    WorkWindowShots() : WorkWindowFixture(true) { add_accounts(); }

    void shoot(const QString& folder, const QString& name) {
        QCoreApplication::sendPostedEvents();
        work_window_widget()->grab().save(folder + "/" + name + "_" + GetParam() + ".png");
    }
};

TEST_P(WorkWindowShots, ListBarAndBoxWithARunningAccountAndDuringABreak) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    use_real_tables(GetParam());
    app->change_settings("list_work_window_modus", "control_view");
    app->change_settings("bar_work_window_modus", "control_view");
    open_day();
    click(row(4)->lbl_activate_clock);
    minimise();
    shoot(folder, "ww_list_expanded_running");
    list()->set_modus("info_view");
    shoot(folder, "ww_list_strip_running");
    list()->activate_pause();
    shoot(folder, "ww_list_strip_break");
    list()->set_modus("control_view");
    shoot(folder, "ww_list_expanded_break");
    press(list_row(1)->lbl_activate_clock);

    press(list()->lbl_change);
    shoot(folder, "ww_bar_running");
    bar()->activate_pause();
    shoot(folder, "ww_bar_break");
    bar()->set_modus("info_view");
    shoot(folder, "ww_bar_info_break");
    bar()->set_modus("control_view");
    bar()->option_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), "detach_window");
    shoot(folder, "ww_box_break");
    box()->end_break_on(*clock(1));
    shoot(folder, "ww_box_running");
    restore();
}

INSTANTIATE_TEST_SUITE_P(Styles, WorkWindowShots, ::testing::Values("light", "dark"));

class WorkWindowOnScreen : public WorkWindowFixture {
protected:
    WorkWindowOnScreen() : WorkWindowFixture(true) { add_accounts(); }
};

TEST_F(WorkWindowOnScreen, AMinimisedDayStaysOnTheDisplay) {
    int ms = qEnvironmentVariableIntValue("TIDRELLO_WORK_WINDOW_SHOW_MS");
    if (ms <= 0) {
        GTEST_SKIP() << "TIDRELLO_WORK_WINDOW_SHOW_MS not set";
    }
    use_real_tables(qEnvironmentVariable("TIDRELLO_WORK_WINDOW_STYLE", "light"));
    app->change_settings("work_window_default",
                         qEnvironmentVariable("TIDRELLO_WORK_WINDOW_KIND", "list_work_window"));
    app->change_settings("list_work_window_modus", "control_view");
    app->change_settings("bar_work_window_modus", "control_view");
    open_day(false, true);
    click(row(1)->lbl_activate_clock);
    // Minimised as the window manager does it; the work window opens from the state change.
    gui_manager->root->showMinimized();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(work_window(), nullptr);
}

}  // namespace
