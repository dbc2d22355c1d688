#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "sqlite_db_conn/records.h"

class SqlUserDataManager;

// Texts of the lists: a missing cell (a stored text that was empty or only white space) is the empty
// text; every other text stays as stored, the marker " - " included.
namespace view_text {
inline QString text(const TextCell& cell) { return cell.value_or(QString()); }
// The name an account shows under wherever accounts are listed or chosen: a sub-account as its main
// account's name (the stand-in of a missing one included), the arrow and its own name.
QString full_name(int account_kind, const QString& main_name, const QString& name);
// Orders texts by character code (code point), the empty text first.
bool less(const QString& first, const QString& second);
// -1, 0 or 1 in that order.
int compare(const QString& first, const QString& second);
}  // namespace view_text

// The names under which the lists show accounts. An account id that names no account row (the account
// of a record, or the main account of a sub-account, lost from a damaged or hand-edited database) shows
// under a stand-in that says the account is missing and gives its number, so that its hours stay in view.
class AccountNames {
  public:
    // `missing_account`: the language text of `missing_account`, %1 standing for the number.
    AccountNames(QMap<int, QString> existing, QString missing_account);
    // Every account of the table by its id.
    static AccountNames of(const AccountTable& accounts, QString missing_account);

    bool exists(int account_id) const { return existing.contains(account_id); }
    // The stored name, or the stand-in when no account has the id.
    QString name(int account_id) const;
    // The shown name of a row's own account.
    QString of(const RecordTableRow& record) const;
    QString of(const AccountTableRow& account) const { return view_text::text(account.name); }

  private:
    QMap<int, QString> existing;
    QString missing_account;
};

// One record joined with its account: the recorded-times tab, the by-date booking view, the record page.
struct RecordView {
    RecordId passed_id = 0;
    int account_id = 0;
    int main_id = 0;
    QString main_name;
    int account_kind = 0;
    QString name;
    QString group;
    QString description_text;
    QString project_label;
    QString order_label;
    QString process_label;
    QString response_code;
    int response_texts_main = 0;
    QString response_texts;
    QString response_text;
    int external_booking = 0;
    QString status;
    int bookable = 0;
    QDate date_expiration;
    double available_hours = 0;
    QDate date_record;
    int booked = 0;
    double hours = 0;
    // The record's account row is missing: the account values are the stand-in's.
    bool account_missing = false;

    bool operator==(const RecordView&) const = default;
};

// The record views of one date each, newest date first.
using DayList = QList<QList<RecordView>>;

// One row of the two sum views of the booking tab.
struct BookingSumRow {
    int account_id = 0;
    int account_kind = 0;
    int main_id = 0;
    QString main_name;
    QString name;
    QString group;
    QString description_text;
    QString project_label;
    QString order_label;
    QString process_label;
    QString response_code;
    int response_texts_main = 0;
    QString response_texts;
    QString response_text;
    int bookable = 0;
    int external_booking = 0;
    QDate date_expiration;
    double available_hours = 0;
    double hours = 0;

    bool operator==(const BookingSumRow&) const = default;
};

// One entry of the account lists.
struct AccountListEntry {
    int account_id = 0;
    int main_id = 0;
    QString main_name;
    int account_kind = 0;
    QString name;
    QString group;
    QString description_text;
    QString project_label;
    QString order_label;
    QString process_label;
    QString response_code;
    int response_texts_main = 0;
    QString response_texts;
    int external_booking = 0;
    QString status;
    int bookable = 0;
    QDate date_expiration;
    double available_hours = 0;

    bool operator==(const AccountListEntry&) const = default;
};

// The lists that the booking, recorded-times and accounts tabs show, and the account and booking changes
// behind them. Holds no state: every call reads the database afresh.
class RecordViews {
  public:
    // `language_text` gives the current language's text of a key.
    RecordViews(SqlUserDataManager& user_db, std::function<QString(const QString&)> language_text);

    // --- accounts -------------------------------------------------------------------------------------
    // A new account record with the next id; nothing is stored. A main account's main id is its own id.
    AccountRecord create_time_account_dict(const QString& name, const QString& description_text,
                                           const QString& project_label, const QString& order_label,
                                           const QString& process_label, const QString& response_code,
                                           int response_texts_main, const QString& response_texts,
                                           int external_booking, int account_kind, int main_id,
                                           const QString& group, int bookable, const QDate& date_expiration,
                                           double available_hours, const QString& status = "open");
    void add_time_account_dict_to_user_db(const AccountRecord& account);
    // Stores the accounts that `accounts` makes, all or none, in one confirmed step; they are made inside
    // it, after the accounts of an earlier try that could not be confirmed and that the file holds are
    // taken back, so that they are numbered and named against the file as it stands and stored once.
    void add_time_accounts(const std::function<QList<AccountRecord>()>& accounts);
    AccountRecord get_account_dict_by_account_id(int account_id);
    QList<AccountListEntry> get_account_dict_list_by_search(const QString& search_mode,
                                                            const QString& search_text = {});
    QList<AccountListEntry> create_account_dict_list_group_list(const AccountTable& accounts);
    // With `separation`: the groups of accounts that are not closed, an empty entry, then the groups that
    // only closed accounts carry. Without: every group. " - " never appears.
    QStringList get_all_account_groups(bool separation);
    // A main account takes its sub-accounts' shared fields along; all in one transaction.
    void update_account(const AccountRecord& account);
    // Opens the account again, a main account with its sub-accounts, in one confirmed step.
    void open_account(const AccountRecord& account);
    // A main account goes with its sub-accounts and all their records; a sub-account with `transfer`
    // first hands its records to its main account. All in one transaction. Throws DbError, changing
    // nothing, when `transfer` is asked for and the main account is missing: the records would go to
    // an id that names no account.
    void delete_account(const AccountRecord& account, bool transfer = false);
    // True for a sub-account whose main account exists, the one case where delete_account can transfer.
    bool can_transfer_records(const AccountRecord& account);
    // True for a sub-account whose main id names no main account (none at all, or a sub-account): it
    // has no main account to close with, so it is closed on its own.
    bool is_sub_account_without_main(const AccountRecord& account);

    // --- booking ----------------------------------------------------------------------------------------
    // The unbooked hours of bookable accounts in the two-month window.
    double check_unbooked_hours();
    QList<BookingSumRow> get_unbooked_record_dict_list_sum_list();
    QList<BookingSumRow> get_unbooked_record_dict_list_sum_subaccounts_list();
    DayList get_unbooked_record_dict_list_date_list();
    // Marking as booked matches the text as the views show it, so a row whose stored text is blank
    // books those blank records too. A sum row books matching records of every date.
    void set_unbooked_times_sum_by_main_id(int main_id, const QString& response_text);
    void set_unbooked_times_sum_by_account_id(int account_id, const QString& response_text);
    void set_unbooked_times_by_passed_id(RecordId passed_id);

    // --- records -------------------------------------------------------------------------------------------
    // Every record of the two-month window, any account, booked or not.
    DayList get_passed_record_dict_list_date_list();
    DayList create_record_dict_list_date_list(const RecordTable& records);

    // The same lists from tables already read, with the main-account names given. A sum per main
    // account gathers a family under its main account; a record whose main account is missing (a
    // sub-account's, or its own account's) sums on its own account's row under that account's name.
    static QList<BookingSumRow> sums_per_main_account(const RecordTable& records, const AccountNames& main_names);
    static QList<BookingSumRow> sums_per_account(const RecordTable& records, const AccountNames& main_names);
    static DayList day_list(const RecordTable& records, const AccountNames& main_names);
    static QList<AccountListEntry> tree_order(const AccountTable& accounts, const AccountNames& main_names);
    // The account whose row in the sums per main account carries the record: its main account, or the
    // record's own account when the main account is missing.
    static int sum_head(const RecordTableRow& record, const AccountNames& main_names);

  private:
    AccountNames names_of(const QList<int>& account_ids);
    AccountNames main_names_of(const RecordTable& records);
    // Books the accounts' unbooked records of the shown text, whatever their date; gives their ids.
    QList<RecordId> book_accounts_text(const QList<int>& account_ids, const QString& response_text);

    SqlUserDataManager& user_db;
    std::function<QString(const QString&)> language_text;
    // The accounts, as stored, of tries of add_time_accounts that failed or could not be confirmed, until one
    // is confirmed.
    QList<AccountRecord> accounts_tried;
};
