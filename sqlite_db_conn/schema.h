#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

// The four tables of the user database with their columns in order. New databases are created from
// these, and a database or container is only accepted when it holds exactly them.
namespace user_schema {

struct Column {
    const char* name;
    // The declared type; the first column of every table is also its PRIMARY KEY.
    const char* type;
};

struct Table {
    const char* name;
    std::span<const Column> columns;
};

const std::array<Table, 4>& tables();

// The table of that name (ASCII letters in either case, as SQLite compares names), or none.
const Table* find(std::string_view name);

// The statement that creates the table when it is missing.
std::string create_statement(const Table& table);

// Throws DbError, with what is wrong, unless each of the four tables is there with its columns, names,
// declared types and key as created, and with nothing that runs on its own (defaults, generated columns,
// checks, WITHOUT ROWID). With `integrity` the whole file is checked too (integrity_damage).
void check(sqlite3* db, bool integrity);

// What a full check of the database finds wrong (PRAGMA integrity_check): every page, and every index
// against its table. Empty when the database is whole; otherwise the number of findings and the first of
// them. Throws DbError when the check cannot run.
std::string integrity_damage(sqlite3* db);

// The same check for one table, as soon as it is created.
void check_table(sqlite3* db, const Table& table);

// ASCII letters compared without case, the way SQLite compares identifiers and keywords.
bool same_name(std::string_view a, std::string_view b);

}  // namespace user_schema
