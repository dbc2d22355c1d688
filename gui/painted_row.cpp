#include "gui/painted_row.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/style_classes/style_classes.h"
#include "gui/window_additionals.h"

void draw_text_line(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const qreal line_height = metrics.ascent() + metrics.descent();
    const qreal width = metrics.horizontalAdvance(text);
    qreal x = room.left();
    if (alignment & Qt::AlignHCenter) {
        x += (room.width() - width) / 2;
    } else if (alignment & Qt::AlignRight) {
        x += room.width() - width;
    }
    painter.drawText(QPointF(x, room.top() + (room.height() - line_height) / 2 + metrics.ascent()), text);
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

QEvent::Type pointer_recheck_event() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool pointer_over(const QWidget* widget) {
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

namespace {

// Waits for its pop-up to hide, once, and then tells the widget the pop-up was opened from.
class PopupCloseWatch : public QObject {
public:
    PopupCloseWatch(QWidget* popup, QWidget* opened_from) : QObject(popup), opened_from_(opened_from) {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent()) {
            watched->removeEventFilter(this);
            deleteLater();
            if (opened_from_) {
                QEvent recheck(pointer_recheck_event());
                QCoreApplication::sendEvent(opened_from_.data(), &recheck);
            }
        }
        return false;
    }

private:
    QPointer<QWidget> opened_from_;
};

}  // namespace

bool press_opening_popup(QWidget* widget, const std::function<bool()>& press) {
    QPointer<QWidget> from = widget;
    QWidget* popup_before = QApplication::activePopupWidget();
    const bool result = press();
    QWidget* popup = QApplication::activePopupWidget();
    if (from && popup != nullptr && popup != popup_before) {
        new PopupCloseWatch(popup, from.data());
    }
    return result;
}

void CellTip::schedule(QWidget* row, App& app, const QRect& cell, const QString& text) {
    if (tip_ != nullptr && cell_ != cell) {
        delete tip_;
        tip_ = nullptr;
    }
    if (tip_ == nullptr) {
        tip_ = new CreateInfo(row, app, cell.x() + 30, 25);
        cell_ = cell;
    }
    tip_->scheduleinfo(text);
}

void CellTip::hide() {
    if (tip_ != nullptr) {
        tip_->hideinfo();
    }
}

void CellTip::refresh() {
    if (tip_ != nullptr) {
        tip_->refresh();
    }
}

void CellTip::set_text(const QString& text) {
    if (tip_ != nullptr) {
        tip_->text = text;
    }
}
