#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/data_tables.h"
#include "core/data_views.h"
#include "core/export_passed_times.h"
#include "core/month_summary.h"
#include "core/saving_failure.h"
#include "sqlite_db_conn/records.h"

class App;
class SqlUserDataManager;

// One main account of the work-window group list: its clock and whether its sub-account rows are shown.
struct WorkWindowMainAccountEntry {
    MainAccountClock* clock = nullptr;
    bool show_sub_clocks = false;

    bool operator==(const WorkWindowMainAccountEntry&) const = default;
};
// One unfolded group of the capture tab, in display order.
struct WorkWindowGroupEntry {
    QString group;
    QList<WorkWindowMainAccountEntry> main_accounts;

    bool operator==(const WorkWindowGroupEntry&) const = default;
};
using WorkWindowGroupList = QList<WorkWindowGroupEntry>;

// A restored sleep period: when the time was taken back, and the last interaction before sleep mode.
using SleepPeriod = QPair<QDateTime, QDateTime>;

// The data facade through which every window reaches its data.
class DataManager {
  public:
    explicit DataManager(App& app);
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // False when the style or language file could not be read; the reason is in `get_tables_error`.
    bool tables_ok() const { return tables_.has_value(); }
    QString get_tables_error() const { return tables_error_; }

    // Once, after sign-in: notes whether crash-backup rows exist, names the default account in the
    // interface language and builds the four info clocks. False when the crash backup could not be read:
    // the start must end then, since a recording would overwrite rows nobody has seen.
    bool start_data_management();
    // Gives the default account the current language's `without_allocation` text, in the database and
    // in its clock; at start and after a language change. A failure keeps the earlier name.
    void name_default_account();

    // --- clock registry --------------------------------------------------------------------------
    // Registers a clock for every open main account (with the crash-backup times when asked); the clock
    // of account 0 becomes the default clock. Crash-backup times that no clock takes (an account that is
    // missing or not open) are stored as records in the same step, as `save_backup_to_db` stores them.
    // Throws when the accounts cannot be read or those records not stored; the registry, the work clock
    // and the database are then as they were.
    void load_open_clocks(bool load_backup = false);
    void set_start_timestamp();
    std::optional<QDateTime> get_start_timestamp() const { return start_timestamp; }
    std::optional<QDateTime> get_end_timestamp() const { return end_timestamp; }
    void set_last_tracked_interaction();
    std::optional<QDateTime> get_last_tracked_interaction() const { return last_tracked_interaction; }
    void set_sleep_mode_timestamp();
    std::optional<QDateTime> get_sleep_mode_timestamp() const { return sleep_mode_timestamp; }
    void append_last_tracked_interaction_list_list(const SleepPeriod& period);
    const QList<SleepPeriod>& get_last_tracked_interaction_list_list() const {
        return last_tracked_interaction_list_list;
    }
    MainAccountClock* load_main_account_clock(int account_id);
    // The sub-accounts come from `directory` when given, from the database otherwise.
    MainAccountClock* create_main_account_clock(const AccountRecord& account_dict, bool load_backup = false,
                                                const AccountDirectory* directory = nullptr);
    QList<MainAccountClock*> get_main_account_clock_list() const;
    // Unregisters the clock (its owner has reset and closed it); an unknown clock changes nothing. The
    // clock itself stays alive for the run, so references to it never dangle.
    void close_main_account_clock(MainAccountClock* clock);
    // Every registered clock re-reads its account; a clock whose account no longer exists is dropped.
    // False when the accounts could not be read: the clocks then keep what they had.
    bool update_clocks();
    void deep_reset_clocks();
    AccountClock* get_selected_clock() const { return selected_clock; }
    void set_selected_clock(AccountClock* clock) { selected_clock = clock; }
    void set_selected_clock_none() { selected_clock = nullptr; }
    // Called by the clocks' start: the outgoing clock becomes the last active one unless it is the break.
    void set_active_clock(Clock* clock);
    Clock* get_active_clock() const { return active_clock; }
    // The last active clock while it is registered, else none.
    AccountClock* get_last_active_clock() const;
    // The stored folded groups; none when they cannot be read.
    QStringList get_fold_up_groups_list();
    InfoClock* get_pause_clock() const { return pause_clock.get(); }
    InfoClock* get_work_clock() const { return work_clock.get(); }
    // The day's working time as the end of work stores it: the whole seconds of every registered
    // account clock's total, added up. The work clock's own total holds the fractions of every clock's
    // seconds together and may read a second or more beyond its records; it stays the measure of what a
    // correction may take away.
    Span get_work_time();
    Span get_work_time_at(const QDateTime& utc);
    InfoClock* get_timer_run_clock() const { return timer_run_clock.get(); }
    InfoClock* get_timer_static_clock() const { return timer_static_clock.get(); }
    MainAccountClock* get_default_clock() const { return default_clock; }

    // --- data tables ---------------------------------------------------------------------------
    bool load_style_dict(const QString& style_name) { return tables_->load_style_dict(style_name); }
    const TextTable& get_style_dict() const { return tables_->get_style_dict(); }
    QStringList get_style_list() const { return tables_->get_style_list(); }
    bool load_language_dict(const QString& language_name) {
        return tables_->load_language_dict(language_name);
    }
    const TextTable& get_language_dict() const { return tables_->get_language_dict(); }
    QStringList get_language_list() const { return tables_->get_language_list(); }
    // The current language's text for a key.
    QString language_text(const QString& key) const { return tables_->language_text(key); }
    const DataTables& tables() const { return *tables_; }
    // Builds the image table anew for a font size and a style, through the GUI's image factory.
    void load_image_dict(const QString& font_size, const QString& style_name);
    const ImageDict& get_image_dict() const { return image_dict_; }

    void set_work_window_group_main_account_list(const WorkWindowGroupList& list) {
        work_window_group_main_account_list = list;
    }
    const WorkWindowGroupList& get_work_window_group_main_account_list() const {
        return work_window_group_main_account_list;
    }

    // --- end of work, crash backup, records ---------------------------------------------------------
    // Closes the day; "failed", "second_back_up_done", "second_back_up_failed" or "no_back_up_folder".
    QString set_end_of_work(const QStringList& fold_up_list);
    // Why the last end of work could not store the day; none when it did.
    const std::optional<SavingFailure>& get_saving_failure() const { return saving_failure; }
    // Whether the last end of work stored the day but failed to merge the old records or to rotate the
    // database copies (which then stay as they were).
    bool get_simplification_failed() const { return simplification_failed; }
    bool get_rotation_failed() const { return rotation_failed; }
    // Why the last end of work could not write a copy into the second backup folder; none when it did,
    // or when it did not try.
    const std::optional<SavingFailure>& get_second_back_up_failure() const { return second_back_up_failure; }
    // Whether the last end of work found the database damaged: the day is stored in it, but neither the
    // copies nor the second backup's were replaced by it.
    bool get_database_damaged() const { return database_damaged; }
    // Stores a record under a new id.
    void add_passed_time(const PassedTimeRecord& record);
    // A record page opened anew holds a record of its own: the same record saved there is stored, even
    // when an earlier page's saving was told failed yet reached the file.
    void begin_new_record() { record_tried.clear(); }
    void update_record(RecordId passed_id, const PassedTimeRecord& record);
    void delete_record(RecordId passed_id);
    // Deletes the listed records as one step: all of them or none.
    void delete_records(const QList<RecordId>& passed_ids);
    // "failed" and beneath it why the database file could not be written, in the interface language: what
    // a change of records that failed answers.
    QString failed_change_text(const std::exception& error) const;
    bool get_backup_found() const { return backup_found; }
    void set_backup_found_false() { backup_found = false; }
    bool get_times_saved() const { return times_saved; }
    // Stores every crash-backup row as a record with its own date and empties the backup, as one step.
    // False (and nothing changed) when that fails.
    // False when the rows could not be stored; `not_confirmed` then receives, where SQLite reported the
    // commit failed and the file could not be read back, the text that says so with the reason.
    bool save_backup_to_db(QString* not_confirmed = nullptr);
    // Rewrites the crash backup as one step; with a fold-up list, that list is stored in the same step.
    // True when rows were written anew; false once the day is saved or when the step failed (the rows of
    // the previous capture then stay).
    bool capture_backup(const std::optional<QStringList>& fold_up_list = std::nullopt);
    // True when the last capture failed (as opposed to writing nothing once the day is saved).
    bool get_last_backup_failed() const { return last_backup_failed; }
    // Stores the folded group names; writes nothing when they are stored already.
    void save_fold_up_list(const QStringList& fold_up_list);

    // --- the user database -----------------------------------------------------------------------
    SqlUserDataManager& get_user_db() { return *user_db_; }

    // --- accounts, booking and record views ---------------------------------------------------------
    RecordViews& views() { return *record_views_; }
    AccountRecord create_time_account_dict(const QString& name, const QString& description_text,
                                           const QString& project_label, const QString& order_label,
                                           const QString& process_label, const QString& response_code,
                                           int response_texts_main, const QString& response_texts,
                                           int external_booking, int account_kind, int main_id,
                                           const QString& group, int bookable, const QDate& date_expiration,
                                           double available_hours, const QString& status = "open") {
        return record_views_->create_time_account_dict(
            name, description_text, project_label, order_label, process_label, response_code,
            response_texts_main, response_texts, external_booking, account_kind, main_id, group, bookable,
            date_expiration, available_hours, status);
    }
    void add_time_account_dict_to_user_db(const AccountRecord& account) {
        record_views_->add_time_account_dict_to_user_db(account);
    }
    void add_time_accounts(const std::function<QList<AccountRecord>()>& accounts) {
        record_views_->add_time_accounts(accounts);
    }
    AccountRecord get_account_dict_by_account_id(int account_id) {
        return record_views_->get_account_dict_by_account_id(account_id);
    }
    QList<AccountListEntry> get_account_dict_list_by_search(const QString& search_mode,
                                                            const QString& search_text = {}) {
        return record_views_->get_account_dict_list_by_search(search_mode, search_text);
    }
    QStringList get_all_account_groups(bool separation) { return record_views_->get_all_account_groups(separation); }
    void update_account(const AccountRecord& account) { record_views_->update_account(account); }
    void open_account(const AccountRecord& account) { record_views_->open_account(account); }
    void delete_account(const AccountRecord& account, bool transfer = false) {
        record_views_->delete_account(account, transfer);
    }
    bool can_transfer_records(const AccountRecord& account) {
        return record_views_->can_transfer_records(account);
    }
    bool is_sub_account_without_main(const AccountRecord& account) {
        return record_views_->is_sub_account_without_main(account);
    }
    double check_unbooked_hours() { return record_views_->check_unbooked_hours(); }
    QList<BookingSumRow> get_unbooked_record_dict_list_sum_list() {
        return record_views_->get_unbooked_record_dict_list_sum_list();
    }
    QList<BookingSumRow> get_unbooked_record_dict_list_sum_subaccounts_list() {
        return record_views_->get_unbooked_record_dict_list_sum_subaccounts_list();
    }
    DayList get_unbooked_record_dict_list_date_list() { return record_views_->get_unbooked_record_dict_list_date_list(); }
    void set_unbooked_times_sum_by_main_id(int main_id, const QString& response_text) {
        record_views_->set_unbooked_times_sum_by_main_id(main_id, response_text);
    }
    void set_unbooked_times_sum_by_account_id(int account_id, const QString& response_text) {
        record_views_->set_unbooked_times_sum_by_account_id(account_id, response_text);
    }
    void set_unbooked_times_by_passed_id(RecordId passed_id) { record_views_->set_unbooked_times_by_passed_id(passed_id); }
    DayList get_passed_record_dict_list_date_list() { return record_views_->get_passed_record_dict_list_date_list(); }

    // --- month summary and spreadsheet export ----------------------------------------------------
    QList<MonthSummary::Table> get_passed_record_summary_dict_list() {
        return month_summary_->get_passed_record_summary_dict_list();
    }
    // No value on success; otherwise why the workbook could not be written. `written_file`: the file's
    // path once it is written.
    std::optional<SavingFailure> export_passed_times_df(const QString& folder, QString* written_file = nullptr) {
        return passed_times_export_->export_passed_times_df(folder, written_file);
    }

  private:
    // The walk of the end of work and the crash backup: each registered main clock, then its sub clocks.
    QList<AccountClock*> account_clocks_in_order() const;
    // Drops a registered clock whose account is gone, clearing the references that point into it.
    void drop_main_account_clock(MainAccountClock* clock);
    // Stores each account clock's total as a record of `day`; throws when that fails (nothing is stored).
    void storing_the_day(const QStringList& fold_up_list, const QDate& day);
    // Stores the crash-backup time of each listed account as a record with its own date.
    void store_backup_as_records(const QList<qint64>& first_rows);
    // After the crash-backup times were read into the clocks built from `directory`: stores the rows no
    // clock took as records and removes them from the backup.
    void keep_backup_without_clock(const AccountDirectory& directory);
    // True when the database passes the full check; otherwise notes why not (damaged, or not checked).
    bool live_file_is_whole();
    void rotate_database_copies();
    QString second_back_up();
    QString database_file(const QString& suffix) const;
    // Deletes the records of `tried` that the file holds as they were written.
    void take_back_landed(const QList<PassedTimeRecord>& tried);
    // Whether a try of the day's saving that was not confirmed is in the file.
    bool day_reached_file();

    App& main_app;
    std::unique_ptr<SqlUserDataManager> user_db_;
    std::unique_ptr<RecordViews> record_views_;
    std::unique_ptr<MonthSummary> month_summary_;
    std::unique_ptr<PassedTimesExport> passed_times_export_;

  public:
    // The user database, for the windows that query it directly.
    SqlUserDataManager& user_db;

  private:
    std::optional<DataTables> tables_;
    QString tables_error_;
    ImageDict image_dict_;

    Clock* active_clock = nullptr;
    Clock* last_active_clock = nullptr;
    AccountClock* selected_clock = nullptr;
    std::unique_ptr<InfoClock> work_clock;
    std::unique_ptr<InfoClock> pause_clock;
    std::unique_ptr<InfoClock> timer_run_clock;
    std::unique_ptr<InfoClock> timer_static_clock;
    MainAccountClock* default_clock = nullptr;
    std::vector<std::unique_ptr<MainAccountClock>> main_account_clock_list;
    // Clocks that left the registry; kept so that references to them stay valid for the run.
    std::vector<std::unique_ptr<MainAccountClock>> retired_clocks;
    WorkWindowGroupList work_window_group_main_account_list;
    QList<SleepPeriod> last_tracked_interaction_list_list;
    bool times_saved = false;
    // The records each saving of the day since the last that is known to have reached the file wrote, and
    // those the last saving of a new record wrote, while it is not known to have reached the file.
    QList<PassedTimeRecord> day_records_tried;
    QList<PassedTimeRecord> record_tried;
    bool simplification_failed = false;
    bool rotation_failed = false;
    bool database_damaged = false;
    std::optional<SavingFailure> saving_failure;
    std::optional<SavingFailure> second_back_up_failure;
    bool backup_found = false;
    bool last_backup_failed = false;
    std::optional<QDateTime> start_timestamp;
    std::optional<QDateTime> end_timestamp;
    std::optional<QDateTime> last_tracked_interaction;
    std::optional<QDateTime> sleep_mode_timestamp;
};
