/*
 * Opens user databases for the tests by the manager's own create and start calls, and reads whole
 * databases back for comparison. SqlFixture builds the app once, then hands out independent
 * managers that meet only in the database file, so a second manager shows what the first one
 * really stored. The free functions below it need no fixture: one pair dumps tables to JSON, the
 * others build SQL scripts and encrypted containers as test input.
 */
#pragma once

#include <sqlite3.h>

#include <QDir>
#include <memory>

#include "core/json_util.h"
#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/fernet.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

inline constexpr const char* kPlain = "database_unencrypted";
inline constexpr const char* kPassword = "database_password_encrypted";

// Anything other than kPlain gets the container ending, so a further configuration needs its own
// branch here.
inline QString ending_of(const QString& config) {
    return config == kPlain ? QString(".db") : QString("_crypted.sql.gz");
}

// A working folder with an App on the fakes and user databases opened the way sign-up and sign-in do.
class SqlFixture : public AppFixture {
  protected:
    // Building the app in the constructor means it exists before a derived SetUp runs, where
    // make_db dereferences it.
    SqlFixture() { make_app(); }

    std::unique_ptr<SqlUserDataManager> make_db() { return std::make_unique<SqlUserDataManager>(*app); }

    // A new database created as at sign-up, then started as at sign-in.
    std::unique_ptr<SqlUserDataManager> created(const QString& config,
                                                const QByteArray& password = "secret") {
        // A failed step is reported by EXPECT without stopping, so the caller still receives the
        // manager and the test goes on.
        auto db = make_db();
        EXPECT_TRUE(
            db->create_db(config, "database", "Tidrello_Database_User", ending_of(config), password, ""));
        EXPECT_TRUE(
            db->start_db(config, "database", "Tidrello_Database_User", ending_of(config), password, ""));
        return db;
    }
    // The database started afresh from its file, as at the next run's sign-in.
    std::unique_ptr<SqlUserDataManager> reopened(const QString& config,
                                                 const QByteArray& password = "secret") {
        // A new manager carries nothing over in memory from an earlier one.
        auto db = make_db();
        EXPECT_TRUE(
            db->start_db(config, "database", "Tidrello_Database_User", ending_of(config), password, ""));
        return db;
    }
    // Must use the same folder, name and ending as the create and start calls above.
    QString db_file(const QString& config) const {
        return path("database/Tidrello_Database_User" + ending_of(config));
    }
};

// Every table of a connection as {table: [[values...] in storage order]}.
inline ordered_json tables_json(sqlite3* conn) {
    // The tables are added sorted by name, so two dumps of equal databases have the same key order
    // and can be compared whole.
    ordered_json out = ordered_json::object();
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &names,
                       nullptr);
    while (sqlite3_step(names) == SQLITE_ROW) {
        std::string table = reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
        ordered_json rows = ordered_json::array();
        sqlite3_stmt* select = nullptr;
        // An INT PRIMARY KEY is no alias of rowid (only INTEGER is), so this is the order of
        // insertion, not of ids.
        std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
        sqlite3_prepare_v2(conn, sql.c_str(), -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            ordered_json row = ordered_json::array();
            for (int i = 0; i < sqlite3_column_count(select); ++i) {
                // The type is that of the stored value, not of the column: a text kept in an INT
                // column comes out as a string.
                switch (sqlite3_column_type(select, i)) {
                    case SQLITE_INTEGER:
                        row.push_back(sqlite3_column_int64(select, i));
                        break;
                    case SQLITE_FLOAT:
                        row.push_back(sqlite3_column_double(select, i));
                        break;
                    case SQLITE_TEXT:
                        // Passing the byte count keeps a text whole even if it contains a NUL
                        // byte.
                        row.push_back(
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                        static_cast<size_t>(sqlite3_column_bytes(select, i))));
                        break;
                    // NULL and blobs both become null, so a dump cannot tell them apart.
                    default:
                        row.push_back(nullptr);
                }
            }
            rows.push_back(row);
        }
        sqlite3_finalize(select);
        out[table] = rows;
    }
    sqlite3_finalize(names);
    return out;
}

// The tables as the database holds them now, read inside one operation.
inline ordered_json tables_json(SqlManager& db) {
    sqlite3* conn = db.open_db_conn();
    // The result holds its own copies of the values, so it outlives the connection closed next.
    ordered_json out = tables_json(conn);
    db.save_and_close_db(conn);
    return out;
}

// A container of `script` under `password`, as our writer makes it.
inline QByteArray container_of(const QByteArray& script, const QByteArray& password) {
    // The fixed time and initialisation vector leave the token depending on key and script alone.
    // Encryption comes first, then gzip.
    QByteArray token =
        fernet::encrypt(fernet::derive_key(password, ""), script, 1'700'000'000, QByteArray(16, 'i'));
    return container::gzip_compress(token);
}


// The program's four tables as a dump creates them, the accounts table holding the default account.
inline const QByteArray kSchemaScript =
    "CREATE TABLE accounts (accountid INT PRIMARY KEY, account_kind INT, main_id INT, name TEXT, "
    "description_text TEXT, project_label TEXT, order_label TEXT, process_label TEXT, response_code TEXT, "
    "response_texts_main INT, response_texts TEXT, external_booking INT, status TEXT, group_name TEXT, "
    "bookable INT, expiration_year INT, expiration_month INT, expiration_day INT, available_hours REAL);\n"
    "INSERT INTO accounts VALUES(0,1,0,'Without allocation',' - ',' - ',' - ',' - ',' - ',1,' - ',0,'open',"
    "' - ',0,2000,1,1,0.0);\n"
    "CREATE TABLE passed_times (passedid INT PRIMARY KEY, accountid INT, year INT, month INT, day INT, "
    "hours REAL, booked INT, response_text TEXT);\n"
    "CREATE TABLE backup_current_times (backupid INT PRIMARY KEY, accountid INT, year INT, month INT, "
    "day INT, hours REAL, booked INT, response_text TEXT);\n"
    "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT);\n"
    "INSERT INTO groups VALUES(1,'');\n";

// The statements run after the tables exist and need their own closing semicolons. Account id 0 is
// already taken by the default account.
inline QByteArray dump_of(const QByteArray& statements) {
    return "BEGIN TRANSACTION;\n" + kSchemaScript + statements + "COMMIT;\n";
}

