#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "contrast.h"
#include "gui/marks.h"
#include "gui/style_classes/style_classes.h"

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

// How far what `image` shows in `room` is from `mark` drawn there from the mark font at the size of
// `font`, in `ink` alone on `ground`: the largest difference of a pixel, summed over its channels. A mark
// drawn as a text letter instead may come from another font of this machine, which holds it plainly.
inline int distance_from_drawn_mark(const QImage& image, const QRect& room, const QFont& font, int flags,
                                    const QString& mark, const QColor& ground, const QColor& ink) {
    QImage expected(room.size(), QImage::Format_RGB32);
    expected.fill(ground);
    {
        QPainter painter(&expected);
        painter.setFont(font);
        draw_mark(painter, QRect(QPoint(0, 0), room.size()), flags, mark, ink);
    }
    int largest = 0;
    for (int y = 0; y < room.height(); ++y) {
        for (int x = 0; x < room.width(); ++x) {
            const QColor shown = image.pixelColor(room.left() + x, room.top() + y);
            const QColor drawn = expected.pixelColor(x, y);
            largest = std::max(largest, std::abs(shown.red() - drawn.red()) +
                                            std::abs(shown.green() - drawn.green()) +
                                            std::abs(shown.blue() - drawn.blue()));
        }
    }
    return largest;
}

// The same for what a label shows, on its own ground.
inline int distance_from_drawn_mark(MyLabel* label, const QColor& ink) {
    const int m = label->margin();
    return distance_from_drawn_mark(label->grab().toImage(), label->contentsRect().adjusted(m, m, -m, -m),
                                    label->font(), static_cast<int>(label->alignment()), label->text(),
                                    label->background_color(), ink);
}

// How well what `image` shows in `room` stands out against `ground`: the contrast of the pixel that
// differs most from it. A mark drawn in a colour that reads shows it in its strokes.
inline double strongest_contrast(const QImage& image, const QRect& room, const QColor& ground) {
    double strongest = 1.0;
    const QRect r = room.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            strongest = std::max(strongest, contrast_ratio(image.pixelColor(x, y), ground));
        }
    }
    return strongest;
}
