/*
 * Gives the work windows their common ground: pointer handlers hung on widgets through event
 * filters, a frameless window on top of the others with its opacity, view mode, timers and status
 * area, and the option menus. A pointer event passes through a filter to a handler, which changes
 * the window or opens a menu; a chosen entry runs later from the event loop and calls back into
 * the window or the GUI manager. The settings prefix has to be read before view mode and dimming
 * can be stored or take effect. Closing silences handlers, timers and tips at once, while the
 * widgets themselves are deleted later.
 */
#include "gui/window_work/work_window_option_menu.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/event_watch.h"
#include "gui/painted_row.h"
#include "gui/qt_image_factory.h"
#include "gui/response_tips.h"
#include "gui/status_scheme.h"
#include "gui/task_bar_hint.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"

// --- pointer bindings -------------------------------------------------------------------------------

namespace {

// Turns the events of one widget into the calls of its PointerBinding. It sits in front of the
// widget as an event filter, so the widget class needs no overrides of its own. A handler that is
// left empty lets its event go on to the widget.
class PointerHook : public QObject {
public:
    // The watched widget is also the parent: it deletes the hook with itself, and destroy_window()
    // finds the hook among the children of the window.
    PointerHook(QWidget* widget, PointerBinding binding) : QObject(widget), binding_(std::move(binding)) {
        widget->installEventFilter(this);
    }
    // A closed window's widgets linger until the event loop deletes them; their handlers point into
    // the window object and must not run in between (hiding alone sends leave events).
    void disable() { enabled_ = false; }

protected:
    // A press, release or double-click with a handler here is taken here: it does not reach the
    // widgets behind, so a double-click on a label inside the status area toggles the view once. A
    // double-click without a handler of its own is one more press: every click on a mark counts.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled hook still hands the event on, so the widget goes on working for Qt until it
        // is deleted.
        if (!enabled_) {
            return QObject::eventFilter(watched, event);
        }
        // After a menu the widget is told the crossing the toolkit did not tell.
        if (event->type() == pointer_recheck_event()) {
            // Only a difference between the real pointer place and the last crossing told needs an
            // answer. With inside_ true and the pointer gone, a Leave is made up and sent through
            // this same filter, which clears inside_ and runs the leave handler as a real one
            // would.
            if (pointer_over(static_cast<QWidget*>(watched)) != inside_) {
                QEvent crossing(inside_ ? QEvent::Leave : QEvent::Enter);
                eventFilter(watched, &crossing);
            }
            return false;
        }
        // A press that opens a menu has the widget check the pointer again once the menu closes.
        auto run = [watched, event](const std::function<void(QMouseEvent*)>& handler) {
            // False means not taken: without a handler the press travels on to the widget and, if
            // ignored there, to its parents.
            if (!handler) {
                return false;
            }
            return press_opening_popup(static_cast<QWidget*>(watched), [&handler, event] {
                handler(static_cast<QMouseEvent*>(event));
                return true;
            });
        };
        auto mouse = [event]() { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (mouse()->button() == Qt::LeftButton) return run(binding_.left_press);
                if (mouse()->button() == Qt::RightButton) return run(binding_.right_press);
                break;
            case QEvent::MouseMove:
                // A move event carries no button of its own, so the held buttons are asked. Moves
                // without the left button, which arrive under mouse tracking, are no drag.
                if (mouse()->buttons() & Qt::LeftButton) return run(binding_.motion);
                break;
            case QEvent::MouseButtonRelease:
                if (mouse()->button() == Qt::LeftButton) return run(binding_.left_release);
                break;
            case QEvent::MouseButtonDblClick:
                if (mouse()->button() == Qt::LeftButton) {
                    // Qt sends press, release, double-click, release for two quick clicks. Without
                    // a double_click handler left_press therefore runs twice; with one, left_press
                    // runs for the first click and double_click for the second.
                    return run(binding_.double_click ? binding_.double_click : binding_.left_press);
                }
                if (mouse()->button() == Qt::RightButton) return run(binding_.right_press);
                break;
            case QEvent::Enter:
                // Set ahead of the handler and even when there is none, because the recheck above
                // compares against it. Crossings are noted but not taken: the widget gets them
                // too.
                inside_ = true;
                if (binding_.enter) binding_.enter();
                break;
            case QEvent::Leave:
                inside_ = false;
                if (binding_.leave) binding_.leave();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PointerBinding binding_;
    bool enabled_ = true;
    // The last crossing seen, not the real pointer place: a pointer already resting on the widget
    // when the hook is made counts as outside until an Enter or a recheck comes.
    bool inside_ = false;
};

}  // namespace

// The pointer is not kept, since the widget owns the hook. A second call on the same widget adds a
// second hook and does not replace the first.
void bind_pointer(QWidget* widget, PointerBinding binding) {
    new PointerHook(widget, std::move(binding));
}

// Shorthand for buttons that need no event data. Enter and leave may be empty, but press must not:
// the wrapper around it always counts as a handler and would throw on calling an empty function.
void bind_switch(QWidget* widget, std::function<void()> enter, std::function<void()> leave,
                 std::function<void()> press) {
    PointerBinding binding;
    binding.enter = std::move(enter);
    binding.leave = std::move(leave);
    binding.left_press = [press = std::move(press)](QMouseEvent*) { press(); };
    bind_pointer(widget, std::move(binding));
}

// Both ends count as inside: a screen with left 0 and width 1920 holds x from 0 to 1920. On two
// screens side by side the shared edge x = 1920 thus belongs to both, and the order in which a
// caller asks decides.
bool screen_holds(const ScreenMeasure& screen, int x, int y) {
    return screen.left <= x && x <= screen.left + screen.width && screen.top <= y &&
           y <= screen.top + screen.height;
}

// --- the shared window ------------------------------------------------------------------------------

WorkWindowBase::WorkWindowBase(App& app, Gui_Manager& gui_manager, const QString& kind)
    : ww_kind(kind),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    // Either clock may be null; the code that uses the pause clock tests for it and treats null as
    // no break running.
    work_clock = data_manager.get_work_clock();
    pause_clock = data_manager.get_pause_clock();
    // A parentless window: a child of the main window would be minimised with it. A tool window, since
    // it stands in for the main window, whose entry the task bar keeps: a second one would list the
    // program twice.
    root_window = new MyFrame(nullptr, data_manager);
    root_window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    keep_off_task_bar(root_window);
    // Showing the window must not take the keyboard focus from the program the user is typing in.
    root_window->setAttribute(Qt::WA_ShowWithoutActivating);
    root_window->setWindowTitle(main_app.get_name());
    root_window->set_highlight_thickness(1);
    root_window->set_highlight_color(color("window_border_color"));
    // Fully transparent while it is being built and placed.
    set_opacity(0);
    auto* layout = new QVBoxLayout(root_window);
    // The one pixel on each side leaves the highlight border of the root window uncovered by
    // main_frame.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    main_frame = new MyFrame(root_window, data_manager);
    main_frame->set_background_color(color("titlebar_color"));
    layout->addWidget(main_frame);
    option_menu = std::make_unique<WorkWindowOptionMenu>(root_window, main_app, gui, *this);
    // The window manager's close (Alt+F4) would leave nothing of the program on the screen while the
    // main window stays minimised: it does what ⌂ does.
    new CloseWatch(root_window, [self = QPointer<WorkWindowBase>(this)] {
        // Two states are told apart: the guarded pointer is null once the window object is gone,
        // and destroyed_ is set when it was closed but still exists. In neither may the main
        // window be called up again.
        if (self && !self->destroyed_) {
            self->expand_to_main_window();
        }
    });
}

// Often the second call, after an entry or a switch has closed the window; then it only cancels
// timers that are left.
WorkWindowBase::~WorkWindowBase() {
    destroy_window();
}

QWidget* WorkWindowBase::window() const { return root_window.data(); }

void WorkWindowBase::destroy_window() {
    // Stands ahead of the destroyed_ test, so timers started after a first closing are cancelled
    // by the next call as well.
    for (Scheduler::TimerId id : timers_) {
        main_app.scheduler().cancel(id);
    }
    timers_.clear();
    after_func_leave.reset();
    if (destroyed_) {
        return;
    }
    // Set before anything is hidden, so that whatever the hiding sets off already finds the window
    // closed.
    destroyed_ = true;
    if (root_window) {
        // The hooks have no meta-object of their own, so they are told apart by their C++ type.
        for (QObject* child : root_window->findChildren<QObject*>()) {
            if (auto* hook = dynamic_cast<PointerHook*>(child)) {
                hook->disable();
            }
        }
        // Tips and their pending showings go with the window, and none shows in between.
        for (TipBase* tip : root_window->findChildren<TipBase*>()) {
            tip->unschedule();
            tip->hidetip();
        }
        if (QMenu* menu = option_menu->menu()) {
            menu->hide();
        }
        root_window->hide();
        // Deletion waits for the event loop because the call may come from a handler of a widget
        // inside this very window, which must still exist when the handler returns.
        root_window->deleteLater();
    }
}

void WorkWindowBase::cancel_after_func_leave() { cancel(after_func_leave); }

void WorkWindowBase::option_clicked(const QPoint& global_pos) {
    // In the state "study" neither menu opens; status_tip() is empty then and the double-click
    // does nothing, so the three tests belong together.
    if (main_app.get_action_state() != "study") {
        option_menu->popup(global_pos);
    }
}

void WorkWindowBase::right_clicked(const QPoint& global_pos) {
    if (main_app.get_action_state() != "study") {
        option_menu->popup_small(global_pos);
    }
}

void WorkWindowBase::expand_to_main_window() {
    // A pending leave step would otherwise run against a window that is being replaced.
    cancel(after_func_leave);
    // This window is gone after the call: nothing of it is touched.
    gui.restore_main_window();
}

QString WorkWindowBase::text(const QString& key) const { return data_manager.language_text(key); }

QColor WorkWindowBase::color(const QString& key) const { return style_color(style_dict, key); }

QPixmap WorkWindowBase::image(const QString& key) const {
    return pixmap_of(data_manager.get_image_dict().value(key));
}

void WorkWindowBase::set_image(MyLabel* label, const QString& key) {
    label->setPixmap(image(key));
    // A pixmap does not tell which picture it is, so the key is kept beside it as a property of
    // the label.
    label->setProperty("image_key", key);
}

StatusScheme WorkWindowBase::current_status() const {
    return status_scheme(main_app, data_manager, StatusNaming::full_name);
}

// The opacity for a window the pointer is not on. Two settings take part: the switch of this kind
// of window and one percentage for all. With the switch on, 60 gives 0.6, while 0, 150 or a value
// that is no number gives 1.0.
double WorkWindowBase::dimmed_opacity() const {
    if (get_dynamic_opacity() != "on") {
        return 1.0;
    }
    std::optional<double> percent = numbers::from_stored(main_app.get_setting("dynamic_opacity"));
    if (!percent || *percent <= 0 || *percent > 100) {
        // An opacity the window cannot take would hide it or be refused; it stays opaque.
        return 1.0;
    }
    return *percent / 100.0;
}

QString WorkWindowBase::get_dynamic_opacity() const {
    // Without a prefix there is no stored switch, so such a window counts as switched off and
    // stays opaque.
    return settings_prefix.isEmpty() ? QString("off") : main_app.get_setting(settings_prefix + "_dynamic_opacity");
}

void WorkWindowBase::change_dynamic_opacity() {
    if (settings_prefix.isEmpty()) {
        return;
    }
    // The setting is written first because dimmed_opacity() reads it back. Switching on dims at
    // once, even with the pointer on the window; switching off yields 1.0.
    main_app.change_settings(settings_prefix + "_dynamic_opacity", get_dynamic_opacity() == "on" ? "off" : "on");
    set_opacity(dimmed_opacity());
}

void WorkWindowBase::delay_opacity() {
    // The timer has just run, so its id is dropped before it could be taken for a pending one.
    opacity_after.reset();
    set_opacity(dimmed_opacity());
}

void WorkWindowBase::start_opacity_timer() {
    opacity_after = call_later(300, [this] { delay_opacity(); });
}

void WorkWindowBase::dim_on_leave() {
    if (get_dynamic_opacity() == "on") {
        set_opacity(dimmed_opacity());
    }
}

void WorkWindowBase::opaque_on_enter() {
    // An exact comparison holds here: opacity_ is the value last set, not one read back from the
    // window system, and 100 / 100.0 is exactly 1.0. Repeated enters thus cost no call to the
    // window.
    if (opacity_ != 1.0) {
        set_opacity(1.0);
    }
}

void WorkWindowBase::store_modus(const QString& view) {
    if (!settings_prefix.isEmpty()) {
        main_app.change_settings(settings_prefix + "_modus", view);
    }
}

// Stores and shows the two fixed views. "dynamic_view" only changes modus_ here; its setting is
// written by the menu in set_dynamic_view(). As modus_ changes last, show_controls() still runs
// under the former view.
void WorkWindowBase::set_modus(const QString& view) {
    if (settings_prefix.isEmpty()) {
        return;
    }
    if (view == "control_view" || view == "info_view") {
        store_modus(view);
        show_controls(view == "control_view");
    }
    modus_ = view;
}

// Goes by what is on display and not by modus_, so the switch always leads to the other view.
void WorkWindowBase::switch_view() { set_modus(controls_shown() ? "info_view" : "control_view"); }

void WorkWindowBase::status_double_click() {
    // In the dynamic view the double-click is off, and status_tip() leaves out its line under the
    // same condition.
    if (modus_ != "dynamic_view" && main_app.get_action_state() != "study") {
        switch_view();
    }
}

void WorkWindowBase::set_opacity(double value) {
    opacity_ = value;
    if (root_window) {
        root_window->setWindowOpacity(value);
    }
}

// Runs a step once after the delay, bound to the life of this window: the id stands in timers_
// until the step runs or is cancelled, which lets destroy_window() find it.
Scheduler::TimerId WorkWindowBase::call_later(int ms, std::function<void()> callback) {
    // The callback needs its own id, which is known only after the scheduler has returned it, so
    // both share one cell. This relies on the scheduler not running the callback within the call
    // itself, where the cell would still hold 0.
    auto id = std::make_shared<Scheduler::TimerId>(0);
    *id = main_app.scheduler().call_later(this, ms, [this, id, callback = std::move(callback)]() {
        timers_.erase(*id);
        // Catches a step that was scheduled after the window had been closed.
        if (destroyed_) {
            return;
        }
        try {
            // Nothing of the window is used after this call, so a step may itself close the
            // window.
            callback();
        } catch (const std::exception&) {
            // A failed step of a work window leaves the running day as it is.
        }
    });
    timers_.insert(*id);
    return *id;
}

// Takes the variable itself in order to empty it: a second cancel, or one without a pending timer,
// does nothing.
void WorkWindowBase::cancel(std::optional<Scheduler::TimerId>& id) {
    if (id) {
        main_app.scheduler().cancel(*id);
        timers_.erase(*id);
        id.reset();
    }
}

MyLabel* WorkWindowBase::make_mark(QWidget* parent, const QString& glyph, int chars) {
    auto* mark = new MyLabel(parent, data_manager, glyph);
    mark->setAlignment(Qt::AlignCenter);
    // Zero or less leaves the width to the glyph.
    if (chars > 0) {
        mark->set_width_chars(chars);
    }
    return mark;
}

// Builds the bar with its status area and hands back the parts; the caller adds its own marks to
// parts.marks and places the bar in its layout. lbl_status and status_ttp are set on the window
// itself, so show_status() needs this call, or a like one, to have gone before.
WorkWindowBase::StatusParts WorkWindowBase::create_title_bar(int tip_x, int tip_y) {
    StatusParts parts;
    parts.bar = new MyFrame(main_frame, data_manager);
    parts.marks = new QHBoxLayout(parts.bar);
    parts.marks->setContentsMargins(0, 0, 0, 0);
    parts.marks->setSpacing(0);
    parts.status_frame = new MyFrame(parts.bar, data_manager);
    parts.status_frame->set_highlight_thickness(1);
    auto* status_layout = new QHBoxLayout(parts.status_frame);
    status_layout->setContentsMargins(1, 1, 1, 1);
    status_layout->setSpacing(0);
    lbl_status = new MyLabel(parts.status_frame, data_manager);
    lbl_status->set_width_chars(20);
    lbl_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch of 1 gives the free width to the text; the spacer keeps its own width.
    status_layout->addWidget(lbl_status, 1);
    auto* spacer = new MyLabelPixel(parts.status_frame, data_manager);
    spacer->set_photo_height(30);
    parts.spacer = spacer;
    status_layout->addWidget(parts.spacer);
    status_ttp = new CreateToolTip(lbl_status, main_app, tip_x, tip_y);
    parts.marks->addWidget(parts.status_frame, 1);
    return parts;
}

void WorkWindowBase::show_status(const StatusParts& parts, const StatusScheme& scheme, const QString& tip) {
    QColor state_color = color(scheme.color_key);
    lbl_status->setText(" " + scheme.text);
    // Only the state "work" brings a new tip. In other states the tip set last stays, whatever the
    // caller passed.
    if (scheme.state == "work") {
        status_ttp->text = tip;
    }
    // The bar is optional: a caller may pass parts that have only a status frame and a spacer.
    if (parts.bar != nullptr) {
        parts.bar->set_background_color(state_color);
    }
    parts.status_frame->set_background_color(state_color);
    lbl_status->set_background_color(state_color);
    parts.spacer->set_background_color(state_color);
}

QString WorkWindowBase::status_tip() const {
    if (main_app.get_action_state() == "study") {
        return QString();
    }
    return modus_ != "dynamic_view" ? text("double_click") + "\n" + text("right_click") : text("right_click");
}

void WorkWindowBase::create_pause_button(QWidget* parent) {
    lbl_activate_pause = new MyLabel(parent, data_manager);
    set_image(lbl_activate_pause, "photo_btn_off");
    bind_switch(
        lbl_activate_pause, [this] { pause_enter(); }, [this] { pause_leave(); }, [this] { activate_pause(); });
}

void WorkWindowBase::show_pause_button() {
    // A running break wins over the pointer. Otherwise the remembered hover decides, so a redraw
    // under a resting pointer keeps the highlight.
    if (pause_clock != nullptr && pause_clock->get_runninig()) {
        set_image(lbl_activate_pause, "photo_btn_pause");
    } else {
        set_image(lbl_activate_pause, on_activate_pause ? "photo_btn_highlight" : "photo_btn_off");
    }
}

void WorkWindowBase::pause_enter() {
    // Noted even while a break runs and the picture stays: once the break ends,
    // show_pause_button() can tell that the pointer is still there.
    on_activate_pause = true;
    if (pause_clock == nullptr || !pause_clock->get_runninig()) {
        set_image(lbl_activate_pause, "photo_btn_highlight");
    }
}

void WorkWindowBase::pause_leave() {
    on_activate_pause = false;
    if (pause_clock == nullptr || !pause_clock->get_runninig()) {
        set_image(lbl_activate_pause, "photo_btn_off");
    }
}

// Everything stored under a prefix depends on this call: before it, set_modus() and
// change_dynamic_opacity() return without effect.
void WorkWindowBase::read_view_settings(const QString& prefix) {
    settings_prefix = prefix;
    // "study" forces the info view for this window only; the stored view is left alone and counts
    // again for a window built in another state.
    modus_ = main_app.get_action_state() == "study" ? "info_view" : main_app.get_setting(prefix + "_modus");
    attach_pos_ = main_app.get_setting(prefix + "_attach_pos");
}

QBoxLayout* WorkWindowBase::create_main_layout(bool horizontal, std::function<void()> enter,
                                               std::function<void()> leave) {
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PointerBinding binding;
    binding.enter = std::move(enter);
    binding.leave = std::move(leave);
    // Bound to the root window and not to main_frame, so the one-pixel border belongs to the area
    // too and crossing it from inside is no leave.
    bind_pointer(window(), std::move(binding));
    return layout;
}

void WorkWindowBase::mark_enter(MyLabel* mark, bool* hover, const QString& hover_key, CreateInfo* info) {
    *hover = true;
    // The hover colour is set directly, without a full update(); mark_leave() leaves the way back
    // to update(), which runs after the flag is cleared.
    mark->set_background_color(color(hover_key));
    info->scheduleinfo();
}

void WorkWindowBase::mark_leave(bool* hover, CreateInfo* info) {
    *hover = false;
    info->hideinfo();
    update();
}

void WorkWindowBase::show_window() {
    if (!root_window) {
        return;
    }
    root_window->show();
    // Lifts the zero opacity from the constructor only after the window is shown. It starts fully
    // opaque even with dimming switched on; a later leave or timer dims it.
    set_opacity(1.0);
}

void WorkWindowBase::place(int x, int y, int width, int height) {
    if (!root_window) {
        return;
    }
    // Zero or a negative size moves the window and keeps its present size.
    if (width > 0 && height > 0) {
        root_window->setFixedSize(width, height);
    }
    root_window->move(x, y);
    // The place asked for is remembered because a window manager may put the window elsewhere or
    // report the move late; window_pos() prefers this value and falls back on the widget, then on
    // (0, 0).
    placed_at_ = QPoint(x, y);
}

QPoint WorkWindowBase::window_pos() const {
    if (placed_at_) {
        return *placed_at_;
    }
    return root_window ? root_window->pos() : QPoint();
}

// --- the menus ----------------------------------------------------------------------------------------

WorkWindowOptionMenu::WorkWindowOptionMenu(QWidget* container_, App& app, Gui_Manager& gui_manager,
                                           WorkWindowBase& window)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      container(container_),
      work_window(window),
      optionmenu(container_, data_manager) {
    refresh();
}

void WorkWindowOptionMenu::refresh() { optionmenu.refresh(); }

QString WorkWindowOptionMenu::text(const QString& key) const { return data_manager.language_text(key); }

// The common way in for the entries of all three menus, so the tests for a closed window and the
// catch below hold for each of them.
void WorkWindowOptionMenu::add_entry(QMenu& menu, const QString& label, std::function<void()> action) {
    QAction* entry = menu.addAction(label);
    QPointer<WorkWindowBase> window(&work_window);
    // Queued on the window: the menu has closed when the entry runs, and a window that went meanwhile
    // takes the call with it.
    QObject::connect(
        entry, &QAction::triggered, container,
        [window, action = std::move(action)]() {
            // A closed window lingers until its deletion, and a queued call can still arrive in
            // that time; the null test alone would let it through.
            if (window.isNull() || window->destroyed_window()) {
                return;
            }
            try {
                action();
            } catch (const std::exception&) {
                // The entry did nothing more; the running day stays as it is.
            }
        },
        Qt::QueuedConnection);
}

void WorkWindowOptionMenu::popup(const QPoint& global_pos) {
    // Passes a builder and not finished entries, so view, edge and opacity are read when the menu
    // is built.
    optionmenu.popup(global_pos, [this](QMenu& menu) { build_options(menu); });
}

void WorkWindowOptionMenu::popup_small(const QPoint& global_pos) {
    optionmenu.popup(global_pos, [this](QMenu& menu) { build_options_small(menu); });
}

void WorkWindowOptionMenu::popup_time_account(const QPoint& global_pos, AccountClock& clock) {
    // The clock is held by reference here and again in the entry, so it must live until the queued
    // action has run.
    optionmenu.popup(global_pos, [this, &clock](QMenu& menu) { build_options_time_account(menu, clock); });
}

// Of the two fixed views the current one is left out, while the dynamic view is always listed. In
// "info_view" this gives the control and dynamic views; in "dynamic_view" all three, the last
// marked as active.
void WorkWindowOptionMenu::add_view_entries(QMenu& menu) {
    const QString modus = work_window.modus();
    if (modus != "control_view") {
        add_entry(menu, text("control_view"), [this] { set_control_view(); });
    }
    if (modus != "info_view") {
        add_entry(menu, text("info_view"), [this] { set_info_view(); });
    }
    QString dynamic = text("dynamic_view");
    if (modus == "dynamic_view") {
        dynamic += " (" + text("active") + ")";
    }
    add_entry(menu, dynamic, [this] { set_dynamic_view(); });
}

void WorkWindowOptionMenu::add_opacity_entry(QMenu& menu) {
    // The label names what the click will do, not the present state: with "on" it offers to
    // deactivate.
    QString label = text("dynamic_opacity") + " " +
                    text(work_window.get_dynamic_opacity() == "on" ? "deactivate" : "activate");
    add_entry(menu, label, [this] { set_dynamic_opacity(); });
}

void WorkWindowOptionMenu::build_options(QMenu& menu) {
    const QString kind = work_window.ww_kind;
    const QString edge = work_window.attach_pos();
    if (kind == "ww_bar" && edge == "down") {
        // At the bottom edge the menu opens upwards: the groups stand mirrored, `hide` last.
        add_entry(menu, text("ww_up"), [this] { attach_ww_pos("top"); });
        add_entry(menu, text("detach_window"), [this] { detach_ww(); });
        add_entry(menu, text("reset_all_windows"), [this] { reset_all_windows(); });
        menu.addSeparator();
        add_opacity_entry(menu);
        menu.addSeparator();
        add_view_entries(menu);
        menu.addSeparator();
        add_entry(menu, text("hide"), [this] { hide_window(); });
        return;
    }
    // Views, opacity and detaching belong to the list and the bar; any other kind gets only hiding
    // and resetting, and the box also attaching. A list at "left" ends with the entry that moves
    // it to the right edge, since just the opposite edge is offered.
    const bool list_or_bar = kind == "ww_list" || kind == "ww_bar";
    add_entry(menu, text("hide"), [this] { hide_window(); });
    menu.addSeparator();
    if (list_or_bar) {
        add_view_entries(menu);
        menu.addSeparator();
        add_opacity_entry(menu);
        menu.addSeparator();
    }
    add_entry(menu, text("reset_all_windows"), [this] { reset_all_windows(); });
    if (kind == "ww_box") {
        add_entry(menu, text("attach_window"), [this] { attach_ww(); });
    }
    if (list_or_bar) {
        add_entry(menu, text("detach_window"), [this] { detach_ww(); });
    }
    if (kind == "ww_bar" && edge == "top") {
        add_entry(menu, text("ww_down"), [this] { attach_ww_pos("down"); });
    }
    if (kind == "ww_list" && edge == "right") {
        add_entry(menu, text("ww_left"), [this] { attach_ww_pos("left"); });
    }
    if (kind == "ww_list" && edge == "left") {
        add_entry(menu, text("ww_right"), [this] { attach_ww_pos("right"); });
    }
}

void WorkWindowOptionMenu::build_options_small(QMenu& menu) {
    // Outside the state "normal" no entry is added. During a break without a last active clock the
    // menu stays empty as well, because there is no clock to end the break on.
    if (main_app.get_action_state() != "normal") {
        return;
    }
    if (work_window.pause_clock == nullptr || !work_window.pause_clock->get_runninig()) {
        add_entry(menu, QString(8, ' ') + text("break") + QString(8, ' '), [this] { activate_pause(); });
        return;
    }
    AccountClock* last_active = data_manager.get_last_active_clock();
    if (last_active != nullptr) {
        // The clock is fixed when the menu is built; a change of the last active clock before the
        // click does not alter the entry.
        add_entry(menu, QString(4, ' ') + text("end_break") + QString(4, ' '),
                  [this, last_active] { activate_clock(*last_active); });
    }
}

void WorkWindowOptionMenu::build_options_time_account(QMenu& menu, AccountClock& clock) {
    add_entry(menu, text("copy_reference_data"), [this, &clock] { copy_reference_data_to_clipboard(clock); });
}

void WorkWindowOptionMenu::activate_pause() { work_window.activate_pause(); }

void WorkWindowOptionMenu::activate_clock(AccountClock& clock) { work_window.end_break_on(clock); }

void WorkWindowOptionMenu::reset_all_windows() { gui.reset_window_pos(); }

void WorkWindowOptionMenu::set_control_view() { work_window.set_modus("control_view"); }

void WorkWindowOptionMenu::set_info_view() { work_window.set_modus("info_view"); }

// Writes the setting itself, because set_modus() stores only the two fixed views. A window that is
// neither bar nor list keeps its view.
void WorkWindowOptionMenu::set_dynamic_view() {
    if (work_window.ww_kind == "ww_bar") {
        main_app.change_settings("bar_work_window_modus", "dynamic_view");
    } else if (work_window.ww_kind == "ww_list") {
        main_app.change_settings("list_work_window_modus", "dynamic_view");
    } else {
        return;
    }
    work_window.set_modus("dynamic_view");
}

void WorkWindowOptionMenu::set_dynamic_opacity() {
    if (work_window.ww_kind != "ww_box") {
        work_window.change_dynamic_opacity();
    }
}

void WorkWindowOptionMenu::detach_ww() {
    // The order matters: the pending leave step goes first, then the place is saved while this
    // window still stands, and only then does the manager change to the box.
    work_window.cancel_after_func_leave();
    work_window.save_window_pos();
    if (work_window.ww_kind == "ww_bar") {
        gui.bar_work_window_to_box_work_window();
    } else if (work_window.ww_kind == "ww_list") {
        gui.list_work_window_to_box_work_window();
    }
}

void WorkWindowOptionMenu::attach_ww() { work_window.attach_ww(); }

void WorkWindowOptionMenu::attach_ww_pos(const QString& edge) { work_window.set_attach_pos(edge); }

void WorkWindowOptionMenu::hide_window() {
    work_window.cancel_after_func_leave();
    // The entry closes the window for good and does not just hide it: its widgets are set for
    // deletion, so it cannot be shown again.
    work_window.destroy_window();
}

void WorkWindowOptionMenu::copy_reference_data_to_clipboard(AccountClock& clock) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Goes to the ordinary clipboard, the default mode of Qt; on X11 the separate mouse selection
    // stays as it was.
    clipboard->setText(reference_data_text(main_app, clock));
}
