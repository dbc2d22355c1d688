#include "gui/page_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include "gui/focus_ring.h"
#include "gui/form_keys.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "gui/style_classes/theme_style.h"

namespace {

// Scrolls every view that holds `widget` so that `where` (in its coordinates) shows: Tab must not take
// the keyboard to a control the user cannot see.
void show_in_view(QWidget* widget, const QRect& where) {
    if (where.isEmpty()) {
        return;
    }
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(widget)) {
            continue;
        }
        const QRect in_content(widget->mapTo(area->widget(), where.topLeft()), where.size());
        const int margin = kFocusRingWidth + 2;
        area->ensureVisible(in_content.center().x(), in_content.center().y(), in_content.width() / 2 + margin,
                            in_content.height() / 2 + margin);
    }
}

// The controls that draw the ring themselves while they have the keyboard.
bool draws_own_ring(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const MyLabel*>(widget) != nullptr;
}

// A stop that Tab goes to now: shown, usable, and, for a painted row, with a control to stop at.
bool usable_stop(QWidget* widget) {
    if (!widget->isEnabled() || !widget->isVisible() || (widget->focusPolicy() & Qt::TabFocus) == 0) {
        return false;
    }
    auto* cells = dynamic_cast<KeyboardCells*>(widget);
    return cells == nullptr || cells->has_keyboard_cells();
}

}  // namespace

PageKeys::PageKeys(QTabWidget* notebook, std::function<QColor()> ring_color, std::function<bool()> blocked)
    : QObject(notebook), notebook_(notebook), ring_color_(std::move(ring_color)), blocked_(std::move(blocked)) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { place_ring(); });
}

QWidget* PageKeys::page() const { return notebook_->currentWidget(); }

bool PageKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    // The filter sees the key at every widget it passes up through: it acts where the key starts.
    if (focused != nullptr ? widget != focused : !widget->isWindow()) {
        return false;
    }
    QWidget* page = this->page();
    if (page == nullptr || !notebook_->isVisible() || widget->window() != notebook_->window() ||
        QApplication::activePopupWidget() != nullptr || (blocked_ && blocked_())) {
        return false;
    }
    // A control outside the notebook that the keyboard reached keeps its keys.
    if (focused != nullptr && !focused->isWindow() && focused != notebook_ && !notebook_->isAncestorOf(focused) &&
        (focused->focusPolicy() & Qt::TabFocus) != 0) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool in_page = focused != nullptr && page->isAncestorOf(focused);
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool backwards = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0;
            if ((modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) != Qt::NoModifier) {
                return false;
            }
            if ((modifiers & Qt::ControlModifier) != 0) {
                change_tab(!backwards);
            } else {
                step(in_page ? focused : nullptr, !backwards);
            }
            return true;
        }
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!in_page || modifiers != Qt::NoModifier) {
                return false;
            }
            if (key->isAutoRepeat()) {
                // The first press clicked; a held key clicks no more.
                return qobject_cast<QLineEdit*>(focused) == nullptr;
            }
            return press(focused, key->key() == Qt::Key_Space);
        case Qt::Key_Menu:
        case Qt::Key_F10:
            if (!in_page || key->isAutoRepeat() ||
                modifiers != (key->key() == Qt::Key_Menu ? Qt::NoModifier : Qt::ShiftModifier)) {
                return false;
            }
            return open_menu(focused);
        default:
            return false;
    }
}

void PageKeys::step(QWidget* from, bool forward) {
    QWidget* page = this->page();
    const QList<QWidget*> stops = keyboard_stops(page);
    const qsizetype count = stops.size();
    // Where the keyboard is: the stop itself, or the row a field of it stands in.
    qsizetype start = from == nullptr ? -1 : stops.indexOf(from);
    for (qsizetype i = count - 1; start < 0 && from != nullptr && i >= 0; --i) {
        if (stops[i]->isAncestorOf(from)) {
            start = i;
        }
    }
    if (start >= 0) {
        if (auto* cells = dynamic_cast<KeyboardCells*>(stops[start]); cells != nullptr && cells->step_cell(forward)) {
            place_ring();
            return;
        }
    }
    for (qsizetype n = 1; n <= count; ++n) {
        const qsizetype index = start < 0 ? (forward ? n - 1 : count - n)
                                          : ((start + (forward ? n : -n)) % count + count) % count;
        QWidget* next = stops[index];
        if (!usable_stop(next)) {
            continue;
        }
        if (auto* cells = dynamic_cast<KeyboardCells*>(next)) {
            cells->enter_cells(forward);
        } else {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        place_ring();
        return;
    }
}

void PageKeys::change_tab(bool forward) {
    const int count = notebook_->count();
    if (count == 0) {
        return;
    }
    notebook_->setCurrentIndex((notebook_->currentIndex() + (forward ? 1 : count - 1)) % count);
    // The keyboard waits before the page's first control: the next Tab goes there.
    notebook_->setFocus(Qt::OtherFocusReason);
}

bool PageKeys::press(QWidget* focused, bool space) {
    if (auto* cells = dynamic_cast<KeyboardCells*>(focused)) {
        cells->press_keyboard_cell();
        place_ring();
        return true;
    }
    if (qobject_cast<QLineEdit*>(focused) != nullptr) {
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
        if (space) {
            return false;
        }
        button->click();
        return true;
    }
    if (auto* combobox = qobject_cast<QComboBox*>(focused)) {
        if (space || combobox->isEditable()) {
            return false;
        }
        combobox->showPopup();
        return true;
    }
    if ((focused->focusPolicy() & Qt::TabFocus) == 0) {
        return false;
    }
    // A label or a row that the keyboard reached: it is clicked where the mouse would press.
    click_as_the_mouse(focused, focused->rect().center());
    return true;
}

bool PageKeys::open_menu(QWidget* focused) {
    // An entry and a list have menus of their own, which Qt opens for the key itself.
    if (qobject_cast<QLineEdit*>(focused) != nullptr || qobject_cast<QComboBox*>(focused) != nullptr) {
        return false;
    }
    QRect where = focused->rect();
    if (auto* cells = dynamic_cast<KeyboardCells*>(focused)) {
        where = cells->keyboard_cell_rect();
    }
    click_as_the_mouse(focused, where.center(), Qt::RightButton);
    return true;
}

void PageKeys::place_ring() {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && page() != nullptr && page()->isAncestorOf(focused)) {
        auto* cells = dynamic_cast<KeyboardCells*>(focused);
        show_in_view(focused, cells != nullptr ? cells->keyboard_cell_rect() : focused->rect());
    }
    QRect where;
    if (focused != nullptr && page() != nullptr && page()->isAncestorOf(focused) && !draws_own_ring(focused)) {
        if (auto* cells = dynamic_cast<KeyboardCells*>(focused)) {
            where = cells->keyboard_cell_rect();
        } else {
            where = focused->rect();
        }
    }
    if (where.isEmpty()) {
        if (ring_) {
            ring_->hide();
        }
        return;
    }
    if (!ring_ || ring_->parentWidget() != focused) {
        delete ring_.data();
        ring_ = new FocusRing(focused);
    }
    auto* ring = static_cast<FocusRing*>(ring_.data());
    ring->hide();
    const QColor wanted = ring_color_ ? ring_color_() : QColor(Qt::black);
    ring->set_color(standing_out(wanted, ground_under(focused, where)));
    ring->setGeometry(where);
    ring->raise();
    ring->show();
    ring->update();
}
