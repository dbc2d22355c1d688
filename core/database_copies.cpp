#include "core/database_copies.h"

#include <QDir>
#include <iostream>
#include <openssl/crypto.h>

#include "core/app.h"
#include "core/database_names.h"
#include "core/user_files.h"
#include "platform/path_entry.h"
#include "sqlite_db_conn/schema.h"
#include "sqlite_db_conn/sqlite_user_db.h"

DatabaseCopies::DatabaseCopies(App& app, QString db_config, QByteArray password)
    : app_(app), db_config_(std::move(db_config)), password_(std::move(password)) {
    password_.detach();
}

DatabaseCopies::~DatabaseCopies() { OPENSSL_cleanse(password_.data(), static_cast<size_t>(password_.size())); }

bool DatabaseCopies::is_whole(const QString& ending, const QString& suffix) const {
    // A database object of its own for the copy: the live file's stays configured as it is.
    SqlUserDataManager copy(app_);
    try {
        copy.set_db_config(db_config_, database_names::folder(), database_names::name() + suffix, ending,
                           QByteArray(password_.constData(), password_.size()));
        // Reading changes nothing: a plain copy is opened without being created, and a loaded container
        // is written back only when data changed.
        copy.query([](sqlite3* conn) { user_schema::check(conn, true); });
        return true;
    } catch (const std::exception& error) {
        std::cerr << "copy " << database_names::file(ending, suffix).toStdString() << ": " << error.what()
                  << std::endl;
    }
    return false;
}

QStringList DatabaseCopies::whole(const QString& ending) const {
    QStringList copies;
    for (const QString& suffix : user_files::copy_suffixes()) {
        const QString copy = QDir(app_.working_folder()).filePath(database_names::file(ending, suffix));
        // Only files that can be read are opened: nothing else could pass, and nothing waits at a FIFO.
        if (inspect_path(copy).readable_file() && is_whole(ending, suffix)) {
            copies.append(copy);
        }
    }
    return copies;
}
