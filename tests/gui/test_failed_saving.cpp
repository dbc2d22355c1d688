// Closing the recording when the day cannot be stored, on real files: the folder moved away (a USB stick
// mounted elsewhere), a folder the user may not write, a full disk, a damaged file. The summary says that
// the day was not saved and why, every clock stays at what the summary shows however long the program
// runs on, the crash backup takes those times, and "Close recording" once the cause is mended stores
// exactly them. Used to be: the running account's clock went on counting (the status bar's work time with
// it), the summary was titled "Recording closed and saved" with a bare "failed", the second backup "failed"
// without a folder chosen, and the retry stored the time that had passed since.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "core/app.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_status.h"
#include "support/entry_layouts.h"
#include "support/file_size_limit.h"
#include "support/foreign_connection.h"
#include "support/ordinary_user.h"
#include "support/read_only_mount.h"
#include "support/sqlite_faults.h"
#include "test_capture_fixture.h"

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;

enum class Cause { missing_folder, no_permission, read_only_drive, disk_full, damaged };

struct Saving {
    Cause cause;
    bool encrypted;
    const char* language;
};

std::string saving_name(const ::testing::TestParamInfo<Saving>& info) {
    const char* causes[] = {"missing_folder", "no_permission", "read_only_drive", "disk_full", "damaged"};
    return std::string(causes[static_cast<int>(info.param.cause)]) +
           (info.param.encrypted ? "_encrypted" : "_plain") + "_" + info.param.language;
}

// Every cause in both configurations, and the summary in German too. The encrypted database is held in
// memory for the run: a file damaged behind it is simply replaced by the next saving.
std::vector<Saving> all_savings() {
    std::vector<Saving> savings;
    for (bool encrypted : {false, true}) {
        for (Cause cause : {Cause::missing_folder, Cause::no_permission, Cause::read_only_drive,
                            Cause::disk_full, Cause::damaged}) {
            if (!(encrypted && cause == Cause::damaged)) {
                savings.push_back({cause, encrypted, "english"});
            }
        }
        savings.push_back({Cause::no_permission, encrypted, "german"});
    }
    return savings;
}

}  // namespace

// The account Alpha, in either configuration; the day closed by the tests: the default account 10
// minutes, then Alpha 20 minutes and 4 seconds, four seconds after the last automatic backup.
class ClosedDay : public CaptureFixture {
protected:
    explicit ClosedDay(bool program_tables = false, bool encrypted = false) : CaptureFixture(program_tables) {
        if (encrypted) {
            QFile::remove(path("database/Tidrello_Database_User.db"));
            EXPECT_TRUE(db().create_db("database_password_encrypted", "database", "Tidrello_Database_User",
                                       "_crypted.sql.gz", "pw"));
            EXPECT_TRUE(db().start_db("database_password_encrypted", "database", "Tidrello_Database_User",
                                      "_crypted.sql.gz", "pw"));
        }
        add_main(1, "Alpha");
        app->change_settings("auto_minimize_mode", "off");
        app->change_settings("sleep_mode", "off");
    }
    void record_the_day() {
        open();
        scheduler.advance(10 * kMinute);
        click(row(1)->lbl_activate_clock);
        scheduler.advance(20 * kMinute + 4 * kSecond);
    }
    QMap<int, double> stored_hours() {
        QMap<int, double> hours;
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            hours[row.accountid] += row.hours;
        }
        return hours;
    }
    QMap<int, double> backup_hours() {
        QMap<int, double> hours;
        for (int id : db().get_backup_account_id_list()) {
            hours[id] += db().get_backup_details_dict(id)->hours;
        }
        return hours;
    }
};

class FailedSaving : public ClosedDay, public ::testing::WithParamInterface<Saving> {
protected:
    FailedSaving() : ClosedDay(true, GetParam().encrypted) {
        app->change_settings("language_name", GetParam().language);
        dm->load_language_dict(GetParam().language);
    }
    ~FailedSaving() override {
        user.reset();
        full_disk.reset();
        drive.reset();
        restore_rights(dir.path());
    }
    // The main window's own wiring stays in place: the status bar shows what the user sees.
    void install_hooks(CaptureTab&) override {}

    QString live() { return db().db_file_path(); }
    QString text(const QString& key) const { return dm->language_text(key); }

    void make_it_fail() {
        switch (GetParam().cause) {
            case Cause::missing_folder:
                ASSERT_TRUE(QDir().rename(path("database"), path("database on the stick")));
                break;
            case Cause::no_permission:
                ASSERT_EQ(::chmod(QFile::encodeName(path("database")).constData(), 0555), 0);
                user.emplace();
                break;
            case Cause::read_only_drive:
                drive.emplace(path("database"));
                if (!drive->active()) {
                    GTEST_SKIP() << "no right to mount a drive read-only here";
                }
                break;
            case Cause::disk_full:
                full_disk.emplace(0);
                break;
            case Cause::damaged:
                whole_file = read_bytes(live());
                write_bytes(live(), QByteArray(whole_file.size(), 'x'));
                break;
        }
    }
    void mend() {
        switch (GetParam().cause) {
            case Cause::missing_folder:
                ASSERT_TRUE(QDir().rename(path("database on the stick"), path("database")));
                break;
            case Cause::no_permission:
                user.reset();
                ASSERT_EQ(::chmod(QFile::encodeName(path("database")).constData(), 0755), 0);
                break;
            case Cause::read_only_drive:
                drive.reset();
                break;
            case Cause::disk_full:
                full_disk.reset();
                break;
            case Cause::damaged:
                write_bytes(live(), whole_file);
                break;
        }
    }
    // Why the saving failed, as the summary must say it.
    QString reason() {
        const QString folder = QDir::toNativeSeparators(path("database"));
        switch (GetParam().cause) {
            case Cause::missing_folder:
                return text("saving_reason_missing_folder").arg(folder);
            case Cause::no_permission:
                return text("saving_reason_no_permission").arg(folder);
            case Cause::read_only_drive:
                return text("saving_reason_read_only_drive").arg(folder);
            case Cause::disk_full:
                return text("saving_reason_disk_full").arg(folder);
            case Cause::damaged:
                return text("saving_reason_damaged").arg("file is not a database");
        }
        return {};
    }

    MainWindowStatus& status() { return *gui_manager->main_window->status_frame; }
    // The times as the summary shows them: without allocation, Alpha, the work time.
    QStringList shown_times() {
        return {summary_value(text("without_allocation")), summary_value("Alpha"),
                summary_value(text("working_time"))};
    }
    QStringList clock_times() { return {total(0), total(1), Clock::str_timedelta(dm->get_work_time())}; }
    bool any_clock_running() {
        bool running = dm->get_work_clock()->get_runninig() || dm->get_pause_clock()->get_runninig();
        for (int id : {0, 1}) {
            running = running || clock(id)->get_runninig();
        }
        return running;
    }
    QMap<int, QPair<double, QDate>> stored_records() {
        QMap<int, QPair<double, QDate>> records;
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            records[row.accountid] = {row.hours, row.date_record};
        }
        return records;
    }

    std::optional<OrdinaryUser> user;
    std::optional<ReadOnlyMount> drive;
    std::optional<FileSizeLimit> full_disk;
    QByteArray whole_file;
};

TEST_P(FailedSaving, KeepsTheClocksAtTheSummarysTimesUntilARetryStoresExactlyThem) {
    record_the_day();
    const QDate closing_day = time.now_local().date();

    make_it_fail();
    if (IsSkipped()) {
        return;
    }
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(tab->head->get_last_status(), "failed");
    EXPECT_EQ(app->get_action_state(), "endofwork");
    EXPECT_FALSE(dm->get_times_saved());
    EXPECT_EQ(summary_title(), text("recording_closed_not_saved"));
    // The path breaks only at its separators, and the times' keeping is told once, in the data row.
    const QString saving = summary_value(text("saving_process"));
    EXPECT_EQ(QString(saving).remove(QChar(0x2060)).remove(QChar(0x200B)).toStdString(),
              ("🗙 " + text("saving_not_saved").arg(QDir::toNativeSeparators(live()), reason())).toStdString());
    // A break may come after a separator, never right after the path's leading one, nor within a name.
    const qsizetype start = saving.indexOf(QChar('/'));
    ASSERT_GE(start, 0);
    EXPECT_EQ(saving[start + 1], QChar(0x2060));
    for (qsizetype i = start + 2; i < saving.size(); ++i) {
        if (saving[i] == QChar(0x200B)) {
            EXPECT_EQ(saving[i - 1], QChar('/')) << i;
        }
    }
    EXPECT_TRUE(saving.contains(QString("/") + QChar(0x200B)));
    EXPECT_EQ(summary_value(text("back_up_2")), "🗙 " + text("no_folder"));
    // Under "NOT saved" the session row does not say that closing saves them.
    EXPECT_EQ(summary_value(text("data")), text("save_info_kept").arg(text("close_recording")));
    const QStringList shown = shown_times();
    EXPECT_EQ(shown, QStringList({"00:10:00", "00:20:04", "00:30:04"}));
    // The button offers the saving again, not a new recording that would reset the day.
    EXPECT_EQ(tab->head->btn_end_of_work->text(), "💾   " + text("close_recording"));

    // The program runs on: nothing counts, the status bar keeps the summary's work time.
    for (int minute = 0; minute < 7; ++minute) {
        scheduler.advance(kMinute);
        EXPECT_FALSE(any_clock_running()) << minute;
        EXPECT_EQ(clock_times(), shown) << minute;
        EXPECT_EQ(status().lbl_work_time->text(), shown.last()) << minute;
    }
    close_dialogs();

    // Once the cause is mended, the crash backup's next turn holds the stopped clocks' times.
    mend();
    scheduler.advance(3 * kMinute);
    const QMap<int, double> exact = {{0, 10 / 60.0}, {1, (20 * 60 + 4) / 3600.0}};
    EXPECT_EQ(backup_hours(), exact);
    EXPECT_EQ(clock_times(), shown);

    // "Close recording" again stores exactly those times, under the day the recording was closed.
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(tab->head->get_last_status(), "no_back_up_folder");
    EXPECT_TRUE(dm->get_times_saved());
    EXPECT_EQ(stored_records(),
              (QMap<int, QPair<double, QDate>>{{0, {exact[0], closing_day}}, {1, {exact[1], closing_day}}}));
    EXPECT_TRUE(backup_hours().isEmpty());
    EXPECT_EQ(summary_title(), text("recording_closed_saved"));
    EXPECT_EQ(summary_value(text("saving_process")), "✓");
    EXPECT_EQ(summary_value(text("data")), text("save_info"));
    EXPECT_EQ(shown_times(), shown);
    EXPECT_EQ(tab->head->btn_end_of_work->text(), text("start_new_recording"));
    close_dialogs();
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSaving, ::testing::ValuesIn(all_savings()), saving_name);

// What the user can do while the closed day waits for its saving, on a database folder that went away.
class UnsavedDay : public ClosedDay {
protected:
    void close_unsaved() {
        record_the_day();
        ASSERT_TRUE(QDir().rename(path("database"), path("database on the stick")));
        click(tab->head->btn_end_of_work);
        ASSERT_EQ(tab->head->get_last_status(), "failed");
    }
    void bring_back() { ASSERT_TRUE(QDir().rename(path("database on the stick"), path("database"))); }
};

// The crash backup takes the stopped clocks' times as soon as the saving failed, not at its next turn
// three minutes on: a crash before the cause is mended loses nothing of the day. Here the database refuses
// the day's records but takes the backup.
TEST_F(UnsavedDay, TheCrashBackupTakesTheStoppedTimesAtOnce) {
    record_the_day();
    ForeignConnection(path("database/Tidrello_Database_User.db"))
        .exec("CREATE TRIGGER refuse BEFORE INSERT ON passed_times BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The last automatic backup is four seconds older.
    EXPECT_DOUBLE_EQ(backup_hours().value(1), 20 / 60.0);
    click(tab->head->btn_end_of_work);
    ASSERT_EQ(tab->head->get_last_status(), "failed");
    EXPECT_DOUBLE_EQ(backup_hours().value(1), (20 * 60 + 4) / 3600.0);
    EXPECT_DOUBLE_EQ(backup_hours().value(0), 10 / 60.0);
    EXPECT_TRUE(stored_hours().isEmpty());
}

// SQLite reports "disk I/O error" for a commit it has written and synced when another program (a sync
// client, a cleaner) took its journal away just before SQLite removes it. The day is in the file, and the
// summary says so; the button then offers a new recording, and pressing it stores nothing more. Used to
// be: "NOT saved", and "Close recording" stored the day a second time.
TEST_F(UnsavedDay, AJournalTakenAwayAtTheEndOfTheSavingLeavesTheDaySavedOnce) {
    record_the_day();
    {
        const SqliteFault taken_away(SqliteFault::Kind::journal_taken_away);
        click(tab->head->btn_end_of_work);
        ASSERT_TRUE(taken_away.came());
    }
    EXPECT_EQ(tab->head->get_last_status(), "no_back_up_folder");
    EXPECT_TRUE(dm->get_times_saved());
    EXPECT_EQ(summary_title(), dm->language_text("recording_closed_saved"));
    EXPECT_EQ(summary_value(dm->language_text("saving_process")), "✓");
    const QMap<int, double> day = {{0, 10 / 60.0}, {1, (20 * 60 + 4) / 3600.0}};
    EXPECT_EQ(stored_hours(), day);
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
    EXPECT_EQ(tab->head->btn_end_of_work->text(), dm->language_text("start_new_recording"));
    close_dialogs();

    click(tab->head->btn_end_of_work);
    scheduler.advance(3 * kMinute);
    EXPECT_EQ(stored_hours(), day);
    EXPECT_EQ(tab->head->btn_end_of_work->text(), "💾   " + dm->language_text("close_recording"));
}

// Quitting from the summary leaves the day's times in the crash backup, for the next start to offer; while
// that cannot be written, the program stays open instead of losing the day.
TEST_F(UnsavedDay, QuittingFromTheSummaryKeepsItsTimesInTheCrashBackup) {
    close_unsaved();
    ASSERT_NE(tab->head->get_summary_window(), nullptr);
    tab->head->get_summary_window()->close_tidrello();
    EXPECT_EQ(main_loop_ends, 0);
    EXPECT_TRUE(info_window_shows("backup_write_failed"));
    EXPECT_NE(tab->head->get_summary_window(), nullptr);
}

TEST_F(UnsavedDay, QuittingFromTheSummaryOnceTheFolderIsBackWritesTheStoppedTimes) {
    close_unsaved();
    bring_back();
    scheduler.advance(30 * kSecond);
    tab->head->get_summary_window()->close_tidrello();
    EXPECT_EQ(main_loop_ends, 1);
    EXPECT_DOUBLE_EQ(backup_hours().value(1), (20 * 60 + 4) / 3600.0);
    EXPECT_DOUBLE_EQ(backup_hours().value(0), 10 / 60.0);
}

// Closing an account would reset its clock and drop its time from the day that waits to be saved.
TEST_F(UnsavedDay, AnAccountIsNotClosedWhileTheDayWaitsForItsSaving) {
    close_unsaved();
    close_dialogs();
    EXPECT_FALSE(tab->body->close_account(" - ", 1));
    EXPECT_TRUE(info_window_shows("account_closing_denied_unsaved"));
    EXPECT_EQ(total(1), "00:20:04");
    close_dialogs();

    bring_back();
    click(tab->head->btn_end_of_work);
    ASSERT_EQ(tab->head->get_last_status(), "no_back_up_folder");
    close_dialogs();
    // Once the day is saved, closing is what it was.
    EXPECT_TRUE(tab->body->close_account(" - ", 1));
}

// A second backup that could not be written names its folder and why, in the user's language. Used to be
// a bare "failed".
class SecondBackupFailure : public CaptureFixture {
protected:
    SecondBackupFailure() : CaptureFixture(true) {
        add_main(1, "Alpha");
        app->change_settings("auto_minimize_mode", "off");
        app->change_settings("sleep_mode", "off");
    }
    ~SecondBackupFailure() override { restore_rights(outside.path()); }
    QString text(const QString& key) const { return dm->language_text(key); }
    QTemporaryDir outside;
};

TEST_F(SecondBackupFailure, TheSummaryNamesTheFolderAndWhy) {
    const QString read_only = outside.filePath("read only");
    ASSERT_TRUE(QDir().mkpath(read_only));
    ASSERT_EQ(::chmod(QFile::encodeName(read_only).constData(), 0555), 0);
    const QString unplugged = outside.filePath("stick");
    ASSERT_TRUE(QFile::link(unplugged, outside.filePath("link to the stick")));
    const struct {
        const char* what;
        QString folder;
        const char* key;
        QString place;
    } cases[] = {
        {"a folder that may not be written", read_only, "saving_reason_no_permission", read_only},
        {"a link to a drive not mounted", outside.filePath("link to the stick"), "saving_reason_missing_folder",
         unplugged},
    };
    open();
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(language.toStdString() + ": " + c.what);
            app->change_settings("sec_back_up_path", c.folder);
            click(row(1)->lbl_activate_clock);
            scheduler.advance(10 * kMinute);
            {
                OrdinaryUser user;
                click(tab->head->btn_end_of_work);
            }
            EXPECT_EQ(tab->head->get_last_status(), "second_back_up_failed");
            EXPECT_EQ(summary_value(text("saving_process")), "✓");
            EXPECT_EQ(summary_value(text("back_up_2")).toStdString(),
                      ("🗙 " + text("back_up_2_failed_in")
                                  .arg(QDir::toNativeSeparators(c.folder),
                                       text(c.key).arg(QDir::toNativeSeparators(c.place))))
                          .toStdString());
            close_dialogs();
            click(tab->head->btn_end_of_work);
            close_dialogs();
        }
    }
}
// Pictures of the end-of-work summary for a look by eye, in both languages: a saving whose journal another
// program took away at the end of its commit, and a saving the database folder's permission refuses.
// Written only when TIDRELLO_SHOTS_DIR names a folder.
class SavingShots : public ClosedDay, public ::testing::WithParamInterface<const char*> {
protected:
    SavingShots() : ClosedDay(true) {}
};

TEST_P(SavingShots, JournalTakenAwayAndPermissionRefused) {
    const QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString language = GetParam();
    use_real_tables("light");
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    record_the_day();
    {
        const SqliteFault taken_away(SqliteFault::Kind::journal_taken_away);
        click(tab->head->btn_end_of_work);
    }
    tab->head->get_summary_window()->grab().save(folder + "/journal_taken_away_summary_" + language + ".png");
    close_dialogs();
    shoot_main_window(folder, "journal_taken_away_main_" + language + ".png");

    click(tab->head->btn_end_of_work);
    scheduler.advance(10 * kMinute);
    const QByteArray database = QFile::encodeName(path("database"));
    ASSERT_EQ(::chmod(database.constData(), 0555), 0);
    {
        const OrdinaryUser user;
        click(tab->head->btn_end_of_work);
        ASSERT_EQ(tab->head->get_last_status(), "failed");
        tab->head->get_summary_window()->grab().save(folder + "/not_saved_summary_" + language + ".png");
        close_dialogs();
    }
    ASSERT_EQ(::chmod(database.constData(), 0755), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, SavingShots, ::testing::Values("english", "german"));
