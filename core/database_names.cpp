/*
 * Builds the names of the database files from a folder, a base name, a copy suffix and an ending,
 * and knows the names SQLite derives from them for its side files. The lists are function-local
 * statics, built on first use, so other static objects can use them while they are being
 * initialised.
 */
#include "core/database_names.h"

#include <QFileInfo>
#include <algorithm>

namespace database_names {

QString folder() { return QStringLiteral("database"); }

QString name() { return QStringLiteral("Tidrello_Database_User"); }

const QMap<QString, QString>& ending_dict() {
    static const QMap<QString, QString> endings = {{"database_unencrypted", ".db"},
                                                   {"database_password_encrypted", "_crypted.sql.gz"},
                                                   {"database_username_encrypted", "_crypted.sql.gz"}};
    return endings;
}

const QStringList& endings() {
    static const QStringList distinct = [] {
        // Written out by key because two configurations share one ending: walking the map's values
        // would give the encrypted ending twice.
        const QString encrypted = ending_dict().value("database_password_encrypted");
        return QStringList{encrypted, ending_dict().value("database_unencrypted")};
    }();
    return distinct;
}

QString file_name(const QString& ending, const QString& suffix) { return name() + suffix + ending; }

QString file(const QString& ending, const QString& suffix) {
    return folder() + "/" + file_name(ending, suffix);
}

const QStringList& sqlite_companions() {
    static const QStringList suffixes = {"-journal", "-wal", "-shm"};
    return suffixes;
}

const QStringList& sqlite_journals() {
    // Takes the first two by position, so "-shm" must stay last in the list above; it holds no
    // changes of its own.
    static const QStringList suffixes = sqlite_companions().mid(0, 2);
    return suffixes;
}

bool is_sqlite_companion(const QString& file) {
    const QStringList& suffixes = sqlite_companions();
    // Only the end of the name counts: "x.db-wal" matches, "x.db" does not.
    return std::any_of(suffixes.cbegin(), suffixes.cend(), [&file](const QString& suffix) { return file.endsWith(suffix); });
}

QString companions_stem(const QString& database_file) {
    // canonicalFilePath() gives an empty text for a file that does not exist, a link leading
    // nowhere included; the name then stays as it was given.
    const QString resolved = QFileInfo(database_file).canonicalFilePath();
    return resolved.isEmpty() ? database_file : resolved;
}

}  // namespace database_names
