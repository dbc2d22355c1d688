/*
 * Shared drawing, pointer and tip helpers for rows that paint their own cells. A press goes
 * through press_opening_popup, which compares the active pop-up before and after it; a new one
 * gets a watch that sends the recheck event to the pressed widget on hiding. CellTip builds its
 * tip at the first schedule and reuses it while the cell's rectangle stays the same.
 */
#include "gui/painted_row.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/response_tips.h"
#include "gui/style_classes/style_classes.h"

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
    // The point given to drawText is the baseline, hence the added ascent: in a room 30 high from
    // top 0, ascent 12 and descent 4 put it at 7 + 12 = 19.
    painter.drawText(QPointF(x, room.top() + (room.height() - line_height) / 2 + metrics.ascent()), text);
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
            // Deferred, as this object's own filter is still running; with the filter removed
            // first, a second hide sends nothing.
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
    // The press may have deleted the widget, and a pop-up that was already open before it gets no
    // second watch.
    if (from && popup != nullptr && popup != popup_before) {
        new PopupCloseWatch(popup, from.data());
    }
    return result;
}

void CellTip::schedule(QWidget* row, App& app, const QRect& cell, const QString& text) {
    // A cell that moved from x 100 to 140 needs a new tip, because the offset (130, now 170) is
    // fixed at construction.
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
