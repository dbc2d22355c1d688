/*
 * Runs the application start against a temporary folder, with the window, message boxes, platform
 * and clock supplied by the fixture. A test lays out files and hooks first, then calls
 * make_app().run() and judges the start by its message boxes, the login windows asked for and the
 * bytes left on disk. Tests that start more than once clear the recorded folder locks and supply a
 * new FakeGui before each further start. A few tests query the App without running it, and one
 * exercises the real LinuxPlatform lock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/app.h"
#include "platform/linux_platform.h"
#include "support/app_fixture.h"
#include "support/german_address.h"

namespace {
class AppStart : public AppFixture {
protected:
    // Joins title and text of the boxes in the order shown. Comparing the whole list therefore
    // also proves that no further box appeared.
    QStringList box_texts() const {
        QStringList texts;
        for (const auto& box : message_box.boxes) {
            texts.append(box.title + ": " + box.text);
        }
        return texts;
    }
};
}  // namespace

TEST_F(AppStart, FirstStartWithAClosedSignUpWindowEndsWithSignUpFailed) {
    // The hook runs inside run(), when the login window would be open, so app already exists by
    // then. It changes the language but leaves sign_up_user_input_successful alone, which makes
    // the start end with 1 and a German message although the settings file still says English.
    gui->on_login = [this](const QString&) { app->default_language = "german"; };
    EXPECT_EQ(make_app().run(), 1);
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
    // In the language chosen in the window.
    EXPECT_EQ(box_texts(), QStringList{"Tidrello start failed: Registrierung fehlgeschlagen"});
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo(path("database")).isDir());
    // The settings stay as the start made them: an unfinished sign-up changes no file.
    EXPECT_TRUE(read_bytes(path("json/settings.json")).contains(R"("language_name": "english")"));
    EXPECT_EQ(gui->main_window_runs, 0);
}

// The sign-up used to delete the login file before its window opened and to reset the settings when it
// closed: whenever the start had come there for an installation it could not see whole, they were lost.
TEST_F(AppStart, OnlyACompletedSignUpReplacesAnOldLoginFileAndTheSettings) {
    // The login file names an encrypted database, but no database file is written here, so the
    // start asks for a sign-up and not a sign-in.
    const QByteArray old_login = R"({"user_db_config": "database_password_encrypted", "user_str_format": "l"})";
    const QByteArray settings = R"({"language_name": "german", "style_name": "dark", "sec_back_up_path": "/media/stick"})";
    write_bytes(path("login.json"), old_login);
    write_bytes(path("json/settings.json"), settings);
    gui->on_login = [this](const QString&) {
        // Checked from within the hook because only this moment shows that the old login file is
        // still there while the window is open; a check after run() could not tell it from a file
        // written back later.
        EXPECT_TRUE(QFileInfo::exists(path("login.json")));
        app->default_language = "english";
    };
    make_app().run();
    EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
    EXPECT_EQ(box_texts(), QStringList{"Tidrello start failed: sign up failed"});
    EXPECT_EQ(read_bytes(path("login.json")), old_login);
    EXPECT_EQ(read_bytes(path("json/settings.json")), settings);

    // The second start needs a fresh state: the first App is destroyed, its folder lock forgotten
    // and a new FakeGui made. gui must be pointed at the new object before on_login is set, or the
    // hook would go to the one from the first start.
    app.reset();
    platform.locked_folders.clear();
    pending_gui = std::make_unique<FakeGui>();
    gui = pending_gui.get();
    gui->on_login = [this](const QString&) {
        app->default_language = "english";
        app->sign_up_dict.sign_up_db_config = "database_unencrypted";
        // This flag marks the sign-up as completed. With it run() returns 0 and both files are
        // replaced; in the first start it stayed unset and neither changed.
        app->sign_up_user_input_successful = true;
    };
    EXPECT_EQ(make_app().run(), 0);
    EXPECT_EQ(read_bytes(path("login.json")).toStdString(),
              R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
    // The defaults with the language chosen in the window.
    EXPECT_EQ(app->get_settings_dict(), app->get_default_settings_dict());
    EXPECT_EQ(app->get_setting("language_name").toStdString(), "english");
    // The settings are compared in memory above and as bytes on disk here, so a start that updated
    // only one of the two would fail.
    EXPECT_EQ(read_bytes(path("json/settings.json")).toStdString(),
              json_util::dump_plain(app->get_default_settings_dict()));
}

TEST_F(AppStart, SecondInstanceIsRefused) {
    // Listing the folder here makes the platform report its lock as held by another instance, so
    // it has to happen before run().
    platform.foreign_locks.append(dir.path());
    make_app().run();
    EXPECT_EQ(box_texts(), (QStringList{"No access: An Tidrello application is already running.",
                                        "Tidrello start failed: not only task"}));
    for (const auto& box : message_box.boxes) {
        EXPECT_TRUE(box.warning) << box.title.toStdString();
    }
    // Nothing was touched.
    EXPECT_FALSE(QFileInfo::exists(path("json/settings.json")));
    EXPECT_TRUE(gui->login_kinds.isEmpty());
}

TEST(SingleInstanceLock, SecondLockOnTheSameFolderFailsUntilTheFirstIsGone) {
    QTemporaryDir dir;
    // Held by pointer so that reset() can destroy it in the middle of the test. The lock lives as
    // long as its platform object and belongs to one folder, which is why second may still take
    // other while dir is held.
    auto first = std::make_unique<LinuxPlatform>();
    LinuxPlatform second;
    QTemporaryDir other;
    ASSERT_EQ(first->lock_single_instance(dir.path()), InstanceLock::taken);
    EXPECT_EQ(second.lock_single_instance(dir.path()), InstanceLock::held_elsewhere);
    EXPECT_EQ(second.lock_single_instance(other.path()), InstanceLock::taken);
    first.reset();
    LinuxPlatform third;
    EXPECT_EQ(third.lock_single_instance(dir.path()), InstanceLock::taken);
}

// Either kind of database file, plain or encrypted, is enough to stop the start when login.json is
// missing. No login file may be created and the database must keep its bytes.
TEST_F(AppStart, DatabaseWithoutLoginFileStopsTheStart) {
    for (const char* name : {"database/Tidrello_Database_User.db", "database/Tidrello_Database_User_crypted.sql.gz"}) {
        // Each pass begins with an empty database folder; otherwise the plain file of the first
        // pass would still be there in the second and the encrypted name would not be tested
        // alone.
        QDir(path("database")).removeRecursively();
        QDir(dir.path()).mkpath("database");
        write_bytes(path(name), "data");
        message_box.boxes.clear();
        platform.locked_folders.clear();
        pending_gui = std::make_unique<FakeGui>();
        make_app().run();
        EXPECT_EQ(box_texts(),
                  QStringList{"Tidrello start failed: Please store the correct login file in your Tidrello directory"});
        EXPECT_EQ(read_bytes(path(name)), QByteArray("data"));
        EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    }
}

TEST_F(AppStart, SignInRefusesConfigurationsThisBuildDoesNotOffer) {
    QDir(dir.path()).mkpath("database");
    // The plain database stays in place for both cases. That is what makes the second one a
    // mismatch, since its login file asks for the encrypted file.
    write_bytes(path("database/Tidrello_Database_User.db"), "data");
    struct Case {
        const char* config;
        const char* text;
    } cases[] = {
        {"database_username_encrypted", "no permission, database username encrypted not supported"},
        // Naming the file the login file asks for and the one that is there.
        {"database_password_encrypted",
         "wrong database type: the login file login.json names the database file "
         "%1, which is missing, while the database file %2 is there."},
    };
    for (const auto& c : cases) {
        write_bytes(path("login.json"),
                    QByteArray(R"({"user_db_config": ")") + c.config + R"(", "user_str_format": "l"})");
        message_box.boxes.clear();
        platform.locked_folders.clear();
        pending_gui = std::make_unique<FakeGui>();
        make_app().run();
        // An assertion and not an expectation, because the lines below index the first box.
        ASSERT_EQ(box_texts().size(), 1);
        // %1 is the file the login file asks for and %2 the one present. The first case has no
        // placeholders, so its text comes out unchanged.
        const QString text = QString(c.text).arg(path("database/Tidrello_Database_User_crypted.sql.gz"),
                                                 path("database/Tidrello_Database_User.db"));
        EXPECT_TRUE(box_texts()[0].startsWith("Tidrello start failed: " + text))
            << box_texts()[0].toStdString();
    }
}

TEST_F(AppStart, PcStartTimeIsKnownOnlyBetweenSixMinutesAndOneDay) {
    App& a = make_app();
    struct Case {
        qint64 uptime_s;
        bool known;
    } cases[] = {{359, false}, {360, true}, {86399, true}, {86400, false}, {0, false}, {200000, false}};
    for (const auto& c : cases) {
        // The extra 999 ms show that the limits work on whole seconds: 359.999 s is still below
        // six minutes (360 s), and 86399.999 s is still below one day (86400 s).
        time.set_uptime_ms(c.uptime_s * 1000 + 999);
        auto start = a.system_start_check();
        ASSERT_EQ(start.has_value(), c.known) << c.uptime_s;
        if (start) {
            // The start time is the present minus the uptime, so the distance back to now must
            // give the uptime again.
            EXPECT_EQ(start->secsTo(time.now_local()), c.uptime_s);
        }
    }
}

TEST_F(AppStart, ActionStateMovesOnlyThroughItsSetters) {
    App& a = make_app();
    // The state before any setter is called, and without run().
    EXPECT_EQ(a.get_action_state().toStdString(), "disabled");
    a.set_action_state_normal();
    EXPECT_EQ(a.get_action_state().toStdString(), "normal");
    a.set_action_state_study();
    EXPECT_EQ(a.get_action_state().toStdString(), "study");
    a.set_action_state_end_of_work();
    EXPECT_EQ(a.get_action_state().toStdString(), "endofwork");
}

TEST_F(AppStart, BuildProfileAndTexts) {
    App& a = make_app();
    EXPECT_EQ(a.get_name().toStdString(), "Tidrello");
    EXPECT_EQ(a.get_app_version().toStdString(), "1.12.4");
    EXPECT_TRUE(a.get_sign_option_database_unencrypted());
    EXPECT_TRUE(a.get_sign_option_database_password_encrypted());
    EXPECT_FALSE(a.get_sign_option_database_username_encrypted());
    EXPECT_FALSE(a.get_booking_link_access());
    // This ending completes the name Tidrello_Database_User_crypted.sql.gz, which the tests above
    // write and expect, so a change here has to be made there too.
    EXPECT_EQ(a.get_db_name_ending_dict().value("database_password_encrypted").toStdString(), "_crypted.sql.gz");
    EXPECT_TRUE(a.get_license().startsWith("MIT License"));
    // The text must match the LICENSE file of the source tree in full, not just in its heading.
    EXPECT_EQ(a.get_license(), QString::fromUtf8(read_bytes(QString(TIDRELLO_SOURCE_DIR) + "/LICENSE")));
    for (const char* language : {"english", "german"}) {
        QString policy = a.get_privacy_policy_dict().value(language);
        EXPECT_TRUE(policy.contains("2024")) << language;
        EXPECT_TRUE(policy.contains("the Tidrello project")) << language;
        EXPECT_FALSE(policy.contains(QString::fromUtf8("Benutzernamen"))) << language;
    }
    // The German policy says "du", as the program's other German texts do.
    EXPECT_EQ(formal_address(a.get_privacy_policy_dict().value("german")), QStringList());
}

TEST_F(AppStart, MissingLanguageFileEndsTheStartWithAClearText) {
    // With the text table gone the start still has to name the missing file in a single box, so
    // this message cannot depend on language.json, and no login window may open.
    QFile::remove(path("json/language.json"));
    make_app().run();
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_TRUE(message_box.boxes[0].text.contains("json/language.json"));
    EXPECT_TRUE(gui->login_kinds.isEmpty());
}
