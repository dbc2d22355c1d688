#include "gui/style_classes/outer_ring.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "gui/focus_ring.h"
#include "gui/form_keys.h"
#include "gui/style_classes/theme_style.h"

namespace {

// The nearest widget round the control that holds the whole ring, not beyond the window or the page of
// a scrolling view (the ring scrolls with it and is cut where the view ends); `ring` is in the control's
// coordinates.
QWidget* ring_holder(QWidget* control, const QRect& ring) {
    QWidget* holder = control->parentWidget();
    while (holder != nullptr && !holder->isWindow() && !scrolled_page(holder) &&
           !holder->rect().contains(QRect(control->mapTo(holder, ring.topLeft()), ring.size())) &&
           holder->parentWidget() != nullptr) {
        holder = holder->parentWidget();
    }
    return holder;
}

// Whether no widget stands over `widget` among its siblings.
bool on_top(const QWidget* widget) {
    const QObjectList& siblings = widget->parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        if ((*it)->isWidgetType()) {
            return *it == widget;
        }
    }
    return true;
}

}  // namespace

OuterRing::OuterRing(QWidget* control, std::function<QRect()> framed, std::function<QColor()> color)
    : QObject(control), control_(control), framed_(std::move(framed)), color_(std::move(color)) {
    control->installEventFilter(this);
}

bool OuterRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::Paint:
            // A widget round the control moved it (a layout, a scrolled view): the ring follows, once the
            // painting is over.
            if (control_->hasFocus() || (overlay_ && overlay_->isVisible())) {
                follow_later();
            }
            break;
        default:
            break;
    }
    return false;
}

void OuterRing::follow_later() {
    if (pending_) {
        return;
    }
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        follow();
    });
}

void OuterRing::follow() {
    // While the control has the keyboard focus and the keyboard is used, as the controls that draw their own ring.
    const bool shown = shows_keyboard_focus(control_) && control_->isVisible();
    if (!shown) {
        if (overlay_) {
            overlay_->hide();
        }
        return;
    }
    const QRect ring = framed_().adjusted(-kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
    QWidget* holder = ring_holder(control_, ring);
    if (holder == nullptr) {
        return;
    }
    if (!overlay_ || overlay_->parentWidget() != holder) {
        delete overlay_.data();
        overlay_ = new FocusRing(holder);
    }
    auto* overlay = static_cast<FocusRing*>(overlay_.data());
    overlay->set_color(color_());
    const QRect where(control_->mapTo(holder, ring.topLeft()), ring.size());
    if (overlay->geometry() != where) {
        overlay->setGeometry(where);
    }
    if (!overlay->isVisible()) {
        overlay->show();
    }
    // Over what the holder shows; raised only when something came over it, as raising repaints.
    if (!on_top(overlay)) {
        overlay->raise();
    }
}
