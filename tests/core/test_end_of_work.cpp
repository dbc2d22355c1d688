#include <QDirIterator>
#include <QFileInfo>
#include <QTimeZone>
#include <optional>
#include <functional>
#include <sys/stat.h>

#include <sqlite3.h>

#include "core/file_copy.h"
#include "support/damaged_index.h"
#include "support/fifo_guard.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "test_clock_fixture.h"

namespace {

// Accounts: A (1, booked outside), B (2) with its sub-account S (20), C (3) that records nothing.
class EndOfWork : public ClockFixture {
  protected:
    void SetUp() override {
        ClockFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        prepare_accounts();
    }
    void prepare_accounts() {
        AccountRecord a = add_main(1, "A");
        a.external_booking = 1;
        ASSERT_TRUE(db().update_main_account(a));
        add_main(2, "B");
        add_sub(20, 2, "S");
        add_main(3, "C");
        write_bytes(path("login.json"),
                    R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
        dm->load_open_clocks();
    }
    // A day: A 1 h 30 min, B 45 min, S 26 h 3 min 4.9 s, C nothing, the default account 10 min.
    void record_a_day() {
        dm->get_default_clock()->start();
        time.advance_seconds(600);
        main_clock(1)->start();
        time.advance_seconds(90 * 60);
        main_clock(2)->start();
        time.advance_seconds(45 * 60);
        sub_clock(20)->start();
        time.advance_ms((26 * 3600 + 3 * 60 + 4) * 1000 + 900);
    }
    QString live() const { return db().db_file_path(); }
    QString copy(const char* suffix) const {
        QString file = live();
        QString ending = db().get_db_name_ending();
        return file.left(file.size() - ending.size()) + suffix + ending;
    }
    SqlUserDataManager& db() const { return dm->get_user_db(); }
    // Hours stored per account, through the facade's own database connection.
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

// The files below a folder, relative to it, sorted.
QStringList files_below(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

}  // namespace

TEST_F(EndOfWork, StoresEachClocksTotalAsWholeSecondsInHours) {
    main_clock(1)->set_response_text(" \t ");
    record_a_day();
    sub_clock(20)->set_response_text("Review");
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(dm->set_end_of_work({"G"}), "no_back_up_folder");

    QDate today = time.now_local().date();
    double sub_hours = 24 + (2 * 3600 + 3 * 60 + 4) / 3600.0;
    EXPECT_EQ(stored_records(), (QList<StoredRecord>{{0, 10 / 60.0, 0, " - ", today},
                                                     {1, 1.5, 1, " - ", today},
                                                     {2, 0.75, 0, " - ", today},
                                                     {20, sub_hours, 0, "Review", today}}));
    // Every clock stopped at one instant: the account totals add up to the work clock's.
    Span sum{0};
    for (int id : {0, 1, 2}) {
        EXPECT_FALSE(main_clock(id)->get_runninig());
        sum += main_clock(id)->get_total_time();
    }
    sum += sub_clock(20)->get_total_time();
    EXPECT_EQ(sum, work().get_total_time());
    EXPECT_EQ(count_rows("backup_current_times"), 0);
    EXPECT_EQ(dm->get_fold_up_groups_list(), QStringList{"G"});
    EXPECT_TRUE(dm->get_times_saved());
    // The clocks keep their totals for the summary; the crash backup writes nothing any more.
    EXPECT_EQ(main_clock(1)->get_total_time(), 90min);
    EXPECT_FALSE(dm->capture_backup());
    EXPECT_EQ(count_rows("backup_current_times"), 0);
}

TEST_F(EndOfWork, ARecordingAcrossMidnightIsStoredUnderTheClosingDay) {
    time = FakeTimeSource(QDateTime(QDate(2026, 3, 2), QTime(23, 0), QTimeZone("Europe/Berlin")));
    main_clock(1)->start();
    time.advance_seconds(2 * 3600);
    EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    EXPECT_EQ(stored_records(), (QList<StoredRecord>{{1, 2.0, 1, " - ", QDate(2026, 3, 3)}}));
}

TEST_F(EndOfWork, ANewRecordingAfterTheEndOfWorkStartsFromZero) {
    record_a_day();
    ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    dm->deep_reset_clocks();
    dm->update_clocks();
    EXPECT_FALSE(dm->get_times_saved());
    EXPECT_EQ(main_clock(1)->get_sum_db_passed_times(), 1.5);
    EXPECT_EQ(main_clock(1)->get_recorded_time(), 90min);
    main_clock(1)->start();
    time.advance_seconds(1800);
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(backup_hours(), (QMap<int, double>{{1, 0.5}}));
}

// A failure anywhere while the day is stored leaves the database as it was before: no record, the
// crash-backup rows and the fold-up list as the last capture left them. The next start offers the
// backup, and storing it counts every hour exactly once.
struct FailurePoint {
    const char* name;
    bool encrypted;
    // SQL that makes one statement of the step fail (plain configuration), or empty for a failing write
    // of the encrypted file.
    const char* fault;
};

void PrintTo(const FailurePoint& point, std::ostream* out) { *out << point.name; }

class EndOfWorkFailure : public EndOfWork, public ::testing::WithParamInterface<FailurePoint> {
  protected:
    void SetUp() override {
        encrypted = GetParam().encrypted;
        EndOfWork::SetUp();
    }
    void install_fault() {
        if (encrypted) {
            db().write_progress_hook = [](qint64) { return false; };
        } else {
            exec_sql(GetParam().fault);
        }
    }
    void remove_fault() {
        if (encrypted) {
            db().write_progress_hook = nullptr;
        } else {
            exec_sql("DROP TRIGGER fault");
        }
    }
};

TEST_P(EndOfWorkFailure, ARetriedSavingKeepsTheFirstEnd) {
    record_a_day();
    ASSERT_TRUE(dm->capture_backup());
    install_fault();
    EXPECT_EQ(dm->set_end_of_work({}), "failed");
    std::optional<QDateTime> first_end = dm->get_end_timestamp();
    ASSERT_TRUE(first_end.has_value());
    remove_fault();
    time.advance_seconds(600);
    EXPECT_NE(dm->set_end_of_work({}), "failed");
    EXPECT_EQ(dm->get_end_timestamp(), first_end);
}

// The clocks stop before anything is written, so that a saving tried again the next morning (the drive
// plugged back in) stores the day as its summary showed it, under the day it was closed. Used to be: a
// failure before the first record left every account clock running, and the retry stored the night.
TEST_P(EndOfWorkFailure, ARetryTheNextMorningStoresTheClosedDayAsItWasShown) {
    record_a_day();
    ASSERT_TRUE(dm->capture_backup());
    install_fault();
    ASSERT_EQ(dm->set_end_of_work({}), "failed");
    const QDate closed_on = dm->get_end_timestamp()->date();
    auto totals = [this] {
        QMap<int, double> hours;
        for (int id : {0, 1, 2, 3}) {
            hours[id] = Clock::float_hourdelta(main_clock(id)->get_total_time());
        }
        hours[20] = Clock::float_hourdelta(sub_clock(20)->get_total_time());
        return hours;
    };
    const QMap<int, double> shown = totals();
    time.advance_seconds(12 * 3600);
    EXPECT_EQ(totals(), shown);

    remove_fault();
    // The crash backup of the waiting day holds those times, under the same day.
    ASSERT_TRUE(dm->capture_backup());
    for (int id : db().get_backup_account_id_list()) {
        const BackupRecord row = *db().get_backup_details_dict(id);
        EXPECT_EQ(QDate(row.year, row.month, row.day), closed_on) << id;
        EXPECT_EQ(row.hours, shown[id]) << id;
    }
    EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    QMap<int, double> stored;
    for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
        EXPECT_EQ(row.date_record, closed_on) << row.accountid;
        stored[row.accountid] = row.hours;
    }
    // C recorded nothing and has no record.
    QMap<int, double> expected = shown;
    expected.remove(3);
    EXPECT_EQ(stored, expected);
}

TEST_P(EndOfWorkFailure, LeavesNoRecordAndTheBackupIntact) {
    record_a_day();
    dm->save_fold_up_list({"before"});
    ASSERT_TRUE(dm->capture_backup());
    QMap<int, double> captured = backup_hours();
    ASSERT_EQ(captured.size(), 4);
    time.advance_seconds(600);

    install_fault();
    EXPECT_EQ(dm->set_end_of_work({"after"}), "failed");
    remove_fault();
    EXPECT_TRUE(stored_hours().isEmpty());
    EXPECT_EQ(backup_hours(), captured);
    EXPECT_EQ(dm->get_fold_up_groups_list(), QStringList{"before"});
    EXPECT_FALSE(dm->get_times_saved());
    EXPECT_FALSE(QFileInfo::exists(copy("_backup")));

    // The capture timer goes on and keeps the totals of the stopped clocks.
    ASSERT_TRUE(dm->capture_backup());
    QMap<int, double> day = backup_hours();
    EXPECT_DOUBLE_EQ(day[20], captured[20] + 1 / 6.0);

    // The next start: the backup is found and stored once.
    DataManager next(*app);
    QString config = encrypted ? "database_password_encrypted" : "database_unencrypted";
    ASSERT_TRUE(next.get_user_db().start_db(config, "database", "Tidrello_Database_User",
                                            encrypted ? "_crypted.sql.gz" : ".db", "secret-password"));
    next.start_data_management();
    EXPECT_TRUE(next.get_backup_found());
    EXPECT_TRUE(next.save_backup_to_db());
    QMap<int, double> stored;
    for (const RecordTableRow& row : next.get_user_db().get_passed_times_with_accounts()) {
        stored[row.accountid] += row.hours;
    }
    EXPECT_EQ(stored, day);
    EXPECT_TRUE(next.get_user_db().get_backup_account_id_list().isEmpty());
}

TEST_P(EndOfWorkFailure, ASecondTryInTheSameRunStoresTheDayOnce) {
    record_a_day();
    ASSERT_TRUE(dm->capture_backup());
    install_fault();
    ASSERT_EQ(dm->set_end_of_work({}), "failed");
    remove_fault();
    EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    QMap<int, double> hours = stored_hours();
    EXPECT_EQ(hours.size(), 4);
    EXPECT_EQ(hours[1], 1.5);
    EXPECT_TRUE(backup_hours().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Points, EndOfWorkFailure,
    ::testing::Values(
        FailurePoint{
            "first_record", false,
            "CREATE TRIGGER fault BEFORE INSERT ON passed_times BEGIN SELECT RAISE(ABORT, 'fault'); END"},
        FailurePoint{"third_record", false,
                     "CREATE TRIGGER fault BEFORE INSERT ON passed_times WHEN NEW.accountid = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'fault'); END"},
        FailurePoint{"last_record", false,
                     "CREATE TRIGGER fault BEFORE INSERT ON passed_times WHEN NEW.accountid = 20 "
                     "BEGIN SELECT RAISE(ABORT, 'fault'); END"},
        FailurePoint{"emptying_the_backup", false,
                     "CREATE TRIGGER fault BEFORE DELETE ON backup_current_times "
                     "BEGIN SELECT RAISE(ABORT, 'fault'); END"},
        FailurePoint{"fold_up_list", false,
                     "CREATE TRIGGER fault BEFORE UPDATE ON groups BEGIN SELECT RAISE(ABORT, 'fault'); END"},
        FailurePoint{"writing_the_encrypted_file", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// What a test puts at the journal's name in the middle of a saving, from inside SQLite: a trigger on the
// records calls plant_at_journal(), which every connection of the process knows, once the saving's
// connection is open and has read, right before its first write opens the journal.
std::function<void()> plant_at_journal;

void call_plant(sqlite3_context* context, int, sqlite3_value**) {
    if (plant_at_journal) {
        std::exchange(plant_at_journal, nullptr)();
    }
    sqlite3_result_null(context);
}

int register_plant(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "plant_at_journal", 0, SQLITE_UTF8, nullptr, call_plant, nullptr, nullptr);
}

struct PlantFunction {
    PlantFunction() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(register_plant)); }
    ~PlantFunction() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(register_plant));
        plant_at_journal = nullptr;
    }
};

}  // namespace

// A FIFO or a link that appears at the journal's name while the program runs is met when the saving's first
// write opens the journal. It used to hold the end of work for ever, with the window frozen and the lock
// held. Now the saving fails at once, and the summary names what stands there, in the settings' language,
// as it names every other cause, instead of SQLite's "unable to open database file"; the clocks keep their
// times, and once it is moved away the saving stores the day.
TEST_F(EndOfWork, WhatAppearsAtTheJournalDuringTheSavingFailsItAtOnceNamedAsSuch) {
    const PlantFunction plant;
    QTemporaryDir elsewhere;
    const QString journal = live() + "-journal";
    const QString outside = QDir(elsewhere.path()).filePath("notes");
    struct Case {
        const char* name;
        std::function<bool()> place;
        const char* language;
        QString reason;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return make_fifo(journal); }, "english",
         QString("%1 is a named pipe (FIFO), not an ordinary file; under this name SQLite keeps the unfinished "
                 "changes to the database file. Move %1 out of the folder (the database file itself stays where it "
                 "is)")
             .arg(journal)},
        {"a FIFO", [&] { return make_fifo(journal); }, "german",
         QString::fromUtf8("%1 ist eine benannte Pipe (FIFO) und keine gewöhnliche Datei; unter diesem Namen hält "
                           "SQLite die unvollendeten Änderungen an der Datenbankdatei. Verschiebe %1 aus dem Ordner "
                           "(die Datenbankdatei selbst bleibt, wo sie ist)")
             .arg(journal)},
        {"a link", [&] { return QFile::link(outside, journal); }, "english",
         QString("%1 is a link to %2, not an ordinary file; under this name SQLite keeps the unfinished changes "
                 "to the database file. Move %1 out of the folder (the database file itself stays where it is)")
             .arg(journal, outside)},
    };
    exec_sql("CREATE TRIGGER plant BEFORE INSERT ON passed_times BEGIN SELECT plant_at_journal(); END");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.language);
        dm->load_language_dict(c.language);
        write_bytes(outside, "");
        record_a_day();
        ASSERT_TRUE(dm->capture_backup());
        bool placed = false;
        plant_at_journal = [&] { placed = c.place(); };
        QString status;
        EXPECT_TRUE(ends_in_time({journal}, [&] { status = dm->set_end_of_work({}); }));
        ASSERT_TRUE(placed);
        EXPECT_EQ(status, "failed");
        const std::optional<SavingFailure>& failure = dm->get_saving_failure();
        ASSERT_TRUE(failure);
        auto text = [this](const QString& key) { return dm->language_text(key); };
        EXPECT_EQ(failure->text(text),
                  text("saving_not_saved").arg(live(), c.reason));
        EXPECT_EQ(read_bytes(outside), QByteArray());

        ASSERT_TRUE(QFile::remove(journal));
        EXPECT_TRUE(stored_hours().isEmpty());
        EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
        QMap<int, double> stored = stored_hours();
        EXPECT_EQ(stored.size(), 4);
        EXPECT_EQ(stored.value(1), 1.5);
        exec_sql("DELETE FROM passed_times");
        dm->deep_reset_clocks();
    }
}

namespace {

class EncryptedEndOfWork : public EndOfWork {
  protected:
    void SetUp() override {
        encrypted = true;
        EndOfWork::SetUp();
    }
};

}  // namespace

// The encrypted file is written under a temporary name first; what stands there and is not the program's
// own stays, and the saving fails. The summary says what it is, as the writer found it, in the user's
// language. Used to be: "the system reported: File exists".
TEST_F(EncryptedEndOfWork, WhatIsNotTheProgramsOwnAtTheTemporaryNameIsNamed) {
    const QString temporary = live() + ".tidrello-tmp";
    struct Case {
        const char* name;
        std::function<bool()> place;
        const char* language;
        QString reason;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return make_fifo(temporary); }, "english",
         QString("%1 is a named pipe (FIFO), not Tidrello's own; under this name Tidrello writes the new database "
                 "file before it takes the file's place. Move %1 out of the folder")
             .arg(temporary)},
        {"a folder", [&] { return QDir().mkdir(temporary); }, "german",
         QString::fromUtf8("%1 ist ein Ordner und gehört nicht Tidrello; unter diesem Namen schreibt Tidrello die "
                           "neue Datenbankdatei, bevor sie an die Stelle der Datei tritt. Verschiebe %1 aus dem "
                           "Ordner")
             .arg(temporary)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->load_language_dict(c.language);
        record_a_day();
        ASSERT_TRUE(c.place());
        EXPECT_EQ(dm->set_end_of_work({}), "failed");
        const std::optional<SavingFailure>& failure = dm->get_saving_failure();
        ASSERT_TRUE(failure);
        auto text = [this](const QString& key) { return dm->language_text(key); };
        EXPECT_EQ(failure->text(text).toStdString(),
                  text("saving_not_saved").arg(live(), c.reason).toStdString());
        // Left where it stands; once it is moved away, the saving stores the day.
        EXPECT_TRUE(QFileInfo::exists(temporary));
        ASSERT_TRUE(QFile::remove(temporary) || QDir().rmdir(temporary));
        EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
        EXPECT_EQ(stored_hours().size(), 4);
        dm->deep_reset_clocks();
    }
}

TEST_F(EndOfWork, RotationKeepsTheLatestAndThePreviousCopy) {
    QList<QByteArray> lives;
    for (int day = 0; day < 3; ++day) {
        dm->deep_reset_clocks();
        dm->update_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600 * (day + 1));
        ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
        lives.append(read_bytes(live()));
        EXPECT_EQ(read_bytes(copy("_backup")), lives.last()) << day;
        if (day == 0) {
            EXPECT_FALSE(QFileInfo::exists(copy("_backup_2")));
        } else {
            EXPECT_EQ(read_bytes(copy("_backup_2")), lives.at(day - 1)) << day;
            EXPECT_NE(lives.at(day), lives.at(day - 1));
        }
    }
    EXPECT_EQ(files_below(path("database")),
              (QStringList{"Tidrello_Database_User.db", "Tidrello_Database_User_backup.db",
                           "Tidrello_Database_User_backup_2.db"}));
}

// After the day is stored, a failed merge of old records or a failed rotation of the copies is told on
// its own; the day stays stored, and a copy that could not be written leaves both copies as they were.
TEST_F(EndOfWork, AFailedMergeOrRotationIsToldAndKeepsTheDayAndTheCopies) {
    // A first end of work leaves both copies to compare with.
    for (int day = 0; day < 2; ++day) {
        dm->deep_reset_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600);
        ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    }
    EXPECT_FALSE(dm->get_simplification_failed());
    EXPECT_FALSE(dm->get_rotation_failed());
    // A large description at the end of the file: storing a day writes only pages before it, while a
    // whole copy of the file does not fit under the size limit below.
    exec_sql("UPDATE accounts SET description_text = printf('%.*c', 3000000, 'x') WHERE accountid = 3");
    ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    // An old record with a day other than the first is due for merging.
    exec_sql("INSERT INTO passed_times VALUES (9000, 1, 2020, 1, 15, 1.0, 0, ' - ')");

    struct Case {
        const char* what;
        const char* simplify;
        const char* fault;  // SQL, or empty
        rlim_t size_limit;  // 0 for none
        bool merge_failed;
        bool rotation_failed;
    } cases[] = {
        {"merging fails", "on", "CREATE TRIGGER fault BEFORE UPDATE ON passed_times BEGIN SELECT RAISE(ABORT, 'fault'); END",
         0, true, false},
        {"the disk is full for a whole copy", "off", "", 1500000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->change_settings("simplify_after_two_month", c.simplify);
        if (*c.fault != 0) {
            exec_sql(c.fault);
        }
        QByteArray backup = read_bytes(copy("_backup"));
        QByteArray backup_2 = read_bytes(copy("_backup_2"));
        QStringList files = files_below(path("database"));
        QMap<int, double> before = stored_hours();
        dm->deep_reset_clocks();
        main_clock(2)->start();
        time.advance_seconds(1800);
        QString status;
        {
            std::optional<FileSizeLimit> full_disk;
            if (c.size_limit != 0) {
                full_disk.emplace(c.size_limit);
            }
            status = dm->set_end_of_work({});
        }
        EXPECT_EQ(status, "no_back_up_folder");
        EXPECT_TRUE(dm->get_times_saved());
        EXPECT_DOUBLE_EQ(stored_hours()[2], before[2] + 0.5);
        EXPECT_EQ(dm->get_simplification_failed(), c.merge_failed);
        EXPECT_EQ(dm->get_rotation_failed(), c.rotation_failed);
        if (c.rotation_failed) {
            EXPECT_EQ(read_bytes(copy("_backup")), backup);
            EXPECT_EQ(read_bytes(copy("_backup_2")), backup_2);
            EXPECT_EQ(files_below(path("database")), files);
        }
        if (*c.fault != 0) {
            exec_sql("DROP TRIGGER fault");
        }
    }
    // Once the fault is gone the next end of work merges and rotates again.
    app->change_settings("simplify_after_two_month", "on");
    dm->deep_reset_clocks();
    EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    EXPECT_FALSE(dm->get_simplification_failed());
    EXPECT_FALSE(dm->get_rotation_failed());
    EXPECT_EQ(read_bytes(copy("_backup")), read_bytes(live()));
}

// The first line of one of SQLite's checks of the database as the facade holds it.
std::string first_finding(SqlUserDataManager& db, const char* pragma) {
    return db.query([pragma](sqlite3* conn) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(conn, pragma, -1, &statement, nullptr);
        std::string line = sqlite3_step(statement) == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                               : "the check did not run";
        sqlite3_finalize(statement);
        return line;
    });
}

class EndOfWorkOnADamagedDatabase : public EndOfWork, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        encrypted = GetParam();
        EndOfWork::SetUp();
    }
    QString close_a_day() {
        dm->deep_reset_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600);
        return dm->set_end_of_work({});
    }
    // Every file that holds a copy: the two beside the live file and all in the second backup folder.
    QMap<QString, QByteArray> copies(const QString& second) {
        QMap<QString, QByteArray> files;
        for (const char* suffix : {"_backup", "_backup_2"}) {
            files.insert(copy(suffix), read_bytes(copy(suffix)));
        }
        for (const QString& file : files_below(second)) {
            files.insert(second + "/" + file, read_bytes(second + "/" + file));
        }
        return files;
    }
};

// The copies are what a user goes back to: a database that fails the full check stores the day but
// replaces none of them, at the first end of work after the damage and at every later one.
TEST_P(EndOfWorkOnADamagedDatabase, KeepsTheWholeCopiesHereAndInTheSecondBackup) {
    QTemporaryDir second;
    app->change_settings("sec_back_up_path", second.path());
    for (int day = 0; day < 2; ++day) {
        ASSERT_EQ(close_a_day(), "second_back_up_done");
        EXPECT_FALSE(dm->get_database_damaged());
    }
    const QMap<QString, QByteArray> whole = copies(second.path());
    ASSERT_EQ(whole.size(), 6);

    sqlite3* conn = db().open_db_conn();
    drop_record_index_entries(conn);
    db().save_and_close_db(conn);
    EXPECT_EQ(first_finding(db(), "PRAGMA quick_check"), "ok");
    EXPECT_EQ(first_finding(db(), "PRAGMA integrity_check"),
              "row 1 missing from index sqlite_autoindex_passed_times_1");
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        const qsizetype records = db().get_passed_times_with_accounts().size();
        EXPECT_EQ(close_a_day(), "second_back_up_failed");
        EXPECT_TRUE(dm->get_times_saved());
        EXPECT_EQ(db().get_passed_times_with_accounts().size(), records + 1);
        EXPECT_TRUE(dm->get_database_damaged());
        EXPECT_FALSE(dm->get_rotation_failed());
        EXPECT_EQ(copies(second.path()), whole);
    }
    // Without a second backup folder the word says so, and the copies stay all the same.
    app->change_settings("sec_back_up_path", "");
    EXPECT_EQ(close_a_day(), "no_back_up_folder");
    EXPECT_TRUE(dm->get_database_damaged());
    EXPECT_EQ(copies(second.path()), whole);
    if (!encrypted) {
        for (const char* suffix : {"_backup", "_backup_2"}) {
            sqlite3* kept = nullptr;
            ASSERT_EQ(sqlite3_open_v2(copy(suffix).toUtf8().constData(), &kept, SQLITE_OPEN_READONLY, nullptr),
                      SQLITE_OK);
            char** result = nullptr;
            int rows = 0;
            int columns = 0;
            sqlite3_get_table(kept, "PRAGMA integrity_check", &result, &rows, &columns, nullptr);
            EXPECT_EQ(std::string(rows == 1 ? result[1] : ""), "ok") << suffix;
            sqlite3_free_table(result);
            sqlite3_close(kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, EndOfWorkOnADamagedDatabase, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "encrypted" : "plain"; });

TEST_F(EndOfWork, SecondBackupStatusWordsAndFiles) {
    QTemporaryDir outside;
    write_bytes(outside.filePath("a_file"), "not a folder");
    ASSERT_TRUE(QFileInfo::exists(path("json/settings.json")));
    // Users point the backup at a synced or mounted folder through a link.
    ASSERT_TRUE(QDir().mkpath(outside.filePath("synced")));
    ASSERT_TRUE(QFile::link(outside.filePath("synced"), outside.filePath("link")));
    ASSERT_TRUE(QFile::link(outside.filePath("link"), outside.filePath("link_to_link")));
    ASSERT_TRUE(QFile::link(path("database"), outside.filePath("link_into_working")));
    ASSERT_TRUE(QFile::link(outside.filePath("unplugged"), outside.filePath("dangling_link")));
    struct Case {
        const char* what;
        QString folder;
        const char* word;
        QStringList files;  // expected below the folder afterwards
    } cases[] = {
        // The first end of work: no earlier copy exists yet.
        {"a missing folder is created",
         outside.filePath("backup/deeper"),
         "second_back_up_done",
         {"database/Tidrello_Database_User.db", "json/settings.json", "login.json"}},
        {"no folder set", "", "no_back_up_folder", {}},
        {"the second time the previous copy goes too",
         outside.filePath("backup/deeper"),
         "second_back_up_done",
         {"database/Tidrello_Database_User.db", "database/Tidrello_Database_User_backup_2.db",
          "json/settings.json", "login.json"}},
        {"a place where nothing can be written",
         outside.filePath("a_file/backup"),
         "second_back_up_failed",
         {}},
        {"the working folder itself", dir.path(), "second_back_up_failed", {}},
        {"a folder inside the working folder", path("database/copy"), "second_back_up_failed", {}},
        {"inside through a relative path", "json/../database/../copy", "second_back_up_failed", {}},
        {"a link to a folder",
         outside.filePath("link"),
         "second_back_up_done",
         {"database/Tidrello_Database_User.db", "database/Tidrello_Database_User_backup_2.db",
          "json/settings.json", "login.json"}},
        {"a link to that link",
         outside.filePath("link_to_link"),
         "second_back_up_done",
         {"database/Tidrello_Database_User.db", "database/Tidrello_Database_User_backup_2.db",
          "json/settings.json", "login.json"}},
        {"a link into the working folder",
         outside.filePath("link_into_working"),
         "second_back_up_failed",
         {}},
        {"a link to a drive not mounted", outside.filePath("dangling_link"), "second_back_up_failed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->change_settings("sec_back_up_path", c.folder);
        dm->deep_reset_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600);
        QStringList working_before = files_below(dir.path());
        EXPECT_EQ(dm->set_end_of_work({}).toStdString(), c.word);
        if (!c.files.isEmpty()) {
            EXPECT_EQ(files_below(c.folder).join(" | ").toStdString(), c.files.join(" | ").toStdString());
            EXPECT_EQ(read_bytes(QDir(c.folder).filePath("database/Tidrello_Database_User.db")),
                      read_bytes(live()));
            EXPECT_EQ(read_bytes(QDir(c.folder).filePath("login.json")), read_bytes(path("login.json")));
        }
        if (QString(c.word) == "second_back_up_failed") {
            // Refused copies leave nothing new in the working folder (the rotation aside).
            QStringList after = files_below(dir.path());
            after.removeAll("database/Tidrello_Database_User_backup_2.db");
            working_before.removeAll("database/Tidrello_Database_User_backup_2.db");
            EXPECT_EQ(after, working_before);
        }
        // The day is stored whatever the second backup did.
        EXPECT_TRUE(dm->get_times_saved());
    }
    // The links stay links; the copies are behind them, and nothing was made at the unplugged place.
    EXPECT_TRUE(QFileInfo(outside.filePath("link")).isSymLink());
    EXPECT_TRUE(QFileInfo(outside.filePath("link_to_link")).isSymLink());
    EXPECT_EQ(read_bytes(outside.filePath("synced/login.json")), read_bytes(path("login.json")));
    EXPECT_TRUE(QFileInfo(outside.filePath("dangling_link")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("unplugged")));
}

// A second backup that cannot be written tells why and where, for the summary; one that is written, and
// an end of work that did not try, tell nothing.
TEST_F(EndOfWork, ASecondBackupThatCannotBeWrittenTellsWhyAndWhere) {
    using Reason = SavingFailure::Reason;
    QTemporaryDir outside;
    // As above: storing a day writes only pages before the large text, a whole copy does not fit.
    exec_sql("UPDATE accounts SET description_text = printf('%.*c', 3000000, 'x') WHERE accountid = 3");
    const QString backup = outside.filePath("backup");
    const QString read_only = outside.filePath("read only");
    ASSERT_TRUE(QDir().mkpath(read_only));
    ASSERT_EQ(::chmod(QFile::encodeName(read_only).constData(), 0555), 0);
    ASSERT_TRUE(QFile::link(outside.filePath("stick"), outside.filePath("unplugged")));
    write_bytes(outside.filePath("a_file"), "not a folder");
    std::optional<FileSizeLimit> full_disk;
    std::optional<OrdinaryUser> user;
    struct Case {
        const char* what;
        QString folder;
        std::function<void()> prepare;
        std::optional<Reason> reason;
        QString place;
    };
    const Case cases[] = {
        {"written", backup, [] {}, std::nullopt, {}},
        {"the disk is full", backup, [&] { full_disk.emplace(1500000); }, Reason::disk_full,
         QDir(backup).filePath("database")},
        {"a folder that may not be written", read_only, [&] { user.emplace(); }, Reason::no_permission, read_only},
        {"a link to a drive not mounted", outside.filePath("unplugged"), [] {}, Reason::missing_folder,
         outside.filePath("stick")},
        {"a file at the folder's name", outside.filePath("a_file"), [] {}, Reason::not_a_folder,
         outside.filePath("a_file")},
        {"no folder chosen", "", [] {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->change_settings("sec_back_up_path", c.folder);
        dm->deep_reset_clocks();
        main_clock(1)->start();
        time.advance_seconds(3600);
        c.prepare();
        const QString status = dm->set_end_of_work({});
        user.reset();
        full_disk.reset();
        EXPECT_TRUE(dm->get_times_saved());
        const std::optional<SavingFailure>& failure = dm->get_second_back_up_failure();
        ASSERT_EQ(failure.has_value(), c.reason.has_value()) << status.toStdString();
        if (c.reason) {
            EXPECT_EQ(status, "second_back_up_failed");
            EXPECT_EQ(failure->reason, *c.reason) << failure->detail.toStdString();
            EXPECT_EQ(failure->place, c.place);
        }
    }
}

// The backup folder may be shared or synced: links planted in it must not carry the copies elsewhere.
TEST_F(EndOfWork, SecondBackupNeverWritesThroughALinkInTheBackupFolder) {
    // An end of work before, so that every later one has a previous copy to send as well.
    main_clock(1)->start();
    time.advance_seconds(3600);
    ASSERT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
    struct Case {
        const char* what;
        const char* link;           // made in the backup folder
        const char* points_to;      // "victim" (an outside file), "missing" (outside, not there),
                                    // "outside" (an empty outside folder) or a place inside the backup folder
        const char* word;
    } cases[] = {
        {"settings file", "json/settings.json", "victim", "second_back_up_done"},
        {"login file", "login.json", "victim", "second_back_up_done"},
        {"database file", "database/Tidrello_Database_User.db", "victim", "second_back_up_done"},
        {"previous copy", "database/Tidrello_Database_User_backup_2.db", "victim", "second_back_up_done"},
        {"a link to a missing file", "json/settings.json", "missing", "second_back_up_done"},
        {"the json folder", "json", "outside", "second_back_up_failed"},
        {"the database folder", "database", "outside", "second_back_up_failed"},
        // Any link on the way is refused: following one could not be checked and used in one step.
        {"a folder link that stays inside", "database", "store", "second_back_up_failed"},
    };
    // The chosen folder is followed when it is a link itself; links below it are refused all the same.
    for (const Case& c : cases) {
        for (bool chosen_through_a_link : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (chosen_through_a_link ? ", chosen through a link" : ""));
            QTemporaryDir backup;
            QTemporaryDir outside;
            QTemporaryDir chosen;
            const QString victim = outside.filePath("victim");
            write_bytes(victim, "someone else's file");
            QString target = QString(c.points_to) == "victim"    ? victim
                             : QString(c.points_to) == "missing" ? outside.filePath("missing")
                             : QString(c.points_to) == "outside" ? outside.filePath("folder")
                                                                 : backup.filePath(c.points_to);
            if (QString(c.points_to) != "victim" && QString(c.points_to) != "missing") {
                ASSERT_TRUE(QDir().mkpath(target));
            }
            const QString link = backup.filePath(c.link);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
            ASSERT_TRUE(QFile::link(target, link));
            const QString link_to_backup = chosen.filePath("backup");
            ASSERT_TRUE(QFile::link(backup.path(), link_to_backup));
            app->change_settings("sec_back_up_path", chosen_through_a_link ? link_to_backup : backup.path());
            dm->deep_reset_clocks();
            main_clock(1)->start();
            time.advance_seconds(3600);

            EXPECT_EQ(dm->set_end_of_work({}).toStdString(), c.word);
            EXPECT_EQ(read_bytes(victim).toStdString(), "someone else's file");
            EXPECT_EQ(files_below(outside.path()).join(" | ").toStdString(), "victim");
            if (QString(c.word) == "second_back_up_done") {
                EXPECT_EQ(read_bytes(backup.filePath("json/settings.json")),
                          read_bytes(path("json/settings.json")));
                EXPECT_EQ(read_bytes(backup.filePath("login.json")), read_bytes(path("login.json")));
                EXPECT_EQ(read_bytes(backup.filePath("database/Tidrello_Database_User.db")),
                          read_bytes(live()));
                EXPECT_EQ(read_bytes(backup.filePath("database/Tidrello_Database_User_backup_2.db")),
                          read_bytes(copy("_backup_2")));
            }
            if (QString(c.points_to) == "victim" || QString(c.points_to) == "missing") {
                EXPECT_FALSE(QFileInfo(link).isSymLink());
            }
        }
    }
}

// Another process that can write the backup folder swaps a folder on the way for a link to somewhere else
// while the copy runs: between making (or finding) a folder and opening it, or once the copy has found its
// way and before it writes. The copy never reaches the link's target: a link met at the opening refuses
// it, and a folder already open keeps the copy, wherever it was moved.
TEST(SecondBackupCopy, AFolderSwappedForALinkWhileTheCopyRunsLeadsItNowhereElse) {
    enum class Moment { before_opening, before_write };
    struct Case {
        const char* relative;
        Moment moment;
        const char* swapped;  // the folder that is swapped, relative to the backup folder ("" for itself)
        const char* held;     // afterwards, the file in the swapped folder moved away (from the scratch)
        const char* content;  // what it holds: the new copy, or the old one when the copy was refused
    } cases[] = {
        {"database/Tidrello_Database_User.db", Moment::before_write, "database",
         "backup/database.moved/Tidrello_Database_User.db", "the new copy"},
        {"json/settings.json", Moment::before_write, "json", "backup/json.moved/settings.json",
         "the new copy"},
        {"login.json", Moment::before_write, "", "backup.moved/login.json", "the new copy"},
        {"database/Tidrello_Database_User.db", Moment::before_opening, "database",
         "backup/database.moved/Tidrello_Database_User.db", "the old copy"},
        {"json/settings.json", Moment::before_opening, "json", "backup/json.moved/settings.json",
         "the old copy"},
        {"login.json", Moment::before_opening, "", "backup.moved/login.json", "the old copy"},
    };
    for (const Case& c : cases) {
        const bool at_opening = c.moment == Moment::before_opening;
        SCOPED_TRACE(std::string(c.relative) + (at_opening ? ", before opening" : ", before writing"));
        QTemporaryDir scratch;
        auto at = [&](const QString& relative) { return scratch.filePath(relative); };
        write_bytes(at("source"), "the new copy");
        const QString name = QFileInfo(c.relative).fileName();
        ASSERT_TRUE(QDir().mkpath(at("outside")));
        write_bytes(at("outside/" + name), "someone else's file");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at("backup/" + QString(c.relative))).absolutePath()));
        write_bytes(at("backup/" + QString(c.relative)), "the old copy");
        const QString swapped = QDir::cleanPath(at("backup/" + QString(c.swapped)));
        int swaps = 0;
        auto swap = [&] {
            ++swaps;
            ASSERT_TRUE(QDir().rename(swapped, swapped + ".moved"));
            ASSERT_TRUE(QFile::link(at("outside"), swapped));
        };
        file_copy::CopyMoments moments;
        if (at_opening) {
            moments.before_opening = [&](const QString& folder) {
                if (folder == c.swapped) {
                    swap();
                }
            };
        } else {
            moments.before_write = swap;
        }

        QString error;
        const bool copied =
            file_copy::copy_into_folder(at("source"), at("backup"), c.relative, &error, moments);
        EXPECT_EQ(copied, !at_opening) << error.toStdString();
        if (!copied) {
            EXPECT_TRUE(error.endsWith("cannot be opened as a folder (it is a link)")) << error.toStdString();
        }
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(read_bytes(at("outside/" + name)).toStdString(), "someone else's file");
        EXPECT_EQ(files_below(at("outside")), QStringList{name});
        EXPECT_EQ(read_bytes(at(c.held)).toStdString(), c.content);
    }
}
