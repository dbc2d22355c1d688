// The copies a start names to go on with, when the live database file is damaged or missing, are only the
// ones that open and pass the full check. Used to be: any copy that could be read was named, and the
// notice told the user to copy an emptied or damaged copy over the damaged live file, whose records were
// all still readable.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "core/data_manager.h"
#include "core/database_names.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "installation_fixture.h"
#include "support/damaged_index.h"

namespace {

enum class CopyState { whole, emptied, random_bytes, damaged_as_live };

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
    }
    return "";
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
        }
    }

    // The live file (empty suffix) or a copy, absolute.
    QString file(const QString& suffix) const { return path(database_names::file(ending, suffix)); }
    // As the notices name them.
    QString shown(const QString& suffix) const { return database_names::file(ending, suffix); }

    QString text(const char* key) const { return app->get_data_manager()->language_text(key); }

    QString ending;
};

// The live file is damaged, its latest copy emptied, overwritten with random bytes or damaged the same
// way, and the copy before it whole: the notice names that one alone as the copy to go on with, and asks
// to keep the damaged file aside; with no whole copy, the notice of a damaged file without copies.
// Nothing is changed by the start. In both languages; an encrypted file that is damaged so is told as one
// that a wrong password would fail to open as well, naming no copy.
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
                    EXPECT_EQ(notice.section(" (", 0, 0), text("database_file_damaged_copies").section(" (", 0, 0).arg(shown("")));
                    const QString tail = text("database_file_damaged_copies")
                                             .section("%2", 1)
                                             .replace("%3", shown("_backup_2"))
                                             .replace("%4", shown("_backup_2"))
                                             .replace("%1", shown(""));
                    EXPECT_TRUE(notice.endsWith(tail)) << notice.toStdString();
                } else {
                    EXPECT_TRUE(notice.endsWith(text("database_file_damaged").section("%2", 1)))
                        << notice.toStdString();
                }
                EXPECT_FALSE(notice.contains(shown("_backup"))) << notice.toStdString();
                EXPECT_EQ(files_with_bytes(dir.path()), before);
            }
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

}  // namespace
