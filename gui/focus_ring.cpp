#include "gui/focus_ring.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "gui/style_classes/theme_style.h"

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_focus_ring(&painter, rect(), color_);
}

QColor ground_under(QWidget* widget, const QRect& where) {
    const QImage image = widget->grab(where).toImage();
    const int band = std::min({kFocusRingWidth, image.width(), image.height()});
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < band || y < band || x >= image.width() - band || y >= image.height() - band;
            if (!edge) {
                continue;
            }
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    if (count == 0) {
        return widget->palette().color(widget->backgroundRole());
    }
    return QColor::fromRgbF(static_cast<float>(red / count), static_cast<float>(green / count),
                            static_cast<float>(blue / count));
}
