/*
 * Filters events for the whole application ahead of their receivers and drops those that count as
 * user input to one window. The hold count and the root are checked first, then the event type,
 * and last the window the receiver belongs to; returning true ends delivery, false lets the event
 * go on.
 */
#include "gui/input_gate.h"

#include <QApplication>
#include <QEvent>

InputGate::InputGate(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

InputGate::~InputGate() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

void InputGate::set_root(QWidget* root) { root_ = root; }

void InputGate::enable() {
    // At -1 the next disable() would only reach 0 and hold nothing back.
    if (depth_ > 0) {
        --depth_;
    }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    // root_ turns null when its window is destroyed, so holds still open then block nothing.
    if (depth_ == 0 || !root_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            break;
        case QEvent::Close:
            // The window manager's close button; the program's own closing is not input. A swallowed
            // close event still counts as accepted, which would close the root under its dialog: it
            // must be refused.
            if (!event->spontaneous()) {
                return false;
            }
            if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget == root_) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog is its own window() even when parented to the root, so its input passes.
    return widget != nullptr && widget->window() == root_;
}
