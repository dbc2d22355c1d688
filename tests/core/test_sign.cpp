#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <vector>

#include "core/data_manager.h"
#include "core/database_names.h"
#include "core/user_files.h"
#include "kill_points.h"
#include "platform/temporary_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"
#include "support/damaged_index.h"
#include "support/entry_layouts.h"
#include "support/ordinary_user.h"
#include "support/read_only_mount.h"

namespace {

const QString kRestartText = QString::fromUtf8(
    "Um die Anmeldung abzuschließen, starte Tidrello erneut.\nTo complete the registration, start Tidrello "
    "again.");

class Sign : public AppFixture {
  protected:
    // The failure texts of the start, in order.
    QStringList start_failures() const {
        QStringList texts;
        for (const auto& box : message_box.boxes) {
            if (box.title == "Tidrello start failed") {
                texts.append(box.text);
            }
        }
        return texts;
    }

    // Ends the current run and prepares the next start in the same working folder.
    void next_start() {
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
    }

    // Answers the sign-up window with a new database of `config` (and `password`), and the sign-in window
    // with `sign_in`; the language chosen is German.
    void answer(const QString& config, const QString& password = {}, const QString& sign_in = {}) {
        gui->on_login = [this, config, password, sign_in](const QString& kind) {
            if (kind == "sign_up") {
                app->default_language = "german";
                app->sign_up_dict.sign_up_db_config = config;
                app->sign_up_dict.sign_up_password = password;
                app->sign_up_user_input_successful = true;
            } else {
                app->sign_in_password = sign_in;
                app->sign_in_user_input_successful = true;
            }
        };
    }

    // Empties the working folder of the user's files.
    void empty_working_folder() {
        for (const char* folder : {"database", "drive", "kept"}) {
            // A link goes as a link: what it leads to is not the working folder's.
            if (QFileInfo(path(folder)).isSymLink()) {
                QFile::remove(path(folder));
            }
            QDir(path(folder)).removeRecursively();
        }
        QFile::remove(path("login.json"));
        QFile::remove(path("json/settings.json"));
    }

    // Empties the working folder of the user's files and signs up a new database of `config` (password
    // "secret"); true when that start ran.
    bool sign_up_anew(const QString& config) {
        empty_working_folder();
        next_start();
        answer(config, "secret", "secret");
        return make_app().run() == 0;
    }

    // Runs the next start in a process of its own that dies at the `step`-th step of its sign-up that
    // changes a file, as when it is killed there: nothing of the sign-up after that point runs, no
    // clean-up either. True when it died there; false when the sign-up has fewer steps.
    bool start_killed_at_sign_up_step(int step) {
        constexpr int kKilled = 86;
        const pid_t child = ::fork();
        if (child == 0) {
            at_sign_up_step(step, [] { ::_exit(kKilled); });
            make_app().run();
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
    }

    void write_login(const QString& config) {
        write_bytes(path("login.json"),
                    QString(R"({"user_db_config": "%1", "user_str_format": "l"})").arg(config).toUtf8());
    }

    // What a sign-up finds in the working folder.
    struct SignUpLayout {
        const char* name;
        const char* old_login;  // the configuration an earlier login file names; none: no login file
        bool linked_folder;     // the database folder is a link to an empty folder
    };
    static const std::vector<SignUpLayout>& sign_up_layouts() {
        static const std::vector<SignUpLayout> layouts = {
            {"an empty folder", nullptr, false},
            {"an old plain login file", "database_unencrypted", false},
            {"an old encrypted login file", "database_password_encrypted", false},
            {"a linked database folder", nullptr, true},
        };
        return layouts;
    }
    void lay_out(const SignUpLayout& layout) {
        empty_working_folder();
        if (layout.linked_folder) {
            ASSERT_TRUE(QDir().mkpath(path("drive/mount/database")));
            ASSERT_TRUE(QFile::link(path("drive/mount/database"), path("database")));
        }
        if (layout.old_login != nullptr) {
            write_login(layout.old_login);
        }
    }

    // Lays out `layout` and runs a start whose sign-up window is closed: the files as every start that
    // signs up finds them once its window closes. What that start wrote is written by every such start.
    QMap<QString, QByteArray> lay_out_as_a_sign_up_finds_it(const SignUpLayout& layout) {
        lay_out(layout);
        next_start();
        gui->on_login = [](const QString&) {};
        make_app().run();
        return files_with_bytes(dir.path());
    }

    // Runs `act` at the `step`-th step of the next start's sign-up that changes a file (see
    // SqlManager::file_step_hook), in the process that runs the start.
    void at_sign_up_step(int step, const std::function<void()>& act) {
        gui->on_login = [this, step, act, answer_window = gui->on_login](const QString& kind) {
            answer_window(kind);
            if (kind == "sign_up") {
                app->get_data_manager()->get_user_db().file_step_hook = [step, act, steps = 0]() mutable {
                    if (++steps == step) {
                        act();
                    }
                };
            }
        };
    }

    // Runs the next start in a child process cut at `point` (none: where the start itself arms one); the
    // texts of its failure go to the file `told`. Answers true when the start ran.
    ChildEnd start_cut_short(const CutPoint* point, const QString& told) {
        return run_cut_short(
            [this, told] {
                const bool started = make_app().run() == 0;
                write_bytes(told, start_failures().join("\n").toUtf8());
                return started;
            },
            point);
    }

    // The next start, answering the sign-up window with `config`: "sign-up" or "sign-in", whichever it
    // showed first, after checking that it ran into the whole installation of `config`.
    std::string next_start_into_whole_installation(const QString& config) {
        next_start();
        answer(config, "secret", "secret");
        EXPECT_EQ(make_app().run(), 0) << start_failures().join("\n").toStdString();
        EXPECT_EQ(gui->main_window_runs, 1);
        const QString live = path(database_names::file(database_names::ending_dict().value(config)));
        EXPECT_EQ(read_bytes(path("login.json")),
                  QString(R"({"user_db_config": "%1", "user_str_format": "l"})").arg(config).toUtf8());
        EXPECT_TRUE(QFileInfo(live).isFile());
        EXPECT_FALSE(QFileInfo::exists(live + ".tidrello-tmp"));
        EXPECT_FALSE(QFileInfo::exists(live + ".tidrello-tmp-journal"));
        return gui->login_kinds.value(0) == "sign_up" ? "sign-up" : "sign-in";
    }

    // Rows of a plain database, each row's columns joined by "|".
    QStringList plain_rows(const QString& sql) {
        QStringList rows;
        sqlite3* conn = nullptr;
        if (sqlite3_open_v2(path("database/Tidrello_Database_User.db").toUtf8().constData(), &conn,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(conn);
            ADD_FAILURE() << "cannot open the database";
            return rows;
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(conn, sql.toUtf8().constData(), -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                columns.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
            rows.append(columns.join("|"));
        }
        sqlite3_finalize(statement);
        sqlite3_close(conn);
        return rows;
    }
};

const char* const kDamagedLogin =
    "The login file login.json cannot be read or names no known database configuration. Put back a copy "
    "of it, then start Tidrello again.";

TEST_F(Sign, PlainSignUpWritesTheLoginFileAndANewDatabaseAndSignsIn) {
    answer("database_unencrypted");
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
    EXPECT_EQ(read_bytes(path("login.json")).toStdString(),
              R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
    EXPECT_EQ(plain_rows("SELECT groupid, fold_up_groups FROM groups"), QStringList{"1|"});
    // The default account alone (its name follows the language at every start).
    EXPECT_EQ(plain_rows("SELECT accountid, account_kind, main_id, status FROM accounts"), QStringList{"0|1|0|open"});
    EXPECT_TRUE(app->get_new_sign_up());
    EXPECT_EQ(app->get_setting("language_name").toStdString(), "german");
    EXPECT_EQ(platform.process_locales.last().toStdString(), "de_DE.UTF-8");
    EXPECT_EQ(gui->main_window_runs, 1);
    EXPECT_TRUE(start_failures().isEmpty());
}

// The sign-up writes the login file once its window has closed. Whatever another process planted at the
// name meanwhile, the file written is the program's own: a link there is replaced, never written through,
// and a folder ends the sign-up with its text.
TEST_F(Sign, TheLoginFileIsTheProgramsOwnWhateverStandsAtItsNameWhenItIsWritten) {
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        for (EntryKind kind : {EntryKind::link, EntryKind::dangling_link, EntryKind::folder, EntryKind::fifo}) {
            SCOPED_TRACE(config.toStdString() + ", " + entry_kind_name(kind));
            write_bytes(victim, "someone else's file");
            QDir(path("login.json")).removeRecursively();
            QDir(path("database")).removeRecursively();
            QFile::remove(path("login.json"));
            QFile::remove(path("json/settings.json"));
            next_start();
            answer(config, "secret", "secret");
            gui->on_login = [this, kind, &victim, answer_window = gui->on_login](const QString& window) {
                // The links lead into a folder of this test's own.
                if (window == "sign_up") {
                    ASSERT_TRUE(kind == EntryKind::link            ? QFile::link(victim, path("login.json"))
                                : kind == EntryKind::dangling_link ? QFile::link(victim + ".gone", path("login.json"))
                                                                   : place_entry(path("login.json"), kind));
                }
                answer_window(window);
            };
            const bool started = make_app().run() == 0;
            EXPECT_EQ(read_bytes(victim).toStdString(), "someone else's file");
            EXPECT_FALSE(QFileInfo::exists(victim + ".gone"));
            const QFileInfo login(path("login.json"));
            if (kind == EntryKind::folder) {
                EXPECT_FALSE(started);
                EXPECT_TRUE(login.isDir());
                EXPECT_EQ(start_failures(), QStringList{app->get_data_manager()
                                                            ->language_text("start_login_file_not_written")
                                                            .arg(dir.path())});
                // The new database goes with it: the next start signs up again.
                EXPECT_EQ(QDir(path("database")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                          QStringList());
                continue;
            }
            EXPECT_TRUE(started) << start_failures().join("\n").toStdString();
            EXPECT_TRUE(login.isFile() && !login.isSymLink());
            EXPECT_EQ(read_bytes(path("login.json")),
                      QString(R"({"user_db_config": "%1", "user_str_format": "l"})").arg(config).toUtf8());
        }
    }
}

// A sign-up is ended at each of its steps that change a file, as a kill would end it: before anything,
// once the new database's file is made, once it is whole under its temporary name, once the login file
// and once the settings are written, and once the database has taken its name. The next start either shows
// the sign-up again, which then succeeds, or signs in to the whole installation; it never asks for a login
// file the user never had, nor calls the new file damaged or of the wrong type.
TEST_F(Sign, ASignUpKilledAtAnyOfItsStepsLeavesASignUpOrAWholeInstallation) {
    const std::string signs_up_until_the_database_takes_its_name =
        "sign-up, sign-up, sign-up, sign-up, sign-up, sign-in";
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        for (const SignUpLayout& layout : sign_up_layouts()) {
            QStringList next_starts;
            for (int step = 1;; ++step) {
                SCOPED_TRACE(config.toStdString() + ", " + layout.name + ", killed at step " +
                             std::to_string(step));
                ASSERT_NO_FATAL_FAILURE(lay_out(layout));
                next_start();
                answer(config, "secret", "secret");
                if (!start_killed_at_sign_up_step(step)) {
                    break;
                }
                next_starts.append(QString::fromStdString(next_start_into_whole_installation(config)));
            }
            EXPECT_EQ(next_starts.join(", ").toStdString(), signs_up_until_the_database_takes_its_name)
                << config.toStdString() << ", " << layout.name;
        }
    }
}

// The sign-up's failure texts in the language chosen in its window.
const char* const kNotCreated = "Die Datenbank konnte nicht erstellt werden\n";
const char* const kNotCreatedReason =
    "Tidrello konnte die neue Datenbank nicht in den Ordner %1 schreiben: %2. Es wurde nichts verändert, "
    "und der nächste Start zeigt die Registrierung erneut.";

// A start that signs up, cut short at each of its moves (each rename, and each second name given to a
// file), by a kill or by a failing disk, in each layout a sign-up finds. The rename that gives the new
// database its name is one of those moves. A kill leaves the sign-up for the next start or the whole
// installation. A failure either goes on into the whole installation, or ends the start and leaves the
// folder as it was, and the next start signs up again; at the rename that gives the database its name it
// ends the start with the folder and the reason, where it used to leave the new login file and settings.
TEST_F(Sign, ASignUpCutShortAtAnyMoveLeavesASignUpOrAWholeInstallation) {
    QTemporaryDir outside;
    const QString told = outside.filePath("told");
    const QString failing_disk =
        QString::fromUtf8(kNotCreated) +
        QString::fromUtf8(kNotCreatedReason).arg(path("database"), "Das System meldete: Input/output error");
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        const QString live = path(database_names::file(database_names::ending_dict().value(config)));
        for (const SignUpLayout& layout : sign_up_layouts()) {
            QStringList next_starts;
            // The last move whose failure leaves no database: the one that gives it its name.
            int naming_move = 0;
            for (int index = 1;; ++index) {
                SCOPED_TRACE(config.toStdString() + ", " + layout.name + ", cut at move " +
                             std::to_string(index));
                lay_out_as_a_sign_up_finds_it(layout);
                next_start();
                answer(config, "secret", "secret");
                const CutPoint kill{CutPoint::Step::move, index, 0, CutPoint::Outcome::killed};
                const ChildEnd killed = start_cut_short(&kill, told);
                ASSERT_NE(killed, ChildEnd::broken);
                if (killed != ChildEnd::cut) {
                    // The start takes fewer moves than that.
                    break;
                }
                next_starts.append(QString::fromStdString(next_start_into_whole_installation(config)));

                const QMap<QString, QByteArray> before = lay_out_as_a_sign_up_finds_it(layout);
                next_start();
                answer(config, "secret", "secret");
                const CutPoint failure{CutPoint::Step::move, index, 0, CutPoint::Outcome::failed};
                const ChildEnd failed = start_cut_short(&failure, told);
                ASSERT_NE(failed, ChildEnd::broken);
                const bool whole = inspect_path(live).present();
                if (!whole) {
                    EXPECT_EQ(failed, ChildEnd::answered_false);
                    EXPECT_EQ(files_with_bytes(dir.path()), before);
                    const QString text = QString::fromUtf8(read_bytes(told));
                    if (text.startsWith(QString::fromUtf8(kNotCreated))) {
                        EXPECT_EQ(text, failing_disk);
                        naming_move = index;
                    }
                }
                EXPECT_EQ(next_start_into_whole_installation(config), whole ? "sign-in" : "sign-up");
            }
            // Killed there, the next start signs up; killed at any later move, it signs in.
            ASSERT_GT(naming_move, 0) << layout.name;
            QStringList expected;
            for (int index = 1; index <= next_starts.size(); ++index) {
                expected.append(index <= naming_move ? "sign-up" : "sign-in");
            }
            EXPECT_EQ(next_starts, expected) << layout.name;
        }
    }
}

// The rename that gives the new database its name, failing: the start names the database folder and the
// reason in the words the end of work uses, and the login file and the settings are put back as they were
// before the sign-up, so that the next start signs up again. Where that rename cannot refuse a name that
// is taken (a file system or a kernel without it, a sandbox that forbids it), the database takes its name
// as a second name of its file, which refuses a taken name as well: a file that appeared there meanwhile,
// even right after the rename was refused, stays as it is.
TEST_F(Sign, ANewDatabaseThatCannotTakeItsNameIsToldWithFolderAndReasonAndLeavesTheFolderAsItWas) {
    // The sign-up's step right before its database takes its name (in the table above, a kill at the next
    // one leaves the installation).
    constexpr int kBeforeTheName = 5;
    struct Case {
        const char* name;
        int error_number;    // of the rename; none: it runs as the system does
        bool taken;          // a file appears at the database's name meanwhile
        bool taken_after;    // a file appears there right after the rename failed, before the next move
        bool folder_closed;  // the working folder can no longer be written meanwhile
        const char* reason;  // %1: the database folder; none: the database takes its name
    };
    const Case cases[] = {
        {"a failing disk", EIO, false, false, false, "Das System meldete: Input/output error"},
        {"a full disk", ENOSPC, false, false, false, "Der Datenträger von %1 ist voll"},
        {"the name taken meanwhile", 0, true, false, false, "Das System meldete: File exists"},
        {"a file system that cannot refuse in the rename", EINVAL, false, false, false, nullptr},
        {"a kernel without the call", ENOSYS, false, false, false, nullptr},
        {"a sandbox that forbids it", EPERM, false, false, false, nullptr},
        {"a kernel without the call, the name taken meanwhile", ENOSYS, true, false, false,
         "Das System meldete: File exists"},
        {"a file system that cannot refuse in the rename, the name taken right after it failed", EINVAL, false,
         true, false, "Das System meldete: File exists"},
        {"a failing disk, the working folder closed meanwhile", EIO, false, false, true, nullptr},
    };
    QTemporaryDir outside;
    const QString told = outside.filePath("told");
    const SignUpLayout& layout = sign_up_layouts()[1];
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        const QString live = path(database_names::file(database_names::ending_dict().value(config)));
        for (const Case& c : cases) {
            SCOPED_TRACE(config.toStdString() + ", " + c.name);
            // The user's own settings, which the sign-up replaces with the defaults.
            lay_out(layout);
            write_bytes(path("json/settings.json"), R"({"language_name": "english", "style_name": "dark"})");
            next_start();
            gui->on_login = [](const QString&) {};
            make_app().run();
            const QMap<QString, QByteArray> before = files_with_bytes(dir.path());
            const QByteArray settings = read_bytes(path("json/settings.json"));

            next_start();
            answer(config, "secret", "secret");
            at_sign_up_step(kBeforeTheName, [&] {
                if (c.taken) {
                    write_bytes(live, "someone else's file");
                }
                if (c.folder_closed) {
                    ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
                }
                if (c.error_number != 0) {
                    cut_from_here({CutPoint::Step::move, 1, 0, CutPoint::Outcome::failed, c.error_number}, [&] {
                        if (c.taken_after) {
                            write_bytes(live, "someone else's file");
                        }
                    });
                }
            });
            ChildEnd end = ChildEnd::broken;
            {
                OrdinaryUser user;
                end = start_cut_short(nullptr, told);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
            const QString text = QString::fromUtf8(read_bytes(told));
            if (c.folder_closed) {
                // The login file written for the database stays; the settings are put back.
                EXPECT_EQ(end, ChildEnd::answered_false);
                EXPECT_TRUE(text.startsWith(
                    QString::fromUtf8(kNotCreated) +
                    QString::fromUtf8("Tidrello konnte die neue Datenbank nicht in den Ordner %1 schreiben: Das "
                                      "System meldete: Input/output error. Die dafür geschriebene Anmeldedatei "
                                      "und die Einstellungen konnten nicht wiederhergestellt werden (")
                        .arg(path("database"))))
                    << text.toStdString();
                EXPECT_TRUE(text.contains("Permission denied")) << text.toStdString();
                EXPECT_EQ(read_bytes(path("json/settings.json")), settings);
                EXPECT_FALSE(inspect_path(live).present());
            } else if (c.reason == nullptr) {
                EXPECT_EQ(end, ChildEnd::answered_true) << text.toStdString();
                EXPECT_TRUE(text.isEmpty());
                EXPECT_TRUE(QFileInfo(live).isFile() && !QFileInfo(live).isSymLink());
                EXPECT_FALSE(inspect_path(temporary_file_name(live)).present());
                continue;
            } else {
                EXPECT_EQ(end, ChildEnd::answered_false);
                EXPECT_EQ(text,
                          QString::fromUtf8(kNotCreated) +
                              QString::fromUtf8(kNotCreatedReason)
                                  .arg(path("database"), QString::fromUtf8(c.reason).arg(path("database"))));
                if (c.taken || c.taken_after) {
                    EXPECT_EQ(read_bytes(live).toStdString(), "someone else's file");
                    QFile::remove(live);
                }
                EXPECT_EQ(files_with_bytes(dir.path()), before);
            }
            EXPECT_EQ(next_start_into_whole_installation(config), "sign-up");
        }
    }
}

// A login file that cannot be written ends the sign-up naming the folder it goes into, not as a database
// that could not be made. The new database is removed with it and nothing else has changed, so the next
// start shows the sign-up again.
TEST_F(Sign, ALoginFileThatCannotBeWrittenIsNamedWithItsFolderAndChangesNothing) {
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        SCOPED_TRACE(config.toStdString());
        empty_working_folder();
        write_bytes(path("json/settings.json"), R"({"language_name": "english", "style_name": "dark"})");
        QMap<QString, QByteArray> before;
        next_start();
        answer(config, "secret", "secret");
        gui->on_login = [this, &before, answer_window = gui->on_login](const QString& kind) {
            answer_window(kind);
            before = files_with_bytes(dir.path());
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
        };
        int result = 0;
        {
            OrdinaryUser user;
            result = make_app().run();
        }
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(start_failures(),
                  QStringList{QString::fromUtf8("Tidrello kann seine Anmeldedatei login.json nicht in den Ordner %1 "
                                                "schreiben. Es wurde nichts verändert, und der nächste Start zeigt "
                                                "die Registrierung erneut. Bitte prüfe, ob der Ordner beschreibbar "
                                                "und die Festplatte nicht voll ist, und starte Tidrello dann erneut.")
                                  .arg(dir.path())});
        EXPECT_EQ(files_with_bytes(dir.path()), before);

        next_start();
        answer(config, "secret", "secret");
        EXPECT_EQ(make_app().run(), 0) << start_failures().join("\n").toStdString();
        EXPECT_EQ(gui->login_kinds.value(0), "sign_up");
    }
}

// The start checks the whole file, its indexes included. In a file whose record index misses rows (as
// after an old journal was rolled into it) the pages are sound, so a check of the pages alone let the day
// be recorded into it: new records took the ids of old ones, and edits by id changed nothing. Such a file
// is told as every damaged file is, in the settings' language, naming the end-of-work copies to go on with
// where they stand; nothing is changed.
TEST_F(Sign, ADamagedFileStopsTheStartUntouchedNamingTheCopiesToGoOnWith) {
    enum class Damage { index_emptied, no_database };
    struct Case {
        Damage damage;
        bool copies;
        const char* language;
    };
    const QString live = "database/Tidrello_Database_User.db";
    const QString latest = "database/Tidrello_Database_User_backup.db";
    const QString previous = "database/Tidrello_Database_User_backup_2.db";
    // The advice; what the check found follows it after an empty line.
    auto expected = [&](bool copies, const QString& language) -> QString {
        if (language == "english") {
            return copies ? QString("The database file %3 is damaged. It was left as it is. Copies that passed the "
                                    "full check: %1, %2. To continue with the latest of them, first rename %3 or "
                                    "move it out of the folder, and keep it: it may hold records that the copy "
                                    "lacks. Then copy %1 to %3 and start Tidrello again.")
                                .arg(latest, previous, live)
                          : QString("The database file %1 is damaged, and no copy of it passed the full check. It "
                                    "was left as it is. Keep it: it still holds your records. To start anew with "
                                    "an empty database, move %1 out of the folder or rename it, and keep it, then "
                                    "start Tidrello again. If you keep a whole copy of it elsewhere, put that copy "
                                    "in its place instead.")
                                .arg(live);
        }
        return copies ? QString::fromUtf8("Die Datenbankdatei %3 ist beschädigt. Sie wurde so gelassen, wie sie ist. "
                                          "Kopien, die die vollständige Prüfung bestanden haben: %1, %2. Um mit der "
                                          "neuesten davon weiterzuarbeiten, benenne %3 zuerst um oder verschiebe sie "
                                          "aus dem Ordner, und behalte sie: Sie kann Einträge enthalten, die der "
                                          "Kopie fehlen. Kopiere dann %1 nach %3 und starte Tidrello erneut.")
                            .arg(latest, previous, live)
                      : QString::fromUtf8("Die Datenbankdatei %1 ist beschädigt, und keine Kopie davon hat die "
                                          "vollständige Prüfung bestanden. Sie wurde so gelassen, wie sie ist. "
                                          "Behalte sie: Sie enthält noch deine Einträge. Um mit einer leeren "
                                          "Datenbank neu zu beginnen, verschiebe %1 aus dem Ordner oder benenne sie "
                                          "um, behalte sie und starte Tidrello dann erneut. Hast du anderswo eine "
                                          "vollständige Kopie davon, lege stattdessen diese an ihre Stelle.")
                            .arg(live);
    };
    const Case cases[] = {
        {Damage::index_emptied, true, "german"}, {Damage::index_emptied, true, "english"},
        {Damage::index_emptied, false, "german"}, {Damage::index_emptied, false, "english"},
        {Damage::no_database, true, "english"},  {Damage::no_database, false, "german"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.damage == Damage::index_emptied ? "index emptied" : "no database") +
                     (c.copies ? ", copies" : ", no copies") + ", " + c.language);
        ASSERT_TRUE(sign_up_anew("database_unencrypted"));
        app->change_settings("language_name", c.language);
        SqlUserDataManager& db = app->get_data_manager()->get_user_db();
        for (int id = 0; id < 4; ++id) {
            db.add_passed_times({id, 0, 2026, 12, 17, 1.5, 0, " - "});
        }
        if (c.copies) {
            ASSERT_TRUE(QFile::copy(path(live), path(latest)));
            ASSERT_TRUE(QFile::copy(path(live), path(previous)));
        }
        if (c.damage == Damage::index_emptied) {
            sqlite3* conn = db.open_db_conn();
            drop_record_index_entries(conn);
            db.save_and_close_db(conn);
        } else {
            write_bytes(path(live), QByteArray(read_bytes(path(live)).size(), 'x'));
        }
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        EXPECT_EQ(make_app().run(), 1);
        EXPECT_EQ(gui->main_window_runs, 0);
        ASSERT_EQ(start_failures().size(), 1);
        const QString text = start_failures()[0];
        EXPECT_EQ(text.section("\n\n", 0, 0), expected(c.copies, c.language));
        EXPECT_TRUE(text.section("\n\n", 1).contains(c.damage == Damage::index_emptied ? "missing from index"
                                                                                       : "not a database"))
            << text.toStdString();
        EXPECT_EQ(files_with_bytes(dir.path()), before);
    }
}

TEST_F(Sign, PasswordSignUpAsksAgainAtSignInAndAWrongPasswordLeavesTheDatabaseAsCreated) {
    const QString file = path("database/Tidrello_Database_User_crypted.sql.gz");
    QByteArray created;
    answer("database_password_encrypted", "secret", "not the secret");
    auto sign_up_answer = gui->on_login;
    gui->on_login = [&](const QString& kind) {
        if (kind == "sign_in") {
            created = read_bytes(file);
        }
        sign_up_answer(kind);
    };
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(gui->login_kinds, (QStringList{"sign_up", "sign_in"}));
    // Said in words, in the language chosen at sign-up: the password, or a damaged file, and that the next
    // start asks again.
    EXPECT_EQ(
        start_failures(),
        QStringList{QString::fromUtf8(
            "Die Datenbank konnte nicht geöffnet werden: Entweder war das Passwort falsch, oder die "
            "Datenbankdatei database/Tidrello_Database_User_crypted.sql.gz ist beschädigt. Starte Tidrello "
            "erneut, um das Passwort noch einmal einzugeben.")});
    // A start that failed is a warning, not a piece of information.
    for (const auto& box : message_box.boxes) {
        EXPECT_TRUE(box.warning) << box.title.toStdString();
    }
    EXPECT_EQ(read_bytes(path("login.json")).toStdString(),
              R"({"user_db_config": "database_password_encrypted", "user_str_format": "l"})");
    ASSERT_FALSE(created.isEmpty());
    EXPECT_EQ(read_bytes(file), created);
    EXPECT_TRUE(app->sign_in_password.isEmpty());
    EXPECT_TRUE(app->sign_up_dict.sign_up_password.isEmpty());

    // The next start with the right password opens it: the default account and the groups row are there.
    next_start();
    answer("", "", "secret");
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_in"});
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    EXPECT_EQ(db.get_account_details(0).account_kind, 1);
    EXPECT_EQ(db.get_new_accountid(), 1);
    EXPECT_EQ(db.groups_get_fold_up_list(), QStringList{QString()});
    EXPECT_TRUE(app->sign_in_password.isEmpty());
}

// Every write of the encrypted file writes it whole, under a new inode. A start that changes nothing writes
// nothing: the sign-in used to store the default account's name at every start, the same name as before.
// A start in another language does rename it, once.
TEST_F(Sign, AnEncryptedSignInThatChangesNothingLeavesTheFileAsItWas) {
    const QByteArray file = QFile::encodeName(path("database/Tidrello_Database_User_crypted.sql.gz"));
    ASSERT_TRUE(sign_up_anew("database_password_encrypted"));
    for (const char* language : {"german", "german", "english"}) {
        SCOPED_TRACE(language);
        const bool renamed = app->get_setting("language_name") != language;
        app->change_settings("language_name", language);
        struct stat before {};
        ASSERT_EQ(::stat(file.constData(), &before), 0);
        const QByteArray bytes = read_bytes(QFile::decodeName(file));
        next_start();
        answer("", "", "secret");
        time.advance_seconds(3600);
        ASSERT_EQ(make_app().run(), 0);
        ASSERT_EQ(gui->login_kinds, QStringList{"sign_in"});
        DataManager& data = *app->get_data_manager();
        EXPECT_EQ(data.get_user_db().file_write_count(), renamed ? 1 : 0);
        EXPECT_EQ(data.get_user_db().get_account_details(0).name, data.language_text("without_allocation"));
        struct stat after {};
        ASSERT_EQ(::stat(file.constData(), &after), 0);
        if (!renamed) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_TRUE(read_bytes(QFile::decodeName(file)) == bytes);
        } else {
            EXPECT_NE(after.st_ino, before.st_ino);
        }
    }
}

TEST_F(Sign, ClosedSignUpWindowEndsWithSignUpFailedAndTheNextStartSignsUpAgain) {
    gui->on_login = [this](const QString&) { app->default_language = "german"; };
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(start_failures(), QStringList{"Registrierung fehlgeschlagen"});
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QDir(path("database")).isEmpty());
    EXPECT_TRUE(read_bytes(path("json/settings.json")).contains(R"("language_name": "english")"));

    next_start();
    answer("database_unencrypted");
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->login_kinds, (QStringList{"sign_up"}));
}

TEST_F(Sign, ConfigurationsTheBuildDoesNotOfferAreNotCreated) {
    answer("database_username_encrypted");
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(start_failures(), QStringList{"Die Datenbank konnte nicht erstellt werden"});
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QDir(path("database")).isEmpty());
}

TEST_F(Sign, ADamagedLoginFileIsNamedInTheStartFailure) {
    QDir().mkpath(path("database"));
    write_bytes(path("database/Tidrello_Database_User.db"), "data");
    const QByteArray variants[] = {
        "",
        "{",
        "not json",
        "[]",
        "42",
        "\"database_unencrypted\"",
        "null",
        "{}",
        R"({"user_str_format": "l"})",
        R"({"user_db_config": 1})",
        R"({"user_db_config": null})",
        R"({"user_db_config": ["database_unencrypted"]})",
        R"({"user_db_config": {"a": "database_unencrypted"}})",
        R"({"user_db_config": ""})",
        R"({"user_db_config": "Database_Unencrypted"})",
        R"({"user_db_config": "database_unencrypted )",
        QByteArray("{\"user_db_config\": \"database_unencrypted\"}").left(20),
        QByteArray(100000, '[') + QByteArray(100000, ']'),
    };
    for (const QByteArray& login : variants) {
        SCOPED_TRACE(login.left(60).toStdString());
        write_bytes(path("login.json"), login);
        next_start();
        make_app().run();
        EXPECT_EQ(start_failures(), QStringList{kDamagedLogin});
        EXPECT_EQ(read_bytes(path("login.json")), login);
    }
}

TEST_F(Sign, SignInRefusalsAndMissingDatabases) {
    struct Case {
        const char* config;
        const char* existing_file;
        const char* failure;
    };
    const Case cases[] = {
        {"database_username_encrypted", "Tidrello_Database_User_crypted.sql.gz",
         "no permission, database username encrypted not supported"},
        {"database_password_encrypted", "Tidrello_Database_User.db", "wrong database type"},
        {"database_unencrypted", "Tidrello_Database_User_crypted.sql.gz", "wrong database type"},
        {"something else", "Tidrello_Database_User.db", kDamagedLogin},
        // A file that is no database: named in the text, and left as it is.
        {"database_unencrypted", "Tidrello_Database_User.db",
         "The database file database/Tidrello_Database_User.db is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        QDir(path("database")).removeRecursively();
        QDir().mkpath(path("database"));
        write_bytes(path(QString("database/") + c.existing_file), "not a database");
        write_login(c.config);
        QByteArray before = read_bytes(path(QString("database/") + c.existing_file));
        next_start();
        make_app().run();
        ASSERT_EQ(start_failures().size(), 1);
        EXPECT_TRUE(start_failures()[0].startsWith(c.failure)) << start_failures()[0].toStdString();
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(read_bytes(path(QString("database/") + c.existing_file)), before);
    }
}

// A live database that is gone while its end-of-work copies remain (a moved file, a drive not yet
// mounted) stops the start untouched: a sign-up would delete the login file and reset the settings,
// and its empty database would soon be rotated over both copies.
TEST_F(Sign, AMissingDatabaseWithCopiesStopsTheStartAndChangesNoFile) {
    struct Case {
        const char* config;
        const char* ending;
        QStringList copies;
        const char* copy_to_restore;  // empty: no copy, the sign-up runs
    } cases[] = {
        {"database_unencrypted", ".db", {"_backup", "_backup_2"}, "_backup"},
        {"database_password_encrypted", "_crypted.sql.gz", {"_backup", "_backup_2"}, "_backup"},
        {"database_unencrypted", ".db", {"_backup_2"}, "_backup_2"},
        {"database_password_encrypted", "_crypted.sql.gz", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " " + c.copies.join(",").toStdString());
        ASSERT_TRUE(sign_up_anew(c.config));
        app->change_settings("sec_back_up_path", "/media/stick/tidrello");
        app->change_settings("style_name", "dark");
        const QString live = QString("database/Tidrello_Database_User") + c.ending;
        for (const QString& suffix : c.copies) {
            ASSERT_TRUE(QFile::copy(path(live), path("database/Tidrello_Database_User" + suffix + c.ending)));
        }
        ASSERT_TRUE(QFile::remove(path(live)));
        QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        make_app().run();
        if (*c.copy_to_restore == 0) {
            EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
            continue;
        }
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(gui->main_window_runs, 0);
        ASSERT_EQ(start_failures().size(), 1);
        // In the settings' language, which the sign-up set to German, naming the whole working folder.
        const QString text = start_failures()[0];
        EXPECT_TRUE(text.startsWith("Die Datenbankdatei " + path(live) + " fehlt")) << text.toStdString();
        for (const QString& suffix : c.copies) {
            EXPECT_TRUE(text.contains(path("database/Tidrello_Database_User" + suffix + c.ending))) << text.toStdString();
        }
        EXPECT_TRUE(text.contains("kopiere " + path(QString("database/Tidrello_Database_User") + c.copy_to_restore +
                                                    c.ending) + " nach " + path(live)))
            << text.toStdString();
        EXPECT_EQ(files_with_bytes(dir.path()), before);
    }
}

// The copies are found without the login file's help: it can be gone too, or name the other configuration,
// and a copy on a drive not mounted (a link to nothing) or a folder in a copy's place still counts.
TEST_F(Sign, CopiesOfEitherConfigurationStopTheStartWhateverTheLoginFileSays) {
    enum class Login { gone, other_configuration, kept };
    enum class Copy { file, folder, dangling_link };
    struct Case {
        const char* config;
        const char* ending;
        Login login;
        Copy backup;    // what stands at "_backup"
        Copy backup_2;  // and at "_backup_2"
        bool settings_gone;
        const char* restore;  // the copy the text says to go on with; empty: none can be read
    } cases[] = {
        {"database_unencrypted", ".db", Login::gone, Copy::file, Copy::file, false, "_backup"},
        {"database_password_encrypted", "_crypted.sql.gz", Login::gone, Copy::file, Copy::file, true, "_backup"},
        {"database_unencrypted", ".db", Login::other_configuration, Copy::file, Copy::file, false, "_backup"},
        {"database_password_encrypted", "_crypted.sql.gz", Login::other_configuration, Copy::dangling_link,
         Copy::file, false, "_backup_2"},
        {"database_unencrypted", ".db", Login::kept, Copy::dangling_link, Copy::dangling_link, false, ""},
        {"database_password_encrypted", "_crypted.sql.gz", Login::gone, Copy::dangling_link, Copy::folder, true,
         ""},
    };
    const QString other_login_of[] = {"database_password_encrypted", "database_unencrypted"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " case " + std::to_string(&c - cases));
        ASSERT_TRUE(sign_up_anew(c.config));
        ASSERT_TRUE(app->get_data_manager()->get_user_db().add_account([] {
            AccountRecord account;
            account.account_id = 5;
            account.account_kind = 1;
            account.main_id = 5;
            account.name = "Kept";
            return account;
        }()));
        const QString live = path(QString("database/Tidrello_Database_User") + c.ending);
        const QString copies[] = {path(QString("database/Tidrello_Database_User_backup") + c.ending),
                                  path(QString("database/Tidrello_Database_User_backup_2") + c.ending)};
        for (int i = 0; i < 2; ++i) {
            switch (i == 0 ? c.backup : c.backup_2) {
            case Copy::file:
                ASSERT_TRUE(QFile::copy(live, copies[i]));
                break;
            case Copy::folder:
                ASSERT_TRUE(QDir().mkpath(copies[i]));
                break;
            case Copy::dangling_link:
                ASSERT_TRUE(QFile::link(path("drive/unmounted/copy" + QString::number(i)), copies[i]));
                break;
            }
        }
        ASSERT_TRUE(QFile::remove(live));
        if (c.login == Login::gone) {
            ASSERT_TRUE(QFile::remove(path("login.json")));
        } else if (c.login == Login::other_configuration) {
            write_login(other_login_of[c.ending == QString(".db") ? 0 : 1]);
        }
        if (c.settings_gone) {
            ASSERT_TRUE(QFile::remove(path("json/settings.json")));
        }
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        EXPECT_EQ(make_app().run(), 1);
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(gui->main_window_runs, 0);
        EXPECT_EQ(files_with_bytes(dir.path()), before);
        ASSERT_EQ(start_failures().size(), 1);
        // German as the sign-up chose; without the settings, the system's language.
        const QString text = start_failures()[0];
        const QString missing = c.settings_gone ? "The database file %1 is missing" : "Die Datenbankdatei %1 fehlt";
        EXPECT_TRUE(text.startsWith(missing.arg(live))) << text.toStdString();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(text.contains(copies[i])) << text.toStdString();
        }
        if (c.backup == Copy::dangling_link) {
            EXPECT_TRUE(text.contains(path("drive/unmounted/copy0"))) << text.toStdString();
        }
        if (*c.restore != 0) {
            const QString restore = path(QString("database/Tidrello_Database_User") + c.restore + c.ending);
            EXPECT_TRUE(text.contains(QString(c.settings_gone ? "copy %1 to %2" : "kopiere %1 nach %2").arg(restore, live)))
                << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(c.settings_gone ? "copy " : "kopiere ")) << text.toStdString();
        }
    }
}

// A journal that outlived its database file (a crash in the middle of a write, then the file moved by hand
// or by a sync tool) is written by SQLite into whatever file is put at that name next: into the copy the
// message says to put there, which it damages. The message names the journal and says to move it aside
// with the file; the message for a damaged file does the same.
TEST_F(Sign, AJournalBesideAMissingOrDamagedDatabaseIsNamedWithTheAdviceToMoveItAside) {
    const QString live = path("database/Tidrello_Database_User.db");
    struct Case {
        QStringList journals;
        bool damaged;  // else missing, with its end-of-work copy there
    };
    const Case cases[] = {
        {{"-journal"}, false},
        {{"-wal"}, false},
        {{"-journal", "-wal"}, false},
        {{}, false},
        {{"-journal"}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journals.join(",").toStdString() + (c.damaged ? " damaged" : " missing"));
        ASSERT_TRUE(sign_up_anew("database_unencrypted"));
        ASSERT_TRUE(QFile::copy(live, path("database/Tidrello_Database_User_backup.db")));
        for (const QString& suffix : c.journals) {
            write_bytes(live + suffix, "");
        }
        if (c.damaged) {
            write_bytes(live, "not a database, and longer than its header");
        } else {
            ASSERT_TRUE(QFile::remove(live));
        }
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        EXPECT_EQ(make_app().run(), 1);
        ASSERT_EQ(start_failures().size(), 1);
        const QString text = start_failures()[0];
        QStringList named;
        for (const QString& suffix : c.journals) {
            named.append(c.damaged ? "database/Tidrello_Database_User.db" + suffix : live + suffix);
        }
        const QString note =
            c.damaged ? QString::fromUtf8(" Daneben liegen noch unvollendete Änderungen von SQLite an dieser Datei (%1): "
                                          "Verschiebe sie zusammen mit der beschädigten Datei aus dem Ordner und behalte "
                                          "sie bei ihr, sonst schreibt SQLite sie in die Datei, die an ihre Stelle tritt, "
                                          "und beschädigt diese.")
                      : QString::fromUtf8(" Die unvollendeten Änderungen von SQLite an der fehlenden Datei liegen noch da "
                                          "(%1): Behalte sie nur zusammen mit der Datei selbst, und verschiebe sie aus dem "
                                          "Ordner, bevor du eine Kopie an die Stelle der Datei legst, sonst schreibt SQLite "
                                          "sie in die Kopie und beschädigt diese.");
        EXPECT_TRUE(text.startsWith(c.damaged ? "Die Datenbankdatei database/Tidrello_Database_User.db ist beschädigt"
                                              : "Die Datenbankdatei " + live + " fehlt"))
            << text.toStdString();
        // The advice; a damaged file's notice ends in what the check found.
        const QString advice = text.section("\n\n", 0, 0);
        if (c.journals.isEmpty()) {
            EXPECT_FALSE(advice.contains("SQLite")) << text.toStdString();
        } else {
            EXPECT_TRUE(advice.endsWith(note.arg(named.join(", ")))) << text.toStdString();
        }
        EXPECT_EQ(files_with_bytes(dir.path()), before);
    }
}

// A live database that is a folder, or a link to a drive not mounted, is named for what it is, before any
// password is asked for.
TEST_F(Sign, ALiveDatabaseThatIsAFolderOrADanglingLinkIsNamedAsSuch) {
    struct Case {
        const char* config;
        const char* ending;
        bool folder;
    } cases[] = {
        {"database_unencrypted", ".db", true},
        {"database_password_encrypted", "_crypted.sql.gz", true},
        {"database_unencrypted", ".db", false},
        {"database_password_encrypted", "_crypted.sql.gz", false},
    };
    const QString folder_text = "Die Datenbankdatei %1 ist ein Ordner und keine Datei";
    const QString link_text = QString::fromUtf8("Die Datenbankdatei %1 ist eine Verknüpfung, deren Ziel %2 nicht");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.folder ? " folder" : " link"));
        ASSERT_TRUE(sign_up_anew(c.config));
        const QString live = path(QString("database/Tidrello_Database_User") + c.ending);
        const QString target = path("drive/unmounted/database");
        ASSERT_TRUE(QFile::remove(live));
        ASSERT_TRUE(c.folder ? QDir().mkpath(live + "/inside") : QFile::link(target, live));
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        EXPECT_EQ(make_app().run(), 1);
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        ASSERT_EQ(start_failures().size(), 1);
        EXPECT_TRUE(start_failures()[0].startsWith(c.folder ? folder_text.arg(live) : link_text.arg(live, target)))
            << start_failures()[0].toStdString();
        EXPECT_EQ(files_with_bytes(dir.path()), before);
    }
}

// A database folder that is a link to a drive not mounted, or to the drive's bare mount point while the
// login file is there, is no first start: the start stops untouched, naming the link and its target in
// the settings' language. A sign-up would delete the login file, reset the settings, and write a new
// database under the mount point that vanishes when the drive is mounted again.
TEST_F(Sign, ADatabaseFolderOnADriveNotMountedStopsTheStartAndChangesNoFile) {
    enum class Target { gone, empty_folder };
    struct Case {
        const char* config;
        Target target;
        const char* language;
        const char* text;  // with the link and its target
    } cases[] = {
        {"database_unencrypted", Target::gone, "german",
         "Der Datenbankordner %1 ist eine Verknüpfung, deren Ziel %2 nicht erreichbar ist."},
        {"database_password_encrypted", Target::gone, "german",
         "Der Datenbankordner %1 ist eine Verknüpfung, deren Ziel %2 nicht erreichbar ist."},
        {"database_unencrypted", Target::empty_folder, "german",
         "Der Datenbankordner %1 ist eine Verknüpfung auf %2, dort liegt aber keine Datenbankdatei"},
        {"database_password_encrypted", Target::empty_folder, "english",
         "The database folder %1 is a link to %2, which holds no database file"},
        {"database_password_encrypted", Target::gone, "english",
         "The database folder %1 is a link to %2, which cannot be reached."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " " + c.language + " case " + std::to_string(&c - cases));
        ASSERT_TRUE(sign_up_anew(c.config));
        app->change_settings("language_name", c.language);
        app->change_settings("sec_back_up_path", "/media/stick/tidrello");
        app->change_settings("style_name", "dark");
        // The data lies on the stick, which is not mounted where the link leads.
        ASSERT_TRUE(QDir().mkpath(path("drive/stick")));
        ASSERT_TRUE(QDir().rename(path("database"), path("drive/stick/database")));
        const QString target = path("drive/mount/database");
        if (c.target == Target::empty_folder) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        ASSERT_TRUE(QFile::link(target, path("database")));
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        next_start();
        EXPECT_EQ(make_app().run(), 1);
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(gui->main_window_runs, 0);
        ASSERT_EQ(start_failures().size(), 1);
        EXPECT_TRUE(start_failures()[0].startsWith(QString::fromUtf8(c.text).arg(path("database"), target)))
            << start_failures()[0].toStdString();
        EXPECT_EQ(files_with_bytes(dir.path()), before);
    }
}

// Without a login file a linked folder holding no database is a first start there; a real folder is one
// whatever the login file says.
TEST_F(Sign, AnEmptyLinkedFolderWithoutALoginFileAndAnEmptyRealFolderAreFirstStarts) {
    ASSERT_TRUE(QDir().mkpath(path("drive/mount/database")));
    QDir(path("database")).removeRecursively();
    ASSERT_TRUE(QFile::link(path("drive/mount/database"), path("database")));
    answer("database_unencrypted");
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
    EXPECT_TRUE(QFileInfo(path("drive/mount/database/Tidrello_Database_User.db")).isFile());

    ASSERT_TRUE(sign_up_anew("database_unencrypted"));
    ASSERT_TRUE(QFile::remove(path("database/Tidrello_Database_User.db")));
    next_start();
    answer("database_unencrypted");
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
}

// Deleting all data while the database folder's drive is not mounted deletes nothing there, names the
// link, and keeps the login file and the settings as they were: once the drive is back, the next start
// opens the data as before.
TEST_F(Sign, DeletingAllDataWhileTheDatabaseDriveIsNotMountedKeepsWhatTheNextStartNeeds) {
    for (const char* config : {"database_unencrypted", "database_password_encrypted"}) {
        SCOPED_TRACE(config);
        ASSERT_TRUE(sign_up_anew(config));
        const QString ending = app->get_db_name_ending_dict().value(config);
        ASSERT_TRUE(QDir().mkpath(path("drive/stick")));
        ASSERT_TRUE(QDir().rename(path("database"), path("drive/stick/database")));
        ASSERT_TRUE(QFile::link(path("drive/mount/database"), path("database")));
        const QMap<QString, QByteArray> before = files_with_bytes(dir.path());

        const user_files::Deletion deletion = user_files::delete_all_data(dir.path(), ending);
        ASSERT_EQ(deletion.remaining.size(), 1);
        EXPECT_EQ(deletion.remaining[0].path, path("database"));
        EXPECT_EQ(deletion.remaining[0].target, path("drive/mount/database"));
        EXPECT_EQ(files_with_bytes(dir.path()), before);

        ASSERT_TRUE(QDir().rename(path("drive/stick"), path("drive/mount")));
        next_start();
        answer("", "", "secret");
        EXPECT_EQ(make_app().run(), 0);
        EXPECT_TRUE(start_failures().isEmpty()) << start_failures().join("\n").toStdString();
        EXPECT_FALSE(gui->login_kinds.contains("sign_up"));
    }
}

// Deleting all data removes the login file's database while the other configuration's, a link, stays
// with the login file. The report names both, and so does the next start, in the settings' language; the
// login file of the one that stays opens it.
TEST_F(Sign, DeletingAllDataBesideALinkedDatabaseOfTheOtherConfigurationTellsWhatTheNextStartNeeds) {
    struct Case {
        const char* deleted;
        const char* staying;
    } cases[] = {{"database_unencrypted", "database_password_encrypted"},
                 {"database_password_encrypted", "database_unencrypted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ASSERT_TRUE(sign_up_anew(c.staying));
        const QString staying_ending = app->get_db_name_ending_dict().value(c.staying);
        const QString deleted_ending = app->get_db_name_ending_dict().value(c.deleted);
        const QString staying = path("database/Tidrello_Database_User" + staying_ending);
        const QString deleted = path("database/Tidrello_Database_User" + deleted_ending);
        const QString kept = path("drive/kept_database");
        ASSERT_TRUE(QDir().mkpath(path("drive")));
        ASSERT_TRUE(QFile::rename(staying, kept));
        const QByteArray kept_bytes = read_bytes(kept);
        // The login file's own database is signed up anew; the other one is a link to the file kept
        // elsewhere.
        QFile::remove(path("login.json"));
        next_start();
        answer(c.deleted, "secret", "secret");
        ASSERT_EQ(make_app().run(), 0);
        ASSERT_TRUE(QFile::link(kept, staying));
        app.reset();

        const user_files::Deletion deletion = user_files::delete_all_data(dir.path(), deleted_ending);
        EXPECT_FALSE(QFileInfo::exists(deleted));
        EXPECT_EQ(read_bytes(kept), kept_bytes);
        EXPECT_EQ(deletion.deleted_login_database, deleted);
        EXPECT_EQ(deletion.staying_database, staying);

        next_start();
        answer("", "", "secret");
        EXPECT_EQ(make_app().run(), 1);
        ASSERT_EQ(start_failures().size(), 1);
        EXPECT_TRUE(start_failures()[0].startsWith(
            QString::fromUtf8(
                "Falscher Datenbanktyp: Die Anmeldedatei login.json nennt die Datenbankdatei %1, "
                "die fehlt; vorhanden ist die Datenbankdatei %2.")
                .arg(deleted, staying)))
            << start_failures()[0].toStdString();

        write_login(c.staying);
        next_start();
        answer("", "", "secret");
        EXPECT_EQ(make_app().run(), 0);
        EXPECT_TRUE(start_failures().isEmpty()) << start_failures().join("\n").toStdString();
    }
}

// Every message that ends the start is in the settings' language, here German.
TEST_F(Sign, StartMessagesAreInTheSettingsLanguage) {
    struct Case {
        const char* name;
        const char* config;
        // Runs on the last start's App, before the next start.
        std::function<void()> make;
        // The password typed at sign-in; none: the window is closed.
        const char* sign_in;
        const char* text;  // the German start of the failure text
    };
    const QString plain = path("database/Tidrello_Database_User.db");
    const Case cases[] = {
        {"no login file", "database_unencrypted", [&] { QFile::remove(path("login.json")); }, "",
         "Bitte lege die richtige Anmeldedatei in deinen Tidrello-Ordner"},
        {"a damaged database", "database_unencrypted", [&] { write_bytes(plain, "not a database"); }, "",
         "Die Datenbankdatei database/Tidrello_Database_User.db ist beschädigt, und keine Kopie"},
        {"the password window closed", "database_password_encrypted", [] {}, nullptr,
         "Keine gültige Anmeldung"},
        {"a damaged login file", "database_unencrypted", [&] { write_bytes(path("login.json"), "{"); }, "",
         "Die Anmeldedatei login.json lässt sich nicht lesen"},
        {"a configuration the build lacks", "database_unencrypted",
         [&] {
             write_login("database_username_encrypted");
             ASSERT_TRUE(QFile::rename(plain, path("database/Tidrello_Database_User_crypted.sql.gz")));
         },
         "", "Keine Berechtigung: Mit Benutzername verschlüsselte Datenbanken werden nicht unterstützt"},
        {"settings too old to update", "database_unencrypted",
         [&] { app->change_settings("version", "1.10.0"); }, "", "Aktualisierung fehlgeschlagen"},
        {"another instance", "database_unencrypted", [&] { platform.foreign_locks.append(dir.path()); }, "",
         "Tidrello läuft bereits, dieser Start wurde beendet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sign_up_anew(c.config));
        c.make();
        next_start();
        if (c.sign_in != nullptr) {
            answer("", "", c.sign_in);
        }
        make_app().run();
        ASSERT_EQ(start_failures().size(), 1);
        EXPECT_TRUE(start_failures()[0].startsWith(QString::fromUtf8(c.text)))
            << start_failures()[0].toStdString();
    }
    // The second instance's box says so too.
    EXPECT_EQ(message_box.boxes[0].title.toStdString(), "No access");
    EXPECT_EQ(message_box.boxes[0].text, QString::fromUtf8("Eine Tidrello-Anwendung läuft bereits."));
    platform.foreign_locks.clear();
}

// Damaged rows that an imported earlier installation or a hand-edited file can hold: the data opens, and
// the damage is named once.
TEST_F(Sign, AccountRowsAtTheTopOfTheIdRangeOrWithoutTheirMainAccountStillOpenTheData) {
    answer("database_unencrypted");
    ASSERT_EQ(make_app().run(), 0);
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    AccountRecord top;
    top.account_id = 2147483647;
    top.account_kind = 1;
    top.main_id = top.account_id;
    top.name = "Top";
    db.add_account(top);
    AccountRecord orphan = top;
    orphan.account_id = 20;
    orphan.account_kind = 0;
    orphan.main_id = 999;
    orphan.name = "Orphan";
    db.add_account(orphan);

    next_start();
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_TRUE(start_failures().isEmpty());
    EXPECT_EQ(gui->main_window_runs, 1);
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, "Tidrello");
    // In German, the language of the sign-up.
    EXPECT_TRUE(message_box.boxes[0].text.startsWith("Die Datenbank enthält Unterkonten, deren Hauptkonto fehlt:\n"
                                                     "Orphan (Nummer 20, Hauptkonto Nummer 999)\n"))
        << message_box.boxes[0].text.toStdString();
}

TEST_F(Sign, ClosedPasswordWindowEndsWithNoValidSignIn) {
    QDir().mkpath(path("database"));
    write_bytes(path("database/Tidrello_Database_User_crypted.sql.gz"), "x");
    write_login("database_password_encrypted");
    gui->on_login = [this](const QString&) { app->sign_in_password = "typed but not confirmed"; };
    make_app().run();
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_in"});
    EXPECT_EQ(start_failures(), QStringList{"no valid sign in"});
    EXPECT_TRUE(app->sign_in_password.isEmpty());
}

// --- import of an earlier installation --------------------------------------------------------------------

class Import : public Sign {
  protected:
    Import() {
        QDir root(old.path());
        root.mkpath("database/previous version");
        root.mkpath("database/archive/previous version");
        root.mkpath("json");
        write_bytes(old.filePath("login.json"),
                    R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
        write_bytes(old.filePath("database/Tidrello_Database_User.db"), "live database");
        write_bytes(old.filePath("database/Tidrello_Database_User_backup.db"), "end-of-work copy");
        write_bytes(old.filePath("database/previous version/Tidrello_Database_User.db"), "older");
        write_bytes(old.filePath("database/archive/previous version/kept.db"), "nested");
        write_bytes(old.filePath("json/settings.json"),
                    R"({"style_name": "dark", "startup_folder": "/old"})");
        QFile stamped(old.filePath("database/Tidrello_Database_User.db"));
        stamped.open(QIODevice::ReadWrite);
        stamped.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC),
                            QFileDevice::FileModificationTime);
    }

    void choose_import(const QString& folder) {
        gui->on_login = [this, folder](const QString&) {
            app->sign_up_import_data = true;
            app->old_tidrello_path_dict.login_file_path = QDir(folder).filePath("login.json");
            app->old_tidrello_path_dict.database_folder_path = QDir(folder).filePath("database");
            app->old_tidrello_path_dict.settings_file_path = QDir(folder).filePath("json/settings.json");
        };
    }

    QTemporaryDir old;
    QTemporaryDir start_up;
};

TEST_F(Import, CopiesLoginDatabaseFolderAndSettingsAndAsksForARestart) {
    platform.start_up = start_up.path();
    write_bytes(QDir(start_up.path()).filePath("Tidrello_Link.desktop"), "entry");
    // The running settings name a start-up folder, so removing the shortcut rewrites them.
    write_bytes(path("json/settings.json"), R"({"startup_folder": "somewhere"})");
    choose_import(old.path());
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(start_failures(), QStringList{kRestartText});

    EXPECT_EQ(read_bytes(path("login.json")), read_bytes(old.filePath("login.json")));
    EXPECT_EQ(read_bytes(path("database/Tidrello_Database_User.db")).toStdString(), "live database");
    EXPECT_EQ(read_bytes(path("database/Tidrello_Database_User_backup.db")).toStdString(),
              "end-of-work copy");
    EXPECT_FALSE(QFileInfo::exists(path("database/previous version")));
    EXPECT_EQ(read_bytes(path("database/archive/previous version/kept.db")).toStdString(), "nested");
    EXPECT_EQ(QFileInfo(path("database/Tidrello_Database_User.db")).lastModified().toUTC(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    // The copied settings stay as copied, and no shortcut is left in this build.
    EXPECT_EQ(read_bytes(path("json/settings.json")), read_bytes(old.filePath("json/settings.json")));
    EXPECT_FALSE(QFileInfo::exists(QDir(start_up.path()).filePath("Tidrello_Link.desktop")));
    EXPECT_FALSE(app->get_new_sign_up());

    // The next start signs in to the imported installation without a sign-up.
    next_start();
    make_app().run();
    EXPECT_TRUE(gui->login_kinds.isEmpty());
    // The imported bytes are no real database: the start names the file.
    ASSERT_EQ(start_failures().size(), 1);
    EXPECT_TRUE(start_failures()[0].startsWith("The database file database/Tidrello_Database_User.db is damaged"));
}

// The chosen folder may be a link (to a mounted drive): it is followed like any folder.
TEST_F(Import, AnInstallationChosenThroughALinkIsCopied) {
    QTemporaryDir links;
    const QString link = QDir(links.path()).filePath("old installation");
    ASSERT_TRUE(QFile::link(old.path(), link));
    choose_import(link);
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(start_failures(), QStringList{kRestartText});
    EXPECT_EQ(read_bytes(path("login.json")), read_bytes(old.filePath("login.json")));
    EXPECT_EQ(read_bytes(path("database/Tidrello_Database_User.db")).toStdString(), "live database");
    EXPECT_EQ(read_bytes(path("json/settings.json")), read_bytes(old.filePath("json/settings.json")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A database folder kept on a synchronised drive is a link to a folder on another drive. A rename cannot
// carry an entry from one drive to another, and the import once staged everything in the working folder:
// it was undone at every attempt. Each part is now staged on the drive it goes to.
TEST_F(Import, ADatabaseFolderLinkedToAnotherDriveIsImported) {
    QTemporaryDir drive_folder;
    const OtherDriveMount other_drive(drive_folder.path());
    if (!other_drive.active()) {
        GTEST_SKIP() << "no drive can be mounted here";
    }
    const QString drive_database = QDir(drive_folder.path()).filePath("database");
    ASSERT_TRUE(QDir().mkpath(drive_database));
    ASSERT_TRUE(QFile::link(drive_database, path("database")));
    struct stat working {};
    struct stat drive {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &working), 0);
    ASSERT_EQ(::stat(QFile::encodeName(drive_database).constData(), &drive), 0);
    ASSERT_NE(working.st_dev, drive.st_dev);

    choose_import(old.path());
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(start_failures(), QStringList{kRestartText});
    EXPECT_EQ(read_bytes(path("login.json")), read_bytes(old.filePath("login.json")));
    EXPECT_EQ(read_bytes(QDir(drive_database).filePath("Tidrello_Database_User.db")).toStdString(),
              "live database");
    EXPECT_EQ(read_bytes(QDir(drive_database).filePath("Tidrello_Database_User_backup.db")).toStdString(),
              "end-of-work copy");
    EXPECT_EQ(read_bytes(QDir(drive_database).filePath("archive/previous version/kept.db")).toStdString(),
              "nested");
    EXPECT_EQ(read_bytes(path("json/settings.json")), read_bytes(old.filePath("json/settings.json")));
    EXPECT_TRUE(QFileInfo(path("database")).isSymLink());
    // No staging folder is left on either drive.
    EXPECT_EQ(QDir(drive_database).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"archive", "Tidrello_Database_User.db", "Tidrello_Database_User_backup.db"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"database", "json", "login.json"}));
}

TEST_F(Import, AnInstallationThatOverlapsTheWorkingFolderIsRefusedUntouched) {
    QDir(dir.path()).mkpath("inner/database");
    QDir(dir.path()).mkpath("inner/json");
    write_bytes(path("inner/login.json"), "inner");
    write_bytes(path("inner/json/settings.json"), "inner");
    struct Case {
        QString login;
        QString database;
        QString settings;
    };
    const Case cases[] = {
        // An installation inside the working folder.
        {path("inner/login.json"), path("inner/database"), path("inner/json/settings.json")},
        // The working folder's own database folder, and a folder that holds the working folder.
        {old.filePath("login.json"), path("database"), old.filePath("json/settings.json")},
        {old.filePath("login.json"), QFileInfo(dir.path()).absolutePath(),
         old.filePath("json/settings.json")},
        {old.filePath("login.json"), old.filePath("database"), path("json/settings.json")},
        // An installation inside the working folder, chosen through a link.
        {old.filePath("inner/login.json"), old.filePath("inner/database"),
         old.filePath("inner/json/settings.json")},
    };
    ASSERT_TRUE(QFile::link(path("inner"), old.filePath("inner")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        next_start();
        write_bytes(path("json/settings.json"), R"({"style_name": "light"})");
        QDir().mkpath(path("database"));
        // Not an end-of-work copy: a copy without its database stops the start before the sign-up.
        write_bytes(path("database/notes.txt"), "mine");
        gui->on_login = [this, c](const QString&) {
            app->sign_up_import_data = true;
            app->old_tidrello_path_dict = {c.login, c.database, c.settings};
        };
        make_app().run();
        EXPECT_EQ(start_failures(),
                  QStringList{"sign up failed\nThe chosen folder overlaps this Tidrello folder."});
        EXPECT_EQ(QDir(path("database")).entryList(QDir::Files),
                  QStringList{"notes.txt"});
        EXPECT_EQ(read_bytes(path("database/notes.txt")).toStdString(), "mine");
        EXPECT_EQ(read_bytes(path("json/settings.json")).toStdString(), R"({"style_name": "light"})");
        EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    }
}

TEST_F(Import, AnIncompleteInstallationIsRefused) {
    QFile::remove(old.filePath("json/settings.json"));
    choose_import(old.path());
    make_app().run();
    EXPECT_EQ(start_failures(), QStringList{"sign up failed\nThe chosen folder lacks the login file, the "
                                            "database folder or the settings file."});
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
}

// One entry that cannot be copied (a broken link is enough) used to leave the database without its
// login file, and every later start failed. Now nothing changes, and the text says what failed.
TEST_F(Import, AnEntryThatCannotBeCopiedLeavesTheWorkingFolderAsItWas) {
    ASSERT_TRUE(QFile::link(old.filePath("database/gone.db"), old.filePath("database/z_broken_link.db")));
    write_bytes(path("json/settings.json"), R"({"style_name": "light"})");
    QDir().mkpath(path("database"));
    write_bytes(path("database/notes.txt"), "mine");
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    choose_import(old.path());
    make_app().run();

    ASSERT_EQ(start_failures().size(), 1);
    const QString text = start_failures().first();
    EXPECT_TRUE(text.startsWith("sign up failed\nNothing was changed. The earlier installation could not be "
                                "copied: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("z_broken_link.db")) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_EQ(QDir(path("database")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"notes.txt"});
    EXPECT_EQ(read_bytes(path("json/settings.json")).toStdString(), R"({"style_name": "light"})");
    // No staging folder is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // The next start offers the sign-up again instead of refusing for a missing login file.
    next_start();
    make_app().run();
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
}

// An import cut short before each of its moves, by a kill or by a failing disk, into each layout a sign-up
// finds. A kill leaves either the sign-up for the next start or the imported installation with its database
// and login file, never a login file whose database is missing nor copies without their database; a
// failing move puts back what the import had moved, and nothing is changed. What the kill left (the
// staging folders, a database under its temporary name) is gone after the next start. A database folder
// that is a link to another drive is one of the layouts: the import there once failed at every attempt.
TEST_F(Import, AnImportCutShortAtAnyMoveLeavesTheSignUpOrTheWholeInstallation) {
    struct Layout {
        const char* name;
        bool old_login;  // a login file of the other configuration, which the import replaces
        // The database folder is a link to a folder, in the working folder's drive or on another drive;
        // one on another drive holds a file that the import replaces.
        enum class Folder { real, linked, on_other_drive } folder;
    };
    // A drive of its own, mounted on a folder outside the working folder.
    QTemporaryDir drive_folder;
    const OtherDriveMount other_drive(drive_folder.path());
    const QString drive_database = QDir(drive_folder.path()).filePath("database");
    std::vector<Layout> layouts = {
        {"an empty folder", false, Layout::Folder::real},
        {"an old login file of the other configuration", true, Layout::Folder::real},
        {"a linked database folder", false, Layout::Folder::linked},
    };
    if (other_drive.active()) {
        layouts.push_back({"a database folder on another drive", false, Layout::Folder::on_other_drive});
    } else {
        std::cout << "No drive can be mounted here: the database folder on another drive is left out.\n";
    }
    // What the working folder and the other drive hold.
    auto everything = [&] {
        QMap<QString, QByteArray> files = files_with_bytes(dir.path());
        const QMap<QString, QByteArray> on_drive = files_with_bytes(drive_folder.path());
        for (auto it = on_drive.cbegin(); it != on_drive.cend(); ++it) {
            files.insert("other drive/" + it.key(), it.value());
        }
        return files;
    };
    auto leftovers = [this] {
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString entry = it.next();
            if (entry.contains(".tidrello-tmp") || entry.contains(".tidrello_import")) {
                found.append(QDir(dir.path()).relativeFilePath(entry));
            }
        }
        return found;
    };
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        SCOPED_TRACE(config.toStdString());
        const QString ending = database_names::ending_dict().value(config);
        const QString other =
            config == "database_unencrypted" ? "database_password_encrypted" : "database_unencrypted";
        // A real installation with one record and an end-of-work copy, moved out of the working folder.
        QTemporaryDir earlier;
        ASSERT_TRUE(sign_up_anew(config));
        ASSERT_TRUE(app->get_data_manager()->get_user_db().add_passed_times({1, 0, 2026, 12, 17, 1.5, 0, " - "}));
        next_start();
        ASSERT_TRUE(QFile::copy(path(database_names::file(ending)), path(database_names::file(ending, "_backup"))));
        write_bytes(path("database/notes.txt"), "earlier notes");
        QDir(earlier.path()).mkpath("json");
        for (const QString& entry : {QString("login.json"), database_names::folder(), QString("json/settings.json")}) {
            ASSERT_TRUE(QDir().rename(path(entry), QDir(earlier.path()).filePath(entry)));
        }
        const QByteArray earlier_login = read_bytes(QDir(earlier.path()).filePath("login.json"));
        const QByteArray earlier_live = read_bytes(QDir(earlier.path()).filePath(database_names::file(ending)));

        for (const Layout& layout : layouts) {
            auto lay_out = [&] {
                empty_working_folder();
                QDir(drive_database).removeRecursively();
                if (layout.folder == Layout::Folder::linked) {
                    ASSERT_TRUE(QDir().mkpath(path("drive/mount/database")));
                    ASSERT_TRUE(QFile::link(path("drive/mount/database"), path("database")));
                }
                if (layout.folder == Layout::Folder::on_other_drive) {
                    ASSERT_TRUE(QDir().mkpath(drive_database));
                    write_bytes(QDir(drive_database).filePath("notes.txt"), "mine");
                    ASSERT_TRUE(QFile::link(drive_database, path("database")));
                }
                if (layout.old_login) {
                    write_login(other);
                }
            };
            auto cut_import = [&](const CutPoint& point) {
                next_start();
                choose_import(earlier.path());
                return run_cut_short(
                    [this] { return make_app().run() == 1 && start_failures() == QStringList{kRestartText}; },
                    &point);
            };
            QStringList next_starts;
            for (int index = 1;; ++index) {
                SCOPED_TRACE(std::string(layout.name) + ", cut before move " + std::to_string(index));
                lay_out();
                const ChildEnd end = cut_import({CutPoint::Step::move, index, 0, CutPoint::Outcome::killed});
                ASSERT_NE(end, ChildEnd::broken);
                if (end != ChildEnd::cut) {
                    // The import takes fewer moves than that.
                    break;
                }
                const bool whole = inspect_path(path(database_names::file(ending))).present();
                if (whole) {
                    EXPECT_EQ(read_bytes(path("login.json")), earlier_login);
                    EXPECT_EQ(read_bytes(path(database_names::file(ending))), earlier_live);
                }
                next_start();
                answer(config, "secret", "secret");
                EXPECT_EQ(make_app().run(), 0) << start_failures().join("\n").toStdString();
                EXPECT_EQ(gui->main_window_runs, 1);
                const bool signed_up = gui->login_kinds.value(0) == "sign_up";
                EXPECT_NE(signed_up, whole);
                next_starts.append(signed_up ? "sign-up" : "imported");
                EXPECT_EQ(app->get_data_manager()->get_user_db().get_passed_times_with_accounts().size(),
                          signed_up ? 0 : 1);
                EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

                // The same move failing instead: the import is refused and everything is put back, on both
                // drives. What the start before the import writes is written by a start that refuses one.
                if (!layout.old_login && layout.folder != Layout::Folder::on_other_drive) {
                    continue;
                }
                lay_out();
                next_start();
                choose_import(path("nowhere"));
                make_app().run();
                const QMap<QString, QByteArray> before = everything();
                const ChildEnd failed = cut_import({CutPoint::Step::move, index, 0, CutPoint::Outcome::failed});
                if (failed == ChildEnd::answered_true) {
                    // The move was the running start's own write of its settings, which it does without.
                    EXPECT_EQ(read_bytes(path(database_names::file(ending))), earlier_live);
                    continue;
                }
                EXPECT_EQ(failed, ChildEnd::answered_false);
                EXPECT_EQ(everything(), before);
            }
            // The sign-up until the database takes its name, then the installation.
            const QString seen = next_starts.join(", ");
            EXPECT_TRUE(QRegularExpression("^(sign-up, )+(imported, )*imported$").match(seen).hasMatch())
                << layout.name << ": " << seen.toStdString();
        }
    }
}

TEST_F(Import, CopytreeRefusesAFolderInsideItselfAndReplacesFiles) {
    make_app();
    QString source = old.filePath("database");
    EXPECT_FALSE(app->copytree(source, QDir(source).filePath("archive/copy")));
    EXPECT_FALSE(QFileInfo::exists(QDir(source).filePath("archive/copy")));
    EXPECT_FALSE(app->copytree(QDir(source).filePath("archive"), source));
    EXPECT_FALSE(app->copytree(source, source + "/../database"));

    QString target = path("copy");
    QDir().mkpath(target);
    write_bytes(QDir(target).filePath("Tidrello_Database_User.db"), "to be replaced");
    EXPECT_TRUE(app->copytree(source, target, false, "archive"));
    EXPECT_EQ(read_bytes(QDir(target).filePath("Tidrello_Database_User.db")).toStdString(), "live database");
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath("previous version/Tidrello_Database_User.db")));
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath("archive")));
}

// --- start-up shortcut ------------------------------------------------------------------------------------

class StartUpLink : public AppFixture {
  protected:
    void SetUp() override { make_app_in(path("program")); }
    void make_app_in(const QString& folder) {
        program_folder = folder;
        make_app();
        ASSERT_TRUE(app->load_settings());
        QDir().mkpath(folder);
        write_bytes(QDir(folder).filePath("Tidrello"), "executable");
        platform.start_up = start_up.path();
    }
    QString entry() const { return QDir(start_up.path()).filePath("Tidrello_Link.desktop"); }
    QTemporaryDir start_up;
};

TEST_F(StartUpLink, IsMadeAndRemoved) {
    EXPECT_EQ(app->get_start_up_link(), start_up.path());
    app->set_start_up_link();
    const QString program = path("program");
    QString text = QString::fromUtf8(read_bytes(entry()));
    EXPECT_TRUE(text.contains("Name=Tidrello_Link\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Comment=Tidrello - Link\n"));
    EXPECT_TRUE(text.contains("Exec=\"" + program + "/Tidrello\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + program + "\n"));
    EXPECT_TRUE(text.contains("Icon=" + program + "/Logo.ico\n"));

    app->change_settings("startup_folder", start_up.path());
    write_bytes(entry() + ".desktop", "doubled extension");
    app->remove_start_up_link();
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_FALSE(QFileInfo::exists(entry() + ".desktop"));
    EXPECT_EQ(app->get_setting("startup_folder").toStdString(), "");
    EXPECT_TRUE(read_bytes(path("json/settings.json")).contains(R"("startup_folder": "")"));
}

// A link standing at the entry's own name leads elsewhere: the entry replaces it and is never written through.
TEST_F(StartUpLink, ALinkAtTheEntrysNameIsReplacedNotWrittenThrough) {
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath("theirs.desktop"), entry()));
    EXPECT_EQ(app->set_start_up_link(), App::LinkResult::written);
    EXPECT_FALSE(QFileInfo(entry()).isSymLink());
    EXPECT_TRUE(read_bytes(entry()).startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// A program folder whose name an entry cannot carry: the result says it failed, which the settings row shows
// as an entry that could not be made; nothing the session would refuse is left behind.
TEST_F(StartUpLink, AProgramFolderAnEntryCannotCarryIsReportedAsFailed) {
    make_app_in(path("program \x1b[31m red"));
    EXPECT_EQ(app->set_start_up_link(), App::LinkResult::failed);
    EXPECT_TRUE(QDir(start_up.path()).isEmpty());
}

TEST_F(StartUpLink, MissingStartUpFolderChangesNothing) {
    app->change_settings("startup_folder", "/chosen/by/hand");
    platform.start_up.clear();
    EXPECT_EQ(app->get_start_up_link(), QString());
    app->set_start_up_link();
    app->remove_start_up_link();
    EXPECT_EQ(app->get_setting("startup_folder").toStdString(), "/chosen/by/hand");
    EXPECT_TRUE(QDir(start_up.path()).isEmpty());
}

TEST_F(StartUpLink, MissingExecutableMakesNoShortcut) {
    QFile::remove(path("program/Tidrello"));
    write_bytes(path("program/Tidrello.exe"), "another name");
    app->set_start_up_link();
    EXPECT_TRUE(QDir(start_up.path()).isEmpty());
}

}  // namespace
