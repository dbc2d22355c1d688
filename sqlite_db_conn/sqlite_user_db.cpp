/*
 * Keeps accounts, time records, crash-backup rows and the folded groups in one SQLite database,
 * and creates, opens and checks that database. Outside creation, the statements run inside
 * query(), so a method called within another's query joins its transaction and nothing is
 * committed before the outermost one ends. Changes that can be read back run in run_confirmed:
 * after its statements the operation captures the resulting state, and the returned check compares
 * it with the file if the commit is reported failed. start_db or create_db must have set the
 * configuration first. A new id is merely computed, not reserved, so asking for it and inserting
 * the row belong in one transaction.
 */
#include "sqlite_db_conn/sqlite_user_db.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <iostream>
#include <limits>

#include "core/app.h"
#include "core/message_box.h"
#include "core/time_source.h"
#include "sqlite_db_conn/schema.h"
#include "sqlite_db_conn/statement.h"

namespace {

// The text that stands for "nothing entered". update_1_11_0 writes it over blank response texts,
// and get_passed_times_with_accounts shows it for the texts of a missing account. The group search
// in get_accounts_by_search_input spells the same text out in its SQL, so the two must change
// together.
constexpr const char* kEmptyMarker = " - ";


// The columns of an account table, in the order read_account_row expects.
constexpr const char* kAccountColumns =
    "accountid, account_kind, main_id, name, description_text, project_label, order_label, process_label, "
    "response_code, response_texts_main, response_texts, external_booking, status, group_name, bookable, "
    "expiration_year, expiration_month, expiration_day, available_hours";

// Reads columns 0 to 18 in the order of kAccountColumns; a query may add further columns behind
// them, as get_account_directory does. sum_passed_times and main_name are not in the account table
// and are left for the caller to fill.
AccountRecord read_account_record(const Statement& row) {
    AccountRecord account;
    account.account_id = row.integer(0);
    account.account_kind = row.integer(1);
    account.main_id = row.integer(2);
    account.name = row.text(3);
    account.description_text = row.text(4);
    account.project_label = row.text(5);
    account.order_label = row.text(6);
    account.process_label = row.text(7);
    account.response_code = row.text(8);
    account.response_texts_main = row.integer(9);
    account.response_texts = row.text(10);
    account.external_booking = row.integer(11);
    account.status = row.text(12);
    account.group = row.text(13);
    account.bookable = row.integer(14);
    // Numbers that form no real date, such as 2024, 2, 30, give an invalid QDate. Its year, month
    // and day read as 0, so saving such a record again stores 0, 0, 0.
    account.date_expiration = QDate(row.integer(15), row.integer(16), row.integer(17));
    account.available_hours = row.real(18);
    return account;
}

// Takes the same 19 columns as read_account_record, but reads the text columns with cell() for the
// table views. A change to kAccountColumns has to be followed in both functions.
AccountTableRow read_account_row(const Statement& row) {
    AccountTableRow account;
    account.accountid = row.integer(0);
    account.account_kind = row.integer(1);
    account.main_id = row.integer(2);
    account.name = row.cell(3);
    account.description_text = row.cell(4);
    account.project_label = row.cell(5);
    account.order_label = row.cell(6);
    account.process_label = row.cell(7);
    account.response_code = row.cell(8);
    account.response_texts_main = row.integer(9);
    account.response_texts = row.cell(10);
    account.external_booking = row.integer(11);
    account.status = row.cell(12);
    account.group_name = row.cell(13);
    account.bookable = row.integer(14);
    account.date_expiration = QDate(row.integer(15), row.integer(16), row.integer(17));
    account.available_hours = row.real(18);
    return account;
}

// Keeps the order in which the query delivers the rows; the callers order by rowid, so the tables
// come in storage order.
AccountTable read_account_table(Statement& rows) {
    AccountTable table;
    while (rows.next()) {
        table.append(read_account_row(rows));
    }
    return table;
}

// Reads the first column only and keeps repeats: a group with three accounts appears three times
// in a list of group names.
QStringList read_texts(Statement& rows) {
    QStringList texts;
    while (rows.next()) {
        texts.append(rows.text(0));
    }
    return texts;
}

// For account ids, which are int. Record ids have 64 bits and are collected with integer64 in
// loops of their own.
QList<int> read_ids(Statement& rows) {
    QList<int> ids;
    while (rows.next()) {
        ids.append(rows.integer(0));
    }
    return ids;
}

// The next id by the rule of every table: the highest one plus 1, or 0 for an empty table.
// Read in 64 bits: a stored id of 2^31 - 1 has a next one.
qint64 next_id(sqlite3* conn, const char* sql, qint64 highest_allowed) {
    // MAX without GROUP BY gives exactly one row, also for an empty table, where its value is
    // NULL. That is why next() is not tested but the NULL is.
    Statement max(conn, sql);
    max.next();
    if (max.is_null(0)) {
        return 0;
    }
    qint64 highest = max.integer64(0);
    // Compared before 1 is added, so the sum cannot overflow: with 2^63 - 1 as the highest allowed
    // id, a stored 2^63 - 2 still gets a successor and a stored 2^63 - 1 throws.
    if (highest >= highest_allowed) {
        throw IdsExhausted("database: no id is left after " + std::to_string(highest));
    }
    // Ids start at 0 even where negative ones are stored: a highest id of 7 gives 8, a highest id
    // of -5 gives 0.
    return std::max<qint64>(highest + 1, 0);
}

// The current and the previous calendar month as (year, month) pairs, bound as four parameters.
struct Window {
    int year;
    int month;
    int previous_year;
    int previous_month;
};

// addMonths crosses the year and shortens the day where needed. 15 January 2024 gives 2024, 1,
// 2023, 12; 31 March 2024 goes to 29 February, so the previous month is 2 and is not skipped.
Window two_month_window(const QDate& today) {
    QDate previous = today.addMonths(-1);
    return {today.year(), today.month(), previous.year(), previous.month()};
}

}  // namespace

SqlUserDataManager::SqlUserDataManager(App& app) : SqlManager(app) {}

// --- start-up and creation ----------------------------------------------------------------------------

bool SqlUserDataManager::start_db(const QString& db_config, const QString& folder_name, const QString& name,
                                  const QString& name_ending, QByteArray db_password, QByteArray db_salt) {
    // Cleared first, so that a caller never sees the reason of an earlier attempt. Several
    // failures below return false and leave it empty.
    start_failure = {};
    try {
        set_db_config(db_config, folder_name, name, name_ending, std::move(db_password), std::move(db_salt));
        std::cout << "start_db" << std::endl;
    } catch (...) {
        return false;
    }
    const QString file = folder_name + "/" + name + name_ending;
    // A plain file is read only where a query reaches, so a damaged page or a missing table would otherwise
    // show as an empty database; it is checked before anything else reads it.
    if (!is_encrypted() && inspect_path(db_file_path()).present() && !checked_whole(file)) {
        return false;
    }
    // A missing plain file was let through by the test above and fails here, as open_db_conn does
    // not create one.
    try {
        // Reads the highest id without asking for a next one: ids at the top of their range refuse only
        // a new account, not the data.
        query([](sqlite3* conn) { Statement(conn, "SELECT MAX(accountid) FROM accounts").next(); });
    } catch (const UnreadableFile& unreadable) {
        std::cerr << unreadable.what() << std::endl;
        // The first path is the database as it was configured, the second the absolute path of
        // what stands in the way, which may be one of the files SQLite keeps beside the database.
        start_failure = {StartFailure::Kind::unreadable, file, {}, unreadable.path, unreadable.entry};
        return false;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        // The first query loads the container: a key that does not fit and a damaged file look alike.
        if (db_config == "database_password_encrypted") {
            // Set for this configuration alone; with the others, a failure of the first query
            // returns false without a stated kind.
            start_failure = {StartFailure::Kind::damaged_or_wrong_password, file, {}, {}, {}};
        }
        return false;
    } catch (...) {
        return false;
    }
    // The container was read with the right key: what the check finds now is damage.
    if (is_encrypted() && !checked_whole(file)) {
        return false;
    }
    // Comes after both checks, so the update statements work on a database whose content has
    // already passed user_schema::check.
    if (main_app.get_version_update() &&
        App::check_for_update_to_version_str(main_app.get_start_version(), "1.11.0")) {
        try {
            update_1_11_0();
        } catch (...) {
            // A failed update refuses the start. start_failure stays empty here, as the user is
            // told by this box.
            main_app.message_box().show_warning("Tidrello", "sql_updates_failed");
            return false;
        }
    }
    return true;
}

// Turns the outcome of user_schema::check into a yes or no and, where the cause is known, into
// start_failure. UnreadableFile has to be caught before DbError, its base class, or its path and
// entry would be lost. A failure that is neither an unreadable file nor damaged content returns
// false with start_failure still empty.
bool SqlUserDataManager::checked_whole(const QString& file) {
    try {
        query([](sqlite3* conn) { user_schema::check(conn, true); });
        return true;
    } catch (const UnreadableFile& unreadable) {
        std::cerr << unreadable.what() << std::endl;
        start_failure = {StartFailure::Kind::unreadable, file, {}, unreadable.path, unreadable.entry};
    } catch (const DbError& error) {
        std::cerr << error.what() << std::endl;
        // Only damage of the content is called so: a file locked by another program or an I/O error is
        // no reason to remove it.
        if (error.damaged_content()) {
            start_failure = {StartFailure::Kind::damaged, file, QString::fromUtf8(error.what()), {}, {}};
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
    return false;
}

// Builds the database under a temporary name in one transaction, asks before_in_place, and gives
// it its real name last. On false, start_failure describes an unreadable file and creation_error
// another database failure. Both stay empty when the configuration cannot be set, when the name is
// already taken, when before_in_place refuses, or when an exception of another kind ends the
// creation.
bool SqlUserDataManager::create_db(const QString& db_config, const QString& folder_name, const QString& name,
                                   const QString& name_ending, QByteArray db_password, QByteArray db_salt,
                                   const std::function<bool()>& before_in_place) {
    start_failure = {};
    creation_error.reset();
    try {
        set_db_config(db_config, folder_name, name, name_ending, std::move(db_password), std::move(db_salt));
    } catch (...) {
        return false;
    }
    // A link counts, also one to nothing: SQLite would create the file wherever it leads.
    if (inspect_path(db_file_path()).present()) {
        return false;
    }
    try {
        file_step();
        // A transaction is open from here on, so each way out must pass through save_and_close_db
        // or rollback_and_close_db.
        sqlite3* conn = new_db_conn();
        try {
            // Creating tables is part of the transaction in SQLite: if one statement fails, the
            // rollback takes back the tables made before it.
            for (const user_schema::Table& table : user_schema::tables()) {
                Statement(conn, user_schema::create_statement(table).c_str()).run();
            }
            // The one row of this table, with id 1 and no folded groups. groups_set_fold_up_list
            // updates this row and never inserts one, so without it no list could be stored.
            Statement(conn, "INSERT INTO groups VALUES (?, ?)", 1, "").run();
            // The default account joins the same transaction: a database without it is never written.
            if (get_new_accountid() == 0) {
                // get_new_accountid and add_account open queries of their own, which join the
                // transaction begun by new_db_conn as savepoints. With the tables just made and
                // still empty, the next id is 0.
                AccountRecord default_account;
                default_account.name = "Without allocation";
                add_account(default_account);
            }
            save_and_close_db(conn);
        } catch (...) {
            // Also needed when save_and_close_db itself threw, as it leaves the operation open in
            // that case.
            rollback_and_close_db(conn);
            throw;
        }
        file_step();
        // Asked once the database is complete but not yet visible under its name, the last point
        // at which the caller can still call it off. An empty function counts as consent.
        if (before_in_place && !before_in_place()) {
            remove_made_file();
            return false;
        }
        file_step();
        // The name was free when it was inspected above, but something may have appeared there
        // since. The rename does not replace it but throws a DbError, and the handler below
        // removes the temporary file.
        put_made_file_in_place();
        file_step();
    } catch (const UnreadableFile& unreadable) {
        remove_made_file();
        start_failure = {StartFailure::Kind::unreadable, folder_name + "/" + name + name_ending, {},
                         unreadable.path, unreadable.entry};
        return false;
    } catch (const DbError& error) {
        // An empty file left behind would block every later sign-up.
        remove_made_file();
        creation_error = error;
        return false;
    } catch (...) {
        remove_made_file();
        return false;
    }
    return true;
}

// Replaces blank and dash-only response texts by kEmptyMarker in both tables. TRIM takes off
// spaces, so "" and "   " match in the first pass and "-" or "- " in the second. The marker itself
// also trims to "-" and is set to the same text again, so a second run leaves the same content.
// NULL matches neither pass.
void SqlUserDataManager::update_1_11_0() {
    query([](sqlite3* conn) {
        for (const char* sql :
             {"UPDATE passed_times SET response_text = ? WHERE TRIM(response_text) = ?",
              "UPDATE backup_current_times SET response_text = ? WHERE TRIM(response_text) = ?"}) {
            Statement(conn, sql, kEmptyMarker, "").run();
            Statement(conn, sql, kEmptyMarker, "-").run();
        }
    });
    std::cout << "sql_update_1_11_0" << std::endl;
}

QString SqlUserDataManager::find_damage() {
    return query([](sqlite3* conn) { return QString::fromStdString(user_schema::integrity_damage(conn)); });
}

// --- accounts --------------------------------------------------------------------------------------

bool SqlUserDataManager::add_account(const AccountRecord& a) {
    // Returns true whenever it returns at all; a failure arrives as an exception. The same holds
    // for the other methods here that change data and return bool, apart from those that start or
    // create the database.
    query([&](sqlite3* conn) {
        // The values go in by position, without a column list, so this line must follow the column
        // order of the table's schema. The expiration date is split into three numbers, and an
        // invalid date is stored as 0, 0, 0.
        Statement(conn,
                  "INSERT INTO accounts VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  a.account_id, a.account_kind, a.main_id, a.name, a.description_text, a.project_label,
                  a.order_label, a.process_label, a.response_code, a.response_texts_main, a.response_texts,
                  a.external_booking, a.status, a.group, a.bookable, a.date_expiration.year(),
                  a.date_expiration.month(), a.date_expiration.day(), a.available_hours)
            .run();
    });
    return true;
}

bool SqlUserDataManager::update_main_account_name(int account_id, const QString& name) {
    run_confirmed([&] {
        // IS NOT also treats a NULL name as different. With != the comparison would yield NULL,
        // and such a row would never get its name.
        query([&](sqlite3* conn) {
            // SQLite counts a row set to the value it had as changed, and the encrypted file would be written
            // anew at every start for the default account's name.
            Statement(conn, "UPDATE accounts SET name = ?1 WHERE accountid = ?2 AND name IS NOT ?1", name,
                      account_id)
                .run();
        });
        // Called while the transaction is still open, so it captures the account with its new name
        // before the commit is tried.
        return accounts_check({account_id});
    });
    return true;
}

bool SqlUserDataManager::update_main_account(const AccountRecord& a) {
    // Writes the fields that can be edited on a main account. account_kind, main_id and status are
    // not touched; the status is changed by account_set_open and account_set_closed.
    query([&](sqlite3* conn) {
        Statement(conn,
                  "UPDATE accounts SET name = ?, description_text = ?, project_label = ?, order_label = ?, "
                  "process_label = ?, response_code = ?, response_texts_main = ?, response_texts = ?, "
                  "external_booking = ?, bookable = ?, group_name = ?, expiration_year = ?, "
                  "expiration_month = ?, expiration_day = ?, available_hours = ? WHERE accountid = ?",
                  a.name, a.description_text, a.project_label, a.order_label, a.process_label,
                  a.response_code, a.response_texts_main, a.response_texts, a.external_booking, a.bookable,
                  a.group, a.date_expiration.year(), a.date_expiration.month(), a.date_expiration.day(),
                  a.available_hours, a.account_id)
            .run();
    });
    return true;
}

bool SqlUserDataManager::update_linked_sub_account(int sub_account_id, const AccountRecord& main) {
    // Carries the shared fields of a main account over to one sub-account, which keeps its own
    // name and description. The order of the three statements matters: the second may set
    // response_texts_main, and the third goes by that flag.
    query([&](sqlite3* conn) {
        Statement(
            conn,
            "UPDATE accounts SET project_label = ?, order_label = ?, process_label = ?, response_code = ?, "
            "external_booking = ?, bookable = ?, group_name = ?, expiration_year = ?, "
            "expiration_month = ?, expiration_day = ?, available_hours = ? WHERE accountid = ?",
            main.project_label, main.order_label, main.process_label, main.response_code,
            main.external_booking, main.bookable, main.group, main.date_expiration.year(),
            main.date_expiration.month(), main.date_expiration.day(), main.available_hours, sub_account_id)
            .run();
        // Under a main account that is not bookable the sub-account has to use the main one's
        // response texts. With main.bookable 0, a sub-account whose flag was 0 is set to 1 and
        // gets the texts below; with main.bookable 1, it stays at 0 and keeps its own.
        if (main.bookable == 0) {
            Statement(conn, "UPDATE accounts SET response_texts_main = 1 WHERE accountid = ?", sub_account_id)
                .run();
        }
        Statement(conn,
                  "UPDATE accounts SET response_texts = ? WHERE accountid = ? AND response_texts_main = 1",
                  main.response_texts, sub_account_id)
            .run();
    });
    return true;
}

bool SqlUserDataManager::update_sub_account(const AccountRecord& a) {
    // Writes only what a sub-account may have of its own. The labels, group, expiration date and
    // hours come from its main account through update_linked_sub_account.
    query([&](sqlite3* conn) {
        Statement(
            conn,
            "UPDATE accounts SET name = ?, description_text = ?, response_texts_main = ?, response_texts = ? "
            "WHERE accountid = ?",
            a.name, a.description_text, a.response_texts_main, a.response_texts, a.account_id)
            .run();
    });
    return true;
}

int SqlUserDataManager::get_new_accountid() {
    // Takes the highest number that an account, a main_id, a time record or a backup row names,
    // plus 1. Looking beyond the accounts table keeps a new account from inheriting records or
    // backups left by a deleted one: with accounts 0 to 2 and a leftover record of account 7, the
    // next id is 8.
    return query([](sqlite3* conn) {
        // Account ids travel as int. Only numbers name an account: a text or a blob never equals an
        // account's id, and would rank above every number. A row naming a number above the range, or its
        // top, can never be owned by a new account while a lower number is free: one damaged row must not
        // refuse every new account. An account holding the top leaves no next one by the rule of ids.
        constexpr const char* named = "SELECT accountid AS id, 1 AS own FROM accounts "
                                      "UNION ALL SELECT main_id, 0 FROM accounts "
                                      "UNION ALL SELECT accountid, 0 FROM passed_times "
                                      "UNION ALL SELECT accountid, 0 FROM backup_current_times";
        const qint64 top = INT_MAX;
        // The top of the range counts only where an account itself holds it. With accounts 0 to 2
        // and a damaged record naming 2147483647, that record is passed over and the result is 3.
        Statement highest(conn,
                          (std::string("SELECT MAX(id) FROM (") + named +
                           ") WHERE typeof(id) IN ('integer', 'real') AND (id < ?1 OR (own = 1 AND id = ?1))")
                              .c_str(),
                          top);
        highest.next();
        // NULL means that no usable number is stored anywhere, and the first id is 0. A negative
        // highest number leads to 0 as well.
        const qint64 next = highest.is_null(0) ? 0 : std::max<qint64>(highest.integer64(0) + 1, 0);
        // Reached when the highest counted number is one below the top. The query above ignored a
        // main_id, record or backup row naming the top, so that has to be asked for here before
        // the number is given away.
        if (next == top) {
            Statement taken(conn, (std::string("SELECT EXISTS (SELECT 1 FROM (") + named + ") WHERE id = ?1)").c_str(),
                            top);
            taken.next();
            if (taken.integer(0) != 0) {
                throw IdsExhausted("database: every account number up to the top of the range is named");
            }
        }
        // Happens only when an account holds the top itself: 2147483647 + 1 lies beyond the range,
        // which the 64-bit type can still show.
        if (next > top) {
            throw IdsExhausted("database: no id is left after " + std::to_string(top));
        }
        return static_cast<int>(next);
    });
}

QMap<int, QString> SqlUserDataManager::get_namedict_of_existing_accounts(const QList<int>& account_ids) {
    // Ids without an account are simply absent from the map. accounts_check relies on this to tell
    // existing accounts from deleted ones.
    return query([&](sqlite3* conn) {
        QMap<int, QString> names;
        for (int id : account_ids) {
            Statement row(conn, "SELECT name FROM accounts WHERE accountid = ?", id);
            if (row.next()) {
                names.insert(id, row.text(0));
            }
        }
        return names;
    });
}

QList<SubAccountWithoutMain> SqlUserDataManager::get_sub_accounts_without_main_account() {
    // quote() returns the ids as SQL literals, so a damaged id shows as what it is: the number 5
    // as 5, the text 5 as '5'. Any account with the number main_id names counts as present,
    // whatever its kind, and a NULL main_id matches none.
    return query([](sqlite3* conn) {
        Statement rows(conn,
                       "SELECT name, quote(accountid), quote(main_id) FROM accounts AS sub WHERE account_kind = ? "
                       "AND NOT EXISTS (SELECT 1 FROM accounts AS main WHERE main.accountid = sub.main_id) "
                       "ORDER BY rowid",
                       0);
        QList<SubAccountWithoutMain> found;
        while (rows.next()) {
            found.append({rows.text(0), rows.text(1), rows.text(2)});
        }
        return found;
    });
}

QList<RecordsWithoutAccount> SqlUserDataManager::get_records_without_account() {
    // One entry for each stored account number that has no account, with the number of its records
    // and their hours. TOTAL gives 0.0 where SUM would give NULL.
    return query([](sqlite3* conn) {
        Statement rows(conn,
                       "SELECT quote(p.accountid), COUNT(*), TOTAL(p.hours) FROM passed_times AS p WHERE NOT EXISTS "
                       "(SELECT 1 FROM accounts AS a WHERE a.accountid = p.accountid) "
                       "GROUP BY p.accountid ORDER BY p.accountid");
        QList<RecordsWithoutAccount> found;
        while (rows.next()) {
            found.append({rows.text(0), rows.integer64(1), rows.real(2)});
        }
        return found;
    });
}

QStringList SqlUserDataManager::get_account_name_list(const QString& kind, int main_account_id) {
    return query([&](sqlite3* conn) {
        // main_account_id matters for "sub" alone. Any kind other than "main" and "sub" lists the
        // names of all accounts.
        if (kind == "main") {
            Statement rows(conn, "SELECT name FROM accounts WHERE account_kind = 1 ORDER BY rowid");
            return read_texts(rows);
        }
        if (kind == "sub") {
            Statement rows(conn,
                           "SELECT name FROM accounts WHERE account_kind = 0 AND main_id = ? ORDER BY rowid",
                           main_account_id);
            return read_texts(rows);
        }
        Statement rows(conn, "SELECT name FROM accounts ORDER BY rowid");
        return read_texts(rows);
    });
}

QList<int> SqlUserDataManager::get_open_main_accounts() {
    // get_account_directory repeats this condition in its own SQL for open_main_ids; the two must
    // stay the same, or a clock would be judged differently depending on the path taken.
    return query([](sqlite3* conn) {
        Statement rows(
            conn, "SELECT accountid FROM accounts WHERE account_kind = 1 AND status IN (?, ?) ORDER BY rowid",
            "open", "current");
        return read_ids(rows);
    });
}

QList<int> SqlUserDataManager::get_sub_accounts(int main_account_id) {
    return query([&](sqlite3* conn) {
        Statement rows(conn,
                       "SELECT accountid FROM accounts WHERE account_kind = 0 AND main_id = ? ORDER BY rowid",
                       main_account_id);
        return read_ids(rows);
    });
}

AccountRecord SqlUserDataManager::get_account_details(int account_id) {
    // Throws for an unknown id, so accounts_check asks for the existing ids first. An account
    // without records gets a sum of 0.0, and a sub-account whose main account is missing gets an
    // empty main_name.
    return query([&](sqlite3* conn) {
        Statement row(
            conn, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE accountid = ?").c_str(),
            account_id);
        if (!row.next()) {
            throw DbError("database: no account " + std::to_string(account_id));
        }
        AccountRecord account = read_account_record(row);
        Statement sum(conn, "SELECT TOTAL(hours) FROM passed_times WHERE accountid = ?", account_id);
        sum.next();
        account.sum_passed_times = sum.real(0);
        if (account.account_kind == 0) {
            Statement main(conn, "SELECT name FROM accounts WHERE accountid = ?", account.main_id);
            account.main_name = main.next() ? main.text(0) : QString();
        }
        return account;
    });
}

// The reference points into details, so it holds only as long as the directory exists and is not
// changed. An unknown id throws, as in get_account_details.
const AccountRecord& AccountDirectory::account(int account_id) const {
    auto found = details.constFind(account_id);
    if (found == details.cend()) {
        throw DbError("database: no account " + std::to_string(account_id));
    }
    return *found;
}

// No value means that a clock can run for the account. An open main account qualifies by itself, a
// sub-account through its main one: if 12 belongs to 5 and 5 is open, 12 qualifies. If 5 is closed
// the answer is main_account_closed; if 5 does not exist or is itself not a main account, it is
// main_account_missing.
std::optional<NoClockReason> AccountDirectory::no_clock_reason(int account_id) const {
    if (open_main_ids.contains(account_id)) {
        return std::nullopt;
    }
    const auto found = details.constFind(account_id);
    if (found == details.cend()) {
        return NoClockReason::account_missing;
    }
    if (found->account_kind == 1) {
        return NoClockReason::account_closed;
    }
    if (open_main_ids.contains(found->main_id) && sub_ids.value(found->main_id).contains(account_id)) {
        return std::nullopt;
    }
    const auto main = details.constFind(found->main_id);
    if (main == details.cend() || main->account_kind != 1) {
        return NoClockReason::main_account_missing;
    }
    return NoClockReason::main_account_closed;
}

AccountDirectory SqlUserDataManager::get_account_directory() {
    // Collects in two queries what get_open_main_accounts, get_sub_accounts and
    // get_account_details would read account by account, and should give the same answers as they
    // do.
    return query([](sqlite3* conn) {
        // Grouping keeps each account's records in storage order, so each sum is added up in the order
        // get_account_details adds it and comes out the same to the last bit. Only whole-number ids
        // match an id asked for one by one; the type is asked of each group rather than of each record,
        // which halves the time, as the column's integer affinity gives a group one type.
        QHash<qint64, double> sums;
        Statement totals(conn, "SELECT accountid, TOTAL(hours), typeof(accountid) = 'integer' FROM passed_times "
                               "GROUP BY accountid");
        while (totals.next()) {
            if (totals.integer(2) != 0) {
                sums.insert(totals.integer64(0), totals.real(1));
            }
        }
        // The lists are chosen by the conditions of their own queries. A damaged id (a text, or too
        // large) is listed as it reads, as they list it, but it finds no account, as a lookup by it
        // finds none.
        Statement rows(conn,
                       (std::string("SELECT ") + kAccountColumns +
                        ", account_kind = 1 AND status IN (?, ?), account_kind = 0, typeof(main_id) = 'integer', "
                        "typeof(accountid) = 'integer', accountid, main_id FROM accounts ORDER BY rowid")
                           .c_str(),
                       "open", "current");
        // Tests the 64-bit value, because an id cut to 32 bits could pass for another one: 2^32 +
        // 5 would read as 5.
        auto is_int = [](qint64 value) {
            return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        };
        AccountDirectory directory;
        // Behind the 19 account columns, 19 tells an open main account and 20 a sub-account, 21
        // and 22 whether main_id and accountid are stored as integers, and 23 and 24 hold
        // accountid and main_id in full width for is_int. Inserting a column in kAccountColumns
        // shifts all of them.
        while (rows.next()) {
            AccountRecord account = read_account_record(rows);
            if (rows.integer(19) != 0) {
                directory.open_main_ids.append(account.account_id);
            }
            if (rows.integer(21) != 0 && is_int(rows.integer64(24))) {
                // family_ids takes each account that names this main_id, whatever its kind, while
                // sub_ids takes only those of kind 0.
                directory.family_ids[account.main_id].append(account.account_id);
                if (rows.integer(20) != 0) {
                    directory.sub_ids[account.main_id].append(account.account_id);
                }
            }
            if (rows.integer(22) != 0 && is_int(rows.integer64(23))) {
                // An account without records has no entry in sums and gets 0.0, the value TOTAL
                // gives in get_account_details.
                account.sum_passed_times = sums.value(account.account_id, 0.0);
                directory.details.insert(account.account_id, account);
            }
        }
        // A second pass, because a sub-account may be stored before its main account, whose name
        // is known only once all rows are read.
        for (AccountRecord& account : directory.details) {
            if (account.account_kind == 0) {
                auto main = directory.details.constFind(account.main_id);
                account.main_name = main != directory.details.cend() ? main->name : QString();
            }
        }
        return directory;
    });
}

std::optional<AccountTable> SqlUserDataManager::get_accounts_by_search_input(const QString& search_mode,
                                                                             const QString& search_text) {
    // Each mode's condition; the search text is always the one parameter, unused by some modes.
    static const QMap<QString, QString> conditions = {
        {"open", "status != 'closed'"},
        {"closed", "status = 'closed'"},
        {"bookable", "bookable = 1"},
        {"not_bookable", "bookable = 0"},
        {"external_booking", "external_booking = 1"},
        {"all", "1"},
        {"name", "name LIKE '%' || ?1 || '%'"},
        {"project_label", "project_label LIKE '%' || ?1 || '%'"},
        {"order_label", "order_label LIKE '%' || ?1 || '%'"},
        {"process_label", "process_label LIKE '%' || ?1 || '%'"},
        {"response_code", "response_code LIKE '%' || ?1 || '%'"},
        {"response_texts", "response_texts LIKE '%' || ?1 || '%'"},
    };
    // The condition is picked from fixed texts, and what the user typed is bound as a parameter,
    // never put into the SQL. An unknown mode returns no value, which the caller can tell from a
    // search without hits. In the LIKE modes an empty search text matches every value that is not
    // NULL.
    QString condition;
    if (search_mode == "group_name") {
        // An empty search finds the accounts without a group, which carry the marker text. Any
        // other search leaves them out, so "-" finds a group named "a-b" but not the accounts
        // without one.
        condition = search_text.isEmpty() ? "group_name = ' - '"
                                          : "group_name LIKE '%' || ?1 || '%' AND group_name != ' - '";
    } else if (conditions.contains(search_mode)) {
        condition = conditions.value(search_mode);
    } else {
        return std::nullopt;
    }
    return query([&](sqlite3* conn) {
        QByteArray sql =
            (QString("SELECT ") + kAccountColumns + " FROM accounts WHERE " + condition + " ORDER BY rowid")
                .toUtf8();
        Statement rows(conn, sql.constData());
        // Conditions such as "bookable = 1" contain no parameter, and SQLite refuses to bind one
        // that the statement does not have.
        if (condition.contains("?1")) {
            rows.bind(1, search_text);
        }
        return read_account_table(rows);
    });
}

AccountTable SqlUserDataManager::get_accounts_by_main_id(const QList<int>& main_ids) {
    // Writes one placeholder for each id, so three ids give "?, ?, ?". An empty list gives "IN
    // ()", which SQLite accepts and which matches no row.
    return query([&](sqlite3* conn) {
        std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE main_id IN (";
        for (qsizetype i = 0; i < main_ids.size(); ++i) {
            sql += i ? ", ?" : "?";
        }
        sql += ") ORDER BY rowid";
        Statement rows(conn, sql.c_str());
        for (qsizetype i = 0; i < main_ids.size(); ++i) {
            // SQLite counts parameters from 1, the list from 0.
            rows.bind(static_cast<int>(i + 1), main_ids[i]);
        }
        return read_account_table(rows);
    });
}

QStringList SqlUserDataManager::get_all_account_groups() {
    // One entry for each account, in storage order, so the name of a group comes as often as it
    // has accounts.
    return query([](sqlite3* conn) {
        Statement rows(conn, "SELECT group_name FROM accounts ORDER BY rowid");
        return read_texts(rows);
    });
}

QStringList SqlUserDataManager::get_all_active_account_groups() {
    return query([](sqlite3* conn) {
        Statement rows(conn, "SELECT group_name FROM accounts WHERE status != ? ORDER BY rowid", "closed");
        return read_texts(rows);
    });
}

AccountTable SqlUserDataManager::get_accounts_df() {
    return query([](sqlite3* conn) {
        Statement rows(conn,
                       (std::string("SELECT ") + kAccountColumns + " FROM accounts ORDER BY rowid").c_str());
        return read_account_table(rows);
    });
}

void SqlUserDataManager::account_set_response_texts(int flag, int account_id, const QString& response_texts) {
    // With flag 1, account_id names a main account, and the text goes to the accounts below it
    // that take over its response texts. With any other flag, account_id is the one account to
    // change.
    run_confirmed([&] {
        return query([&](sqlite3* conn) {
            if (flag == 1) {
                Statement family(conn, "SELECT accountid FROM accounts WHERE main_id = ? AND response_texts_main = 1",
                                 account_id);
                const QList<int> ids = read_ids(family);
                Statement(conn,
                          "UPDATE accounts SET response_texts = ? WHERE main_id = ? AND response_texts_main = 1",
                          response_texts, account_id)
                    .run();
                // Runs inside the open transaction and so sees the new texts. The ids are needed
                // because the check has to compare each account that was changed.
                return accounts_check(ids);
            }
            Statement(conn, "UPDATE accounts SET response_texts = ? WHERE accountid = ?", response_texts,
                      account_id)
                .run();
            return accounts_check({account_id});
        });
    });
}

void SqlUserDataManager::account_set_open(int account_id) {
    run_confirmed([&] {
        query([&](sqlite3* conn) {
            Statement(conn, "UPDATE accounts SET status = ? WHERE accountid = ?", "open", account_id).run();
        });
        return accounts_check({account_id});
    });
}

void SqlUserDataManager::account_set_closed(int account_id) {
    // Changes this one row. Closing a main account is still enough to end the clocks of its
    // sub-accounts, because no_clock_reason goes by the status of the main account and does not
    // look at that of the sub-account.
    run_confirmed([&] {
        query([&](sqlite3* conn) {
            Statement(conn, "UPDATE accounts SET status = ? WHERE accountid = ?", "closed", account_id).run();
        });
        return accounts_check({account_id});
    });
}

void SqlUserDataManager::account_set_group_name(const QString& old_name, const QString& new_name) {
    run_confirmed([&] {
        return query([&](sqlite3* conn) {
            // The members must be read before the update: afterwards none carries the old name,
            // and a search for the new one would also find accounts that were in that group
            // already.
            Statement members(conn, "SELECT accountid FROM accounts WHERE group_name = ?", old_name);
            const QList<int> ids = read_ids(members);
            Statement(conn, "UPDATE accounts SET group_name = ? WHERE group_name = ?", new_name, old_name).run();
            return accounts_check(ids);
        });
    });
}

void SqlUserDataManager::account_set_available_hours(int account_id, double hours) {
    run_confirmed([&] {
        query([&](sqlite3* conn) {
            Statement(conn, "UPDATE accounts SET available_hours = ? WHERE accountid = ?", hours, account_id)
                .run();
        });
        return accounts_check({account_id});
    });
}

void SqlUserDataManager::delete_account_by_id(int account_id) {
    run_confirmed([&] {
        // Removes the account and its backup rows but not its time records. Those keep naming the
        // id and show up in get_records_without_account.
        query([&](sqlite3* conn) {
            Statement(conn, "DELETE FROM accounts WHERE accountid = ?", account_id).run();
            // Its id may be handed out again; its crash backup must not credit the next account of that id.
            Statement(conn, "DELETE FROM backup_current_times WHERE accountid = ?", account_id).run();
        });
        // The account is already deleted here, so the captured state is "no such account", and the
        // check holds when the file shows the same.
        const std::function<bool()> gone = accounts_check({account_id});
        // Captures by value, since run_confirmed calls the check after this operation has
        // returned. Both deletions must be in the file for the change to count as done.
        return [this, gone, account_id] {
            return gone() && !get_backup_account_id_list().contains(account_id);
        };
    });
}

// --- records ---------------------------------------------------------------------------------------

std::function<bool()> SqlUserDataManager::accounts_check(const QList<int>& account_ids) {
    // Reads the full details of each id, or no value where the account does not exist. The
    // existence is asked first because get_account_details throws for an unknown id.
    auto read = [this, account_ids] {
        QList<std::optional<AccountRecord>> accounts;
        const QMap<int, QString> existing = get_namedict_of_existing_accounts(account_ids);
        for (int account_id : account_ids) {
            accounts.append(existing.contains(account_id) ? std::optional(get_account_details(account_id))
                                                          : std::nullopt);
        }
        return accounts;
    };
    // left is read at this moment, and the returned function reads again later and compares.
    // accounts_check therefore has to be called after the change and within the same operation;
    // called before it, it would confirm the old state.
    return [read, left = read()] { return read() == left; };
}

bool SqlUserDataManager::add_passed_times(const PassedTimeRecord& r) {
    query([&](sqlite3* conn) {
        // Eight values by position, in the column order of the table. passed_id must come from
        // get_new_passedid, best within the same transaction.
        Statement(conn, "INSERT INTO passed_times VALUES (?, ?, ?, ?, ?, ?, ?, ?)", r.passed_id, r.account_id,
                  r.year, r.month, r.day, r.hours, r.booked, r.response_text)
            .run();
    });
    return true;
}

RecordId SqlUserDataManager::get_new_passedid() {
    return query([](sqlite3* conn) {
        // Record ids use the whole 64-bit range, unlike account ids, which end at INT_MAX.
        return next_id(conn, "SELECT MAX(passedid) FROM passed_times", std::numeric_limits<qint64>::max());
    });
}

double SqlUserDataManager::check_unbooked_hours(bool limit) {
    Window w = two_month_window(main_app.time().now_local().date());
    return query([&](sqlite3* conn) {
        // The LEFT JOIN keeps records whose account is missing, and COALESCE counts them as
        // bookable. With ?1 = 0 the date condition is always true. With the limit on 15 January
        // 2024, the records of January 2024 and December 2023 are summed.
        Statement sum(
            conn,
            "SELECT TOTAL(p.hours) FROM passed_times p LEFT JOIN accounts a ON a.accountid = p.accountid "
            "WHERE p.booked = 0 AND COALESCE(a.bookable, 1) = 1 "
            "AND (?1 = 0 OR (p.year = ?2 AND p.month = ?3) OR (p.year = ?4 AND p.month = ?5))",
            limit ? 1 : 0, w.year, w.month, w.previous_year, w.previous_month);
        sum.next();
        return sum.real(0);
    });
}

RecordTable SqlUserDataManager::get_passed_times_with_accounts(bool limit, const QString& booking_status) {
    Window w = two_month_window(main_app.time().now_local().date());
    // The filter for unbooked records works only together with limit; without it booking_status
    // has no effect and all records are returned.
    int unbooked = limit && booking_status == "unbooked" ? 1 : 0;
    return query([&](sqlite3* conn) {
        // A record without an account still gets a full row: it is shown as an open, bookable main
        // account of its own number, with the marker for its texts and the "no expiration" date.
        // Its name alone has no substitute and stays NULL.
        Statement rows(
            conn,
            "SELECT COALESCE(a.expiration_year, ?8), COALESCE(a.expiration_month, ?9), "
            "COALESCE(a.expiration_day, ?10), p.year, p.month, p.day, p.passedid, p.accountid, p.hours, "
            "p.booked, p.response_text, COALESCE(a.account_kind, 1), COALESCE(a.main_id, p.accountid), "
            "a.name, COALESCE(a.description_text, ?7), COALESCE(a.project_label, ?7), "
            "COALESCE(a.order_label, ?7), COALESCE(a.process_label, ?7), COALESCE(a.response_code, ?7), "
            "COALESCE(a.response_texts_main, 1), COALESCE(a.response_texts, ?7), "
            "COALESCE(a.external_booking, 0), COALESCE(a.status, 'open'), COALESCE(a.group_name, ?7), "
            "COALESCE(a.bookable, 1), COALESCE(a.available_hours, 0), a.accountid IS NULL "
            "FROM passed_times p LEFT JOIN accounts a ON a.accountid = p.accountid "
            "WHERE (?1 = 0 OR (p.year = ?2 AND p.month = ?3) OR (p.year = ?4 AND p.month = ?5)) "
            "AND (?6 = 0 OR (p.booked = 0 AND COALESCE(a.bookable, 1) = 1)) ORDER BY p.rowid",
            limit ? 1 : 0, w.year, w.month, w.previous_year, w.previous_month, unbooked, kEmptyMarker,
            no_expiration_year, no_expiration_month, no_expiration_day);
        RecordTable table;
        while (rows.next()) {
            RecordTableRow r;
            // The positions follow the select list above, from 0 to 26; a column added there moves
            // those behind it.
            r.date_expiration = stored_date(rows.integer(0), rows.integer(1), rows.integer(2));
            r.date_record = stored_date(rows.integer(3), rows.integer(4), rows.integer(5));
            r.passedid = rows.integer64(6);
            r.accountid = rows.integer(7);
            r.hours = rows.real(8);
            r.booked = rows.integer(9);
            r.response_text = rows.cell(10);
            r.account_kind = rows.integer(11);
            r.main_id = rows.integer(12);
            r.name = rows.cell(13);
            r.description_text = rows.cell(14);
            r.project_label = rows.cell(15);
            r.order_label = rows.cell(16);
            r.process_label = rows.cell(17);
            r.response_code = rows.cell(18);
            r.response_texts_main = rows.integer(19);
            r.response_texts = rows.cell(20);
            r.external_booking = rows.integer(21);
            r.status = rows.cell(22);
            r.group_name = rows.cell(23);
            r.bookable = rows.integer(24);
            r.available_hours = rows.real(25);
            // A joined account was found by its accountid, which therefore cannot be NULL. NULL
            // means that the join found no account.
            r.account_missing = rows.integer(26) != 0;
            table.append(r);
        }
        return table;
    });
}

QList<RecordId> SqlUserDataManager::set_unbooked_accound_time_sum_booked(int account_id,
                                                                       const QString& response_text) {
    return query([&](sqlite3* conn) {
        QList<RecordId> booked;
        // The views show every blank stored text as the empty text; booking that row books all of them.
        const bool blank_text = response_text.trimmed().isEmpty();
        // The texts are compared here and not in SQL, because trimmed() takes off tabs and line
        // breaks too, while SQLite's TRIM takes off spaces only.
        Statement rows(conn, "SELECT rowid, passedid, response_text FROM passed_times WHERE accountid = ?",
                       account_id);
        QList<qint64> rowids;
        while (rows.next()) {
            // A blank request matches each blank text; any other must match exactly, including
            // spaces at its ends. Whether a record was booked before is not asked, so the returned
            // ids may include such records.
            if (blank_text ? rows.text(2).trimmed().isEmpty() : rows.text(2) == response_text) {
                rowids.append(rows.integer64(0));
                booked.append(rows.integer64(1));
            }
        }
        // The updates wait until the reading is over, so the table does not change under the
        // running SELECT. They go by rowid, which names exactly the rows compared above.
        for (qint64 rowid : rowids) {
            Statement(conn, "UPDATE passed_times SET booked = 1 WHERE rowid = ?", rowid).run();
        }
        return booked;
    });
}

void SqlUserDataManager::set_unbooked_time_booked(RecordId passed_id) {
    query([&](sqlite3* conn) {
        Statement(conn, "UPDATE passed_times SET booked = 1 WHERE passedid = ?", passed_id).run();
    });
}

void SqlUserDataManager::update_passed_times(const PassedTimeRecord& r) {
    run_confirmed([&] {
        // Replaces all fields but the id. An id that does not exist changes nothing, and the check
        // then captures an empty list.
        query([&](sqlite3* conn) {
            Statement(
                conn,
                "UPDATE passed_times SET accountid = ?, year = ?, month = ?, day = ?, hours = ?, booked = ?, "
                "response_text = ? WHERE passedid = ?",
                r.account_id, r.year, r.month, r.day, r.hours, r.booked, r.response_text, r.passed_id)
                .run();
        });
        return records_check({r.passed_id});
    });
}

void SqlUserDataManager::change_record_date(RecordId passed_id, int year, int month, int day) {
    change_records_date({passed_id}, year, month, day);
}

void SqlUserDataManager::change_records_date(const QList<RecordId>& passed_ids, int year, int month, int day) {
    run_confirmed([&] {
        // All records move in one transaction: if one update fails, none of them keeps the new
        // date.
        query([&](sqlite3* conn) {
            for (RecordId passed_id : passed_ids) {
                Statement(conn, "UPDATE passed_times SET year = ?, month = ?, day = ? WHERE passedid = ?", year,
                          month, day, passed_id)
                    .run();
            }
        });
        return records_check(passed_ids);
    });
}

QList<RecordId> SqlUserDataManager::passed_ids_of_account(int account_id) {
    return query([&](sqlite3* conn) {
        Statement rows(conn, "SELECT passedid FROM passed_times WHERE accountid = ? ORDER BY rowid", account_id);
        QList<RecordId> ids;
        while (rows.next()) {
            ids.append(rows.integer64(0));
        }
        return ids;
    });
}

void SqlUserDataManager::change_record_account_id(int new_account_id, int old_account_id) {
    run_confirmed([&] {
        // Has to be read before the update: afterwards the old account has no records left, and
        // those of the new account would be mixed with its own earlier ones.
        const QList<RecordId> moved = passed_ids_of_account(old_account_id);
        query([&](sqlite3* conn) {
            Statement(conn, "UPDATE passed_times SET accountid = ? WHERE accountid = ?", new_account_id,
                      old_account_id)
                .run();
        });
        return records_check(moved);
    });
}

void SqlUserDataManager::delete_passed_time_by_passed_id(RecordId passed_id) {
    delete_passed_times_by_passed_ids({passed_id});
}

void SqlUserDataManager::delete_passed_times_by_passed_ids(const QList<RecordId>& passed_ids) {
    run_confirmed([&] {
        query([&](sqlite3* conn) {
            for (RecordId passed_id : passed_ids) {
                Statement(conn, "DELETE FROM passed_times WHERE passedid = ?", passed_id).run();
            }
        });
        // The records are gone at this point, so the captured list is empty, and the check holds
        // when the file has none of these ids either.
        return records_check(passed_ids);
    });
}

QList<PassedTimeRecord> SqlUserDataManager::get_passed_times_by_ids(const QList<RecordId>& passed_ids) {
    return query([&](sqlite3* conn) {
        QList<PassedTimeRecord> records;
        // The result follows the order of the ids asked for. An id without a record adds nothing,
        // and one stored more than once adds each of its rows in storage order, so two reads of
        // the same state compare equal.
        for (RecordId passed_id : passed_ids) {
            Statement rows(conn,
                           "SELECT passedid, accountid, year, month, day, hours, booked, response_text "
                           "FROM passed_times WHERE passedid = ? ORDER BY rowid",
                           passed_id);
            while (rows.next()) {
                records.append({rows.integer64(0), rows.integer(1), rows.integer(2), rows.integer(3),
                                rows.integer(4), rows.real(5), rows.integer(6), rows.text(7)});
            }
        }
        return records;
    });
}

std::function<bool()> SqlUserDataManager::records_check(const QList<RecordId>& passed_ids) {
    // left is filled when the check is made, so this must be called after the change. For the ids
    // 4 and 9 with 9 just deleted, it holds record 4 alone, and a file that still has 9 fails the
    // comparison.
    return [this, passed_ids, left = get_passed_times_by_ids(passed_ids)] {
        return get_passed_times_by_ids(passed_ids) == left;
    };
}

void SqlUserDataManager::delete_passed_time_by_account_id(int account_id) {
    run_confirmed([&] {
        // Read before the deletion, as the account's records cannot be found by it afterwards.
        const QList<RecordId> deleted = passed_ids_of_account(account_id);
        query([&](sqlite3* conn) {
            Statement(conn, "DELETE FROM passed_times WHERE accountid = ?", account_id).run();
        });
        return records_check(deleted);
    });
}

void SqlUserDataManager::simplify_passed_times() {
    // Merges the records outside the current and the previous month into one for each account,
    // response text, month, year and booked flag, dated to the first of the month. Two unbooked
    // records of the same account and text, 2.0 hours on 4 March and 1.5 on 9 March, become one of
    // 3.5 hours on 1 March. Outside means later months as well as earlier ones.
    Window w = two_month_window(main_app.time().now_local().date());
    // ?1..?4: the window; every statement below works only on the records outside it.
    const char* outside = "NOT ((year = ?1 AND month = ?2) OR (year = ?3 AND month = ?4))";
    // Puts the condition between head and tail. Its parameters are numbered, so a statement that
    // contains it twice still takes just the four window values.
    auto sql = [&](const char* head, const char* tail = "") { return QByteArray(head) + outside + tail; };
    // The records outside the window, every value as stored: what the simplification leaves of them.
    auto outside_records = [this, w,
                            selection = sql("SELECT rowid, passedid, accountid, year, month, day, hours, booked, "
                                            "response_text FROM passed_times WHERE ",
                                            " ORDER BY rowid")] {
        // The window is captured by value: the check then reads the same months as the operation,
        // even if a new month has begun in between.
        return query([&](sqlite3* conn) {
            Statement rows(conn, selection.constData(), w.year, w.month, w.previous_year, w.previous_month);
            QList<std::pair<qint64, PassedTimeRecord>> records;
            while (rows.next()) {
                records.append({rows.integer64(0),
                                {rows.integer64(1), rows.integer(2), rows.integer(3), rows.integer(4),
                                 rows.integer(5), rows.real(6), rows.integer(7), rows.text(8)}});
            }
            return records;
        });
    };
    // The return type is spelled out because the two checks returned below are lambdas of
    // different types.
    run_confirmed([&]() -> std::function<bool()> {
        const bool simplified = query([&](sqlite3* conn) {
            // Records outside the window that all lie on day 1 count as simplified already, and
            // nothing is written. Without this test each call would change rows and make an
            // encrypted configuration write its file again.
            Statement pending(conn, sql("SELECT count(*) FROM passed_times WHERE day != 1 AND ").constData(),
                              w.year, w.month, w.previous_year, w.previous_month);
            pending.next();
            if (pending.integer(0) == 0) {
                return false;
            }
            // A group's representative is its record stored first; it takes the group's sum.
            const char* groups = " GROUP BY accountid, response_text, month, year, booked";
            // The sums must be stored before the other records of each group are deleted, or their
            // hours would be lost. Groups of a single record get their own hours back.
            Statement(conn,
                      (QByteArray("UPDATE passed_times SET hours = g.total FROM (SELECT MIN(rowid) AS first, "
                                  "SUM(hours) AS total FROM passed_times WHERE ") +
                       outside + groups + ") AS g WHERE passed_times.rowid = g.first")
                          .constData(),
                      w.year, w.month, w.previous_year, w.previous_month)
                .run();
            // Deletes each record outside the window that is not the first of its group. The
            // grouping has to be the same text as in the update above: if the two differed,
            // records could be deleted whose hours were never added to another.
            Statement(conn,
                      (sql("DELETE FROM passed_times WHERE ",
                           " AND rowid NOT IN (SELECT MIN(rowid) FROM passed_times WHERE ") +
                       outside + groups + ")")
                          .constData(),
                      w.year, w.month, w.previous_year, w.previous_month)
                .run();
            // All that is left outside the window moves to day 1, records that stood alone
            // included, so the count at the start finds nothing pending next time.
            Statement(conn, sql("UPDATE passed_times SET day = 1 WHERE ").constData(), w.year, w.month,
                      w.previous_year, w.previous_month)
                .run();
            return true;
        });
        if (!simplified) {
            // Nothing was changed, so there is nothing that a failed commit could have lost.
            return [] { return true; };
        }
        // A simplification that landed and is run again finds nothing to do: the read-back alone settles it.
        return [outside_records, left = outside_records()] { return outside_records() == left; };
    });
}

// --- crash-backup rows --------------------------------------------------------------------------------

bool SqlUserDataManager::add_backup(const BackupRecord& b) {
    query([&](sqlite3* conn) {
        // The columns match those of passed_times, apart from the id being a backup id. An account
        // may have several rows; the readers below take the one stored first.
        Statement(conn, "INSERT INTO backup_current_times VALUES (?, ?, ?, ?, ?, ?, ?, ?)", b.backup_id,
                  b.account_id, b.year, b.month, b.day, b.hours, b.booked, b.response_text)
            .run();
    });
    return true;
}

RecordId SqlUserDataManager::get_new_backupid() {
    return query([](sqlite3* conn) {
        // Counted apart from the record ids: a backup row that becomes a record gets a new id from
        // get_new_passedid.
        return next_id(conn, "SELECT MAX(backupid) FROM backup_current_times", std::numeric_limits<qint64>::max());
    });
}

QList<int> SqlUserDataManager::get_backup_account_id_list() {
    return query([](sqlite3* conn) {
        Statement rows(conn, "SELECT accountid FROM backup_current_times ORDER BY rowid");
        return read_ids(rows);
    });
}

std::optional<BackupRecord> SqlUserDataManager::get_backup_details_dict(int account_id) {
    return query([&](sqlite3* conn) -> std::optional<BackupRecord> {
        // Picks the row stored first, the same one that get_backup_first_rows names for this
        // account.
        Statement row(conn,
                      "SELECT backupid, accountid, year, month, day, hours, booked, response_text "
                      "FROM backup_current_times WHERE accountid = ? ORDER BY rowid LIMIT 1",
                      account_id);
        if (!row.next()) {
            return std::nullopt;
        }
        return BackupRecord{row.integer64(0), row.integer(1), row.integer(2), row.integer(3),
                            row.integer(4), row.real(5),    row.integer(6), row.text(7)};
    });
}

QList<BackupWithoutClock> SqlUserDataManager::get_backup_without_clock(const AccountDirectory* directory) {
    QList<BackupWithoutClock> found;
    // One transaction around the reads, so that a directory read here and the backup rows show the
    // same state. A directory passed in is used as it is and should come from the same operation.
    run_in_transaction([&] {
        std::optional<AccountDirectory> read;
        if (directory == nullptr) {
            read = get_account_directory();
            // Points into the local read, which lives until the end of this lambda. That is long
            // enough, as the entries of found hold copies.
            directory = &*read;
        }
        // The first row of each account number as stored: the one a clock loads, and the one stored in
        // its place. A number that is no id (beyond the id range, a real, a text) names no account.
        struct FirstRow {
            qint64 row = 0;
            QString stored;
            // Empty when the stored number is no integer or does not fit an int.
            std::optional<int> id;
            double hours = 0;
        };
        const QList<FirstRow> first_rows = query([](sqlite3* conn) {
            // IS compares NULL with NULL as equal, so rows without an account number form a group
            // too and are not dropped. For stored numbers 5, 5 and 'x', the result is the first
            // row of 5 and the row of 'x'. The limits are bound in 64 bits to match the stored
            // integers.
            Statement rows(conn,
                           "SELECT b.rowid, quote(b.accountid), b.accountid, "
                           "typeof(b.accountid) = 'integer' AND b.accountid BETWEEN ? AND ?, b.hours "
                           "FROM backup_current_times AS b WHERE b.rowid = "
                           "(SELECT MIN(e.rowid) FROM backup_current_times AS e "
                           "WHERE e.accountid IS b.accountid) ORDER BY b.rowid",
                           qint64{std::numeric_limits<int>::min()}, qint64{std::numeric_limits<int>::max()});
            QList<FirstRow> list;
            while (rows.next()) {
                FirstRow first{rows.integer64(0), rows.text(1), std::nullopt, rows.real(4)};
                if (rows.integer(3) != 0) {
                    // Read only after the query has confirmed type and range; 2^32 + 5 cut to an
                    // int would otherwise pass for account 5.
                    first.id = rows.integer(2);
                }
                list.append(first);
            }
            return list;
        });
        for (const FirstRow& first : first_rows) {
            // No reason means that a clock can take up the row, so it is not reported. A number
            // that is no id is never looked up and counts as a missing account.
            const std::optional<NoClockReason> reason =
                first.id ? directory->no_clock_reason(*first.id) : NoClockReason::account_missing;
            if (!reason) {
                continue;
            }
            // name, main_id and main_name are filled below only where the accounts exist. main_id
            // stays 0 for a missing account, and 0 is also a valid id, so the reason has to be
            // read first.
            BackupWithoutClock row{first.stored, first.row, first.hours, *reason, {}, 0, {}};
            if (const auto account = first.id ? directory->details.constFind(*first.id) : directory->details.cend();
                account != directory->details.cend()) {
                row.name = account->name;
                row.main_id = account->main_id;
                if (const auto main = directory->details.constFind(account->main_id);
                    main != directory->details.cend()) {
                    row.main_name = main->name;
                }
            }
            found.append(row);
        }
    });
    return found;
}

void SqlUserDataManager::delete_backup() {
    run_confirmed([this] {
        query([](sqlite3* conn) { Statement(conn, "DELETE FROM backup_current_times").run(); });
        return [this] { return get_backup_account_id_list().isEmpty(); };
    });
}

QList<qint64> SqlUserDataManager::get_backup_first_rows() {
    // The returned rows are what store_backup_row_as_record and delete_backup_of_rows_accounts
    // take. They must be stored as records before the deletion, which removes the rows themselves.
    return query([](sqlite3* conn) {
        // By the number as stored: read as an id, one beyond the id range, a real or a text would be cut
        // or taken for another account, and its time would be stored under that one or not at all.
        Statement rows(conn,
                       "SELECT b.rowid FROM backup_current_times AS b WHERE b.rowid = "
                       "(SELECT MIN(e.rowid) FROM backup_current_times AS e WHERE e.accountid IS b.accountid) "
                       "ORDER BY b.rowid");
        QList<qint64> found;
        while (rows.next()) {
            found.append(rows.integer64(0));
        }
        return found;
    });
}

void SqlUserDataManager::store_backup_row_as_record(qint64 first_row) {
    query([&](sqlite3* conn) {
        // This call joins the transaction around it, so the id is still free when the row is
        // inserted.
        const RecordId passed_id = get_new_passedid();
        // Copies the values inside SQL, so an account number that is no valid id is carried over
        // without passing through an int. If the backup row no longer exists, nothing is inserted
        // and no error is raised.
        Statement(conn,
                  "INSERT INTO passed_times (passedid, accountid, year, month, day, hours, booked, response_text) "
                  "SELECT ?, accountid, year, month, day, hours, booked, response_text "
                  "FROM backup_current_times WHERE rowid = ?",
                  passed_id, first_row)
            .run();
    });
}

void SqlUserDataManager::delete_backup_of_rows_accounts(const QList<qint64>& first_rows) {
    query([&](sqlite3* conn) {
        for (qint64 first_row : first_rows) {
            // Deletes all backup rows of the account number found in first_row, not just that row.
            // IS makes this work for a NULL number as well.
            Statement(conn,
                      "DELETE FROM backup_current_times WHERE accountid IS "
                      "(SELECT accountid FROM backup_current_times WHERE rowid = ?)",
                      first_row)
                .run();
        }
    });
}

// --- folded groups --------------------------------------------------------------------------------

void SqlUserDataManager::groups_set_fold_up_list(const QStringList& group_names) {
    run_confirmed([&] {
        query([&](sqlite3* conn) {
            // The names are joined with commas, so a name that contains one comes back as two
            // entries. An update without row 1 would change nothing.
            Statement(conn, "UPDATE groups SET fold_up_groups = ? WHERE groupid = 1", group_names.join(","))
                .run();
        });
        // Compares with the list as read back and not with group_names, because the two can
        // differ: an empty list is stored as "" and read as a list with one empty text.
        return [this, left = groups_get_fold_up_list()] { return groups_get_fold_up_list() == left; };
    });
}

QStringList SqlUserDataManager::groups_get_fold_up_list() {
    return query([](sqlite3* conn) {
        Statement row(conn, "SELECT fold_up_groups FROM groups WHERE groupid = 1");
        QString text = row.next() ? row.text(0) : QString();
        // Splitting an empty text gives one empty entry, not an empty list, so callers get at
        // least one entry even when no group is folded or the row is missing.
        return text.split(',');
    });
}
