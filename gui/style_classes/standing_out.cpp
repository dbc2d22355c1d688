/*
 * Picks a readable variant of a colour for a given ground. A colour that already meets the ratio
 * comes back at once; otherwise it is blended stepwise towards black and white, each blend
 * measured against the ground, and the shorter way wins.
 */
#include "gui/style_classes/standing_out.h"

#include <algorithm>
#include <cmath>

namespace {

// The weights sum to 1, so black gives 0 and white 1, and contrast runs from 1 to 21.
double relative_luminance(const QColor& colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

// Step 0 gives `from`, step `steps` gives `to`; a channel going from 200 to 0 at step 51 of 255
// becomes 160.
QColor mixed(const QColor& from, const QColor& to, int step, int steps) {
    auto channel = [&](int a, int b) {
        return static_cast<int>(std::lround(a + double(b - a) * step / steps));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

}  // namespace

double luminance_contrast(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor standing_out(const QColor& wanted, const QColor& ground, double ratio) {
    const QColor opaque = wanted.toRgb();
    if (luminance_contrast(opaque, ground) >= ratio) {
        return opaque;
    }
    // Whole steps of the 8-bit channels: the first mix that reaches the ratio, towards either end.
    constexpr int kSteps = 255;
    auto first_reaching = [&](const QColor& end) -> int {
        // Scanned in order, as contrast can fall before it rises when the blend passes the
        // ground's luminance.
        for (int step = 1; step <= kSteps; ++step) {
            if (luminance_contrast(mixed(opaque, end, step, kSteps), ground) >= ratio) {
                return step;
            }
        }
        return kSteps + 1;
    };
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const int to_black = first_reaching(black);
    const int to_white = first_reaching(white);
    // Black's and white's contrasts multiply to 21, so this needs a ratio above about 4.58.
    if (to_black > kSteps && to_white > kSteps) {
        return luminance_contrast(black, ground) >= luminance_contrast(white, ground) ? black : white;
    }
    return to_black <= to_white ? mixed(opaque, black, to_black, kSteps)
                                : mixed(opaque, white, to_white, kSteps);
}
