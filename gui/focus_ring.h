#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

// The ring over a control that draws none of its own (a row, a control a row paints): a child of that
// widget, over the control's place, that lets the pointer through.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent);
    void set_color(const QColor& color) { color_ = color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

// The colour the ring runs over: the mean of the band along the edges of `where` as `widget` draws it,
// since a row paints its own grounds (a running row, a booked row, the band of a group) that no palette
// tells.
QColor ground_under(QWidget* widget, const QRect& where);
