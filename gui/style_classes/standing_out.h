#pragma once

#include <QColor>

// A mark or text that tells something is worth nothing if the eye cannot find it on its ground. The
// measure is the one the focus ring keeps: the relative luminances of the lighter (L1) and darker (L2)
// colour in sRGB, (L1 + 0.05) / (L2 + 0.05), at least 3 : 1.
inline constexpr double kStandOutRatio = 3.0;
// A glyph of one-pixel strokes (a copy icon, a tick, the status bar's small marks) never shows its full
// colour on a pixel: its colour aims at the text measure, so that what the eye sees of it keeps 3 : 1.
inline constexpr double kThinStrokeRatio = 4.5;

double luminance_contrast(const QColor& a, const QColor& b);

// `wanted` itself when it stands out against `ground` by `ratio`; otherwise the nearest colour of its hue
// that does: mixed towards black or white, whichever reaches the ratio with less change (the one that
// comes closer when neither does). A style's colour thus keeps its look wherever it already reads.
QColor standing_out(const QColor& wanted, const QColor& ground, double ratio = kStandOutRatio);
