/*
 * Drives a DataManager against the fixture's database and a time source that moves only when a
 * test advances it. Registry tests begin with two main accounts and one sub-account already loaded
 * as clocks; the ClockFixture tests at the end put in the rows they need themselves. Rows written
 * through add_main() or db() reach the clocks only through a later load or update call, so the
 * order of database change and reload matters. Because time stands still between advances,
 * timestamps and totals can be compared exactly.
 */
#include "test_clock_fixture.h"

namespace {

class Registry : public ClockFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since add_main() and dm depend on it. The rows must be
        // stored before load_open_clocks(), which builds the clocks from them, and a and b can be
        // looked up only after that.
        ClockFixture::SetUp();
        add_main(1, "A");
        add_main(2, "B");
        add_sub(10, 2, "B sub");
        dm->load_open_clocks();
        a = main_clock(1);
        b = main_clock(2);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests may use a
        // and b without checking for null.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    MainAccountClock* a = nullptr;
    MainAccountClock* b = nullptr;
};

}  // namespace

TEST_F(Registry, OpenClocksAreRegisteredInDatabaseOrderWithTheDefaultClock) {
    QList<int> ids;
    for (MainAccountClock* clock : dm->get_main_account_clock_list()) {
        ids.append(clock->get_id());
    }
    // Id 0 is the default clock, which the fixture did not add. Sub-account 10 is missing here
    // because it hangs under b.
    EXPECT_EQ(ids, (QList<int>{0, 1, 2}));
    ASSERT_NE(dm->get_default_clock(), nullptr);
    EXPECT_EQ(dm->get_default_clock()->get_id(), 0);
    EXPECT_EQ(b->get_sub_clock_list().size(), 1);
    // Compares addresses: the sub-clock must refer to the very clock in the registry, not to an
    // equal copy.
    EXPECT_EQ(&b->get_sub_clock_list().first()->get_main_account_clock(), b);
    // Clocks added during the run come last.
    add_main(3, "C");
    // add_main() stores only the row; this call creates the clock and registers it.
    MainAccountClock* c = dm->load_main_account_clock(3);
    EXPECT_EQ(dm->get_main_account_clock_list().last(), c);
    EXPECT_EQ(c->get_name(), "C");
}

TEST_F(Registry, LastActiveClockFollowsTheSwitchesAndForgetsAClosedAccount) {
    EXPECT_EQ(dm->get_last_active_clock(), nullptr);
    EXPECT_EQ(dm->get_active_clock(), nullptr);
    a->start();
    // A running clock is the active one, not yet the last active one. It becomes that when the
    // pause starts, which is why a shows up only after the next line.
    EXPECT_EQ(dm->get_last_active_clock(), nullptr);
    pause().start();
    EXPECT_EQ(dm->get_last_active_clock(), a);
    SubAccountClock* sub = b->get_sub_clock_list().first();
    sub->start();
    // The sub-clock is running now, but a stays the last active clock until the next pause.
    EXPECT_EQ(dm->get_last_active_clock(), a);
    pause().start();
    EXPECT_EQ(dm->get_last_active_clock(), sub);
    // Closing the main account of the last active clock: no clock to resume.
    sub->reset_time();
    b->reset_time();
    // The last active clock is the sub-clock, not b itself, so closing b must also forget clocks
    // that belong to its account.
    dm->close_main_account_clock(b);
    EXPECT_EQ(dm->get_last_active_clock(), nullptr);
    EXPECT_FALSE(dm->get_main_account_clock_list().contains(b));
    // The closed clock stays usable for anyone still holding it.
    EXPECT_EQ(b->get_name(), "B");
    // Closing a clock that is not registered changes nothing.
    dm->close_main_account_clock(b);
    // Three main clocks less b leaves the default clock and a; the second close removed nothing
    // more.
    EXPECT_EQ(dm->get_main_account_clock_list().size(), 2);
}

TEST_F(Registry, DeepResetOfTheClocksKeepsTimersSelectionAndSleepPeriods) {
    a->start();
    time.advance_seconds(600);
    pause().start();
    time.advance_seconds(60);
    // The two timers get different values on purpose: 25 minutes added by hand to the static one,
    // and a running one that gains only the 60 seconds advanced below. After the reset they must
    // still read 25 min and 1 min, while the 600 s of a and the 120 s of pause are gone.
    dm->get_timer_static_clock()->add_time("+", 25);
    dm->get_timer_run_clock()->start();
    dm->set_selected_clock(a);
    dm->append_last_tracked_interaction_list_list({time.now_local(), time.now_local().addSecs(-3600)});
    time.advance_seconds(60);

    dm->deep_reset_clocks();
    EXPECT_EQ(a->get_total_time(), 0s);
    EXPECT_EQ(work().get_total_time(), 0s);
    EXPECT_EQ(pause().get_total_time(), 0s);
    EXPECT_FALSE(pause().get_runninig());
    EXPECT_TRUE(pause().get_time_str_list_list().isEmpty());
    EXPECT_EQ(dm->get_timer_static_clock()->get_total_time(), 25min);
    EXPECT_TRUE(dm->get_timer_run_clock()->get_runninig());
    EXPECT_EQ(dm->get_timer_run_clock()->get_total_time(), 1min);
    EXPECT_EQ(dm->get_selected_clock(), a);
    EXPECT_EQ(dm->get_last_tracked_interaction_list_list().size(), 1);
    EXPECT_FALSE(dm->get_times_saved());
}

TEST_F(Registry, TheTimerClocksTouchNoOtherClock) {
    a->start();
    dm->get_timer_run_clock()->start();
    EXPECT_TRUE(a->get_runninig());
    EXPECT_TRUE(work().get_runninig());
    // If the timer took part in the switching between account clocks, starting it would have
    // stopped a and replaced it as the active clock.
    EXPECT_EQ(dm->get_active_clock(), a);
    dm->get_timer_run_clock()->stop();
    dm->get_timer_run_clock()->deep_reset();
    EXPECT_TRUE(a->get_runninig());
}

// A clock whose account was deleted meanwhile is dropped on reload instead of failing.
TEST_F(Registry, AClockWhoseAccountIsGoneIsDroppedOnReload) {
    SubAccountClock* sub = b->get_sub_clock_list().first();
    // Selecting the sub-clock before its account is deleted lets the test see that the reload
    // clears the selection as well, instead of leaving it on a dropped clock.
    dm->set_selected_clock(sub);
    sub->set_status_closed();
    db().delete_account_by_id(10);
    add_main(3, "C");
    // Account 3 is loaded and then deleted so that a main clock without a row is covered too,
    // besides the sub-clock.
    MainAccountClock* c = dm->load_main_account_clock(3);
    db().delete_account_by_id(3);
    // Starts from the stored record so that the update changes the name and keeps the other
    // fields.
    AccountRecord renamed = db().get_account_details(2);
    renamed.name = "B new";
    ASSERT_TRUE(db().update_main_account(renamed));

    dm->update_clocks();
    EXPECT_TRUE(b->get_sub_clock_list().isEmpty());
    EXPECT_FALSE(dm->get_main_account_clock_list().contains(c));
    EXPECT_EQ(dm->get_selected_clock(), nullptr);
    // The others were reloaded.
    EXPECT_EQ(b->get_name(), "B new");
    // The next end of work walks only what is left.
    EXPECT_EQ(dm->set_end_of_work({}), "no_back_up_folder");
}

TEST_F(Registry, StampsAndTheWorkWindowGroupList) {
    EXPECT_TRUE(dm->get_work_window_group_main_account_list().isEmpty());
    WorkWindowGroupList list{{" - ", {{dm->get_default_clock(), false}, {a, true}}}, {"G", {{b, false}}}};
    dm->set_work_window_group_main_account_list(list);
    EXPECT_EQ(dm->get_work_window_group_main_account_list(), list);

    QDateTime started = time.now_local();
    dm->set_start_timestamp();
    EXPECT_EQ(dm->get_start_timestamp(), started);
    EXPECT_EQ(dm->get_last_tracked_interaction(), started);
    EXPECT_FALSE(dm->get_end_timestamp().has_value());
    time.advance_seconds(5);
    a->add_time("+", 1);
    // The correction by add_time() counts as an interaction and moves this stamp 5 seconds past
    // the start.
    EXPECT_EQ(dm->get_last_tracked_interaction(), time.now_local());
    dm->set_sleep_mode_timestamp();
    EXPECT_EQ(dm->get_sleep_mode_timestamp(), time.now_local());
    time.advance_seconds(5);
    dm->set_end_of_work({});
    EXPECT_EQ(dm->get_end_timestamp(), time.now_local());
    dm->set_start_timestamp();
    // A new start clears the end stamp left by the end of work.
    EXPECT_FALSE(dm->get_end_timestamp().has_value());
}

TEST_F(ClockFixture, StartNamesTheDefaultAccountAndNotesACrashBackup) {
    EXPECT_FALSE(dm->get_backup_found());
    // Both rows must be in place before the second manager starts: the backup row is what it has
    // to find, and the old name is what it has to replace.
    ASSERT_TRUE(db().add_backup({0, 0, 2026, 3, 1, 1.0, 0, " - "}));
    ASSERT_TRUE(db().update_main_account_name(0, "Old name"));
    DataManager second(*app);
    // The database has to be open before start_data_management(), which reads the backup and
    // writes the default account's name.
    second.get_user_db().start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db");
    second.start_data_management();
    EXPECT_TRUE(second.get_backup_found());
    EXPECT_EQ(second.get_user_db().get_account_details(0).name, "Without allocation");
    second.set_backup_found_false();
    EXPECT_FALSE(second.get_backup_found());
    // The four info clocks, at zero.
    EXPECT_EQ(second.get_work_clock()->get_name(), "work_time");
    EXPECT_EQ(second.get_pause_clock()->get_name(), "break_time");
    EXPECT_EQ(second.get_timer_run_clock()->get_name(), "timer_run");
    EXPECT_EQ(second.get_timer_static_clock()->get_total_time(), 0s);
}

TEST_F(ClockFixture, FoldUpListIsStoredOnlyWhenItChanged) {
    // An empty list reads back as one empty string, not as a list without entries; callers must
    // expect that form.
    EXPECT_EQ(dm->get_fold_up_groups_list(), QStringList{QString()});
    dm->save_fold_up_list({"G1", "G2"});
    EXPECT_EQ(dm->get_fold_up_groups_list(), (QStringList{"G1", "G2"}));
    dm->save_fold_up_list({});
    EXPECT_EQ(dm->get_fold_up_groups_list(), QStringList{QString()});
}

TEST_F(ClockFixture, RecordOperations) {
    add_main(1, "A");
    // Both records carry 0 in their first field and both are stored, so that field does not serve
    // as the key.
    dm->add_passed_time({0, 1, 2026, 2, 3, 1.5, 0, "First"});
    dm->add_passed_time({0, 1, 2026, 2, 4, 2.0, 1, " - "});
    EXPECT_EQ(stored_records(), (QList<StoredRecord>{{1, 1.5, 0, "First", QDate(2026, 2, 3)},
                                                     {1, 2.0, 1, " - ", QDate(2026, 2, 4)}}));
    // The first argument picks the row; the 99 inside the record is ignored, as delete_record(0)
    // still finds it below. The change also moves the record from account 1 to account 0.
    dm->update_record(0, {99, 0, 2026, 1, 31, 0.5, 1, "Changed"});
    EXPECT_EQ(stored_records().first(), (StoredRecord{0, 0.5, 1, "Changed", QDate(2026, 1, 31)}));
    dm->delete_record(0);
    EXPECT_EQ(stored_records().size(), 1);
    // Clocks are left alone: the stored hours show after a reload.
    dm->load_open_clocks();
    // Only the second record, 2.0 hours, is left for account 1.
    EXPECT_EQ(main_clock(1)->get_sum_db_passed_times(), 2.0);
}
