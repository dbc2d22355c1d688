#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

// The ring over a control that draws none of its own (a row, a control a row paints): a child of that
// widget, over the control's place, that lets the pointer through.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent);
    void set_color(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

// The colour the ring of `widget` runs over: the ground a row paints under the control that has the
// keyboard (a running row, a booked row, a button it draws), which no palette tells; else the widget's own.
QColor ring_ground(QWidget* widget);

// In `window`, a focus ring shows only while the keyboard is used there: from a key press up to the next
// press of the mouse. At a start, and after a click, none shows. In every other window what has the
// focus shows its ring: a dialog's button that Return presses, a form's first field.
void rings_follow_keyboard(QWidget* window);

// Whether the focus in `widget`'s window is shown now (see `rings_follow_keyboard`).
bool keyboard_in_use(const QWidget* widget);

// Whether `widget` shows the focus ring: it has the focus, and its window shows the focus now.
bool shows_keyboard_focus(const QWidget* widget);

// Notes that a key was pressed in `window` (a key press moved the focus there or acts on it): the
// widget with the focus shows its ring from now on.
void note_keyboard_use(QWidget* window);

// Starts following every window's key and mouse presses for `keyboard_in_use`, once for the application.
void follow_keyboard_use();
