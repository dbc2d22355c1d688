#pragma once

#include <sqlite3.h>
#include <QString>

#include <optional>
#include <string>

#include "sqlite_db_conn/sqlite_db.h"

// One prepared statement with its parameters bound; every value reaches SQLite as a parameter.
class Statement {
  public:
    template <typename... Args>
    Statement(sqlite3* db, const char* sql, const Args&... args) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            fail();
        }
        try {
            int index = 0;
            (bind(++index, args), ...);
        } catch (...) {
            sqlite3_finalize(stmt_);
            throw;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, int value) { check(sqlite3_bind_int64(stmt_, index, value)); }
    void bind(int index, qint64 value) { check(sqlite3_bind_int64(stmt_, index, value)); }
    void bind(int index, double value) { check(sqlite3_bind_double(stmt_, index, value)); }
    void bind(int index, const QString& value) {
        QByteArray utf8 = value.toUtf8();
        // A NUL character is never stored: every reader of the encrypted file's script ends a text there.
        utf8.removeIf([](char c) { return c == '\0'; });
        check(sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                SQLITE_TRANSIENT));
    }
    void bind(int index, const char* value) {
        check(sqlite3_bind_text(stmt_, index, value, -1, SQLITE_TRANSIENT));
    }

    // True while a row is there to read.
    bool next() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            fail();
        }
        return false;
    }
    // Runs a statement that gives no rows.
    void run() {
        while (next()) {
        }
    }

    bool is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int integer(int column) const { return sqlite3_column_int(stmt_, column); }
    qint64 integer64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    QString text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
    }
    // A text that is empty or only white space has no value.
    std::optional<QString> cell(int column) const {
        QString value = text(column);
        if (value.trimmed().isEmpty()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            fail();
        }
    }
    [[noreturn]] void fail() {
        throw DbError::of_connection(db_, std::string("database: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};
