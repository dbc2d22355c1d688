#include "gui/form_keys.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "gui/focus_ring.h"
#include "gui/key_press.h"
#include "gui/style_classes/style_classes.h"

namespace {

// Takes the repeats of a held Return wherever they go until the key is let go. The press chose on the
// form; the repeats would go on choosing in what it opened or uncovered: a file dialog would take the
// folder it opens in, the main window a sign-in's Return.
class HeldReturn : public QObject {
public:
    static void swallow_until_released() {
        static QPointer<HeldReturn> held;
        if (!held) {
            held = new HeldReturn;
        }
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!is_return(*key) || !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyRelease && is_return(*key)) {
                deleteLater();
                qApp->removeEventFilter(this);
            }
            return false;
        }
        return true;
    }

private:
    HeldReturn() : QObject(qApp) { qApp->installEventFilter(this); }
};

// Marks a label that Tab stops at: a focus policy would make the toolkit keep a text document for each
// of the thousands of labels a long list has, whether the keyboard ever comes or not.
constexpr const char* kReachedByTab = "reached_by_tab";
// Marks a stop that Tab passes by for now.
constexpr const char* kPassedByTab = "passed_by_tab";

// Whether Tab stops at `widget` when it is not passed by for now.
bool tab_stop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 || widget->property(kReachedByTab).toBool();
}

}  // namespace

QList<QWidget*> keyboard_stops(QWidget* container) {
    QList<QWidget*> stops;
    for (QWidget* widget = container->nextInFocusChain(); widget != container;
         widget = widget->nextInFocusChain()) {
        if (!container->isAncestorOf(widget)) {
            continue;
        }
        if (qobject_cast<QAbstractScrollArea*>(widget) != nullptr) {
            widget->setFocusPolicy(Qt::NoFocus);
        } else if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
                   qobject_cast<QComboBox*>(widget) != nullptr) {
            widget->setFocusPolicy(Qt::StrongFocus);
        } else if (dynamic_cast<KeyboardCells*>(widget) != nullptr) {
            // Reached by Tab only: a click on a row leaves the keyboard where it is.
            widget->setFocusPolicy(Qt::TabFocus);
        }
        // A stop passed by for now is gathered all the same: it comes back without a change the
        // gathering would notice.
        if (tab_stop(widget) && widget->focusProxy() == nullptr) {
            stops.append(widget);
        }
    }
    return stops;
}

FormKeys::FormKeys(QWidget* frame, QList<QWidget*> stops, QWidget* first,
                   std::function<QAbstractButton*()> finish_button, std::function<void()> back)
    : QObject(frame),
      frame_(frame),
      stops_(std::move(stops)),
      first_(first),
      finish_button_(std::move(finish_button)),
      back_(std::move(back)) {
    follow_keyboard_use();
    frame_->installEventFilter(this);
    for (QWidget* widget : stops_) {
        widget->installEventFilter(this);
    }
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_) {
        if (event->type() == QEvent::Show) {
            // Typing starts in the first field, also when the window is activated only later.
            frame_->removeEventFilter(this);
            if (first_ != nullptr) {
                if (ring_first_) {
                    note_keyboard_use(first_);
                }
                first_->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr) {
        // An open drop-down list keeps its own Return and Escape.
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier) {
                return false;
            }
            step(widget, key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->isAutoRepeat()) {
                // The first press already chose; a field makes nothing of the repeats either.
                return true;
            }
            if (!is_plain_return(*key)) {
                return false;
            }
            press_return(widget);
            return true;
        case Qt::Key_Escape:
            if (modifiers != Qt::NoModifier || !back_) {
                return false;
            }
            back_();
            return true;
        default:
            return false;
    }
}

void FormKeys::step(QWidget* from, bool forward) {
    // Round the form: it is all its window shows besides its bars, so Tab stays in it.
    const qsizetype count = stops_.size();
    const qsizetype start = stops_.indexOf(from);
    for (qsizetype n = 1; n <= count; ++n) {
        QWidget* next = stops_[((start + (forward ? n : -n)) % count + count) % count];
        if (next->isEnabled() && next->isVisible() && takes_tab(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void FormKeys::press_return(QWidget* focused) {
    HeldReturn::swallow_until_released();
    // A focused button or link is the one the user chose; from any field Return finishes the form.
    if (auto* button = qobject_cast<QPushButton*>(focused)) {
        button->click();
    } else if (auto* label = qobject_cast<MyLabel*>(focused)) {
        label->click();
    } else if (QAbstractButton* finish = finish_button_()) {
        finish->click();
    }
}

bool takes_tab(const QWidget* widget) { return tab_stop(widget) && !widget->property(kPassedByTab).toBool(); }

void pass_by_tab(std::initializer_list<QWidget*> controls, bool passed) {
    for (QWidget* control : controls) {
        control->setProperty(kPassedByTab, passed);
    }
}

void reach_by_tab(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        if (qobject_cast<QLabel*>(control) != nullptr) {
            control->setProperty(kReachedByTab, true);
        } else {
            control->setFocusPolicy(Qt::TabFocus);
        }
    }
}

void click_as_the_mouse(QWidget* widget, const QPoint& pos, Qt::MouseButton button) {
    QPointer<QWidget> target = widget;
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The press may have taken the widget away (a row rebuilt by what it did).
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target.data(), &release);
    }
}

QRect keyboard_rect(QWidget* widget) {
    if (auto* cells = dynamic_cast<KeyboardCells*>(widget)) {
        return cells->keyboard_cell_rect();
    }
    return widget->rect();
}

bool scrolled_page(const QWidget* widget) {
    const QWidget* viewport = widget->parentWidget();
    const auto* area = viewport != nullptr ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget())
                                           : nullptr;
    return area != nullptr && area->viewport() == viewport;
}
