#pragma once

#include <QDate>
#include <algorithm>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The records that travel between the user database and the rest of the program. Field names are the
// record keys; where a table column has another name, the column is noted.

// An account without an expiration date stores 1 January 2000 in its three date columns. The values are
// named once, for the C++ rule and for the SQL that gives the stand-in of a missing account the same
// "no date".
inline constexpr int no_expiration_year = 2000;
inline constexpr int no_expiration_month = 1;
inline constexpr int no_expiration_day = 1;
inline QDate no_expiration_date() { return QDate(no_expiration_year, no_expiration_month, no_expiration_day); }

// Record and crash-backup ids: 64 bits, as SQLite stores them, so that no id in a file makes the next one
// overflow.
using RecordId = qint64;

// One time account (table `accounts`).
struct AccountRecord {
    int account_id = 0;  // column accountid
    int account_kind = 1;
    int main_id = 0;
    QString name;
    QString description_text = " - ";
    QString project_label = " - ";
    QString order_label = " - ";
    QString process_label = " - ";
    QString response_code = " - ";
    int response_texts_main = 1;
    QString response_texts = " - ";
    int external_booking = 0;
    QString status = "open";
    QString group = " - ";  // column group_name
    int bookable = 0;
    // Columns expiration_year, expiration_month, expiration_day; no_expiration_date() means none.
    QDate date_expiration = no_expiration_date();
    double available_hours = 0;
    // Filled by get_account_details only: the hours of all the account's records.
    std::optional<double> sum_passed_times;
    // Filled by get_account_details for a sub-account only: its main account's name.
    std::optional<QString> main_name;

    bool operator==(const AccountRecord&) const = default;
};

// Why continuing a recording gives an account's crash-backup time to no clock.
enum class NoClockReason {
    account_missing,       // no account has the id
    account_closed,        // a main account that is not open
    main_account_missing,  // a sub-account whose main id names no main account
    main_account_closed,   // a sub-account of a main account that is not open
};

// Every account at once, as get_open_main_accounts, get_sub_accounts, get_accounts_by_main_id and
// get_account_details give them one by one, for the steps that need them all (starting a recording,
// re-reading every clock).
struct AccountDirectory {
    QList<int> open_main_ids;
    QHash<int, QList<int>> sub_ids;     // by main account id, in storage order
    QHash<int, QList<int>> family_ids;  // every account naming the main account id, the main among them
    QHash<int, AccountRecord> details;

    // As get_account_details: throws DbError when no account has the id.
    const AccountRecord& account(int account_id) const;
    // No value when a recording gives the account a clock: each open main account gets one, with a
    // clock for every sub-account listed for it (as DataManager and MainAccountClock build them from
    // these lists); else why it gets none.
    std::optional<NoClockReason> no_clock_reason(int account_id) const;
};

// One stored record of passed time (table `passed_times`).
struct PassedTimeRecord {
    RecordId passed_id = 0;  // column passedid
    int account_id = 0;  // column accountid
    int year = 2000;
    int month = 1;
    int day = 1;
    double hours = 0;
    int booked = 0;
    QString response_text = " - ";

    bool operator==(const PassedTimeRecord&) const = default;
};

// One crash-backup row (table `backup_current_times`).
struct BackupRecord {
    RecordId backup_id = 0;  // column backupid
    int account_id = 0;  // column accountid
    int year = 2000;
    int month = 1;
    int day = 1;
    double hours = 0;
    int booked = 0;
    QString response_text = " - ";

    bool operator==(const BackupRecord&) const = default;
};

// A text cell of a delivered table: no value when the stored text is empty or only white space.
using TextCell = std::optional<QString>;

// One row of an account table: the columns of `accounts` with the expiration date as one date.
struct AccountTableRow {
    int accountid = 0;
    int account_kind = 0;
    int main_id = 0;
    TextCell name;
    TextCell description_text;
    TextCell project_label;
    TextCell order_label;
    TextCell process_label;
    TextCell response_code;
    int response_texts_main = 0;
    TextCell response_texts;
    int external_booking = 0;
    TextCell status;
    TextCell group_name;
    int bookable = 0;
    QDate date_expiration;
    double available_hours = 0;

    bool operator==(const AccountTableRow&) const = default;
};
using AccountTable = QList<AccountTableRow>;

// A stored date as a calendar date. An impossible day (31 April, 30 February: from an imported
// installation or a hand-edited file) keeps its year and month and takes the month's last day, so that
// the record still shows and exports under its month.
inline QDate stored_date(int year, int month, int day) {
    QDate first(year, month, 1);
    if (!first.isValid()) {
        return {};
    }
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1);
}

// One row of the record table: a record joined with its account, in storage order of the records.
// A record whose account row is missing keeps its place with a stand-in account (see
// get_passed_times_with_accounts) and `account_missing` set; its name is left to the views, which
// name it in the interface language.
struct RecordTableRow {
    QDate date_expiration;
    QDate date_record;
    RecordId passedid = 0;
    int accountid = 0;
    double hours = 0;
    int booked = 0;
    TextCell response_text;
    int account_kind = 0;
    int main_id = 0;
    TextCell name;
    TextCell description_text;
    TextCell project_label;
    TextCell order_label;
    TextCell process_label;
    TextCell response_code;
    int response_texts_main = 0;
    TextCell response_texts;
    int external_booking = 0;
    TextCell status;
    TextCell group_name;
    int bookable = 0;
    double available_hours = 0;
    bool account_missing = false;

    bool operator==(const RecordTableRow&) const = default;
};
using RecordTable = QList<RecordTableRow>;

// The account numbers of the damage lists below are kept as the database stores them, in SQLite's own
// written form (quote()): the digits of a whole number of any size, a real number as SQLite writes it, a
// text in single quotes, NULL. Read as an id they would be cut to 32 bits or taken for 0.

// A sub-account whose main id names no account row.
struct SubAccountWithoutMain {
    QString name;
    QString account_id;
    QString main_id;

    bool operator==(const SubAccountWithoutMain&) const = default;
};

// The records of one account id that names no account row.
struct RecordsWithoutAccount {
    QString account_id;
    qint64 records = 0;
    double hours = 0;

    bool operator==(const RecordsWithoutAccount&) const = default;
};

// The crash-backup time of one account that continuing the recording gives to no clock, with why: the
// hours of its first row, the one that is stored as its record. A row whose account number is no id
// (beyond the id range, a real number, a text) can belong to no account and counts as missing.
struct BackupWithoutClock {
    QString account_id;
    // The row itself (its rowid): storing it copies the values as stored, whatever the number is.
    qint64 first_row = 0;
    double hours = 0;
    NoClockReason reason = NoClockReason::account_missing;
    QString name;  // empty for a missing account
    int main_id = 0;
    QString main_name;  // empty when the main account is missing

    bool operator==(const BackupWithoutClock&) const = default;
};
