// The copies a start names to go on with, when the live database file is damaged or missing, are only the
// ones that open and pass the full check. Used to be: any copy that could be read was named, and the
// notice told the user to copy an emptied or damaged copy over the damaged live file, whose records were
// all still readable.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data_manager.h"
#include "core/database_names.h"
#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "installation_fixture.h"
#include "support/damaged_index.h"

namespace {

enum class CopyState { whole, emptied, random_bytes, damaged_as_live, other_gzip, cut_short };

const char* name_of(CopyState state) {
    switch (state) {
    case CopyState::whole:
        return "whole";
    case CopyState::emptied:
        return "emptied";
    case CopyState::random_bytes:
        return "random bytes";
    case CopyState::damaged_as_live:
        return "damaged as the live file";
    case CopyState::other_gzip:
        return "a gzip stream of other text";
    case CopyState::cut_short:
        return "cut short";
    }
    return "";
}

// A file's bytes, size and time of its last change, to the nanosecond.
struct FileState {
    QByteArray bytes;
    qint64 size = -1;
    qint64 mtime_ns = -1;

    static FileState of(const QString& file) {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
            return {};
        }
        return {read_bytes(file), static_cast<qint64>(info.st_size),
                static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& state, std::ostream* out) {
    *out << state.size << " bytes, changed at " << state.mtime_ns;
}

void exec(sqlite3* conn, const char* sql) {
    ASSERT_EQ(sqlite3_exec(conn, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
}

// The rows a plain SELECT of every record returns from a plain database file.
int records_in(const QString& file) {
    sqlite3* conn = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(conn, "SELECT * FROM passed_times", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(conn);
    return rows;
}

// Breaks the first page of the records' key index in a closed plain file: the records stay whole and
// read by a scan.
void break_record_index_page(const QString& file) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(conn,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE name = 'sqlite_autoindex_passed_times_1'",
                       -1, &select, nullptr);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(select, 0);
    const qint64 page_size = sqlite3_column_int64(select, 1);
    sqlite3_finalize(select);
    sqlite3_close(conn);
    ASSERT_GT(page, 1);
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    ASSERT_TRUE(broken.seek((page - 1) * page_size));
    // No page type has this first byte.
    ASSERT_EQ(broken.write(QByteArray(1, '\x7f')), 1);
}

// Makes the header of a closed plain file count a free page that the file does not have: every record
// stays whole, and SQLite's check reports it over two lines.
void miscount_free_pages(const QString& file) {
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    ASSERT_TRUE(broken.seek(36));
    ASSERT_EQ(broken.write(QByteArray("\0\0\0\1", 4)), 4);
}

// Makes `copy` the file `source` as it stands in the middle of a transaction that has written some of
// its pages, with the rollback journal of that moment beside it: SQLite takes such a journal for one of
// an ended program, and rolls it back into the file whenever it opens it for writing.
void copy_in_the_middle_of_a_transaction(const QString& source, const QString& copy) {
    const QString scratch = source + ".scratch";
    QFile::remove(scratch);
    ASSERT_TRUE(QFile::copy(source, scratch));
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(scratch.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    exec(conn, "CREATE TABLE filler (x BLOB)");
    exec(conn,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
         "INSERT INTO filler SELECT randomblob(400) FROM n");
    // A cache of a few pages: the change spills into the file before its end.
    exec(conn, "PRAGMA cache_size = 2");
    exec(conn, "BEGIN");
    exec(conn, "UPDATE filler SET x = randomblob(400)");
    QFile::remove(copy);
    QFile::remove(copy + "-journal");
    EXPECT_TRUE(QFile::copy(scratch, copy));
    EXPECT_TRUE(QFile::copy(scratch + "-journal", copy + "-journal"));
    exec(conn, "ROLLBACK");
    sqlite3_close(conn);
    QFile::remove(scratch);
}

class DamagedCopies : public InstallationFixture {
  protected:
    // A new installation of `config` with a few records, its texts in `language`.
    void install(const QString& config, const QString& language) {
        InstallationFixture::install(config, 4);
        app->change_settings("language_name", language);
        ending = app->get_data_manager()->get_user_db().get_db_name_ending();
    }

    // Damages the live file so that every row can still be read but the full check fails: the plain
    // file's record index loses its entries; a container, which is rebuilt from its rows at each load,
    // gets a column more (with a changed row, for only a change of data writes the file).
    void damage_live_file() {
        SqlUserDataManager& db = app->get_data_manager()->get_user_db();
        sqlite3* conn = db.open_db_conn();
        if (db.is_encrypted()) {
            ASSERT_EQ(sqlite3_exec(conn, "ALTER TABLE groups ADD COLUMN colour TEXT; UPDATE accounts SET name = name",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(conn);
        } else {
            drop_record_index_entries(conn);
        }
        db.save_and_close_db(conn);
    }

    void make_copy(const QString& suffix, CopyState state) {
        const QString copy = file(suffix);
        QFile::remove(copy);
        switch (state) {
        case CopyState::whole:
        case CopyState::damaged_as_live:
            ASSERT_TRUE(QFile::copy(file(""), copy));
            break;
        case CopyState::emptied:
            write_bytes(copy, "");
            break;
        case CopyState::random_bytes: {
            QByteArray bytes(8192, '\0');
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
            }
            write_bytes(copy, bytes);
            break;
        }
        case CopyState::other_gzip:
            write_bytes(copy, container::gzip_compress("BEGIN TRANSACTION;\nCOMMIT;\n"));
            break;
        case CopyState::cut_short: {
            const QByteArray whole = read_bytes(file(""));
            write_bytes(copy, whole.left(whole.size() / 2));
            break;
        }
        }
    }

    // The live file (empty suffix) or a copy, absolute.
    QString file(const QString& suffix) const { return path(database_names::file(ending, suffix)); }
    // As the notices name them.
    QString shown(const QString& suffix) const { return database_names::file(ending, suffix); }

    QString text(const char* key) const { return app->get_data_manager()->language_text(key); }
    QString damaged(const QString& copy) const { return text("database_copy_damaged").arg(copy); }

    // The notice without what the check found, which follows it after an empty line.
    static QString advice(const QString& notice) { return notice.section("\n\n", 0, 0); }
    void expect_finding_on_its_own_line(const QString& notice) const {
        const QStringList parts = notice.split("\n\n");
        ASSERT_EQ(parts.size(), 2) << notice.toStdString();
        const QString label = text("database_damage_found").arg("");
        EXPECT_TRUE(parts[1].startsWith(label) && parts[1].size() > label.size()) << notice.toStdString();
        EXPECT_FALSE(parts[1].contains('\n')) << notice.toStdString();
        EXPECT_FALSE(parts[0].contains("database schema")) << notice.toStdString();
    }

    QString ending;
};

// The live file is damaged, its latest copy emptied, overwritten with random bytes or damaged the same
// way, and the copy before it whole: the notice names that one alone as the copy to go on with, and asks
// to keep the damaged file aside; with no whole copy, it asks to keep the damaged file and its copies
// aside. What the check found follows the advice on a line of its own. Nothing is changed by the start.
// In both languages; an encrypted file that is damaged so is told as one that a wrong password would fail
// to open as well, naming no copy.
TEST_F(DamagedCopies, TheDamagedFileNoticeNamesOnlyCopiesThatPassTheFullCheck) {
    struct Case {
        CopyState latest;
        CopyState previous;
    };
    const Case cases[] = {{CopyState::emptied, CopyState::whole},
                          {CopyState::random_bytes, CopyState::whole},
                          {CopyState::damaged_as_live, CopyState::whole},
                          {CopyState::damaged_as_live, CopyState::emptied}};
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        for (const char* language : {"english", "german"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(config.toStdString() + ", " + language + ", latest copy " + name_of(c.latest) +
                             ", previous copy " + name_of(c.previous));
                install(config, language);
                make_copy("_backup_2", c.previous);
                damage_live_file();
                make_copy("_backup", c.latest);
                const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

                next_start();
                EXPECT_EQ(make_app().run(), 1);
                EXPECT_EQ(gui->main_window_runs, 0);
                const QString notice = start_failure();
                if (config != "database_unencrypted") {
                    // A container is checked as it is loaded, where damage and a wrong password look
                    // alike: that notice names no copy.
                    EXPECT_EQ(notice, text("database_password_or_damaged").arg(shown("")));
                } else if (c.previous == CopyState::whole) {
                    EXPECT_EQ(advice(notice), text("database_file_damaged_copies")
                                                  .arg(shown(""), shown("_backup_2"), shown("_backup_2")));
                    expect_finding_on_its_own_line(notice);
                } else {
                    EXPECT_EQ(advice(notice), text("database_file_damaged").arg(shown("")) + " " +
                                                  text("database_file_damaged_failed_copies")
                                                      .arg(damaged(shown("_backup")) + ", " +
                                                           damaged(shown("_backup_2"))));
                    expect_finding_on_its_own_line(notice);
                }
                EXPECT_EQ(files_with_bytes(dir.path()), before);
            }
        }
    }
}

// Without a whole copy, the notice used to say to remove the damaged file "to start anew", while every
// record in it still read. It asks to keep it aside now, and doing as it says keeps the records and
// starts anew: the damaged file, and each copy that failed, moved out of the folder. The damage lies in
// the record index, its entries missing or its page broken, or in the count of free pages (which SQLite
// reports over two lines).
TEST_F(DamagedCopies, AFileWithoutAWholeCopyIsKeptAsideAndTheNextStartBeginsAnew) {
    enum class Damage { index_entries, index_page, free_pages };
    const char* damage_names[] = {"index entries", "index page", "free pages"};
    for (const char* language : {"english", "german"}) {
        for (const Damage damage : {Damage::index_entries, Damage::index_page, Damage::free_pages}) {
            for (const bool copies : {false, true}) {
                SCOPED_TRACE(std::string(language) + ", " + damage_names[static_cast<int>(damage)] +
                             (copies ? ", both copies emptied" : ", no copies"));
                install("database_unencrypted", language);
                if (damage == Damage::index_entries) {
                    damage_live_file();
                }
                app.reset();
                if (damage == Damage::index_page) {
                    break_record_index_page(file(""));
                }
                if (damage == Damage::free_pages) {
                    miscount_free_pages(file(""));
                }
                if (copies) {
                    make_copy("_backup", CopyState::emptied);
                    make_copy("_backup_2", CopyState::emptied);
                }

                next_start();
                EXPECT_EQ(make_app().run(), 1);
                const QString notice = start_failure();
                const QString failed = copies ? " " + text("database_file_damaged_failed_copies")
                                                          .arg(damaged(shown("_backup")) + ", " +
                                                               damaged(shown("_backup_2")))
                                              : QString();
                EXPECT_EQ(advice(notice), text("database_file_damaged").arg(shown("")) + failed);
                expect_finding_on_its_own_line(notice);

                // Done as told: each file moved out of the folder, and kept.
                QDir(dir.path()).mkpath("kept");
                QStringList moved{""};
                if (copies) {
                    moved << "_backup" << "_backup_2";
                }
                for (const QString& suffix : moved) {
                    ASSERT_TRUE(QFile::rename(file(suffix), path("kept/" + QString::number(moved.indexOf(suffix)))));
                }
                next_start();
                ASSERT_EQ(make_app().run(), 0) << start_failure().toStdString();
                EXPECT_EQ(gui->main_window_runs, 1);
                EXPECT_EQ(records_in(file("")), 0);
                EXPECT_EQ(records_in(path("kept/0")), 4);
                app.reset();
                QDir(path("kept")).removeRecursively();
            }
        }
    }
}

// A copy with SQLite's unfinished changes beside it: checking it used to open it for writing, and SQLite
// rolled the changes into it. It is named as not checked now, and neither it nor its journal changes by
// a byte, in size or in time, whether the live file is damaged or missing.
TEST_F(DamagedCopies, ACopyWithAJournalBesideItIsNamedNotCheckedAndLeftAsItWas) {
    for (const char* language : {"english", "german"}) {
        for (const bool live_missing : {false, true}) {
            SCOPED_TRACE(std::string(language) + (live_missing ? ", live file missing" : ", live file damaged"));
            install("database_unencrypted", language);
            make_copy("_backup_2", CopyState::whole);
            damage_live_file();
            app.reset();
            copy_in_the_middle_of_a_transaction(file(""), file("_backup"));
            if (live_missing) {
                ASSERT_TRUE(QFile::remove(file("")));
            }
            const QString journal = file("_backup") + "-journal";
            const FileState copy_before = FileState::of(file("_backup"));
            const FileState journal_before = FileState::of(journal);
            ASSERT_GT(journal_before.size, 0);

            next_start();
            EXPECT_EQ(make_app().run(), 1);
            const QString notice = start_failure();
            if (live_missing) {
                EXPECT_EQ(notice, text("database_missing_copies_exist")
                                      .arg(file(""),
                                           text("database_copy_not_checked").arg(file("_backup")) + ", " +
                                               file("_backup_2"),
                                           file("_backup_2")));
            } else {
                EXPECT_EQ(advice(notice),
                          text("database_file_damaged_copies").arg(shown(""), shown("_backup_2"), shown("_backup_2")) +
                              " " + text("database_copies_not_checked").arg(shown("_backup")));
            }
            EXPECT_EQ(FileState::of(file("_backup")), copy_before);
            EXPECT_EQ(FileState::of(journal), journal_before);
        }
    }
}

// The file is missing, and only some of its copies are whole: the notice marks the others as not to be
// used and names the whole one to go on with; when none is whole, it names none.
TEST_F(DamagedCopies, TheMissingFileNoticeNamesOnlyACopyThatPassesTheFullCheck) {
    struct Case {
        CopyState latest;
        CopyState previous;
    };
    const Case cases[] = {{CopyState::emptied, CopyState::whole},
                          {CopyState::damaged_as_live, CopyState::whole},
                          {CopyState::random_bytes, CopyState::emptied}};
    for (const char* language : {"english", "german"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ", latest copy " + name_of(c.latest) + ", previous copy " +
                         name_of(c.previous));
            install("database_unencrypted", language);
            make_copy("_backup_2", c.previous);
            damage_live_file();
            make_copy("_backup", c.latest);
            ASSERT_TRUE(QFile::remove(file("")));
            const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

            next_start();
            EXPECT_EQ(make_app().run(), 1);
            // This notice names the files with their whole paths.
            const QString latest = text("database_copy_damaged").arg(file("_backup"));
            if (c.previous == CopyState::whole) {
                EXPECT_EQ(start_failure(), text("database_missing_copies_exist")
                                               .arg(file(""), latest + ", " + file("_backup_2"), file("_backup_2")));
            } else {
                EXPECT_EQ(start_failure(),
                          text("database_missing_copies_damaged")
                              .arg(file(""), latest + ", " + text("database_copy_damaged").arg(file("_backup_2"))));
            }
            EXPECT_EQ(files_with_bytes(dir.path()), before);
        }
    }
}

// The encrypted file is missing. Its copies cannot be read before the password is given, and used to be
// named unchecked: an emptied or random latest copy was the one to go on with, and every password was
// then refused. Each copy's form is checked now (its gzip stream whole, holding a token), one that fails
// is not to be used, and the one to go on with is named as checked only so far. Done as told, the next
// start opens with the password.
TEST_F(DamagedCopies, TheEncryptedMissingFileNoticeNamesACopyOfSoundFormAsCheckedSoFar) {
    for (const char* language : {"english", "german"}) {
        for (const CopyState latest : {CopyState::emptied, CopyState::random_bytes, CopyState::other_gzip,
                                       CopyState::cut_short, CopyState::whole}) {
            SCOPED_TRACE(std::string(language) + ", latest copy " + name_of(latest));
            install("database_password_encrypted", language);
            make_copy("_backup_2", CopyState::whole);
            make_copy("_backup", latest);
            app.reset();
            ASSERT_TRUE(QFile::remove(file("")));
            const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

            next_start();
            EXPECT_EQ(make_app().run(), 1);
            auto form_checked = [this](const QString& copy) { return text("database_copy_form_checked").arg(copy); };
            const bool latest_whole = latest == CopyState::whole;
            const QString to_restore = file(latest_whole ? "_backup" : "_backup_2");
            const QString named =
                (latest_whole ? form_checked(file("_backup")) : damaged(file("_backup"))) + ", " +
                form_checked(file("_backup_2"));
            EXPECT_EQ(start_failure(), text("database_missing_copies_exist").arg(file(""), named, to_restore) + " " +
                                           text("database_missing_copy_password_check").arg(to_restore, file("")));
            EXPECT_EQ(files_with_bytes(dir.path()), before);

            ASSERT_TRUE(QFile::copy(to_restore, file("")));
            next_start();
            EXPECT_EQ(make_app().run(), 0) << start_failure().toStdString();
            EXPECT_EQ(gui->main_window_runs, 1);
        }
    }
}

}  // namespace
