#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The files of the user's data in the working folder: the database of either configuration with its
// end-of-work copies, and what the program leaves beside them. Paths are relative to the working folder
// unless said otherwise.
namespace user_files {

// The file endings of the two database configurations, the encrypted one first.
const QStringList& database_endings();
// "database/Tidrello_Database_User" + `suffix` + `ending`.
QString database_file(const QString& ending, const QString& suffix = {});
// The suffixes of the end-of-work copies, the later copy first.
const QStringList& copy_suffixes();

// What stands at a path, without following a link at the path itself.
struct Entry {
    enum class Kind { missing, file, folder, link, dangling_link, other };
    Kind kind = Kind::missing;
    // The absolute path a link points to; empty for anything else.
    QString target;
    bool present() const { return kind != Kind::missing; }
};
Entry inspect(const QString& path);

// End-of-work copies that stand while no live database file of either configuration does (a moved
// file, a drive not mounted yet). `ending` is the configuration the copies belong to: the login file's
// when it has copies, else the first with copies.
struct MissingDatabase {
    QString ending;
    // Absolute paths with what stands there, every copy of both configurations.
    struct Copy {
        QString path;
        QString ending;
        Entry entry;
    };
    QList<Copy> copies;
};
// No value when a live database file stands (a folder or a link counts) or no copy does.
std::optional<MissingDatabase> find_missing_database(const QString& working_folder,
                                                     const QString& login_ending);

// An entry that deleting all data left in place, absolute; `target` is where a link, or a linked
// folder on the way, leads.
struct Remaining {
    QString path;
    QString target;
};
// Deletes the user's data in the working folder: every database file of both configurations with its
// copies, the program's unfinished copy and SQLite's journal, the earlier installation kept in
// "database/previous version", then the login and settings files. Never through a link: a database
// file that is a link, or lies behind a linked folder, stays and is returned with where it leads. While a
// live database file stays, so do the login and settings files, so that the next start still opens it.
QList<Remaining> delete_all_data(const QString& working_folder);

}  // namespace user_files
