/*
 * Shows small borderless windows beside widgets: after a delay under the pointer, on keyboard
 * focus, or with a clock's time that keeps itself current. Pointer and focus events reach
 * TipBase::eventFilter, which calls the subclass's enter(); that starts a scheduler timer, whose
 * callback calls draw() to build the window kept in tw. Before a timer starts or a window appears,
 * the tip claims a place with the application-wide TipGuard, which dismisses tips on presses,
 * wheel turns, hidden widgets and newly shown windows. A tip with neither a timer id nor a window
 * is idle and gives its place back.
 */
#include "gui/tips.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <typeinfo>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/form_keys.h"
#include "gui/style_classes/style_classes.h"

namespace {

// The room between a tip flipped above its widget and the widget.
constexpr int kTipGap = 2;

// Both directions count: Tab forward and Shift+Tab backward. Focus given by a click, by code or by
// window activation carries another reason.
bool is_tab_reason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

}  // namespace

// ---- tip windows ----------------------------------------------------------------------------------------

QPoint tip_anchor(const QWidget* widget, int rel_x, int rey_y) {
    // Example: a line edit at (100, 200) on screen, offset (10, 10) and a text cursor at (30, 4)
    // within it give (140, 214). A widget without text input stops at (110, 210).
    QPoint anchor = widget->mapToGlobal(QPoint(0, 0)) + QPoint(rel_x, rey_y);
    const QLineEdit* line = qobject_cast<const QLineEdit*>(widget);
    if (auto* combo = qobject_cast<const QComboBox*>(widget);
        combo != nullptr && combo->lineEdit() != nullptr) {
        line = combo->lineEdit();
        // The cursor rectangle below is in the line edit's own coordinates, so the line edit's
        // place within the combobox has to be added first.
        anchor += line->pos();
    }
    if (line != nullptr) {
        anchor += line->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft();
    } else if (auto* text = qobject_cast<const QTextEdit*>(widget)) {
        // cursorRect() counts from the viewport, which lies inside the text edit's frame; hence
        // the viewport's position is added too.
        anchor += text->viewport()->pos() + text->cursorRect().topLeft();
    }
    return anchor;
}

// Example with an area of 1920 x 1080 at (0, 0), a widget at y 1040 and a 200 x 40 tip wanted at
// (1800, 1060): 1060 + 40 passes 1080, so y becomes 1040 - 2 - 40 = 998, and x is pulled back to
// 1920 - 200 = 1720.
QPoint within_work_area(const QWidget* widget, const QPoint& wanted, const QSize& size) {
    const QScreen* screen = widget->screen();
    if (screen == nullptr) {
        return wanted;
    }
    const QRect area = screen->availableGeometry();
    if (!area.contains(widget->window()->geometry())) {
        // A window moved past the edge: its tips stay beside their widgets, off the area with them.
        return wanted;
    }
    QPoint place = wanted;
    // Computed from origin and size because QRect::right() and bottom() give the last pixel
    // inside, one less than the edge needed here.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    if (place.y() + size.height() > bottom) {
        // Below it there is no room: the tip stands above its widget.
        place.setY(widget->mapToGlobal(QPoint(0, 0)).y() - kTipGap - size.height());
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A tip wider than the area then starts at its left edge.
    place.setX(std::clamp(place.x(), area.x(), std::max(area.x(), right - size.width())));
    place.setY(std::clamp(place.y(), area.y(), std::max(area.y(), bottom - size.height())));
    return place;
}

QWidget* draw_tip_window(QWidget* widget, DataManager& data_manager,
                         const std::function<QPoint(const QSize&)>& place, const QString& text,
                         MyTipLabel** label_out) {
    // A tip only tells: clicks go through it to what lies below.
    auto* window = new QWidget(widget, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           Qt::WindowTransparentForInput);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new MyFrame(window, data_manager);
    frame->set_highlight_thickness(1);
    frame->set_highlight_color(style_color(data_manager.get_style_dict(), "font_color"));
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    auto* label = new MyTipLabel(frame, data_manager, text);
    label->setContentsMargins(3, 1, 3, 1);
    inner->addWidget(label);
    // The size must be final before `place` is asked and the work area is checked, and the move
    // comes before show() so that the tip does not appear elsewhere first.
    window->adjustSize();
    window->move(within_work_area(widget, place(window->size()), window->size()));
    window->show();
    if (label_out != nullptr) {
        *label_out = label;
    }
    return window;
}

// ---- TipGuard -------------------------------------------------------------------------------------------

namespace {

// Keeps tips from outliving what they belong to. One hover tip at a time is scheduled or shown; it goes
// on any press, a wheel turn (its row may scroll away), when its widget or a parent of it is hidden
// (a page switch) and when another window (a menu, a dialog) opens. Responses to a press go the same
// way except on a press, which is what they answer. The guard watches the application's events only
// while some tip is active.
class TipGuard : public QObject {
public:
    static TipGuard& instance() {
        // The guard belongs to the application object. The QPointer turns null when that object
        // deletes it, so a later call makes a new guard instead of using a dangling pointer.
        static QPointer<TipGuard> guard;
        if (!guard) {
            guard = new TipGuard(qApp);
        }
        return *guard;
    }

    // The slot is emptied before the previous tip is dismissed, because dismissing comes back into
    // release(). If that takes the event filter off, watch() at the end puts it on again.
    void claim_hover(TipBase* tip) {
        if (hover_ != nullptr && hover_ != tip) {
            QPointer<TipBase> previous = hover_;
            hover_ = nullptr;
            previous->dismiss();
        }
        hover_ = tip;
        watch();
    }
    void add_response(TipBase* tip) {
        if (!responses_.contains(tip)) {
            responses_.append(tip);
        }
        watch();
    }
    // Also runs from ~TipBase, before QObject's destructor clears the QPointers, so the tip is
    // still found by its address. Entries that have already turned null are swept out as well;
    // with no tip left, the application filter comes off.
    void release(TipBase* tip) {
        if (hover_ == tip) {
            hover_ = nullptr;
        }
        responses_.removeAll(tip);
        responses_.removeAll(nullptr);
        if (hover_ == nullptr && responses_.isEmpty() && watching_) {
            qApp->removeEventFilter(this);
            watching_ = false;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::ContextMenu:
                dismiss_hover();
                break;
            case QEvent::Wheel:
                dismiss_all();
                break;
            case QEvent::Show:
                // Tip windows are left out: the Show event of a tip's own window would otherwise
                // dismiss the tip that is just appearing.
                if (auto* widget = qobject_cast<QWidget*>(watched);
                    widget != nullptr && widget->isWindow() && widget->windowType() != Qt::ToolTip) {
                    dismiss_all();
                }
                break;
            case QEvent::Hide:
                if (hover_ != nullptr && watched == hover_->get_widget()) {
                    dismiss_hover();
                }
                // Loops over a copy, since dismiss() leads to release(), which removes entries
                // from responses_ during the loop.
                for (const QPointer<TipBase>& tip : QList<QPointer<TipBase>>(responses_)) {
                    if (tip && watched == tip->get_widget()) {
                        tip->dismiss();
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    explicit TipGuard(QObject* parent) : QObject(parent) {}

    void watch() {
        if (!watching_) {
            qApp->installEventFilter(this);
            watching_ = true;
        }
    }
    void dismiss_hover() {
        // A local pointer is used because hover_ is cleared by release() while the tip is still
        // being dismissed.
        if (QPointer<TipBase> tip = hover_) {
            tip->dismiss();
        }
    }
    void dismiss_all() {
        dismiss_hover();
        for (const QPointer<TipBase>& tip : QList<QPointer<TipBase>>(responses_)) {
            if (tip) {
                tip->dismiss();
            }
        }
    }

    QPointer<TipBase> hover_;
    QList<QPointer<TipBase>> responses_;
    bool watching_ = false;
};

}  // namespace

// ---- TipBase --------------------------------------------------------------------------------------------

TipBase::TipBase(QWidget* w, App& app, int x, int y, int wait)
    : QObject(w),
      widget(w),
      main_app(app),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      rel_x(x),
      rey_y(y),
      waittime(wait) {}

// The timer's callback holds `this`, so it must be cancelled before the object goes. qApp is null
// once the application object is gone, and then no guard may be created just to release from it.
TipBase::~TipBase() {
    if (id) {
        main_app.scheduler().cancel(*id);
        id.reset();
    }
    delete tw.data();
    if (qApp != nullptr) {
        TipGuard::instance().release(this);
    }
}

void TipBase::unschedule() {
    if (id) {
        main_app.scheduler().cancel(*id);
        id.reset();
    }
    release_if_idle();
}

void TipBase::hidetip() {
    // Tip windows run no handlers of their own, so they can go at once.
    delete tw.data();
    tw = nullptr;
    label = nullptr;
    release_if_idle();
}

void TipBase::dismiss() {
    unschedule();
    hidetip();
}

// The place with the guard lasts as long as a timer is pending or a window stands. Taking away one
// of the two leaves the tip registered while the other remains.
void TipBase::release_if_idle() {
    if (!id && !tw) {
        TipGuard::instance().release(this);
    }
}

void TipBase::claim() {
    if (is_response()) {
        TipGuard::instance().add_response(this);
    } else {
        TipGuard::instance().claim_hover(this);
    }
}

MyTipLabel* TipBase::get_label() const { return label; }

void TipBase::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
}

// hidetip() comes first and may give up the guard's place, as no timer is pending when a timer
// callback draws; claim() must therefore follow it. A widget that is gone ends the call with
// nothing shown.
void TipBase::draw(const QString& text) {
    hidetip();
    if (!widget) {
        return;
    }
    claim();
    MyTipLabel* tip_label = nullptr;
    auto place = [this](const QSize& size) {
        return placement ? widget->mapToGlobal(placement(size)) : tip_anchor(widget, rel_x, rey_y);
    };
    tw = draw_tip_window(widget, data_manager, place, text, &tip_label);
    label = tip_label;
}

// Holds at most one timer per tip: a new start cancels the pending one, so repeated calls push the
// showing back instead of adding to it.
void TipBase::start_timer(int ms, std::function<void()> callback) {
    if (id) {
        main_app.scheduler().cancel(*id);
        id.reset();
    }
    claim();
    // The id is cleared before the callback runs, so a timer started inside the callback keeps its
    // own id. If the callback neither drew nor started anything, the tip gives up its place
    // afterwards.
    id = main_app.scheduler().call_later(this, ms, [this, callback = std::move(callback)] {
        id.reset();
        callback();
        release_if_idle();
    });
}

void TipBase::bind_pointer() {
    if (auto* button = qobject_cast<MyButton*>(widget.data())) {
        button->set_own_hover(false);
    }
    widget->installEventFilter(this);
}

void TipBase::show_on_keyboard_focus() {
    with_focus_ = true;
    if (widget && !takes_tab(widget)) {
        // Reached by Tab alone: a click on the mark leaves the keyboard where it is.
        widget->setFocusPolicy(Qt::TabFocus);
    }
}

// Example: the pointer enters and enter() runs; Tab then brings the focus, which only sets
// focused_; the pointer leaves and the tip stays; on FocusOut neither flag is set and leave()
// runs. Returning false lets the widget handle its events as usual.
bool TipBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget) {
        return false;
    }
    // The pointer and the keyboard each hold the tip open; it goes once neither does.
    switch (event->type()) {
        case QEvent::Enter:
            pointed_ = true;
            if (!focused_) {
                enter();
            }
            break;
        case QEvent::Leave:
            pointed_ = false;
            if (!focused_) {
                leave();
            }
            break;
        case QEvent::FocusIn:
            // Only Tab brings the tip with the focus: the keys a click, a page or a window coming back
            // gave the mark are no sign that the user looks at it.
            if (with_focus_ && !focused_ && is_tab_reason(static_cast<QFocusEvent*>(event)->reason())) {
                focused_ = true;
                if (!pointed_) {
                    keyboard_enter();
                }
            }
            break;
        case QEvent::FocusOut:
            if (focused_) {
                focused_ = false;
                if (!pointed_) {
                    leave();
                }
            }
            break;
        default:
            break;
    }
    return false;
}

namespace {

// Only the exact classes take the tips' colouring, not classes derived from them.
MyLabel* exact_label(QWidget* widget) {
    // The null test has to come first, since typeid on a dereferenced null pointer throws. On an
    // object with virtual methods it yields the actual class.
    return widget != nullptr && typeid(*widget) == typeid(MyLabel) ? static_cast<MyLabel*>(widget) : nullptr;
}
MyButton* exact_button(QWidget* widget) {
    return widget != nullptr && typeid(*widget) == typeid(MyButton) ? static_cast<MyButton*>(widget)
                                                                    : nullptr;
}

}  // namespace

// A hook takes the place of the widget's own colouring altogether: it gets the colour for on and
// an empty optional for off. Without a hook, only a plain MyLabel is coloured.
void TipBase::highlight_label(bool on) {
    if (highlight_hook) {
        if (highlight) {
            highlight_hook(on ? std::optional<QColor>(style_color(style_dict, "highlight_color_yellow"))
                              : std::nullopt);
        }
        return;
    }
    MyLabel* my_label = exact_label(widget);
    if (my_label == nullptr || !highlight) {
        return;
    }
    if (on) {
        // Read at the moment of switching on, so the colour put back is the one the label had just
        // before. Switching off without an earlier switch-on changes nothing.
        normal_bg = my_label->background_color();
        my_label->set_background_color(style_color(style_dict, "highlight_color_yellow"));
    } else if (normal_bg) {
        my_label->set_background_color(*normal_bg);
    }
}

// ---- CreateToolTip --------------------------------------------------------------------------------------

CreateToolTip::CreateToolTip(QWidget* w, App& app, int x, int y, const QString& tip_text, bool highlight_on)
    : TipBase(w, app, x, y, 500), text(tip_text) {
    highlight = highlight_on;
    bind_pointer();
}

// The timer starts even for an empty text, because the text may be set during the wait; showtip()
// decides when the time is up.
void CreateToolTip::enter() {
    if (MyButton* button = exact_button(widget)) {
        button->set_background_color(style_color(style_dict, "selected_color_grey"));
    }
    if (!text.isEmpty()) {
        highlight_label(true);
    }
    schedule();
}

void CreateToolTip::schedule() {
    start_timer(waittime, [this] { showtip(); });
}

void CreateToolTip::showtip() {
    if (text.isEmpty()) {
        return;
    }
    draw(text);
}

void CreateToolTip::leave() {
    if (MyButton* button = exact_button(widget)) {
        button->set_background_color(style_color(style_dict, "btn_color_grey"));
    }
    highlight_label(false);
    unschedule();
    hidetip();
}

// ---- TimeTip --------------------------------------------------------------------------------------------

TimeTip::TimeTip(QWidget* w, App& app, int x, int y, std::function<QString()> passed, const QString& column,
                 bool highlight_on, bool own_pointer_handlers)
    : TipBase(w, app, x, y, 500), passed_time(std::move(passed)), time_column(column) {
    highlight = highlight_on;
    without_correction_time = data_manager.language_text("without_correction_time");
    if (own_pointer_handlers) {
        bind_pointer();
    }
}

void TimeTip::refresh() {
    TipBase::refresh();
    without_correction_time = data_manager.language_text("without_correction_time");
}

void TimeTip::enter() {
    highlight_label(true);
    schedule();
}

void TimeTip::leave() {
    highlight_label(false);
    dismiss();
}

// The refresh timer is separate from the base's id, so it must be cancelled here before the base
// takes away the showing timer and the window.
void TimeTip::dismiss() {
    if (refresh_id_) {
        main_app.scheduler().cancel(*refresh_id_);
        refresh_id_.reset();
    }
    TipBase::dismiss();
}

void TimeTip::schedule() {
    start_timer(waittime, [this] { showtip(); });
}

// The window is drawn empty and filled at once by update_frame(), which then keeps the text
// current.
void TimeTip::showtip() {
    draw(QString());
    update_frame();
}

// Starts itself again every 500 ms. The chain ends at the first call that finds the window or the
// label gone. The window is resized after each text, as its width may change.
void TimeTip::update_frame() {
    refresh_id_.reset();
    if (!tw || !label) {
        return;
    }
    label->setText(without_correction_time + ": " + (passed_time ? passed_time() : QString()));
    tw->adjustSize();
    refresh_id_ = main_app.scheduler().call_later(tw, 500, [this] { update_frame(); });
}
