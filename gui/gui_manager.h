#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/data_tables.h"
#include "core/gui.h"
#include "gui/gui_shell.h"

class App;
class DataManager;
class LoginWindow;
class MainWindow;
class Myttk;
class InputGate;
class SecondTick;
class InteractionWatch;
class ToolkitTranslation;
class WheelRouter;
class QCloseEvent;
class TabFactory;
class CaptureTab;

// The five values of a monitor measurement: what a maximised undecorated window sees there, and, when
// asked for, the height a window decoration takes (undecorated height minus decorated height).
struct ScreenMeasure {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::optional<int> offset;
};

// Measures monitors. The running program asks the windowing system; tests set the answer.
class ScreenProbe {
public:
    virtual ~ScreenProbe() = default;
    virtual ScreenMeasure measure(int x, int y, bool task_bar_height) = 0;
};

// Asks Qt for the monitor's work area instead of maximising a hidden window there.
class QtScreenProbe : public ScreenProbe {
public:
    ScreenMeasure measure(int x, int y, bool task_bar_height) override;
};

// A small window that stands in for the minimised main window. The work windows come with the time
// capture; the GUI manager only opens, swaps and closes them through this face.
class WorkWindow {
public:
    virtual ~WorkWindow() = default;
    // The screen edge the window is attached to: "right"/"left" for the list, "top"/"down" for the bar.
    virtual QString attach_pos() const = 0;
    virtual void reset_window_pos() = 0;
    // Closes the window; closing one that is already closed is no error.
    virtual void destroy_window() = 0;
    // The window on the screen; none for one that shows nothing.
    virtual QWidget* window() const { return nullptr; }
};

class Gui_Manager;

// Builds the work windows. Without a factory no work window opens.
class WorkWindowFactory {
public:
    virtual ~WorkWindowFactory() = default;
    virtual std::unique_ptr<WorkWindow> list_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                                    std::optional<int> y) = 0;
    virtual std::unique_ptr<WorkWindow> bar_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                                   std::optional<int> y) = 0;
    virtual std::unique_ptr<WorkWindow> box_window(App& app, Gui_Manager& gui, int x, int y,
                                                   const QString& origin) = 0;
};

// A top-level window of the program ("root"): its close button and its minimising and restoring are
// reported to whoever owns it.
class GuiRoot : public QWidget {
    Q_OBJECT
public:
    GuiRoot();
    // Asked when the user closes the window; true lets it close.
    std::function<bool()> on_close_request;
    std::function<void()> on_minimized;
    std::function<void()> on_restored;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool was_minimized_ = false;
};

// Reports the pointer entering and leaving a widget; lives as long as the widget.
class HoverHook : public QObject {
public:
    static void watch(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave);
    // The same for a control reached by keyboard as well: it counts as entered while the pointer is on
    // it or it has the keyboard focus, and as left once neither holds.
    static void watch_with_focus(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverHook(QWidget* widget, std::function<void()> on_enter, std::function<void()> on_leave, bool with_focus);
    std::function<void()> on_enter_;
    std::function<void()> on_leave_;
    bool with_focus_ = false;
    bool pointed_ = false;
    bool focused_ = false;
};

// A window's size and place on the screen.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the running program takes from the system and tests replace.
struct GuiManagerSeams {
    ScreenProbe* screen = nullptr;              // none: the monitors of the windowing system
    WorkWindowFactory* work_windows = nullptr;  // none: the list, bar and box work windows
    TabFactory* tabs = nullptr;                 // none: the notebook's own five tabs
    // Ends the main event loop; none: QCoreApplication::exit(0).
    std::function<void()> end_main_loop;
};

// The one object through which the application runs its windows.
class Gui_Manager : public Gui, public GuiShell {
public:
    using Seams = GuiManagerSeams;

    Gui_Manager(App& app, DataManager& data_manager, Seams seams = {});
    ~Gui_Manager() override;

    // --- Gui ----------------------------------------------------------------------------------------
    void run_login_window(const QString& kind) override;
    void run_main_window() override;
    bool end_on_termination() override;
    void show_info(const QString& title, const QString& text) override;
    void show_warning(const QString& title, const QString& text) override;
    void show_failure(const QString& text) override;

    // The two halves of each run: build and show the root, then wait for it. Tests drive the windows
    // between the two.
    void open_login_window(const QString& kind);
    void open_main_window();
    // Ends the main event loop; the main window's close button no longer asks anything after it.
    void end_main_loop() override;
    void end_main_loop_telling(const QString& text) override;
    // Shows the box of end_main_loop_telling, once: run_main_window does so when the main window is gone.
    void show_last_words();
    bool main_loop_ended() const { return main_loop_ended_; }
    // Destroys the main root after its loop has ended.
    void close_main_window();

    ScreenMeasure check_screen(int x, int y, bool task_bar_height = false);
    // Design pixels times `geometry_factor`, capped at 90 % of the screen's width and 80 % of its height,
    // centred on the monitor measured at (1, 1).
    WindowGeometry centred_geometry(int design_width, int design_height);
    double geometry_factor() const;
    // The main window's title for today.
    QString main_window_title() const;

    // --- main window and work windows ------------------------------------------------------------------
    // The main window was minimised: the work window that the settings name opens (not while locked).
    // Code that wants the main window out of the way calls minimize_main_window, which ends here.
    void minimize();
    // The main window is back: the work window goes and the current tab repaints from the clocks.
    void unminimize();
    // From a work window: unminimize, then the main window shows again.
    void restore_main_window();
    void pop_up_main_window();
    void minimize_main_window();
    void deiconify_main_window();
    bool is_main_window_minimized() const;
    void process_pending();

    void list_work_window();
    void bar_work_window();
    void box_work_window(const QString& origin, int dx = 0, int dy = 0);
    void list_work_window_to_bar_work_window();
    void bar_work_window_to_list_work_window();
    void list_work_window_to_box_work_window();
    void bar_work_window_to_box_work_window();
    void box_work_window_to_list_work_window();
    void box_work_window_to_bar_work_window();
    void set_list_work_window_pos(int x, int y);
    void set_bar_work_window_pos(int x, int y);
    void reset_window_pos();
    void save_work_window_pos();
    WorkWindow* open_work_window() const;

    // --- dialogs and closing ------------------------------------------------------------------------------
    void disable_main_window() override;
    void enable_main_window() override;
    void enable_login_window() override;
    void release_main_window_hold() override;
    WheelRouter& wheel_router() override { return *wheel_router_; }
    bool get_root_window_disabled() const { return root_window_disabled; }
    void on_closing();
    void exit_saving_warning();
    bool get_sleeping() const { return sleeping; }
    void set_sleeping(bool sleeping_state) { sleeping = sleeping_state; }
    InputGate& input_gate() { return *input_gate_; }
    // The beat of the running times on screen.
    SecondTick& second_tick() { return *second_tick_; }
    // Stamps a user interaction (the automatic minimising and sleep mode count from it).
    void stamp_interaction();
    TabFactory& tab_factory() { return *seams_.tabs; }

    // --- notebook ---------------------------------------------------------------------------------------
    void activate_current_tab() override;
    void change_to_booking_tab() override;
    int get_active_tab_nbr() const;
    // The notebook's capture tab while the main window stands.
    CaptureTab* capture_tab() const;

    // --- style and language ------------------------------------------------------------------------------
    void refresh_window_style();
    void refresh();
    // The toolkit's own texts (file choosers, standard buttons) follow the current language table.
    void translate_toolkit();

    App& main_app;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    // The current root: the login window's or the main window's top-level window.
    QPointer<GuiRoot> root;
    LoginWindow* login_window = nullptr;
    MainWindow* main_window = nullptr;
    std::unique_ptr<WorkWindow> listWorkWindow;
    std::unique_ptr<WorkWindow> barWorkWindow;
    std::unique_ptr<WorkWindow> boxWorkWindow;
    std::optional<int> list_work_window_x;
    std::optional<int> list_work_window_y;
    std::optional<int> bar_work_window_x;
    std::optional<int> bar_work_window_y;
    bool status_main_window = true;
    bool on_window_switch = false;
    bool root_window_disabled = false;
    bool sleeping = false;
    bool start_recording = false;
    QString curent_style_name;
    std::unique_ptr<Myttk> myttk;

private:
    // Sets `on_window_switch` for a change; false (and nothing done) while another change runs.
    bool begin_switch();
    void close_work_windows();
    void close_dialogs();
    void build_root_tools(GuiRoot& new_root);
    void show_welcome_note();
    bool day_needs_exit_question() const;
    // The crash backup of the session's end; false when it could not be written.
    bool store_crash_backup(bool report_failure);
    // A window the program brings up takes the keyboard when the user asked for it, or, from a
    // timer, when the keys are with one of the program's windows (the main window, a dialog over it, a
    // work window): false while a timer runs and the user is in another program.
    bool takes_keys() const;
    void deiconify(bool take_focus);

    Seams seams_;
    std::unique_ptr<ScreenProbe> own_screen_;
    std::unique_ptr<TabFactory> own_tabs_;
    std::unique_ptr<WorkWindowFactory> own_work_windows_;
    std::unique_ptr<InputGate> input_gate_;
    std::unique_ptr<SecondTick> second_tick_;
    std::unique_ptr<WheelRouter> wheel_router_;
    std::unique_ptr<InteractionWatch> interaction_watch_;
    std::unique_ptr<ToolkitTranslation> toolkit_translation_;
    std::unique_ptr<LoginWindow> login_window_;
    std::unique_ptr<MainWindow> main_window_;
    bool main_loop_ended_ = false;
    // The box end_main_loop_telling leaves for the end of the run.
    QString last_words_;
};
