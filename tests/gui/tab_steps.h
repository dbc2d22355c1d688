#pragma once

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Makes `window` the active window, as the user's click into it does: the keyboard goes to it.
inline void activate_window(QWidget* window) {
    window->activateWindow();
    QCoreApplication::processEvents();
}

// A key typed by the user: it goes to the widget that has the keyboard focus.
inline void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// The widgets the keyboard focus visits from `start` on, as the user presses Tab `steps` times.
inline QList<QWidget*> tab_steps(QWidget* start, int steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* window = start->window();
    activate_window(window);
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{window->focusWidget()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab, modifiers);
        visited.append(window->focusWidget());
    }
    return visited;
}

// True when the whole of `label` is on screen, not cut off by the scrolling area it stands in, and it is
// tall enough for its whole text: a long message wraps instead of running past the page's edge.
inline bool shows_whole_on_the_page(QLabel* label) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRect shown = label->visibleRegion().boundingRect();
    const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return shown.width() == label->width() && label->height() >= needed;
}
