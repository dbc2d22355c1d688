#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdlib>

// What a mark's room shows: how many pixels are (nearly) the ink itself, how much ink there is in all
// (a pixel half ink counts a half), and the first pixel that is no blend of the ground and the ink, as
// a glyph in its own colours would leave.
struct MarkPixels {
    int full_ink = 0;
    double ink = 0;
    QString stray;
};

inline MarkPixels mark_pixels(const QImage& image, const QRect& room, const QColor& ground, const QColor& ink) {
    MarkPixels result;
    const int dr = ink.red() - ground.red(), dg = ink.green() - ground.green(), db = ink.blue() - ground.blue();
    const int span = dr * dr + dg * dg + db * db;
    for (int y = room.top(); y <= room.bottom(); ++y) {
        for (int x = room.left(); x <= room.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            double t = span == 0 ? 0.0
                                 : double((p.red() - ground.red()) * dr + (p.green() - ground.green()) * dg +
                                          (p.blue() - ground.blue()) * db) /
                                       span;
            t = std::clamp(t, 0.0, 1.0);
            const int off = std::abs(p.red() - int(ground.red() + t * dr)) +
                            std::abs(p.green() - int(ground.green() + t * dg)) +
                            std::abs(p.blue() - int(ground.blue() + t * db));
            if (off > 6 && result.stray.isEmpty()) {
                result.stray = QString("%1,%2: %3").arg(x).arg(y).arg(p.name());
            }
            result.full_ink += t > 0.9 ? 1 : 0;
            result.ink += t;
        }
    }
    return result;
}
