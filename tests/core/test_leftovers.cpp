// What writes cut short leave in the working folder, and the start removes: the temporaries of this version's
// naming and of the one before, the whole copy the copies' rotation wrote first, and the import's staging
// folders, only where they are the program's own and nothing of another name; what is not its own stops the
// start, named. Used to be: every temporary had a random name, and no start ever removed one a kill had left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "core/user_files.h"
#include "support/app_fixture.h"
#include "support/entry_layouts.h"

// The import's staging folder has one name: one that an import cut short left goes first, with all it
// holds; a link there is no folder of the program's and stays, refusing the import.
TEST(ImportStaging, AStaleStagingFolderGoesAndALinkInItsPlaceStays) {
    QTemporaryDir dir;
    const QString staging = dir.filePath(user_files::import_staging_folder());
    EXPECT_EQ(user_files::import_staging_folder(), ".tidrello_import.tidrello-tmp");
    write_bytes(dir.filePath("login.json"), "mine");
    QDir().mkpath(staging + "/database/previous version");
    write_bytes(staging + "/login.json", "copied");
    write_bytes(staging + "/database/Tidrello_Database_User.db", "copied");
    QTemporaryDir elsewhere;
    write_bytes(elsewhere.filePath("keep.txt"), "elsewhere");
    ASSERT_TRUE(QFile::link(elsewhere.path(), staging + "/database/linked"));
    {
        user_files::StagingFolder made(dir.path());
        ASSERT_TRUE(made.isValid()) << made.errorString().toStdString();
        EXPECT_EQ(made.path(), staging);
        EXPECT_EQ(names_in_folder(staging), QStringList());
        write_bytes(staging + "/login.json", "copied again");
    }
    EXPECT_EQ(names_in_folder(dir.path()), QStringList{"login.json"});
    EXPECT_EQ(read_bytes(elsewhere.filePath("keep.txt")), "elsewhere");

    ASSERT_TRUE(QFile::link(elsewhere.path(), staging));
    {
        user_files::StagingFolder refused(dir.path());
        EXPECT_FALSE(refused.isValid());
        EXPECT_TRUE(refused.errorString().contains(staging + " is a link"))
            << refused.errorString().toStdString();
    }
    EXPECT_TRUE(QFileInfo(staging).isSymLink());
    EXPECT_EQ(names_in_folder(elsewhere.path()), QStringList{"keep.txt"});
}

namespace {

// The texts of one language of the language file in the repository.
QString text_of(const char* language, const char* key) {
    QFile file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const auto table = nlohmann::json::parse(file.readAll().toStdString()).at(language);
    return QString::fromStdString(table.at(key).get<std::string>());
}

class LeftoversAtTheStart : public AppFixture {
  protected:
    // A plain installation, signed up in English.
    void install() {
        gui->on_login = [this](const QString& kind) {
            if (kind == "sign_up") {
                app->sign_up_dict.sign_up_db_config = "database_unencrypted";
                app->sign_up_user_input_successful = true;
            }
        };
        ASSERT_EQ(make_app().run(), 0) << start_failure().toStdString();
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
    }
};

}  // namespace

// What writes of this version and of the one before left when they were cut short goes at the start,
// in every folder the program writes, and nothing else does.
TEST_F(LeftoversAtTheStart, GoOnceTheProgramHasStartedAndNothingOfAnotherNameIsTouched) {
    install();
    const QStringList leftovers = {
        "database/Tidrello_Database_User_backup.db.new.1a2b3c4d.new",
        "database/Tidrello_Database_User_backup.db.new",
        "database/Tidrello_Database_User_backup_crypted.sql.gz.new",
        "database/Tidrello_Database_User_crypted.sql.gz.3c4d5e6f.new",
        "database/Tidrello_Database_User_crypted.sql.gz.tidrello-tmp",
        "database/Tidrello_Database_User.db.tidrello-tmp",
        "database/Tidrello_Database_User.db.tidrello-tmp-journal",
        "database/Tidrello_Database_User_backup.db.tidrello-tmp",
        "database/Tidrello_Database_User_backup_2.db.tidrello-tmp",
        "json/settings.json.0badf00d.new",
        "json/settings.json.tidrello-tmp",
        "json/booking_link.json.00000000.new",
        "login.json.deadbeef.new",
        "login.json.tidrello-tmp",
        ".tidrello_import_Ab12Cd/database/Tidrello_Database_User.db",
        ".tidrello_import_Ab12Cd/login.json",
        ".tidrello_import.tidrello-tmp/json/settings.json",
    };
    const QStringList look_alikes = {
        "database/notes.txt",
        "database/Tidrello_Database_User_backup.db.new.old",
        "database/Tidrello_Database_User_backup_3.db.tidrello-tmp",
        "database/Tidrello_Database_User.db.1a2b3c4.new",
        "json/language.json.0badf00d.new.txt",
        "json/mine.json.tidrello-tmp",
        "login.json.deadbeef.new.keep",
        ".tidrello_import_Ab12Cd7/login.json",
        ".tidrello_import_/login.json",
        "program/settings.json.tidrello-tmp",
    };
    for (const QString& name : leftovers + look_alikes) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        write_bytes(path(name), "bytes of " + name.toUtf8());
    }
    const QMap<QString, QByteArray> before = files_with_bytes(working_folder);

    ASSERT_EQ(run_start().value_or(-1), 0) << start_failure().toStdString();
    EXPECT_EQ(gui->main_window_runs, 1);
    const QMap<QString, QByteArray> after = files_with_bytes(working_folder);
    for (const QString& name : leftovers) {
        EXPECT_FALSE(after.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(after.contains(".tidrello_import_Ab12Cd"));
    EXPECT_FALSE(after.contains(".tidrello_import.tidrello-tmp"));
    for (const QString& name : look_alikes) {
        EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
    }
}

// What stands at a temporary's name and is not the program's own would make every later write of its file
// fail: the start stops and names it, and leaves it where it is.
TEST_F(LeftoversAtTheStart, WhatIsNotTheProgramsOwnStopsTheStartNamedAndStays) {
    install();
    struct Case {
        const char* name;
        EntryKind kind;
        bool foreign_file;
        const char* kind_key;
    } cases[] = {
        {"json/settings.json.tidrello-tmp", EntryKind::folder, false, "file_kind_folder"},
        {"database/Tidrello_Database_User_backup.db.tidrello-tmp", EntryKind::fifo, false, "file_kind_fifo"},
        {"login.json.tidrello-tmp", EntryKind::socket, false, "file_kind_socket"},
        {"database/Tidrello_Database_User.db.tidrello-tmp", EntryKind::file, true,
         "file_kind_other_users_file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString at = path(c.name);
        // A file of another owner in a folder of a third one: in a folder of the user's, it would be the
        // user's own.
        const QByteArray holder = QFile::encodeName(QFileInfo(at).absolutePath());
        if (c.foreign_file ? !place_foreign_file(at) || ::chown(holder.constData(), 11111, 11111) != 0
                           : !place_entry(at, c.kind)) {
            ASSERT_TRUE(c.foreign_file) << "cannot place the entry";
            continue;
        }
        message_box.boxes.clear();
        platform.locked_folders.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
        ASSERT_EQ(run_start().value_or(-1), 1);
        EXPECT_EQ(start_failure().toStdString(),
                  text_of("english", "start_leftover_not_own")
                      .arg(QDir::toNativeSeparators(at), text_of("english", c.kind_key))
                      .toStdString());
        EXPECT_TRUE(QFileInfo(at).exists() || QFileInfo(at).isSymLink());
        EXPECT_EQ(gui->main_window_runs, 0);
        QFile::remove(at);
        QDir(at).removeRecursively();
        if (c.foreign_file) {
            ASSERT_EQ(::chown(holder.constData(), ::geteuid(), ::getegid()), 0);
        }
    }
}

// A file of the user's own where the import keeps its staging folder, of this version's name or of the
// one before, is told as the file it is, in the user's language; a file of another owner at a temporary's
// name in a folder of the user's own is the user's and goes. Used to be: both stopped the start as "a file
// of another user".
TEST_F(LeftoversAtTheStart, AFileWhereTheImportKeepsItsFolderIsToldAsAFileAndAnOwnFileOfAnotherOwnerGoes) {
    install();
    for (const char* language : {"english", "german"}) {
        const QByteArray settings = read_bytes(path("json/settings.json"));
        write_bytes(path("json/settings.json"),
                    QByteArray(settings).replace(R"("language_name": "english")",
                                                 QByteArray(R"("language_name": ")") + language + "\""));
        for (const char* name : {".tidrello_import.tidrello-tmp", ".tidrello_import_AbC123"}) {
            SCOPED_TRACE(std::string(language) + ", " + name);
            write_bytes(path(name), "the user's own notes");
            message_box.boxes.clear();
            platform.locked_folders.clear();
            pending_gui = std::make_unique<FakeGui>();
            gui = pending_gui.get();
            ASSERT_EQ(run_start().value_or(-1), 1);
            EXPECT_EQ(start_failure(), text_of(language, "start_leftover_not_own_folder")
                                           .arg(QDir::toNativeSeparators(path(name)),
                                                text_of(language, "file_kind_file")));
            EXPECT_EQ(read_bytes(path(name)), "the user's own notes");
            QFile::remove(path(name));
        }
        write_bytes(path("json/settings.json"), settings);
    }

    const QString leftover = path("database/Tidrello_Database_User.db.tidrello-tmp");
    if (!place_foreign_file(leftover)) {
        GTEST_SKIP() << "files of another owner need root";
    }
    message_box.boxes.clear();
    platform.locked_folders.clear();
    pending_gui = std::make_unique<FakeGui>();
    gui = pending_gui.get();
    ASSERT_EQ(run_start().value_or(-1), 0) << start_failure().toStdString();
    EXPECT_EQ(gui->main_window_runs, 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
}
