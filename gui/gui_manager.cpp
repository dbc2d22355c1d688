/*
 * Runs the login root and the main root, each under an event loop of its own, and takes their
 * windows down when that loop ends. Minimising the main root can open a small work window in its
 * place and restoring it closes that again, while `on_window_switch` keeps one switch from
 * starting inside another. A request to close the main root is refused until `main_loop_ended_` is
 * set, so that unsaved time can be asked about first. Work window positions are kept in memory
 * between windows and written to the settings separately. The input gate and the other owned
 * helpers outlive the roots they serve.
 */
#include "gui/gui_manager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <utility>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "core/scheduler.h"
#include "core/time_source.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/input_gate.h"
#include "gui/interaction_watch.h"
#include "gui/qt_image_factory.h"
#include "gui/qt_message_box.h"
#include "gui/scroll_frame.h"
#include "gui/second_tick.h"
#include "gui/style_classes/style_classes.h"
#include "gui/toolkit_translation.h"
#include "gui/window_front.h"
#include "gui/window_login.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "gui/window_work/work_windows.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// "None" and text that is not a whole number both mean that no position is known: " 120 " gives
// 120 and "-8" gives -8, while "12.5" gives nothing.
std::optional<int> position_setting(const QString& text) {
    if (text == "None") {
        return std::nullopt;
    }
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The counterpart of `position_setting`: an unset position is written as "None" and so comes back
// unset.
QString position_text(const std::optional<int>& value) { return value ? QString::number(*value) : "None"; }

}  // namespace

// --- screens and roots ---------------------------------------------------------------------------------

ScreenMeasure QtScreenProbe::measure(int x, int y, bool task_bar_height) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    // A point on no screen, for instance on a monitor since unplugged, is measured on the primary
    // screen instead.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    ScreenMeasure result;
    // With no screen at all the caller gets the default measure.
    if (screen == nullptr) {
        return result;
    }
    QRect area = screen->availableGeometry();
    // The offset stays empty unless the caller asked for the task bar height, so "not asked" and
    // "nothing to keep clear" can be told apart.
    result = {area.left(), area.top(), area.width(), area.height(), std::nullopt};
    if (task_bar_height) {
        // The available geometry already leaves out the panels, for framed and borderless windows
        // alike: nothing further to keep clear.
        result.offset = 0;
    }
    return result;
}

GuiRoot::GuiRoot() : QWidget(nullptr) {}

// Without a handler the window simply closes. With one, its answer decides, and false keeps the
// window open.
void GuiRoot::closeEvent(QCloseEvent* event) {
    if (on_close_request && !on_close_request()) {
        event->ignore();
        return;
    }
    event->accept();
}

void GuiRoot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // State events also come for maximising and the like. Comparing with `was_minimized_` tells
    // each crossing once: normal to maximised calls nothing, and a second event while still
    // minimised is silent. The flag changes before the callback runs, so an event the callback
    // itself causes is judged against the new state.
    bool minimized = isMinimized();
    if (minimized && !was_minimized_) {
        was_minimized_ = true;
        if (on_minimized) {
            on_minimized();
        }
    } else if (!minimized && was_minimized_) {
        was_minimized_ = false;
        if (on_restored) {
            on_restored();
        }
    }
}

HoverHook::HoverHook(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave,
                     bool with_focus)
    : QObject(widget), on_enter_(std::move(on_enter)), on_leave_(std::move(on_leave)), with_focus_(with_focus) {
    // The hook is a child of the widget it watches and dies with it, which is why the two `watch`
    // functions can drop the pointer.
    widget->installEventFilter(this);
}

void HoverHook::watch(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave) {
    new HoverHook(widget, std::move(on_enter), std::move(on_leave), false);
}

void HoverHook::watch_with_focus(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave) {
    new HoverHook(widget, std::move(on_enter), std::move(on_leave), true);
}

// With focus included, pointer and focus count as one state and only its edges are told. Pointer
// in calls enter, focus in then calls nothing, pointer out calls nothing because the focus still
// holds, and focus out calls leave. The event itself is always passed on to the base class filter.
bool HoverHook::eventFilter(QObject* watched, QEvent* event) {
    const bool was_in = pointed_ || focused_;
    switch (event->type()) {
        case QEvent::Enter:
            pointed_ = true;
            break;
        case QEvent::Leave:
            pointed_ = false;
            break;
        case QEvent::FocusIn:
            // A hook without focus never sets this, so a click into the widget leaves its state to
            // the pointer alone.
            focused_ = with_focus_;
            break;
        case QEvent::FocusOut:
            focused_ = false;
            break;
        default:
            return QObject::eventFilter(watched, event);
    }
    const bool is_in = pointed_ || focused_;
    if (!with_focus_) {
        // Every enter and leave is told, as the pointer gives them.
        if (event->type() == QEvent::Enter) {
            on_enter_();
        } else if (event->type() == QEvent::Leave) {
            on_leave_();
        }
    } else if (is_in && !was_in) {
        on_enter_();
    } else if (!is_in && was_in) {
        on_leave_();
    }
    return QObject::eventFilter(watched, event);
}

// --- construction ----------------------------------------------------------------------------------------

Gui_Manager::Gui_Manager(App& app, DataManager& data, Seams seams)
    : main_app(app), data_manager(data), seams_(std::move(seams)) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    list_work_window_x = position_setting(app.get_setting("list_work_window_x"));
    list_work_window_y = position_setting(app.get_setting("list_work_window_y"));
    bar_work_window_x = position_setting(app.get_setting("bar_work_window_x"));
    bar_work_window_y = position_setting(app.get_setting("bar_work_window_y"));
    // A seam left null gets the real implementation, owned by the manager. One that was handed in
    // is kept as a pointer only, so its owner must keep it alive as long as the manager.
    if (seams_.screen == nullptr) {
        own_screen_ = std::make_unique<QtScreenProbe>();
        seams_.screen = own_screen_.get();
    }
    if (seams_.tabs == nullptr) {
        own_tabs_ = std::make_unique<TabFactory>();
        seams_.tabs = own_tabs_.get();
    }
    if (seams_.work_windows == nullptr) {
        own_work_windows_ = std::make_unique<WorkWindowKinds>();
        seams_.work_windows = own_work_windows_.get();
    }
    input_gate_ = std::make_unique<InputGate>();
    second_tick_ = std::make_unique<SecondTick>(app.scheduler(), app.time());
    wheel_router_ = std::make_unique<WheelRouter>();
    // Installed last, so it runs first: the wheel router takes every wheel step for itself, and a press
    // that the gate holds back from the main window under a dialog still tells that the user is there.
    interaction_watch_ = std::make_unique<InteractionWatch>(app.time(), [this] { stamp_interaction(); });
    toolkit_translation_ = std::make_unique<ToolkitTranslation>(ToolkitTranslation::system_folder());
}

// The order matters: work windows and dialogs go first, the login and main windows next, and the
// root they were built on last.
Gui_Manager::~Gui_Manager() {
    close_work_windows();
    close_dialogs();
    // Objects waiting in deleteLater() are freed here, since no event loop may run again to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    login_window_.reset();
    main_window_.reset();
    // The guarded pointer is null when the root has already deleted itself, and deleting null does
    // nothing.
    delete root.data();
}

void Gui_Manager::show_info(const QString& title, const QString& text) {
    QtMessageBox().show_info(title, text);
}

void Gui_Manager::show_warning(const QString& title, const QString& text) {
    QtMessageBox().show_warning(title, text);
}

// --- login and main roots -------------------------------------------------------------------------------

void Gui_Manager::build_root_tools(GuiRoot& new_root) {
    curent_style_name.clear();
    refresh_window_style();
    translate_toolkit();
    new_root.setWindowIcon(icon_from_file(main_app.path("Logo.ico")));
    myttk = std::make_unique<Myttk>(main_app);
    // The program font reaches existing widgets by posted events; the root takes it now, so that the
    // window built next is built, measured and sized in it rather than in the toolkit's default font.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    myttk->set_combobox_entries();
    data_manager.load_image_dict(main_app.get_setting("font_size"), main_app.get_setting("style_name"));
}

void Gui_Manager::open_login_window(const QString& kind) {
    auto* new_root = new GuiRoot();
    root = new_root;
    // Closing the login root also frees it, and `run_login_window` waits for exactly that.
    new_root->setAttribute(Qt::WA_DeleteOnClose);
    build_root_tools(*new_root);
    new_root->setWindowTitle(main_app.get_name());
    // The gate learns the root before the window is built, so a dialog opened during building can
    // already lock it.
    input_gate_->set_root(new_root);
    login_window_ = std::make_unique<LoginWindow>(main_app, *new_root, *this, kind);
    login_window = login_window_.get();
    new_root->show();
}

void Gui_Manager::run_login_window(const QString& kind) {
    open_login_window(kind);
    QPointer<GuiRoot> login_root = root;
    // The root may already be gone when opening returns. Its destroyed signal would then never
    // come, and the loop would wait for ever.
    if (login_root) {
        QEventLoop loop;
        QObject::connect(login_root, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Dialogs left from the login go before the window object they may refer to.
    close_dialogs();
    login_window = nullptr;
    login_window_.reset();
    // The copy taken at construction may be out of date after the login, so it is fetched again.
    language_dict = data_manager.get_language_dict();
}

QString Gui_Manager::main_window_title() const {
    // weekNumber() counts ISO weeks: the first days of January can show 52 or 53, and the last
    // days of December can show 1. The title holds the day of the call and changes only when it is
    // set again.
    QDate today = main_app.time().now_local().date();
    return QString(3, ' ') + main_app.get_name() + QString(63, ' ') + today.toString("dd.MM.yyyy") + "  " +
           data_manager.language_text("week") + " " + QString::number(today.weekNumber());
}

void Gui_Manager::open_main_window() {
    auto* new_root = new GuiRoot();
    root = new_root;
    // An earlier session leaves this true, which would let the first close request through without
    // the exit question.
    main_loop_ended_ = false;
    // While the loop runs, the close button never closes the root directly: `on_closing` either
    // ends the loop or opens the question, and the event is refused in both cases. After the end,
    // closing is let through.
    new_root->on_close_request = [this]() {
        if (main_loop_ended_) {
            return true;
        }
        on_closing();
        return false;
    };
    build_root_tools(*new_root);
    new_root->setWindowTitle(main_window_title());
    input_gate_->set_root(new_root);
    main_window_ = std::make_unique<MainWindow>(main_app, *new_root, *this);
    main_window = main_window_.get();
    // Connected only now, when `main_window` is set, because both handlers reach into its pages.
    new_root->on_minimized = [this]() { minimize(); };
    new_root->on_restored = [this]() { unminimize(); };
    new_root->show();
    // The capture tab asked for the recording to start once the main window stands (no crash backup
    // was waiting for a decision).
    if (start_recording) {
        // The wish is used up before it is carried out, so it counts once even when there is no
        // capture tab to serve it.
        start_recording = false;
        if (CaptureTab* capture = capture_tab()) {
            capture->body->start_recording();
        }
    }
    if (main_app.get_new_sign_up() && !main_app.get_version_update()) {
        show_welcome_note();
    }
}

void Gui_Manager::show_welcome_note() {
    QString text = "\n" + data_manager.language_text("welcome_to_tidrello");
    if (main_app.get_setting("create_start_up_link") != "on") {
        text += "\n\n" + data_manager.language_text("add_start_up_link");
    }
    text += "\n\n" + data_manager.language_text("add_secondary_back_up");
    text += "\n\n" + data_manager.language_text("first_steps");
    new InfoWindow(main_app, *this, main_window->main_frame, text, 700, 350, true);
}

void Gui_Manager::run_main_window() {
    open_main_window();
    // Opening can itself end the session. The exit call made then had no loop to stop, so a loop
    // started now would not end by it.
    if (!main_loop_ended_) {
        QApplication::exec();
    }
    // The last words come after the teardown, so `end_main_loop_telling` only stores its text.
    close_main_window();
    show_last_words();
}

void Gui_Manager::end_main_loop_telling(const QString& text) {
    last_words_ = text;
    end_main_loop();
}

void Gui_Manager::show_last_words() {
    // Nothing of the day runs any more: its windows and timers went with the main window, so the box may
    // wait for the user as long as it takes. A box opened while the loop was ending would return at once.
    if (!last_words_.isEmpty()) {
        // The text is emptied as it is handed over, so it is shown once.
        main_app.message_box().show_info(main_app.get_name(), std::exchange(last_words_, {}));
    }
}

void Gui_Manager::end_main_loop() {
    // Set before the exit, so that close requests arriving from here on pass and `show_failure` no
    // longer opens a dialog in the main window.
    main_loop_ended_ = true;
    if (seams_.end_main_loop) {
        seams_.end_main_loop();
    } else {
        // exit(), not quit(): quit() would first ask every window to close.
        QCoreApplication::exit(0);
    }
}

// Ends the session without asking anything. False means there was nothing to end: no main window,
// or an end already under way.
bool Gui_Manager::end_on_termination() {
    if (main_window == nullptr || main_loop_ended_) {
        return false;
    }
    if (day_needs_exit_question()) {
        // The last automatic backup stays when this one fails; the session ends either way.
        store_crash_backup(false);
    }
    end_main_loop();
    return true;
}

void Gui_Manager::close_dialogs() {
    // Deleting a dialog deletes the top-level windows it owns (a combobox's list, a tip), so the list
    // of top-level widgets is turned into guarded pointers before anything goes.
    QList<QPointer<DialogFrame>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<DialogFrame*>(widget)) {
            dialogs.append(dialog);
        }
    }
    for (const QPointer<DialogFrame>& dialog : dialogs) {
        // A dialog deleted along with an earlier one has left a null pointer here, which is
        // harmless to delete.
        delete dialog.data();
    }
}

void Gui_Manager::close_main_window() {
    close_work_windows();
    // Dialogs still open when the loop ended (the exit question, deleting all data) go with the window.
    close_dialogs();
    // Pages and dialogs left behind go now, while the windows they point to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared before the object is freed, so code that runs during the teardown and tests
    // `main_window` finds none instead of a half-destroyed one.
    main_window = nullptr;
    main_window_.reset();
    // The gate lets go of the root before it is deleted.
    input_gate_->set_root(nullptr);
    delete root.data();
}

// --- screens ---------------------------------------------------------------------------------------------

ScreenMeasure Gui_Manager::check_screen(int x, int y, bool task_bar_height) {
    return seams_.screen->measure(x, y, task_bar_height);
}

// A missing, unreadable, zero or negative factor falls back to 1.1, since zero or less would give
// windows without a size.
double Gui_Manager::geometry_factor() const {
    std::optional<double> factor = numbers::from_stored(main_app.get_setting("geometry_factor"));
    return factor && *factor > 0 ? *factor : 1.1;
}

// Scales a design size, limits it to 90 % of the screen's width and 80 % of its height, and
// centres it. With factor 1.1, a design of 800 by 600 becomes 880 by 660. On a screen of 1280 by
// 720 the height exceeds 576 and is cut to that, and the window lands at 200, 72.
WindowGeometry Gui_Manager::centred_geometry(int design_width, int design_height) {
    double factor = geometry_factor();
    auto round = [](double value) { return static_cast<int>(numbers::round_half_even(value, 0)); };
    int width = round(factor * design_width);
    int height = round(factor * design_height);
    ScreenMeasure screen = check_screen(1, 1);
    if (width >= 0.9 * screen.width) {
        width = round(0.9 * screen.width);
    }
    if (height >= 0.8 * screen.height) {
        height = round(0.8 * screen.height);
    }
    // Centred with the limited size, so this has to follow both limits.
    return {round(screen.width / 2.0 - width / 2.0), round(screen.height / 2.0 - height / 2.0), width,
            height};
}

// --- minimising and work windows -----------------------------------------------------------------------

bool Gui_Manager::begin_switch() {
    if (on_window_switch) {
        return false;
    }
    on_window_switch = true;
    return true;
}

void Gui_Manager::minimize() {
    stamp_interaction();
    if (!status_main_window) {
        return;
    }
    // Noted before the checks below, so that restoring works the same when no work window was
    // opened.
    status_main_window = false;
    // The state is tested first: `begin_switch` would otherwise set the flag on a path that
    // returns without clearing it.
    if (main_app.get_action_state() == "disabled" || !begin_switch()) {
        return;
    }
    // The work windows list every group: rows still due are built first.
    if (CaptureTab* capture = capture_tab()) {
        try {
            capture->body->finish_pending_rows();
        } catch (const std::exception&) {
            // The window lists the groups built so far.
        }
    }
    // Any other value of the setting opens no work window, and the program is just minimised.
    QString kind = main_app.get_setting("work_window_default");
    if (kind == "list_work_window") {
        list_work_window();
    } else if (kind == "bar_work_window") {
        bar_work_window();
    }
    on_window_switch = false;
}

void Gui_Manager::unminimize() {
    stamp_interaction();
    // Also the way out for a second call: once the status is true, a late state event only stamps
    // the interaction.
    if (status_main_window || !begin_switch()) {
        return;
    }
    activate_current_tab();
    status_main_window = true;
    close_work_windows();
    on_window_switch = false;
    if (main_window != nullptr) {
        // Saving waits for a later call from the scheduler, so writing the settings does not hold
        // up the switch.
        main_app.scheduler().call_later(main_window->main_frame, 10, [this]() { save_work_window_pos(); });
    }
}

void Gui_Manager::restore_main_window() {
    // Asked before the work window goes, which may have the keys.
    const bool take_focus = takes_keys();
    // The bookkeeping comes before the real restoring. The state event that follows then finds the
    // main window already marked as shown and does not switch again.
    unminimize();
    deiconify(take_focus);
}

void Gui_Manager::close_work_windows() {
    for (auto* window : {&listWorkWindow, &barWorkWindow, &boxWorkWindow}) {
        if (*window) {
            (*window)->destroy_window();
            window->reset();
        }
    }
}

// The first one found in the order list, bar, box, or null when none is open.
WorkWindow* Gui_Manager::open_work_window() const {
    if (listWorkWindow) return listWorkWindow.get();
    if (barWorkWindow) return barWorkWindow.get();
    return boxWorkWindow.get();
}

// Only asks the toolkit. The state change that follows reaches `minimize` through the root's
// handler, and the work window opens there.
void Gui_Manager::minimize_main_window() {
    if (root) {
        root->showMinimized();
    }
}

bool Gui_Manager::takes_keys() const {
    // A call from outside a scheduler callback is taken as the user's own doing, which may move
    // the keyboard focus.
    if (!main_app.scheduler().running_callback()) {
        return true;
    }
    // From a timer: only from a window of the program the user works in, never from another program.
    if (root && has_keys_over(*root)) {
        return true;
    }
    for (const auto* window : {&listWorkWindow, &barWorkWindow, &boxWorkWindow}) {
        if (*window && (*window)->window() != nullptr && has_keys_over(*(*window)->window())) {
            return true;
        }
    }
    return false;
}

void Gui_Manager::deiconify_main_window() { deiconify(takes_keys()); }

void Gui_Manager::deiconify(bool take_focus) {
    if (root && root->isMinimized()) {
        restore_window(*root, take_focus, main_app.scheduler());
    }
}

bool Gui_Manager::is_main_window_minimized() const { return root && root->isMinimized(); }

// Painting and timers go ahead while clicks and keys stay queued, so no user action starts in the
// middle of the caller's work.
void Gui_Manager::process_pending() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void Gui_Manager::pop_up_main_window() {
    if (!root) {
        return;
    }
    // Study mode brings the window up from its timer, while the user may be typing in another
    // program: then it comes in front without taking the keyboard. From a work window the user works
    // in, the keys go to the main window that takes its place. Asked before the work window goes.
    const bool take_focus = takes_keys();
    if (root->isMinimized()) {
        unminimize();
    }
    bring_to_front(*root, take_focus, main_app.scheduler());
}

void Gui_Manager::list_work_window() {
    if (seams_.work_windows != nullptr) {
        listWorkWindow =
            seams_.work_windows->list_window(main_app, *this, list_work_window_x, list_work_window_y);
    }
}

void Gui_Manager::bar_work_window() {
    if (seams_.work_windows != nullptr) {
        barWorkWindow =
            seams_.work_windows->bar_window(main_app, *this, bar_work_window_x, bar_work_window_y);
    }
}

// Places the box relative to the window it replaces, given by `origin`. A list window at 1800, 300
// with `dx` -100 puts the box at 1700, 300. An unknown origin or a missing coordinate opens
// nothing.
void Gui_Manager::box_work_window(const QString& origin, int dx, int dy) {
    if (seams_.work_windows == nullptr) {
        return;
    }
    const std::optional<int>& x = origin == "ww_bar" ? bar_work_window_x : list_work_window_x;
    const std::optional<int>& y = origin == "ww_bar" ? bar_work_window_y : list_work_window_y;
    if ((origin != "ww_bar" && origin != "ww_list") || !x || !y) {
        return;
    }
    boxWorkWindow = seams_.work_windows->box_window(main_app, *this, *x + dx, *y + dy, origin);
}

void Gui_Manager::list_work_window_to_bar_work_window() {
    if (!begin_switch()) return;
    if (listWorkWindow) {
        listWorkWindow->destroy_window();
        listWorkWindow.reset();
    }
    bar_work_window();
    on_window_switch = false;
}

void Gui_Manager::bar_work_window_to_list_work_window() {
    if (!begin_switch()) return;
    if (barWorkWindow) {
        barWorkWindow->destroy_window();
        barWorkWindow.reset();
    }
    list_work_window();
    on_window_switch = false;
}

void Gui_Manager::list_work_window_to_box_work_window() {
    if (!begin_switch()) return;
    // The side has to be read before the window is destroyed two steps further on.
    QString attach = listWorkWindow ? listWorkWindow->attach_pos() : QString();
    if (listWorkWindow) {
        listWorkWindow->destroy_window();
        listWorkWindow.reset();
    }
    // The box moves inwards: 100 to the left from a list window on the right edge, otherwise 100
    // to the right.
    box_work_window("ww_list", attach == "right" ? -100 : 100, 0);
    on_window_switch = false;
}

void Gui_Manager::bar_work_window_to_box_work_window() {
    if (!begin_switch()) return;
    QString attach = barWorkWindow ? barWorkWindow->attach_pos() : QString();
    if (barWorkWindow) {
        barWorkWindow->destroy_window();
        barWorkWindow.reset();
    }
    // The same up and down: a bar at the top puts the box 100 below its own position, any other
    // bar 100 above.
    box_work_window("ww_bar", 0, attach == "top" ? 100 : -100);
    on_window_switch = false;
}

void Gui_Manager::box_work_window_to_list_work_window() {
    if (!begin_switch()) return;
    if (boxWorkWindow) {
        boxWorkWindow->destroy_window();
        boxWorkWindow.reset();
    }
    list_work_window();
    on_window_switch = false;
}

void Gui_Manager::box_work_window_to_bar_work_window() {
    if (!begin_switch()) return;
    if (boxWorkWindow) {
        boxWorkWindow->destroy_window();
        boxWorkWindow.reset();
    }
    bar_work_window();
    on_window_switch = false;
}

// Kept in memory only, for the next window of this kind; `save_work_window_pos` writes it to the
// settings.
void Gui_Manager::set_list_work_window_pos(int x, int y) {
    list_work_window_x = x;
    list_work_window_y = y;
}

void Gui_Manager::set_bar_work_window_pos(int x, int y) {
    bar_work_window_x = x;
    bar_work_window_y = y;
}

void Gui_Manager::save_work_window_pos() {
    main_app.change_settings("list_work_window_x", position_text(list_work_window_x));
    main_app.change_settings("list_work_window_y", position_text(list_work_window_y));
    main_app.change_settings("bar_work_window_x", position_text(bar_work_window_x));
    main_app.change_settings("bar_work_window_y", position_text(bar_work_window_y));
}

void Gui_Manager::reset_window_pos() {
    if (main_window != nullptr) {
        main_window->reset_window_pos();
    }
    // Emptied before the open window is told to reset, so a position it reports while moving is
    // not wiped again. The settings keep the old values until the next save.
    list_work_window_x.reset();
    list_work_window_y.reset();
    if (listWorkWindow) listWorkWindow->reset_window_pos();
    bar_work_window_x.reset();
    bar_work_window_y.reset();
    if (barWorkWindow) barWorkWindow->reset_window_pos();
    if (boxWorkWindow) boxWorkWindow->reset_window_pos();
}

// --- dialogs and closing ----------------------------------------------------------------------------------

void Gui_Manager::disable_main_window() {
    input_gate_->disable();
    // Read back from the gate instead of assumed, so the flag cannot drift from what the gate
    // really does.
    root_window_disabled = input_gate_->is_disabled();
}

void Gui_Manager::enable_main_window() {
    stamp_interaction();
    input_gate_->enable();
    root_window_disabled = input_gate_->is_disabled();
}

void Gui_Manager::enable_login_window() { enable_main_window(); }

// Lets go of the main window as `enable_main_window` does, but without counting as a sign that the
// user is there.
void Gui_Manager::release_main_window_hold() {
    input_gate_->enable();
    root_window_disabled = input_gate_->is_disabled();
}

// False once the times are saved, and also without a work clock. The total is compared as
// formatted text, so a day that still reads 00:00:00 is left without a question.
bool Gui_Manager::day_needs_exit_question() const {
    if (data_manager.get_times_saved()) {
        return false;
    }
    InfoClock* work_clock = data_manager.get_work_clock();
    return work_clock != nullptr && Clock::str_timedelta(work_clock->get_total_time()) != "00:00:00";
}

void Gui_Manager::stamp_interaction() { data_manager.set_last_tracked_interaction(); }

void Gui_Manager::on_closing() {
    // A minimised window comes up first, so that the question is not opened over something the
    // user cannot see.
    deiconify_main_window();
    if (!day_needs_exit_question()) {
        end_main_loop();
        return;
    }
    exit_saving_warning();
}

// True means that no backup failed. Exceptions become false as well, so a caller ending the
// session can carry on.
bool Gui_Manager::store_crash_backup(bool report_failure) {
    try {
        // Through the capture body, which stores the folded groups with the backup.
        if (CaptureTab* capture = capture_tab()) {
            // With `report_failure` every failure is told to the user's side; at termination the
            // quieter mode is used.
            return capture->body->create_backup(report_failure ? CaptureBody::BackupReport::every_failure
                                                               : CaptureBody::BackupReport::first_of_run);
        }
        // Used without a capture tab. A false from `capture_backup` is a failure only when the
        // data manager also says the last backup failed, and that is asked after the attempt.
        return data_manager.capture_backup() || !data_manager.get_last_backup_failed();
    } catch (const std::exception& error) {
        qWarning() << "crash backup at the end of the session:" << error.what();
        return false;
    }
}

void Gui_Manager::exit_saving_warning() {
    if (main_window == nullptr) {
        return;
    }
    // The dialog gets two actions: one empties the stored backup, the other writes a new one and
    // returns whether that worked.
    new ExitSavingWindow(
        main_app, *this, main_window->main_frame,
        [this]() {
            try {
                data_manager.get_user_db().delete_backup();
            } catch (const std::exception& error) {
                // Quitting goes on: the rows that stay are offered at the next start, which loses nothing.
                qWarning() << "emptying the crash backup:" << error.what();
            }
        },
        [this]() { return store_crash_backup(true); });
}

void Gui_Manager::show_failure(const QString& text) {
    // A dialog in the main window needs the running loop to be answered. Before that window exists
    // and after the end, a message box takes its place.
    if (main_window != nullptr && !main_loop_ended_) {
        new InfoWindow(main_app, *this, main_window->main_frame, text, 450, 250);
    } else {
        show_info(main_app.get_name(), text);
    }
}

// --- notebook ---------------------------------------------------------------------------------------------

void Gui_Manager::activate_current_tab() {
    if (main_window != nullptr) {
        main_window->case_frame->notebook_frame->tab_manager->activate_current_tab();
    }
}

void Gui_Manager::change_to_booking_tab() {
    // Tabs are addressed by position, so moving the booking tab means changing this number.
    if (main_window != nullptr) {
        main_window->case_frame->notebook_frame->tab_manager->change_to_tab(1);
    }
}

int Gui_Manager::get_active_tab_nbr() const {
    return main_window != nullptr ? main_window->case_frame->notebook_frame->tab_manager->get_active_tab_nbr()
                                  : 0;
}

// --- style and language ---------------------------------------------------------------------------------

void Gui_Manager::refresh_window_style() {
    // The dark title bar is a service of the Windows window manager; elsewhere there is nothing to set,
    // and so nothing to repaint by minimising and restoring.
    curent_style_name = data_manager.get_style_dict().value("name");
}

void Gui_Manager::refresh() {
    // The copies are renewed before anything is redrawn, so that windows reading them during the
    // refresh get the new style and language.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    // There is no style object until the first root has been built.
    if (myttk) {
        myttk->refresh_style();
        myttk->set_combobox_entries();
    }
    if (main_window != nullptr) {
        main_window->refresh();
        if (root) {
            // The title contains a translated word and the date, so it is put together again here.
            root->setWindowTitle(main_window_title());
        }
    }
    refresh_window_style();
    translate_toolkit();
}

// Runs for each new root and at each refresh, which keeps the toolkit's own texts in the program's
// language.
void Gui_Manager::translate_toolkit() {
    toolkit_translation_->follow(data_manager.get_language_dict().value("language_name"));
}

CaptureTab* Gui_Manager::capture_tab() const {
    // Each link is tested because callers may ask while the pages are incomplete or already gone.
    // The tab itself can be null too, so the result must be checked before use.
    if (main_window == nullptr || main_window->case_frame == nullptr ||
        main_window->case_frame->notebook_frame == nullptr ||
        main_window->case_frame->notebook_frame->tab_manager == nullptr) {
        return nullptr;
    }
    return main_window->case_frame->notebook_frame->tab_manager->capture_tab.get();
}
