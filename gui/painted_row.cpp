#include "gui/painted_row.h"

#include <QFontMetricsF>
#include <QPainter>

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
