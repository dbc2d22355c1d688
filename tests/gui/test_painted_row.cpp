#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "gui/painted_row.h"

namespace {

// The text drawn by draw_text_line in a room of a row's height, black on white.
QImage drawn(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    QImage image(400, 35, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    draw_text_line(painter, QRect(10, 0, 380, 35), alignment, text);
    return image;
}

// The rows of pixels in which anything of the first `width` columns is drawn.
std::pair<int, int> inked_rows(const QImage& image, int width) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.pixelColor(x, y) != Qt::white) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

}  // namespace

// A main account's name stands on the same line whether or not the arrow to its sub-account follows:
// the arrow comes from another font with a taller line, which must not lift the text.
TEST(PaintedRowText, ASymbolFromAnotherFontLeavesTheLineWhereItIs) {
    const QString main_name = "Customer portal";
    const int width = 10 + QFontMetrics(QApplication::font()).horizontalAdvance(main_name);
    const QImage plain = drawn(main_name);
    const QImage with_arrow = drawn(main_name + QString::fromUtf8("   \u2B9E   ") + "Backend");
    ASSERT_NE(inked_rows(plain, width).first, -1);
    EXPECT_EQ(inked_rows(with_arrow, width), inked_rows(plain, width));
    EXPECT_EQ(with_arrow.copy(0, 0, width, 35), plain.copy(0, 0, width, 35));
    // Centred and right-aligned text sits in its room as a label puts it.
    const QImage centred = drawn("3.5", Qt::AlignHCenter);
    const QImage right = drawn("3.5", Qt::AlignRight);
    auto first_inked_column = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) != Qt::white) {
                    return x;
                }
            }
        }
        return -1;
    };
    const int advance = QFontMetrics(QApplication::font()).horizontalAdvance("3.5");
    EXPECT_NEAR(first_inked_column(centred), 10 + (380 - advance) / 2, 2);
    EXPECT_NEAR(first_inked_column(right), 390 - advance, 2);
}
