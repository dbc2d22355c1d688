// Faults met at start and while the database or the working folder cannot be written: locks held by
// other programs, unwritable folders, impossible stored dates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/export_passed_times.h"
#include "core/month_summary.h"
#include "platform/linux_platform.h"
#include "support/foreign_connection.h"
#include "test_clock_fixture.h"
#include "user_db_fixture.h"

namespace {

class StartWithCrashBackup : public ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        add_main(1, "Alpha");
        ASSERT_TRUE(db().add_backup({db().get_new_backupid(), 1, 2026, 3, 1, 2.0, 0, " - "}));
    }
    QString db_file() const { return path("database/Tidrello_Database_User.db"); }
};

}  // namespace

// The flag is read before the default account is renamed, so a write that fails at start no longer
// hides the crash backup; when even reading fails, the start must end instead of recording over it.
TEST_F(StartWithCrashBackup, TheBackupFlagIsReadBeforeAnyWriteAndAnUnreadableOneEndsTheStart) {
    ForeignConnection other(db_file());
    struct Case {
        const char* lock;
        bool flag_read;
    };
    // A writer's lock lets the flag be read while the rename fails; an exclusive one lets nothing be read.
    for (const Case& c : {Case{"IMMEDIATE", true}, Case{"EXCLUSIVE", false}}) {
        SCOPED_TRACE(c.lock);
        DataManager next(*app);
        next.get_user_db().set_db_config("database_unencrypted", "database", "Tidrello_Database_User", ".db");
        other.hold(c.lock);
        EXPECT_EQ(next.start_data_management(), c.flag_read);
        EXPECT_EQ(next.get_backup_found(), c.flag_read);
        other.release();
    }
    // The rows are untouched by either start.
    EXPECT_DOUBLE_EQ(db().get_backup_details_dict(1)->hours, 2.0);
}

TEST_F(StartWithCrashBackup, ClocksThatCannotBeLoadedLeaveTheRegistryAndTheWorkClockAsTheyWere) {
    ForeignConnection other(db_file());
    auto expect_nothing_loaded = [&] {
        EXPECT_TRUE(dm->get_main_account_clock_list().isEmpty());
        EXPECT_EQ(dm->get_default_clock(), nullptr);
        EXPECT_EQ(Clock::str_timedelta(work().get_total_time()), "00:00:00");
    };
    {
        SCOPED_TRACE("a damaged account row met after the default account and Alpha with its 2 h were loaded");
        // An id stored as a text that is no number is listed as 2, and no row has the id 2.
        other.exec("INSERT INTO accounts (accountid, account_kind, main_id, name, status) "
                   "VALUES ('2x', 1, 2, 'Damaged', 'open')");
        EXPECT_THROW(dm->load_open_clocks(true), std::exception);
        expect_nothing_loaded();
        other.exec("DELETE FROM accounts WHERE name = 'Damaged'");
    }
    {
        SCOPED_TRACE("a lock held by another connection");
        other.hold("EXCLUSIVE");
        EXPECT_THROW(dm->load_open_clocks(true), std::exception);
        other.release();
        expect_nothing_loaded();
    }

    // Once the lock is gone the same call loads each account once, with the backup's hours once.
    dm->load_open_clocks(true);
    EXPECT_EQ(dm->get_main_account_clock_list().size(), 2);
    EXPECT_EQ(Clock::str_timedelta(work().get_total_time()), "02:00:00");
}

// --- the single-instance lock -----------------------------------------------------------------------------

TEST(SingleInstanceLockFile, TellsAnotherInstanceFromAFolderThatCannotBeWritten) {
    QTemporaryDir dir;
    const QString lock_file = QDir(dir.path()).filePath(".tidrello.lock");
    auto foreign_lock = [&](qint64 age_seconds) {
        QFile::remove(lock_file);
        // The form QLockFile writes: process id, program name, host name.
        write_bytes(lock_file, "999999\nTidrello\nanother-host\n");
        QFile file(lock_file);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age_seconds),
                                     QFileDevice::FileModificationTime));
    };
    {
        SCOPED_TRACE("a fresh lock of another host is another instance");
        foreign_lock(0);
        LinuxPlatform platform;
        EXPECT_EQ(platform.lock_single_instance(dir.path()), InstanceLock::held_elsewhere);
    }
    {
        SCOPED_TRACE("an old lock of another host was left over and is taken over");
        foreign_lock(3600);
        LinuxPlatform platform;
        EXPECT_EQ(platform.lock_single_instance(dir.path()), InstanceLock::taken);
        LinuxPlatform second;
        EXPECT_EQ(second.lock_single_instance(dir.path()), InstanceLock::held_elsewhere);
    }
    {
        SCOPED_TRACE("no lock file can be made");
        LinuxPlatform platform;
        EXPECT_EQ(platform.lock_single_instance(QDir(dir.path()).filePath("missing/folder")),
                  InstanceLock::folder_not_writable);
        write_bytes(QDir(dir.path()).filePath("a_file"), "x");
        EXPECT_EQ(platform.lock_single_instance(QDir(dir.path()).filePath("a_file")),
                  InstanceLock::folder_not_writable);
    }
}

class LockedOutStart : public AppFixture {};

TEST_F(LockedOutStart, AnUnwritableFolderIsNotReportedAsASecondInstance) {
    platform.unwritable_folders.append(dir.path());
    EXPECT_EQ(make_app().run(), 1);
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title.toStdString(), "Tidrello start failed");
    EXPECT_TRUE(message_box.boxes[0].warning);
    EXPECT_TRUE(message_box.boxes[0].text.contains("cannot write to its folder"));
    EXPECT_TRUE(message_box.boxes[0].text.contains(QDir::toNativeSeparators(dir.path())));
    EXPECT_FALSE(message_box.boxes[0].text.contains("not only task"));
    EXPECT_TRUE(gui->login_kinds.isEmpty());
}

// --- settings that cannot be written ------------------------------------------------------------------------

TEST_F(LockedOutStart, ASettingThatCannotBeWrittenIsReportedOnceUntilAWriteSucceeds) {
    make_app();
    ASSERT_TRUE(app->load_settings());
    ASSERT_TRUE(app->change_settings("font_size", "12"));
    // The folder of the settings file goes: no temporary file can be made beside it.
    ASSERT_TRUE(QDir(path("json")).removeRecursively());
    EXPECT_FALSE(app->change_settings("font_size", "13"));
    EXPECT_FALSE(app->change_settings("style_name", "dark"));
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].text.toStdString(), "The settings could not be saved.");
    // The store keeps what its file holds, so that asking again writes the change.
    EXPECT_EQ(app->get_setting("font_size").toStdString(), "12");

    QDir(dir.path()).mkpath("json");
    EXPECT_TRUE(app->change_settings("font_size", "14"));
    QDir(path("json")).removeRecursively();
    EXPECT_FALSE(app->change_settings("font_size", "15"));
    EXPECT_EQ(message_box.boxes.size(), 2);
}

// --- impossible stored dates --------------------------------------------------------------------------------

class ImpossibleDates : public UserDbFixture {};

TEST_F(ImpossibleDates, KeepTheirYearAndMonthInTheSummaryAndTheExport) {
    int main = add_main("Main");
    ASSERT_TRUE(db->add_passed_times({db->get_new_passedid(), main, 2026, 2, 30, 1.5, 0, " - "}));
    ASSERT_TRUE(db->add_passed_times({db->get_new_passedid(), main, 2026, 4, 31, 2.0, 0, " - "}));

    MonthSummary summary(*db, *app, [](const QString& key) { return key; });
    auto tables = summary.get_passed_record_summary_dict_list();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0][0].first.toStdString(), "2026-02");

    RecordTable records = db->get_passed_times_with_accounts();
    ASSERT_EQ(records.size(), 2);
    auto sheets = PassedTimesExport::build_workbook(records, db->get_accounts_df(), {}, "%1");
    ASSERT_FALSE(sheets.isEmpty());
    const SheetModel& overview = sheets[0];
    ASSERT_EQ(overview.rows.size(), 2);
    auto first_three = [](const QList<SheetValue>& row) {
        return QStringList{std::get<QString>(row[0]), std::get<QDate>(row[1]).toString(Qt::ISODate),
                           std::get<QString>(row[2])};
    };
    EXPECT_EQ(first_three(overview.rows[0]), (QStringList{"2026-02", "2026-02-28", "Saturday"}));
    EXPECT_EQ(first_three(overview.rows[1]), (QStringList{"2026-04", "2026-04-30", "Thursday"}));
}
