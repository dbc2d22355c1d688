/*
 * Gives tests a started DataManager over a newly created user database, with shortcuts for filling
 * and inspecting it. SetUp runs build, which has to succeed before the helpers are used, because
 * they reach the database and the clocks through dm. Accounts are stored and read back through the
 * facade, while with_plain_db opens a second connection to the same file, so SQL run there sees
 * what is really stored and works in the plain configuration alone.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <memory>

#include "core/clock.h"
#include "core/data_manager.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

using namespace std::chrono_literals;

// A data facade on a fresh user database in a temporary working folder, with the info clocks built.
// Time is the fake time source; tests move it with `time.advance_seconds`.
class ClockFixture : public AppFixture {
protected:
    // The encrypted configuration is chosen by a fixture that sets this before SetUp.
    bool encrypted = false;

    void SetUp() override { build(); }

    // The order matters: settings load before DataManager is built, the database is created and
    // started next, and data management starts last on the open database. A failed assertion
    // returns early and marks SetUp as failed, so GoogleTest skips the test body.
    void build() {
        make_app();
        ASSERT_TRUE(app->load_settings());
        dm = std::make_unique<DataManager>(*app);
        ASSERT_TRUE(dm->tables_ok()) << dm->get_tables_error().toStdString();
        // The configuration name and the file ending belong together, and creating and starting
        // must use the same pair to reach the same file.
        QString config = encrypted ? "database_password_encrypted" : "database_unencrypted";
        QString ending = encrypted ? "_crypted.sql.gz" : ".db";
        ASSERT_TRUE(db().create_db(config, "database", "Tidrello_Database_User", ending, "secret-password"));
        ASSERT_TRUE(db().start_db(config, "database", "Tidrello_Database_User", ending, "secret-password"));
        dm->start_data_management();
    }

    SqlUserDataManager& db() { return dm->get_user_db(); }
    InfoClock& work() { return *dm->get_work_clock(); }
    InfoClock& pause() { return *dm->get_pause_clock(); }

    // Stores a main account and returns its record as the database gives it back.
    AccountRecord add_main(int id, const QString& name, const QString& group = " - ") {
        AccountRecord record;
        record.account_id = id;
        record.account_kind = 1;
        // A main account refers to itself, which add_sub replaces with the id of its parent.
        record.main_id = id;
        record.name = name;
        record.group = group;
        record.bookable = 1;
        EXPECT_TRUE(db().add_account(record));
        return db().get_account_details(id);
    }
    AccountRecord add_sub(int id, int main_id, const QString& name) {
        AccountRecord main = db().get_account_details(main_id);
        // The copy lets the sub-account inherit the main account's remaining fields, such as group
        // and bookable, so the main account must be stored first.
        AccountRecord record = main;
        record.account_id = id;
        record.account_kind = 0;
        record.main_id = main_id;
        record.name = name;
        // These two values came with the main account's record and must not be carried into the
        // new one.
        record.sum_passed_times.reset();
        record.main_name.reset();
        EXPECT_TRUE(db().add_account(record));
        return db().get_account_details(id);
    }

    // The registered clock of a main account, or of a sub-account.
    MainAccountClock* main_clock(int id) {
        for (MainAccountClock* clock : dm->get_main_account_clock_list()) {
            if (clock->get_id() == id) {
                return clock;
            }
        }
        // Null means that no registered clock has this id, so tests can also check that a clock is
        // absent.
        return nullptr;
    }
    SubAccountClock* sub_clock(int id) {
        for (MainAccountClock* clock : dm->get_main_account_clock_list()) {
            for (SubAccountClock* sub : clock->get_sub_clock_list()) {
                if (sub->get_id() == id) {
                    return sub;
                }
            }
        }
        return nullptr;
    }

    // Direct SQL on the plain database file, for looking at rows and for installing faults.
    int count_rows(const char* table) {
        // Stays -1 when the query yields no row, for example for an unknown table, which keeps a
        // failure apart from an empty table's 0.
        int count = -1;
        with_plain_db([&](sqlite3* handle) {
            sqlite3_stmt* statement = nullptr;
            std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
            sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                count = sqlite3_column_int(statement, 0);
            }
            // SQLite refuses to close a connection that still has an open statement, so this comes
            // before with_plain_db closes the handle.
            sqlite3_finalize(statement);
        });
        return count;
    }
    void exec_sql(const char* sql) {
        with_plain_db([&](sqlite3* handle) {
            char* message = nullptr;
            ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
            sqlite3_free(message);
        });
    }
    template <typename F>
    void with_plain_db(F&& body) {
        // Returns before body runs, so a caller in the encrypted configuration gets a test failure
        // and keeps its initial result.
        ASSERT_FALSE(encrypted) << "direct SQL needs the plain configuration";
        sqlite3* handle = nullptr;
        // Without the CREATE flag a missing file is an error here and is not replaced by a new
        // empty database.
        ASSERT_EQ(sqlite3_open_v2(db().db_file_path().toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        body(handle);
        sqlite3_close(handle);
    }

    // The stored records, through the facade's own database: (account id, hours, booked, text, date).
    struct StoredRecord {
        int account_id;
        double hours;
        int booked;
        QString response_text;
        QDate date;
        bool operator==(const StoredRecord&) const = default;
    };
    QList<StoredRecord> stored_records() {
        QList<StoredRecord> list;
        with_plain_db([&](sqlite3* handle) {
            sqlite3_stmt* statement = nullptr;
            // Ordering by rowid gives the rows in storage order, whatever their record ids are.
            sqlite3_prepare_v2(handle,
                               "SELECT accountid, hours, booked, response_text, year, month, day FROM passed_times "
                               "ORDER BY rowid",
                               -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                list.append({sqlite3_column_int(statement, 0), sqlite3_column_double(statement, 1),
                             sqlite3_column_int(statement, 2),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))),
                             QDate(sqlite3_column_int(statement, 4), sqlite3_column_int(statement, 5),
                                   sqlite3_column_int(statement, 6))});
            }
            sqlite3_finalize(statement);
        });
        return list;
    }

    // As a member of the derived class it is destroyed before the members of AppFixture.
    std::unique_ptr<DataManager> dm;
};

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
