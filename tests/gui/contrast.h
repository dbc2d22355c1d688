#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

// The contrast of two colours as accessibility guidelines measure it: the relative luminances of the
// lighter (L1) and the darker (L2) in sRGB, (L1 + 0.05) / (L2 + 0.05), from 1 (the same) to 21.
inline double relative_luminance(const QColor& colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

inline double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the eye sees change between two pictures of one window in `area`: how many pixels changed, and the
// weakest contrast of a changed pixel's colour before against its colour after.
struct PixelChange {
    int changed = 0;
    double weakest = std::numeric_limits<double>::infinity();
    QString weakest_at;
};

inline PixelChange pixel_change(const QImage& before, const QImage& after, const QRect& area) {
    PixelChange change;
    const QRect r = area.intersected(before.rect()).intersected(after.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor is = after.pixelColor(x, y);
            if (was.rgb() == is.rgb()) {
                continue;
            }
            ++change.changed;
            const double ratio = contrast_ratio(was, is);
            if (ratio < change.weakest) {
                change.weakest = ratio;
                change.weakest_at = QString("%1,%2: %3 -> %4").arg(x).arg(y).arg(was.name(), is.name());
            }
        }
    }
    return change;
}

// The weakest contrast against `ground` of a pixel that changed in `area` (infinity when none did): a ring stands out against the
// ground behind it, not only against what it covers.
inline double weakest_against_ground(const QImage& before, const QImage& after, const QRect& area,
                              const QColor& ground) {
    double weakest = std::numeric_limits<double>::infinity();
    const QRect r = area.intersected(after.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                weakest = std::min(weakest, contrast_ratio(after.pixelColor(x, y), ground));
            }
        }
    }
    return weakest;
}

// How many pixels deep a ring runs along the edge of `rect` in `after`: the outlines from the edge inwards
// in which every pixel changed from `before`, and now stands out at `ratio` at least both against what it
// showed before and against `ground`, the page behind the widget.
inline int ring_depth(const QImage& before, const QImage& after, const QRect& rect, const QColor& ground,
                      double ratio = 3.0) {
    auto stands_out = [&](int x, int y) {
        const QColor was = before.pixelColor(x, y);
        const QColor is = after.pixelColor(x, y);
        return contrast_ratio(was, is) >= ratio && contrast_ratio(is, ground) >= ratio;
    };
    int depth = 0;
    for (;; ++depth) {
        const QRect r = rect.adjusted(depth, depth, -depth, -depth);
        if (r.width() < 1 || r.height() < 1) {
            return depth;
        }
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!stands_out(x, r.top()) || !stands_out(x, r.bottom())) {
                return depth;
            }
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (!stands_out(r.left(), y) || !stands_out(r.right(), y)) {
                return depth;
            }
        }
    }
}

// Whether the pixels that changed in `area` from `before` to `after` close round a ring: on each of the
// four sides of the box they span, at least `share` of the side's pixels changed, within two pixels of
// it. A ring that a child widget covers along a side, or a mere caret, does not.
// With `ratio` above 1, only pixels whose colour after stands out by that much against their colour before
// count as changed: a ring the eye finds, not the faint redraw of a text beside it.
inline bool changes_all_round(const QImage& before, const QImage& after, const QRect& area, double share = 0.25,
                              double ratio = 1.0) {
    const QRect r = area.intersected(before.rect()).intersected(after.rect());
    auto changed = [&](int x, int y) {
        return before.pixel(x, y) != after.pixel(x, y) &&
               (ratio <= 1.0 || contrast_ratio(before.pixelColor(x, y), after.pixelColor(x, y)) >= ratio);
    };
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (changed(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (box.width() < 3 || box.height() < 3) {
        return false;
    }
    auto side_share = [&](bool horizontal, int from_edge, int step) {
        const int length = horizontal ? box.width() : box.height();
        int hit = 0;
        for (int i = 0; i < length; ++i) {
            for (int d = 0; d < 2; ++d) {
                const int line = from_edge + step * d;
                const int x = horizontal ? box.left() + i : line;
                const int y = horizontal ? line : box.top() + i;
                if (changed(x, y)) {
                    ++hit;
                    break;
                }
            }
        }
        return double(hit) / length;
    };
    return side_share(true, box.top(), 1) >= share && side_share(true, box.bottom(), -1) >= share &&
           side_share(false, box.left(), 1) >= share && side_share(false, box.right(), -1) >= share;
}
