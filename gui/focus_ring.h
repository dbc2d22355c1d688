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

// The colour the ring of `widget` runs over: the ground a row paints under the control that has the
// keyboard (a running row, a booked row, a button it draws), which no palette tells; else the widget's own.
QColor ring_ground(QWidget* widget);

// Whether the keyboard is used in `widget`'s window: from a key press there up to the next press of the
// mouse there. Only then is a focus ring shown: at a start, and after a click, none is.
bool keyboard_in_use(const QWidget* widget);

// Whether `widget` shows the focus ring: it has the focus, and the keyboard is used.
bool shows_keyboard_focus(const QWidget* widget);

// Notes that a key was pressed in `window` (a key press moved the focus there or acts on it): the
// widget with the focus shows its ring from now on.
void note_keyboard_use(QWidget* window);

// Starts following every window's key and mouse presses for `keyboard_in_use`, once for the application.
void follow_keyboard_use();
