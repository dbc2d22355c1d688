#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/data_tables.h"
#include "core/scheduler.h"
#include "gui/dialog_frame.h"
#include "gui/list_selection.h"
#include "gui/tips.h"

class App;
class DataManager;
class Gui_Manager;
class MainWindow;
class MyFrame;
class MyLabel;
class QMenu;
class QWidget;

// The share of the day's work time that is bookable: the main accounts with time whose own account is
// not bookable count against it, their sub-accounts' time included.
struct BookingRate {
    // Some main account with time is not bookable.
    bool any_not_bookable = false;
    Span not_bookable{0};
    Span work{0};
    // Whole percent, a half going to the even neighbour; 100 when nothing counts against it.
    int percent = 100;
};
BookingRate booking_rate(DataManager& data_manager);
// The main accounts whose time with their sub-accounts shows as more than "00:00:00".
QList<MainAccountClock*> active_main_clocks(DataManager& data_manager);

// The right-click menu of the status bar: a break, or the end of a break. Built anew at every opening.
class MainWindowStatusOptionMenu {
public:
    MainWindowStatusOptionMenu(QWidget* container, App& main_app, Gui_Manager& gui);

    void build_options();
    void popup(const QPoint& global_pos);
    void activate_pause();
    void activate_clock(AccountClock* clock);
    void refresh();
    QMenu* menu() const { return row_menu_.menu(); }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    TextTable style_dict;
    TextTable language_dict;

private:
    void add_options(QMenu& menu);

    QWidget* container;
    RowMenu row_menu_;
};

// The status bar along the bottom edge of the main window, and the program's one-second status loop:
// the running times, the booking rate, automatic minimising and sleep mode.
class MainWindowStatus : public QObject {
    Q_OBJECT
public:
    MainWindowStatus(QWidget* container, App& main_app, Gui_Manager& gui, MainWindow& main_window);
    ~MainWindowStatus() override;

    void start_auto_update_status_frame();
    // The figures and the automatic actions as of the moment of one beat.
    void auto_update_status_frame(const QDateTime& utc);
    void backup_saved_on();
    void backup_saved_off();
    void refresh();
    void info_work_time();
    void open_study_mode();
    void info_enter();
    void info_leave();
    void study_mode_enter();
    void study_mode_leave();
    void right_clicked(const QPoint& global_pos);

    // The rows of the work-time information.
    InfoRows work_time_rows();
    bool is_backup_mark_on() const { return backup_mark_on_; }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    MainWindow& main_window;
    TextTable style_dict;
    TextTable language_dict;
    int refresh_rate_counter = 0;
    int tick_reader = 0;
    bool on_info_btn = false;
    bool on_study_mode_btn = false;
    Clock* active_clock = nullptr;
    std::unique_ptr<MainWindowStatusOptionMenu> option_menu;
    // Opens the study-mode page; the page switcher sets it once that page exists. Unset: nothing opens.
    std::function<void()> open_study_mode_page;

    MyFrame* main_frame = nullptr;
    MyLabel* lbl_study_mode = nullptr;
    MyLabel* lbl_status_text = nullptr;
    MyLabel* lbl_rate_text = nullptr;
    MyLabel* lbl_rate = nullptr;
    MyLabel* lbl_work_time_text = nullptr;
    MyLabel* lbl_work_time = nullptr;
    MyLabel* lbl_break_time_text = nullptr;
    MyLabel* lbl_break_time = nullptr;
    MyLabel* lbl_info = nullptr;
    MyLabel* lbl_backup = nullptr;
    CreateToolTip* backup_ttp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool study_mode_possible() const;
    void update_rate();
    void check_auto_minimize(const QDateTime& now);
    void check_sleep_mode(const QDateTime& now);
    void enter_sleep_mode(const QDateTime& last_interaction);
    void update_band();
    void paint_backup_mark();
    void paint_study_mark();
    void set_captions();
    QString stamp_text(const QDateTime& moment, const QString& separator) const;

    bool backup_mark_on_ = false;
};

// What the sleep-mode dialog does to the windows around it.
struct SleepModeActions {
    // Clears the GUI manager's sleeping flag.
    std::function<void()> wake;
    // Starts the restored clock again from its capture row.
    std::function<void(AccountClock*)> restart;
    // The capture rows repaint from the clocks.
    std::function<void()> repaint;

    // The actions on the running program's windows.
    static SleepModeActions of(Gui_Manager& gui);
};

// The dialog of sleep mode: what happened, and the button that takes the unattended time back. It
// opens from the status loop's timer, while the user may be typing elsewhere: it takes the keyboard
// only once the user turns to it.
class SleepModeinfo : public DialogFrame {
    Q_OBJECT
public:
    SleepModeinfo(App& main_app, GuiShell& gui, QWidget* widget, const InfoRows& text_dict, int w, int h,
                  AccountClock* last_active_clock, Span time_diff, const QDateTime& last_tracked_interaction,
                  const QString& restore_btn_text, SleepModeActions actions);

    void close_window();
    void restore_recording();

    AccountClock* get_last_active_clock() const { return last_active_clock; }
    Span get_restore_time_diff() const { return restore_time_diff; }

private:
    SleepModeActions actions;
    InfoRows text_dict;
    AccountClock* last_active_clock;
    Span restore_time_diff;
    QDateTime last_tracked_interaction;
    QString restore_btn_text;
};
