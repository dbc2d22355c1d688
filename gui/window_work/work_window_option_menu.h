#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "core/data_tables.h"
#include "core/scheduler.h"
#include "gui/gui_manager.h"
#include "gui/list_selection.h"

class AccountClock;
class App;
class CreateInfo;
class CreateToolTip;
class DataManager;
class InfoClock;
class MyFrame;
class MyLabel;
class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QMouseEvent;
class QWidget;
class WorkWindowOptionMenu;
struct StatusScheme;

// Pointer handlers of one widget of a work window. Clicks act on the press, as the marks and buttons
// of the work windows always have.
struct PointerBinding {
    std::function<void(QMouseEvent*)> left_press;
    std::function<void(QMouseEvent*)> motion;
    std::function<void(QMouseEvent*)> left_release;
    std::function<void(QMouseEvent*)> right_press;
    std::function<void(QMouseEvent*)> double_click;
    std::function<void()> enter;
    std::function<void()> leave;
};

// Adds the handlers to the widget; the binding lives as long as the widget. Handlers already bound
// stay; a new handler for the same event runs after them.
void bind_pointer(QWidget* widget, PointerBinding binding);

// A switch of a work window: the pointer coming on it and leaving it, and a left press.
void bind_switch(QWidget* widget, std::function<void()> enter, std::function<void()> leave,
                 std::function<void()> press);

// A screen area as the GUI manager measures it holds the point, its right and bottom ends included.
bool screen_holds(const ScreenMeasure& screen, int x, int y);

// What every work window (list, bar, box) shares: its borderless topmost window, its tables, clocks,
// timers and menu, and what its menus read and call on it.
class WorkWindowBase : public QObject, public WorkWindow {
public:
    WorkWindowBase(App& main_app, Gui_Manager& gui, const QString& ww_kind);
    ~WorkWindowBase() override;

    // --- what the menus read and call ----------------------------------------------------------------
    QString attach_pos() const override { return attach_pos_; }
    // "control_view", "info_view" or "dynamic_view"; empty for the box, which has no views.
    QString modus() const { return modus_; }
    // The kind's dynamic-opacity setting, "on" or "off" ("off" for the box, which has none).
    QString get_dynamic_opacity() const;
    // Flips that setting and applies the opacity at once.
    void change_dynamic_opacity();
    // The one-shot step 300 ms after opening: the opacity of the current setting.
    void delay_opacity();
    // The control view shows the window's controls, the info view hides them, the dynamic view shows
    // them while the pointer is over the window. The view is stored as the kind's setting.
    void set_modus(const QString& view);
    // Control view and info view in turn.
    void switch_view();
    // A double click on the status switches the view, except in the dynamic view and in study mode.
    void status_double_click();
    virtual void set_attach_pos(const QString& edge) { (void)edge; }
    virtual void save_window_pos() {}
    virtual void attach_ww() {}
    virtual void activate_pause() = 0;
    // The pointer on the break button shows the hover image, off it the idle one; a running break
    // keeps its own.
    void pause_enter();
    void pause_leave();
    // Ends a break on the given account clock, through the window's own controls where they show it.
    virtual void end_break_on(AccountClock& clock) = 0;
    void cancel_after_func_leave();
    // The options mark's click: the full menu; a right click on the status or a mark: the small menu.
    // No menu opens in study mode.
    void option_clicked(const QPoint& global_pos);
    void right_clicked(const QPoint& global_pos);
    // "⌂": this window goes, the main window comes back.
    void expand_to_main_window();
    // The repaint after every action of the window.
    virtual void update() = 0;

    // Hides the window and stops everything it has pending; the widgets go at the next turn of the event
    // loop, so a menu entry or a click that closes the window returns into living widgets.
    void destroy_window() override;
    bool destroyed_window() const { return destroyed_; }

    QWidget* window() const override;
    double opacity() const { return opacity_; }
    WorkWindowOptionMenu& get_option_menu() { return *option_menu; }

    const QString ww_kind;
    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    InfoClock* work_clock = nullptr;
    InfoClock* pause_clock = nullptr;
    // The content frame that fills the window.
    MyFrame* main_frame = nullptr;
    // The status text and its tip.
    MyLabel* lbl_status = nullptr;
    CreateToolTip* status_ttp = nullptr;
    MyLabel* lbl_activate_pause = nullptr;
    bool on_activate_pause = false;
    std::optional<Scheduler::TimerId> after_func_leave;

protected:
    // What shows the status on the state colour: the label with a spacer image beside it in a framed
    // status area, and the title bar around that area with the layout its marks go into (both null
    // where there is none).
    struct StatusParts {
        MyFrame* bar = nullptr;
        MyFrame* status_frame = nullptr;
        MyLabel* spacer = nullptr;
        QHBoxLayout* marks = nullptr;
    };
    // The title bar of the box and of the expanded list, in main_frame: the status area (its label
    // 20 characters wide, left-aligned, and a 30-pixel spacer) fills it, the marks follow. The status
    // tip stands at the offset from the label.
    StatusParts create_title_bar(int tip_x, int tip_y);
    // The status text on the state colour; while the work clock runs, the tip says what the
    // pointer can do.
    void show_status(const StatusParts& parts, const StatusScheme& scheme, const QString& tip);
    // The tip of the bar's and the list's status, by view: a double click switches it except in the
    // dynamic view; no menu opens in study mode.
    QString status_tip() const;
    // The view and the edge the kind opens with, from its settings under `prefix`; a study session
    // always opens in the info view.
    void read_view_settings(const QString& prefix);
    // The break button in parent, idle; a click on it starts the break.
    void create_pause_button(QWidget* parent);
    // The break button's image for the break clock and the pointer.
    void show_pause_button();
    // The layout that fills main_frame, and the window's own pointer entry and exit.
    QBoxLayout* create_main_layout(bool horizontal, std::function<void()> enter, std::function<void()> leave);
    QString text(const QString& key) const;
    QColor color(const QString& key) const;
    QPixmap image(const QString& key) const;
    void set_image(MyLabel* label, const QString& key);
    StatusScheme current_status() const;
    // The opacity the kind's setting asks for: `dynamic_opacity` / 100 while it is "on", else 1.
    double dimmed_opacity() const;
    // The pointer left the window: it dims while the setting is on. It came in: opaque again.
    void dim_on_leave();
    void opaque_on_enter();
    void start_opacity_timer();
    // The view goes to the kind's modus setting.
    void store_modus(const QString& view);
    // The window's controls (the list's expanded part, the bar's buttons); the box has none.
    virtual bool controls_shown() const { return false; }
    virtual void show_controls(bool shown) { (void)shown; }
    void set_opacity(double value);
    // A one-shot callback that ends with the window.
    Scheduler::TimerId call_later(int ms, std::function<void()> callback);
    void cancel(std::optional<Scheduler::TimerId>& id);
    // A mark of the title bar or strip: a centred label, `chars` characters wide.
    MyLabel* make_mark(QWidget* parent, const QString& glyph, int chars);
    // The pointer on a mark: its hover colour and info tip; off it: the tip goes and the window
    // repaints, which gives the mark the state colour again.
    void mark_enter(MyLabel* mark, bool* hover, const QString& hover_key, CreateInfo* info);
    void mark_leave(bool* hover, CreateInfo* info);
    // Makes the window borderless, topmost and opaque and shows it.
    void show_window();
    // Moves and sizes the top-level window.
    void place(int x, int y, int width = -1, int height = -1);
    // Where the window stands on the screen: where it was last placed. A work window has no frame to be
    // dragged by, so the program is the only one that moves it. Qt's own record is not to be trusted for
    // a freshly shown window: under an X11 window manager it often reads (0, 0) until the window is
    // moved once, though the window stands where it was put, and a drag that started from there threw
    // the window to the pointer's travel from the desktop's corner.
    QPoint window_pos() const;

    TextTable style_dict;
    TextTable language_dict;
    std::optional<QPoint> placed_at_;
    // "list_work_window" or "bar_work_window": the first part of the kind's setting keys; empty for
    // the box.
    QString settings_prefix;
    QString attach_pos_;
    QString modus_;
    std::unique_ptr<WorkWindowOptionMenu> option_menu;

private:
    QPointer<MyFrame> root_window;
    double opacity_ = 0;
    std::optional<Scheduler::TimerId> opacity_after;
    std::set<Scheduler::TimerId> timers_;
    bool destroyed_ = false;
};

// The three pop-up menus of a work window: the full options menu, the small break menu and the
// time-account menu of a list row. One menu, its entries rebuilt at every opening; an entry runs after
// the menu has closed, so an entry that replaces the window never pulls the menu away under itself.
class WorkWindowOptionMenu {
public:
    WorkWindowOptionMenu(QWidget* container, App& main_app, Gui_Manager& gui, WorkWindowBase& work_window);

    void popup(const QPoint& global_pos);
    void popup_small(const QPoint& global_pos);
    void popup_time_account(const QPoint& global_pos, AccountClock& clock);
    void build_options(QMenu& menu);
    void build_options_small(QMenu& menu);
    void build_options_time_account(QMenu& menu, AccountClock& clock);
    void refresh();

    void activate_pause();
    void activate_clock(AccountClock& clock);
    void reset_all_windows();
    void set_control_view();
    void set_info_view();
    void set_dynamic_view();
    void set_dynamic_opacity();
    void detach_ww();
    void attach_ww();
    void attach_ww_pos(const QString& edge);
    void hide_window();
    void copy_reference_data_to_clipboard(AccountClock& clock);

    QMenu* menu() const { return optionmenu.menu(); }

private:
    void add_entry(QMenu& menu, const QString& label, std::function<void()> action);
    void add_view_entries(QMenu& menu);
    void add_opacity_entry(QMenu& menu);
    QString text(const QString& key) const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    QWidget* container;
    WorkWindowBase& work_window;
    RowMenu optionmenu;
};
