#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

#include "sqlite_db_conn/records.h"
#include "sqlite_db_conn/sqlite_db.h"

// The user database: the schema and every query of the program. Each query is one operation (see
// SqlManager); a query called inside run_in_transaction joins the caller's transaction. Failures reach
// the caller as DbError, except where a query says otherwise.
class SqlUserDataManager : public SqlManager {
  public:
    explicit SqlUserDataManager(App& main_app);

    // --- start-up and creation ------------------------------------------------------------------
    // Configures the container, reads it as a test and runs the 1.11.0 data update when due. False on
    // any failure; never throws.
    bool start_db(const QString& db_config, const QString& folder_name, const QString& name,
                  const QString& name_ending, QByteArray db_password = {}, QByteArray db_salt = {});
    // Why the last start_db or create_db failed, when it can be told: a damaged plain database, an
    // encrypted one that a wrong password and damage look alike for, or a file it opens where something
    // other than a file it can read stands. The start says it in the user's language.
    struct StartFailure {
        enum class Kind { none, damaged, damaged_or_wrong_password, unreadable };
        Kind kind = Kind::none;
        // The file as start_db was given it: folder, name and ending.
        QString file;
        // The damage found, for `damaged`.
        QString reason;
        // For `unreadable`: the file that cannot be read (absolute) and what stands there.
        QString unreadable_path;
        PathEntry entry;
    };
    const StartFailure& get_start_failure() const { return start_failure; }
    // Why the last create_db could not make the new database or give it its name, with the system's error
    // number where a system call failed; no value when it did not fail so.
    const std::optional<DbError>& get_creation_error() const { return creation_error; }
    // Creates the schema, the groups row and the default account when the file does not exist yet. The
    // database is made whole under its temporary name and takes its own name last, after
    // `before_in_place` (the sign-up writes the login file there): whatever stops the creation before,
    // a start finds no database. False (and nothing changed but by `before_in_place`) when something
    // stands at its name, it cannot be created, or `before_in_place` gives false; never throws.
    bool create_db(const QString& db_config, const QString& folder_name, const QString& name,
                   const QString& name_ending, QByteArray db_password = {}, QByteArray db_salt = {},
                   const std::function<bool()>& before_in_place = {});
    void update_1_11_0();
    // What a full check finds wrong with the database as it stands: the plain file, or the loaded
    // database of the encrypted configurations. Empty when it is whole; throws DbError when the check
    // cannot run.
    QString find_damage();

    // --- accounts ---------------------------------------------------------------------------------
    bool add_account(const AccountRecord& account);
    bool update_main_account_name(int account_id, const QString& name);
    bool update_main_account(const AccountRecord& account);
    bool update_linked_sub_account(int sub_account_id, const AccountRecord& main_account);
    bool update_sub_account(const AccountRecord& account);
    // One above every account number a row names: an account, a sub-account's main account, a record or
    // a crash-backup row, so that a new account never owns what a missing one left. The account page and
    // the import both number from it. A number that no new account can take (above the ids' range, or its
    // top while a lower one is free) is left out. Throws IdsExhausted when an account holds the top of
    // the range, or when every lower number is taken and a row names the top.
    int get_new_accountid();
    // The names of the given account ids. An id without an account is left out of the map, so one
    // damaged row (a sub-account whose main account is missing) cannot take every other row with it.
    QMap<int, QString> get_namedict_of_existing_accounts(const QList<int>& account_ids);
    // The sub-accounts whose main id names no account, in storage order.
    QList<SubAccountWithoutMain> get_sub_accounts_without_main_account();
    // The records, of every date, whose account id names no account: count and hours per id, ascending.
    QList<RecordsWithoutAccount> get_records_without_account();
    // kind "all", "main" (kind 1) or "sub" (kind 0 with the given main id); storage order.
    QStringList get_account_name_list(const QString& kind = "all", int main_account_id = 0);
    QList<int> get_open_main_accounts();
    QList<int> get_sub_accounts(int main_account_id);
    // With sum_passed_times, and main_name for a sub-account. Throws DbError when the id does not exist.
    AccountRecord get_account_details(int account_id);
    // The lists above and get_accounts_by_main_id's families for every account, in two statements: the
    // sums in one pass over the records, in place of one pass per account.
    AccountDirectory get_account_directory();
    // No value for a mode outside the known ones.
    std::optional<AccountTable> get_accounts_by_search_input(const QString& search_mode,
                                                             const QString& search_text);
    AccountTable get_accounts_by_main_id(const QList<int>& main_ids);
    QStringList get_all_account_groups();
    QStringList get_all_active_account_groups();
    AccountTable get_accounts_df();
    // The changes of accounts below are confirmed (run_confirmed) by reading the accounts they changed back.
    void account_set_response_texts(int flag, int account_id, const QString& response_texts);
    void account_set_open(int account_id);
    void account_set_closed(int account_id);
    void account_set_group_name(const QString& old_name, const QString& new_name);
    void account_set_available_hours(int account_id, double hours);
    // Deletes the account's row and its crash-backup rows; its records stay.
    void delete_account_by_id(int account_id);
    // For run_confirmed: reads the accounts of these ids now, as the running operation leaves them (a
    // missing one as missing), and gives the check that they are stored so when it runs.
    std::function<bool()> accounts_check(const QList<int>& account_ids);

    // --- records ----------------------------------------------------------------------------------
    bool add_passed_times(const PassedTimeRecord& record);
    RecordId get_new_passedid();
    // A record whose account row is missing counts as bookable (as in the record table below).
    double check_unbooked_hours(bool limit = false);
    // booking_status: empty for none, or "unbooked". A record whose account row is missing stays in the
    // table with a stand-in account chosen so that none of its hours drops out of a list or a sum: a
    // main account of its own (main id its account id), bookable, not booked elsewhere, open, without
    // group, labels, templates, expiration or budget; no name, and account_missing set.
    RecordTable get_passed_times_with_accounts(bool limit = false, const QString& booking_status = {});
    // The two bookings below join the caller's confirmed step (RecordViews confirms them); the other changes
    // of records are confirmed (run_confirmed): when SQLite reports the commit failed but the file holds
    // the records as the change left them, they count as done.
    // Gives the ids of the records it marked.
    QList<RecordId> set_unbooked_accound_time_sum_booked(int account_id, const QString& response_text);
    void set_unbooked_time_booked(RecordId passed_id);
    void update_passed_times(const PassedTimeRecord& record);
    void change_record_date(RecordId passed_id, int year, int month, int day);
    // Moves every listed record to the date as one operation: all of them or none.
    void change_records_date(const QList<RecordId>& passed_ids, int year, int month, int day);
    // The ids of the account's records, in the order they were stored.
    QList<RecordId> passed_ids_of_account(int account_id);
    void change_record_account_id(int new_account_id, int old_account_id);
    void delete_passed_time_by_passed_id(RecordId passed_id);
    // Deletes every listed record as one operation: all of them or none.
    void delete_passed_times_by_passed_ids(const QList<RecordId>& passed_ids);
    void delete_passed_time_by_account_id(int account_id);
    // The records of these ids as stored, id by id in the given order; an id without a record is left out.
    QList<PassedTimeRecord> get_passed_times_by_ids(const QList<RecordId>& passed_ids);
    // For run_confirmed: reads the records of these ids now, as the running operation leaves them, and
    // gives the check that they are stored so when it runs.
    std::function<bool()> records_check(const QList<RecordId>& passed_ids);
    void simplify_passed_times();

    // --- crash-backup rows ------------------------------------------------------------------------
    bool add_backup(const BackupRecord& backup);
    RecordId get_new_backupid();
    QList<int> get_backup_account_id_list();
    std::optional<BackupRecord> get_backup_details_dict(int account_id);
    // The crash-backup time of every account that continuing the recording gives no clock
    // (AccountDirectory::no_clock_reason), in the order of the backup; the accounts as `directory` lists
    // them when given, as the database does otherwise.
    QList<BackupWithoutClock> get_backup_without_clock(const AccountDirectory* directory = nullptr);
    void delete_backup();
    // The first row (its rowid) of each account number the crash backup names, in the order of the backup.
    QList<qint64> get_backup_first_rows();
    // Stores that row as a record under a new id, with every value as stored.
    void store_backup_row_as_record(qint64 first_row);
    // Deletes every crash-backup row of the account numbers these rows name.
    void delete_backup_of_rows_accounts(const QList<qint64>& first_rows);

    // --- folded groups ----------------------------------------------------------------------------
    void groups_set_fold_up_list(const QStringList& group_names);
    QStringList groups_get_fold_up_list();

  private:
    // The start's check of the tables and of the whole file (every page and index) before the data is
    // used; false, with the failure kept for `file`, when it is not whole or cannot be read.
    bool checked_whole(const QString& file);

    StartFailure start_failure;
    std::optional<DbError> creation_error;
};
