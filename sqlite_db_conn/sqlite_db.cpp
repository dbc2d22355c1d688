#include "sqlite_db_conn/sqlite_db.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app.h"
#include "core/database_names.h"
#include "core/file_copy.h"
#include "core/message_box.h"
#include "core/not_a_file.h"
#include "core/random.h"
#include "core/time_source.h"
#include "platform/checked_file.h"
#include "platform/open_folder.h"
#include "platform/readable_file.h"
#include "platform/temporary_file.h"
#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/fernet.h"
#include "sqlite_db_conn/regular_file_vfs.h"

namespace {

constexpr int kBusyTimeoutMs = 5000;

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw_sqlite_failure(db, "database: " + reason);
    }
}

// Throws an UnreadableFile for the file that the program's VFS refused in the SQLite call that just failed.
void throw_if_refused() {
    if (std::optional<QString> refused = regular_file_vfs::take_refused()) {
        throw UnreadableFile(*refused, inspect_path(*refused));
    }
}

sqlite3* open_sqlite(const QString& file, int flags) {
    sqlite3* db = nullptr;
    regular_file_vfs::forget_refused();
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, regular_file_vfs::name());
    if (rc != SQLITE_OK) {
        const std::string what = "database: cannot open " + file.toStdString() + ": ";
        if (!db) {
            throw DbError(what + "out of memory", rc);
        }
        const DbError error = DbError::of_connection(db, what + sqlite3_errmsg(db));
        sqlite3_close(db);
        throw_if_refused();
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    // A backup or sync tool reading the file holds its lock for a moment: wait for it instead of failing.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

constexpr int kChunk = 1 << 16;

// An empty file made at `file` only when nothing stands there, so that SQLite starts the new database in
// it and never in a file that appeared at the name after the sign-up looked (it would be removed when the
// sign-up fails). Its device and inode tell it from any later file at the same name.
std::pair<dev_t, ino_t> make_new_file(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw DbError("database: cannot make " + file.toStdString() + ": " + std::strerror(errno), SQLITE_CANTOPEN);
    }
    struct stat made {};
    const int status = ::fstat(fd, &made);
    ::close(fd);
    if (status != 0) {
        ::unlink(name.constData());
        throw DbError("database: cannot make " + file.toStdString(), SQLITE_CANTOPEN);
    }
    return {made.st_dev, made.st_ino};
}

// Removes a regular file at `file`; what else stands there stays, and a later open there refuses it.
void remove_left_file(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    struct stat standing {};
    if (::lstat(name.constData(), &standing) == 0 && S_ISREG(standing.st_mode)) {
        ::unlink(name.constData());
    }
}

// What the user is told, in the build's own words: the start and every operation name the file so.
std::string describe(const QString& file, const PathEntry& entry) {
    const QString shown = QDir::toNativeSeparators(file);
    const std::optional<QString> told = database_names::is_sqlite_companion(file)
                                            ? not_a_file::companion_failure(shown, entry)
                                            : not_a_file::start_failure(shown, entry);
    if (told) {
        return told->toStdString();
    }
    if (entry.kind == FileKind::regular) {
        return "database: " + file.toStdString() + " cannot be read: the permission is missing";
    }
    return "database: " + file.toStdString() + " is " + file_kind_words(entry.kind).toStdString() + ", not a file";
}

}  // namespace

void throw_sqlite_failure(sqlite3* db, const std::string& what) {
    throw_if_refused();
    throw DbError::of_connection(db, what);
}

DbError DbError::of_connection(sqlite3* db, const std::string& what) {
    const int code = sqlite3_extended_errcode(db);
    // SQLite keeps the error number only of a failed open or read or write; for other failures the one
    // it holds belongs to an earlier one.
    const int primary = code & 0xff;
    const int system = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
    return DbError(what, code, system);
}

bool DbError::damaged_content() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DbError::disk_full() const { return (code_ & 0xff) == SQLITE_FULL; }

bool DbError::read_only() const { return (code_ & 0xff) == SQLITE_READONLY; }

bool DbError::read_only_folder() const { return code_ == SQLITE_READONLY_DIRECTORY; }

std::string DbError::reported_words() const {
    std::string words = code_ != 0 ? sqlite3_errstr(code_) : "";
    if (errno_ != 0) {
        words += (words.empty() ? "" : ": ") + std::string(std::strerror(errno_));
    }
    return words.empty() ? what() : words;
}

UnreadableFile::UnreadableFile(QString file, PathEntry what)
    : DbError(describe(file, what)), path(std::move(file)), entry(std::move(what)) {}

NotConfirmed::NotConfirmed(const std::string& what, std::exception_ptr read_back)
    : DbError(what), read_back_failure(std::move(read_back)) {}

QStringList SqlManager::files_opened(const QString& database_file, bool encrypted) {
    QStringList files{database_file};
    if (!encrypted) {
        // SQLite opens each of them when it stands: a FIFO as journal held the start for ever, a folder or a
        // socket there made it call the database damaged.
        const QString stem = database_names::companions_stem(database_file);
        for (const QString& suffix : database_names::sqlite_companions()) {
            files.append(stem + suffix);
        }
    }
    return files;
}

std::optional<UnreadableFile> SqlManager::unreadable_file(const QString& database_file, bool encrypted) {
    const QStringList files = files_opened(database_file, encrypted);
    for (const QString& file : files) {
        const PathEntry entry = inspect_path(file);
        // SQLite writes its journal through a link at the journal's name, into whatever file it leads to;
        // it never makes one there itself. The database file may be a link: its companions then stand
        // beside the file it leads to.
        const bool companion = file != files.first();
        if ((entry.present() && !entry.readable_file()) || (companion && entry.link)) {
            return UnreadableFile(file, entry);
        }
    }
    return std::nullopt;
}

SqlManager::SqlManager(App& app) : main_app(app) {}

SqlManager::~SqlManager() {
    if (db) {
        sqlite3_close(db);
    }
    OPENSSL_cleanse(derived_key.data(), static_cast<size_t>(derived_key.size()));
}

void SqlManager::set_db_config(const QString& config, const QString& folder, const QString& base_name,
                               const QString& ending, QByteArray db_password, QByteArray salt) {
    if (depth > 0) {
        throw DbError("database: configured during an operation");
    }
    if (db) {
        sqlite3_close(db);
        db = nullptr;
    }
    db_config = config;
    folder_name = folder;
    name = base_name;
    name_ending = ending;
    OPENSSL_cleanse(derived_key.data(), static_cast<size_t>(derived_key.size()));
    derived_key.clear();
    db_salt.clear();
    made_file.reset();
    making_new = false;
    container_file.clear();
    write_pending = false;
    if (is_encrypted()) {
        db_salt = salt;
        derived_key = fernet::derive_key(db_password, db_salt);
    }
    // Only the derived key is kept for the run.
    OPENSSL_cleanse(db_password.data(), static_cast<size_t>(db_password.size()));
}

QString SqlManager::db_file_path() const { return main_app.path(folder_name + "/" + name + name_ending); }

QString SqlManager::made_path() const { return temporary_file_name(db_file_path()); }

bool SqlManager::is_encrypted() const { return db_config != "database_unencrypted"; }

QByteArray SqlManager::key_creation() const { return fernet::key_text(derived_key); }

QByteArray SqlManager::encryption(const QByteArray& plaintext) const {
    qint64 now = main_app.time().now_utc().toSecsSinceEpoch();
    return fernet::encrypt(derived_key, plaintext, now, main_app.random().bytes(16));
}

QByteArray SqlManager::decryption(const QByteArray& token) const {
    std::optional<QByteArray> plaintext = fernet::decrypt(derived_key, token);
    if (!plaintext) {
        throw DbError("container: wrong password or damaged token");
    }
    return *plaintext;
}

void SqlManager::begin(sqlite3* conn) {
    regular_file_vfs::forget_refused();
    exec(conn, "BEGIN");
    depth = 1;
    changes_at_begin = sqlite3_total_changes64(conn);
}

sqlite3* SqlManager::new_db_conn() {
    made_file.reset();
    making_new = false;
    if (depth > 0) {
        throw DbError("database: a new database during an operation");
    }
    if (!QDir().mkpath(main_app.path(folder_name))) {
        main_app.message_box().show_info("Faild", "The database folder can not be created");
    }
    if (db) {
        sqlite3_close(db);
        db = nullptr;
    }
    // What SQLite opens under the database's own name once the new one has taken it.
    if (std::optional<UnreadableFile> unreadable = unreadable_file(db_file_path(), is_encrypted())) {
        throw *unreadable;
    }
    const QString made = made_path();
    // Left by a sign-up that did not end: never the user's, since no start reads it. What is not the
    // program's own stays, and the new file is then not made over it.
    remove_stale_temporaries(OpenFolder(QFileInfo(made).absolutePath(), OpenFolder::OwnLink::followed),
                             QFileInfo(db_file_path()).fileName());
    if (is_encrypted()) {
        db = open_sqlite(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        write_pending = true;
        container_file = made;
    } else {
        made_file = make_new_file(made);
        db = open_sqlite(made, SQLITE_OPEN_READWRITE);
    }
    making_new = true;
    try {
        begin(db);
    } catch (...) {
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
    file_step();
    return db;
}

void SqlManager::put_made_file_in_place() {
    const QString target = db_file_path();
    const QFileInfo target_info(target);
    // The database folder may be the user's link to a synced drive; within it, nothing is followed.
    const OpenFolder folder(target_info.absolutePath(), OpenFolder::OwnLink::followed);
    if (!folder.is_open()) {
        throw DbError("database: " + folder.error().toStdString(), 0, folder.error_number());
    }
    const QByteArray made = QFile::encodeName(QFileInfo(made_path()).fileName());
    struct stat standing {};
    if (!making_new || depth > 0 || !made_file ||
        ::fstatat(folder.descriptor(), made.constData(), &standing, AT_SYMLINK_NOFOLLOW) != 0 ||
        standing.st_dev != made_file->first || standing.st_ino != made_file->second) {
        throw DbError("database: the new database " + made_path().toStdString() + " is not the one made");
    }
    if (!file_copy::move_without_replacing(folder, QFileInfo(made_path()).fileName(),
                                           target_info.fileName())) {
        const int error_number = errno;
        throw DbError("database: " + target.toStdString() +
                          " cannot be given to the new database: " + std::strerror(error_number),
                      0, error_number);
    }
    // The login file was written before: on the disk, the database never stands without it.
    ::fsync(folder.descriptor());
    made_file.reset();
    making_new = false;
    container_file.clear();
}

void SqlManager::remove_made_file() noexcept {
    if (!making_new) {
        return;
    }
    if (db) {
        sqlite3_close(db);
        db = nullptr;
        depth = 0;
    }
    making_new = false;
    container_file.clear();
    if (!made_file) {
        return;
    }
    const QString made = made_path();
    const QByteArray name = QFile::encodeName(made);
    struct stat standing {};
    if (::lstat(name.constData(), &standing) == 0 && standing.st_dev == made_file->first &&
        standing.st_ino == made_file->second) {
        ::unlink(name.constData());
        // A journal at its name is the one SQLite kept for it.
        remove_left_file(made + database_names::sqlite_companions().first());
    }
    made_file.reset();
}

sqlite3* SqlManager::open_db_conn() {
    if (depth > 0) {
        exec(db, "SAVEPOINT operation");
        ++depth;
        return db;
    }
    if (is_encrypted()) {
        if (!db) {
            load_container();
        }
    } else {
        if (std::optional<UnreadableFile> unreadable = unreadable_file(db_file_path(), false)) {
            throw *unreadable;
        }
        db = open_sqlite(db_file_path(), SQLITE_OPEN_READWRITE);
    }
    try {
        begin(db);
    } catch (...) {
        close_plain();
        throw;
    }
    return db;
}

void SqlManager::load_container() {
    // A live file that is a link (a database kept on a synced drive) is the user's: it is followed once,
    // here, and the container is read and written at the place it led to then. The user's link stays a
    // link, and a link planted later at either name is replaced by the writer, never written through.
    const QString resolved = QFileInfo(db_file_path()).canonicalFilePath();
    container_file = resolved.isEmpty() ? db_file_path() : resolved;
    ReadableFile readable(container_file);
    if (!readable.open()) {
        if (readable.entry().present()) {
            throw UnreadableFile(db_file_path(), readable.entry());
        }
        throw DbError("container: " + readable.error().toStdString());
    }
    QByteArray token_bytes = container::read_token(readable.file(), max_inflated_size);
    readable.file().close();
    std::optional<QByteArray> plaintext = fernet::decrypt_decoded(derived_key, std::move(token_bytes));
    if (!plaintext) {
        throw DbError("container: wrong password or damaged token");
    }
    QByteArray script = std::move(*plaintext);
    sqlite3* loaded = open_sqlite(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        container::load_script(loaded, script);
    } catch (...) {
        OPENSSL_cleanse(script.data(), static_cast<size_t>(script.size()));
        sqlite3_close(loaded);
        throw;
    }
    last_dump_size = script.size();
    OPENSSL_cleanse(script.data(), static_cast<size_t>(script.size()));
    db = loaded;
}

void SqlManager::write_container(sqlite3* conn) {
    // The dump is written behind room for the token's header and encrypted where it lies.
    QByteArray buffer = container::dump_database(conn, last_dump_size + last_dump_size / 16 + 4096,
                                                 fernet::kHeaderBytes, fernet::kTrailerBytes);
    last_dump_size = buffer.size() - fernet::kHeaderBytes;
    qint64 now = main_app.time().now_utc().toSecsSinceEpoch();
    QByteArray compressed =
        container::gzip_compress(fernet::encrypt_in_place(derived_key, buffer, now, main_app.random().bytes(16)));
    buffer = QByteArray();
    CheckedFile file(container_file.isEmpty() ? db_file_path() : container_file);
    QString error;
    if (!file.open(&error)) {
        throw DbError("container: " + error.toStdString(), 0, file.error_number());
    }
    qint64 written = 0;
    while (written < compressed.size()) {
        qint64 size = std::min<qint64>(kChunk, compressed.size() - written);
        if (!file.write(QByteArrayView(compressed.constData() + written, size), &error)) {
            throw DbError("container: " + error.toStdString(), 0, file.error_number());
        }
        written += size;
        if (write_progress_hook && !write_progress_hook(written)) {
            file.cancel();
            throw DbError("container: writing stopped");
        }
    }
    // The only copy of the user's data: on the disk before it replaces the old file.
    if (!file.commit(true, &error)) {
        throw DbError("container: " + error.toStdString(), 0, file.error_number());
    }
    ++file_writes;
    struct stat written_file {};
    if (making_new && ::lstat(QFile::encodeName(container_file).constData(), &written_file) == 0) {
        made_file = {written_file.st_dev, written_file.st_ino};
    }
}

void SqlManager::save_and_close_db(sqlite3* conn) {
    if (depth <= 0 || conn != db) {
        throw DbError("database: no operation to save");
    }
    if (depth > 1) {
        exec(db, "RELEASE operation");
        --depth;
        return;
    }
    if (is_encrypted() && (write_pending || sqlite3_total_changes64(db) != changes_at_begin)) {
        // Written before the commit: when writing fails, the caller's rollback keeps memory and file equal.
        write_container(db);
    }
    exec(db, "COMMIT");
    depth = 0;
    write_pending = false;
    close_plain();
}

void SqlManager::rollback_and_close_db(sqlite3* conn) noexcept {
    if (depth <= 0 || conn != db) {
        return;
    }
    if (depth > 1) {
        sqlite3_exec(db, "ROLLBACK TO operation; RELEASE operation", nullptr, nullptr, nullptr);
        --depth;
        return;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    depth = 0;
    if (write_pending) {
        // A new database that was never written: nothing of it is kept.
        sqlite3_close(db);
        db = nullptr;
        write_pending = false;
    }
    close_plain();
}

void SqlManager::close_plain() {
    if (!is_encrypted() && db && depth == 0) {
        sqlite3_close(db);
        db = nullptr;
    }
}

void SqlManager::run_in_transaction(const std::function<void()>& operation) {
    query([&](sqlite3*) { operation(); });
}

void SqlManager::run_confirmed(const std::function<std::function<bool()>()>& operation) {
    const bool outermost = depth == 0;
    // Set once the statements ran: a failure after that came from the commit.
    std::function<bool()> check;
    try {
        query([&](sqlite3*) { check = operation(); });
    } catch (const std::exception& error) {
        // The encrypted file is replaced by one rename, after which nothing reports a failure: a failed
        // write left the file as it was, and the database in memory is rolled back with it.
        if (!outermost || !check || is_encrypted() || !holds_after_failed_commit(check, error)) {
            throw;
        }
        std::cerr << "the commit was reported failed, but the file holds it: " << error.what() << std::endl;
    }
}

bool SqlManager::holds_after_failed_commit(const std::function<bool()>& check, const std::exception& failure) {
    try {
        // A new connection: a journal that stayed behind is rolled back first, as every later reader
        // would roll it back, so what the check reads is what the file holds.
        return query([&](sqlite3*) { return check(); });
    } catch (const std::exception& error) {
        std::cerr << "reading the file after a failed commit: " << error.what() << std::endl;
        throw NotConfirmed(std::string(failure.what()) + "; reading it back: " + error.what(),
                           std::current_exception());
    }
}
