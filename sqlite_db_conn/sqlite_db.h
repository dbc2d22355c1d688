#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "platform/path_entry.h"
#include "sqlite_db_conn/container.h"

struct sqlite3;
class App;

// Every failure of the database layer: a statement, a damaged or unreadable container, a wrong key.
class DbError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    // With the SQLite result code of the failure, so that a damaged file can be told from one that could
    // not be reached (locked by another program, an I/O error).
    // With the error number of the system call that failed beneath, where one did (ENOSPC, EACCES): the
    // user is told why a file could not be written from it.
    DbError(const std::string& what, int sqlite_code, int system_errno = 0)
        : std::runtime_error(what), code_(sqlite_code), errno_(system_errno) {}
    // The failure SQLite reports on `db`, with its extended code and, where SQLite failed at a system
    // call, that call's error number.
    static DbError of_connection(sqlite3* db, const std::string& what);
    // The SQLite result code (extended), or 0 when the failure is not SQLite's.
    int sqlite_code() const { return code_; }
    // The error number of the failed system call, or 0 when none is known.
    int system_errno() const { return errno_; }
    // The file's content is damaged: not a database, malformed, or tables not as the program makes them.
    bool damaged_content() const;
    // SQLite found no room to write (its own word for a full disk).
    bool disk_full() const;
    // SQLite could not write the database: the file (or, as `folder`, its folder) may only be read.
    bool read_only() const;
    bool read_only_folder() const;
    // SQLite's words for the code and the system's for the error number, or the message when neither is
    // known: "disk I/O error: Input/output error".
    std::string reported_words() const;

  private:
    int code_ = 0;
    int errno_ = 0;
};

// A file that the database layer opens where something other than a file it can read stands (a FIFO would
// hold the open for ever, and SQLite calls a folder or a socket a damaged database).
class UnreadableFile : public DbError {
  public:
    UnreadableFile(QString file, PathEntry what);
    // Absolute.
    QString path;
    PathEntry entry;
};

// Throws the failure that SQLite reports for `db` as `what`: an UnreadableFile when the program's VFS refused
// a file of the database in the call that failed (something other than a regular file stood where SQLite
// opened it), else a DbError with SQLite's result code.
[[noreturn]] void throw_sqlite_failure(sqlite3* db, const std::string& what);

// A saving that SQLite reported failed and whose file could not be read back to see whether it holds the
// change: it may be there or not. What the read-back failed of is kept, to tell why.
class NotConfirmed : public DbError {
  public:
    NotConfirmed(const std::string& what, std::exception_ptr read_back);
    std::exception_ptr read_back_failure;
};

// The highest id of a table leaves no next one in the ids' range: nothing new can be stored there,
// while everything stored stays readable.
class IdsExhausted : public DbError {
  public:
    using DbError::DbError;
};

// Knows where the user database lies and in which configuration it is kept, and runs each operation
// in one transaction.
//
// The plain configuration connects to the file for each outermost operation. The encrypted ones load
// the container once into an in-memory database and keep it for the run; the file is rewritten only
// when an operation changed data, so it always holds the state after the last finished operation.
// Operations nest: an open/save pair inside another joins the outer transaction as a savepoint, and only
// the outermost save commits and writes the file.
class SqlManager {
  public:
    explicit SqlManager(App& main_app);
    virtual ~SqlManager();
    SqlManager(const SqlManager&) = delete;
    SqlManager& operator=(const SqlManager&) = delete;

    // The password is turned into the key at once and its bytes are wiped; the salt is kept as given.
    // For the plain configuration both are ignored. Drops a database kept from an earlier configuration.
    void set_db_config(const QString& db_config, const QString& folder_name, const QString& name,
                       const QString& name_ending, QByteArray db_password = {}, QByteArray db_salt = {});
    QString get_db_config() const { return db_config; }
    QString get_db_name_ending() const { return name_ending; }
    // The database file, absolute.
    QString db_file_path() const;
    bool is_encrypted() const;

    // The files that the database of a configuration opens: its file and, in the plain configuration, what
    // SQLite keeps beside it (rollback journal, write-ahead log and its shared memory). Absolute when
    // `database_file` is.
    static QStringList files_opened(const QString& database_file, bool encrypted);
    // The first of them where something stands that is not a file it can read; a missing one is left to
    // the opening. Called before any of them is opened, so that nothing waits at a FIFO.
    static std::optional<UnreadableFile> unreadable_file(const QString& database_file, bool encrypted);

    // The Fernet key text (base64url of the 32 derived bytes, 44 characters).
    QByteArray key_creation() const;
    // The token text of the plaintext, with the current time and fresh IV bytes.
    QByteArray encryption(const QByteArray& plaintext) const;
    // The plaintext of a token text; throws DbError when the key does not match or the token is damaged.
    QByteArray decryption(const QByteArray& token) const;

    // A connection for a new database, which is made whole under its temporary name beside the database
    // file (temporary_file_name) and takes the database's name only in put_made_file_in_place:
    // until then a start sees no database. Creates the folder (a box when that fails) and, for the plain
    // configuration, the file; one left at the temporary name by a process that died is removed first.
    // The encrypted configurations start from an empty in-memory database that the save writes. Begins a
    // transaction like open_db_conn.
    sqlite3* new_db_conn();
    // Gives the new database made by new_db_conn and saved since its own name, in one rename that never
    // replaces what stands there. Throws DbError when it cannot; the new database then keeps its temporary
    // name.
    void put_made_file_in_place();
    // Removes the new database that the last new_db_conn made and that is not in place yet, and only that
    // file: one put at the name since stays where it is.
    void remove_made_file() noexcept;
    // The configured database with a transaction begun (a savepoint when one is open already). Never
    // creates a missing file. Throws DbError when the database cannot be read.
    sqlite3* open_db_conn();
    // Ends the operation begun by the matching open: the outermost one commits and, in the encrypted
    // configurations, writes the file when data changed. Throws DbError when the file cannot be written;
    // the operation then stays open for rollback_and_close_db.
    void save_and_close_db(sqlite3* conn);
    // Ends the operation begun by the matching open without keeping its changes.
    void rollback_and_close_db(sqlite3* conn) noexcept;

    // Runs `operation` as one logical operation: every query inside joins one transaction and the file
    // is written at most once. An exception undoes all of it and reaches the caller.
    void run_in_transaction(const std::function<void()>& operation);
    // Runs `operation` as run_in_transaction does, for an operation that can be read back: it returns a
    // check that reads the database and tells whether it holds what the operation wrote. SQLite may report
    // a commit failed after the file took it whole: another program (a sync client, a cleaner) removed the
    // journal at the commit's end, after the new pages were written and synced. The file is read anew
    // then, and when the check finds the change there, the operation counts as done; otherwise the failure
    // reaches the caller; when the file cannot be read back, NotConfirmed does, and the caller keeps what it
    // tried until a later operation reads the file. Inside another operation it joins that one, whose
    // commit it is to check.
    void run_confirmed(const std::function<std::function<bool()>()>& operation);
    template <typename F>
    auto query(F&& statements) -> decltype(statements(static_cast<sqlite3*>(nullptr)));

    // Test hooks. The number of times the file was written in this object's life.
    int file_write_count() const { return file_writes; }
    // Called with the number of bytes written so far while the file is written; returning false makes
    // the write fail there.
    std::function<bool(qint64)> write_progress_hook;
    // The most a container may inflate to; a larger one counts as damaged.
    qint64 max_inflated_size = container::kMaxInflatedSize;
    // Called before each step that changes the files of a new database (create_db): before anything,
    // once its file is made, once it is whole under its temporary name, before and after it takes its name.
    std::function<void()> file_step_hook;

    // Runs file_step_hook, for a caller's own steps too.
    void file_step() const {
        if (file_step_hook) {
            file_step_hook();
        }
    }

  protected:
    App& main_app;

  private:
    void begin(sqlite3* conn);
    // Whether the file, read anew after a failed commit, passes `check`; throws NotConfirmed when it cannot
    // be read.
    bool holds_after_failed_commit(const std::function<bool()>& check, const std::exception& failure);
    void load_container();
    void write_container(sqlite3* conn);
    void close_plain();
    // Where new_db_conn makes the new database.
    QString made_path() const;

    QString db_config;
    QString folder_name;
    QString name;
    QString name_ending;
    // The derived key: 16 signing bytes then 16 encryption bytes.
    QByteArray derived_key;
    QByteArray db_salt;

    // Where the container was read at sign-in, links resolved; empty before (a new database is written
    // at its own name).
    QString container_file;
    sqlite3* db = nullptr;
    // Open operations; 0 when none.
    int depth = 0;
    // total_changes when the outermost operation began.
    long long changes_at_begin = 0;
    // The next outermost save writes even without changed rows (a new database).
    bool write_pending = false;
    int file_writes = 0;
    // The open database is a new one, made by new_db_conn under its temporary name and not in place yet.
    bool making_new = false;
    // The device and inode of the file at the temporary name that new_db_conn made (the plain file) or the
    // first save wrote (a container), while it may still be removed.
    std::optional<std::pair<dev_t, ino_t>> made_file;
    // The size of the last dump read or written: the next one is about as large.
    qsizetype last_dump_size = 0;
};

// Runs `statements(conn)` as one operation: open, statements, save; undone when they throw.
template <typename F>
auto SqlManager::query(F&& statements) -> decltype(statements(static_cast<sqlite3*>(nullptr))) {
    sqlite3* conn = open_db_conn();
    try {
        if constexpr (std::is_void_v<decltype(statements(conn))>) {
            statements(conn);
            save_and_close_db(conn);
        } else {
            auto result = statements(conn);
            save_and_close_db(conn);
            return result;
        }
    } catch (...) {
        rollback_and_close_db(conn);
        throw;
    }
}
