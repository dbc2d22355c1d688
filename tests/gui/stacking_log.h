#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <QWindow>

// What a top-level window asks of the window manager's stacking, in order: "raise" for each raise of
// the window, "pass" for the first pass of the event loop after expect_pass (when the window asks to
// stay on top during it, as "pass on top"). A raise the window asks for while on top reads "raise on top".
class StackingLog : public QObject {
public:
    explicit StackingLog(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~StackingLog() override {
        if (window_ != nullptr) {
            window_->removeEventFilter(this);
        }
    }
    // The next pass of the event loop is noted.
    void expect_pass() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    QStringList steps;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            steps.append(on_top() ? "pass on top" : "pass");
            return true;
        }
        return QObject::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::ZOrderChange) {
            steps.append(on_top() ? "raise on top" : "raise");
        }
        return false;
    }

private:
    bool on_top() const {
        return window_->windowHandle() != nullptr && window_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    }
    QWidget* window_;
};
