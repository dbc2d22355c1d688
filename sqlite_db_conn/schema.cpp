/*
 * Holds the expected layout of the user database as constants and compares a live SQLite
 * connection with it. check walks the tables through check_table, which first compares the
 * reported columns one by one and then the stored CREATE statement with the text create_statement
 * builds from the same constants, so creating and checking share one definition. A mismatch is
 * thrown as SQLITE_CORRUPT, while a statement that cannot be prepared or stepped through carries
 * the connection's own error, so callers can tell damage from a failed check.
 */
#include "sqlite_db_conn/schema.h"

#include <sqlite3.h>

#include "sqlite_db_conn/sqlite_db.h"

namespace user_schema {
namespace {

// Order, names and type words all count: check_table compares by position, so a change here makes
// databases created from the earlier list fail the check.
constexpr Column kAccounts[] = {
    {"accountid", "INT"},         {"account_kind", "INT"},       {"main_id", "INT"},
    {"name", "TEXT"},             {"description_text", "TEXT"},  {"project_label", "TEXT"},
    {"order_label", "TEXT"},      {"process_label", "TEXT"},     {"response_code", "TEXT"},
    {"response_texts_main", "INT"}, {"response_texts", "TEXT"},  {"external_booking", "INT"},
    {"status", "TEXT"},           {"group_name", "TEXT"},        {"bookable", "INT"},
    {"expiration_year", "INT"},   {"expiration_month", "INT"},   {"expiration_day", "INT"},
    {"available_hours", "REAL"},
};
constexpr Column kPassedTimes[] = {
    {"passedid", "INT"}, {"accountid", "INT"}, {"year", "INT"},   {"month", "INT"},
    {"day", "INT"},      {"hours", "REAL"},    {"booked", "INT"}, {"response_text", "TEXT"},
};
constexpr Column kBackupCurrentTimes[] = {
    {"backupid", "INT"}, {"accountid", "INT"}, {"year", "INT"},   {"month", "INT"},
    {"day", "INT"},      {"hours", "REAL"},    {"booked", "INT"}, {"response_text", "TEXT"},
};
constexpr Column kGroups[] = {{"groupid", "INT"}, {"fold_up_groups", "TEXT"}};

// The spans point into the static arrays above, so a Table from here stays usable for the whole
// run.
const std::array<Table, 4> kTables = {{
    {"accounts", kAccounts},
    {"passed_times", kPassedTimes},
    {"backup_current_times", kBackupCurrentTimes},
    {"groups", kGroups},
}};

struct Stmt {
    sqlite3_stmt* stmt = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        // When prepare fails, SQLite leaves stmt null, so nothing leaks although the destructor
        // does not run after a throwing constructor.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            throw_sqlite_failure(db, "database schema: " + std::string(sqlite3_errmsg(db)));
        }
    }
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    std::string text(int column) const {
        // SQLite may free this buffer at the next step or finalize, hence the copy. The byte count
        // is asked for after the text, so that it measures the UTF-8 form. NULL becomes an empty
        // string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    }
};

// Tables that are not as the program makes them are damage of the content, as a malformed page is.
[[noreturn]] void damaged(const std::string& what) { throw DbError("database schema: " + what, SQLITE_CORRUPT); }

// A check that could not run says nothing about the content.
[[noreturn]] void not_checked(sqlite3* db, const std::string& what) {
    throw_sqlite_failure(db, "database schema: " + what + sqlite3_errmsg(db));
}

// What one of SQLite's checks finds: empty for its single "ok", else how many findings and the first.
std::string findings(sqlite3* db, const char* pragma) {
    Stmt check(db, pragma);
    std::string first;
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
        if (count++ == 0) {
            first = check.text(0);
        }
    }
    // No row at all counts as a check that did not run, since a whole database still answers with
    // one "ok".
    if (rc != SQLITE_DONE || count == 0) {
        not_checked(db, "the check does not run: ");
    }
    if (count == 1 && first == "ok") {
        return {};
    }
    return count == 1 ? first : std::to_string(count) + " findings, the first: " + first;
}

}  // namespace

void check_table(sqlite3* db, const Table& table) {
    // The name goes into the SQL text unescaped, so it must hold no quote, as is true of the names
    // in kTables.
    const std::string name = table.name;
    // table_xinfo also lists generated columns, which table_info hides.
    Stmt info(db, "SELECT name, type, \"notnull\", dflt_value IS NOT NULL, pk, hidden FROM pragma_table_xinfo('" +
                      name + "')");
    size_t index = 0;
    int rc;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
        // Tested before the lookup below, which would otherwise read past the span.
        if (index >= table.columns.size()) {
            damaged("table " + name + " has more columns than " + std::to_string(table.columns.size()));
        }
        const Column& column = table.columns[index];
        if (!same_name(info.text(0), column.name) || !same_name(info.text(1), column.type)) {
            damaged("table " + name + " has column " + info.text(0) + " " + info.text(1) + " where " +
                    column.name + " " + column.type + " belongs");
        }
        // pk is the 1-based place within the primary key and 0 outside it. A key over the first
        // two columns gives 1 and 2, and the 2 is refused.
        if (sqlite3_column_int(info.stmt, 2) != 0 || sqlite3_column_int(info.stmt, 3) != 0 ||
            sqlite3_column_int(info.stmt, 5) != 0 || sqlite3_column_int(info.stmt, 4) != (index == 0 ? 1 : 0)) {
            damaged("column " + name + "." + column.name + " is not declared as created");
        }
        ++index;
    }
    // Must come before the counts are judged: a loop cut short by an error would otherwise pass
    // for missing columns, and so for damage.
    if (rc != SQLITE_DONE) {
        not_checked(db, "");
    }
    if (index == 0) {
        damaged("table " + name + " is missing");
    }
    if (index != table.columns.size()) {
        damaged("table " + name + " lacks columns");
    }
    // CHECK, UNIQUE, REFERENCES, COLLATE or WITHOUT ROWID leave the columns as they are but change what
    // an insert does: the stored statement must be the one the table is created with.
    Stmt sql(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + name + "' COLLATE NOCASE");
    if (sqlite3_step(sql.stmt) != SQLITE_ROW) {
        damaged("table " + name + " is missing");
    }
    std::string stored = sql.text(0);
    std::string expected = create_statement(table);
    // SQLite stores "CREATE TABLE" without "IF NOT EXISTS"; other writers quote names or space otherwise.
    auto canonical = [](const std::string& text) {
        // Both sides are reduced the same way: CREATE TABLE "Groups" (groupid INT becomes
        // createtablegroups(groupidint. Comments and single quotes stay, so a statement containing
        // them does not match.
        std::string out;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '`' || c == '[' ||
                c == ']') {
                continue;
            }
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    };
    std::string want = canonical(expected);
    const std::string if_not_exists = "ifnotexists";
    // Relies on create_statement writing IF NOT EXISTS: were it absent, find would give npos and
    // erase would throw std::out_of_range.
    want.erase(want.find(if_not_exists), if_not_exists.size());
    if (canonical(stored) != want) {
        damaged("table " + name + " is not created as the program creates it");
    }
}

const std::array<Table, 4>& tables() { return kTables; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Returns a pointer into kTables, which the caller must not free.
const Table* find(std::string_view name) {
    for (const Table& table : kTables) {
        if (same_name(name, table.name)) {
            return &table;
        }
    }
    return nullptr;
}

// For kGroups this gives CREATE TABLE IF NOT EXISTS groups (groupid INT PRIMARY KEY,
// fold_up_groups TEXT).
std::string create_statement(const Table& table) {
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + table.name + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i) {
            sql += ", ";
        }
        sql += table.columns[i].name;
        sql += ' ';
        sql += table.columns[i].type;
        // SQLite makes only INTEGER PRIMARY KEY an alias of the rowid; with INT, an insert has to
        // supply the id itself.
        if (i == 0) {
            sql += " PRIMARY KEY";
        }
    }
    return sql + ")";
}

// Stops at the first mismatch, so the scan of the whole file runs only once the layout is
// accepted.
void check(sqlite3* db, bool integrity) {
    for (const Table& table : kTables) {
        check_table(db, table);
    }
    if (integrity) {
        std::string result = integrity_damage(db);
        if (!result.empty()) {
            damaged("the file is damaged: " + result);
        }
    }
}

// Returns findings as text instead of throwing them; it is check that turns them into an
// SQLITE_CORRUPT error.
std::string integrity_damage(sqlite3* db) { return findings(db, "PRAGMA integrity_check"); }

}  // namespace user_schema
