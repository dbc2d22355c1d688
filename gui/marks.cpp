#include "gui/marks.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The colour emoji font the setup installs beside the text fonts.
const QString kMarkFamily = QStringLiteral("Noto Color Emoji");

}  // namespace

QFont mark_font(const QFont& text_font) {
    QFont font = text_font;
    // The text font stays behind it for a mark the emoji font lacks.
    QStringList families = text_font.families();
    if (families.isEmpty()) {
        families.append(text_font.family());
    }
    families.prepend(kMarkFamily);
    font.setFamilies(families);
    return font;
}

namespace {

// How much of a glyph's own colour counts as ink: the lightest parts of a coloured glyph (the paper of
// a note) still show faintly, everything from a mid tone on shows fully, and a plain glyph drawn in
// black keeps exactly the coverage it has.
constexpr double kLightestInk = 0.35;
constexpr double kInkPerDarkness = 2.0;

// The glyphs drawn in black on transparency, turned into how strongly each pixel shows.
QImage glyph_mask(const QFont& font, const QSize& size, qreal ratio, int flags, const QString& text) {
    QImage drawn(size * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), size), flags, text);
    }
    QImage mask(drawn.size(), QImage::Format_Alpha8);
    mask.setDevicePixelRatio(ratio);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < drawn.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha == 0) {
                out[x] = 0;
                continue;
            }
            // The colour is premultiplied: its lightness is relative to the coverage.
            const double lightness = (0.299 * qRed(in[x]) + 0.587 * qGreen(in[x]) + 0.114 * qBlue(in[x])) / alpha;
            const double ink = std::clamp(kLightestInk + kInkPerDarkness * (1.0 - lightness), 0.0, 1.0);
            out[x] = static_cast<uchar>(std::lround(alpha * ink));
        }
    }
    return mask;
}

}  // namespace

void draw_text_in_color(QPainter& painter, const QRect& room, int flags, const QString& text, const QColor& color) {
    if (text.isEmpty() || room.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    QImage filled = glyph_mask(painter.font(), room.size(), ratio, flags, text);
    {
        QImage colour(filled.size(), QImage::Format_ARGB32_Premultiplied);
        colour.setDevicePixelRatio(ratio);
        colour.fill(color);
        QPainter painter_on(&colour);
        painter_on.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter_on.drawImage(0, 0, filled);
        painter_on.end();
        filled = colour;
    }
    painter.drawImage(room.topLeft(), filled);
}

namespace {

// The information mark: a block in `color` with the "i" cut out of it, so that the letter shows in the
// ground's own colour, at the block's full contrast. The emoji font's picture of it, scaled down to a
// text size, smears its thin white letter into the block: at the small font sizes it is a grey block.
// The block takes the place and size the emoji font gives the mark; the letter is laid on whole pixels.
void draw_info_mark(QPainter& painter, const QRect& room, int flags, const QColor& color) {
    const QFontMetrics metrics(mark_font(painter.font()));
    const QRect glyph = metrics.boundingRect(room, flags, kInfoMark);
    // The picture leaves a margin around its block.
    const int inset = std::max(1, static_cast<int>(std::lround(glyph.height() * 0.06)));
    const QRect block = glyph.adjusted(inset, inset, -inset, -inset);
    if (block.width() < 3 || block.height() < 5) {
        return;
    }
    const int w = block.width();
    const int h = block.height();
    const int stroke = std::max(2, static_cast<int>(std::lround(w * 0.2)));
    const int margin = std::max(1, static_cast<int>(std::lround(h * 0.14)));
    const int gap = std::max(1, static_cast<int>(std::lround(h * 0.08)));
    const int left = block.left() + (w - stroke) / 2;
    const QRect dot(left, block.top() + margin, stroke, stroke);
    const int stem_top = dot.bottom() + 1 + gap;
    const QRect stem(left, stem_top, stroke, block.bottom() - margin - stem_top + 1);

    QPainterPath shape;
    const qreal radius = std::max(1.0, w * 0.15);
    shape.addRoundedRect(QRectF(block), radius, radius);
    QPainterPath letter;
    letter.addRect(QRectF(dot));
    letter.addRect(QRectF(stem));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape.subtracted(letter), color);
    painter.restore();
}

}  // namespace

void draw_mark(QPainter& painter, const QRect& room, int flags, const QString& mark, const QColor& color) {
    if (mark == kInfoMark) {
        draw_info_mark(painter, room, flags, color);
        return;
    }
    const QFont text_font = painter.font();
    painter.setFont(mark_font(text_font));
    draw_text_in_color(painter, room, flags, mark, color);
    painter.setFont(text_font);
}

QString info_mark_html(const QFont& text_font, const QColor& color) {
    const QFontMetrics metrics(mark_font(text_font));
    const QSize size(metrics.horizontalAdvance(kInfoMark), metrics.height());
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(text_font);
        draw_mark(painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, kInfoMark, color);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The mark keeps to the word after it when the text wraps.
    return QStringLiteral(
               " <img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\" "
               "style=\"vertical-align: middle\">&nbsp;")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(size.width())
        .arg(size.height());
}
