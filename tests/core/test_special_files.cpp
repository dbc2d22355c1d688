// Special files (a FIFO, a socket, a device, a folder) where the program reads a file: each is refused at
// once and named, never waited for. A FIFO used to hold the start for ever while it kept the instance
// lock, so that every later start said "No access".
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/file_copy.h"
#include "core/not_a_file.h"
#include "platform/linux_platform.h"
#include "platform/readable_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"
#include "support/entry_layouts.h"
#include "support/fifo_guard.h"
#include "support/ordinary_user.h"

namespace {

// Makes a socket file at `path`, as a running service leaves one.
// The bytes of a file; for anything else a mark, since reading a FIFO would wait.
QByteArray bytes_of_file(const QString& path) {
    return QFileInfo(path).isFile() ? read_bytes(path) : QByteArray("(no file)");
}

bool make_socket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

}  // namespace

// --- the shared reader ------------------------------------------------------------------------------------

TEST(ReadableFile, ReadsOnlyRegularFilesAndNamesEverythingElseWithoutWaiting) {
    QTemporaryDir dir;
    auto at = [&dir](const char* name) { return dir.filePath(name); };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        FileKind kind;
    };
    const Case cases[] = {
        {"a file", [](const QString& p) { write_bytes(p, "text"); return true; }, FileKind::regular},
        // Links are normal: a link to a file is read as the file; one that leads nowhere, or round, is named so.
        {"a link to a file", [&](const QString& p) { return QFile::link(at("a file"), p); }, FileKind::regular},
        {"nothing", [](const QString&) { return true; }, FileKind::missing},
        {"a dangling link", [&](const QString& p) { return QFile::link(at("gone"), p); }, FileKind::dangling_link},
        {"a link loop", [&](const QString& p) { return QFile::link(p, p); }, FileKind::link_loop},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, FileKind::folder},
        {"a FIFO", make_fifo, FileKind::fifo},
        {"a link to a FIFO", [&](const QString& p) { return make_fifo(at("fifo")) && QFile::link(at("fifo"), p); },
         FileKind::fifo},
        {"a socket", make_socket, FileKind::socket},
        {"a link to a character device", [](const QString& p) { return QFile::link("/dev/null", p); },
         FileKind::character_device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = at(c.name);
        ASSERT_TRUE(c.make(path));
        EXPECT_EQ(file_kind(path), c.kind);
        std::optional<QByteArray> bytes;
        FileKind kind = FileKind::regular;
        QString error;
        EXPECT_TRUE(ends_in_time({path, at("fifo")}, [&] { bytes = read_regular_file(path, 100, &kind, &error); }));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(bytes.has_value(), c.kind == FileKind::regular);
        if (bytes) {
            EXPECT_EQ(bytes->toStdString(), "text");
        } else {
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
    }
    // A bound reads one byte more than it allows, so that a larger file shows as larger.
    EXPECT_EQ(read_regular_file(at("a file"), 2)->toStdString(), "tex");
}

// --- the start ----------------------------------------------------------------------------------------------

namespace {

const QString kStartFailed = "Tidrello start failed";

class SpecialFileStart : public AppFixture {
  protected:
    // A working folder of a signed-up installation of `config` in German, its database file only bytes:
    // every failure here comes before the database is opened.
    void install(const QString& config, const QString& ending) {
        write_bytes(path("login.json"),
                    QString(R"({"user_db_config": "%1", "user_str_format": "l"})").arg(config).toUtf8());
        write_bytes(path("json/settings.json"), R"({"language_name": "german"})");
        QDir(dir.path()).mkpath("database");
        write_bytes(path("database/Tidrello_Database_User" + ending), "data");
    }

    // Replaces `relative` by a FIFO.
    void make_fifo_at(const QString& relative) {
        ASSERT_TRUE(QFile::remove(path(relative)));
        ASSERT_TRUE(make_fifo(path(relative)));
    }

    // Runs a start, at most until the guard frees it from `fifo` (relative); its result.
    std::optional<int> run_start_at(const QString& fifo, Platform* platform_in_use = nullptr) {
        return run_start({QDir(dir.path()).filePath(fifo)}, platform_in_use);
    }
};

}  // namespace

TEST_F(SpecialFileStart, AFifoWhereTheStartReadsAFileEndsTheStartNamingItInTheLanguageThatCanBeRead) {
    const QString live_plain = QDir::toNativeSeparators(path("database/Tidrello_Database_User.db"));
    const QString live_crypted = QDir::toNativeSeparators(path("database/Tidrello_Database_User_crypted.sql.gz"));
    struct Case {
        QString file;
        QString config;
        QString ending;
        // As the text names it.
        QString shown;
        // Only where both the settings and the language file can be read.
        bool german;
    };
    const Case cases[] = {
        {"login.json", "database_unencrypted", ".db", "login.json", true},
        {"json/settings.json", "database_unencrypted", ".db", "json/settings.json", false},
        {"json/language.json", "database_unencrypted", ".db", "json/language.json", false},
        {"json/style.json", "database_unencrypted", ".db", "json/style.json", true},
        // The plain file was opened and called damaged ("disk I/O error"); the encrypted one held the start
        // once the password was typed.
        {"database/Tidrello_Database_User.db", "database_unencrypted", ".db", live_plain, true},
        {"database/Tidrello_Database_User_crypted.sql.gz", "database_password_encrypted", "_crypted.sql.gz",
         live_crypted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QDir(path("database")).removeRecursively();
        install_data_files(dir.path());
        install(c.config, c.ending);
        make_fifo_at(c.file);
        message_box.boxes.clear();
        platform.locked_folders.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
        gui->on_login = [this](const QString&) {
            app->sign_in_password = "secret";
            app->sign_in_user_input_successful = true;
        };
        const QByteArray login = bytes_of_file(path("login.json"));
        const QByteArray settings = bytes_of_file(path("json/settings.json"));

        EXPECT_EQ(run_start_at(c.file), 1);
        const QString text = start_failure();
        const QString expected_start = c.german ? QString("Tidrello kann %1 nicht lesen: Es ist eine benannte Pipe (FIFO)")
                                                : QString("Tidrello cannot read %1: it is a named pipe (FIFO)");
        EXPECT_TRUE(text.startsWith(expected_start.arg(c.shown))) << text.toStdString();
        // No password is asked for a file that cannot be read, and nothing is written over anything.
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(file_kind(path(c.file)), FileKind::fifo);
        EXPECT_EQ(bytes_of_file(path("login.json")), login);
        EXPECT_EQ(bytes_of_file(path("json/settings.json")), settings);
        QFile::remove(path(c.file));
    }
}

// The start that ended so lets the next one in: the lock goes with it.
TEST_F(SpecialFileStart, TheLockIsReleasedWhenTheStartEndsAtAFifo) {
    install("database_unencrypted", ".db");
    make_fifo_at("json/settings.json");
    {
        LinuxPlatform first;
        EXPECT_EQ(run_start_at("json/settings.json", &first), 1);
        EXPECT_TRUE(start_failure().startsWith("Tidrello cannot read json/settings.json: it is a named pipe"))
            << start_failure().toStdString();
        app.reset();
    }
    LinuxPlatform next;
    EXPECT_EQ(next.lock_single_instance(dir.path()), InstanceLock::taken);
}

// QLockFile reads a lock file it cannot make anew, and at a FIFO that read waited for ever. The settings
// (German here) are read by then, so the text is in their language.
TEST_F(SpecialFileStart, AFifoAtTheLockFileEndsTheStartNamingIt) {
    install("database_unencrypted", ".db");
    const QString lock = instance_lock_name;
    ASSERT_TRUE(make_fifo(path(lock)));
    LinuxPlatform real;
    EXPECT_EQ(run_start_at(lock, &real), 1);
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, kStartFailed);
    EXPECT_TRUE(message_box.boxes[0].text.startsWith(
        QString("Tidrello kann seine Sperrdatei %1 nicht verwenden: Es ist eine benannte Pipe (FIFO)")
            .arg(QDir::toNativeSeparators(path(lock)))))
        << message_box.boxes[0].text.toStdString();
    EXPECT_EQ(file_kind(path(lock)), FileKind::fifo);
}

// A name that goes between the look at it and the opens that test its permissions is missing, whatever
// stood there; of a link, either the link went or what it led to. Used to be: the failed open read as a
// file that could be read, or a folder that could be looked into.
TEST(PathEntry, ANameThatGoesBetweenTheLookAndTheTestOpenIsMissing) {
    QTemporaryDir dir;
    const QString at = dir.filePath("settings.json");
    const QString target = dir.filePath("elsewhere.json");
    struct Case {
        const char* what;
        std::function<void()> place;
        QString removed;
        FileKind kind;
        bool link;
    } cases[] = {
        {"a file", [&] { write_bytes(at, "{}"); }, at, FileKind::missing, false},
        {"a folder", [&] { QDir().mkpath(at); }, at, FileKind::missing, false},
        {"a link that goes",
         [&] {
             write_bytes(target, "{}");
             QFile::link(target, at);
         },
         at, FileKind::missing, false},
        {"what a link leads to",
         [&] {
             write_bytes(target, "{}");
             QFile::link(target, at);
         },
         target, FileKind::dangling_link, true},
        {"a folder a link leads to",
         [&] {
             QDir().mkpath(target);
             QFile::link(target, at);
         },
         target, FileKind::dangling_link, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        const PathEntry entry = inspect_path(at, [&c] {
            QFile::remove(c.removed);
            QDir(c.removed).removeRecursively();
        });
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.link, c.link);
        EXPECT_EQ(entry.denied, 0u);
        EXPECT_FALSE(entry.present() && c.kind == FileKind::missing);
        QFile::remove(at);
        QFile::remove(target);
        QDir(at).removeRecursively();
    }
}

TEST(NotAFileText, EveryKindHasItsTextInBothLanguagesAndTheDefaultsAreTheEnglishOnes) {
    QFile file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json languages = nlohmann::json::parse(file.readAll().toStdString());
    auto lookup = [&languages](const char* language) {
        return [&languages, language](const QString& key) {
            const auto& table = languages.at(language);
            return table.contains(key.toStdString())
                       ? QString::fromStdString(table.at(key.toStdString()).get<std::string>())
                       : "missing " + key;
        };
    };
    for (FileKind kind : {FileKind::folder, FileKind::fifo, FileKind::socket, FileKind::character_device,
                          FileKind::block_device, FileKind::other}) {
        SCOPED_TRACE(file_kind_words(kind).toStdString());
        PathEntry entry;
        entry.kind = kind;
        const std::optional<QString> english = not_a_file::start_failure("x.json", entry, lookup("english"));
        const std::optional<QString> german = not_a_file::start_failure("x.json", entry, lookup("german"));
        ASSERT_TRUE(english && german);
        EXPECT_EQ(not_a_file::start_failure("x.json", entry), english);
        EXPECT_FALSE(german->contains("missing ")) << german->toStdString();
        EXPECT_NE(*german, *english);
    }
    EXPECT_EQ(not_a_file::lock_failure_at("x.lock", "x.lock", lookup("english")), not_a_file::lock_failure_at("x.lock", "x.lock"));
    EXPECT_FALSE(not_a_file::lock_failure_at("x.lock", "x.lock", lookup("german")).contains("missing "));
    // A file, and nothing at all, keep their own texts.
    PathEntry regular;
    regular.kind = FileKind::regular;
    EXPECT_FALSE(not_a_file::start_failure("x.json", regular));
    EXPECT_FALSE(not_a_file::start_failure("x.json", PathEntry{}));
}

// --- copies and the database layer ----------------------------------------------------------------------

TEST(SpecialFileCopies, ACopyFromAFifoFailsAtOnceAndWritesNothing) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("database.db");
    ASSERT_TRUE(make_fifo(fifo));
    struct Case {
        const char* name;
        std::function<bool(QString*)> copy;
        QString target;
    };
    const Case cases[] = {
        {"the end-of-work copy", [&](QString* error) { return file_copy::copy_atomically(fifo, dir.filePath("copy.db"), error); },
         dir.filePath("copy.db")},
        {"the second backup",
         [&](QString* error) { return file_copy::copy_into_folder(fifo, dir.filePath("backup"), "database/x.db", error); },
         dir.filePath("backup/database/x.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool copied = true;
        QString error;
        EXPECT_TRUE(ends_in_time({fifo}, [&] { copied = c.copy(&error); }));
        EXPECT_FALSE(copied);
        EXPECT_TRUE(error.contains("a FIFO")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.target));
    }
}

TEST_F(SpecialFileStart, AnEarlierInstallationHoldingAFifoIsRefusedAndNothingIsCopied) {
    QTemporaryDir old;
    QDir(old.path()).mkpath("database");
    QDir(old.path()).mkpath("json");
    write_bytes(old.filePath("login.json"), R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
    write_bytes(old.filePath("json/settings.json"), R"({"style_name": "dark"})");
    write_bytes(old.filePath("database/Tidrello_Database_User_backup.db"), "copy");
    ASSERT_TRUE(make_fifo(old.filePath("database/Tidrello_Database_User.db")));
    gui->on_login = [this, &old](const QString&) {
        app->sign_up_import_data = true;
        app->old_tidrello_path_dict.login_file_path = old.filePath("login.json");
        app->old_tidrello_path_dict.database_folder_path = old.filePath("database");
        app->old_tidrello_path_dict.settings_file_path = old.filePath("json/settings.json");
    };
    EXPECT_EQ(run_start({old.filePath("database/Tidrello_Database_User.db")}), 1);
    const QString text = start_failure();
    EXPECT_TRUE(text.startsWith("sign up failed\nNothing was changed. The earlier installation could not be copied"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("a FIFO")) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QDir(path("database")).isEmpty());
}

// The start names such a file before the database is opened; the database layer refuses it too, for a
// file that is swapped while the program runs: the database file, and in the plain configuration each
// file SQLite opens beside it. A FIFO as journal held SQLite's open for ever; a file it may not read was
// called a damaged database.
TEST_F(SpecialFileStart, TheDatabaseLayerRefusesWhatItCannotReadWhereItOpensAFileWithoutWaiting) {
    make_app();
    struct Case {
        const char* config;
        const char* ending;
        const char* suffix;
        bool opened;  // the configuration never opens that name
    };
    const Case cases[] = {
        {"database_unencrypted", ".db", "", false},
        {"database_unencrypted", ".db", "-journal", false},
        {"database_unencrypted", ".db", "-wal", false},
        {"database_unencrypted", ".db", "-shm", false},
        {"database_password_encrypted", "_crypted.sql.gz", "", false},
        {"database_password_encrypted", "_crypted.sql.gz", "-journal", true},
    };
    for (const Case& c : cases) {
        for (EntryKind kind : {EntryKind::fifo, EntryKind::unreadable}) {
            SCOPED_TRACE(std::string(c.config) + c.suffix + " " + entry_kind_name(kind));
            restore_rights(path("database"));
            QDir(path("database")).removeRecursively();
            {
                SqlUserDataManager creator(*app);
                ASSERT_TRUE(creator.create_db(c.config, "database", "Tidrello_Database_User", c.ending, "secret"));
            }
            const QString at = path(QString("database/Tidrello_Database_User") + c.ending + c.suffix);
            ASSERT_TRUE(place_entry(at, kind, read_bytes(at)));
            SqlUserDataManager db(*app);
            bool started = !c.opened;
            {
                OrdinaryUser user;
                EXPECT_TRUE(ends_in_time({at}, [&] {
                    started = db.start_db(c.config, "database", "Tidrello_Database_User", c.ending, "secret");
                }));
            }
            EXPECT_EQ(started, c.opened);
            if (!c.opened) {
                const SqlUserDataManager::StartFailure& failure = db.get_start_failure();
                EXPECT_EQ(failure.kind, SqlUserDataManager::StartFailure::Kind::unreadable);
                EXPECT_EQ(failure.unreadable_path, at);
                EXPECT_EQ(failure.entry.kind, kind == EntryKind::fifo ? FileKind::fifo : FileKind::regular);
                EXPECT_EQ(failure.entry.denied, kind == EntryKind::fifo ? 0u : permission::read);
            }
        }
    }
    restore_rights(path("database"));

    // A new database is not made beside such a journal: SQLite would wait at it on the first write.
    QDir(path("database")).removeRecursively();
    QDir().mkpath(path("database"));
    const QString journal = path("database/Tidrello_Database_User.db-journal");
    ASSERT_TRUE(make_fifo(journal));
    SqlUserDataManager db(*app);
    bool created = true;
    EXPECT_TRUE(ends_in_time({journal}, [&] {
        created = db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db");
    }));
    EXPECT_FALSE(created);
    EXPECT_EQ(db.get_start_failure().unreadable_path, journal);
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
}

// SQLite keeps its journal beside the file the database's name leads to, and writes it through a link
// at the journal's name into whatever file that leads to. So the files beside a linked database are
// looked at where SQLite opens them, and a link at a journal's name is refused as no file of SQLite's.
TEST_F(SpecialFileStart, TheFilesBesideTheDatabaseAreLookedAtWhereSQLiteOpensThemAndNoLinkIsWrittenThrough) {
    make_app();
    QTemporaryDir elsewhere;
    const QString live = path("database/Tidrello_Database_User.db");
    const QString real = elsewhere.filePath("kept.db");
    const QString outside = elsewhere.filePath("notes.txt");
    auto link = [](const QString& target, const QString& at) { return QFile::link(target, at); };
    struct Case {
        const char* name;
        bool linked_database;
        std::function<bool()> place;  // what stands beside the database
        QString refused;             // the name the start stops at; empty: it starts
    };
    const Case cases[] = {
        {"a FIFO beside the file a linked database leads to", true,
         [&] { return make_fifo(real + "-journal"); }, real + "-journal"},
        {"a link beside the file a linked database leads to", true,
         [&] { return link(outside, real + "-wal"); }, real + "-wal"},
        {"a FIFO beside the link itself, which SQLite never opens", true,
         [&] { return make_fifo(live + "-journal"); }, {}},
        {"a link to an empty file at the journal's name", false,
         [&] { return link(outside, live + "-journal"); }, live + "-journal"},
        {"a link to nothing at the shared memory's name", false,
         [&] { return link(elsewhere.filePath("gone"), live + "-shm"); }, live + "-shm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("database")).removeRecursively();
        for (const QString& file : QDir(elsewhere.path()).entryList(QDir::Files | QDir::System)) {
            QFile::remove(elsewhere.filePath(file));
        }
        {
            SqlUserDataManager creator(*app);
            ASSERT_TRUE(creator.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        }
        if (c.linked_database) {
            ASSERT_TRUE(QFile::rename(live, real));
            ASSERT_TRUE(link(real, live));
        }
        write_bytes(outside, "");
        ASSERT_TRUE(c.place());
        SqlUserDataManager db(*app);
        bool started = false;
        EXPECT_TRUE(ends_in_time({real + "-journal", live + "-journal"}, [&] {
            started = db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db");
            if (started) {
                db.add_passed_times({1, 0, 2026, 12, 17, 1.5, 0, " - "});
            }
        }));
        EXPECT_EQ(started, c.refused.isEmpty());
        if (!started) {
            EXPECT_EQ(db.get_start_failure().unreadable_path, c.refused);
        }
        EXPECT_EQ(read_bytes(outside), QByteArray());
    }
}

// SQLite opens the journal by its name while a connection is open: at the first read of a transaction
// whenever something stands there, and at its first write. A FIFO put there in between held that open for
// ever, with the lock held, so that neither the window nor a second start came back. Now the operation
// fails at once, naming what stands there, keeps the data as it was, and the next one works once the FIFO
// is gone.
TEST_F(SpecialFileStart, AFifoThatAppearsAtTheJournalWhileTheDatabaseIsOpenFailsTheOperationAtOnce) {
    make_app();
    const QString journal = path("database/Tidrello_Database_User.db-journal");
    for (const bool after_a_read : {false, true}) {
        SCOPED_TRACE(after_a_read ? "between a read and the write" : "before the first read");
        QDir(path("database")).removeRecursively();
        SqlUserDataManager db(*app);
        ASSERT_TRUE(db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        ASSERT_TRUE(db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        std::optional<UnreadableFile> refused;
        EXPECT_TRUE(ends_in_time({journal}, [&] {
            try {
                db.run_in_transaction([&] {
                    if (after_a_read) {
                        db.get_new_passedid();
                    }
                    ASSERT_TRUE(make_fifo(journal));
                    db.add_passed_times({1, 0, 2026, 12, 17, 1.5, 0, " - "});
                });
            } catch (const UnreadableFile& error) {
                refused = error;
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->path, journal);
        EXPECT_EQ(refused->entry.kind, FileKind::fifo);
        EXPECT_EQ(QString::fromUtf8(refused->what()),
                  not_a_file::companion_failure(QDir::toNativeSeparators(journal), refused->entry));
        EXPECT_EQ(file_kind(journal), FileKind::fifo);

        ASSERT_TRUE(QFile::remove(journal));
        EXPECT_TRUE(db.get_passed_times_with_accounts().isEmpty());
        db.add_passed_times({1, 0, 2026, 12, 17, 1.5, 0, " - "});
        EXPECT_EQ(db.get_passed_times_with_accounts().size(), 1);
    }
}

// A sign-up beside a journal it cannot open ends naming it, and the login file and the settings it would
// have replaced stay as they were.
TEST_F(SpecialFileStart, ASignUpBesideAFifoJournalNamesItAndReplacesNothing) {
    write_bytes(path("login.json"), R"({"user_db_config": "database_password_encrypted", "user_str_format": "l"})");
    write_bytes(path("json/settings.json"), R"({"language_name": "german", "style_name": "dark"})");
    QDir(dir.path()).mkpath("database");
    const QString journal = path("database/Tidrello_Database_User.db-journal");
    ASSERT_TRUE(make_fifo(journal));
    const QMap<QString, QByteArray> before = files_with_bytes(dir.path());
    gui->on_login = [this](const QString&) {
        app->default_language = "german";
        app->sign_up_dict.sign_up_db_config = "database_unencrypted";
        app->sign_up_user_input_successful = true;
    };
    EXPECT_EQ(run_start({journal}), 1);
    EXPECT_EQ(start_failure(),
              QString("Tidrello kann seine Datenbank nicht öffnen: %1 ist eine benannte Pipe (FIFO) und keine "
                      "gewöhnliche Datei. Unter diesem Namen hält SQLite die unvollendeten Änderungen an der "
                      "Datenbankdatei daneben, und mit dem, was dort steht, kann es nichts anfangen. Es wurde nichts "
                      "verändert. Verschiebe %1 aus dem Ordner (die Datenbankdatei selbst bleibt, wo sie ist) und "
                      "starte Tidrello dann erneut.")
                  .arg(QDir::toNativeSeparators(journal)));
    EXPECT_EQ(files_with_bytes(dir.path()), before);
}
