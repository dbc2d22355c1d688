#include "gui/window_front.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>

FocusHold::FocusHold(QWidget& window, Scheduler& scheduler)
    : QObject(&window), window_(&window), scheduler_(scheduler) {
    window.winId();
    QWindow* handle = window.windowHandle();
    if (handle != nullptr) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    // Installed after the input gate, so it sees the presses the gate swallows on a window under a
    // dialog.
    qApp->installEventFilter(this);
    if (handle != nullptr && handle->isExposed()) {
        start_settling();
    }
}

void FocusHold::start_settling() {
    // Counted from the first time the window stands on the screen only: every window moved over it
    // exposes it again, and would keep the hold for as long as the user works in the other program.
    if (!settling_) {
        settling_ = scheduler_.call_later(this, settle_ms, [this] { lift(); });
    }
}

void FocusHold::lift() {
    if (lifted_) {
        return;
    }
    lifted_ = true;
    qApp->removeEventFilter(this);
    if (settling_) {
        scheduler_.cancel(*settling_);
    }
    // No longer the window's hold, also while it waits to be deleted: a later one is made anew.
    setParent(nullptr);
    if (window_) {
        if (QWindow* handle = window_->windowHandle()) {
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        }
    }
    deleteLater();
}

void FocusHold::release() {
    lift();
    if (window_) {
        window_->activateWindow();
    }
}

bool FocusHold::eventFilter(QObject* watched, QEvent* event) {
    if (!window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_) {
                release();
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            // The window manager gave the window the keys after all: holding the focus back now would
            // only keep it from the window once the user leaves it and comes back.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_) {
                lift();
            }
            break;
        case QEvent::Expose:
            if (watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
                start_settling();
            }
            break;
        default:
            break;
    }
    return false;
}

FocusHold* restore_window(QWidget& window, bool take_focus, Scheduler& scheduler) {
    FocusHold* hold = window.findChild<FocusHold*>(QString(), Qt::FindDirectChildrenOnly);
    if (take_focus && hold != nullptr) {
        // Asked for by the user, the window takes the keyboard again, by whatever way the user came to it.
        hold->release();
        hold = nullptr;
    }
    // Only a window that is mapped anew is given the focus by the window manager: one that stands behind
    // another keeps taking the keyboard when the user turns to it.
    const bool mapped_anew = window.isMinimized() || !window.isVisible();
    // Shown without activation and holding no focus, the window manager gives it none either.
    window.setAttribute(Qt::WA_ShowWithoutActivating, !take_focus && mapped_anew);
    if (!take_focus && mapped_anew && hold == nullptr && !window.isActiveWindow()) {
        hold = new FocusHold(window, scheduler);
    }
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    return hold;
}

FocusHold* bring_to_front(QWidget& window, bool take_focus, Scheduler& scheduler) {
    QPointer<FocusHold> hold = restore_window(window, take_focus, scheduler);
    QPointer<QWidget> shown = &window;
    // Through the platform window: the widget's own flag change would hide and re-create it.
    QPointer<QWindow> handle = window.windowHandle();
    if (handle && !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags | Qt::WindowStaysOnTopHint);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (handle) {
            // The flags as they are now: a press in the window during the pass may have ended its hold.
            handle->setFlags(handle->flags() & ~Qt::WindowStaysOnTopHint);
        }
    }
    if (!shown) {
        return nullptr;
    }
    shown->raise();
    if (take_focus) {
        shown->activateWindow();
    }
    return hold;
}

bool has_keys_over(const QWidget& window) {
    for (const QWidget* active = QApplication::activeWindow(); active != nullptr;
         active = active->parentWidget() != nullptr ? active->parentWidget()->window() : nullptr) {
        if (active == &window) {
            return true;
        }
    }
    return false;
}
