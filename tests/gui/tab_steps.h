#pragma once

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

// The widgets the keyboard focus visits from `start` on, as the user presses Tab `steps` times.
inline QList<QWidget*> tab_steps(QWidget* start, int steps) {
    QWidget* window = start->window();
    window->activateWindow();
    QCoreApplication::processEvents();
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{window->focusWidget()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        visited.append(window->focusWidget());
    }
    return visited;
}
