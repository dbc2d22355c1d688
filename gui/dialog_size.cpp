/*
 * Pure pixel arithmetic for a dialog's size and place, which touches no widget. Sizes are settled
 * first, from the frame's measures and a cap; the position is then corrected against the work
 * area.
 */
#include "gui/dialog_size.h"

#include <algorithm>

#include "core/numbers.h"

DialogSize dialog_size(const DialogMeasures& m, const std::function<int(int inner_width)>& content_height) {
    int needed_w = std::min(m.cap.width(), std::max({m.design.width(), m.layout_w, m.content_w}));
    const int content_h = content_height(needed_w - m.frame);
    const bool whole = m.chrome + content_h <= m.cap.height();
    if (!whole) {
        // Too tall: the bar's width is added up to the cap. The height needs no second measuring,
        // since the cap decides it.
        needed_w = std::min(m.cap.width(), std::max(needed_w, m.content_w + m.scroll_bar));
    }
    const int needed_h = std::min(m.cap.height(), std::max(m.design.height(), m.chrome + content_h));
    return {QSize(needed_w, needed_h), whole};
}

QSize growth_cap(QSize work_area) {
    auto share = [](int pixels, double part) {
        return static_cast<int>(numbers::round_half_even(pixels * part, 0));
    };
    return {share(work_area.width(), 0.9), work_area.height()};
}

int least_that_fits(int low, int high, const std::function<bool(int)>& fits) {
    while (low < high) {
        // With 1 to 8 and a fit from 6 on, it tries 4, 6 and 5 and ends at 6.
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return high;
}

QRect kept_inside(QRect geometry, const QRect& area) {
    if (geometry.right() > area.right()) {
        geometry.moveRight(area.right());
    }
    if (geometry.bottom() > area.bottom()) {
        geometry.moveBottom(area.bottom());
    }
    // Left and top come last, so an oversized dialog keeps its upper left corner in view.
    if (geometry.left() < area.left()) {
        geometry.moveLeft(area.left());
    }
    if (geometry.top() < area.top()) {
        geometry.moveTop(area.top());
    }
    return geometry;
}

QRect dialog_place(QRect geometry, const QRect& work_area, int window_top) {
    if (geometry.top() < window_top) {
        geometry.moveTop(window_top);
    }
    return kept_inside(geometry, work_area);
}
