/*
 * Checks how the running clocks' times are kept in the backup table, and how they become stored
 * records or go back into clocks afterwards. A test sets up accounts, lets clocks run on the
 * fixture's own time, and calls capture_backup; from the filled table either save_backup_to_db
 * turns the rows into records or load_open_clocks(true) continues the recording. The results are
 * read back through rows(), count_rows and stored_records(). Faults come from SQL triggers that
 * abort one statement, or from a write hook that returns false, and they show that a step happens
 * as a whole or not at all. The encrypted fixture repeats the setup and also counts writes of the
 * file.
 */
#include <tuple>

#include "test_clock_fixture.h"

namespace {

class CrashBackup : public ClockFixture {
  protected:
    // Main accounts 1..count, each of which runs for `minutes` × its id.
    void record_accounts(int count, int minutes) {
        // The accounts have to be in the database before load_open_clocks runs, because
        // main_clock(id) below is dereferenced without a check.
        for (int id = 1; id <= count; ++id) {
            add_main(id, "Account " + QString::number(id));
        }
        dm->load_open_clocks();
        for (int id = 1; id <= count; ++id) {
            main_clock(id)->start();
            // Starting the next clock ends the run of the one before, so an account gains just its
            // own span: record_accounts(3, 10) leaves 600, 1200 and 1800 seconds, with clock 3
            // still running.
            time.advance_seconds(60 * minutes * id);
        }
    }
    QMap<int, BackupRecord> rows() {
        QMap<int, BackupRecord> map;
        for (int id : db().get_backup_account_id_list()) {
            // A map would hide a second row for the same account by overwriting the first, so a
            // repeated id is reported before the assignment.
            EXPECT_FALSE(map.contains(id)) << "two rows for account " << id;
            map[id] = *db().get_backup_details_dict(id);
        }
        return map;
    }
};

class EncryptedCrashBackup : public CrashBackup {
  protected:
    void SetUp() override {
        // Set before the base SetUp, since the database that it prepares depends on this flag.
        encrypted = true;
        CrashBackup::SetUp();
    }
};

}  // namespace

TEST_F(CrashBackup, OneRowPerAccountWithTimeAndRunningClocksKeepRunning) {
    AccountRecord a = add_main(1, "A");
    // Comes back as booked = 1 in the account's backup row below.
    a.external_booking = 1;
    ASSERT_TRUE(db().update_main_account(a));
    add_main(2, "B");
    add_sub(20, 2, "S");
    add_main(3, "Nothing today");
    dm->load_open_clocks();
    main_clock(1)->start();
    time.advance_seconds(3600);
    // Takes over from clock 1, which stays at 3600 seconds = 1.0 hour while this one collects the
    // next 1800 seconds = 0.5.
    sub_clock(20)->start();
    // A text of nothing but white space is captured as the marker " - ".
    sub_clock(20)->set_response_text("\t");
    main_clock(2)->set_response_text("Planning");
    // Adds 15 minutes to a clock that never ran, which is enough for a row of 0.25 hours. The
    // sub-account's time is not added to its main account's row.
    main_clock(2)->add_time("+", 15);
    time.advance_seconds(1800);

    EXPECT_TRUE(dm->capture_backup());
    EXPECT_TRUE(sub_clock(20)->get_runninig());
    QMap<int, BackupRecord> first = rows();
    // Account 3 has a clock but no time, so it gets no row.
    EXPECT_EQ(first.keys(), (QList<int>{1, 2, 20}));
    EXPECT_EQ(first[1].hours, 1.0);
    EXPECT_EQ(first[1].booked, 1);
    EXPECT_EQ(first[2].hours, 0.25);
    EXPECT_EQ(first[2].response_text.toStdString(), "Planning");
    EXPECT_EQ(first[20].hours, 0.5);
    EXPECT_EQ(first[20].response_text.toStdString(), " - ");
    // The row's date is the local date of the fixture's time at the capture, not the date of the
    // machine.
    EXPECT_EQ(QDate(first[1].year, first[1].month, first[1].day), time.now_local().date());

    // The next capture replaces the rows with the totals of that moment.
    time.advance_seconds(1800);
    EXPECT_TRUE(dm->capture_backup());
    QMap<int, BackupRecord> second = rows();
    EXPECT_EQ(second.size(), 3);
    // Clock 20 has run on through the first capture: 1800 + 1800 seconds = 1.0 hour. A capture
    // that added to the old row would give 1.5.
    EXPECT_EQ(second[20].hours, 1.0);

    // A closed account's clock has left the registry and has no row.
    MainAccountClock* b = main_clock(2);
    sub_clock(20)->stop();
    b->reset_time();
    sub_clock(20)->reset_time();
    // Closing main account 2 also takes the clock of its sub-account 20 away, so the next capture
    // leaves account 1 alone in the table.
    dm->close_main_account_clock(b);
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(rows().keys(), (QList<int>{1}));
}

TEST_F(CrashBackup, ACaptureWithTheFoldUpListIsOneStep) {
    record_accounts(2, 10);
    EXPECT_TRUE(dm->capture_backup(QStringList{"G1", "G2"}));
    EXPECT_EQ(dm->get_fold_up_groups_list(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(CrashBackup, AFailedCaptureKeepsThePreviousRows) {
    record_accounts(3, 10);
    ASSERT_TRUE(dm->capture_backup());
    QMap<int, BackupRecord> before = rows();
    // Clock 3 runs on from 1800 to 2400 seconds, so a capture that got through in part would
    // differ from the rows saved before.
    time.advance_seconds(600);
    // Just the insert for account 3 fails. Whatever the capture has deleted or inserted by then,
    // for the other accounts too, has to be undone with it.
    exec_sql(
        "CREATE TRIGGER fault BEFORE INSERT ON backup_current_times WHEN NEW.accountid = 3 "
        "BEGIN SELECT RAISE(ABORT, 'fault'); END");
    EXPECT_FALSE(dm->capture_backup(QStringList{"changed"}));
    EXPECT_EQ(rows(), before);
    // The fold-up list belongs to the same step, so it still reads as it did before "changed" was
    // passed in.
    EXPECT_EQ(dm->get_fold_up_groups_list(), QStringList{QString()});
}

TEST_F(CrashBackup, StoringTheBackupKeepsItsOwnDateAndEmptiesIt) {
    add_main(1, "A");
    add_main(2, "B");
    // A record from an earlier day, which has to stay as it is beside the ones taken from the
    // backup.
    ASSERT_TRUE(db().add_passed_times({0, 1, 2026, 2, 1, 3.0, 0, " - "}));
    // The values are row id, account, year, month, day, hours, booked flag and text. The date is
    // set by hand so that it differs from the fixture's current day, which must not replace it.
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 1, 1.25, 1, "Yesterday"}));
    ASSERT_TRUE(db().add_backup({1, 2, 2026, 3, 1, 0.5, 0, " - "}));
    EXPECT_TRUE(dm->save_backup_to_db());
    EXPECT_EQ(stored_records(), (QList<StoredRecord>{{1, 3.0, 0, " - ", QDate(2026, 2, 1)},
                                                     {1, 1.25, 1, "Yesterday", QDate(2026, 3, 1)},
                                                     {2, 0.5, 0, " - ", QDate(2026, 3, 1)}}));
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
}

TEST_F(CrashBackup, StoringTheBackupIsOneStep) {
    add_main(1, "A");
    add_main(2, "B");
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 1, 1.25, 1, "Yesterday"}));
    ASSERT_TRUE(db().add_backup({1, 2, 2026, 3, 1, 0.5, 0, " - "}));
    // The fault hits the emptying of the backup, not the storing. Records that stayed while the
    // rows were still there would be stored a second time by the next attempt.
    exec_sql(
        "CREATE TRIGGER fault BEFORE DELETE ON backup_current_times BEGIN SELECT RAISE(ABORT, 'fault'); END");
    EXPECT_FALSE(dm->save_backup_to_db());
    EXPECT_TRUE(stored_records().isEmpty());
    EXPECT_EQ(count_rows("backup_current_times"), 2);
}

TEST_F(CrashBackup, ARepeatedAccountInTheBackupIsStoredOnce) {
    add_main(1, "A");
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 1, 1.0, 0, " - "}));
    // Differs from the row above in its row id alone. The account counts once, so its hours are
    // not doubled.
    ASSERT_TRUE(db().add_backup({1, 1, 2026, 3, 1, 1.0, 0, " - "}));
    EXPECT_TRUE(dm->save_backup_to_db());
    EXPECT_EQ(stored_records().size(), 1);
}

// Continuing the recording gives a clock only to open accounts; the next capture writes the backup from
// the clocks. The times of a missing account and of an orphan sub-account would be gone with it.
TEST_F(CrashBackup, ContinuingStoresTheTimesNoClockTakesAsRecordsAndTheNextCaptureKeepsThem) {
    add_main(1, "A");
    add_main(2, "Orphan's main");
    add_sub(20, 2, "Orphan");
    // Deleted directly in the table, which leaves sub-account 20 pointing at a main account that
    // no longer exists.
    exec_sql("DELETE FROM accounts WHERE accountid = 2");
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 2, 1.5, 0, " - "}));
    ASSERT_TRUE(db().add_backup({1, 77, 2026, 3, 2, 2.0, 1, "Planning"}));
    ASSERT_TRUE(db().add_backup({2, 20, 2026, 3, 2, 0.25, 0, " - "}));
    // Repeats account 77; the expected list has one record of 2.0 hours for it, not two and not
    // 4.0.
    ASSERT_TRUE(db().add_backup({3, 77, 2026, 3, 2, 2.0, 1, "Planning"}));

    dm->load_open_clocks(true);
    EXPECT_EQ(Clock::float_hourdelta(main_clock(1)->get_total_time()), 1.5);
    const QList<StoredRecord> kept = {{77, 2.0, 1, "Planning", QDate(2026, 3, 2)},
                                      {20, 0.25, 0, " - ", QDate(2026, 3, 2)}};
    EXPECT_EQ(stored_records(), kept);
    // Gone from the backup in the same step: a crash before the next capture cannot store them twice.
    EXPECT_EQ(db().get_backup_account_id_list(), QList<int>{1});

    // This capture rewrites the table from the clocks. Accounts 77 and 20 have none, so their
    // times last only because they are already records.
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(rows().keys(), QList<int>{1});
    EXPECT_EQ(rows()[1].hours, 1.5);
    EXPECT_EQ(stored_records(), kept);
}

// What the start's notice names as getting no clock is exactly what continuing stores as records, for
// every reason an account gets none; every other time goes back into its clock.
TEST_F(CrashBackup, ContinuingStoresExactlyTheTimesTheNoticeNamesAndClocksTakeTheRest) {
    add_main(1, "Open");
    add_sub(10, 1, "Open sub");
    add_sub(11, 1, "Closed sub of an open main");
    add_main(2, "Closed");
    add_main(3, "Shut");
    add_sub(30, 3, "Open sub of a closed main");
    add_main(4, "Gone");
    add_sub(40, 4, "Orphan");
    // Account 30 stays open itself, so its reason has to come from main account 3. Account 0 is
    // there without being added here, which is why its reason below is account_closed and not
    // account_missing.
    for (int id : {11, 2, 3, 0}) {
        db().account_set_closed(id);
    }
    exec_sql("DELETE FROM accounts WHERE accountid = 4");
    // The hours are all different and exact in binary, so sums can be compared without a tolerance
    // and a mixed-up account shows. Account 11 is closed, yet takes its time back into a clock
    // because its main account is open.
    const struct {
        int account_id;
        double hours;
        std::optional<NoClockReason> reason;  // none: a clock takes the time
    } layouts[] = {
        {1, 1.0, std::nullopt},
        {10, 0.5, std::nullopt},
        {11, 0.25, std::nullopt},
        {2, 1.5, NoClockReason::account_closed},
        {30, 0.75, NoClockReason::main_account_closed},
        {40, 2.5, NoClockReason::main_account_missing},
        {77, 2.0, NoClockReason::account_missing},
        {0, 0.125, NoClockReason::account_closed},
    };
    using Named = std::tuple<int, double, NoClockReason>;
    QList<Named> named;
    for (const auto& layout : layouts) {
        ASSERT_TRUE(db().add_backup(
            {db().get_new_backupid(), layout.account_id, 2026, 3, 2, layout.hours, 0, " - "}));
        if (layout.reason) {
            named.append({layout.account_id, layout.hours, *layout.reason});
        }
    }
    const QList<BackupWithoutClock> notice = db().get_backup_without_clock();
    QList<Named> told;
    for (const BackupWithoutClock& row : notice) {
        told.append({row.account_id.toInt(), row.hours, row.reason});
    }
    // Compares the order too: the notice lists the accounts in the order in which their rows were
    // added.
    EXPECT_EQ(told, named);
    // The positions follow the layouts without a clock: 0 is account 2, 1 is 30, 2 is 40, 3 is 77
    // and 4 is account 0.
    EXPECT_EQ(notice[0].name, "Closed");
    EXPECT_EQ(notice[1].main_name, "Shut");
    EXPECT_EQ(notice[2].main_id, 4);
    EXPECT_EQ(notice[4].name, dm->language_text("without_allocation"));

    dm->load_open_clocks(true);
    QMap<int, double> stored;
    for (const StoredRecord& record : stored_records()) {
        // Summed rather than assigned, so that a time stored twice for one account would show as
        // double the hours.
        stored[record.account_id] += record.hours;
    }
    double stored_sum = 0;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.account_id);
        AccountClock* clock = main_clock(layout.account_id);
        // The layouts mix main and sub-accounts, so an id without a main clock is looked up among
        // the sub-accounts before it counts as having none.
        if (clock == nullptr) {
            clock = sub_clock(layout.account_id);
        }
        if (layout.reason) {
            EXPECT_EQ(clock, nullptr);
            EXPECT_EQ(stored.value(layout.account_id), layout.hours);
            stored_sum += layout.hours;
        } else {
            ASSERT_NE(clock, nullptr);
            EXPECT_EQ(Clock::float_hourdelta(clock->get_total_time()), layout.hours);
            EXPECT_FALSE(stored.contains(layout.account_id));
        }
    }
    double notice_sum = 0;
    for (const BackupWithoutClock& row : notice) {
        notice_sum += row.hours;
    }
    // Both sides come to 1.5 + 0.75 + 2.5 + 2.0 + 0.125 = 6.875 hours.
    EXPECT_EQ(notice_sum, stored_sum);
    EXPECT_TRUE(db().get_backup_without_clock().isEmpty());
}

// A crash-backup row whose account number no id can be (beyond the id range, a real, a text) belongs to
// no account: continuing the recording and saving the times store it as a record under the number as
// stored, as the start's notice names it, instead of losing its time under a number cut to 32 bits.
TEST_F(CrashBackup, TimesOfNumbersNoAccountCanHaveAreStoredUnderTheNumberAsStored) {
    add_main(1, "A");
    auto stored_numbers = [this] {
        QStringList found;
        with_plain_db([&](sqlite3* handle) {
            sqlite3_stmt* statement = nullptr;
            // quote() gives the value as an SQL literal, so its type stays visible: 3000000000 is
            // an integer, 1.0e+300 a real and 'x' a text. Read as a 32-bit int, 3000000000 would
            // become -1294967296.
            sqlite3_prepare_v2(handle, "SELECT quote(accountid), hours FROM passed_times ORDER BY rowid", -1,
                               &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                found.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) +
                             " " + QString::number(sqlite3_column_double(statement, 1)));
            }
            sqlite3_finalize(statement);
        });
        return found;
    };
    // The first three have no account and go to records either way. The last is account 1, which
    // is stored as a record only when saving, because continuing gives its 2 hours to a clock.
    const QStringList expected = {"3000000000 0.5", "1.0e+300 0.75", "'x' 1.25", "1 2"};
    for (const bool continuing : {true, false}) {
        SCOPED_TRACE(continuing ? "continuing" : "saving");
        // Fills both tables afresh for each way. The last row repeats 3000000000 with 9 hours, and
        // the expected 0.5 shows that the first row of a number is the one that counts.
        exec_sql("DELETE FROM passed_times; DELETE FROM backup_current_times;"
                 "INSERT INTO backup_current_times VALUES (0, 3000000000, 2026, 3, 2, 0.5, 0, ' - ');"
                 "INSERT INTO backup_current_times VALUES (1, 1e300, 2026, 3, 2, 0.75, 0, ' - ');"
                 "INSERT INTO backup_current_times VALUES (2, 'x', 2026, 3, 2, 1.25, 0, ' - ');"
                 "INSERT INTO backup_current_times VALUES (3, 1, 2026, 3, 2, 2.0, 0, ' - ');"
                 "INSERT INTO backup_current_times VALUES (4, 3000000000, 2026, 3, 2, 9.0, 0, ' - ');");
        QStringList notice;
        for (const BackupWithoutClock& row : db().get_backup_without_clock()) {
            EXPECT_EQ(row.reason, NoClockReason::account_missing);
            notice.append(row.account_id + " " + QString::number(row.hours));
        }
        EXPECT_EQ(notice, expected.mid(0, 3));
        if (continuing) {
            dm->load_open_clocks(true);
            EXPECT_EQ(stored_numbers(), expected.mid(0, 3));
            EXPECT_EQ(Clock::float_hourdelta(main_clock(1)->get_total_time()), 2.0);
            // Account 1's row stays until the next capture, so its time is still in the backup if
            // the program stops before then.
            EXPECT_EQ(count_rows("backup_current_times"), 1);
        } else {
            ASSERT_TRUE(dm->save_backup_to_db());
            EXPECT_EQ(stored_numbers(), expected);
            EXPECT_EQ(count_rows("backup_current_times"), 0);
        }
    }
}

TEST_F(CrashBackup, ContinuingWhenThoseRecordsCannotBeStoredStartsNothingAndKeepsTheBackup) {
    add_main(1, "A");
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 2, 1.5, 0, " - "}));
    ASSERT_TRUE(db().add_backup({1, 77, 2026, 3, 2, 2.0, 0, " - "}));
    // Fails the record for account 77. Clocks started in spite of that would hold 1.5 hours that
    // are still in the backup as well.
    exec_sql("CREATE TRIGGER fault BEFORE INSERT ON passed_times BEGIN SELECT RAISE(ABORT, 'fault'); END");

    EXPECT_ANY_THROW(dm->load_open_clocks(true));
    EXPECT_TRUE(dm->get_main_account_clock_list().isEmpty());
    EXPECT_EQ(work().get_total_time(), Span::zero());
    EXPECT_EQ(count_rows("backup_current_times"), 2);
    EXPECT_TRUE(stored_records().isEmpty());
}

TEST_F(CrashBackup, ZeroTotalsGiveNoRow) {
    add_main(1, "A");
    dm->load_open_clocks();
    main_clock(1)->start();
    // Less than a whole second counts as zero, so no row is written and the capture still
    // succeeds.
    time.advance_ms(900);
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(count_rows("backup_current_times"), 0);
    // The total is now 900 + 3,599,000 = 3,599,900 ms. It is cut to 3599 whole seconds, not
    // rounded up to an hour.
    time.advance_ms(59 * 60 * 1000 + 59 * 1000);
    EXPECT_TRUE(dm->capture_backup());
    EXPECT_EQ(db().get_backup_details_dict(1)->hours, 3599.0 / 3600);
}

// In the encrypted configuration every changing operation rewrites the whole file, so a capture must
// be one transaction with one write, however many clocks hold time.
TEST_F(EncryptedCrashBackup, ACaptureOfTenRunningClocksWritesTheFileOnce) {
    record_accounts(10, 3);
    // Taken after the setup, whose own writes are counted too; only the difference says something
    // about the capture.
    int writes = db().file_write_count();
    EXPECT_TRUE(dm->capture_backup(QStringList{"G"}));
    EXPECT_EQ(db().file_write_count() - writes, 1);
    EXPECT_EQ(rows().size(), 10);
    // The fold-up list through its own call writes nothing when it is unchanged.
    writes = db().file_write_count();
    dm->save_fold_up_list({"G"});
    EXPECT_EQ(db().file_write_count(), writes);
}

TEST_F(EncryptedCrashBackup, TheEndOfWorkStoresTheDayWithOneWrite) {
    record_accounts(10, 3);
    ASSERT_TRUE(dm->capture_backup());
    int writes = db().file_write_count();
    app->change_settings("simplify_after_two_month", "off");
    // The result tells that no second backup folder is set; the day is stored all the same.
    EXPECT_EQ(dm->set_end_of_work({"G"}), "no_back_up_folder");
    EXPECT_EQ(db().file_write_count() - writes, 1);
    // After the end of work a capture finds the table empty and changes nothing.
    writes = db().file_write_count();
    EXPECT_FALSE(dm->capture_backup());
    EXPECT_EQ(db().file_write_count(), writes);
}

TEST_F(EncryptedCrashBackup, AFailedWriteKeepsThePreviousCapture) {
    record_accounts(2, 10);
    ASSERT_TRUE(dm->capture_backup());
    QMap<int, BackupRecord> before = rows();
    time.advance_seconds(600);
    // Returning false breaks off the writing of the encrypted file, and the capture has to report
    // that.
    db().write_progress_hook = [](qint64) { return false; };
    EXPECT_FALSE(dm->capture_backup());
    db().write_progress_hook = nullptr;
    // Read through the same open database, so its content has to be back at the old totals as
    // well, not just the file.
    EXPECT_EQ(rows(), before);
}

TEST_F(EncryptedCrashBackup, ContinuingStoresTheTimesNoClockTakesWithOneWriteOfTheFile) {
    add_main(1, "A");
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 2, 1.5, 0, " - "}));
    ASSERT_TRUE(db().add_backup({1, 77, 2026, 3, 2, 2.0, 0, " - "}));
    ASSERT_TRUE(db().add_backup({2, 78, 2026, 3, 2, 0.5, 0, " - "}));
    int writes = db().file_write_count();
    dm->load_open_clocks(true);
    // Two new records and the removal of their two backup rows share this one write.
    EXPECT_EQ(db().file_write_count() - writes, 1);
    // Each entry is the account number as text, the count of its records and their hours.
    EXPECT_EQ(db().get_records_without_account(),
              (QList<RecordsWithoutAccount>{{"77", 1, 2.0}, {"78", 1, 0.5}}));
    EXPECT_EQ(db().get_backup_account_id_list(), QList<int>{1});
}
