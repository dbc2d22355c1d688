#include "gui/focus_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "gui/form_keys.h"
#include "gui/style_classes/theme_style.h"

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::set_color(const QColor& color) {
    if (color != color_) {
        color_ = color;
        update();
    }
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_focus_ring(&painter, rect(), color_);
}

QColor ring_ground(QWidget* widget) {
    if (auto* cells = dynamic_cast<KeyboardCells*>(widget)) {
        return cells->keyboard_cell_ground();
    }
    return widget->palette().color(widget->backgroundRole());
}

namespace {

void set_keyboard_use(QWidget* window, bool on) {
    if (window->testAttribute(Qt::WA_KeyboardFocusChange) == on) {
        return;
    }
    window->setAttribute(Qt::WA_KeyboardFocusChange, on);
    // The control with the focus draws its ring, or stops drawing it.
    if (QWidget* focused = window->focusWidget()) {
        focused->update();
    }
}

bool is_modifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A press of a key in a window marks it as used by the keyboard, a press of the mouse as used by the
// pointer. Alone, a modifier (the Alt of Alt+Tab to another program) says nothing yet.
class KeyboardUse : public QObject {
public:
    explicit KeyboardUse(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) ||
            !watched->isWidgetType()) {
            return false;
        }
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (type != QEvent::KeyPress) {
            // A key that acts as a click sends the mouse's press itself: the keyboard is still used.
            if (!event->spontaneous()) {
                return false;
            }
            set_keyboard_use(window, false);
        } else if (!is_modifier(static_cast<QKeyEvent*>(event)->key())) {
            set_keyboard_use(window, true);
        }
        return false;
    }
};

}  // namespace

namespace {

constexpr const char* kRingsFollowKeyboard = "rings_follow_keyboard";

}  // namespace

void rings_follow_keyboard(QWidget* window) { window->window()->setProperty(kRingsFollowKeyboard, true); }

bool keyboard_in_use(const QWidget* widget) {
    const QWidget* window = widget->window();
    return !window->property(kRingsFollowKeyboard).toBool() || window->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool shows_keyboard_focus(const QWidget* widget) { return widget->hasFocus() && keyboard_in_use(widget); }

void note_keyboard_use(QWidget* window) { set_keyboard_use(window->window(), true); }

void follow_keyboard_use() {
    static QPointer<KeyboardUse> follower;
    if (!follower) {
        follower = new KeyboardUse(qApp);
    }
}
