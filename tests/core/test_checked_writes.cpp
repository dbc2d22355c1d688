#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <set>

#include "core/file_copy.h"
#include "core/settings.h"
#include "platform/linux_platform.h"
#include "support/file_size_limit.h"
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
