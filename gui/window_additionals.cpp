/*
 * Guards the main window's input under dialogs, brings windows to the front with or without the
 * keyboard, shows tips, and builds the program's dialogs. A dialog's constructor sets its colours,
 * lets run_main_frame() build title bar, scrolling body and buttons, fills the body and ends with
 * open(). Constructing a DialogFrame disables the main window through GuiShell; the close methods
 * share closed_, so the first one counts, and the destructor releases the hold if none ran.
 * Editing dialogs check their input, write through write_and_update() and close only when that
 * succeeds.
 */
#include "gui/window_additionals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "core/account_input.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/data_views.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "core/record_input.h"
#include "core/time_source.h"
#include "core/user_files.h"
#include "gui/form_keys.h"
#include "gui/gui_shell.h"
#include "gui/key_press.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"
#include "platform/platform.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// ---- InputGate ------------------------------------------------------------------------------------------

InputGate::InputGate(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

// qApp is null once the application object is gone; there is then no filter left to take off.
InputGate::~InputGate() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

// Sets the window whose input is held back. Without a root the filter lets everything through,
// whatever the depth.
void InputGate::set_root(QWidget* root) { root_ = root; }

// Takes one level off. At depth 2, one call leaves 1 and the root still blocked; the next opens
// it. A call at 0 changes nothing, so surplus calls cannot drive the count below zero and upset a
// later hold.
void InputGate::enable() {
    if (depth_ > 0) {
        --depth_;
    }
}

// Returning true swallows the event. That happens for the input types listed, and only for widgets
// whose top-level window is the root, so a dialog, being a window of its own, keeps working while
// the root below is blocked. Painting, layout and timer events fall to the default and go on.
bool InputGate::eventFilter(QObject* watched, QEvent* event) {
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
    // Events for objects that are not widgets also pass through an application filter; the cast
    // gives null for them and they are let through.
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->window() == root_;
}

// ---- FocusHold ------------------------------------------------------------------------------------------

FocusHold::FocusHold(QWidget& window) : QObject(&window), window_(&window) {
    // winId() forces the platform window into being. Before the first showing windowHandle() would
    // be null, and the flag has to stand before the window is mapped.
    window.winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    // Installed after the input gate, so it sees the presses the gate swallows on a window under a
    // dialog.
    qApp->installEventFilter(this);
}

// Ends the hold: the window accepts focus again and is activated at once. The flag must be cleared
// before activateWindow(), as a window that refuses focus would not take the keyboard.
void FocusHold::release() {
    qApp->removeEventFilter(this);
    // No longer the window's hold, also while it waits to be deleted: a later one is made anew.
    setParent(nullptr);
    if (window_) {
        if (QWindow* handle = window_->windowHandle()) {
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        }
        window_->activateWindow();
    }
    // Deleted later, not now, because release() also runs from this object's own eventFilter().
    deleteLater();
}

// Any mouse press inside the held window ends the hold. The event is not consumed, so the press
// still does what it was meant for.
bool FocusHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
        release();
    }
    return false;
}

// Shows the window, out of its minimized state if need be, and returns the hold that is on it
// afterwards, or null. With take_focus an existing hold is released. Without it, a hidden or
// minimized window that is not active gets a hold unless it already has one; a window that is
// already visible gets none.
FocusHold* restore_window(QWidget& window, bool take_focus) {
    // Direct children only: a dialog below this window in the object tree can carry a hold of its
    // own, which is not meant here.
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
        hold = new FocusHold(window);
    }
    // Takes away the minimized bit alone, so a maximized window comes back maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    return hold;
}

// A window without a permanent stay-on-top hint gets it for one round of events and loses it
// again, which lifts the window without pinning it there. A window that has the hint for good, as
// dialogs do, goes straight to raise(). Returns the hold of restore_window(), or null if there is
// none or the window went away.
FocusHold* bring_to_front(QWidget& window, bool take_focus) {
    // Guarded pointers throughout, because processEvents() below runs other handlers that may
    // delete the window, its platform handle or the hold.
    QPointer<FocusHold> hold = restore_window(window, take_focus);
    QPointer<QWidget> shown = &window;
    // Through the platform window: the widget's own flag change would hide and re-create it.
    QPointer<QWindow> handle = window.windowHandle();
    if (handle && !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags | Qt::WindowStaysOnTopHint);
        // Lets the changed flags take effect before they are withdrawn. User input is kept out of
        // this round, but timers and other events still run.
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

// ---- tip windows ----------------------------------------------------------------------------------------

QPoint tip_anchor(const QWidget* widget, int rel_x, int rey_y) {
    // Offsets add up in screen coordinates. Example: a line edit at (300, 150), offset (0, 30) and
    // a text cursor at (12, 3) give (312, 183).
    QPoint anchor = widget->mapToGlobal(QPoint(0, 0)) + QPoint(rel_x, rey_y);
    const QLineEdit* line = qobject_cast<const QLineEdit*>(widget);
    if (auto* combo = qobject_cast<const QComboBox*>(widget);
        combo != nullptr && combo->lineEdit() != nullptr) {
        // For an editable combobox the text cursor belongs to the inner line edit, so that field's
        // place within the combobox is added before its cursor position.
        line = combo->lineEdit();
        anchor += line->pos();
    }
    if (line != nullptr) {
        anchor += line->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft();
    } else if (auto* text = qobject_cast<const QTextEdit*>(widget)) {
        // The cursor rectangle of a text edit is relative to its viewport, not to the widget, so
        // both are added.
        anchor += text->viewport()->pos() + text->cursorRect().topLeft();
    }
    return anchor;
}

// Builds the window, nesting a bordered frame and a label with a one-pixel inner margin for the
// border to show in, and returns it already visible. The window is a child of `widget` and goes
// with it; a caller that wants it gone earlier deletes it, as hidetip() does.
QWidget* draw_tip_window(QWidget* widget, DataManager& data_manager, const QPoint& anchor,
                         const QString& text, MyTipLabel** label_out) {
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
    // Fits the window to its label before it is shown, so that it opens at its final size.
    window->adjustSize();
    window->move(anchor);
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
        static QPointer<TipGuard> guard;
        // Created on first use as a child of the application object. When that object deletes it
        // the pointer turns null, and a later call would make a fresh guard.
        if (!guard) {
            guard = new TipGuard(qApp);
        }
        return *guard;
    }

    // Claiming for the tip that already holds the slot dismisses nothing. For another tip the slot
    // is cleared first, since the previous one calls release() on its way out; watch() then makes
    // sure the filter is on for the new one.
    void claim_hover(TipBase* tip) {
        if (hover_ != nullptr && hover_ != tip) {
            QPointer<TipBase> previous = hover_;
            hover_ = nullptr;
            previous->dismiss();
        }
        hover_ = tip;
        watch();
    }
    // Several responses may be active side by side. A tip that claims again, as it does with each
    // restarted timer, is not entered twice.
    void add_response(TipBase* tip) {
        if (!responses_.contains(tip)) {
            responses_.append(tip);
        }
        watch();
    }
    // Forgets the tip in both places and drops entries whose tip has been destroyed. The
    // application filter costs a call for each event, so it is removed as soon as no tip is
    // registered.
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
    // Observes only: every path returns false, so the events reach their receivers unchanged.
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
                // A tip window is itself a window being shown; without the ToolTip test each tip
                // would dismiss itself on opening.
                if (auto* widget = qobject_cast<QWidget*>(watched);
                    widget != nullptr && widget->isWindow() && widget->windowType() != Qt::ToolTip) {
                    dismiss_all();
                }
                break;
            case QEvent::Hide:
                if (hover_ != nullptr && watched == hover_->get_widget()) {
                    dismiss_hover();
                }
                // A copy is walked because dismiss() removes the tip from responses_ by way of
                // release(). The null test covers a tip destroyed by an earlier step of the loop.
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
        // Keeps its own guarded pointer, as release() clears hover_ in the middle of dismiss().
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

// Cancels the timer, whose callback would otherwise run on a destroyed object, then removes the
// window and leaves the guard. The guard is asked only while an application object exists, since
// instance() would otherwise create one without a parent.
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

// Stops a waiting timer and leaves a visible tip standing. With no window either, the tip becomes
// idle and leaves the guard.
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

// A tip is idle when it has no pending timer and no window. Both unschedule() and hidetip() end
// here, so whichever of them comes second gives the guard's place back.
void TipBase::release_if_idle() {
    if (!id && !tw) {
        TipGuard::instance().release(this);
    }
}

// is_response() decides the place: responses may stand beside one another, while a hover tip
// pushes out the hover tip before it.
void TipBase::claim() {
    if (is_response()) {
        TipGuard::instance().add_response(this);
    } else {
        TipGuard::instance().claim_hover(this);
    }
}

void TipBase::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
}

// Replaces a tip that is already shown. claim() must come after hidetip(), which may have given up
// the place, and before the new window is shown, so that the guard is watching by then.
void TipBase::draw(const QString& text) {
    hidetip();
    if (!widget) {
        return;
    }
    claim();
    MyTipLabel* tip_label = nullptr;
    tw = draw_tip_window(widget, data_manager, tip_anchor(widget, rel_x, rey_y), text, &tip_label);
    label = tip_label;
}

// A tip has one timer slot: starting again cancels the pending timer and begins the wait anew.
void TipBase::start_timer(int ms, std::function<void()> callback) {
    if (id) {
        main_app.scheduler().cancel(*id);
        id.reset();
    }
    claim();
    // The id is cleared before the callback, which may start the next timer, as a countdown does;
    // clearing it afterwards would lose the new id. The last call frees the guard's place when the
    // callback left nothing behind.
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

// Turns the pointer's coming and going into enter() and leave(). Events are passed on, so the
// widget's own handling still takes place.
bool TipBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget) {
        if (event->type() == QEvent::Enter) {
            enter();
        } else if (event->type() == QEvent::Leave) {
            leave();
        }
    }
    return false;
}

namespace {

// Only the exact classes take the tips' colouring, not classes derived from them.
MyLabel* exact_label(QWidget* widget) {
    // typeid compares the actual class, where a cast would also accept derived ones. The null test
    // must precede it, since typeid on a dereferenced null pointer throws.
    return widget != nullptr && typeid(*widget) == typeid(MyLabel) ? static_cast<MyLabel*>(widget) : nullptr;
}
MyButton* exact_button(QWidget* widget) {
    return widget != nullptr && typeid(*widget) == typeid(MyButton) ? static_cast<MyButton*>(widget)
                                                                    : nullptr;
}

}  // namespace

// With a hook the widget itself is left alone, even when highlighting is off. Otherwise only a
// plain MyLabel is coloured; its background is saved at switch-on and put back at switch-off, and
// a switch-off with nothing saved does nothing.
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

// Button colouring and label highlighting start at once, while the tip waits for its timer. The
// timer is started for an empty text too, since the text is looked at again when it runs out.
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

// An empty text draws nothing; the timer's wrapper then releases the tip from the guard.
void CreateToolTip::showtip() {
    if (text.isEmpty()) {
        return;
    }
    draw(text);
}

// Undoes the steps of enter(), whether the tip is already showing or its timer still runs.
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

// The caption is kept in a member of its own, so it has to be read again after the base has taken
// the new tables. A shown tip picks it up at its next 500 ms update.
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

// Two timers can be pending: the base's id for the showing and refresh_id_ for the updates. The
// second is cancelled here, the first by the base.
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

// draw() makes an empty tip because the text is composed in update_frame(), which is called at
// once and not after the first 500 ms.
void TimeTip::showtip() {
    draw(QString());
    update_frame();
}

void TimeTip::update_frame() {
    // The timer that led here has run out, so its id is dropped before anything else. If window or
    // label is gone, no new timer is started and the updating ends.
    refresh_id_.reset();
    if (!tw || !label) {
        return;
    }
    // A missing time function leaves the part after the colon empty. The window is fitted again
    // after every change, as the text may get wider or narrower.
    label->setText(without_correction_time + ": " + (passed_time ? passed_time() : QString()));
    tw->adjustSize();
    refresh_id_ = main_app.scheduler().call_later(tw, 500, [this] { update_frame(); });
}

// ---- CurrentAddedTimeTip --------------------------------------------------------------------------------

CurrentAddedTimeTip::CurrentAddedTimeTip(QWidget* w, App& app, int x, int y,
                                         std::function<void(const CorrectionEvent&)> append)
    : TipBase(w, app, x, y, 10), append_event(std::move(append)) {}

// Collects presses into one running sum. Example: +5, +5, -15 takes added_full_time through 5, 10
// and -5; the label shows "-" and 5 minutes, a line of 14 underscores, and the three steps below
// it.
void CurrentAddedTimeTip::showresponse(const QString& sign, int minutes) {
    // Every press sets the countdown back to the start. Only the first press of a series draws the
    // window and starts the ticking; later ones change the text.
    count_down = 0;
    if (!active) {
        draw(QString());
        hide_count_down();
        active = true;
    }
    QString min_text = data_manager.language_text("min");
    // Each step begins with a line break, so the first one lands below the underscores and the
    // others follow one per line.
    operation_text += "\n" + sign + " " + QString::number(minutes) + " " + min_text;
    added_full_time += sign == "+" ? minutes : -minutes;
    // A sum of zero is shown without a sign.
    QString net_sign = added_full_time > 0 ? "+" : (added_full_time < 0 ? "-" : "");
    if (label) {
        label->setText(net_sign + " " + QString::number(std::abs(added_full_time)) + " " + min_text + "\n" +
                       QString(14, '_') + operation_text);
        tw->adjustSize();
    }
}

// Ticks every 10 ms, the waittime given in the constructor. Counting from 0 to 250 takes 250
// ticks, about 2.5 seconds after the last press; then the tip goes and the sum is handed over.
void CurrentAddedTimeTip::hide_count_down() {
    if (count_down == 250) {
        hidetip();
        return;
    }
    ++count_down;
    start_timer(waittime, [this] { hide_count_down(); });
}

// A dismissal from outside, such as a wheel turn, also goes through hidetip(), so the collected
// sum is handed over and not lost.
void CurrentAddedTimeTip::dismiss() { hidetip(); }

// The moment the tip goes is the moment the correction is recorded, as one event with the net sum.
// A sum of -5 gives the sign "-" and the amount "5"; steps that cancel out to 0 record nothing.
void CurrentAddedTimeTip::hidetip() {
    if (added_full_time != 0 && append_event) {
        append_event(CorrectionEvent{main_app.time().now_local(), "correction",
                                     added_full_time > 0 ? "+" : "-",
                                     QString::number(std::abs(added_full_time)), "min"});
    }
    // The countdown is stopped before the window goes, and the sum is cleared last, after the
    // event has been built from it. A second call then finds 0 and appends nothing.
    unschedule();
    TipBase::hidetip();
    count_down = 0;
    active = false;
    added_full_time = 0;
    operation_text.clear();
}

// ---- CreateToolResponse, CreateInfo ---------------------------------------------------------------------

CreateToolResponse::CreateToolResponse(QWidget* w, App& app, int x, int y, const QString& response_text)
    : TipBase(w, app, x, y, 1000), text(response_text) {}

// The pending hide timer of an earlier press is cancelled first, or it would take the new tip away
// too soon. The new one stays for the waittime of 1000 ms.
void CreateToolResponse::showresponse() {
    unschedule();
    if (text.isEmpty()) {
        return;
    }
    draw(text);
    start_timer(waittime, [this] { hidetip(); });
}

CreateInfo::CreateInfo(QWidget* w, App& app, int x, int y, const QString& info_text, bool highlight_on,
                       int wait)
    : TipBase(w, app, x, y, wait), text(info_text) {
    highlight = highlight_on;
}

// An empty optional keeps the text there is; a given text replaces it, even when it is empty. The
// highlight appears at once, the tip after the wait.
void CreateInfo::scheduleinfo(const std::optional<QString>& info_text) {
    if (info_text) {
        text = *info_text;
    }
    unschedule();
    if (!text.isEmpty()) {
        highlight_label(true);
    }
    start_timer(waittime, [this] { showinfo(); });
}

void CreateInfo::showinfo() {
    if (text.isEmpty()) {
        return;
    }
    draw(text);
}

// Ends both stages, the waiting and the showing, and puts the label's colour back. It can be
// called in either.
void CreateInfo::hideinfo() {
    unschedule();
    hidetip();
    highlight_label(false);
}

// ---- MyCopyBtn ------------------------------------------------------------------------------------------

MyCopyBtn::MyCopyBtn(QWidget* parent, App& app, GuiShell& gui_shell, const QString& text)
    : QLabel(QString::fromUtf8("\u274F"), parent),
      copy_text(text),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_shell),
      style_dict(data_manager.get_style_dict()) {
    // A label does not paint its palette's window colour by itself; without this the background
    // set in apply_colors() would not show.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFixedWidth(char_width_pixels(this, 2, 2));
    // The response is a child of this label and is destroyed with it, so it needs no deletion.
    btn_copy_ttp = new CreateToolResponse(this, main_app, 10, 10, data_manager.language_text("copied"));
    apply_colors("highlight_color_grey");
}

// Works on a copy of the current palette, so that roles other than background and text keep their
// colours.
void MyCopyBtn::apply_colors(const QString& text_key) {
    QPalette p = palette();
    p.setColor(QPalette::Window, style_color(style_dict, "background_color_grey"));
    p.setColor(QPalette::WindowText, style_color(style_dict, text_key));
    setPalette(p);
}

void MyCopyBtn::enter_copy() { apply_colors("font_color"); }

void MyCopyBtn::leave_copy() { apply_colors("highlight_color_grey"); }

// Puts the text on the clipboard, shows the response and then tells the owner, if on_copied is
// set. The marker " - " is copied as an empty text; any other value is copied as it stands.
void MyCopyBtn::activate_copy() {
    // The marker of an empty text is not the text itself.
    QString text = copy_text == " - " ? QString() : copy_text;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    btn_copy_ttp->showresponse();
    if (on_copied) {
        on_copied();
    }
}

void MyCopyBtn::refresh_style() {
    style_dict = data_manager.get_style_dict();
    // Style changes can come while the pointer rests on the mark, so the colour follows where the
    // pointer is now. The response gets its new text here because its own refresh() does not read
    // it.
    apply_colors(underMouse() ? "font_color" : "highlight_color_grey");
    btn_copy_ttp->text = data_manager.language_text("copied");
    btn_copy_ttp->refresh();
}

void MyCopyBtn::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    enter_copy();
}

void MyCopyBtn::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    leave_copy();
}

void MyCopyBtn::mousePressEvent(QMouseEvent* event) {
    // The left button copies, and the event is accepted so that it does not travel on to the
    // parent. Other buttons keep the label's usual handling.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        activate_copy();
        return;
    }
    QLabel::mousePressEvent(event);
}

// ---- DialogFrame ----------------------------------------------------------------------------------------

namespace {

// The space between a dialog's frame and its texts: the title's and the message's alike.
constexpr int kTextMargin = 5;

// The room a dialog over `opener` may grow into: the whole of the screen's available area, frame
// included, never less than its own size. A content larger than that scrolls.
QSize growth_cap(const QWidget* opener, QSize size) {
    // expandedTo() takes the larger value of each direction. On an area of 1920 x 1040, a 350 x
    // 200 dialog may grow to 1920 x 1040; one designed 1200 high keeps its 1200.
    if (const QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen()) {
        return size.expandedTo(screen->availableGeometry().size());
    }
    return size;
}

// `geometry` moved as little as it takes to lie inside `area`, as far as it fits.
QRect kept_inside(QRect geometry, const QRect& area) {
    // Right and bottom are corrected before left and top, so a rectangle larger than the area ends
    // up with its top-left corner visible. Example: x 1800 and width 350 in an area ending at
    // pixel 1919 is moved to x 1570.
    if (geometry.right() > area.right()) {
        geometry.moveRight(area.right());
    }
    if (geometry.bottom() > area.bottom()) {
        geometry.moveBottom(area.bottom());
    }
    if (geometry.left() < area.left()) {
        geometry.moveLeft(area.left());
    }
    if (geometry.top() < area.top()) {
        geometry.moveTop(area.top());
    }
    return geometry;
}

// A wrapping label in a grid gets squeezed to its narrowest form: it asks for its widest line, up to
// where it wraps.
void wrap_at(QLabel* label, int wrap) {
    // Example: a widest line of 120 px with margins of 5 and 5 gives 120 + 10 + 2 = 132. With a
    // wrap of 200 the label is at least 132 and at most 200 wide; with a wrap of 100 both limits
    // are 100 and the line breaks.
    int natural = 0;
    for (const QString& line : label->text().split('\n')) {
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line));
    }
    natural += label->contentsMargins().left() + label->contentsMargins().right() + 2;
    label->setMinimumWidth(std::min(natural, wrap));
    label->setMaximumWidth(wrap);
}

}  // namespace

// A factor that cannot be read counts as 1.0. At 1.5 a width of 350 becomes 525 and a height of
// 200 becomes 300.
int DialogFrame::scaled(int design_pixels, const QString& geometry_factor) {
    double factor = numbers::from_stored(geometry_factor).value_or(1.0);
    return static_cast<int>(numbers::round_half_even(design_pixels * factor, 0));
}

// Sets size and place and takes the hold on the main window; the window stays hidden until open().
// Subclasses build their contents in between.
DialogFrame::DialogFrame(App& app, GuiShell& gui_shell, QWidget* opener, int design_w, int design_h)
    : QWidget(opener, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      main_app(app),
      gui(gui_shell),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      widget(opener) {
    QString factor = main_app.get_setting("geometry_factor");
    w = scaled(design_w, factor);
    h = scaled(design_h, factor);
    // The scaled size is kept apart from w and h: it stays the lower limit when fit_to_content()
    // changes those two.
    design_w_ = w;
    design_h_ = h;
    int x = 0;
    int y = 0;
    if (opener != nullptr) {
        QPoint origin = opener->mapToGlobal(QPoint(0, 0));
        // Centred over the opener: an opener at x 100 and 1000 wide with a dialog of 350 gives 100
        // + 500 - 175 = 425. Without an opener the dialog starts at (0, 0).
        x = static_cast<int>(std::trunc(origin.x() + opener->width() / 2.0 - w / 2.0));
        y = static_cast<int>(std::trunc(origin.y() + opener->height() / 2.0 - h / 2.0));
    }
    // Taken exactly once per dialog. Each way out has to give it back or end the program, and
    // closed_ records that this has happened.
    gui.disable_main_window();
    setFixedSize(w, h);
    move(x, y);
    scroll = std::make_unique<Scroll_Frame>(main_app, gui);
}

DialogFrame::~DialogFrame() {
    // A dialog that goes with its opener (rows rebuilt under it) was never closed: its hold on the
    // main window would otherwise stay for the rest of the run.
    if (!closed_) {
        gui.release_main_window_hold();
    }
}

// Builds the window's three parts, top to bottom, and returns the scrolling frame that the caller
// fills. widget_color and title_fcolor are read here, so they must be set before. The sizing
// methods use the bars created here and can run only afterwards.
MyFrame* DialogFrame::run_main_frame(const QString& title, const QList<DialogButton>& buttons,
                                     std::function<void()> close_action) {
    auto* window_layout = new QVBoxLayout(this);
    window_layout->setContentsMargins(0, 0, 0, 0);
    main_frame = new MyFrame(this, data_manager);
    main_frame->set_highlight_thickness(1);
    main_frame->set_highlight_color(widget_color);
    window_layout->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    title_bar = new MyFrame(main_frame, data_manager);
    title_bar->set_background_color(widget_color);
    auto* title_layout = new QHBoxLayout(title_bar);
    title_layout_ = title_layout;
    // A body with a column of text moves the title over its first letter (line_up_title).
    title_layout->setContentsMargins(kTextMargin, 0, 0, 0);
    title_layout->setSpacing(0);
    title_label = new MyLabelPixel(title_bar, data_manager, title);
    title_label->set_photo_height(30);
    title_label->set_background_color(widget_color);
    title_label->set_text_color(title_fcolor);
    close_label = new MyLabelPixel(title_bar, data_manager, "      X      ");
    close_label->set_photo_height(30);
    close_label->set_background_color(widget_color);
    // Kept as a member as well, so that Escape takes the same way out as the X.
    close_action_ = close_action;
    QObject::connect(close_label, &MyLabel::clicked, this, [close_action] { close_action(); });
    title_layout->addWidget(title_label);
    title_layout->addStretch(1);
    title_layout->addWidget(close_label);
    // Title bar and title are watched for dragging, the X for its hover colour; eventFilter()
    // tells them apart.
    title_bar->installEventFilter(this);
    title_label->installEventFilter(this);
    close_label->installEventFilter(this);
    layout->addWidget(title_bar);

    auto* body = new MyFrame(main_frame, data_manager);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);
    MyFrame* inner = scroll->create_scroll_frame(body);
    // A dialog is sized to its content: a scroll bar shows only for a content taller than the screen
    // allows, where it is needed.
    scroll->get_scroll_area()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    button_bar = new MyFrame(main_frame, data_manager);
    button_bar->set_background_color(style_color(style_dict, "btn_color_grey"));
    auto* bar_layout = new QHBoxLayout(button_bar);
    bar_layout->setContentsMargins(5, 5, 5, 5);
    bar_layout->setSpacing(10);
    // Each button is entered in buttons_ in the order it is placed, left to right, which later
    // becomes its Tab order. `safe` marks the button that has the focus at first, `default_button`
    // the one that Return in a text field presses. If several entries carry a mark, the last one
    // placed has it.
    auto add_button = [&](const DialogButton& entry) {
        auto* button = new MyButton(button_bar, data_manager, entry.text, entry.width_chars);
        // The action is copied into the handler, as the caller's button list is usually gone by
        // the time of a click.
        QObject::connect(button, &QPushButton::clicked, this, [action = entry.action] { action(); });
        buttons_.append(button);
        if (entry.safe) {
            first_focus_ = button;
        }
        if (entry.default_button) {
            default_button_ = button;
        }
        return button;
    };
    for (const DialogButton& entry : buttons) {
        if (entry.left) {
            bar_layout->addWidget(add_button(entry));
        }
    }
    // The stretch separates the left group from the right one. The right group is added from the
    // back: entries "delete", "no" stand as "no", "delete" from left to right.
    bar_layout->addStretch(1);
    // The first listed stands rightmost.
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        if (!it->left) {
            bar_layout->addWidget(add_button(*it));
        }
    }
    layout->addWidget(button_bar);
    return inner;
}

// The common shell of the editing dialogs. Apply is the default button, so plain Return in a
// single-line field saves. Back is the safe button and also serves as the close action for the X
// and Escape.
MyFrame* DialogFrame::run_editing_frame(const QString& title_key, std::function<void()> apply) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    auto back = [this] { close_plain(); };
    return run_main_frame(data_manager.language_text(title_key),
                          {{data_manager.language_text("apply"), 20, std::move(apply), false, false, true},
                           {data_manager.language_text("back"), 8, back, false, true}},
                          back);
}

// Fills the body with one wrapping message, sizes the dialog to it and lines up the title. The
// order counts: the label's fixed size is what fit_to_content() measures, and the title can be
// placed only once there is a label to follow.
void DialogFrame::add_text_body(MyFrame* inner, const QString& text) {
    // Every message keeps the same space to the frame.
    constexpr int padding = kTextMargin;
    // Measured as shown: the style's scroll bar and fonts apply from the polish on.
    ensurePolished();
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* label = new MyLabel(inner, data_manager, text);
    // Names typed by the user may be part of the message; plain text keeps characters such as "<"
    // from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped at the dialog's width less 20 px, or narrower where the space around the text leaves
    // less, and where a text too tall for the screen needs the room of the scroll bar that then
    // shows. The label asks for the height of all its lines: a wrapping label given only its preferred
    // height loses the lines below it.
    const int frame = 2 * main_frame->highlight_thickness();
    // Example with w 350, a 1 px border on each side and 5 px padding: min(330, 350 - 2 - 10 =
    // 338) = 330. The outer max keeps the width at 1 or more in a very narrow dialog.
    int wrap = std::max(1, std::min(w - 20, w - frame - 2 * padding));
    const int chrome = title_bar->sizeHint().height() + button_bar->sizeHint().height() + frame + 2 * padding;
    if (chrome + label->heightForWidth(wrap) > growth_cap(widget, QSize(w, h)).height()) {
        const int bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
        // With the same dialog and a scroll bar of 15 px: min(330, 350 - 2 - 15 - 10 = 323) = 323,
        // so the lines end before the bar.
        wrap = std::max(1, std::min(wrap, w - frame - bar - 2 * padding));
    }
    label->setFixedWidth(wrap);
    label->setFixedHeight(label->heightForWidth(wrap));
    layout->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    fit_to_content(inner);
    line_up_title(label);
}

// Grows the dialog to its content, within the screen and not below its design size. Returns true
// when the whole content fits in height and false when it has to scroll; add_info_rows() uses that
// to try a wider table.
bool DialogFrame::fit_to_content(MyFrame* inner) {
    // Measured as shown: the style's fonts and metrics apply from the polish on.
    ensurePolished();
    const int frame = 2 * main_frame->highlight_thickness();
    // Starts from the design size, not the current one, so that a second call is not bound by what
    // the first one chose.
    const QSize cap = growth_cap(widget, QSize(design_w_, design_h_));
    const int chrome = title_bar->sizeHint().height() + button_bar->sizeHint().height() + frame;
    const int content_w = inner->minimumSizeHint().width() + frame;
    // The widest of design width, the layout's minimum and the content decides, cut off at the
    // screen's width.
    int needed_w = std::min(cap.width(), std::max({design_w_, layout()->minimumSize().width(), content_w}));
    // Wrapped lines take the height they need at the width they get.
    const int content_h =
        inner->hasHeightForWidth() ? inner->heightForWidth(needed_w - frame) : inner->sizeHint().height();
    const bool whole = chrome + content_h <= cap.height();
    if (!whole) {
        // It scrolls: the scroll bar stands beside the content, not over it.
        const int bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
        needed_w = std::min(cap.width(), std::max(needed_w, content_w + bar));
    }
    // Example: a design height of 200 and 62 px for bars and border. A content of 300 needs 362;
    // one of 100 needs 162 and the dialog keeps its 200.
    const int needed_h = std::min(cap.height(), std::max(design_h_, chrome + content_h));
    if (needed_w != w || needed_h != h) {
        // Grown about the centre it had, and kept on the screen.
        QRect geometry(QPoint(0, 0), QSize(needed_w, needed_h));
        // w and h still hold the old size here, so the old centre is kept: growing from 200 to 362
        // in height moves the top edge up by 81 px. They are updated only after that.
        geometry.moveCenter(QRect(pos(), QSize(w, h)).center());
        if (const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen()) {
            geometry = kept_inside(geometry, screen->availableGeometry());
        }
        w = needed_w;
        h = needed_h;
        setFixedSize(w, h);
        move(geometry.topLeft());
    }
    return whole;
}

// Remembers the text whose left edge the title follows. Watching it lets eventFilter() place the
// title again whenever the layout moves or resizes that text.
void DialogFrame::line_up_title(QWidget* text) {
    title_guide_ = text;
    text->installEventFilter(this);
    place_title();
}

void DialogFrame::place_title() {
    if (!title_guide_ || title_layout_ == nullptr) {
        return;
    }
    // Both edges are converted to the dialog's coordinates, since text and title bar have
    // different parents.
    int text_left = title_guide_->mapTo(this, title_guide_->contentsRect().topLeft()).x();
    if (auto* label = qobject_cast<QLabel*>(title_guide_.data())) {
        // A QLabel's margin() lies inside its contents rectangle and so has to be added
        // separately.
        text_left += label->margin();
    }
    // The title label is as wide as its text, which starts at its left edge.
    const int margin = std::max(0, text_left - title_bar->mapTo(this, QPoint(0, 0)).x());
    // Setting margins triggers a new layout pass, which is spared when nothing has changed.
    if (title_layout_->contentsMargins().left() != margin) {
        title_layout_->setContentsMargins(margin, 0, 0, 0);
    }
}

// Lays out name and value pairs as a table. A value beginning with "#" makes the name a bold
// heading; one beginning with "=" gets a copy mark when copy_marks is set. The sign is removed in
// both cases; without copy_marks a leading "=" stays in the text.
void DialogFrame::add_info_rows(MyFrame* inner, const InfoRows& rows, bool copy_marks) {
    auto* outer = new QVBoxLayout(inner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    QFont heading(main_app.get_setting("font_family"));
    heading.setPointSize(main_app.get_setting("font_size").toInt());
    heading.setBold(true);
    auto cell = [](QWidget* widget) {
        widget->setContentsMargins(5, 5, 5, 5);
        return widget;
    };
    QList<MyLabel*> values;
    for (int r = 0; r < rows.size(); ++r) {
        const auto& [key, raw_value] = rows[r];
        QString value = raw_value;
        bool copy = false;
        auto* name = new MyLabel(inner, data_manager, key + ": ");
        if (value.startsWith('#')) {
            name->setFont(heading);
            value.remove(0, 1);
        } else if (copy_marks && value.startsWith('=')) {
            value.remove(0, 1);
            copy = true;
        }
        auto* value_label = new MyLabel(inner, data_manager, value);
        for (MyLabel* label : {name, value_label}) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            cell(label);
        }
        // At a width of 500, names wrap at 200 and values at 250, which leaves 50 for the copy
        // marks and margins.
        wrap_at(name, static_cast<int>(w / 2.5));
        wrap_at(value_label, w / 2);
        values.append(value_label);
        grid->addWidget(name, r, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value_label, r, 1, Qt::AlignLeft | Qt::AlignTop);
        if (copy) {
            // The mark gets the value after its sign was removed, so the copied text is the one
            // shown.
            grid->addWidget(cell(new MyCopyBtn(inner, main_app, gui, value)), r, 2,
                            Qt::AlignLeft | Qt::AlignTop);
        }
    }
    outer->addLayout(grid);
    outer->addStretch(1);
    // Column 3 holds nothing and takes all spare width, which keeps the columns in use together on
    // the left.
    grid->setColumnStretch(3, 1);
    if (!fit_to_content(inner)) {
        // Taller than the screen: the table first takes more of its width. Its values wrap later, at up
        // to the designed width instead of half of it, as far as the screen is wide, so that fewer
        // rows need a second line.
        const int frame = 2 * main_frame->highlight_thickness();
        const int bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
        const int room =
            growth_cap(widget, QSize(w, h)).width() - frame - bar - inner->minimumSizeHint().width();
        for (MyLabel* value : values) {
            // Example with a design width of 500 and values wrapping at 250: 100 px of room raises
            // the limit to 350, while 400 px would give 650 and is cut to 500. Without room the
            // limit stays as it was.
            wrap_at(value, std::min(design_w_, value->maximumWidth() + std::max(0, room)));
        }
        // The grid measures its cells anew only when told: the next layout pass would come too late.
        grid->invalidate();
        fit_to_content(inner);
    }
    // A table without rows has no first cell, and the title then keeps its usual margin.
    if (QLayoutItem* first = grid->itemAtPosition(0, 0)) {
        line_up_title(first->widget());
    }
}

// Must be the last step of a dialog's constructor: the Tab order is made from the fields that
// exist at this point, and the window becomes visible here.
void DialogFrame::open() {
    order_tab_focus();
    // A running number over all dialogs; the higher one was opened later. is_newest_over_root()
    // compares by it.
    opening_ = ++openings_;
    if (widget) {
        root_window_ = widget->window();
        root_window_->installEventFilter(this);
    }
    unbidden_ = main_app.scheduler().running_callback();
    // Asked for, the keyboard goes to the dialog: the main window below takes none while it is open.
    // Opened by a timer, a key typed elsewhere stays there.
    focus_hold_ = bring_to_front(*this, !unbidden_);
    // In a window that is not active this only marks where the focus goes once it is.
    if (first_focus_) {
        first_focus_->setFocus(Qt::OtherFocusReason);
    }
}

// When several dialogs stand over the same window, only one should answer its activation. Of two
// visible ones numbered 4 and 7, only 7 gets true. Closed and hidden dialogs do not count, nor do
// those opened from within another dialog, whose root window is that dialog.
bool DialogFrame::is_newest_over_root() const {
    if (!root_window_) {
        return false;
    }
    for (const DialogFrame* other : root_window_->findChildren<DialogFrame*>()) {
        if (other != this && !other->closed_ && other->isVisible() && other->root_window_ == root_window_ &&
            other->opening_ > opening_) {
            return false;
        }
    }
    return true;
}

// Runs queued, after the event that asked for it, so the dialog may have been closed or hidden in
// the meantime.
void DialogFrame::come_to_front() {
    if (closed_ || !isVisible()) {
        return;
    }
    if (focus_hold_) {
        // The hold goes first: while it stands, the window refuses the focus that activateWindow()
        // asks for.
        focus_hold_->release();
    }
    raise();
    activateWindow();
}

void DialogFrame::order_tab_focus() {
    // Every choice is reached with Tab: the fields in the order they stand, then the buttons.
    QList<QWidget*> order = keyboard_stops(this);
    // The buttons are taken out of the list here and added again at its end, so that they follow
    // all fields whatever their place in the window.
    order.removeIf([this](QWidget* stop) { return buttons_.contains(stop); });
    for (QWidget* field : order) {
        auto* combobox = qobject_cast<QComboBox*>(field);
        if (qobject_cast<QLineEdit*>(field) != nullptr || (combobox != nullptr && combobox->isEditable())) {
            // Return reaches the dialog before the field: an editable combobox would otherwise swap
            // the typed text for a list entry that differs only in case.
            single_line_fields_.append(field);
            field->installEventFilter(this);
        }
    }
    for (QWidget* button : buttons_) {
        button->setFocusPolicy(Qt::StrongFocus);
        order.append(button);
    }
    // Tab order is set pair by pair: fields a, b, c give the calls (a, b) and (b, c). With fewer
    // than two entries there is nothing to link.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
    // Keys the focused widget did not use come here.
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape runs the same action as the X. Once the dialog is closed the key is still
            // taken but does nothing.
            event->accept();
            if (close_action_ && !closed_) {
                close_action_();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held Return goes on sending key presses. They are swallowed, so that the press
            // that opened the dialog does not also push its focused button.
            if (event->isAutoRepeat()) {
                event->accept();
                return;
            }
            // Return presses the focused button, which a push button outside a QDialog does not do
            // by itself. A focused widget that is not an enabled button leaves the key to the
            // default handling.
            if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
                button != nullptr && isAncestorOf(button) && button->isEnabled()) {
                event->accept();
                button->click();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// The usual way out. closed_ is set before the shell is called, so a second close in the meantime
// returns at once, and the destructor does not release the hold again. The main window must accept
// input before its current tab is activated.
void DialogFrame::close_plain() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_main_window();
    gui.activate_current_tab();
    finish();
}

// As close_plain(), for a dialog over the login window: it enables that one and leaves the main
// window's tabs alone.
void DialogFrame::close_login() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_login_window();
    finish();
}

// As close_plain(), but ends on the booking tab instead of the current one.
void DialogFrame::close_to_booking() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_main_window();
    gui.change_to_booking_tab();
    finish();
}

// Ends the main loop without enabling the main window or hiding the dialog. The object stays
// alive, so a caller may go on using its members; closed_ keeps the destructor from releasing the
// hold.
void DialogFrame::close_quitting() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.end_main_loop();
}

void DialogFrame::finish() {
    hide();
    // Deferred, because closing usually starts in the click handler of a button that belongs to
    // this dialog and would be destroyed under its own signal.
    deleteLater();
}

// One filter for several watched objects, told apart by `watched`: the text the title follows, the
// window below, the single-line fields, the X, and the title with its bar. True is returned only
// for keys and mouse events used up here.
bool DialogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_guide_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place_title();
        return false;
    }
    if (watched == root_window_ && watched != this) {
        // The user came back to the window under the dialog (a click on it, the task bar): the dialog
        // comes up, so that its keys work again. After the activation has been handled, so that the
        // window manager's focus change does not undo it.
        if (event->type() == QEvent::WindowActivate && is_newest_over_root()) {
            QMetaObject::invokeMethod(this, &DialogFrame::come_to_front, Qt::QueuedConnection);
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && single_line_fields_.contains(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (is_return(*key) && key->isAutoRepeat()) {
            // Nor does the field make anything of a held Return.
            return true;
        }
        // Plain Return in a field presses the default button, and the field does not see the key.
        // Without an enabled default button the field handles it itself.
        if (is_plain_return(*key) && default_button_ && default_button_->isEnabled()) {
            default_button_->click();
            return true;
        }
        return false;
    }
    if (watched == close_label) {
        if (event->type() == QEvent::Enter) {
            close_label->set_background_color(style_color(style_dict, "caution_color_red"));
        } else if (event->type() == QEvent::Leave) {
            close_label->set_background_color(widget_color);
        }
        return false;
    }
    if (watched != title_bar && watched != title_label) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            get_pos(mouse->globalPosition().toPoint());
            dragging_ = true;
            // Consumed, so the press goes no further; the offset is taken before dragging_ allows
            // any move.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
    } else if (event->type() == QEvent::MouseMove) {
        // Only a press on the title starts a drag: a motion that began on the close label (and
        // reaches the title bar as its parent) moves nothing.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_ && (mouse->buttons() & Qt::LeftButton)) {
            move_window(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return false;
}

// Keeps the distance from pointer to window corner. Example: a window at (400, 300) pressed at
// (450, 310) gives (-50, -10); with the pointer at (500, 330), move_window() puts the window at
// (450, 320), so the gripped point stays under the pointer.
void DialogFrame::get_pos(const QPoint& global_pointer) {
    x_win = pos().x() - global_pointer.x();
    y_win = pos().y() - global_pointer.y();
}

void DialogFrame::move_window(const QPoint& global_pointer) { move(global_pointer + QPoint(x_win, y_win)); }

// ---- the dialogs ----------------------------------------------------------------------------------------

InfoWindow::InfoWindow(App& app, GuiShell& gui_shell, QWidget* opener, const QString& info_text, int design_w,
                       int design_h, bool highlight, bool login)
    : DialogFrame(app, gui_shell, opener, design_w, design_h),
      text(info_text),
      highlight_window(highlight),
      login_window(login) {
    // Both colours must be set before run_main_frame(), which hands them to the border, the title
    // bar and the labels. The same order holds in the other dialogs.
    widget_color =
        style_color(style_dict, highlight_window ? "highlight_color_yellow" : "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner = run_main_frame(data_manager.language_text("info"),
                                    {{data_manager.language_text("ok"), 8, [this] { close_window(); }, false, true}},
                                    [this] { close_window(); });
    add_text_body(inner, text);
    open();
}

// Which window was blocked decides what is enabled again: the login window or the main one.
void InfoWindow::close_window() {
    if (login_window) {
        close_login();
    } else {
        close_plain();
    }
}

// Shows a table of values in which those marked with "=" can be copied, hence the `true` passed to
// add_info_rows().
InfoDictWindow::InfoDictWindow(App& app, GuiShell& gui_shell, QWidget* opener, const InfoRows& rows,
                               int design_w, int design_h)
    : DialogFrame(app, gui_shell, opener, design_w, design_h), text_dict(rows) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner = run_main_frame(data_manager.language_text("info"),
                                    {{data_manager.language_text("ok"), 8, [this] { close_window(); }, false, true}},
                                    [this] { close_window(); });
    add_info_rows(inner, text_dict, true);
    open();
}

void InfoDictWindow::close_window() { close_plain(); }

// The question before quitting. "No" removes the backup and quits, "Yes" writes one and quits,
// "Back" returns to the program. The X and Escape mean "Back", so closing the dialog does not end
// the program.
ExitSavingWindow::ExitSavingWindow(App& app, GuiShell& gui_shell, QWidget* opener,
                                   std::function<void()> delete_fn, std::function<bool()> create_fn)
    : DialogFrame(app, gui_shell, opener, 350, 200),
      delete_backup(std::move(delete_fn)),
      create_backup(std::move(create_fn)) {
    widget_color = style_color(style_dict, "highlight_color_yellow");
    title_fcolor = style_color(style_dict, "font_color_black");
    MyFrame* inner = run_main_frame(data_manager.language_text("warning"),
                                    {{data_manager.language_text("no"), 8, [this] { close_window(); }},
                                     {data_manager.language_text("yes"), 8, [this] { back_up_and_close(); }},
                                     {data_manager.language_text("back"), 8, [this] { return_window(); }, false, true}},
                                    [this] { return_window(); });
    add_text_body(inner, data_manager.language_text("exit_window_text"));
    open();
}

// Without a delete function the program simply quits.
void ExitSavingWindow::close_window() {
    if (delete_backup) {
        delete_backup();
    }
    close_quitting();
}

void ExitSavingWindow::back_up_and_close() {
    // A backup that could not be written keeps the day running (its failure is shown): quitting now
    // would lose the time since the last backup that did.
    if (create_backup && !create_backup()) {
        close_plain();
        return;
    }
    close_quitting();
}

void ExitSavingWindow::return_window() { close_plain(); }

// Asks before a record is deleted. "No" holds the focus at first and is also what the X and Escape
// do, so deleting takes a deliberate choice.
DeleteRecordWarning::DeleteRecordWarning(App& app, GuiShell& gui_shell, QWidget* opener,
                                         std::function<void()> action)
    : DialogFrame(app, gui_shell, opener, 350, 200), delete_record_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("delete_record"), 20, [this] { delete_record(); }},
                        {data_manager.language_text("no"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    add_text_body(inner, data_manager.language_text("delete_record_text"));
    open();
}

// The action runs while the main window is still held; only then does the dialog close and give it
// back.
void DeleteRecordWarning::delete_record() {
    if (delete_record_action) {
        delete_record_action();
    }
    close_plain();
}

void DeleteRecordWarning::return_window() { close_plain(); }

// Offers plain deletion and, for a sub-account whose main account exists, deletion with a
// transfer. The choice reaches the caller as the action's argument: false for the first, true for
// the second.
DeleteAccountWarning::DeleteAccountWarning(App& app, GuiShell& gui_shell, QWidget* opener, bool sub_account,
                                           std::function<void(bool)> action, bool main_account_exists)
    : DialogFrame(app, gui_shell, opener, 500, 200), delete_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    QList<DialogButton> buttons{{data_manager.language_text("delete"), 15, [this] { delete_account(); }}};
    if (sub_account && main_account_exists) {
        buttons.append(
            {data_manager.language_text("transfer_delete"), 25, [this] { transfer_delete_account(); }});
    }
    buttons.append({data_manager.language_text("no"), 8, [this] { return_window(); }, false, true});
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"), buttons, [this] { return_window(); });
    // Three texts: for a main account, for a sub-account with its main account, and for a
    // sub-account whose main account is missing. The second matches the case in which the transfer
    // button is offered.
    add_text_body(inner,
                  !sub_account          ? data_manager.language_text("delete_time_account_text")
                  : main_account_exists ? data_manager.language_text("delete_time_account_text_2")
                                        : data_manager.language_text("delete_time_account_text_3"));
    open();
}

void DeleteAccountWarning::delete_account() {
    if (delete_action) {
        delete_action(false);
    }
    close_plain();
}

void DeleteAccountWarning::transfer_delete_account() {
    if (delete_action) {
        delete_action(true);
    }
    close_plain();
}

void DeleteAccountWarning::return_window() { close_plain(); }

// The caller may bring its own question. An empty one is replaced by a standard text chosen from
// the current action state: "normal" gives the first, any other state the second.
CloseAccountWarning::CloseAccountWarning(App& app, GuiShell& gui_shell, QWidget* opener,
                                         std::function<void()> action, const QString& question)
    : DialogFrame(app, gui_shell, opener, 450, 200), close_action(std::move(action)) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("close_time_account"), 20, [this] { close_account(); }},
                        {data_manager.language_text("no"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    // Chosen once, when the dialog opens.
    QString text = question;
    if (text.isEmpty()) {
        text = data_manager.language_text(main_app.get_action_state() == "normal" ? "close_time_account_text_1"
                                                                                  : "close_time_account_text_2");
    }
    add_text_body(inner, text);
    open();
}

// The account is closed before the main window is enabled, so the user cannot act on it in
// between.
void CloseAccountWarning::close_account() {
    if (close_action) {
        close_action();
    }
    close_plain();
}

void CloseAccountWarning::return_window() { close_plain(); }

// The summary after the recording has ended. `saved` selects only the title. "Ok" stands on the
// left and has the focus; the other two stand on the right, with closing the program outermost.
Endofworkinfo::Endofworkinfo(App& app, GuiShell& gui_shell, QWidget* opener, const InfoRows& rows,
                             int design_w, int design_h, bool saved, std::function<bool()> quitting_step)
    : DialogFrame(app, gui_shell, opener, design_w, design_h),
      text_dict(rows),
      before_quitting(std::move(quitting_step)) {
    widget_color = style_color(style_dict, "highlight_color_yellow");
    title_fcolor = style_color(style_dict, "font_color_black");
    MyFrame* inner =
        run_main_frame(data_manager.language_text(saved ? "recording_closed_saved" : "recording_closed_not_saved"),
                       {{data_manager.language_text("close_tidrello"), 20, [this] { close_tidrello(); }},
                        {data_manager.language_text("booking"), 8, [this] { close_window_go_to_booking(); }},
                        {data_manager.language_text("ok"), 8, [this] { close_window(); }, true, true}},
                       [this] { close_window(); });
    // No copy marks here, so a value that begins with "=" would be shown with that sign.
    add_info_rows(inner, text_dict, false);
    open();
}

void Endofworkinfo::close_window() { close_plain(); }

void Endofworkinfo::close_window_go_to_booking() { close_to_booking(); }

void Endofworkinfo::close_tidrello() {
    // The step before quitting can refuse: when it returns false, the dialog stays open and the
    // program runs on. Without such a step it quits directly.
    if (before_quitting && !before_quitting()) {
        return;
    }
    close_quitting();
}

// ---- editing dialogs --------------------------------------------------------------------------------------

namespace {

// An error label of a dialog body: red text, empty at first.
MyLabel* error_label(QWidget* parent, DataManager& data_manager, const TextTable& style_dict) {
    auto* label = new MyLabel(parent, data_manager);
    // Plain text, as the messages are shown as they are; word wrap lets a long one grow downwards
    // instead of widening the dialog.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->set_text_color(style_color(style_dict, "caution_color_red"));
    return label;
}

// Writes and lets the opener bring its windows up to date; a failure shows in the dialog's error label
// and keeps the dialog open. True when it went through.
bool write_and_update(const std::function<void()>& write, const std::function<void()>& after,
                      MyLabel* error_info, const DataManager& data_manager, const char* what) {
    // `after` runs only when `write` did not throw, and inside the same try: an exception from
    // either one is logged, shown as "failed" and reported as false, so the dialog stays open.
    try {
        write();
        if (after) {
            after();
        }
        return true;
    } catch (const std::exception& error) {
        qWarning() << what << error.what();
        error_info->setText(data_manager.language_text("failed"));
        return false;
    }
}

}  // namespace

// The red warning before all data is deleted. "Back" is the safe choice for the focus, the X and
// Escape; the delete button has to be chosen on purpose.
DeleteDatabase::DeleteDatabase(App& app, GuiShell& gui_shell, QWidget* opener)
    : DialogFrame(app, gui_shell, opener, 350, 200) {
    widget_color = style_color(style_dict, "caution_color_red");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("delete_data"), 25, [this] { delete_database(); }},
                        {data_manager.language_text("back"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    QString text = data_manager.language_text("delete_data_info");
    // The copies in the second backup folder are the user's to keep; say so before they confirm.
    if (QString second = main_app.get_setting("sec_back_up_path"); !second.isEmpty()) {
        text += "\n\n" + data_manager.language_text("delete_data_second_backup_stays") + "\n" + second;
    }
    // Space around the text, as in the other warnings: it must not touch the red frame.
    add_text_body(inner, text);
    open();
}

void DeleteDatabase::return_window() { close_plain(); }

QString DeleteDatabase::get_start_up_link() const { return main_app.get_start_up_link(); }

void DeleteDatabase::remove_start_up_link() { main_app.remove_start_up_link(); }

// Removes the start-up link, ends the main loop, deletes the files and at the end reports what
// stayed. A link that cannot be removed is logged and does not stop the deletion.
void DeleteDatabase::delete_database() {
    failed_files.clear();
    try {
        remove_start_up_link();
    } catch (const std::exception& error) {
        qWarning() << "start-up shortcut:" << error.what();
    }
    // Ends the main loop but neither hides nor deletes this dialog, so failed_files and the
    // references to the application remain usable below.
    close_quitting();
    // Only the working folder's own files: a link, and what lies behind a linked folder, stay and are named
    // with where they lead.
    const user_files::Deletion deletion = user_files::delete_all_data(
        main_app.working_folder(), data_manager.get_user_db().get_db_name_ending());
    // Each entry that stayed becomes one line: the path alone, or path and target joined by an
    // arrow when it leads elsewhere.
    for (const user_files::Remaining& entry : deletion.remaining) {
        failed_files.append(entry.target.isEmpty() ? entry.path
                                                   : entry.path + QString::fromUtf8(" → ") + entry.target);
    }
    // A complete deletion ends without a message. Otherwise the list is shown in a message box of
    // the application, not in this dialog, whose work is over.
    if (!failed_files.isEmpty()) {
        QString text = data_manager.language_text("delete_data_failed") + "\n\n" + failed_files.join("\n");
        // The login file stays for the database that stays, but names the one that went.
        if (!deletion.staying_database.isEmpty()) {
            text += "\n\n" + data_manager.language_text("delete_data_login_names_deleted")
                                 .arg(deletion.deleted_login_database, deletion.staying_database);
        }
        main_app.message_box().show_info(main_app.get_name(), text);
    }
}

// Renames a group. The box offers the existing names and accepts a new one; `after` gets the name
// that was written, so that the opener can update itself.
EditGroupName::EditGroupName(App& app, GuiShell& gui_shell, QWidget* opener, const QString& group_name,
                             std::function<void(const QString&)> after)
    : DialogFrame(app, gui_shell, opener, 550, 200),
      current_group_name(group_name),
      after_rename(std::move(after)) {
    MyFrame* inner = run_editing_frame("rename_group", [this] { save_group_name(); });
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* row = new QHBoxLayout();
    auto* info_mark = new MyLabel(inner, data_manager, kInfoMark);
    info_mark->set_width_chars(3);
    new CreateToolTip(info_mark, main_app, 0, 30, data_manager.language_text("edit_group_name"), true);
    group_cbox = new MyCombobox(inner, 50);
    group_cbox->setEditable(true);
    // The list is filled before the current name is set, since filling clears the box and would
    // wipe out the text.
    get_all_group_names();
    group_cbox->setCurrentText(current_group_name);
    row->addWidget(info_mark);
    row->addWidget(group_cbox);
    row->addStretch(1);
    layout->addLayout(row);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    // Opened to type a name: typing goes there, Escape still goes back.
    set_first_focus(group_cbox);
    open();
}

std::optional<QString> EditGroupName::check_characters(const QStringList& texts,
                                                       const DataManager& data_manager) {
    // Returns the message for the first text holding a refused character, and nothing when all
    // pass. An empty list passes.
    for (const QString& text : texts) {
        // The same set the account page refuses in a group: a group renamed to a name it refuses could
        // not be saved with any of its accounts.
        if (account_input::holds_any(text, account_input::group_reserved_characters())) {
            return data_manager.language_text("group_not_allowed_characters");
        }
    }
    return std::nullopt;
}

void EditGroupName::get_all_group_names() {
    group_cbox->clear();
    // A failed read is logged and leaves the list empty; the dialog still opens, and a name can be
    // typed.
    try {
        group_cbox->addItems(data_manager.get_all_account_groups(true));
    } catch (const std::exception& error) {
        qWarning() << "group names:" << error.what();
    }
}

QString EditGroupName::get_error_text() const { return lbl_error_info->text(); }

// An unchanged name closes the dialog without writing. Otherwise the text is checked, and a
// refusal keeps the dialog open with its reason.
void EditGroupName::save_group_name() {
    QString new_name = group_cbox->currentText();
    if (new_name == current_group_name) {
        return_window();
        return;
    }
    if (std::optional<QString> refusal = check_characters({new_name}, data_manager)) {
        lbl_error_info->setText(*refusal);
        return;
    }
    lbl_error_info->clear();
    // An empty name is stored as the marker " - ". This comes after the comparison and the check,
    // which look at what was typed.
    if (new_name.isEmpty()) {
        new_name = " - ";
    }
    // Both functions hold new_name by reference. That is enough because write_and_update() calls
    // them before this method returns.
    auto write = [this, &new_name] {
        data_manager.get_user_db().account_set_group_name(current_group_name, new_name);
    };
    auto after = [this, &new_name] {
        if (after_rename) {
            after_rename(new_name);
        }
    };
    if (write_and_update(write, after, lbl_error_info, data_manager, "renaming a group:")) {
        return_window();
    }
}

void EditGroupName::return_window() { close_plain(); }

// Moves one or more records to another day. The box can be edited, so a day outside the offered
// list can be typed as well.
EditDataDate::EditDataDate(App& app, GuiShell& gui_shell, QWidget* opener, const QList<RecordView>& records,
                           std::function<void()> after)
    : DialogFrame(app, gui_shell, opener, 350, 150), after_move(std::move(after)) {
    MyFrame* inner = run_editing_frame("change_date", [this] { save_new_date(); });
    for (const RecordView& record : records) {
        passed_ids.append(record.passed_id);
    }
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    date_cbox = new MyCombobox(inner, 25);
    date_cbox->setEditable(true);
    QStringList dates;
    // The first record's own day leads the list and is preselected, so applying without a change
    // names that day. Without records, today stands first.
    if (!records.isEmpty()) {
        dates.append(records.first().date_record.toString("dd.MM.yyyy"));
    }
    QDate today = main_app.time().now_local().date();
    // Finds the first day of the previous month. Example: on 15.03.2024, 01.03. less one day is
    // 29.02., which becomes 01.02.2024; the loop then offers 15 + 29 = 44 days, newest first. In
    // January the step back leads into December of the year before.
    QDate first = QDate(today.year(), today.month(), 1).addDays(-1);
    first.setDate(first.year(), first.month(), 1);
    for (QDate day = today; day >= first; day = day.addDays(-1)) {
        dates.append(day.toString("dd.MM.yyyy"));
    }
    date_cbox->addItems(dates);
    date_cbox->setCurrentIndex(0);
    layout->addWidget(date_cbox, 0, Qt::AlignLeft);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    set_first_focus(date_cbox);
    open();
}

QString EditDataDate::get_error_text() const { return lbl_error_info->text(); }

std::optional<QDate> EditDataDate::parse_date(const QString& text) { return record_input::parse_date(text); }

// Reads the text of the box, chosen or typed alike. A text that is no date shows a message and
// writes nothing.
void EditDataDate::save_new_date() {
    std::optional<QDate> date = parse_date(date_cbox->currentText());
    if (!date) {
        lbl_error_info->setText(data_manager.language_text("date_not_valid"));
        return;
    }
    auto write = [this, &date] {
        // One step: a failure part-way leaves every record on its day.
        data_manager.get_user_db().change_records_date(passed_ids, date->year(), date->month(), date->day());
    };
    if (write_and_update(write, after_move, lbl_error_info, data_manager, "moving records:")) {
        return_window();
    }
}

void EditDataDate::return_window() { close_plain(); }

// Changes an account's hours budget by way of the hours that shall remain. The upper table shows
// the present state; the lower part takes the new remainder and can preview the budget that
// follows from it.
EditRemainingTime::EditRemainingTime(App& app, GuiShell& gui_shell, QWidget* opener,
                                     MainAccountClock& account_clock, std::function<void()> after)
    : DialogFrame(app, gui_shell, opener, 600, 400), clock(account_clock), after_change(std::move(after)) {
    MyFrame* inner = run_editing_frame("edit_remaining_time", [this] { save_new_available_hours(); });
    auto [span_left, sign] = clock.get_time_left();
    QString shown_sign = sign.isEmpty() ? QString(" ") : sign;
    // An empty sign from the clock is shown as a blank with 0 hours left, whatever the span. Both
    // figures are rounded to one decimal place, and hours_used goes into the calculation in this
    // rounded form.
    hours_left = sign.isEmpty() ? 0.0 : numbers::round_half_even(Clock::float_hourdelta(span_left), 1);
    hours_used =
        numbers::round_half_even(Clock::float_hourdelta(clock.get_recorded_time_with_sub_clocks()), 1);
    const QString language = main_app.get_setting("language_name");
    const QString abbreviation = " " + data_manager.language_text("hours_abbreviation");

    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* first = new QGridLayout();
    auto caption = [&](const QString& key, int width) {
        auto* label = new MyLabel(inner, data_manager, data_manager.language_text(key) + ":");
        label->set_width_chars(width);
        return label;
    };
    const QList<QPair<QString, QString>> block = {
        {"time_account", "  " + clock.get_full_name()},
        {"available_hours", "  " + numbers::to_stored(clock.get_available_hours())},
        {"hours_used", "  " + numbers::format_for_language(hours_used, 1, language, true) + abbreviation},
        {"hours_left", shown_sign + numbers::format_for_language(hours_left, 1, language, true) + abbreviation},
    };
    for (int r = 0; r < block.size(); ++r) {
        first->addWidget(caption(block[r].first, 25), r, 0);
        auto* value = new MyLabel(inner, data_manager, block[r].second);
        value->setTextFormat(Qt::PlainText);
        value->set_width_chars(50);
        // Kept in table order, so that get_value_texts() returns account, available, used and left
        // hours in that sequence.
        value_labels.append(value);
        first->addWidget(value, r, 1);
    }
    layout->addLayout(first);
    layout->addSpacing(10);
    auto* separator = new MyFrame(inner, data_manager);
    separator->set_highlight_thickness(1);
    separator->set_highlight_color(style_color(style_dict, "selected_color_grey"));
    separator->setFixedHeight(2);
    layout->addWidget(separator);
    layout->addSpacing(10);
    auto* second = new QGridLayout();
    second->addWidget(caption("new_hours_left", 25), 0, 0);
    entry = new MyEntry(inner, data_manager, QString(), 10);
    second->addWidget(entry, 0, 1);
    auto* preview_button = new MyButton(inner, data_manager, data_manager.language_text("preview"), 10);
    // The preview only calculates and shows; nothing is written until Apply.
    QObject::connect(preview_button, &QPushButton::clicked, this, [this] { preview(); });
    second->addWidget(preview_button, 0, 2);
    second->addWidget(caption("new_available_hours", 25), 1, 0);
    lbl_new_available_hours_text = new MyLabel(inner, data_manager, "  ");
    lbl_new_available_hours_text->set_width_chars(10);
    second->addWidget(lbl_new_available_hours_text, 1, 1);
    second->setColumnStretch(3, 1);
    layout->addLayout(second);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    set_first_focus(entry);
    open();
}

QStringList EditRemainingTime::get_value_texts() const {
    QStringList texts;
    for (MyLabel* label : value_labels) {
        texts.append(label->text());
    }
    return texts;
}

QString EditRemainingTime::get_result_text() const { return lbl_new_available_hours_text->text(); }

QString EditRemainingTime::get_error_text() const { return lbl_error_info->text(); }

// The budget is what remains plus what is already used: 5 hours left with 3.5 used give 8.5.
double EditRemainingTime::calc_new_available_hours(double new_remaining_hours) const {
    // Taking the stored budget out and in again leaves a floating residue: -0.3 remaining with 0.3 used
    // came out just below zero and was refused.
    return new_remaining_hours + hours_used;
}

// Returns the reason for a refusal, or nothing when the input can be used. A blank field counts as
// 0, meaning no hours left.
std::optional<QString> EditRemainingTime::check_input(const QString& text) {
    QString typed = text.trimmed().isEmpty() ? QString("0") : text;
    std::optional<double> value = numbers::parse_for_language(typed, main_app.get_setting("language_name"));
    if (!value) {
        return data_manager.language_text("nbr_for_hour_fields");
    }
    // A negative remainder is allowed as long as the budget does not fall below zero: with 3.5
    // hours used, -3 gives 0.5 and passes, -4 gives -0.5 and is refused.
    if (calc_new_available_hours(*value) < 0) {
        return data_manager.language_text("invalid_remaining_time");
    }
    return std::nullopt;
}

// The common way from the field to the new budget, used by preview and saving, so both judge the
// input alike. `error` is written only when nothing is returned.
std::optional<double> EditRemainingTime::read_entry(QString* error) {
    if (std::optional<QString> refusal = check_input(entry->text())) {
        *error = *refusal;
        return std::nullopt;
    }
    // A blank field is turned into 0 just as in check_input(). The text parsed here is the one
    // that passed there, so the optional holds a value.
    QString typed = entry->text().trimmed().isEmpty() ? QString("0") : entry->text();
    return calc_new_available_hours(
        *numbers::parse_for_language(typed, main_app.get_setting("language_name")));
}

void EditRemainingTime::preview() {
    // Earlier results are cleared first, so that a refused input does not leave an old budget
    // standing beside its error.
    lbl_new_available_hours_text->setText("  ");
    lbl_error_info->setText("  ");
    QString error;
    std::optional<double> budget = read_entry(&error);
    if (!budget) {
        lbl_error_info->setText(error);
        return;
    }
    // Shown with up to six decimal places, finer than the one place used for the hours above, so
    // that a finely typed value is not hidden by rounding.
    lbl_new_available_hours_text->setText(
        "  " + numbers::format_for_language(*budget, 6, main_app.get_setting("language_name"), true) + " " +
        data_manager.language_text("hours_abbreviation"));
}

// Reads the field anew instead of taking the previewed value, so it works without a preview and
// also when the text was changed after one.
void EditRemainingTime::save_new_available_hours() {
    QString error;
    std::optional<double> budget = read_entry(&error);
    if (!budget) {
        lbl_error_info->setText(error);
        return;
    }
    // The write stores the new total budget, not the remainder that was typed. The opener's update
    // follows, and the dialog closes only if both went through.
    auto write = [this, &budget] {
        data_manager.get_user_db().account_set_available_hours(clock.get_id(), *budget);
    };
    if (write_and_update(write, after_change, lbl_error_info, data_manager, "hours budget:")) {
        return_window();
    }
}

void EditRemainingTime::return_window() { close_plain(); }
