// Where the work windows open over one and two monitors, from remembered positions inside, at the
// edge of and outside every screen; dragging and changing edges.
#include <QWindow>

#include "core/app.h"
#include "test_work_window_fixture.h"

namespace {

const ScreenMeasure primary{0, 0, 1920, 1080, std::nullopt};
// A second, larger monitor to the right of the primary one.
const ScreenMeasure second{1920, 0, 2560, 1440, std::nullopt};

class WorkWindowPlacement : public WorkWindowFixture {
protected:
    WorkWindowPlacement() { add_main(1, "Customer portal"); }
};

TEST_F(WorkWindowPlacement, TheListSticksToTheEdgeOfTheScreenThatHoldsItsPosition) {
    struct Case {
        const char* name;
        bool two_screens;
        QString edge;
        QString x, y;
        // Expected: the screen whose edge it takes, the edge written, the top.
        ScreenMeasure screen;
        QString edge_after;
        int top;
    };
    const Case cases[] = {
        {"first use", false, "right", "None", "None", primary, "right", 108},
        {"unreadable", false, "right", "12a", "300", primary, "right", 108},
        {"inside, right", false, "right", "1500", "300", primary, "right", 300},
        {"inside, left", false, "left", "10", "250", primary, "left", 250},
        {"on the second screen", true, "right", "2500", "400", second, "right", 400},
        {"left edge of the second screen", true, "left", "1920", "200", second, "left", 200},
        // The bottom-right corner still counts as on the screen; the list keeps its whole height there.
        {"at the corner", false, "right", "1920", "1080", primary, "right", 1080 - 720},
        {"monitor unplugged", false, "right", "2500", "400", primary, "right", 108},
        {"outside every screen", true, "left", "9000", "300", primary, "right", 108},
        {"above every screen", true, "right", "100", "-5", primary, "right", 108},
        {"unknown edge", false, "middle", "1500", "300", primary, "right", 108},
    };
    open_day();
    for (const Case& c : cases) {
        screens.screens = c.two_screens ? QList<ScreenMeasure>{primary, second} : QList<ScreenMeasure>{primary};
        app->change_settings("list_work_window_attach_pos", c.edge);
        app->change_settings("list_work_window_modus", "control_view");
        gui_manager->list_work_window_x = c.x == "None" || c.x == "12a" ? std::nullopt : std::optional(c.x.toInt());
        gui_manager->list_work_window_y = c.y == "None" ? std::nullopt : std::optional(c.y.toInt());
        minimise();
        WorkWindowList* l = list();
        ASSERT_NE(l, nullptr) << c.name;
        int height = static_cast<int>(c.screen.height / 1.5);
        int edge_x = c.edge_after == "right" ? c.screen.left + c.screen.width : c.screen.left;
        int left = c.edge_after == "right" ? edge_x - l->expanded_width() : edge_x;
        EXPECT_EQ(geometry(), QRect(left, c.top, l->expanded_width(), height)) << c.name;
        EXPECT_EQ(app->get_setting("list_work_window_attach_pos"), c.edge_after) << c.name;
        // The strip takes the same top at the same edge.
        l->set_modus("info_view");
        int strip_left = c.edge_after == "right" ? edge_x - l->strip_width() : edge_x;
        EXPECT_EQ(geometry(), QRect(strip_left, c.top, l->strip_width(), 300)) << c.name;
        // It hands the GUI manager the expanded list's left and the top.
        EXPECT_EQ(gui_manager->list_work_window_x, left) << c.name;
        EXPECT_EQ(gui_manager->list_work_window_y, c.top) << c.name;
        restore();
    }
}

TEST_F(WorkWindowPlacement, TheBarIsPinnedToTheTopOrBottomOfItsScreen) {
    struct Case {
        const char* name;
        bool two_screens;
        QString edge;
        QString x, y;
        ScreenMeasure screen;
        QString edge_after;
        // The left edge, or -1: as far right as the bar fits on the screen.
        int left;
    };
    const Case cases[] = {
        {"first use", false, "top", "None", "None", primary, "top", 960},
        {"inside, top", false, "top", "100", "0", primary, "top", 100},
        {"inside, bottom", false, "down", "300", "1000", primary, "down", 300},
        {"bottom of the second screen", true, "down", "2500", "900", second, "down", 2500},
        {"at the right edge", false, "top", "1920", "0", primary, "top", -1},
        {"monitor unplugged", false, "down", "2500", "900", primary, "top", 960},
        {"outside every screen", true, "top", "-300", "10", primary, "top", 960},
    };
    open_day();
    for (const Case& c : cases) {
        screens.screens = c.two_screens ? QList<ScreenMeasure>{primary, second} : QList<ScreenMeasure>{primary};
        app->change_settings("work_window_default", "bar_work_window");
        app->change_settings("bar_work_window_attach_pos", c.edge);
        gui_manager->bar_work_window_x = c.x == "None" ? std::nullopt : std::optional(c.x.toInt());
        gui_manager->bar_work_window_y = c.y == "None" ? std::nullopt : std::optional(c.y.toInt());
        minimise();
        ASSERT_NE(bar(), nullptr) << c.name;
        QRect g = geometry();
        int left = c.left >= 0 ? c.left : c.screen.left + c.screen.width - g.width();
        // The probe reports a task bar of 40 px for the bottom edge.
        int top = c.edge_after == "top" ? c.screen.top : c.screen.top + c.screen.height - g.height() - 40;
        EXPECT_EQ(g.topLeft(), QPoint(left, top)) << c.name;
        EXPECT_EQ(app->get_setting("bar_work_window_attach_pos"), c.edge_after) << c.name;
        EXPECT_EQ(gui_manager->bar_work_window_x, left) << c.name;
        restore();
    }
}

TEST_F(WorkWindowPlacement, TheBoxOpensOffItsOriginAndStaysOnTheScreen) {
    struct Case {
        QString origin;
        QString edge;
        // The offset from the window it replaces: towards the middle of the screen.
        QPoint offset;
    };
    const Case cases[] = {
        {"bar", "top", {0, 100}},
        {"bar", "down", {0, -100}},
        {"list", "right", {-100, 0}},
        {"list", "left", {100, 0}},
    };
    open_day();
    for (const Case& c : cases) {
        app->change_settings("work_window_default", c.origin + "_work_window");
        app->change_settings(c.origin + "_work_window_attach_pos", c.edge);
        minimise();
        auto* base = dynamic_cast<WorkWindowBase*>(work_window());
        ASSERT_NE(base, nullptr);
        QPoint origin = c.origin == "bar" ? geometry().topLeft()
                                          : QPoint(*gui_manager->list_work_window_x, *gui_manager->list_work_window_y);
        base->option_clicked(QPoint(5, 5));
        choose(base->get_option_menu().menu(), "detach_window");
        ASSERT_NE(box(), nullptr) << c.origin.toStdString() << " " << c.edge.toStdString();
        QRect g = geometry();
        QPoint expected = origin + c.offset;
        expected.setX(std::clamp(expected.x(), 0, 1920 - g.width()));
        expected.setY(std::clamp(expected.y(), 0, 1080 - g.height()));
        EXPECT_EQ(g.topLeft(), expected) << c.origin.toStdString() << " " << c.edge.toStdString();
        // Attached without a move, the origin returns where it was.
        press(box()->attach_btn);
        EXPECT_EQ(geometry().topLeft(), c.origin == "bar" ? origin : geometry().topLeft());
        if (c.origin == "list") {
            EXPECT_EQ(gui_manager->list_work_window_x, origin.x());
        }
        restore();
    }
}

TEST_F(WorkWindowPlacement, AResetBoxSitsAtFiveSixthsAndAMovedBoxBringsItsOriginThere) {
    open_day();
    app->change_settings("work_window_default", "bar_work_window");
    minimise();
    bar()->option_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), "detach_window");
    ASSERT_NE(box(), nullptr);
    QRect g = geometry();
    // Dragging the title: the box follows the pointer and hands its place to the bar on release.
    QWidget* title = box()->lbl_status;
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QPoint grab = title->mapToGlobal(QPoint(3, 3));
    box()->move_window(grab + QPoint(-200, 250));
    box()->save_pos();
    EXPECT_EQ(geometry().topLeft(), g.topLeft() + QPoint(-200, 250));
    EXPECT_EQ(gui_manager->bar_work_window_x, g.x() - 200);
    press(box()->attach_btn);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(geometry().topLeft(), QPoint(g.x() - 200, 0)) << "pinned to the top of the box's screen";

    // Resetting all windows from a box: five sixths of the screen at the origin, as far as it fits.
    bar()->option_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), "detach_window");
    box()->option_clicked(QPoint(5, 5));
    choose(box()->get_option_menu().menu(), "reset_all_windows");
    QRect r = geometry();
    EXPECT_EQ(r.topLeft(), QPoint(std::min(1600, 1920 - r.width()), std::min(900, 1080 - r.height())));
    EXPECT_EQ(gui_manager->bar_work_window_x, std::nullopt);
    // Its origin was forgotten: attaching opens the bar at its default place.
    press(box()->attach_btn);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(geometry().topLeft(), QPoint(960, 0));
}

TEST_F(WorkWindowPlacement, ABoxFromABarOnTheSecondScreenFollowsThePointerFromWhereItStands) {
    screens.screens = {primary, second};
    app->change_settings("work_window_default", "bar_work_window");
    app->change_settings("bar_work_window_attach_pos", "top");
    open_day();
    gui_manager->bar_work_window_x = 3040;
    gui_manager->bar_work_window_y = 0;
    minimise();
    ASSERT_NE(bar(), nullptr);
    QPoint origin = geometry().topLeft();
    ASSERT_GE(origin.x(), second.left);
    bar()->option_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), "detach_window");
    ASSERT_NE(box(), nullptr);
    const QPoint start = geometry().topLeft();
    ASSERT_EQ(start, origin + QPoint(0, 100));
    // What an X11 window manager does to a freshly shown window: Qt's record of its place reads the
    // desktop's corner while the window stands where it was put.
    QWindow* handle = box()->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    handle->setGeometry(QRect(QPoint(0, 0), handle->size()));
    QCoreApplication::processEvents();
    ASSERT_EQ(box()->window()->pos(), QPoint(0, 0));

    // A real press, two moves and a release on the title, by the pointer's place on the desktop.
    QWidget* title = box()->lbl_status;
    const QPoint grab(4, 4);
    const QPoint travel(300, 300);
    auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, title->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    const QPoint pointer = title->mapToGlobal(grab);
    send(QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    send(QEvent::MouseMove, pointer + travel / 2, Qt::LeftButton);
    EXPECT_EQ(geometry().topLeft(), start + travel / 2);
    send(QEvent::MouseMove, pointer + travel, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pointer + travel, Qt::NoButton);
    EXPECT_EQ(geometry().topLeft(), start + travel);
    // The place handed to the bar is where the box stands.
    EXPECT_EQ(gui_manager->bar_work_window_x, start.x() + travel.x());
    EXPECT_EQ(gui_manager->bar_work_window_y, start.y() + travel.y());
}

TEST_F(WorkWindowPlacement, DraggingTheListMovesItOnlyUpAndDownAndReattachesItOnRelease) {
    screens.screens = {primary, second};
    open_day();
    app->change_settings("list_work_window_modus", "info_view");
    minimise();
    WorkWindowList* l = list();
    ASSERT_NE(l, nullptr);
    QRect start = geometry();
    ASSERT_EQ(start.right() + 1, 1920);
    // A press and release without motion changes nothing.
    press(l->status_canvas);
    EXPECT_EQ(geometry(), start);

    l->get_pos(500);
    l->move_window(650);
    EXPECT_EQ(geometry().topLeft(), start.topLeft() + QPoint(0, 150));
    l->save_and_adjust_pos();
    EXPECT_EQ(geometry().topLeft(), start.topLeft() + QPoint(0, 150));

    // Moving to the left edge and then onto a screen whose left edge lies elsewhere.
    l->set_attach_pos("left");
    EXPECT_EQ(geometry().topLeft(), QPoint(0, start.y() + 150));
    EXPECT_EQ(app->get_setting("list_work_window_attach_pos"), "left");
    l->set_attach_pos("right");
    EXPECT_EQ(geometry().right() + 1, 1920);
    EXPECT_EQ(l->strip_infos[0]->get_rel_x(), -80);
    EXPECT_EQ(l->strip_infos[1]->get_rel_x(), -150);
}

TEST_F(WorkWindowPlacement, SlidingTheBarKeepsItsHeightAndRepinsItOnTheScreenItEndsOn) {
    screens.screens = {primary, second};
    open_day();
    app->change_settings("work_window_default", "bar_work_window");
    app->change_settings("bar_work_window_attach_pos", "down");
    gui_manager->set_bar_work_window_pos(200, 1000);
    minimise();
    WorkWindowBar* b = bar();
    ASSERT_NE(b, nullptr);
    QRect start = geometry();
    EXPECT_EQ(start.bottom() + 1, 1080 - 40);
    b->get_pos(300);
    b->move_window(2300);
    EXPECT_EQ(geometry().topLeft(), QPoint(2200, start.y())) << "no vertical move during the drag";
    b->save_and_adjust_pos();
    EXPECT_EQ(geometry().topLeft(), QPoint(2200, 1440 - start.height() - 40));
    EXPECT_EQ(gui_manager->bar_work_window_x, 2200);
    b->set_attach_pos("top");
    EXPECT_EQ(geometry().topLeft(), QPoint(2200, 0));
}

}  // namespace
