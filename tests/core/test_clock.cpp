/*
 * Drives the account, break and work clocks through a time source that the tests move by hand, so
 * every expected total, segment and text can be given exactly. Account rows go into the database
 * first and load_open_clocks turns them into clocks; later changes to a row reach a loaded clock
 * through update_clocks. Starting an account clock also runs the work clock and ends the run of
 * whichever account or break clock was active, while starting the break stops both. The tests
 * follow these effects through the data manager's active and last active clock, and check that
 * time corrections and resets keep an account clock and the work clock in step.
 */
#include <QTimeZone>

#include "test_clock_fixture.h"

namespace {

// Two main accounts A (1) and B (2) besides the default account, their clocks registered.
class Clocks : public ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        add_main(1, "A");
        add_main(2, "B");
        // The clocks are built from the rows added above, so the lookups below must come after
        // this call.
        dm->load_open_clocks();
        a = main_clock(1);
        b = main_clock(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use a and b
        // without checking them again.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    MainAccountClock* a = nullptr;
    MainAccountClock* b = nullptr;
};

}  // namespace

TEST_F(Clocks, ReadingsFollowTheTimeSourceAndAStoppedClockStandsStill) {
    a->start();
    time.advance_seconds(10);
    EXPECT_EQ(a->get_total_time(), 10s);
    time.advance_seconds(1);
    EXPECT_EQ(a->get_total_time(), 11s);
    EXPECT_EQ(a->get_passed_time(), 11s);
    // The work clock was never started here by name; A's start set it running, so it shows the
    // same 11 seconds.
    EXPECT_EQ(work().get_total_time(), 11s);
    a->stop();
    time.advance_seconds(100);
    EXPECT_EQ(a->get_total_time(), 11s);
    EXPECT_EQ(a->get_passed_time(), 11s);
}

TEST_F(Clocks, SwitchingFromAToBGivesAItsSegmentAndTheWorkClockRunsOn) {
    a->start();
    time.advance_seconds(30 * 60);
    b->start();
    EXPECT_FALSE(a->get_runninig());
    EXPECT_TRUE(b->get_runninig());
    EXPECT_TRUE(work().get_runninig());
    EXPECT_EQ(a->get_time_str_list_list(), (QList<QStringList>{{"08:00", "08:30", "00:30:00"}}));
    // A segment is listed once its run has ended. The switch from A to B does not interrupt the
    // work clock, so it has no segment yet, although A already has one.
    EXPECT_TRUE(work().get_time_str_list_list().isEmpty());
    EXPECT_EQ(dm->get_active_clock(), b);
    EXPECT_EQ(dm->get_last_active_clock(), a);

    time.advance_seconds(15 * 60);
    EXPECT_EQ(a->get_total_time(), 30min);
    EXPECT_EQ(b->get_total_time(), 15min);
    EXPECT_EQ(work().get_total_time(), 45min);

    // Starting A again continues its time.
    a->start();
    // B's 15 minutes close as its single segment, and A goes on from 30 minutes to 31 instead of
    // from zero.
    time.advance_seconds(60);
    EXPECT_EQ(a->get_total_time(), 31min);
    EXPECT_EQ(b->get_time_str_list_list().size(), 1);
    EXPECT_EQ(dm->get_last_active_clock(), b);
}

TEST_F(Clocks, ABreakWhileBRunsStopsBAndTheWorkClockUntilAnAccountStarts) {
    b->start();
    time.advance_seconds(20 * 60);
    pause().start();
    EXPECT_FALSE(b->get_runninig());
    EXPECT_FALSE(work().get_runninig());
    EXPECT_TRUE(pause().get_runninig());
    EXPECT_EQ(dm->get_active_clock(), &pause());
    EXPECT_EQ(b->get_time_str_list_list().size(), 1);
    EXPECT_EQ(work().get_time_str_list_list().size(), 1);
    EXPECT_EQ(dm->get_last_active_clock(), b);

    // Starting the break again changes neither the active nor the last active clock.
    time.advance_seconds(60);
    pause().start();
    EXPECT_EQ(dm->get_active_clock(), &pause());
    EXPECT_EQ(dm->get_last_active_clock(), b);

    // With the 60 seconds before the repeated start this makes 10 minutes of break. The repeated
    // start must not open a new segment, which is why one entry from 08:20 to 08:30 is expected
    // below.
    time.advance_seconds(9 * 60);
    b->start();
    EXPECT_FALSE(pause().get_runninig());
    EXPECT_TRUE(work().get_runninig());
    EXPECT_EQ(pause().get_time_str_list_list(), (QList<QStringList>{{"08:20", "08:30", "00:10:00"}}));
    EXPECT_EQ(pause().get_total_time(), 10min);
    // The break is never noted as the last active clock.
    EXPECT_EQ(dm->get_last_active_clock(), b);
    time.advance_seconds(5 * 60);
    // 20 minutes before the break plus 5 after it; the 10 minutes of break count on neither clock.
    EXPECT_EQ(work().get_total_time(), 25min);
    EXPECT_EQ(b->get_total_time(), 25min);
}

// The expected texts follow the whole seconds of the running break total, not of each run by
// itself. Runs of 1.4 s bring the total to 1.4, 2.8 and 4.2 s, shown as 1, 2 and 4, so the runs
// read 1, 1 and 2 seconds. Cutting each run separately would show 1, 1 and 1, which does not add
// up to the 4 seconds of the total.
TEST_F(Clocks, BreakRunsWithFractionsOfASecondAddUpToTheBreakTime) {
    struct Case {
        const char* what;
        // Length of each break run in milliseconds; shown holds one duration text for each of
        // them, in the same order.
        std::vector<qint64> run_ms;
        QStringList shown;
        const char* total;
    };
    const std::vector<Case> cases = {
        {"three short runs", {1400, 1400, 1400}, {"00:00:01", "00:00:01", "00:00:02"}, "00:00:04"},
        {"a run under a second", {600, 600}, {"00:00:00", "00:00:01"}, "00:00:01"},
        {"whole seconds", {2000, 3000}, {"00:00:02", "00:00:03"}, "00:00:05"},
        {"just under the next second", {999, 999, 999, 999}, {"00:00:00", "00:00:01", "00:00:01", "00:00:01"},
         "00:00:03"},
        {"a long run after a short one", {300, 3'600'900}, {"00:00:00", "01:00:01"}, "01:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fraction left over from one case would shift the whole seconds of the next, so the
        // break total must start from zero. The break is not running at this point, because each
        // pass through the inner loop ends by starting A.
        pause().deep_reset();
        a->start();
        for (qint64 ms : c.run_ms) {
            pause().start();
            time.advance_ms(ms);
            // Starting A ends the break run and so adds its segment. The 5 seconds that follow
            // belong to A and must not appear in the break total.
            a->start();
            time.advance_seconds(5);
        }
        QStringList shown;
        for (const QStringList& run : pause().get_time_str_list_list()) {
            // A segment holds start, stop and duration, so index 2 is the duration text.
            shown.append(run[2]);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Clock::str_timedelta(pause().get_total_time()), c.total);
    }
}

TEST_F(Clocks, StartingARunningClockOnlyStampsTheInteraction) {
    a->start();
    time.advance_seconds(90);
    a->start();
    EXPECT_EQ(dm->get_last_tracked_interaction(), time.now_local());
    // The second start neither closes the run nor counts as a switch: there is no segment, the 90
    // seconds stay in one run, and no last active clock is noted.
    EXPECT_EQ(a->get_time_str_list_list().size(), 0);
    EXPECT_EQ(a->get_total_time(), 90s);
    EXPECT_EQ(dm->get_last_active_clock(), nullptr);
    EXPECT_EQ(dm->get_active_clock(), a);
}

// A correction has to fit both the account clock and the work clock, and a refused one leaves both
// as they were. With 10 minutes on the account and 10 - 8 = 2 on the work clock, taking off 5
// would leave the account at 5 but the work clock at -3, so it is refused. Taking off exactly the
// whole total is accepted, since zero is still allowed.
TEST_F(Clocks, CorrectionsGoThroughTheWorkClockFirst) {
    struct Case {
        const char* what;
        int account_minutes;  // the account clock's total before, from a run
        int other_minutes;    // another account's run, which only the work clock holds
        // In minutes and either zero or negative; the loop flips the sign, so -8 becomes a
        // subtraction of 8.
        int work_correction;  // a correction of the work clock alone (a restored sleep period taken back)
        const char* sign;
        double minutes;
        bool accepted;
    } cases[] = {
        {"addition", 3, 0, 0, "+", 30, true},
        {"subtraction within both", 10, 0, 0, "-", 4, true},
        {"whole total", 10, 0, 0, "-", 10, true},
        {"below zero on the account clock", 3, 0, 0, "-", 5, false},
        {"below zero on the work clock", 10, 0, -8, "-", 5, false},
        {"another account's time does not help the account", 3, 60, 0, "-", 5, false},
        {"unknown sign", 10, 0, 0, "*", 1, false},
        {"fractional minutes", 10, 0, 0, "-", 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the runs and corrections of the case before, on the work clock as well, so the
        // totals below come from this case alone.
        dm->deep_reset_clocks();
        a->start();
        time.advance_seconds(c.account_minutes * 60);
        if (c.other_minutes) {
            // This ends A's run, so the other minutes reach B and the work clock but not A. In the
            // case with 3 and 60 minutes the work clock holds 63, yet taking 5 from A is still
            // refused.
            b->start();
            time.advance_seconds(c.other_minutes * 60);
        }
        a->stop();
        b->stop();
        work().stop();
        if (c.work_correction) {
            ASSERT_TRUE(work().add_time("-", -c.work_correction));
        }
        // Both totals are noted before the correction, so that a refusal can be checked for
        // leaving neither clock changed.
        Span account_before = a->get_total_time();
        Span work_before = work().get_total_time();
        EXPECT_EQ(a->add_time(c.sign, c.minutes), c.accepted);
        // For the unknown sign this gives a positive span, which goes unused because that case
        // expects a refusal.
        Span change = Clock::minutes_span(c.minutes) * (QString(c.sign) == "-" ? -1 : 1);
        EXPECT_EQ(a->get_total_time(), c.accepted ? account_before + change : account_before);
        EXPECT_EQ(work().get_total_time(), c.accepted ? work_before + change : work_before);
        // A correction never changes the measured time.
        EXPECT_EQ(a->get_passed_time(), Span(std::chrono::minutes(c.account_minutes)));
    }
}

TEST_F(Clocks, ACorrectionOfARunningClockMovesItsRunningTotal) {
    a->start();
    time.advance_seconds(10 * 60);
    EXPECT_TRUE(a->add_time("+", 5));
    time.advance_seconds(60);
    EXPECT_EQ(a->get_total_time(), 16min);
    EXPECT_EQ(work().get_total_time(), 16min);
    // 10 measured minutes, 5 added and 1 more measured make 16, so this takes the total to exactly
    // zero. The clock keeps running, and the next minute counts up from there, while the measured
    // time stays at 11.
    EXPECT_TRUE(a->add_time("-", 16));
    EXPECT_EQ(a->get_total_time(), 0min);
    EXPECT_EQ(a->get_passed_time(), 11min);
    time.advance_seconds(60);
    EXPECT_EQ(a->get_total_time(), 1min);
}

TEST_F(Clocks, AddedTimeShowsTheNetCorrection) {
    // A net correction of zero carries the minus sign; plus appears only above zero.
    EXPECT_EQ(a->get_added_time(), (std::pair<QString, QString>{"-", "00:00:00"}));
    a->add_time("+", 5);
    EXPECT_EQ(a->get_added_time(), (std::pair<QString, QString>{"+", "00:05:00"}));
    a->start();
    time.advance_seconds(3600);
    // A subtraction is tested against the last reading, which the capture row makes every second.
    EXPECT_FALSE(a->add_time("-", 30));
    // Before these readings the last known total was the 5 added minutes, too little to take 30
    // from. Both clocks are read because the subtraction is tested against both. Afterwards the
    // net correction is 5 - 30 = -25 minutes.
    a->get_total_time();
    work().get_total_time();
    EXPECT_TRUE(a->add_time("-", 30));
    EXPECT_EQ(a->get_added_time(), (std::pair<QString, QString>{"-", "00:25:00"}));
}

TEST_F(Clocks, ResettingAStoppedClockGivesItsTimeBackToTheWorkClock) {
    a->start();
    time.advance_seconds(80 * 60);
    // Starting B also stops A, which A's reset below depends on.
    b->start();
    time.advance_seconds(10 * 60);
    // A running clock is not reset.
    b->reset_time();
    EXPECT_EQ(b->get_total_time(), 10min);
    EXPECT_TRUE(b->get_recording_correction_dict_list().isEmpty());

    // The work clock holds 80 + 10 = 90 minutes and gives back A's 80, leaving the 10 of B, which
    // is still running. The measured time of A goes to zero too, unlike with a correction.
    a->reset_time();
    EXPECT_EQ(a->get_total_time(), 0min);
    EXPECT_EQ(a->get_passed_time(), 0min);
    EXPECT_EQ(work().get_total_time(), 10min);
    ASSERT_EQ(a->get_recording_correction_dict_list().size(), 1);
    CorrectionEvent event = a->get_recording_correction_dict_list().first();
    EXPECT_EQ(event.kind, "reset");
    EXPECT_EQ(event.abs_time, "01:20:00 -> 00:00:00");
    EXPECT_EQ(event.sign, "");
    EXPECT_EQ(event.unit, "");
    // The run segment stays.
    EXPECT_EQ(a->get_time_str_list_list().size(), 1);
    time.advance_seconds(60);
    EXPECT_EQ(work().get_total_time(), 11min);
}

TEST_F(Clocks, AResetThatTheWorkClockCannotTakeIsRefused) {
    a->add_time("+", 30);
    // The work clock drops to 10 minutes while A holds 30, so giving back A's time would take it
    // to -20. The reset is refused as a whole: A keeps its time and no event is noted. The empty
    // list also shows that add_time by itself puts no event there.
    ASSERT_TRUE(work().add_time("-", 20));
    a->reset_time();
    EXPECT_EQ(a->get_total_time(), 30min);
    EXPECT_TRUE(a->get_recording_correction_dict_list().isEmpty());
}

// Texts and hours are both cut to whole seconds, never rounded up, and hours do not wrap at 24.
// For 26:03:04.9 the text is 26:03:04 and the hours are 24 plus 7384 seconds (2 h, 3 min, 4 s)
// divided by 3600. The hours are compared exactly, without a tolerance.
TEST(ClockTexts, DurationTextsAndHours) {
    struct Case {
        Span span;
        const char* text;
        double hours;
    } cases[] = {
        {0s, "00:00:00", 0},
        {24h + 2h + 3min + 4s + 900ms, "26:03:04", 24 + 7384.0 / 3600},
        {100h, "100:00:00", 100},
        {59s + 900ms, "00:00:59", 59.0 / 3600},
        {900ms, "00:00:00", 0},
        {59min + 59s + 900ms, "00:59:59", 3599.0 / 3600},
        {9h + 5min + 7s, "09:05:07", 32707.0 / 3600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clock::str_timedelta(c.span).toStdString(), c.text);
        EXPECT_EQ(Clock::float_hourdelta(c.span), c.hours) << c.text;
    }
}

TEST_F(Clocks, ResponseTextTemplatesAreSharedByTheFamily) {
    AccountRecord own = add_sub(11, 1, "A own");
    // Zero detaches this sub-account from the main account's templates. It is stored before
    // add_sub_clock below, because the clock is built from the row read at that moment.
    own.response_texts_main = 0;
    ASSERT_TRUE(db().update_sub_account(own));
    add_sub(10, 1, "A shared");
    SubAccountClock* shared = a->add_sub_clock(db().get_account_details(10));
    SubAccountClock* separate = a->add_sub_clock(db().get_account_details(11));

    // Without templates the list still has one entry, an empty text.
    EXPECT_EQ(a->get_response_text_list(), QStringList{QString()});
    EXPECT_EQ(a->get_response_text(), "");
    a->add_new_response_text_to_list("Alpha");
    EXPECT_EQ(a->get_response_texts(), "Alpha");
    // The family sees the new templates once it reloads, which the capture row does at once.
    dm->update_clocks();
    shared->add_new_response_text_to_list("Beta");
    // Templates are stored as one text joined by semicolons. Adding through the sharing
    // sub-account writes the main account's row and its own alike, while the detached one below
    // changes just its own row.
    EXPECT_EQ(db().get_account_details(1).response_texts, "Alpha;Beta");
    EXPECT_EQ(db().get_account_details(10).response_texts, "Alpha;Beta");
    separate->add_new_response_text_to_list("Own");
    EXPECT_EQ(db().get_account_details(11).response_texts, "Own");
    EXPECT_EQ(db().get_account_details(1).response_texts, "Alpha;Beta");

    // A clock that had no template takes the first new one when it reloads; one with a text keeps it.
    a->set_response_text("typed");
    dm->update_clocks();
    EXPECT_EQ(a->get_response_text_list(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(a->get_response_text(), "typed");
    EXPECT_EQ(shared->get_response_text(), "Alpha");
    EXPECT_EQ(shared->get_response_text_list(), (QStringList{"Alpha", "Beta"}));
    // Its own list already held the new template when it reloaded, so its text stays as it was.
    EXPECT_EQ(separate->get_response_text(), "");
    // Drops the typed text and goes back to the first template in the list.
    a->reset_response_text();
    EXPECT_EQ(a->get_response_text(), "Alpha");
}

TEST_F(Clocks, NamesOfMainAndSubAccountClocks) {
    add_sub(10, 1, "S");
    SubAccountClock* sub = a->add_sub_clock(db().get_account_details(10));
    EXPECT_EQ(sub->get_full_name(), "S (A)");
    EXPECT_EQ(sub->get_status_full_name(), QString("A   ") + QChar(0x2B9E) + "   S");
    // A main clock has no parent to name, so its full name and status name are both the plain
    // account name.
    EXPECT_EQ(a->get_full_name(), "A");
    EXPECT_EQ(a->get_status_full_name(), "A");
    EXPECT_EQ(sub->get_clock_kind(), "sub");
    EXPECT_EQ(a->get_clock_kind(), "main");
}

TEST_F(Clocks, BudgetAndRecordedTime) {
    AccountRecord record = db().get_account_details(1);
    record.available_hours = 10;
    ASSERT_TRUE(db().update_main_account(record));
    // The row is for account 1 and holds 8 hours, which leaves 2 of the 10 budgeted. The clocks
    // learn of both the budget and this row through the update below.
    ASSERT_TRUE(db().add_passed_times({0, 1, 2026, 2, 1, 8, 0, " - "}));
    dm->update_clocks();
    EXPECT_EQ(a->get_recorded_time(), 8h);
    EXPECT_EQ(a->get_time_left(), (std::pair<Span, QString>{2h, "+"}));
    // 120 minutes use up the remaining 2 hours exactly, and a remainder of zero already carries
    // the minus sign. Past that point the span stays positive and the sign alone marks the
    // overrun, as the 30 minutes below show.
    a->add_time("+", 120);
    EXPECT_EQ(a->get_time_left(), (std::pair<Span, QString>{0s, "-"}));
    a->start();
    time.advance_seconds(1800);
    EXPECT_EQ(a->get_time_left(), (std::pair<Span, QString>{30min, "-"}));
    // Without a budget: a zero span and no sign.
    EXPECT_EQ(b->get_time_left(), (std::pair<Span, QString>{0s, ""}));
}

TEST_F(Clocks, SumsCountTheSubAccountClocks) {
    add_sub(10, 1, "S1");
    add_sub(11, 1, "S2");
    SubAccountClock* s1 = a->add_sub_clock(db().get_account_details(10));
    SubAccountClock* s2 = a->add_sub_clock(db().get_account_details(11));
    s1->add_time("+", 10);
    s2->start();
    time.advance_seconds(5 * 60);
    a->add_time("+", 1);
    EXPECT_EQ(a->get_sub_time_sum(), 15min);
    // Asked on a sub-account clock, the sum still covers the whole family: 10 added minutes on S1
    // and 5 measured on S2.
    EXPECT_EQ(s1->get_sub_time_sum(), 15min);
    EXPECT_EQ(a->get_total_time_sum(), 16min);
    // No recorded times are stored in this test, so the 16 minutes come from the clocks alone: 15
    // of the sub-accounts and 1 of the main account.
    EXPECT_EQ(a->get_recorded_time_with_sub_clocks(), 16min);
    EXPECT_EQ(work().get_total_time(), 16min);
}

TEST_F(Clocks, InformationTables) {
    auto t = [this](const char* key) { return dm->language_text(key); };
    // Joins the translated labels into one text, so a single comparison covers both the set of
    // rows and their order. The row indexes used below rely on that order.
    auto labels = [&t](std::initializer_list<const char*> keys) {
        QStringList list;
        for (const char* key : keys) {
            list.append(t(key));
        }
        return list.join(" | ").toStdString();
    };
    // The default account shows only its type, name, group and bookable rows.
    InfoDict info = dm->get_default_clock()->get_info_dict();
    EXPECT_EQ(info.labels().join(" | ").toStdString(), labels({"type", "name", "group", "bookable"}));
    EXPECT_EQ(info.rows().at(1).second, "=" + t("without_allocation"));
    EXPECT_EQ(info.rows().at(3).second, t("no"));

    AccountRecord record = db().get_account_details(1);
    record.available_hours = 12.3456;
    record.date_expiration = QDate(2026, 7, 4);
    record.external_booking = 1;
    ASSERT_TRUE(db().update_main_account(record));
    add_sub(10, 1, "S");
    dm->update_clocks();
    InfoDict main_info = a->get_info_dict();
    EXPECT_EQ(main_info.labels().join(" | ").toStdString(),
              labels({"type", "name", "group", "project", "order", "process", "description",
                      "response_text_templates", "bookable", "external_booking", "response_code",
                      "expiration_date", "available_hours"}));
    EXPECT_EQ(main_info.rows().at(0).second, t("main_account"));
    EXPECT_EQ(main_info.rows().at(9).second, t("yes"));
    EXPECT_EQ(main_info.rows().at(11).second, "04.07.2026");
    // The budget is rounded to three decimals, so 12.3456 shows as 12.346.
    EXPECT_EQ(main_info.rows().at(12).second, "12.346 " + t("hours_abbreviation"));

    SubAccountClock* sub = a->add_sub_clock(db().get_account_details(10));
    InfoDict sub_info = sub->get_info_dict();
    EXPECT_EQ(sub_info.rows().at(0).second, t("sub_account"));
    // The table of a sub-account has the main account in second place, which moves its own name
    // down to index 2.
    EXPECT_EQ(sub_info.rows().at(1), (InfoDict::Row{t("main_account"), "=A"}));
    EXPECT_EQ(sub_info.rows().at(2), (InfoDict::Row{t("name"), "=S"}));
    // No expiration date and no budget show the empty-text marker.
    InfoDict plain = b->get_info_dict();
    EXPECT_EQ(plain.rows().at(plain.size() - 2).second, " - ");
    EXPECT_EQ(plain.rows().at(plain.size() - 1).second, " - ");
    // Every label the tables use is in the language file.
    EXPECT_TRUE(dm->tables().missing_language_keys().isEmpty())
        << QStringList(dm->tables().missing_language_keys().values()).join(", ").toStdString();
}

// Built on the plain fixture because the backup rows must be in the database before the clocks are
// loaded.
TEST_F(ClockFixture, ACrashBackupRowIsLoadedIntoTheClocksAtConstruction) {
    add_main(1, "A");
    add_sub(10, 1, "S");
    // The second value is the account id and 1.5 the hours, loaded as 90 minutes. The text " - "
    // stands for no response text and comes back empty, while "Review" in the row below is kept.
    ASSERT_TRUE(db().add_backup({0, 1, 2026, 3, 1, 1.5, 0, " - "}));
    ASSERT_TRUE(db().add_backup({1, 10, 2026, 3, 1, 0.25, 0, "Review"}));
    dm->load_open_clocks(true);
    MainAccountClock* a = main_clock(1);
    SubAccountClock* s = sub_clock(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(a->get_total_time(), 90min);
    // Restored time counts as a correction, not as measured time, so it appears as added time and
    // the passed time stays zero. The work clock takes it in as well: 90 + 15 = 105 minutes.
    EXPECT_EQ(a->get_added_time(), (std::pair<QString, QString>{"+", "01:30:00"}));
    EXPECT_EQ(a->get_passed_time(), 0min);
    EXPECT_EQ(a->get_response_text(), "");
    EXPECT_EQ(s->get_response_text(), "Review");
    EXPECT_EQ(work().get_total_time(), 105min);
    ASSERT_EQ(a->get_recording_correction_dict_list().size(), 1);
    EXPECT_EQ(a->get_recording_correction_dict_list().first().kind, "start");
    EXPECT_EQ(a->get_recording_correction_dict_list().first().abs_time, "01:30:00");
    // The default account had no row: no time and no event.
    EXPECT_EQ(dm->get_default_clock()->get_total_time(), 0s);
    EXPECT_TRUE(dm->get_default_clock()->get_recording_correction_dict_list().isEmpty());
}

TEST_F(ClockFixture, DeepResetClearsTimesEventsAndSegmentsButKeepsAccountData) {
    add_main(1, "A");
    add_sub(10, 1, "S");
    dm->load_open_clocks();
    MainAccountClock* a = main_clock(1);
    SubAccountClock* s = sub_clock(10);
    s->start();
    time.advance_seconds(600);
    // Ends the run of S, which leaves it with a segment. The steps that follow give A a
    // correction, a segment and a reset event, so there is something of each kind to clear.
    a->start();
    a->add_time("+", 3);
    time.advance_seconds(60);
    a->stop();
    a->reset_time();
    s->set_response_text("typed");
    // Called on the main clock only, yet the loop below expects the sub-account clock to be
    // cleared too.
    a->deep_reset();
    // The list type is spelled out because a and s are pointers to different classes, from which
    // no common element type can be deduced.
    for (AccountClock* clock : std::initializer_list<AccountClock*>{a, s}) {
        EXPECT_FALSE(clock->get_runninig());
        EXPECT_EQ(clock->get_total_time(), 0s);
        EXPECT_EQ(clock->get_added_time(), (std::pair<QString, QString>{"-", "00:00:00"}));
        EXPECT_TRUE(clock->get_time_str_list_list().isEmpty());
        EXPECT_TRUE(clock->get_recording_correction_dict_list().isEmpty());
        EXPECT_EQ(clock->get_response_text(), "");
    }
    EXPECT_EQ(s->get_name(), "S");
}

// A recording across a daylight-saving change gains or loses no hour: spans are real elapsed time.
TEST_F(ClockFixture, ARecordingAcrossADaylightSavingChangeCountsRealTime) {
    // Two real hours pass in both cases, though the wall clock shows three or one. In March 01:30
    // plus 2 h skips the missing hour and reads 04:30; in October the hour from 02:00 is passed
    // twice and the run ends at 02:30.
    struct Case {
        QDateTime start;
        const char* start_text;
        const char* stop_text;
    } cases[] = {
        // Clocks go forward from 02:00 to 03:00 on 29 March 2026.
        {QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone("Europe/Berlin")), "01:30", "04:30"},
        // And back from 03:00 to 02:00 on 25 October 2026.
        {QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone("Europe/Berlin")), "01:30", "02:30"},
    };
    add_main(1, "A");
    dm->load_open_clocks();
    MainAccountClock* a = main_clock(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_text);
        // The time is moved before the reset and the start, so the run begins at the start of this
        // case. No clock is running during the jump from March to October, as A was stopped at the
        // end of the case before.
        time = FakeTimeSource(c.start);
        dm->deep_reset_clocks();
        a->start();
        time.advance_seconds(2 * 3600);
        EXPECT_EQ(a->get_total_time(), 2h);
        a->stop();
        EXPECT_EQ(a->get_time_str_list_list().last(), (QStringList{c.start_text, c.stop_text, "02:00:00"}));
        EXPECT_EQ(work().get_total_time(), 2h);
        // Writes the clock totals to the backup rows; the check below reads A's row back and
        // expects the real two hours there too.
        EXPECT_TRUE(dm->capture_backup());
        EXPECT_EQ(db().get_backup_details_dict(1)->hours, 2.0);
    }
}
