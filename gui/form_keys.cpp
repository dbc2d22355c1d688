#include "gui/form_keys.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include "gui/key_press.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "gui/style_classes/theme_style.h"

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
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr) {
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
        if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) != 0) {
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

void reach_by_tab(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        control->setFocusPolicy(Qt::TabFocus);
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

namespace {

// The ring over a control that draws none of its own (a row, a control a row paints): a child of that
// widget, over the control's place, that lets the pointer through.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void set_color(const QColor& color) { color_ = color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        draw_focus_ring(&painter, rect(), color_);
    }

private:
    QColor color_;
};

// The colour the ring runs over: the mean of the band along the edges of `where` as `widget` draws it,
// since a row paints its own grounds (a running row, a booked row, the band of a group) that no palette
// tells.
QColor ground_under(QWidget* widget, const QRect& where) {
    const QImage image = widget->grab(where).toImage();
    const int band = std::min({kFocusRingWidth, image.width(), image.height()});
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < band || y < band || x >= image.width() - band || y >= image.height() - band;
            if (!edge) {
                continue;
            }
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    if (count == 0) {
        return widget->palette().color(widget->backgroundRole());
    }
    return QColor::fromRgbF(static_cast<float>(red / count), static_cast<float>(green / count),
                            static_cast<float>(blue / count));
}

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
