#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "core/user_files.h"
#include "support/app_fixture.h"
#include "support/ordinary_user.h"

namespace {

// A working folder holding the data of both configurations, each a real SQLite file, with what an end of
// work interrupted by a crash leaves: the unfinished copy and a hot journal.
class DeletingAllDataFiles : public ::testing::Test {
protected:
    DeletingAllDataFiles() {
        for (const char* name :
             {"database/Tidrello_Database_User.db", "database/Tidrello_Database_User_backup.db",
              "database/Tidrello_Database_User_backup_2.db", "database/Tidrello_Database_User_backup.db.new",
              "database/Tidrello_Database_User.db-journal", "database/Tidrello_Database_User_crypted.sql.gz",
              "database/Tidrello_Database_User_backup_crypted.sql.gz",
              "database/Tidrello_Database_User_backup_2_crypted.sql.gz",
              "database/Tidrello_Database_User_backup_crypted.sql.gz.new",
              "database/previous version/Tidrello_Database_User.db", "database/previous version/login.json",
              "login.json", "json/settings.json", "json/booking_link.json", "json/language.json",
              "database/notes.txt", "database/Tidrello_Database_User_backup.db.new.old",
              "database/Tidrello_Database_User_backup_3.db",
              // What writes cut short leave, of this naming and the one before, and the import's staging.
              "database/Tidrello_Database_User_backup.db.new.c3092ccf.new",
              "database/Tidrello_Database_User_crypted.sql.gz.0badf00d.new",
              "database/Tidrello_Database_User_crypted.sql.gz.tidrello-tmp",
              "database/Tidrello_Database_User.db.tidrello-tmp",
              "database/Tidrello_Database_User.db.tidrello-tmp-journal",
              "database/Tidrello_Database_User_backup_2_crypted.sql.gz.tidrello-tmp",
              "json/settings.json.1a2b3c4d.new", "json/settings.json.tidrello-tmp", "login.json.deadbeef.new",
              "login.json.tidrello-tmp", ".tidrello_import_Ab12Cd/database/Tidrello_Database_User.db",
              ".tidrello_import.tidrello-tmp/login.json"}) {
            write_database(path(name));
        }
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // A real database with one table and one row.
    static void write_database(const QString& file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &conn), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(conn, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(conn);
    }

    // Every entry below `folder`, links not followed.
    static QStringList entries(const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(QDir(folder).relativeFilePath(it.next()));
        }
        found.sort();
        return found;
    }

    static QStringList paths_of(const QList<user_files::Remaining>& remaining) {
        QStringList lines;
        for (const user_files::Remaining& entry : remaining) {
            lines.append(entry.target.isEmpty() ? entry.path : entry.path + " -> " + entry.target);
        }
        return lines;
    }

    QTemporaryDir dir;
};

TEST_F(DeletingAllDataFiles, RemovesTheProgramsOwnFilesOfBothConfigurationsAndNothingElse) {
    EXPECT_TRUE(user_files::delete_all_data(dir.path(), ".db").remaining.isEmpty());
    // Names that only look like the program's stay: they are not what it writes.
    EXPECT_EQ(entries(dir.path()),
              QStringList({"database", "database/Tidrello_Database_User_backup.db.new.old",
                           "database/Tidrello_Database_User_backup_3.db", "database/notes.txt",
                           "database/previous version", "json", "json/booking_link.json",
                           "json/language.json"}));
}

// What the user keeps in the database folder (a damaged file set aside, which still holds records) is not
// deleted; it is named before the deletion and after it, exactly as it stays.
TEST_F(DeletingAllDataFiles, TheFilesItLeavesInTheDatabaseFolderAreNamedBeforeAndAfter) {
    for (const char* name : {"database/Tidrello_Database_User.damaged", "database/previous version/other.txt",
                             "database/Tidrello_Database_User.db-wal", "database/old/Tidrello_Database_User.db"}) {
        write_database(path(name));
    }
    const QStringList expected = {"Tidrello_Database_User.damaged",
                                  "Tidrello_Database_User.db-wal",
                                  "Tidrello_Database_User_backup.db.new.old",
                                  "Tidrello_Database_User_backup_3.db",
                                  "notes.txt",
                                  "old/Tidrello_Database_User.db",
                                  "previous version/other.txt"};
    auto relative = [this](const QStringList& files) {
        QStringList names;
        for (const QString& file : files) {
            names.append(QDir(path("database")).relativeFilePath(file));
        }
        return names;
    };
    EXPECT_EQ(relative(user_files::files_kept_by_deletion(dir.path())), expected);
    ASSERT_TRUE(user_files::delete_all_data(dir.path(), ".db").remaining.isEmpty());
    QStringList left;
    for (const QString& entry : entries(path("database"))) {
        if (QFileInfo(path("database/" + entry)).isFile()) {
            left.append(entry);
        }
    }
    EXPECT_EQ(left, expected);
    EXPECT_EQ(relative(user_files::files_kept_by_deletion(dir.path())), expected);
}

// What stands at a leftover's name and is not the program's own, and an own leftover that cannot be removed,
// stay and are named; everything else of the program's goes.
TEST_F(DeletingAllDataFiles, WhatIsNotTheProgramsOwnAtALeftoversNameOrCannotBeRemovedIsNamed) {
    const QString folder = path("database/Tidrello_Database_User_backup.db.tidrello-tmp");
    const QString fifo = path("json/settings.json.tidrello-tmp");
    const QString staging = path(".tidrello_import.tidrello-tmp");
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTemporaryDir elsewhere;
    QDir(staging).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), staging));
    const QString closed = path(".tidrello_import_Ab12Cd/database");
    QList<user_files::Remaining> remaining;
    {
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
        OrdinaryUser user;
        remaining = user_files::delete_all_data(dir.path(), ".db").remaining;
    }
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    EXPECT_EQ(paths_of(remaining), QStringList({staging + " -> " + elsewhere.path(),
                                                closed + "/Tidrello_Database_User.db", fifo, folder}));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(staging).isSymLink());
    EXPECT_EQ(entries(path("database")),
              QStringList({"Tidrello_Database_User_backup.db.new.old",
                           "Tidrello_Database_User_backup.db.tidrello-tmp",
                           "Tidrello_Database_User_backup_3.db", "notes.txt", "previous version"}));
}

// A database file that is a link keeps its link and its target, is named with where it leads, and keeps
// the login file: the data is still there, and the next start still opens it.
TEST_F(DeletingAllDataFiles, ALinkedDatabaseStaysWithItsTargetAndItsLoginAndIsNamed) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("Tidrello_Database_User.db");
    const QString copy_target = elsewhere.filePath("copy.db");
    ASSERT_TRUE(QFile::rename(path("database/Tidrello_Database_User.db"), target));
    ASSERT_TRUE(QFile::link(target, path("database/Tidrello_Database_User.db")));
    ASSERT_TRUE(QFile::remove(path("database/Tidrello_Database_User_backup_2.db")));
    write_database(copy_target);
    ASSERT_TRUE(QFile::link(copy_target, path("database/Tidrello_Database_User_backup_2.db")));
    // The copy's link leads to nothing: a drive not mounted.
    ASSERT_TRUE(QFile::remove(path("database/Tidrello_Database_User_backup_crypted.sql.gz")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("unmounted/copy.sql.gz"),
                            path("database/Tidrello_Database_User_backup_crypted.sql.gz")));
    const QByteArray data = read_bytes(target);

    const QList<user_files::Remaining> remaining = user_files::delete_all_data(dir.path(), ".db").remaining;
    // The copies go first; the copies that stay keep every live file with them, since copies without a
    // live file would stop every later start.
    EXPECT_EQ(paths_of(remaining),
              QStringList({path("database/Tidrello_Database_User_backup_crypted.sql.gz") + " -> " +
                               elsewhere.filePath("unmounted/copy.sql.gz"),
                           path("database/Tidrello_Database_User_backup_2.db") + " -> " + copy_target,
                           path("database/Tidrello_Database_User_crypted.sql.gz"),
                           path("database/Tidrello_Database_User.db") + " -> " + target,
                           path("database/Tidrello_Database_User.db-journal")}));
    EXPECT_EQ(read_bytes(target), data);
    EXPECT_TRUE(QFileInfo::exists(copy_target));
    EXPECT_TRUE(QFileInfo(path("database/Tidrello_Database_User.db")).isSymLink());
    // Its journal stays with it; the login and the settings stay so that the next start opens it.
    EXPECT_TRUE(QFileInfo::exists(path("database/Tidrello_Database_User.db-journal")));
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo::exists(path("json/settings.json")));
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User_backup.db")));
    EXPECT_TRUE(QFileInfo::exists(path("database/Tidrello_Database_User_crypted.sql.gz")));
}

// What lies behind a linked folder is named with the place it lies, and nothing there is removed.
TEST_F(DeletingAllDataFiles, EntriesBehindALinkedFolderAreNamedWhereTheyLie) {
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath("previous");
    ASSERT_TRUE(QDir().rename(path("database/previous version"), moved));
    ASSERT_TRUE(QFile::link(moved, path("database/previous version")));

    EXPECT_EQ(paths_of(user_files::delete_all_data(dir.path(), ".db").remaining),
              QStringList({path("database/previous version/Tidrello_Database_User.db") + " -> " +
                               QDir(moved).filePath("Tidrello_Database_User.db"),
                           path("database/previous version/login.json") + " -> " +
                               QDir(moved).filePath("login.json")}));
    EXPECT_EQ(entries(moved), QStringList({"Tidrello_Database_User.db", "login.json"}));
    // The live databases are gone, so the login goes too.
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
}

// A database folder that is a link to a drive not mounted: nothing behind it can be deleted or even
// seen, so the link itself is named with its target, and the login and the settings stay as they are.
TEST_F(DeletingAllDataFiles, ADatabaseFolderLinkedToNothingIsNamedAndKeepsTheLoginAndTheSettings) {
    QTemporaryDir drive;
    const QString target = QDir(drive.path()).filePath("database");
    ASSERT_TRUE(QDir().rename(path("database"), target));
    ASSERT_TRUE(QFile::link(target, path("database")));
    const QByteArray login = read_bytes(path("login.json"));
    const QByteArray settings = read_bytes(path("json/settings.json"));
    drive.remove();

    const user_files::Deletion deletion = user_files::delete_all_data(dir.path(), ".db");
    EXPECT_EQ(paths_of(deletion.remaining), QStringList{path("database") + " -> " + target});
    EXPECT_TRUE(deletion.staying_database.isEmpty());
    EXPECT_TRUE(QFileInfo(path("database")).isSymLink());
    EXPECT_EQ(read_bytes(path("login.json")), login);
    EXPECT_EQ(read_bytes(path("json/settings.json")), settings);
}

// The login file names the configuration whose live file went; the other one's live file is a link and
// stays, with the login file. The result names both, for the next start needs that file's own login.
TEST_F(DeletingAllDataFiles, ALinkedLiveFileOfTheOtherConfigurationIsNamedForTheNextStart) {
    const QString plain = path("database/Tidrello_Database_User.db");
    const QString encrypted = path("database/Tidrello_Database_User_crypted.sql.gz");
    struct Case {
        const char* login_ending;
        QString deleted;
        QString linked;
    } cases[] = {{".db", plain, encrypted}, {"_crypted.sql.gz", encrypted, plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login_ending);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("data");
        write_database(target);
        QFile::remove(c.deleted);
        write_database(c.deleted);
        QFile::remove(c.linked);
        ASSERT_TRUE(QFile::link(target, c.linked));

        const user_files::Deletion deletion = user_files::delete_all_data(dir.path(), c.login_ending);
        EXPECT_EQ(deletion.deleted_login_database, c.deleted);
        EXPECT_EQ(deletion.staying_database, c.linked);
        EXPECT_TRUE(paths_of(deletion.remaining).contains(c.linked + " -> " + target));
        EXPECT_FALSE(QFileInfo::exists(c.deleted));
        EXPECT_TRUE(QFileInfo::exists(path("login.json")));

        // Nothing to say when the login file names the configuration that stays.
        write_database(c.deleted);
        const user_files::Deletion matching = user_files::delete_all_data(
            dir.path(), c.login_ending == QString(".db") ? "_crypted.sql.gz" : ".db");
        EXPECT_TRUE(matching.staying_database.isEmpty());
        ASSERT_TRUE(QFile::remove(c.linked));
    }
}

// The start's guard sees copies of either configuration, whatever stands in a copy's place.
TEST(FindMissingDatabase, CountsEveryEntryAtACopysNameAndStopsAtAnyLiveFile) {
    QTemporaryDir dir;
    auto at = [&dir](const QString& relative) { return dir.filePath(relative); };
    QDir().mkpath(at("database"));
    EXPECT_FALSE(user_files::find_missing_database(dir.path(), ".db"));

    ASSERT_TRUE(QFile::link(at("unmounted/x"), at("database/Tidrello_Database_User_backup_2.db")));
    ASSERT_TRUE(QDir().mkpath(at("database/Tidrello_Database_User_backup_crypted.sql.gz")));
    auto found = user_files::find_missing_database(dir.path(), "");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ending, "_crypted.sql.gz");
    ASSERT_EQ(found->copies.size(), 2);
    EXPECT_EQ(found->copies[0].entry.kind, FileKind::folder);
    EXPECT_EQ(found->copies[1].entry.kind, FileKind::dangling_link);
    EXPECT_EQ(found->copies[1].entry.target, at("unmounted/x"));
    // The login file's configuration is preferred when it has copies.
    EXPECT_EQ(user_files::find_missing_database(dir.path(), ".db")->ending, ".db");

    // A live file of either configuration, even a dangling link, means nothing is missing.
    ASSERT_TRUE(QFile::link(at("unmounted/live"), at("database/Tidrello_Database_User_crypted.sql.gz")));
    EXPECT_FALSE(user_files::find_missing_database(dir.path(), ".db"));
}

// A database folder that is a link with no live database file behind it: the target is gone, or is a
// folder (a bare mount point) without one. A real folder, or a link to a live file, is no such thing,
// and the working folder may itself lie behind a link.
TEST(FindUnreachableDatabaseFolder, TellsALinkToNothingFromALinkToAnEmptyFolder) {
    QTemporaryDir outer;
    const QString working = QDir(outer.path()).filePath("working");
    ASSERT_TRUE(QDir().mkpath(QDir(outer.path()).filePath("real/database")));
    ASSERT_TRUE(QFile::link(QDir(outer.path()).filePath("real"), working));
    EXPECT_FALSE(user_files::find_unreachable_database_folder(working));

    const QString folder = QDir(working).filePath("database");
    const QString mount = QDir(outer.path()).filePath("mount");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(mount, folder));
    auto found = user_files::find_unreachable_database_folder(working);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, folder);
    EXPECT_EQ(found->target, mount);
    EXPECT_FALSE(found->target_is_folder);

    ASSERT_TRUE(QDir().mkpath(mount));
    write_bytes(QDir(mount).filePath("notes.txt"), "not a database");
    found = user_files::find_unreachable_database_folder(working);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->target_is_folder);

    for (const char* name : {"Tidrello_Database_User.db", "Tidrello_Database_User_crypted.sql.gz"}) {
        write_bytes(QDir(mount).filePath(name), "data");
        EXPECT_FALSE(user_files::find_unreachable_database_folder(working)) << name;
        QFile::remove(QDir(mount).filePath(name));
    }
}

}  // namespace
