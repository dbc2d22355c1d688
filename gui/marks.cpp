#include "gui/marks.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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

void draw_mark(QPainter& painter, const QRect& room, int flags, const QString& mark, const QColor& color) {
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
