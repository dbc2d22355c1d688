#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "gui/dialogs.h"
#include "gui/interaction_watch.h"
#include "gui/window_front.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/fake_time_source.h"
#include "stacking_log.h"
#include "tab_steps.h"
#include "test_gui_manager_fixture.h"

namespace {

// Work windows that only note what happens to them.
struct WorkWindowLog {
    QStringList events;
};

class LoggedWorkWindow : public WorkWindow {
public:
    // `shown`: with a window on the screen, as the real ones have.
    LoggedWorkWindow(WorkWindowLog& log, QString name, QString attach, bool shown = false)
        : log_(log), name_(name), attach_(attach) {
        log_.events.append("open " + name_);
        if (shown) {
            window_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            window_->resize(200, 300);
            window_->show();
        }
    }
    QString attach_pos() const override { return attach_; }
    void reset_window_pos() override { log_.events.append("reset " + name_); }
    void destroy_window() override {
        log_.events.append("destroy " + name_);
        if (window_) {
            window_->hide();
        }
    }
    QWidget* window() const override { return window_.get(); }

private:
    WorkWindowLog& log_;
    QString name_;
    QString attach_;
    std::unique_ptr<QWidget> window_;
};

QString position(std::optional<int> x, std::optional<int> y) {
    return (x ? QString::number(*x) : "None") + "," + (y ? QString::number(*y) : "None");
}

class LoggingFactory : public WorkWindowFactory {
public:
    std::unique_ptr<WorkWindow> list_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                            std::optional<int> y) override {
        app.change_settings("work_window_default", "list_work_window");
        // A list window with no position goes to its default place and registers it.
        if (!x || !y) {
            gui.set_list_work_window_pos(1800, 100);
        }
        return std::make_unique<LoggedWorkWindow>(log, "list@" + position(x, y), list_attach, shown_windows);
    }
    std::unique_ptr<WorkWindow> bar_window(App& app, Gui_Manager&, std::optional<int> x,
                                           std::optional<int> y) override {
        app.change_settings("work_window_default", "bar_work_window");
        return std::make_unique<LoggedWorkWindow>(log, "bar@" + position(x, y), bar_attach);
    }
    std::unique_ptr<WorkWindow> box_window(App&, Gui_Manager&, int x, int y, const QString& origin) override {
        return std::make_unique<LoggedWorkWindow>(log, "box@" + position(x, y) + " from " + origin, "");
    }
    WorkWindowLog log;
    // The list comes with a window on the screen.
    bool shown_windows = false;
    QString list_attach = "right";
    QString bar_attach = "top";
};

// A capture tab that still waits for the crash-backup decision: no recording starts, the state stays
// "disabled".
class WaitingCaptureTabs : public TabFactory {
public:
    std::unique_ptr<CaptureTab> capture_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                            CaseFrameManagerMW& switcher) override {
        auto tab = TabFactory::capture_tab(page, app, gui, switcher);
        gui.start_recording = false;
        return tab;
    }
};

class GuiManagerTest : public GuiFixture {
protected:
    // The manager closes its work windows when it goes, and they log into the factory: it must go first.
    ~GuiManagerTest() override { gui_manager.reset(); }

    Gui_Manager& make_gui_with_work_windows(TabFactory* tabs = nullptr) {
        Gui_Manager::Seams seams;
        seams.screen = &screen;
        seams.tabs = tabs;
        seams.work_windows = &factory;
        seams.end_main_loop = [this]() { ++main_loop_ends; };
        gui_manager = std::make_unique<Gui_Manager>(*app, *app->get_data_manager(), seams);
        return *gui_manager;
    }
    LoggingFactory factory;
};

QList<InfoWindow*> open_info_windows() {
    QList<InfoWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<InfoWindow*>(widget); window && window->isVisible()) {
            windows.append(window);
        }
    }
    return windows;
}

// The main window with no dialog over it: the windows that say what could not be loaded without a
// database are closed, so that none takes the keys back when the main window is activated.
void open_main_window_alone(Gui_Manager& gui_manager) {
    gui_manager.open_main_window();
    for (InfoWindow* note : open_info_windows()) {
        note->close_window();
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(gui_manager.get_root_window_disabled());
}

}  // namespace

TEST_F(GuiManagerTest, WindowsAreScaledCappedAndCentredOnTheScreen) {
    struct Case {
        int screen_w, screen_h, design_w, design_h;
        QString factor;
        WindowGeometry expected;
    };
    // Halves go to the even neighbour: 162.5 -> 162, 68.5 -> 68.
    const Case cases[] = {
        {1920, 1040, 1400, 650, "1.1", {190, 162, 1540, 715}},
        {1366, 728, 1400, 650, "1.1", {68, 73, 1229, 582}},
        {1920, 1000, 600, 700, "1.1", {630, 115, 660, 770}},
        {1920, 960, 600, 700, "1.1", {630, 96, 660, 768}},
        {1920, 1080, 600, 400, "1.1", {630, 320, 660, 440}},
        {1920, 1080, 600, 400, "1.0", {660, 340, 600, 400}},
    };
    Gui_Manager& gui_manager = make_gui();
    for (const Case& c : cases) {
        app->change_settings("geometry_factor", c.factor);
        screen.screen = {0, 0, c.screen_w, c.screen_h, std::nullopt};
        WindowGeometry g = gui_manager.centred_geometry(c.design_w, c.design_h);
        EXPECT_EQ(g.width, c.expected.width) << c.screen_w << "x" << c.screen_h;
        EXPECT_EQ(g.height, c.expected.height) << c.screen_w << "x" << c.screen_h;
        EXPECT_EQ(g.x, c.expected.x) << c.screen_w << "x" << c.screen_h;
        EXPECT_EQ(g.y, c.expected.y) << c.screen_w << "x" << c.screen_h;
    }
    EXPECT_EQ(screen.calls.last(), QPoint(1, 1));
}

TEST_F(GuiManagerTest, TitleCarriesTheDateAndTheIsoWeekWithoutLeadingZero) {
    Gui_Manager& gui_manager = make_gui();
    // The fake clock stands on Monday 2 March 2026: ISO week 10.
    EXPECT_EQ(gui_manager.main_window_title(),
              QString(3, ' ') + "Tidrello" + QString(63, ' ') + "02.03.2026  week 10");
}

TEST_F(GuiManagerTest, MinimisingWhileDisabledOpensNothingAndRestoringWritesThePositionsLater) {
    WaitingCaptureTabs waiting;
    Gui_Manager& gui_manager = make_gui_with_work_windows(&waiting);
    gui_manager.open_main_window();
    ASSERT_EQ(app->get_action_state(), "disabled");
    gui_manager.minimize();
    EXPECT_TRUE(factory.log.events.isEmpty());
    EXPECT_FALSE(gui_manager.status_main_window);

    app->change_settings("list_work_window_x", "7");
    gui_manager.unminimize();
    EXPECT_TRUE(gui_manager.status_main_window);
    // Nothing written until 10 ms after the restore; then the remembered "None" positions.
    EXPECT_EQ(app->get_setting("list_work_window_x"), "7");
    scheduler.advance(10);
    EXPECT_EQ(app->get_setting("list_work_window_x"), "None");
    EXPECT_EQ(app->get_setting("bar_work_window_y"), "None");
}

TEST_F(GuiManagerTest, MinimisingOpensTheDefaultWorkWindowAndRestoringClosesIt) {
    Gui_Manager& gui_manager = make_gui_with_work_windows();
    gui_manager.open_main_window();
    app->set_action_state_normal();

    gui_manager.minimize();
    gui_manager.minimize();  // a second unmap while hidden opens nothing more
    EXPECT_EQ(factory.log.events, QStringList({"open list@None,None"}));
    gui_manager.unminimize();
    gui_manager.unminimize();
    EXPECT_EQ(factory.log.events, QStringList({"open list@None,None", "destroy list@None,None"}));
    scheduler.advance(10);
    // The list window registered its default place; the bar's position stays unknown.
    EXPECT_EQ(app->get_setting("list_work_window_x"), "1800");
    EXPECT_EQ(app->get_setting("list_work_window_y"), "100");
    EXPECT_EQ(app->get_setting("bar_work_window_x"), "None");

    // Switching to the bar makes it the default of the next minimising.
    factory.log.events.clear();
    gui_manager.minimize();
    gui_manager.list_work_window_to_bar_work_window();
    gui_manager.unminimize();
    gui_manager.minimize();
    EXPECT_EQ(factory.log.events,
              QStringList({"open list@1800,100", "destroy list@1800,100", "open bar@None,None",
                           "destroy bar@None,None", "open bar@None,None"}));
}

TEST_F(GuiManagerTest, DetachingOpensTheBoxInsideTheScreenAndOnlyFromAKnownPosition) {
    Gui_Manager& gui_manager = make_gui_with_work_windows();
    app->set_action_state_normal();
    struct Case {
        QString from;
        QString attach;
        QString expected_box;
    };
    const Case cases[] = {
        {"list", "right", "open box@1700,100 from ww_list"},
        {"list", "left", "open box@1900,100 from ww_list"},
        {"bar", "top", "open box@960,100 from ww_bar"},
        {"bar", "down", "open box@960,-100 from ww_bar"},
    };
    for (const Case& c : cases) {
        factory.log.events.clear();
        gui_manager.set_list_work_window_pos(1800, 100);
        gui_manager.set_bar_work_window_pos(960, 0);
        factory.list_attach = c.attach;
        factory.bar_attach = c.attach;
        if (c.from == "list") {
            gui_manager.list_work_window();
            gui_manager.list_work_window_to_box_work_window();
        } else {
            gui_manager.bar_work_window();
            gui_manager.bar_work_window_to_box_work_window();
        }
        EXPECT_EQ(factory.log.events.value(2), c.expected_box)
            << c.from.toStdString() << " " << c.attach.toStdString();
        gui_manager.box_work_window_to_list_work_window();
        gui_manager.unminimize();
    }
    // A bar whose position is unknown detaches into nothing.
    factory.log.events.clear();
    gui_manager.reset_window_pos();
    gui_manager.bar_work_window();
    gui_manager.bar_work_window_to_box_work_window();
    EXPECT_EQ(factory.log.events,
              QStringList({"reset list@1800,100", "open bar@None,None", "destroy bar@None,None"}));
}

TEST_F(GuiManagerTest, ASwapDuringAnotherChangeDoesNothing) {
    Gui_Manager& gui_manager = make_gui_with_work_windows();
    gui_manager.list_work_window();
    factory.log.events.clear();
    gui_manager.on_window_switch = true;
    gui_manager.list_work_window_to_bar_work_window();
    gui_manager.bar_work_window_to_list_work_window();
    EXPECT_TRUE(factory.log.events.isEmpty());
}

TEST_F(GuiManagerTest, ClosingAnIdleDayQuitsAtOnceAndARecordedDayAsksFirst) {
    Gui_Manager& gui_manager = make_gui();
    app->get_data_manager()->start_data_management();
    gui_manager.open_main_window();
    QWidget* root = gui_manager.root;

    // Work clock at "00:00:00": the close button quits at once.
    EXPECT_FALSE(root->close());
    EXPECT_EQ(main_loop_ends, 1);
    // As after the main loop: the window goes before the next one opens (its hover hooks would
    // otherwise outlive the main window they report to).
    gui_manager.close_main_window();

    gui_manager.open_main_window();
    root = gui_manager.root;
    app->get_data_manager()->get_work_clock()->start();
    scheduler.advance(5000);
    EXPECT_FALSE(root->close());
    EXPECT_EQ(main_loop_ends, 1);
    ExitSavingWindow* exit_dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<ExitSavingWindow*>(widget); dialog && dialog->isVisible()) {
            exit_dialog = dialog;
        }
    }
    ASSERT_NE(exit_dialog, nullptr);
    // The main window takes no input while the question is open, yet it is not greyed.
    EXPECT_TRUE(gui_manager.get_root_window_disabled());
    EXPECT_TRUE(root->isEnabled());
    EXPECT_TRUE(gui_manager.main_window->main_frame->isEnabled());
}

// What the window manager's close button does: a close event that arrives at the window system's
// window and from there reaches the root as a spontaneous one.
bool window_manager_close(QWidget* root) {
    QCloseEvent event;
    QCoreApplication::sendEvent(root->windowHandle(), &event);
    return event.isAccepted();
}

TEST_F(GuiManagerTest, AWindowManagerCloseUnderADialogLeavesTheMainWindowStanding) {
    // A database to record on: a recording that cannot start says so in a window of its own.
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    ASSERT_TRUE(db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    ASSERT_TRUE(db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    Gui_Manager& gui_manager = make_gui();
    app->get_data_manager()->start_data_management();
    gui_manager.open_main_window();
    QPointer<GuiRoot> root = gui_manager.root;
    // The welcome note of a fresh sign-up gates the window: a close now is refused and asks nothing.
    ASSERT_EQ(open_info_windows().size(), 1);
    EXPECT_FALSE(window_manager_close(root));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(main_loop_ends, 0);
    open_info_windows().first()->close_window();

    // A recorded day: the first close opens the exit question, a second one while it is open changes
    // nothing, neither the window nor the question.
    app->get_data_manager()->get_work_clock()->start();
    scheduler.advance(5000);
    EXPECT_FALSE(window_manager_close(root));
    EXPECT_TRUE(gui_manager.get_root_window_disabled());
    EXPECT_FALSE(window_manager_close(root));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(main_loop_ends, 0);
    int questions = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        questions += qobject_cast<ExitSavingWindow*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(questions, 1);
}

TEST_F(GuiManagerTest, RestoringTakesAwayOnlyTheMinimisedState) {
    Gui_Manager& gui_manager = make_gui();
    gui_manager.open_main_window();
    QWidget* root = gui_manager.root;
    for (Qt::WindowState kept : {Qt::WindowMaximized, Qt::WindowFullScreen, Qt::WindowNoState}) {
        root->setWindowState(kept | Qt::WindowMinimized);
        gui_manager.deiconify_main_window();
        EXPECT_EQ(root->windowState(), kept);
        root->setWindowState(kept | Qt::WindowMinimized);
        gui_manager.pop_up_main_window();
        EXPECT_EQ(root->windowState() & ~Qt::WindowActive, kept);
        EXPECT_TRUE(root->isVisible());
    }
}

// A window manager that keeps programs from taking the focus ignores a plain raise but stacks a window
// that stays on top in front: the pop-up stays on top for one pass. Its raise comes after that pass, as
// a window manager puts a window that leaves the top layer under the active one, where the pop-up
// would end up behind the program the user works in.
TEST_F(GuiManagerTest, APopUpStaysOnTopForOneLayoutPassAndIsRaisedAfterIt) {
    Gui_Manager& gui_manager = make_gui();
    gui_manager.open_main_window();
    QWidget* root = gui_manager.root;
    for (bool minimised : {true, false}) {
        if (minimised) {
            root->setWindowState(Qt::WindowMinimized);
        }
        StackingLog log(root);
        log.expect_pass();
        gui_manager.pop_up_main_window();
        EXPECT_EQ(log.steps.join(", ").toStdString(), "pass on top, raise") << minimised;
        EXPECT_FALSE(root->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << minimised;
        EXPECT_FALSE(root->windowFlags() & Qt::WindowStaysOnTopHint) << minimised;
        EXPECT_FALSE(root->isMinimized());
        EXPECT_TRUE(root->isVisible());
    }
}

// A window a timer brought back from its icon holds its focus while the window manager maps it, so
// that the keys stay in the program the user types in. Once it has stood on the screen for the settle
// time, the hold ends: the window manager's own activation (Alt+Tab, the task bar, the title bar)
// gives it the keys from then on.
TEST_F(GuiManagerTest, AWindowATimerBroughtBackHoldsItsFocusOnlyUntilItHasSettledOnTheScreen) {
    Gui_Manager& gui_manager = make_gui();
    open_main_window_alone(gui_manager);
    QWidget* root = gui_manager.root;
    auto held = [root] { return root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus); };
    QWidget program;
    program.resize(300, 200);
    program.show();
    root->setWindowState(Qt::WindowMinimized);
    activate_window(&program);
    scheduler.call_later(nullptr, 1000, [&] { gui_manager.pop_up_main_window(); });
    scheduler.advance(1000);
    ASSERT_TRUE(held());

    scheduler.advance(FocusHold::settle_ms - 1);
    EXPECT_TRUE(held());
    scheduler.advance(1);
    EXPECT_FALSE(held());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(root->findChildren<FocusHold*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    // Brought again later, it holds its focus again while it is mapped.
    root->setWindowState(Qt::WindowMinimized);
    scheduler.call_later(nullptr, 1000, [&] { gui_manager.pop_up_main_window(); });
    scheduler.advance(1000);
    EXPECT_TRUE(held());
    scheduler.advance(FocusHold::settle_ms);
    EXPECT_FALSE(held());
}

// Before it has settled, the hold ends on any way the user turns to the window: the return of a
// pop-up they asked for, the task bar's restore, a press in it, or a window manager that activates
// it whatever the window asks.
TEST_F(GuiManagerTest, AWindowHeldFromTheFocusTakesTheKeyboardAgainWhenTheUserTurnsToIt) {
    Gui_Manager& gui_manager = make_gui();
    open_main_window_alone(gui_manager);
    QWidget* root = gui_manager.root;
    auto held = [root] { return root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus); };
    QWidget program;
    program.resize(300, 200);
    program.show();
    struct Way {
        const char* name;
        std::function<void()> turn;
        bool shown_anew;  // the window is shown again, now asked for
    };
    const Way ways[] = {
        {"a pop-up", [&] { gui_manager.pop_up_main_window(); }, true},
        {"a restore",
         [&] {
             root->setWindowState(Qt::WindowMinimized);
             gui_manager.deiconify_main_window();
         },
         true},
        {"a press", [&] { QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(5, 5)); }, false},
        {"the window manager's activation", [&] { QApplication::setActiveWindow(root); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        root->setWindowState(Qt::WindowMinimized);
        // The user works in another program meanwhile.
        activate_window(&program);
        auto from_a_timer = [&](int ms) {
            scheduler.call_later(nullptr, ms, [&] { gui_manager.pop_up_main_window(); });
            scheduler.advance(ms);
        };
        from_a_timer(1000);
        ASSERT_TRUE(held());
        // Brought again while it stands held: it stays held, not held twice.
        from_a_timer(FocusHold::settle_ms / 2);
        EXPECT_TRUE(held());
        EXPECT_EQ(root->findChildren<FocusHold*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        way.turn();
        QCoreApplication::processEvents();
        EXPECT_FALSE(held());
        if (way.shown_anew) {
            EXPECT_FALSE(root->testAttribute(Qt::WA_ShowWithoutActivating));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(root->findChildren<FocusHold*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    }
}

// Study mode brings the main window back from its icon while the user works in the work window that
// stands in for it (some window managers, icewm, give it the keys when the main window goes): the main
// window takes its place and the keys with it, not the next work window nor nothing. While the user
// types in another program, the keys stay there.
TEST_F(GuiManagerTest, AReturnFromATimerTakesTheKeysFromAWorkWindowButNotFromAnotherProgram) {
    factory.shown_windows = true;
    Gui_Manager& gui_manager = make_gui_with_work_windows();
    app->change_settings("work_window_default", "list_work_window");
    open_main_window_alone(gui_manager);
    app->set_action_state_normal();
    QWidget* root = gui_manager.root;
    auto held = [root] { return root->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus); };
    QWidget program;
    program.resize(300, 200);
    program.show();
    struct Case {
        const char* name;
        bool keys_in_the_work_window;
    };
    for (const Case c : {Case{"keys in the work window", true}, Case{"keys in another program", false}}) {
        SCOPED_TRACE(c.name);
        gui_manager.minimize_main_window();
        ASSERT_TRUE(gui_manager.is_main_window_minimized());
        ASSERT_NE(gui_manager.open_work_window(), nullptr);
        QWidget* work_window = gui_manager.open_work_window()->window();
        activate_window(c.keys_in_the_work_window ? work_window : &program);
        ASSERT_EQ(QApplication::activeWindow(), c.keys_in_the_work_window ? work_window : &program);
        scheduler.call_later(nullptr, 1000, [&] { gui_manager.pop_up_main_window(); });
        scheduler.advance(1000);
        EXPECT_FALSE(gui_manager.is_main_window_minimized());
        EXPECT_EQ(gui_manager.open_work_window(), nullptr);
        // As the window manager maps it. (The offscreen platform then activates every window it
        // shows, held or not.)
        EXPECT_EQ(held(), !c.keys_in_the_work_window);
        EXPECT_EQ(root->testAttribute(Qt::WA_ShowWithoutActivating), !c.keys_in_the_work_window);
        if (c.keys_in_the_work_window) {
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), root);
        }
        scheduler.advance(FocusHold::settle_ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GuiManagerTest, TheMainWindowTakesInputAgainOnlyWhenTheLastDialogCloses) {
    // A database to record on: a recording that cannot start says so in a window of its own.
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    ASSERT_TRUE(db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    ASSERT_TRUE(db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    app->get_data_manager()->start_data_management();
    Gui_Manager& gui_manager = make_gui();
    gui_manager.open_main_window();
    QWidget* frame = gui_manager.main_window->main_frame;
    // The welcome note of a fresh sign-up is the first dialog.
    QList<InfoWindow*> notes = open_info_windows();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(gui_manager.get_root_window_disabled());
    notes.first()->close_window();
    EXPECT_FALSE(gui_manager.get_root_window_disabled());
    auto* first = new InfoWindow(*app, gui_manager, frame, "one", 300, 200);
    auto* second = new InfoWindow(*app, gui_manager, frame, "two", 300, 200);
    EXPECT_TRUE(gui_manager.get_root_window_disabled());

    // A click on the notebook while dialogs are open does not change the tab.
    auto* notebook = gui_manager.main_window->case_frame->notebook_frame->tab_manager->notebook;
    QPoint booking_tab = notebook->tabBar()->tabRect(1).center();
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, {}, booking_tab);
    EXPECT_EQ(gui_manager.get_active_tab_nbr(), 0);

    first->close_window();
    EXPECT_TRUE(gui_manager.get_root_window_disabled());
    second->close_window();
    EXPECT_FALSE(gui_manager.get_root_window_disabled());
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, {}, booking_tab);
    EXPECT_EQ(gui_manager.get_active_tab_nbr(), 1);
}

// ---- use of the program's windows -------------------------------------------------------------------

TEST(InteractionWatch, KeysPressesAndWheelStepsCountAtMostOncePerSecond) {
    FakeTimeSource time;
    int uses = 0;
    InteractionWatch watch(time, [&uses] { ++uses; });
    QWidget window;
    auto* inner = new QWidget(&window);
    window.resize(100, 100);
    inner->setGeometry(0, 0, 50, 50);
    window.show();

    // The pointer passing over, keys let go and the pointer moving are no use of the program.
    QTest::keyRelease(&window, Qt::Key_A);
    QTest::mouseMove(inner, QPoint(10, 10));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(inner, &enter);
    EXPECT_EQ(uses, 0);

    struct Step {
        const char* name;
        qint64 after_ms;
        std::function<void()> event;
        int uses;
    };
    auto wheel = [&] {
        QWheelEvent step(QPointF(5, 5), inner->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(inner, &step);
    };
    const Step steps[] = {
        {"a key", 0, [&] { QTest::keyClick(inner, Qt::Key_A); }, 1},
        // The inner widget ignores the press, which Qt then hands to its parent: still one stamp.
        {"a press handed on", 0, [&] { QTest::mouseClick(inner, Qt::LeftButton); }, 1},
        {"a wheel step within the second", 999, wheel, 1},
        {"a wheel step a second on", 1, wheel, 2},
        {"a press", 1000, [&] { QTest::mouseClick(inner, Qt::RightButton); }, 3},
        {"a double click", 1000, [&] { QTest::mouseDClick(inner, Qt::LeftButton); }, 4},
    };
    for (const Step& step : steps) {
        time.advance_ms(step.after_ms);
        step.event();
        EXPECT_EQ(uses, step.uses) << step.name;
    }
}
