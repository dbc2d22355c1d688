/*
 * Tests the switcher that holds one result frame beside its empty frame, and the scroll areas that
 * share the mouse wheel. The wheel belongs to the area created or activated last, not to the one
 * under the pointer, so the order in which a test creates areas matters. Wheel events are sent
 * through the application, and the expected distance is a tenth of the viewport height for each
 * notch. The switcher test drains pending events before it asks whether a replaced widget is gone.
 */
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gui/gui_caseframe_manager.h"
#include "gui/scroll_frame_table_head.h"
#include "gui/style_classes/style_classes.h"
#include "test_style_fixture.h"

namespace {

class ScrollFrames : public ShellFixture {};

// Adds nothing to its base, but is a type of its own, so typeid can tell a result from the empty
// frame.
struct ResultFrame : Empty_Frame {
    ResultFrame(QWidget* container, App& app, GuiShell& gui) : Empty_Frame(container, app, gui) {}
};

// EXPECT_EQ cannot deduce a type from a bare braced list, so this names the vector type. The
// comparison is also one of order: the empty frame comes first.
std::vector<std::type_index> kinds(std::initializer_list<std::type_index> list) { return list; }

TEST_F(ScrollFrames, SwitcherHoldsOnlyTheShownFrameAndTheDefault) {
    QWidget container;
    CaseFrameManager manager(&container, *app, shell);
    // Fresh: exactly one empty frame, shown.
    EXPECT_EQ(manager.held_kinds(), kinds({typeid(Empty_Frame)}));
    // Kept to compare addresses later: the same address shows that the frame was hidden and not
    // built again.
    Empty_Frame* empty = manager.get_frame<Empty_Frame>();

    // Loading twice keeps one loading frame.
    QPointer<QWidget> loading = manager.show_loading_frame()->get_main_frame();
    EXPECT_EQ(manager.show_loading_frame()->get_main_frame(), loading.data());
    EXPECT_EQ(manager.held_kinds(), kinds({typeid(Empty_Frame), typeid(Loading_Frame)}));

    // A result destroys the loading frame; the empty frame is only hidden.
    auto* first = manager.show_new_frame(std::make_unique<ResultFrame>(&manager, *app, shell));
    // A QPointer turns null when its widget is destroyed, so it can still be asked after the
    // switcher has dropped the frame; the plain pointer first must not be used then.
    QPointer<QWidget> first_widget = first->get_main_frame();
    EXPECT_EQ(manager.held_kinds(), kinds({typeid(Empty_Frame), typeid(ResultFrame)}));
    EXPECT_EQ(manager.get_frame<Empty_Frame>(), empty);
    // The switcher no longer lists the loading frame at this point, but its widget may live until
    // pending deletions have run.
    drain();
    EXPECT_TRUE(loading.isNull());

    // A second result of the same kind replaces the first.
    manager.show_new_frame(std::make_unique<ResultFrame>(&manager, *app, shell));
    drain();
    EXPECT_TRUE(first_widget.isNull());
    EXPECT_EQ(manager.held_kinds(), kinds({typeid(Empty_Frame), typeid(ResultFrame)}));

    // Back to empty: the same empty frame, the result gone.
    EXPECT_EQ(manager.show_empty_frame(), empty);
    EXPECT_EQ(manager.held_kinds(), kinds({typeid(Empty_Frame)}));
}

// A window with a scroll area whose content is `content_height` pixels high.
struct Area {
    // The window is shown and its events are handled here, so viewport height and scroll range are
    // settled before a test reads them.
    Area(App& app, FakeShell& shell, int content_height) : scroll(app, shell) {
        new QVBoxLayout(&window);
        MyFrame* inner = scroll.create_scroll_frame(&window);
        auto* layout = new QVBoxLayout(inner);
        content = new MyFrame(inner, *app.get_data_manager());
        content->setFixedHeight(content_height);
        layout->addWidget(content);
        window.resize(200, 300);
        window.show();
        QCoreApplication::processEvents();
    }
    int value() const { return scroll.get_scroll_area()->verticalScrollBar()->value(); }
    // The distance of one notch, rounded down: a viewport 285 pixels high gives 28.
    int tenth() const { return scroll.get_scroll_area()->viewport()->height() / 10; }
    // Declared before scroll and so destroyed after it. The content frame belongs to its Qt parent
    // and is not deleted here.
    QWidget window;
    Scroll_Frame scroll;
    MyFrame* content;
};

// Qt counts the angle in eighths of a degree: 120 is one notch, and a negative value turns down.
// The pixel distance is left empty.
void turn_wheel(QWidget* over, int delta) {
    QWheelEvent event(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
}

TEST_F(ScrollFrames, WheelGoesToTheAreaCreatedOrActivatedLastWhereverThePointerIs) {
    Area first(*app, shell, 2000);
    Area second(*app, shell, 2000);
    QWidget elsewhere;
    elsewhere.show();

    // The pointer is over a third window, yet the second area moves because it was created last.
    turn_wheel(&elsewhere, -120);
    EXPECT_EQ(second.value(), second.tenth());
    EXPECT_EQ(first.value(), 0);

    first.scroll.activate();
    // Two notches over the second area move the first one, which was activated in between; the
    // turn back takes one of them away.
    turn_wheel(second.content, -240);
    EXPECT_EQ(first.value(), 2 * first.tenth());
    turn_wheel(second.content, 120);
    EXPECT_EQ(first.value(), first.tenth());

    // Half a notch does nothing on its own; a touchpad's halves add up.
    turn_wheel(&elsewhere, -60);
    EXPECT_EQ(first.value(), first.tenth());
    turn_wheel(&elsewhere, -60);
    EXPECT_EQ(first.value(), 2 * first.tenth());
}

TEST_F(ScrollFrames, ShortContentDoesNotScrollAndADestroyedOwnerIsHarmless) {
    // Content of 50 pixels in a window 300 high leaves no scroll range.
    Area short_area(*app, shell, 50);
    turn_wheel(short_area.content, -120);
    EXPECT_EQ(short_area.value(), 0);
    QWidget elsewhere;
    {
        // The last area created owns the wheel and is destroyed at the end of this block, so the
        // next turn must not reach it.
        Area gone(*app, shell, 2000);
    }
    turn_wheel(&elsewhere, -120);
    EXPECT_EQ(short_area.value(), 0);
}

TEST_F(ScrollFrames, ComboboxSwallowsTheWheel) {
    Area area(*app, shell, 2000);
    auto* combo = new MyCombobox(area.content);
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(1);
    turn_wheel(combo, -120);
    turn_wheel(combo, 120);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(area.value(), 0);
}

TEST_F(ScrollFrames, HeaderScrollsSidewaysWithTheBodyButNotUpAndDown) {
    QWidget window;
    new QVBoxLayout(&window);
    Scroll_Frame_2 table(*app, shell);
    auto [body, header] = table.create_scroll_frame(&window);
    for (MyFrame* inner : {body, header}) {
        auto* layout = new QVBoxLayout(inner);
        auto* wide = new MyFrame(inner, *data_manager);
        // Both parts are wider than the window and can move sideways; the body alone is much
        // higher than the window.
        wide->setFixedSize(1000, inner == body ? 2000 : 30);
        layout->addWidget(wide);
    }
    window.resize(300, 300);
    window.show();
    QCoreApplication::processEvents();
    // Without a range, setValue(150) would be cut back and the checks below would say nothing
    // about the two areas.
    ASSERT_GT(table.get_horizontal_bar()->maximum(), 0);

    table.get_horizontal_bar()->setValue(150);
    EXPECT_EQ(table.get_body_area()->horizontalScrollBar()->value(), 150);
    EXPECT_EQ(table.get_header_area()->horizontalScrollBar()->value(), 150);

    table.get_vertical_bar()->setValue(100);
    EXPECT_EQ(table.get_body_area()->verticalScrollBar()->value(), 100);
    EXPECT_EQ(table.get_header_area()->verticalScrollBar()->value(), 0);
    // The wheel goes on from 100 by one notch, and the separate vertical bar has to follow the
    // body while the header stays at 0.
    turn_wheel(&window, -120);
    EXPECT_EQ(table.get_body_area()->verticalScrollBar()->value(),
              100 + table.get_body_area()->viewport()->height() / 10);
    EXPECT_EQ(table.get_vertical_bar()->value(), table.get_body_area()->verticalScrollBar()->value());
    EXPECT_EQ(table.get_header_area()->verticalScrollBar()->value(), 0);
}

}  // namespace
