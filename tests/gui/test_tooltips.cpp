/*
 * Exercises the tips that widgets show: hover tips, running time tips, correction summaries and
 * the short answer of a copy button. Events are handed straight to a widget, or scheduleinfo() and
 * showresponse() are called on the tip, and the fixture's scheduler is then advanced in
 * milliseconds to just before or past a deadline. get_tip_window() tells the outcome: null while a
 * tip waits or after it has gone, so tests assert that it is set before reading through it. Timing
 * checks depend on the order of steps, because a new step, a leave or a press can restart or
 * cancel a wait.
 */
#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QWheelEvent>
#include <functional>
#include <QTest>

#include "gui/response_tips.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "test_style_fixture.h"

namespace {

class Tooltips : public ShellFixture {
protected:
    // sendEvent() delivers before it returns, so the widget has reacted by the next line and the
    // real pointer plays no part. The fixed position (1, 1) serves any widget, as these tests
    // check only that the pointer came.
    void enter(QWidget* widget) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(widget, &event);
    }
    void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(Tooltips, HoverTipShowsAfterItsDelayAtTheOffset) {
    QWidget window;
    window.move(300, 200);
    auto* label = new MyLabel(&window, *data_manager, "x");
    label->move(20, 10);
    window.show();
    auto* tip = new CreateToolTip(label, *app, -15, 30, "hint");

    enter(label);
    // 400 ms is short of the 500 ms delay. The 1000 ms after the leave would carry the first wait
    // well past it, so a null window there shows that leaving cancels the wait and does not merely
    // pause it.
    scheduler.advance(400);
    leave(label);
    scheduler.advance(1000);
    EXPECT_EQ(tip->get_tip_window(), nullptr);

    enter(label);
    // 499 ms and then 1 ms pin the delay to exactly 500 ms, counted afresh from the second enter.
    scheduler.advance(499);
    EXPECT_EQ(tip->get_tip_window(), nullptr);
    scheduler.advance(1);
    ASSERT_NE(tip->get_tip_window(), nullptr);
    // The offset counts from the label's top-left corner on the screen. It is mapped and not
    // computed from 300 + 20 and 200 + 10, because move() places the window's frame, and a title
    // bar shifts the content.
    EXPECT_EQ(tip->get_tip_window()->pos(), label->mapToGlobal(QPoint(0, 0)) + QPoint(-15, 30));
    EXPECT_EQ(tip->get_label()->text().toStdString(), "hint");
    // The text is read when the tip shows: a text assigned while the pointer rests is shown next time.
    leave(label);
    EXPECT_EQ(tip->get_tip_window(), nullptr);
    tip->text = "new";
    enter(label);
    scheduler.advance(500);
    EXPECT_EQ(tip->get_label()->text().toStdString(), "new");
}

// A tip near the right or the bottom edge of the screen shows whole within the work area: it moves left
// from the right edge, and stands above its widget where there is no room below; elsewhere it stays at
// its offset.
TEST_F(Tooltips, ATipNearTheScreensEdgeStaysWithinTheWorkArea) {
    // The work area need not start at (0, 0), for instance with a panel at the top or left, so
    // each corner below is added to its top-left.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString text = "What the switch does";
    struct Case {
        const char* name;
        QPoint corner;  // of the window with the mark, from the work area's top-left
        bool moved_left;
        bool above;
    };
    // With a work area of 1000 x 800 at (0, 0), the right edge case puts the window at x 970, the
    // label at 975 and the wanted tip at 985, leaving 15 pixels for the text. The bottom case puts
    // the label at y 775 and the wanted tip at 805, already outside the area.
    const Case cases[] = {
        {"in the middle", {area.width() / 4, area.height() / 4}, false, false},
        {"at the right edge", {area.width() - 30, area.height() / 4}, true, false},
        {"at the bottom edge", {area.width() / 4, area.height() - 30}, false, true},
        {"in the bottom right corner", {area.width() - 30, area.height() - 30}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a frame the content starts exactly at the geometry set below, so the label lies
        // 5 pixels inside the chosen corner.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(QRect(area.topLeft() + c.corner, QSize(30, 30)));
        auto* label = new MyLabel(&window, *data_manager, "x");
        label->setGeometry(5, 5, 20, 20);
        window.show();
        auto* tip = new CreateToolTip(label, *app, 10, 30, text);
        enter(label);
        scheduler.advance(500);
        ASSERT_NE(tip->get_tip_window(), nullptr);
        const QRect shown = tip->get_tip_window()->geometry();
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        const QPoint anchor = label->mapToGlobal(QPoint(0, 0)) + QPoint(10, 30);
        // Both flags are checked in both directions: a case marked false fails if the tip moved
        // left, or if its y differs at all from the offset.
        EXPECT_EQ(shown.x() < anchor.x(), c.moved_left);
        EXPECT_EQ(shown.y() != anchor.y(), c.above);
        if (c.above) {
            // Over the mark, not over the widget it tells about.
            EXPECT_LT(shown.bottom(), label->mapToGlobal(QPoint(0, 0)).y());
        }
        leave(label);
    }
}

// A mark that shows its tip to the keyboard does so only when Tab or Shift+Tab brought the keys: the keys
// a click, an opening page or a returning window gave it bring none. The tip goes with the keys.
TEST_F(Tooltips, AMarksTipShowsOnTheKeyboardOnlyWhenTabBroughtTheKeys) {
    QWidget window;
    auto* before = new MyEntry(&window, *data_manager, "", 10);
    auto* mark = new MyLabel(&window, *data_manager, "i");
    mark->move(0, 40);
    window.show();
    // Qt gives the keyboard focus only within an active window, so the activation has to be
    // processed before hasFocus() can hold for the mark.
    window.activateWindow();
    QCoreApplication::processEvents();
    auto* tip = new CreateToolTip(mark, *app, 0, 30, "what it means");
    tip->show_on_keyboard_focus();
    const std::pair<Qt::FocusReason, bool> cases[] = {
        {Qt::TabFocusReason, true},          {Qt::BacktabFocusReason, true},  {Qt::OtherFocusReason, false},
        {Qt::MouseFocusReason, false},       {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},       {Qt::ShortcutFocusReason, false},
    };
    for (const auto& [reason, shows] : cases) {
        SCOPED_TRACE(int(reason));
        // Each case starts with the focus on the other widget. Setting it on a widget that already
        // has it sends no focus event, and the reason under test would never arrive.
        before->setFocus(Qt::OtherFocusReason);
        mark->setFocus(reason);
        ASSERT_TRUE(mark->hasFocus());
        // The same 600 ms serves both outcomes: the two Tab cases show that it is long enough for
        // a tip to appear, so a null window in the others is not just a tip still waiting.
        scheduler.advance(600);
        EXPECT_EQ(tip->get_tip_window() != nullptr, shows);
        // The tip goes at once when the focus moves on, even by Tab, and the second wait shows
        // that nothing was left scheduled to bring it back.
        before->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(tip->get_tip_window(), nullptr);
        scheduler.advance(600);
        EXPECT_EQ(tip->get_tip_window(), nullptr);
    }
    // A click of the pointer takes a tip that Tab brought away.
    mark->setFocus(Qt::TabFocusReason);
    scheduler.advance(600);
    ASSERT_NE(tip->get_tip_window(), nullptr);
    QTest::mousePress(before, Qt::LeftButton);
    EXPECT_EQ(tip->get_tip_window(), nullptr);
}

// Colouring and showing are separate: the button changes colour on the enter itself, before any
// delay, while the missing text only keeps the tip from appearing.
TEST_F(Tooltips, EmptyTipShowsNothingButStillColoursItsButton) {
    MyButton button(nullptr, *data_manager, "b");
    button.show();
    new CreateToolTip(&button, *app, 0, 0);
    enter(&button);
    EXPECT_EQ(button.background_color(), color("selected_color_grey"));
    scheduler.advance(1000);
    // No pointer to the tip was kept, so its label is looked for among the button's children,
    // which is where a shown tip puts it.
    EXPECT_TRUE(button.findChildren<MyTipLabel*>().isEmpty());
    leave(&button);
    EXPECT_EQ(button.background_color(), color("btn_color_grey"));
}

// Both tips are created with true as their last argument, yet only the time tip turns its label
// yellow. A hover tip leaves a label in its normal colour, unlike the button in the test before.
TEST_F(Tooltips, HighlightRulesOfHoverAndTimeTips) {
    MyLabel hover_label(nullptr, *data_manager);
    MyLabel time_label(nullptr, *data_manager);
    new CreateToolTip(&hover_label, *app, 0, 0, "", true);
    new TimeTip(&time_label, *app, 0, 0, [] { return QString("00:00:01"); }, "without_correction_time", true);
    QColor normal = color("background_color_grey");
    enter(&hover_label);
    enter(&time_label);
    EXPECT_EQ(hover_label.background_color(), normal);
    EXPECT_EQ(time_label.background_color(), color("highlight_color_yellow"));
    leave(&time_label);
    EXPECT_EQ(time_label.background_color(), normal);
}

TEST_F(Tooltips, TimeTipAdvancesWhileShown) {
    MyLabel label(nullptr, *data_manager);
    label.show();
    int seconds = 0;
    // The function captures the counter by reference and is asked again while the tip is shown, so
    // a changed value appears without a new enter. The number is padded to two digits: 1 gives
    // "00:00:01".
    auto* tip = new TimeTip(&label, *app, 0, 0, [&] { return QString("00:00:%1").arg(seconds, 2, 10, QChar('0')); });
    enter(&label);
    scheduler.advance(500);
    EXPECT_EQ(tip->get_label()->text().toStdString(), "without_correction_time: 00:00:00");
    seconds = 1;
    scheduler.advance(500);
    EXPECT_EQ(tip->get_label()->text().toStdString(), "without_correction_time: 00:00:01");
    leave(&label);
    // The count is compared with its own value after the leave and not with zero, since other work
    // may be waiting in the scheduler. The tip must not go on adding updates once it is hidden.
    int before = scheduler.pending();
    scheduler.advance(5000);
    EXPECT_EQ(scheduler.pending(), before);
    EXPECT_EQ(tip->get_tip_window(), nullptr);
}

// The first line is the net of the steps, 30 - 5 - 5 = 20, and the steps follow in the order they
// came. Every step restarts the 2500 ms countdown: with steps at 0, 1000 and 2000 ms the summary
// closes at 4500 ms, and only then is one event reported for all three.
TEST_F(Tooltips, CorrectionSummaryShowsNetAndStepsAndLogsOneEvent) {
    MyLabel row(nullptr, *data_manager);
    row.show();
    QList<CorrectionEvent> events;
    auto* tip = new CurrentAddedTimeTip(&row, *app, 0, 0, [&](const CorrectionEvent& e) { events.append(e); });
    tip->showresponse("+", 30);
    scheduler.advance(1000);
    tip->showresponse("-", 5);
    scheduler.advance(1000);
    tip->showresponse("-", 5);
    EXPECT_EQ(tip->get_label()->text().toStdString(), "+ 20 min\n______________\n+ 30 min\n- 5 min\n- 5 min");
    QDateTime last_step = time.now_local();
    // 2490 ms and then 20 ms more enclose the end at 2500 ms after the last step.
    scheduler.advance(2490);
    EXPECT_TRUE(tip->is_active());
    scheduler.advance(20);
    EXPECT_FALSE(tip->is_active());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind.toStdString(), "correction");
    EXPECT_EQ(events[0].sign.toStdString(), "+");
    EXPECT_EQ(events[0].abs_time.toStdString(), "20");
    EXPECT_EQ(events[0].unit.toStdString(), "min");
    // The event carries the time at which the summary closed, not that of a step, hence the 2500
    // ms distance from the last one.
    EXPECT_NEAR(last_step.msecsTo(events[0].timestamp), 2500, 20);

    // A second summary lasts as long as the first; steps that cancel out log nothing.
    tip->showresponse("+", 5);
    // 5 - 5 leaves 0, which has no sign, so the text starts with the blank that otherwise follows
    // the sign.
    tip->showresponse("-", 5);
    EXPECT_TRUE(tip->get_label()->text().startsWith(" 0 min"));
    scheduler.advance(2490);
    EXPECT_TRUE(tip->is_active());
    scheduler.advance(20);
    EXPECT_FALSE(tip->is_active());
    EXPECT_EQ(events.size(), 1);
}

TEST_F(Tooltips, PointerLeavingTheRowClosesTheSummarySoon) {
    MyLabel row(nullptr, *data_manager);
    row.show();
    int logged = 0;
    auto* tip = new CurrentAddedTimeTip(&row, *app, 0, 0, [&](const CorrectionEvent&) { ++logged; });
    tip->showresponse("-", 30);
    scheduler.advance(100);
    tip->set_count_down_near_end();
    // The summary is closed 430 ms after its step instead of 2500 ms. Closing early still reports
    // the correction, once.
    scheduler.advance(330);
    EXPECT_FALSE(tip->is_active());
    EXPECT_EQ(logged, 1);
}

TEST_F(Tooltips, SummaryOfADestroyedRowLogsNothing) {
    auto* row = new MyLabel(nullptr, *data_manager);
    int logged = 0;
    auto* tip = new CurrentAddedTimeTip(row, *app, 0, 0, [&](const CorrectionEvent&) { ++logged; });
    tip->showresponse("+", 5);
    // The row goes while its summary is still open. The 5000 ms that follow reach past the 2500 ms
    // countdown, so a callback left behind would have run by then; the tip is not touched after
    // this line.
    delete row;
    scheduler.advance(5000);
    EXPECT_EQ(logged, 0);
}

TEST_F(Tooltips, CopyButtonCopiesAndFlashesCopiedFor1000MsAfterTheLastClick) {
    MyCopyBtn button(nullptr, *app, shell, "abc");
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "abc");
    // The second click at 600 ms restarts the 1000 ms: the answer is still there at 1599 ms and
    // gone at 1600 ms. Without the restart it would have gone at 1000 ms. The click also reuses
    // the one label and does not stack a second.
    scheduler.advance(600);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.findChildren<MyTipLabel*>().size(), 1);
    EXPECT_EQ(button.get_response()->get_label()->text().toStdString(), "copied");
    scheduler.advance(999);
    EXPECT_NE(button.get_response()->get_tip_window(), nullptr);
    scheduler.advance(1);
    EXPECT_EQ(button.get_response()->get_tip_window(), nullptr);

    // The empty-text marker is copied as the empty text.
    MyCopyBtn marker(nullptr, *app, shell, " - ");
    // The clipboard still holds "abc" from the first button, so an empty text proves that this
    // click wrote to it.
    QTest::mouseClick(&marker, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
}

// Two labels with hover tips in a window, as rows carry them.
struct TwoTips {
    // The labels sit on a page inside the window so that a test can hide the page while the window
    // stays open. The window is a plain member and parent of the page, so destroying the struct
    // also deletes the page and both labels; the pointers own nothing.
    TwoTips(App& app, DataManager& dm) {
        window.move(300, 200);
        page = new QWidget(&window);
        first = new MyLabel(page, dm, "a");
        second = new MyLabel(page, dm, "b");
        second->move(0, 40);
        page->resize(200, 100);
        window.resize(200, 100);
        window.show();
        first_tip = new CreateInfo(first, app, 0, 30, "first");
        second_tip = new CreateInfo(second, app, 0, 30, "second");
    }
    QWidget window;
    QWidget* page;
    MyLabel* first;
    MyLabel* second;
    CreateInfo* first_tip;
    CreateInfo* second_tip;
};

TEST_F(Tooltips, OneHoverTipAtATime) {
    TwoTips tips(*app, *data_manager);
    tips.first_tip->scheduleinfo();
    scheduler.advance(500);
    ASSERT_NE(tips.first_tip->get_tip_window(), nullptr);
    // The next tip takes the first one's place, shown or still waiting.
    tips.second_tip->scheduleinfo();
    // The first tip goes as soon as the second is scheduled, not when the second shows 500 ms
    // later.
    EXPECT_EQ(tips.first_tip->get_tip_window(), nullptr);
    // Now the second tip is the one still waiting. Scheduling the first again cancels that wait,
    // so after 500 ms only the first is shown.
    tips.first_tip->scheduleinfo();
    scheduler.advance(500);
    EXPECT_NE(tips.first_tip->get_tip_window(), nullptr);
    EXPECT_EQ(tips.second_tip->get_tip_window(), nullptr);
    // A tip lets clicks through to what it covers.
    EXPECT_TRUE(tips.first_tip->get_tip_window()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Tooltips, HoverTipGoesOnAPressAWheelTurnAMenuAndWhenItsWidgetIsHidden) {
    struct Case {
        const char* name;
        std::function<void(TwoTips&)> act;
    };
    const Case cases[] = {
        {"left press elsewhere",
         [](TwoTips& t) { QTest::mousePress(t.second, Qt::LeftButton); }},
        {"right press on its widget", [](TwoTips& t) { QTest::mousePress(t.first, Qt::RightButton); }},
        {"wheel",
         [](TwoTips& t) {
             // The vertical angle of -120 is one notch of a common mouse wheel, turned towards the
             // user.
             QWheelEvent wheel(QPointF(1, 1), t.first->mapToGlobal(QPointF(1, 1)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(t.first, &wheel);
         }},
        {"menu opens",
         [](TwoTips& t) {
             auto* menu = new QMenu(&t.window);
             menu->addAction("entry");
             // popup() returns at once, where exec() would hold the test until the menu closed.
             menu->popup(t.window.mapToGlobal(QPoint(5, 5)));
         }},
        {"page switched away", [](TwoTips& t) { t.page->hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case keeps an open menu or a hidden page from reaching the next
        // one. Within a case the action runs twice, first on a shown tip and then on a waiting
        // one, and show() in between undoes the page switch.
        TwoTips tips(*app, *data_manager);
        tips.first_tip->scheduleinfo();
        scheduler.advance(500);
        ASSERT_NE(tips.first_tip->get_tip_window(), nullptr);
        c.act(tips);
        EXPECT_EQ(tips.first_tip->get_tip_window(), nullptr);
        // A tip still waiting goes the same way: it never shows over what came.
        tips.page->show();
        tips.first_tip->scheduleinfo();
        c.act(tips);
        // 1000 ms is twice the delay, so a wait that had survived the action would have shown its
        // tip by now.
        scheduler.advance(1000);
        EXPECT_EQ(tips.first_tip->get_tip_window(), nullptr);
    }
}

// The answer to a click differs from a hover tip, which any press takes away. The scheduler is not
// advanced here, so the answer's own 1000 ms cannot be what ends it; hiding the page does.
TEST_F(Tooltips, ResponseStaysOverFurtherPressesButGoesWithItsWidget) {
    QWidget page;
    auto* button = new MyCopyBtn(&page, *app, shell, "abc");
    page.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mousePress(&page, Qt::LeftButton);
    EXPECT_NE(button->get_response()->get_tip_window(), nullptr);
    page.hide();
    EXPECT_EQ(button->get_response()->get_tip_window(), nullptr);
}

// The colour at rest is checked before any event too, so it is set on creation and not only
// restored by a leave.
TEST_F(Tooltips, CopyButtonColoursFollowThePointer) {
    MyCopyBtn button(nullptr, *app, shell, "abc");
    EXPECT_EQ(button.palette().color(QPalette::WindowText), color("highlight_color_grey"));
    enter(&button);
    EXPECT_EQ(button.palette().color(QPalette::WindowText), color("font_color"));
    leave(&button);
    EXPECT_EQ(button.palette().color(QPalette::WindowText), color("highlight_color_grey"));
}

}  // namespace
