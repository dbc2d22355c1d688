#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QEvent;
class QWidget;

// Where a menu opened by the keyboard stands on screen: at the middle of the control that has the
// keyboard in `widget` (the control a painted row draws, or the widget itself).
QPoint keyboard_menu_place(QWidget* widget);

// The menu the keyboard asks for on a row: the menu key and Shift+F10 send a context-menu request of the
// keyboard to the control that has the focus, and on to the widgets it stands in while none takes it. The
// row opens what its right click opens, at the control that has the keyboard rather than where the
// pointer happens to be. A right click's own request is left alone: the press opened the menu already.
class KeyboardMenu : public QObject {
public:
    // `open` gets the place on screen; the watch lives as long as `row`.
    static void watch(QWidget* row, std::function<void(const QPoint&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardMenu(QWidget* row, std::function<void(const QPoint&)> open);

    QWidget* row_;
    std::function<void(const QPoint&)> open_;
};
