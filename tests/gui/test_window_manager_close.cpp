#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <map>

#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/window_main/main_window_status.h"
#include "test_work_window_fixture.h"

namespace {

// Every class of the program's sources built on the dialog frame, at any depth: a dialog kind added
// later is found here, and the test below fails until it says how to open it.
QSet<QString> dialog_kinds_in_sources() {
    QString sources;
    QDirIterator files(QString(TIDRELLO_SOURCE_DIR) + "/gui", {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            sources += QString::fromUtf8(file.readAll());
        }
    }
    const QRegularExpression declaration(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    QSet<QString> bases{"DialogFrame"};
    QSet<QString> kinds;
    for (qsizetype before = -1; before != kinds.size();) {
        before = kinds.size();
        for (auto it = declaration.globalMatch(sources); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (bases.contains(match.captured(2)) && !kinds.contains(match.captured(1))) {
                kinds.insert(match.captured(1));
                bases.insert(match.captured(1));
            }
        }
    }
    return kinds;
}

// The ways a window is closed from outside its own controls.
struct CloseWay {
    const char* name;
    std::function<void(QWidget*)> close;
};

const CloseWay close_ways[] = {
    // Alt+F4, a title bar's or a task bar's close: the window manager's request reaches the window
    // system's window and from there the widget, as a spontaneous close event.
    {"the window manager's close",
     [](QWidget* window) {
         QCloseEvent event;
         QCoreApplication::sendEvent(window->windowHandle(), &event);
     }},
    {"QWidget::close", [](QWidget* window) { window->close(); }},
};

class WindowManagerClose : public WorkWindowFixture {
protected:
    QWidget* opener() const { return gui_manager->main_window->main_frame; }
    QTabBar* tab_bar() const {
        return gui_manager->main_window->case_frame->notebook_frame->tab_manager->notebook->tabBar();
    }
    void drain() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The main window takes input: a click on a tab opens it.
    void expect_tabs_open_on_a_click() {
        for (int tab : {1, 0}) {
            QTest::mouseClick(tab_bar(), Qt::LeftButton, {}, tab_bar()->tabRect(tab).center());
            EXPECT_EQ(gui_manager->get_active_tab_nbr(), tab);
        }
    }
    template <typename T>
    QList<T*> shown() const {
        QList<T*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window != nullptr && window->isVisible()) {
                found.append(window);
            }
        }
        return found;
    }
};

// Closed by the window manager, a dialog closes as its close label closes it: the main window takes
// input again (its hold given back, the interaction stamped), its tabs open on a click, and its own close
// works, which on a recorded day asks the exit question. So Alt+F4 pressed twice to quit while recording
// leaves a main window that still works.
TEST_F(WindowManagerClose, EveryDialogKindGivesTheMainWindowBack) {
    add_accounts();
    open_day();
    // A recorded day: the main window's close asks first.
    scheduler.advance(5000);
    const InfoRows rows{{"one", "1"}, {"two", "2"}};
    const std::map<QString, std::function<DialogFrame*()>> openers = {
        {"InfoWindow", [&] { return new InfoWindow(*app, *gui_manager, opener(), "web_link_open_failed", 450, 250); }},
        {"InfoDictWindow", [&] { return new InfoDictWindow(*app, *gui_manager, opener(), rows, 550, 300); }},
        {"ExitSavingWindow",
         [&] {
             gui_manager->exit_saving_warning();
             return shown<ExitSavingWindow>().value(0);
         }},
        {"DeleteRecordWarning", [&] { return new DeleteRecordWarning(*app, *gui_manager, opener(), [] {}); }},
        {"DeleteAccountWarning",
         [&] { return new DeleteAccountWarning(*app, *gui_manager, opener(), false, [](bool) {}); }},
        {"CloseAccountWarning", [&] { return new CloseAccountWarning(*app, *gui_manager, opener(), [] {}); }},
        {"Endofworkinfo", [&] { return new Endofworkinfo(*app, *gui_manager, opener(), rows, 550, 300); }},
        {"DeleteDatabase", [&] { return new DeleteDatabase(*app, *gui_manager, opener()); }},
        {"EditGroupName",
         [&] { return new EditGroupName(*app, *gui_manager, opener(), "Projects", [](const QString&) {}); }},
        {"EditDataDate", [&] { return new EditDataDate(*app, *gui_manager, opener(), {}, [] {}); }},
        {"EditRemainingTime",
         [&] {
             return new EditRemainingTime(*app, *gui_manager, opener(), static_cast<MainAccountClock&>(*clock(1)),
                                          [] {});
         }},
        {"SleepModeinfo",
         [&] {
             return new SleepModeinfo(*app, *gui_manager, opener(), rows, 550, 300, nullptr, std::chrono::minutes(36),
                                      time.now_local(), "restore", SleepModeActions::of(*gui_manager));
         }},
    };
    QSet<QString> listed;
    for (const auto& [kind, open] : openers) {
        listed.insert(kind);
    }
    EXPECT_EQ(dialog_kinds_in_sources(), listed) << "every dialog kind is opened here";

    for (const auto& [kind, open] : openers) {
        SCOPED_TRACE(kind.toStdString());
        for (const CloseWay& way : close_ways) {
            SCOPED_TRACE(way.name);
            QPointer<DialogFrame> dialog = open();
            ASSERT_FALSE(dialog.isNull());
            EXPECT_EQ(dialog->metaObject()->className(), kind);
            EXPECT_EQ(gui_manager->input_gate().depth(), 1);
            way.close(dialog);
            drain();
            EXPECT_TRUE(dialog.isNull());
            EXPECT_EQ(gui_manager->input_gate().depth(), 0);
            EXPECT_FALSE(gui_manager->get_root_window_disabled());
        }
        expect_tabs_open_on_a_click();
        // The main window's own close asks the exit question, which its close leaves unanswered.
        close_ways[0].close(gui_manager->root);
        ASSERT_EQ(shown<ExitSavingWindow>().size(), 1);
        close_ways[0].close(shown<ExitSavingWindow>().first());
        drain();
        EXPECT_TRUE(shown<ExitSavingWindow>().isEmpty());
        EXPECT_EQ(gui_manager->input_gate().depth(), 0);
    }
    EXPECT_EQ(main_loop_ends, 0);
    EXPECT_TRUE(gui_manager->root->isVisible());
}

// Of two dialogs, the one the window manager closes gives back its own hold only.
TEST_F(WindowManagerClose, AStackedDialogGivesBackOnlyItsOwnHold) {
    open_day();
    QPointer<DialogFrame> under = new InfoWindow(*app, *gui_manager, opener(), "under", 300, 200);
    QPointer<DialogFrame> over = new DeleteRecordWarning(*app, *gui_manager, opener(), [] {});
    close_ways[0].close(over);
    drain();
    EXPECT_TRUE(over.isNull());
    EXPECT_TRUE(under->isVisible());
    EXPECT_EQ(gui_manager->input_gate().depth(), 1);
    // A second close of a dialog on its way out changes nothing.
    close_ways[0].close(under);
    close_ways[1].close(under);
    drain();
    EXPECT_TRUE(under.isNull());
    EXPECT_EQ(gui_manager->input_gate().depth(), 0);
    expect_tabs_open_on_a_click();
}

// Closed by the window manager, a work window does what its ⌂ does: the main window comes back from its
// icon, so that something of the program stays on the screen.
TEST_F(WindowManagerClose, AWorkWindowClosedSoBringsTheMainWindowBack) {
    add_accounts();
    open_day();
    struct Kind {
        const char* name;
        std::function<void()> open;
    };
    const Kind kinds[] = {
        {"list", [&] { app->change_settings("work_window_default", "list_work_window"); }},
        {"bar", [&] { app->change_settings("work_window_default", "bar_work_window"); }},
        {"box",
         [&] {
             app->change_settings("work_window_default", "list_work_window");
             gui_manager->minimize_main_window();
             list()->option_clicked(QPoint(10, 10));
             choose(list()->get_option_menu().menu(), "detach_window");
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const CloseWay& way : close_ways) {
            SCOPED_TRACE(way.name);
            kind.open();
            gui_manager->minimize_main_window();
            ASSERT_TRUE(gui_manager->is_main_window_minimized());
            ASSERT_NE(work_window_widget(), nullptr);
            QPointer<QWidget> window = work_window_widget();
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(kind.name == std::string("box"), box() != nullptr);

            way.close(window);
            drain();
            EXPECT_TRUE(window.isNull());
            EXPECT_EQ(work_window(), nullptr);
            EXPECT_FALSE(gui_manager->is_main_window_minimized());
            EXPECT_TRUE(gui_manager->root->isVisible());
            expect_tabs_open_on_a_click();
        }
    }
    // The running day goes on as it was.
    EXPECT_EQ(main_loop_ends, 0);
    EXPECT_EQ(app->get_action_state(), "normal");
}

}  // namespace
