/*
 * Finds the end-of-work copies of the live database and judges whether they could replace it. The
 * listing builds one candidate path per suffix, drops what is not a readable file and hands the
 * rest to the check, which takes the plain or the container route by the configuration. Both
 * routes end in the same schema check on a SQLite connection: one opened on the copy itself, or
 * one in memory filled from the decrypted script.
 */
#include "core/database_copies.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <iostream>
#include <openssl/crypto.h>

#include "core/database_names.h"
#include "core/user_files.h"
#include "platform/path_entry.h"
#include "platform/readable_file.h"
#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/fernet.h"
#include "sqlite_db_conn/regular_file_vfs.h"
#include "sqlite_db_conn/schema.h"

namespace {

// Wipes a decrypted text when it goes.
struct Wiped {
    // A reference, so the text must be declared before its guard and still be alive when the guard
    // goes. data() detaches a shared QByteArray, so the wipe reaches the real buffer only while no
    // other QByteArray shares it.
    QByteArray& bytes;
    ~Wiped() { OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size())); }
};

// Closes the handle on each way out, an exception included. SQLite usually hands out a handle even
// when opening fails, and closing a null one does nothing.
struct Connection {
    sqlite3* conn = nullptr;
    ~Connection() { sqlite3_close(conn); }
};

}  // namespace

// Any configuration other than the unencrypted one takes the container route, an unknown text
// included.
DatabaseCopies::DatabaseCopies(QString working_folder, QString db_config, std::optional<QByteArray> password)
    : working_folder_(std::move(working_folder)),
      encrypted_(db_config != "database_unencrypted"),
      password_(std::move(password)) {
    if (password_) {
        // QByteArray shares its buffer with the caller's copy until one of them detaches. With a
        // buffer of its own from the start, the destructor wipes the bytes that were really used.
        password_->detach();
    }
}

DatabaseCopies::~DatabaseCopies() {
    if (password_) {
        OPENSSL_cleanse(password_->data(), static_cast<size_t>(password_->size()));
    }
}

QList<DatabaseCopies::Copy> DatabaseCopies::copies(const QString& ending) const {
    QList<Copy> found;
    for (const QString& suffix : user_files::copy_suffixes()) {
        const QString copy = QDir(working_folder_).filePath(database_names::file(ending, suffix));
        // A path that fails here is left out of the list altogether; it does not appear as
        // not_whole.
        if (inspect_path(copy).readable_file()) {
            found.append({copy, check(copy)});
        }
    }
    return found;
}

DatabaseCopies::Check DatabaseCopies::check(const QString& path) const {
    try {
        // The schema check and the script loader report a bad copy by throwing, so one damaged
        // copy becomes not_whole here and the listing goes on to the next.
        return encrypted_ ? check_container(path) : check_plain(path);
    } catch (const std::exception& error) {
        std::cerr << "copy " << path.toStdString() << ": " << error.what() << std::endl;
    }
    return Check::not_whole;
}

DatabaseCopies::Check DatabaseCopies::check_plain(const QString& path) const {
    // Must come before the open: an immutable open ignores a journal, and the copy would be judged
    // without the changes that lie in it.
    if (!user_files::journals_beside(path).isEmpty()) {
        return Check::not_checked;
    }
    // Read-only, and immutable: SQLite takes no lock and looks for no journal, so nothing of the copy or
    // beside it is written, even by a journal that appears in the meantime.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    Connection copy;
    // Without SQLITE_OPEN_URI the text could be taken as a plain file name and "?immutable=1"
    // would have no effect. The encoded URL keeps a "?" or "#" in a folder name from being read as
    // the start of the parameters.
    if (sqlite3_open_v2(uri.constData(), &copy.conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        regular_file_vfs::name()) != SQLITE_OK) {
        // The handle is null when SQLite could not even allocate it, and then there is no message
        // to ask for.
        std::cerr << "copy " << path.toStdString() << ": " << (copy.conn ? sqlite3_errmsg(copy.conn) : "")
                  << std::endl;
        return Check::not_whole;
    }
    // The result is not looked at: a failed check leaves by an exception, so reaching the next
    // line means it passed.
    user_schema::check(copy.conn, true);
    return Check::whole;
}

DatabaseCopies::Check DatabaseCopies::check_container(const QString& path) const {
    ReadableFile readable(path);
    if (!readable.open()) {
        return Check::not_whole;
    }
    // The size limit bounds what a small gzip file can inflate to in memory.
    QByteArray token = container::read_token(readable.file(), container::kMaxInflatedSize);
    readable.file().close();
    // Tested before the password matters, so a broken container is not_whole even when no password
    // is given, and before the token is moved away below.
    if (!fernet::has_token_form(token)) {
        return Check::not_whole;
    }
    if (!password_) {
        return Check::form_whole;
    }
    std::optional<QByteArray> script = fernet::decrypt_decoded(fernet::derive_key(*password_, {}), std::move(token));
    // A wrong password and an altered token both fail Fernet's signature, so the two cannot be
    // told apart here.
    if (!script) {
        return Check::not_whole;
    }
    const Wiped wiped{*script};
    Connection loaded;
    // The database lives in memory, so the decrypted tables get no database file of their own.
    if (sqlite3_open_v2(":memory:", &loaded.conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return Check::not_whole;
    }
    container::load_script(loaded.conn, *script);
    user_schema::check(loaded.conn, true);
    return Check::whole;
}
