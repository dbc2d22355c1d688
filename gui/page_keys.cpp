#include "gui/page_keys.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabBar>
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
    if (!widget->isEnabled() || !widget->isVisible() || !takes_tab(widget)) {
        return false;
    }
    auto* cells = dynamic_cast<KeyboardCells*>(widget);
    return cells == nullptr || cells->has_keyboard_cells();
}

// Where `stop` stands inside `frame` as the user reads it: a view's content as it stands unscrolled.
QRect place_in(QWidget* frame, QWidget* stop) { return {stop->mapTo(frame, QPoint(0, 0)), stop->size()}; }

// The outermost scrolled view between `frame` and `stop` whose content holds the stop, if any.
QScrollArea* outermost_view(QWidget* frame, QWidget* stop) {
    QScrollArea* found = nullptr;
    for (QWidget* up = stop->parentWidget(); up != nullptr && up != frame; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(stop)) {
            found = area;
        }
    }
    return found;
}

// Whether `rect` stands beside the line that starts with `first` and spans `line`: they overlap by at
// least half the smaller of the two heights.
bool on_line(const QRect& line, const QRect& first, const QRect& rect) {
    const int overlap = std::min(line.bottom(), rect.bottom()) - std::max(line.top(), rect.top()) + 1;
    return overlap * 2 >= std::min(first.height(), rect.height());
}

}  // namespace

QList<QWidget*> reading_order(QWidget* frame, const QList<QWidget*>& stops) {
    // A stop, or a view with the stops its content holds.
    struct Item {
        QRect place;
        QWidget* stop = nullptr;
        QScrollArea* view = nullptr;
        QList<QWidget*> inside;
    };
    QList<Item> items;
    QHash<QScrollArea*, qsizetype> view_items;
    for (QWidget* stop : stops) {
        QScrollArea* view = outermost_view(frame, stop);
        if (view == nullptr) {
            items.append({place_in(frame, stop), stop, nullptr, {}});
            continue;
        }
        auto at = view_items.find(view);
        if (at == view_items.end()) {
            at = view_items.insert(view, items.size());
            items.append({place_in(frame, view), nullptr, view, {}});
        }
        items[*at].inside.append(stop);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.place.left() < b.place.left();
    });
    QList<QWidget*> ordered;
    ordered.reserve(stops.size());
    for (qsizetype start = 0; start < items.size();) {
        QRect line = items[start].place;
        qsizetype end = start + 1;
        while (end < items.size() && on_line(line, items[start].place, items[end].place)) {
            line |= items[end].place;
            ++end;
        }
        std::stable_sort(items.begin() + start, items.begin() + end,
                         [](const Item& a, const Item& b) { return a.place.left() < b.place.left(); });
        for (qsizetype i = start; i < end; ++i) {
            if (items[i].view != nullptr) {
                ordered.append(reading_order(items[i].view->widget(), items[i].inside));
            } else {
                ordered.append(items[i].stop);
            }
        }
        start = end;
    }
    return ordered;
}

PageKeys::PageKeys(QTabWidget* notebook, std::function<QColor()> ring_color, std::function<bool()> blocked)
    : QObject(notebook), notebook_(notebook), ring_color_(std::move(ring_color)), blocked_(std::move(blocked)) {
    follow_keyboard_use();
    // The lists take the focus at a start and on a click of a tab: no ring says so.
    rings_follow_keyboard(notebook_);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { place_ring(); });
}

void PageKeys::add_areas(const QList<QWidget*>& areas) {
    for (QWidget* area : areas) {
        areas_.append(area);
    }
    stops_stale_ = true;
}

void PageKeys::set_typing_field(QWidget* page, QWidget* field) { typing_fields_.insert(page, field); }

QWidget* PageKeys::page() const { return notebook_->currentWidget(); }

void PageKeys::wait_before_the_page() {
    // The notebook hands the keys to its tab bar, which takes no Tab and shows no ring: what is typed
    // there reaches no control of the page.
    notebook_->setFocus(Qt::OtherFocusReason);
}

void PageKeys::page_opened() {
    if (changing_tab_) {
        return;
    }
    QWidget* field = typing_fields_.value(page());
    if (field != nullptr && field->isVisible() && field->isEnabled()) {
        field->setFocus(Qt::OtherFocusReason);
    } else {
        wait_before_the_page();
    }
}

bool PageKeys::in_reach(const QWidget* widget) const {
    QWidget* page = this->page();
    if (page != nullptr && page->isAncestorOf(widget)) {
        return true;
    }
    return std::any_of(areas_.begin(), areas_.end(),
                       [widget](const QPointer<QWidget>& area) { return area && area->isAncestorOf(widget); });
}

void PageKeys::note_change(QObject* watched, QEvent* event) {
    if (stops_stale_ || placing_ring_ || !watched->isWidgetType()) {
        return;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Move) {
        // A view scrolled: its content moved as a whole, and what it holds keeps its order.
        if (scrolled_page(widget)) {
            return;
        }
    }
    if (widget->window() == notebook_->window()) {
        stops_stale_ = true;
    }
}

const QList<QWidget*>& PageKeys::stops() {
    QWidget* page = this->page();
    if (page == nullptr) {
        stops_.clear();
        return stops_;
    }
    if (!stops_stale_ && stops_page_ == page) {
        return stops_;
    }
    ++gatherings_;
    // One walk round the window's focus chain gives the stops of the page and of the areas beside it.
    QList<QWidget*> found;
    for (QWidget* stop : keyboard_stops(notebook_->window())) {
        if (stop->isVisible() && in_reach(stop)) {
            found.append(stop);
        }
    }
    stops_ = reading_order(notebook_->window(), found);
    stops_page_ = page;
    stops_stale_ = false;
    return stops_;
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                note_change(watched, event);
            }
            return false;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
            note_change(watched, event);
            return false;
        case QEvent::MouseButtonPress:
            // The pointer is used: the ring leaves what has the focus.
            if (ring_ && event->spontaneous() && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == notebook_->window()) {
                ring_->hide();
            }
            if (watched == notebook_->tabBar()) {
                // The keys leave the page before it hides: the toolkit would hand them to a control of
                // the page that opens, and scroll to it, before `page_opened` places them.
                QTabBar* bar = notebook_->tabBar();
                const int pressed = bar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                QWidget* focused = QApplication::focusWidget();
                if (pressed >= 0 && pressed != bar->currentIndex() && focused != nullptr && page() != nullptr &&
                    page()->isAncestorOf(focused)) {
                    wait_before_the_page();
                }
            }
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
    }
    if (!watched->isWidgetType()) {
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
    const bool in_reach = focused != nullptr && this->in_reach(focused);
    // A control outside what the keys go round that the keyboard reached keeps its keys.
    if (focused != nullptr && !focused->isWindow() && focused != notebook_ && !in_reach &&
        takes_tab(focused)) {
        return false;
    }
    note_keyboard_use(widget);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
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
                step(in_reach ? focused : nullptr, !backwards);
            }
            return true;
        }
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!in_reach || modifiers != Qt::NoModifier) {
                return false;
            }
            if (key->isAutoRepeat()) {
                // The first press clicked; a held key clicks no more.
                return qobject_cast<QLineEdit*>(focused) == nullptr;
            }
            return press(focused, key->key() == Qt::Key_Space);
        case Qt::Key_Menu:
        case Qt::Key_F10:
            if (!in_reach || key->isAutoRepeat() ||
                modifiers != (key->key() == Qt::Key_Menu ? Qt::NoModifier : Qt::ShiftModifier)) {
                return false;
            }
            return open_menu(focused);
        default:
            return false;
    }
}

void PageKeys::step(QWidget* from, bool forward) {
    const QList<QWidget*>& stops = this->stops();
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
    // The keyboard waits before the page's first control: the next Tab goes there.
    wait_before_the_page();
    const QScopedValueRollback changing(changing_tab_, true);
    notebook_->setCurrentIndex((notebook_->currentIndex() + (forward ? 1 : count - 1)) % count);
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
    if (!takes_tab(focused)) {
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
    // The menu the keyboard asks for goes to the stop and, while none takes it, up to the row it stands
    // in, as the toolkit passes it on. What offers its menu on the mouse's second button alone gets that
    // press at the same place.
    const QPoint at = keyboard_rect(focused).center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    request.ignore();
    QApplication::sendEvent(focused, &request);
    if (!request.isAccepted()) {
        click_as_the_mouse(focused, at, Qt::RightButton);
    }
    return true;
}

void PageKeys::place_ring() {
    QWidget* focused = QApplication::focusWidget();
    const bool reached = focused != nullptr && in_reach(focused);
    if (reached) {
        show_in_view(focused, keyboard_rect(focused));
    }
    // Only a stop Tab reaches is ringed, and only while the keyboard is used: a list's view that took
    // the focus at a start or on a click shows nothing.
    QRect where;
    if (reached && keyboard_in_use(focused) && !draws_own_ring(focused) &&
        qobject_cast<QAbstractScrollArea*>(focused) == nullptr && usable_stop(focused)) {
        where = keyboard_rect(focused);
    }
    const QScopedValueRollback placing(placing_ring_, true);
    if (where.isEmpty()) {
        if (ring_) {
            ring_->hide();
        }
        return;
    }
    if (!ring_ || ring_->parentWidget() != focused) {
        delete ring_.data();
        ring_ = new FocusRing(focused);
        ring_->setObjectName("focus_ring");
    }
    auto* ring = static_cast<FocusRing*>(ring_.data());
    const QColor wanted = ring_color_ ? ring_color_() : QColor(Qt::black);
    ring->set_color(standing_out(wanted, ring_ground(focused)));
    ring->setGeometry(where);
    ring->raise();
    ring->show();
    ring->update();
}
