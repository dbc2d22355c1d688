#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

// Swaps the records' key index for an empty one of the same form, inside the connection's open
// transaction, so that every record is missing from it. The pages stay sound: the quick check of the
// start finds nothing, while the full check does, as in a file that an old journal was rolled into.
// A loaded container's connection refuses schema writes; they are allowed for this step alone.
inline void drop_record_index_entries(sqlite3* conn) {
    int defensive = 0;
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    struct Restore {
        sqlite3* conn;
        int defensive;
        ~Restore() { sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, defensive, nullptr); }
    } restore{conn, defensive};
    auto exec = [conn](const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
    };
    auto root_page = [conn](const char* index) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(conn, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, index, -1, SQLITE_STATIC);
        std::string page = sqlite3_step(statement) == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                               : "";
        sqlite3_finalize(statement);
        return page;
    };
    exec("CREATE TABLE spare (passedid INT PRIMARY KEY)");
    const std::string full = root_page("sqlite_autoindex_passed_times_1");
    const std::string empty = root_page("sqlite_autoindex_spare_1");
    ASSERT_FALSE(full.empty() || empty.empty());
    exec("PRAGMA writable_schema = ON");
    exec("UPDATE sqlite_master SET rootpage = " + empty + " WHERE name = 'sqlite_autoindex_passed_times_1'");
    exec("UPDATE sqlite_master SET rootpage = " + full + " WHERE name = 'sqlite_autoindex_spare_1'");
    // Read the schema anew, so that dropping the spare table frees the full index's pages.
    exec("PRAGMA writable_schema = RESET");
    exec("DROP TABLE spare");
}
