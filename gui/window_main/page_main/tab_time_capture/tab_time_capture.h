#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/scheduler.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/response_tips.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/notebook_tab.h"

class CaptureTab;
class MyButton;
class QVBoxLayout;
namespace capture {
class CaptureOptionMenu;
class ClockFrame;
class GroupFrame;
class MainAccountFrame;
}  // namespace capture

// What the capture tab asks of the windows around it: the status bar's backup mark, the reminder
// area and the account pages and dialogs. Unset entries do nothing.
struct CaptureHooks {
    std::function<void()> backup_saved_on;
    std::function<void()> backup_saved_off;
    std::function<void(const QString& key, const QString& text, const QString& key_2)> add_reminder_frame;
    std::function<QStringList()> get_reminder_notes_list;
    // The account page: "new_main", "new_sub" or "duplicate_main_account", with the selected clock.
    std::function<void(const QString& mode, AccountClock* clock)> add_new_account;
    std::function<void(AccountClock& clock)> edit_account;
    std::function<void(const QString& group_name)> edit_group_name;
    std::function<void(AccountClock& clock)> edit_remaining_time;
};

// The body of the capture tab: the crash-backup question or the account groups, the automatic crash
// backup and the work windows' group list.
class CaptureBody {
public:
    CaptureBody(MyFrame* container, App& main_app, Gui_Manager& gui, CaptureTab& capture_tab);
    ~CaptureBody();

    // False when the clocks could not be loaded: nothing started, the crash-backup panel stays, and the
    // user was told.
    bool start_recording(bool load_clocks = true, bool load_back_up = false);
    // Which failures of the crash backup the user is shown.
    enum class BackupReport { first_of_run, every_failure, none };
    // Stores the folded groups and the crash backup. False when that failed: the first failure of a run
    // is shown to the user, every one when asked, none where the caller tells the failure itself.
    bool create_backup(BackupReport report = BackupReport::first_of_run);
    void start_auto_backup();
    void auto_backup();
    void update_work_window_group_main_account_list();
    bool activate_clock_by_clock_instance(AccountClock* clock);
    void add_main_account_frame(const QString& group_name, MainAccountClock* clock);
    void add_sub_account_frame(const QString& group_name, int main_id, SubAccountClock* clock);
    bool check_close_main_account_frame(const QString& group_name, int main_id) const;
    void close_main_account_frame(const QString& group_name, int main_id);
    // Closing a main account, from the capture row's menu and the accounts tab alike: allowed in
    // "normal" and "endofwork" while no clock of the account's row runs. Rows still due are built first.
    bool check_close_account(const QString& group_name, int main_id);
    // Closes the account when allowed and says so; otherwise the `account_closing_denied` window
    // opens over the main window and nothing changes.
    bool close_account(const QString& group_name, int main_id);
    // The recording was closed but its saving failed: the clocks hold the day until a saving succeeds.
    bool day_closed_unsaved() const;
    QStringList get_fold_up_list() const;
    void update();
    void update_main_account_clocks();
    void update_clock_properties();
    void refresh();
    void arrange_groups();
    capture::GroupFrame* create_group_frame(const QString& group_name, const QStringList& folded_groups);
    capture::GroupFrame* find_group(const QString& group_name) const;
    QList<capture::GroupFrame*> get_group_frame_list() const;

    // The crash-backup panel's three choices.
    void restore_recording();
    void save_and_start_new_recording();
    void start_new_recording_from_panel();
    MyFrame* get_backup_request_frame() const { return backup_request_frame; }
    QList<MyButton*> get_backup_buttons() const { return backup_buttons; }

    // Frames that left the display stay alive, hidden, for the rest of the run: rows, menus and
    // pending callbacks may still point to them.
    void retire(std::unique_ptr<capture::MainAccountFrame> frame);
    bool backup_mark_on() const { return backup_mark_on_; }
    bool auto_backup_pending() const { return after_func.has_value(); }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CaptureTab& capture_tab;
    MyFrame* main_frame = nullptr;

    // True while rows of a large recording are still being built after the window showed.
    bool rows_pending() const { return pending_rows_func.has_value(); }
    // Builds at once every row still missing; for steps that need every account's row.
    void finish_pending_rows();

private:
    void create_recording_frames();
    // Builds the rows of accounts that have none yet, group by group, the default account's group
    // first, until about `account_budget` accounts are built (all when negative).
    void build_missing_rows(int account_budget);
    bool has_frame(const MainAccountClock& clock) const;
    void schedule_missing_rows();
    void create_backup_rebuild_request();
    void refresh_backup_rebuild_request();
    void remove_backup_request_frame();
    void add_system_start_reminder();
    void backup_saved_on();
    void backup_saved_off();
    void show_failure(const QString& language_key);
    void relayout_groups();

    TextTable style_dict;
    TextTable language_dict;
    QVBoxLayout* layout_ = nullptr;
    std::vector<std::unique_ptr<capture::GroupFrame>> group_frame_list;
    std::vector<std::unique_ptr<capture::GroupFrame>> retired_groups;
    std::vector<std::unique_ptr<capture::MainAccountFrame>> retired_frames;
    MyFrame* backup_request_frame = nullptr;
    MyLabel* backup_title = nullptr;
    MyLabel* backup_text = nullptr;
    MyFrame* backup_box = nullptr;
    QList<MyButton*> backup_buttons;
    std::optional<Scheduler::TimerId> after_func;
    std::optional<Scheduler::TimerId> pending_rows_func;
    bool backup_mark_on_ = false;
    bool backup_failure_shown = false;
};

// The top of the capture tab: the head band (new account, break switch, end of work) and the table
// head with the time-view switches and the column titles.
class CaptureHead : public QObject {
public:
    CaptureHead(QWidget* container, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager,
                CaptureTab& capture_tab);
    ~CaptureHead() override;

    void update();
    void update_main_head();
    void update_table_head();
    void refresh();
    void activate_pause();
    void add_new_main_account();
    void end_of_work();
    void start_new_recording();
    // The button's click: closes the recording or starts a new one, by the action state.
    void end_of_work_clicked();
    void info_end_of_work(const QString& status);
    // The end-of-work summary for a saving's status word.
    InfoRows end_of_work_rows(const QString& status) const;
    void toggle_correction();
    void activate_btn_full_time();
    void activate_btn_progress();

    QString get_pause_image() const { return pause_image; }
    QString get_last_status() const { return last_status; }
    QPointer<Endofworkinfo> get_summary_window() const { return summary_window; }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    CaptureTab& capture_tab;
    InfoClock* pause_clock = nullptr;
    bool on_activate_pause = false;
    MyFrame* main_frame = nullptr;
    MyFrame* main_head_frame = nullptr;
    MyButton* btn_add_clock = nullptr;
    MyLabel* lbl_break_info = nullptr;
    MyLabel* lbl_activate_pause = nullptr;
    MyLabel* lbl_pause = nullptr;
    MyLabel* lbl_empty0 = nullptr;
    MyButton* btn_end_of_work = nullptr;
    MyFrame* table_head_frame = nullptr;
    MyLabel* lbl_full_time = nullptr;
    MyLabel* lbl_progress = nullptr;
    MyLabel* lbl_name_title = nullptr;
    MyFrame* response_column = nullptr;
    MyLabel* lbl_response_title = nullptr;
    MyFrame* time_column = nullptr;
    MyLabel* lbl_time_title = nullptr;
    MyFrame* correction_column = nullptr;
    MyLabel* lbl_correction_title = nullptr;
    MyLabel* lbl_toggle_correction = nullptr;
    MyFrame* progress_column = nullptr;
    MyLabel* lbl_progress_title = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_pause_image();
    void apply_texts();
    void fit_name_title();
    void apply_colors();
    MyFrame* make_column(QWidget* parent, MyLabel** title, int width_chars);

    TextTable style_dict;
    CreateToolTip* break_info_tip = nullptr;
    CreateInfo* correction_tip = nullptr;
    CreateInfo* full_time_tip = nullptr;
    CreateInfo* progress_tip = nullptr;
    QString pause_image;
    QString last_status;
    QPointer<Endofworkinfo> summary_window;
};

// Tab of the notebook: where a working day is recorded.
class CaptureTab : public NotebookTab {
public:
    CaptureTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~CaptureTab() override;

    void refresh() override;
    // Shows the current state of the clocks.
    virtual void update();
    void update_clock_properties();
    void set_selected_clock_frame(capture::ClockFrame* frame);
    void set_selected_clock_frame_none();
    capture::ClockFrame* get_selected_clock_frame() const { return selected_clock_frame; }
    QString get_time_column() const { return time_column; }
    QString get_correction_column() const { return correction_column; }
    void change_time_column(const QString& view);
    void change_correction_column(const QString& view);
    void create_sub_account();
    void duplicate_main_account();
    // Where the tab's dialogs open.
    QWidget* dialog_opener() const;
    void show_locked_function();

    CaptureHooks hooks;
    // The one row menu of the tab, shared by every row.
    std::unique_ptr<capture::CaptureOptionMenu> option_menu;
    std::unique_ptr<CaptureHead> head;
    std::unique_ptr<CaptureBody> body;

protected:
    QString headline() const override;

private:
    void open_account_page(const QString& mode);

    capture::ClockFrame* selected_clock_frame = nullptr;
    QString time_column;
    QString correction_column;
};
