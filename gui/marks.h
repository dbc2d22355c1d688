#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The information mark beside a text that has help.
inline const QString kInfoMark = QStringLiteral("\u2139");
// The style key of its colour.
inline constexpr const char* kInfoMarkColor = "highlight_color_grey";

// The font the marks ("ℹ", "🖍", "📝") are drawn from: the text font's size and weight in the colour
// emoji font, which holds each of them as a picture. The text fonts hold "ℹ" as well, but draw it as a
// plain "i" that cannot be told from a letter.
QFont mark_font(const QFont& text_font);

// Draws `text` in `room` as QPainter::drawText with these flags would, but in `color` alone. A glyph of
// a colour font (an emoji) keeps its own colours whatever the pen, so a mark coloured to show a state,
// or in the background colour to be hidden, would always look the same; here every glyph is drawn as
// a mask of its shape and shading, filled with the colour.
void draw_text_in_color(QPainter& painter, const QRect& room, int flags, const QString& text, const QColor& color);

// Draws a mark from mark_font (at the size of the painter's font) in `color` alone. The information mark
// is drawn as a block with its "i" cut out, in the place and size of the emoji font's picture of it.
void draw_mark(QPainter& painter, const QRect& room, int flags, const QString& mark, const QColor& color);

// The information mark inside a rich text, with a space on either side, as draw_mark draws it at the size
// of `text_font` in `color`: a picture of it, as a run of a rich text cannot be drawn as a mask.
QString info_mark_html(const QFont& text_font, const QColor& color);
