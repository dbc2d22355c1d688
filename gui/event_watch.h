#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Calls back when the watched widget receives one of the given events, and lets the event go on: a layout
// that must follow what a widget it does not own goes through (a new layout, a new font). It lives as long
// as the watched widget.
class EventWatch : public QObject {
public:
    EventWatch(QWidget* watched, std::initializer_list<QEvent::Type> types, std::function<void()> changed)
        : QObject(watched), types_(types), changed_(std::move(changed)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        for (QEvent::Type type : types_) {
            if (event->type() == type) {
                changed_();
                break;
            }
        }
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    std::function<void()> changed_;
};

// Turns every close of a window (the window manager's: Alt+F4, a title bar's or a task bar's close; or
// QWidget::close) into the window's own way of closing. Accepted as it comes, the toolkit would only
// hide the window and skip what the window's own closing does (giving the main window back). The close
// event is refused and `close` runs instead; it may delete the window later. It lives as long as the
// window.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, std::function<void()> close) : QObject(window), close_(std::move(close)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) {
            return false;
        }
        event->ignore();
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};
