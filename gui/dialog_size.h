#pragma once

#include <QRect>
#include <QSize>
#include <functional>

// What a dialog's size is made of, in pixels, as its frame measures it.
struct DialogMeasures {
    // The least the dialog is: its design size on this screen.
    QSize design;
    // The most it may be (growth_cap); a design larger than that is held to it too.
    QSize cap;
    // The frame's two edges, across and down alike.
    int frame = 0;
    // Title bar, button bar and frame, top to bottom.
    int chrome = 0;
    // The body's least width, frame included.
    int content_w = 0;
    // The least width of the dialog's own layout (its bars).
    int layout_w = 0;
    // The width of the body's vertical scroll bar.
    int scroll_bar = 0;
};

struct DialogSize {
    QSize size;
    // The content shows whole; otherwise it scrolls.
    bool whole = true;
};

// The dialog grows to its content: never below its design size (unless that is beyond the cap), never
// beyond the cap; only a content
// taller than the cap scrolls, and then its scroll bar stands beside it, not over it.
// `content_height` gives the body's height at a width inside the frame (wrapped lines take the height
// they need at the width they get).
DialogSize dialog_size(const DialogMeasures& measures, const std::function<int(int inner_width)>& content_height);

// The most a dialog may be on a screen whose work area (the screen less its panels) is `work_area`:
// 90 % of its width (halves to even), as the main and login windows are bounded, and its whole height.
// A table that the screen holds shows whole, even where the dialog then covers the title bar of the
// window it stands over: scrolling it would hide its last rows.
QSize growth_cap(QSize work_area);

// The least of `low` to `high` at which `fits` holds, where `fits` holds from some value on; `high`
// when it holds at none.
int least_that_fits(int low, int high, const std::function<bool(int)>& fits);

// `geometry` moved as little as it takes to lie inside `area`, as far as it fits.
QRect kept_inside(QRect geometry, const QRect& area);

// Where a dialog stands: inside the work area, and not above `window_top`, the top of the inside of
// the window it stands over, so that it leaves that window's title bar free as far as the work area
// has room below.
QRect dialog_place(QRect geometry, const QRect& work_area, int window_top);
