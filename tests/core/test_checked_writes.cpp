#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <set>

#include "core/account_exchange.h"
#include "core/file_copy.h"
#include "core/settings.h"
#include "platform/linux_platform.h"
#include "support/entry_layouts.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "test_clock_fixture.h"
#include "test_sql_fixture.h"

namespace {

// One whole-file writer of the program: it rewrites a file that holds data, and says whether it did.
struct Writer {
    const char* name;
    // Makes the old file; gives its path and the size of the content the rewrite writes (or -1 when
    // only an upper bound is known: the rewrite's content is larger than the old file).
    std::function<std::pair<QString, qint64>()> prepare;
    std::function<bool()> rewrite;
};

QStringList folder_entries(const QString& file) {
    return QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Bytes after which the disk is full: the edges of the usual buffer sizes and points spread over the file.
std::set<qint64> failure_points(qint64 content_size) {
    std::set<qint64> points = {0, 1, 100, 4095, 4096, 4097, 16383, 16384, 16385, 65535, 65536, 65537,
                               131073, content_size - 1};
    for (int k = 1; k < 24; ++k) {
        points.insert(content_size * k / 24);
    }
    std::erase_if(points, [&](qint64 n) { return n < 0 || n >= content_size; });
    return points;
}

class CheckedWrites : public SqlFixture {};

}  // namespace

TEST_F(CheckedWrites, AWriteThatRunsOutOfSpaceAnywhereKeepsTheOldFileAndSaysSo) {
    std::unique_ptr<SqlUserDataManager> db;
    int next_record = 0;
    std::unique_ptr<SettingsStore> settings;
    int next_setting = 0;
    const QByteArray copy_source = [] {
        QByteArray bytes;
        for (int i = 0; i < 300000; ++i) {
            bytes.append(static_cast<char>((i * 7919LL) >> 3));
        }
        return bytes;
    }();
    Shortcut shortcut{path("autostart"), "Tidrello_Link", path("Tidrello"), "Tidrello - Link",
                      path("Logo.ico"), path(".")};

    const QList<Writer> writers = {
        {"encrypted database",
         [&] {
             db = created(kPassword);
             db->run_in_transaction([&] {
                 for (; next_record < 4000; ++next_record) {
                     db->add_passed_times({next_record, 0, 2026, 3, 2, next_record / 7.0, 0,
                                           QString("record %1 %2").arg(next_record).arg(next_record * 7919)});
                 }
             });
             return std::pair{db_file(kPassword), qint64(-1)};
         },
         [&] {
             try {
                 db->add_passed_times({next_record, 0, 2026, 3, 2, 1.5, 0, "one more record"});
             } catch (const DbError&) {
                 return false;
             }
             ++next_record;
             return true;
         }},
        {"settings",
         [&] {
             ordered_json defaults = ordered_json::object();
             for (int i = 0; i < 2000; ++i) {
                 defaults["setting_" + std::to_string(i)] = "value " + std::to_string(i);
             }
             settings = std::make_unique<SettingsStore>(path("json/settings.json"), defaults);
             EXPECT_TRUE(settings->load());
             return std::pair{settings->file_path(), qint64(-1)};
         },
         [&] {
             return settings->change("setting_" + QString::number(next_setting++), QString(40, 'x'));
         }},
        {"copy of a file",
         [&] {
             QDir().mkpath(path("copies"));
             write_bytes(path("source.bin"), copy_source);
             write_bytes(path("copies/target.bin"), QByteArray(100000, 'o'));
             return std::pair{path("copies/target.bin"), qint64(copy_source.size())};
         },
         [&] { return file_copy::copy_atomically(path("source.bin"), path("copies/target.bin")); }},
        {"copy into the second backup folder",
         [&] {
             QDir().mkpath(path("backup/database"));
             write_bytes(path("source.bin"), copy_source);
             write_bytes(path("backup/database/target.bin"), QByteArray(100000, 'o'));
             return std::pair{path("backup/database/target.bin"), qint64(copy_source.size())};
         },
         [&] { return file_copy::copy_into_folder(path("source.bin"), path("backup"), "database/target.bin"); }},
        {"start-up shortcut",
         [&] {
             QDir().mkpath(shortcut.folder);
             write_bytes(path("autostart/Tidrello_Link.desktop"), "[Desktop Entry]\nName=old\n");
             return std::pair{path("autostart/Tidrello_Link.desktop"),
                              qint64(LinuxPlatform::desktop_entry(shortcut).value().size())};
         },
         [&] { return LinuxPlatform().make_shortcut(shortcut); }},
    };

    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        auto [file, content_size] = writer.prepare();
        const QByteArray old_bytes = read_bytes(file);
        ASSERT_FALSE(old_bytes.isEmpty());
        const QStringList old_entries = folder_entries(file);
        if (content_size < 0) {
            content_size = old_bytes.size();
        }
        for (qint64 full_after : failure_points(content_size)) {
            SCOPED_TRACE(full_after);
            bool reported_success = true;
            {
                FileSizeLimit full_disk(static_cast<rlim_t>(full_after));
                reported_success = writer.rewrite();
            }
            EXPECT_FALSE(reported_success);
            ASSERT_EQ(read_bytes(file), old_bytes);
            EXPECT_EQ(folder_entries(file), old_entries);
        }
        // With room on the disk the same rewrite goes through.
        EXPECT_TRUE(writer.rewrite());
        EXPECT_NE(read_bytes(file), old_bytes);
        EXPECT_EQ(folder_entries(file), old_entries);
    }
    // What the failed saves did not write is not in the database either.
    EXPECT_EQ(reopened(kPassword)->get_passed_times_with_accounts().size(), 4001);
    SettingsStore reread(path("json/settings.json"), ordered_json::object());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.get("setting_" + QString::number(next_setting - 1)), QString(40, 'x'));
}

TEST_F(CheckedWrites, AFailedSettingsChangeKeepsTheOldValueAndIsWrittenWhenAskedAgain) {
    SettingsStore settings(path("json/settings.json"), ordered_json{{"style_name", "light"}});
    ASSERT_TRUE(settings.load());
    const QByteArray old_bytes = read_bytes(settings.file_path());
    {
        FileSizeLimit full_disk(0);
        EXPECT_FALSE(settings.change("style_name", "dark"));
        EXPECT_FALSE(settings.change("new_key", "x"));
    }
    EXPECT_EQ(settings.get("style_name"), "light");
    EXPECT_FALSE(settings.map().contains("new_key"));
    EXPECT_EQ(read_bytes(settings.file_path()), old_bytes);
    EXPECT_TRUE(settings.change("style_name", "dark"));
    SettingsStore reread(settings.file_path(), ordered_json::object());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.get("style_name"), "dark");
}

// A user who keeps the encrypted database on a synced drive links its live file there. The link is followed
// once, when the database is opened at sign-in: the container is written where it led, the user's link stays
// a link, and a link planted later at that place is replaced there, never written through.
TEST_F(CheckedWrites, ALinkedEncryptedDatabaseIsWrittenWhereItsLinkLedAtSignIn) {
    QTemporaryDir drive;
    const QString kept = drive.filePath("Tidrello_Database_User_crypted.sql.gz");
    const QString victim = drive.filePath("victim");
    write_bytes(victim, "someone else's file");
    created(kPassword)->add_passed_times({1, 0, 2026, 3, 2, 1, 0, "before"});
    ASSERT_TRUE(QFile::rename(db_file(kPassword), kept));
    ASSERT_TRUE(QFile::link(kept, db_file(kPassword)));

    auto db = reopened(kPassword);
    db->add_passed_times({2, 0, 2026, 3, 2, 1, 0, "through the user's link"});
    EXPECT_TRUE(QFileInfo(db_file(kPassword)).isSymLink());
    EXPECT_EQ(QFileInfo(db_file(kPassword)).symLinkTarget(), kept);
    EXPECT_TRUE(QFileInfo(kept).isFile() && !QFileInfo(kept).isSymLink());

    // Another process swaps the file on the drive for a link to someone else's file.
    const QByteArray saved = read_bytes(kept);
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(QFile::link(victim, kept));
    db->add_passed_times({3, 0, 2026, 3, 2, 1, 0, "after the swap"});
    EXPECT_EQ(read_bytes(victim).toStdString(), "someone else's file");
    EXPECT_FALSE(QFileInfo(kept).isSymLink());
    EXPECT_NE(read_bytes(kept), saved);
    db.reset();
    EXPECT_EQ(reopened(kPassword)->get_passed_times_with_accounts().size(), 3);
}

// --- what stands at a name the program writes -------------------------------------------------------------

namespace {

// The bytes of a regular file; for anything else a mark, since reading a FIFO would wait.
QByteArray file_bytes(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? read_bytes(path) : QByteArray("(no file: ") + (info.isSymLink() ? "a link)" : "none)");
}

// The names the program writes, in the order of PlantedEntries::names().
const char* const kWrittenNames[] = {
    "live_encrypted_file",
    "latest_copy",
    "previous_copy",
    "copy_temporary",
    "settings",
    "exchange_export",
    "workbook_export",
    "second_backup_settings",
    "second_backup_login_file",
    "second_backup_database",
    "second_backup_previous_copy",
};

// A name the program writes, and the write that reaches it.
struct WrittenName {
    // Where the entry is planted, once the working folder holds everything an installation has by then.
    std::function<QString()> path;
    // The program's own write; true when it says it succeeded.
    std::function<bool()> write;
    // What the name holds after a successful write; no value: the name is the write's temporary and is
    // gone afterwards.
    std::function<std::optional<QByteArray>()> expected;
    // The name is chosen among free ones: one that is taken is passed over, and left as it stands.
    bool taken_passed_over = false;
    // One of the copies' rotation: a refused rotation leaves both copies as they were.
    bool rotation = false;
    // The write's temporary: what is not the program's own there, a FIFO too, stays and refuses the write.
    bool temporary = false;
};

struct PlantedLayout {
    int name;
    EntryKind kind;
    bool encrypted;
};

class PlantedEntries : public ClockFixture, public ::testing::WithParamInterface<PlantedLayout> {
  protected:
    void SetUp() override {
        encrypted = GetParam().encrypted;
        ClockFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        add_main(1, "A");
        write_bytes(path("login.json"), R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
        dm->load_open_clocks();
        // Two ends of work and an export before: both copies are there, the second backup has sent its files
        // once, and the workbook has its name.
        ASSERT_TRUE(QDir().mkpath(backup("")));
        app->change_settings("sec_back_up_path", backup(""));
        for (int day = 0; day < 2; ++day) {
            ASSERT_EQ(end_of_work(), "second_back_up_done");
        }
        ASSERT_TRUE(QDir().mkpath(program("TIME_ACCOUNT_EXPORT")));
        ASSERT_TRUE(QDir().mkpath(program("TIME_DATA_REPORT_EXPORT")));
        ASSERT_FALSE(dm->export_passed_times_df(program("TIME_DATA_REPORT_EXPORT"), &workbook));
        ASSERT_TRUE(QFile::remove(workbook));
    }
    void TearDown() override { restore_rights(dir.path()); }

    QString end_of_work() {
        dm->deep_reset_clocks();
        dm->update_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600);
        return dm->set_end_of_work({});
    }
    QString live() { return db().db_file_path(); }
    QString copy(const char* suffix) {
        const QString ending = db().get_db_name_ending();
        return live().left(live().size() - ending.size()) + suffix + ending;
    }
    QString program(const QString& relative) const { return path("program/" + relative); }
    QString backup(const QString& relative) const { return outside.filePath("backup/" + relative); }
    QString backup_copy(const char* suffix) { return backup("database/" + QFileInfo(copy(suffix)).fileName()); }
    bool rotated() { return end_of_work() == "second_back_up_done" && !dm->get_rotation_failed(); }
    bool backed_up() { return end_of_work() == "second_back_up_done"; }

    const QList<WrittenName>& names() {
        if (!names_.isEmpty()) {
            return names_;
        }
        auto bytes_of = [](std::function<QString()> file) {
            return [file]() -> std::optional<QByteArray> { return file_bytes(file()); };
        };
        // A file that is what it should be read back as it is, and as a mark otherwise.
        auto checked = [](const QString& file, bool good) -> std::optional<QByteArray> {
            return good ? file_bytes(file) : QByteArray("(not what was written)");
        };
        names_ = {
            // the live encrypted file
            {[this] { return live(); },
             [this] {
                 try {
                     return db().add_passed_times({100, 1, 2026, 3, 2, 1.5, 0, "after the entry"});
                 } catch (const DbError&) {
                     return false;
                 }
             },
             // The next start finds the record in the file at the name.
             [this, checked] {
                 SqlUserDataManager again(*app);
                 const bool opened = again.start_db("database_password_encrypted", "database",
                                                    "Tidrello_Database_User", "_crypted.sql.gz", "secret-password");
                 return checked(live(), opened && again.get_passed_times_with_accounts().size() == 3);
             }},
            // the latest copy
            {[this] { return copy("_backup"); }, [this] { return rotated(); },
             bytes_of([this] { return live(); }), false, true},
            // the previous copy
            {[this] { return copy("_backup_2"); }, [this] { return rotated(); },
             [this]() -> std::optional<QByteArray> { return before.value(copy("_backup")); }, false, true},
            // the copy's temporary
            {[this] { return copy("_backup") + ".tidrello-tmp"; }, [this] { return rotated(); },
             [] { return std::optional<QByteArray>(); }, false, true, true},
            // the settings
            {[this] { return path("json/settings.json"); },
             [this] { return app->change_settings("style_name", "dark"); },
             [this, checked] {
                 SettingsStore settings(path("json/settings.json"), {});
                 return checked(path("json/settings.json"), settings.load() && settings.get("style_name") == "dark");
             }},
            // the exchange export
            {[this] { return program("TIME_ACCOUNT_EXPORT/Tidrello_TA_1.json"); },
             [this] {
                 std::optional<QString> file =
                     account_exchange::first_free_export_path(program("TIME_ACCOUNT_EXPORT"));
                 exported = file.value_or(QString());
                 return file && json_util::write_file(*file, account_exchange::export_object({{{"name", "A"}}}));
             },
             [this, checked] {
                 std::optional<ordered_json> read = json_util::read_file(exported);
                 return checked(exported, read && (*read)["0"]["name"] == "A");
             },
             true},
            // the workbook export
            {[this] { return workbook; },
             [this] { return !dm->export_passed_times_df(program("TIME_DATA_REPORT_EXPORT")); },
             [this, checked] { return checked(workbook, file_bytes(workbook).startsWith("PK")); }},
            // the second backup's settings
            {[this] { return backup("json/settings.json"); },
             [this] { return backed_up(); }, bytes_of([this] { return path("json/settings.json"); })},
            // the second backup's login file
            {[this] { return backup("login.json"); },
             [this] { return backed_up(); }, bytes_of([this] { return path("login.json"); })},
            // the second backup's database
            {[this] { return backup_copy(""); }, [this] { return backed_up(); },
             bytes_of([this] { return live(); })},
            // the second backup's previous copy
            {[this] { return backup_copy("_backup_2"); },
             [this] { return backed_up(); }, bytes_of([this] { return copy("_backup_2"); })},
        };
        return names_;
    }

    QTemporaryDir outside;
    // What the database files held before the write.
    QMap<QString, QByteArray> before;
    QString workbook;
    QString exported;
    QList<WrittenName> names_;
};

std::vector<PlantedLayout> planted_layouts() {
    std::vector<PlantedLayout> layouts;
    for (int name = 0; name < static_cast<int>(std::size(kWrittenNames)); ++name) {
        for (EntryKind kind : {EntryKind::link, EntryKind::dangling_link, EntryKind::folder, EntryKind::fifo}) {
            for (bool encrypted : {false, true}) {
                // The first name, the live file, is the encrypted one's: SQLite writes the plain one itself.
                if (name == 0 && !encrypted) {
                    continue;
                }
                layouts.push_back({name, kind, encrypted});
            }
        }
    }
    return layouts;
}

}  // namespace

// Anyone who can write into the working folder or the backup folder (a shared or synced one) can plant an
// entry at a name the program writes. A link there is replaced by the program's own file, never written
// through: the file it leads to stays as it was, and a link that leads nowhere makes nothing appear where
// it points. A FIFO is replaced as well; a folder is never replaced, and the write says it failed. At the
// name of a write's temporary a link goes, as a link, while a FIFO stays with the folder: neither is a
// leftover of the program's, and the write says it failed.
TEST_P(PlantedEntries, AWriteNeverReachesWhatAnEntryAtItsNameLeadsTo) {
    const WrittenName& name = names().at(GetParam().name);
    const EntryKind kind = GetParam().kind;
    SCOPED_TRACE(std::string(kWrittenNames[GetParam().name]) + ", " + entry_kind_name(kind));
    const QString at = name.path();
    const QString target = QDir::cleanPath(link_target_for(at));
    ASSERT_TRUE(place_entry(at, kind, "someone else's file"));
    for (const QString& file : {live(), copy("_backup"), copy("_backup_2")}) {
        before[file] = file_bytes(file);
    }

    const bool taken = name.taken_passed_over && kind != EntryKind::dangling_link;
    const bool refused = kind == EntryKind::folder || (name.temporary && kind == EntryKind::fifo);
    const bool written = name.write();
    EXPECT_EQ(written, taken || !refused);
    if (kind == EntryKind::link) {
        EXPECT_EQ(file_bytes(target).toStdString(), "someone else's file");
    }
    EXPECT_FALSE(QFileInfo::exists(target + ".gone"));
    const QFileInfo entry(at);
    if (taken) {
        EXPECT_TRUE(exported.endsWith("Tidrello_TA_2.json")) << exported.toStdString();
        EXPECT_EQ(entry.isSymLink(), kind == EntryKind::link);
        EXPECT_EQ(file_kind(exported), FileKind::regular);
        return;
    }
    if (!written) {
        EXPECT_FALSE(entry.isSymLink());
        EXPECT_EQ(file_kind(at), kind == EntryKind::folder ? FileKind::folder : FileKind::fifo);
        if (name.rotation) {
            EXPECT_EQ(file_bytes(copy("_backup")), before.value(copy("_backup")));
            EXPECT_EQ(file_bytes(copy("_backup_2")), before.value(copy("_backup_2")));
            const QString temporary = copy("_backup") + ".tidrello-tmp";
            EXPECT_TRUE(at == temporary || !QFileInfo::exists(temporary));
        }
        return;
    }
    // Neither copy is ever a link after a rotation: what the second backup sends is the program's own.
    for (const char* suffix : {"_backup", "_backup_2"}) {
        EXPECT_FALSE(QFileInfo(copy(suffix)).isSymLink()) << suffix;
    }
    const std::optional<QByteArray> expected = name.expected();
    if (!expected) {
        EXPECT_FALSE(entry.exists() || entry.isSymLink());
        EXPECT_EQ(file_bytes(copy("_backup")), file_bytes(live()));
        return;
    }
    EXPECT_TRUE(entry.isFile() && !entry.isSymLink());
    EXPECT_FALSE(expected->isEmpty());
    EXPECT_EQ(file_bytes(at), *expected);
}

INSTANTIATE_TEST_SUITE_P(EveryWrittenName, PlantedEntries, ::testing::ValuesIn(planted_layouts()),
                         [](const auto& info) {
                             return std::string(kWrittenNames[info.param.name]) + "_" +
                                    entry_kind_name(info.param.kind) +
                                    (info.param.encrypted ? "_encrypted" : "_plain");
                         });

// An earlier export that its user made read-only is replaced as before, and keeps its permissions: the
// spreadsheet library opens the writer's own temporary file once more by its name, which the owner may
// write until the workbook is whole.
TEST_F(ClockFixture, AReadOnlyEarlierWorkbookIsReplacedAndStaysReadOnly) {
    add_main(1, "A");
    dm->load_open_clocks();
    main_clock(1)->start();
    time.advance_seconds(3600);
    ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    const QString folder = path("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString workbook;
    ASSERT_FALSE(dm->export_passed_times_df(folder, &workbook));
    write_bytes(workbook, "the earlier export");
    ASSERT_TRUE(QFile::setPermissions(workbook, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    std::optional<SavingFailure> failure;
    {
        OrdinaryUser user;
        failure = dm->export_passed_times_df(folder);
    }
    EXPECT_FALSE(failure) << failure->detail.toStdString();
    EXPECT_TRUE(read_bytes(workbook).startsWith("PK"));
    EXPECT_EQ(QFileInfo(workbook).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}
