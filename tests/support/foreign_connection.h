#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <string>

// A second connection to a plain database file, as another program (a database browser, a backup tool)
// holds it: it can lock the file and change it behind the program's back.
class ForeignConnection {
public:
    explicit ForeignConnection(const QString& file) {
        EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &conn_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~ForeignConnection() {
        release();
        sqlite3_close(conn_);
    }
    ForeignConnection(const ForeignConnection&) = delete;
    ForeignConnection& operator=(const ForeignConnection&) = delete;

    // "IMMEDIATE": others may still read but not write; "EXCLUSIVE": others can do neither.
    void hold(const char* kind) {
        exec(std::string("BEGIN ") + kind);
        // A pending write keeps the lock a writer's for as long as it is held.
        exec("CREATE TABLE IF NOT EXISTS foreign_marker (x)");
        held_ = true;
    }
    void release() {
        if (held_) {
            exec("ROLLBACK");
            held_ = false;
        }
    }
    void exec(const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(conn_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message != nullptr ? message : "");
        sqlite3_free(message);
    }

private:
    sqlite3* conn_ = nullptr;
    bool held_ = false;
};
