/*
 * Follows the settings file through an App: the defaults of a first start, the migration of older
 * files, single changes, and values that are missing, odd or unreadable. Most tests put a file
 * into the fixture's working folder, let an App load it or start on it, and then look at the App's
 * answer, the file's bytes, or both. store_version builds the file an older or newer version would
 * have left, and stop_at_sign_in makes the start fail just after the migration, so that what is
 * then in the file is the migration's work alone. Key order counts throughout, which is why files
 * are read as ordered_json.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app.h"
#include "kill_points.h"
#include "platform/temporary_file.h"
#include "support/app_fixture.h"

namespace {

// The defaults in their order, as a first start must write them.
const char* const kDefaultKeys[][2] = {
    {"style_name", "light"},
    {"language_name", "english"},
    {"work_window_default", "list_work_window"},
    {"list_work_window_modus", "control_view"},
    {"list_work_window_pos_x", "None"},
    {"list_work_window_pos_y", "None"},
    {"bar_work_window_modus", "info_view"},
    {"bar_work_window_pos_x", "None"},
    {"bar_work_window_pos_y", "None"},
    {"font_size", "11"},
    {"font_family", "Segoe UI"},
    {"project_label_map", "project_no"},
    {"order_label_map", "order_no"},
    {"process_label_map", "operation_no"},
    {"response_code_map", "confirmation_no"},
    {"version", "1.12.4"},
    {"list_work_window_x", "None"},
    {"list_work_window_y", "None"},
    {"bar_work_window_x", "None"},
    {"bar_work_window_y", "None"},
    {"bar_work_window_attach_pos", "top"},
    {"geometry_factor", "1.1"},
    {"time_view_capture_tab", "single_times"},
    {"booking_rate_details", "on"},
    {"sleep_mode", "on"},
    {"sleep_mode_recording_period_hours", "8.0"},
    {"sleep_mode_without_interaction_hours", "2.0"},
    {"sec_back_up_path", ""},
    {"list_work_window_dynamic_opacity", "off"},
    {"bar_work_window_dynamic_opacity", "on"},
    {"dynamic_opacity", "80.0"},
    {"web_link_1_name", nullptr},
    {"web_link_1_url", nullptr},
    {"web_link_2_name", nullptr},
    {"web_link_2_url", nullptr},
    {"desktop_folder", ""},
    {"startup_folder", ""},
    {"web_link_3_name", ""},
    {"web_link_3_url", ""},
    {"web_link_4_name", ""},
    {"web_link_4_url", ""},
    {"simplify_after_two_month", "on"},
    {"booking_kind", "sum"},
    {"create_start_up_link", "off"},
    {"auto_minimize_mode", "on"},
    {"minimize_mode_without_interaction_minutes", "2"},
    {"timer_focus_time", "25"},
    {"timer_pause_time", "5"},
    {"open_booking_website_wait", "on"},
    {"open_booking_website_wait_time", "2"},
    {"list_work_window_attach_pos", "right"},
};

class Settings : public AppFixture {
protected:
    QString settings_path() const { return path("json/settings.json"); }
    // Needs a file that exists and parses, as the result is dereferenced unchecked.
    ordered_json stored() const { return *json_util::parse(read_bytes(settings_path())); }
    // Settings as a given version left them: the defaults with some keys changed and some missing.
    void store_version(const QString& version, const ordered_json& overrides = ordered_json::object(),
                       const std::vector<std::string>& missing = {}) {
        // An App of its own supplies the defaults, so the stored file follows the program's
        // current set of keys without starting the fixture's App.
        App probe_app = App(AppServices{time, scheduler, random, platform, message_box, nullptr, nullptr, {},
                                        dir.path(), dir.path()});
        ordered_json map = probe_app.get_default_settings_dict();
        map["version"] = version.toStdString();
        // A key that exists keeps its position when it is overwritten; an unknown one goes to the
        // end.
        for (const auto& item : overrides.items()) {
            map[item.key()] = item.value();
        }
        // Done last, so a key listed as missing is gone even if it was also overridden.
        for (const auto& key : missing) {
            map.erase(key);
        }
        write_bytes(settings_path(), QByteArray::fromStdString(json_util::dump_plain(map)));
    }
    // A database whose sign-in fails, so the start ends right after the migration.
    void stop_at_sign_in() {
        QDir(dir.path()).mkpath("database");
        // A plain database file beside a login file that names the encrypted configuration: the
        // sign-in is refused for the wrong database type before any window is shown.
        write_bytes(path("database/Tidrello_Database_User.db"), "x");
        write_bytes(path("login.json"),
                    R"({"user_db_config": "database_password_encrypted", "user_str_format": "l"})");
    }
};

}  // namespace

TEST_F(Settings, FirstStartWritesEveryDefaultInOrderInThePlainForm) {
    make_app().run();
    ordered_json file = stored();
    // The loop indexes the table by position, so a file with more keys than the table must end the
    // test here.
    ASSERT_EQ(file.size(), std::size(kDefaultKeys));
    size_t i = 0;
    for (const auto& item : file.items()) {
        EXPECT_EQ(item.key(), kDefaultKeys[i][0]);
        // A null value in the table means that only the key and its position are fixed, not the
        // value.
        if (kDefaultKeys[i][1] != nullptr) {
            EXPECT_EQ(item.value().get<std::string>(), kDefaultKeys[i][1]) << item.key();
        }
        ++i;
    }
    QByteArray bytes = read_bytes(settings_path());
    EXPECT_TRUE(bytes.startsWith(R"({"style_name": "light", "language_name": "english", )"));
    EXPECT_FALSE(bytes.contains('\n'));
    // Writing the parsed file again must give the same bytes, which covers spacing and escapes
    // over the whole file, not just its beginning.
    EXPECT_EQ(bytes.toStdString(), json_util::dump_plain(file));
}

TEST_F(Settings, GermanSystemLocaleGivesGermanDefault) {
    platform.locale = "de_DE";
    App& a = make_app();
    a.run();
    EXPECT_EQ(a.get_setting("language_name").toStdString(), "german");
    EXPECT_EQ(platform.process_locales.last().toStdString(), "de_DE.UTF-8");
    // Only the language is asked for, so no start is needed. German of another country does not
    // count as German here: de_AT gives English.
    platform.locale = "de_AT";
    EXPECT_EQ(App(AppServices{time, scheduler, random, platform, message_box, nullptr, nullptr, {}, dir.path(),
                              dir.path()})
                  .get_default_language()
                  .toStdString(),
              "english");
}

// The values expected in the file after the start. Where the update is refused they stay empty and
// are not looked at.
struct MigrationCase {
    const char* version;
    bool succeeds;
    const char* auto_minimize;
    const char* timer_focus;
    const char* timer_pause;
    const char* attach_pos;
};

class SettingsMigration : public Settings, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(SettingsMigration, StepsApplyByStoredVersion) {
    const MigrationCase& c = GetParam();
    // Each value differs from its default (40 against 25, "left" against "right"), so a kept value
    // cannot be mistaken for a reset one. The last key is unknown to the program and must survive.
    ordered_json user = {{"auto_minimize_mode", "off"},
                         {"timer_focus_time", "40"},
                         {"timer_pause_time", "10"},
                         {"list_work_window_attach_pos", "left"},
                         {"my_own_key", "kept"}};
    store_version(c.version, user, {"booking_kind"});
    stop_at_sign_in();
    // Taken before the App exists, to show that a refused update leaves the file byte for byte as
    // it was.
    QByteArray before = read_bytes(settings_path());
    App& a = make_app();
    std::optional<QString> failure = a.start_process();
    if (!c.succeeds) {
        EXPECT_EQ(failure.value_or("").toStdString(), "Update failed");
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        EXPECT_EQ(read_bytes(settings_path()), before);
        return;
    }
    // This failure is the intended one from stop_at_sign_in; reaching it means that the migration
    // went through.
    EXPECT_TRUE(failure.value_or("").startsWith("wrong database type")) << failure.value_or("").toStdString();
    ordered_json file = stored();
    EXPECT_EQ(file["auto_minimize_mode"], c.auto_minimize);
    EXPECT_EQ(file["timer_focus_time"], c.timer_focus);
    EXPECT_EQ(file["timer_pause_time"], c.timer_pause);
    EXPECT_EQ(file["list_work_window_attach_pos"], c.attach_pos);
    EXPECT_EQ(file["my_own_key"], "kept");
    // True for every accepted row but 1.13.0, since missing keys are added only when the stored
    // version is older.
    if (App::check_for_update_to_version_str(c.version, "1.12.4")) {
        // A key the settings lacked is appended at the end.
        EXPECT_EQ(file.items().begin().key(), "style_name");
        // The stored file ended in my_own_key, and booking_kind stands in the middle of the
        // defaults. Finding it last shows that the stored order was kept and not rebuilt from the
        // defaults.
        EXPECT_EQ(std::prev(file.end()).key(), "booking_kind");
        EXPECT_EQ(file["booking_kind"], "sum");
    }
}

// The rows stand on both sides of each limit: 1.10.0 is refused and 1.10.1 accepted; the timer
// values are reset at 1.10.5 and kept at 1.11.0; the other two are reset at 1.12.2 and kept at
// 1.12.3. 1.9.9 would rank above 1.10.1 if versions were compared as text.
INSTANTIATE_TEST_SUITE_P(
    Versions, SettingsMigration,
    ::testing::Values(MigrationCase{"1.10.0", false, "", "", "", ""},
                      MigrationCase{"1.9.9", false, "", "", "", ""},
                      MigrationCase{"1.10.1", true, "on", "1", "1", "right"},
                      MigrationCase{"1.10.5", true, "on", "1", "1", "right"},
                      MigrationCase{"1.11.0", true, "on", "40", "10", "right"},
                      MigrationCase{"1.12.2", true, "on", "40", "10", "right"},
                      MigrationCase{"1.12.3", true, "off", "40", "10", "left"},
                      // A downgrade migrates nothing.
                      MigrationCase{"1.13.0", true, "off", "40", "10", "left"}),
    [](const ::testing::TestParamInfo<MigrationCase>& info) {
        std::string name = std::string("v") + info.param.version;
        // Test names may hold only letters, digits and underscores, so 1.10.0 becomes v1_10_0.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST_F(Settings, VersionIsUpdatedOnlyAfterASuccessfulSignIn) {
    store_version("1.12.2");
    stop_at_sign_in();
    make_app().run();
    // With the old version still in the file, the next start goes through the migration steps
    // again, so they must bear being repeated.
    EXPECT_EQ(stored()["version"], "1.12.2");
    EXPECT_EQ(stored()["auto_minimize_mode"], "on");
}

TEST_F(Settings, VersionComparison) {
    struct Case {
        const char* current;
        const char* update;
        bool older;
    } cases[] = {{"1.12.3", "1.12.4", true}, {"1.12.4", "1.12.4", false}, {"1.12.4.0", "1.12.4", false},
                 {"1.9.9", "1.10.0", true},  {"2.0.0", "1.99.99", false}, {"1.12.4", "1.12.10", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(App::check_for_update_to_version_str(c.current, c.update), c.older) << c.current << " " << c.update;
    }
    auto v = version_text::convert_version_str_to_dict("1.12.4.7");
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 12);
    EXPECT_EQ(v.patch, 4);
}

TEST_F(Settings, ChangeWritesOnlyWhenTheValueChanges) {
    App& a = make_app();
    ASSERT_TRUE(a.load_settings());
    // With the file gone, its mere existence tells whether a change was written.
    QFile::remove(settings_path());
    a.change_settings("style_name", "light");
    EXPECT_FALSE(QFileInfo::exists(settings_path()));
    a.change_settings("style_name", "dark");
    EXPECT_EQ(stored()["style_name"], "dark");
    // The file was deleted, so this write came from the settings in memory, whole and in their
    // order.
    EXPECT_EQ(stored().items().begin().key(), "style_name");
}

// A power cut right after the settings were written must leave them, not an empty file: the new bytes
// reach the disk before they take the file's name, and the new name before the write counts as done.
TEST_F(Settings, EveryWriteOfTheSettingsIsOnTheDiskBeforeItIsDone) {
    App& a = make_app();
    const QString json = QFileInfo(path("json")).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(json));
    const std::string file = (json + "/settings.json").toStdString();
    const std::string temporary = (json + "/" + temporary_file_name("settings.json")).toStdString();
    const std::vector<std::string> durable = {"synced file " + temporary, "moved " + temporary + " to " + file,
                                              "synced folder " + json.toStdString()};
    // The order matters: the first write loads the settings that the second one changes.
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"the defaults at the first start", [&] { return a.load_settings(); }},
        {"a changed setting", [&] { return a.change_settings("style_name", "dark"); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        // Made anew for each write, so that the steps compared are this write's alone.
        const DiskSteps steps;
        ASSERT_TRUE(write());
        EXPECT_EQ(steps.taken(), durable);
    }
    EXPECT_EQ(stored()["style_name"], "dark");
}

TEST_F(Settings, NonAsciiValuesAreEscapedAndReadBack) {
    App& a = make_app();
    ASSERT_TRUE(a.load_settings());
    a.change_settings("sec_back_up_path", "/home/jörg/Sicherung ß");
    EXPECT_TRUE(read_bytes(settings_path()).contains(R"(j\u00f6rg)"));
    // A second App has nothing in memory from the first, so its value must come from the file.
    App& b = make_app();
    ASSERT_TRUE(b.load_settings());
    EXPECT_EQ(b.get_setting("sec_back_up_path").toStdString(), "/home/jörg/Sicherung ß");
}

TEST_F(Settings, MissingKeyFallsBackToItsDefault) {
    // The stored version is the current one, so the default comes from reading the setting and not
    // from a migration.
    store_version("1.12.4", ordered_json::object(), {"font_size"});
    App& a = make_app();
    ASSERT_TRUE(a.load_settings());
    EXPECT_EQ(a.get_setting("font_size").toStdString(), "11");
}

// A hand-edited size far outside the settings page's list would draw every text as empty boxes; it is
// read as the nearest size of the list, and the file keeps what was written.
TEST_F(Settings, AFontSizeOutsideTheListReadsAsTheNearestSizeOfTheList) {
    // Written value, then the value read. Sizes run from 8 to 12, so 99999 gives 12 and -40 gives
    // 8; 10.5, midway between two sizes, gives 10. Text that is no number, the empty one included,
    // gives the default 11.
    const char* cases[][2] = {
        {"99999", "12"}, {"13", "12"}, {"0", "8"}, {"-40", "8"}, {"7", "8"},
        {"10", "10"},    {"10.4", "10"}, {"10.5", "10"}, {"10.6", "11"}, {"big", "11"}, {"", "11"},
    };
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        store_version("1.12.4", {{"font_size", written}});
        App& a = make_app();
        ASSERT_TRUE(a.load_settings());
        EXPECT_EQ(a.get_setting("font_size").toStdString(), read);
        EXPECT_EQ(stored()["font_size"], written);
    }
}

TEST_F(Settings, UnreadableSettingsEndTheStartAndStayUntouched) {
    // Three ways to be unreadable: JSON that is cut off, valid JSON that is not an object, and an
    // object with a number where the settings hold text.
    for (QByteArray broken : {QByteArray("{\"style_name\": \"light\""), QByteArray("[1, 2]"),
                              QByteArray("{\"font_size\": 11}")}) {
        write_bytes(settings_path(), broken);
        // Each round is a start of its own, and the count of one box below must be this round's.
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        make_app().run();
        ASSERT_EQ(message_box.boxes.size(), 1);
        EXPECT_EQ(message_box.boxes[0].title.toStdString(), "Tidrello start failed");
        EXPECT_TRUE(message_box.boxes[0].text.contains("json/settings.json"));
        EXPECT_EQ(read_bytes(settings_path()), broken);
        platform.locked_folders.clear();
    }
}

TEST_F(Settings, ProcessLocaleFollowsTheLanguage) {
    App& a = make_app();
    ASSERT_TRUE(a.load_settings());
    a.set_local_format(QString("german"));
    a.set_local_format(QString("english"));
    a.set_local_format(QString("french"));
    // Loading the settings may set a locale as well, so only the last three calls are compared. A
    // language that is neither German nor English gets the English locale.
    QStringList tail = platform.process_locales.mid(platform.process_locales.size() - 3);
    EXPECT_EQ(tail, (QStringList{"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}));
}
