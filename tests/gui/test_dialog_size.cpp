#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <QSize>

#include "gui/dialog_size.h"

namespace {

// A dialog designed at 400 x 200 on a screen that leaves it 1000 x 700, with 80 px of bars and frame.
DialogMeasures measures(int content_w, int layout_w = 0) {
    DialogMeasures m;
    m.design = QSize(400, 200);
    m.cap = QSize(1000, 700);
    m.frame = 2;
    m.chrome = 80;
    m.content_w = content_w;
    m.layout_w = layout_w;
    m.scroll_bar = 15;
    return m;
}

TEST(DialogSize, GrowsToItsContentBetweenTheDesignSizeAndTheScreen) {
    struct Case {
        const char* what;
        int content_w;
        int layout_w;
        int content_h;
        QSize size;
        bool whole;
    } cases[] = {
        {"a small content keeps the design size", 100, 0, 50, {400, 200}, true},
        {"a wide content widens it", 600, 0, 150, {600, 230}, true},
        {"the bars' own least width widens it", 100, 450, 50, {450, 200}, true},
        {"a content wider than the screen is held to it", 1200, 0, 50, {1000, 200}, true},
        {"a content just as tall as the screen allows shows whole", 100, 0, 620, {400, 700}, true},
        {"a taller content scrolls, its bar beside it", 500, 0, 621, {515, 700}, false},
        {"a narrow content has room for the bar already", 100, 0, 900, {400, 700}, false},
        {"the bar takes no width beyond the screen", 990, 0, 900, {1000, 700}, false},
    };
    for (const Case& c : cases) {
        const DialogSize fit = dialog_size(measures(c.content_w, c.layout_w), [&c](int) { return c.content_h; });
        EXPECT_EQ(fit.size, c.size) << c.what;
        EXPECT_EQ(fit.whole, c.whole) << c.what;
    }
}

TEST(DialogSize, WrappedContentIsMeasuredAtTheWidthInsideTheFrame) {
    // Lines wrapped at the width they get: 200,000 px of text in lines as wide as that.
    QList<int> asked;
    const auto wrapped = [&asked](int width) {
        asked.append(width);
        return 200000 / width;
    };
    const DialogSize fit = dialog_size(measures(600), wrapped);
    EXPECT_EQ(asked, QList<int>{598});
    EXPECT_EQ(fit.size, QSize(600, 80 + 200000 / 598));
    EXPECT_TRUE(fit.whole);
}

// A dialog keeps to the bounds of the main window across, 90 % of the work area's width, and may grow
// to the work area's whole height, so that a table the screen holds shows whole.
TEST(DialogSize, TheCapIsNineTenthsOfTheWorkAreasWidthAndItsWholeHeight) {
    struct Case {
        QSize work_area;
        QSize cap;
    } cases[] = {
        {{1366, 768}, {1229, 768}},
        {{1920, 1080}, {1728, 1080}},
        {{1440, 900}, {1296, 900}},
        // A panel of 30 px takes its share from the height.
        {{1366, 738}, {1229, 738}},
        // Halves to even: 1228.5.
        {{1365, 768}, {1228, 768}},
        {{1367, 768}, {1230, 768}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(growth_cap(c.work_area), c.cap) << c.work_area.width() << " x " << c.work_area.height();
    }
}

// How far a dialog widens before it scrolls: just as far as its content shows whole.
TEST(DialogSize, TheLeastWidthThatShowsTheContentWhole) {
    // 200,000 px of text in lines of the width, under a height of 400.
    const auto whole_at = [](int width) { return (200000 + width - 1) / width <= 400; };
    EXPECT_EQ(least_that_fits(300, 1200, whole_at), 500);
    EXPECT_EQ(least_that_fits(600, 1200, whole_at), 600);
    // Wider than the screen allows: as wide as it does, and the rest scrolls.
    EXPECT_EQ(least_that_fits(300, 450, whole_at), 450);
    EXPECT_EQ(least_that_fits(500, 500, whole_at), 500);
}

TEST(DialogSize, ADesignLargerThanTheCapIsHeldToIt) {
    DialogMeasures m = measures(100);
    m.design = QSize(1200, 900);
    const DialogSize fit = dialog_size(m, [](int) { return 50; });
    EXPECT_EQ(fit.size, QSize(1000, 700));
}

TEST(DialogSize, KeptInsideMovesAsLittleAsItTakes) {
    const QRect area(0, 0, 1000, 700);
    struct Case {
        const char* what;
        QRect geometry;
        QPoint top_left;
    } cases[] = {
        {"inside stays", {100, 100, 400, 200}, {100, 100}},
        {"over the right edge moves left", {700, 100, 400, 200}, {600, 100}},
        {"over the bottom edge moves up", {100, 600, 400, 200}, {100, 500}},
        {"above and left of the area moves in", {-50, -20, 400, 200}, {0, 0}},
        {"larger than the area keeps its top-left corner in it", {300, 300, 1200, 800}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QRect kept = kept_inside(c.geometry, area);
        EXPECT_EQ(kept.topLeft(), c.top_left) << c.what;
        EXPECT_EQ(kept.size(), c.geometry.size()) << c.what;
    }
}

TEST(DialogSize, ADialogStandsBelowTheTitleBarOfItsWindowWhereTheWorkAreaHasRoom) {
    const QRect area(0, 0, 1366, 768);
    struct Case {
        const char* what;
        QRect geometry;
        int window_top;
        QPoint top_left;
    } cases[] = {
        {"below the window's top stays", {300, 200, 660, 400}, 77, {300, 200}},
        {"over the title bar moves down to the window's inside", {352, 58, 660, 614}, 77, {352, 77}},
        {"as far as the work area has room below", {352, 20, 660, 740}, 77, {352, 28}},
        {"a window above the work area leaves it at the area's top", {100, -40, 400, 300}, -200, {100, 0}},
    };
    for (const Case& c : cases) {
        const QRect placed = dialog_place(c.geometry, area, c.window_top);
        EXPECT_EQ(placed.topLeft(), c.top_left) << c.what;
        EXPECT_EQ(placed.size(), c.geometry.size()) << c.what;
    }
}

}  // namespace
