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
