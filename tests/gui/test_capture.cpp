#include <QAbstractItemView>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "core/app.h"
#include "core/json_util.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/input_gate.h"
#include "gui/style_classes/style_classes.h"
#include "mark_pixels.h"
#include "support/damaged_index.h"
#include "support/foreign_connection.h"
#include "support/sqlite_faults.h"
#include "test_capture_fixture.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;

double stored_hours(SqlUserDataManager& db, int account_id) {
    double hours = 0;
    for (const RecordTableRow& row : db.get_passed_times_with_accounts()) {
        if (row.accountid == account_id) {
            hours += row.hours;
        }
    }
    return hours;
}

QStringList action_texts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? "|" : action->text());
    }
    return texts;
}

}  // namespace

class CaptureDay : public CaptureFixture {
protected:
    CaptureDay() {
        add_main(1, "Alpha", "Zeta");
        add_main(2, "Beta", "alpha");
        add_main(3, "Gamma", "Beta");
        add_sub(4, 3, "Gamma sub");
        add_main(5, "Delta", " - ", 0);
    }
};

// A whole day through the widgets: start, switch, break, corrections, a response text and template,
// folding, closing, the summary and a new recording.
TEST_F(CaptureDay, RecordsAWholeDayAndStoresTheClocksTotals) {
    open();
    ASSERT_EQ(app->get_action_state(), "normal");
    capture::ClockFrame* none = row(0);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->clock.get_runninig());
    EXPECT_EQ(tab->get_selected_clock_frame(), none);
    EXPECT_EQ(none->get_activation_image(), "photo_btn_not_bookable");
    EXPECT_TRUE(tab->body->backup_mark_on());

    // Groups in plain character-code order, " - " first.
    QStringList order;
    for (capture::GroupFrame* g : tab->body->get_group_frame_list()) {
        order.append(g->get_group_name());
    }
    EXPECT_EQ(order, QStringList({" - ", "Beta", "Zeta", "alpha"}));

    scheduler.advance(10 * kMinute);
    click(row(1)->lbl_activate_clock);
    EXPECT_TRUE(clock(1)->get_runninig());
    EXPECT_FALSE(clock(0)->get_runninig());
    EXPECT_EQ(row(1)->get_activation_image(), "photo_btn_on");
    EXPECT_EQ(row(1)->lbl_running_clock->text(), "🕐");
    EXPECT_EQ(tab->get_selected_clock_frame(), row(1));
    scheduler.advance(1000);
    EXPECT_EQ(none->get_activation_image(), "photo_btn_off");
    EXPECT_EQ(none->lbl_running_clock->text(), "");

    scheduler.advance(60 * kMinute - 1000);
    EXPECT_EQ(row(1)->lbl_total_time_2->text(), "01:00:00");

    // A break: the account's row turns idle at once.
    click(tab->head->lbl_activate_pause);
    EXPECT_TRUE(dm->get_pause_clock()->get_runninig());
    EXPECT_EQ(tab->head->get_pause_image(), "photo_btn_pause_head");
    EXPECT_EQ(row(1)->get_activation_image(), "photo_btn_off");
    scheduler.advance(15 * kMinute);

    click(row(2)->lbl_activate_clock);
    EXPECT_FALSE(dm->get_pause_clock()->get_runninig());
    scheduler.advance(30 * kMinute);

    // Corrections up and down, one refused.
    click(row(2)->btn_plus_plus);
    click(row(2)->btn_minus);
    EXPECT_EQ(row(2)->lbl_add_time->text(), "( + 00:25:00 )");
    EXPECT_TRUE(row(2)->added_time_tip->is_active());
    click(row(3)->btn_minus_minus);
    EXPECT_EQ(total(3), "00:00:00");
    EXPECT_TRUE(row(3)->added_time_tip == nullptr || !row(3)->added_time_tip->is_active());
    EXPECT_TRUE(clock(3)->get_recording_correction_dict_list().isEmpty());
    // The summary closes 2.5 s after the last step and logs the net correction once.
    scheduler.advance(3000);
    ASSERT_EQ(clock(2)->get_recording_correction_dict_list().size(), 1);
    CorrectionEvent event = clock(2)->get_recording_correction_dict_list().front();
    EXPECT_EQ(event.kind, "correction");
    EXPECT_EQ(event.sign, "+");
    EXPECT_EQ(event.abs_time, "25");
    EXPECT_EQ(event.unit, "min");
    EXPECT_TRUE(row(2)->correction_event_text().endsWith(" correction: + 25 min"));

    // A response text with reserved characters, then offered and stored as a template.
    ASSERT_EQ(row(2)->get_response_text_lbl_state(), "edit");
    click(row(2)->btn_edit_response_text);
    ASSERT_EQ(row(2)->get_response_text_lbl_state(), "cbox");
    QLineEdit* edit = row(2)->response_text_cbox->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "a;b/c#d=e");
    EXPECT_EQ(clock(2)->get_response_text(), "abcde");
    EXPECT_EQ(edit->text(), "abcde");
    EXPECT_TRUE(row(2)->template_offered());
    click(row(2)->btn_add_response_texts);
    EXPECT_FALSE(row(2)->template_offered());
    EXPECT_EQ(db().get_account_details(2).response_texts, "abcde");

    // Folding: a group with time stays open, one without folds and leaves the work-window list.
    click(group("alpha")->lbl_group);
    EXPECT_TRUE(group("alpha")->get_tree_view());
    click(group("Beta")->lbl_group);
    EXPECT_FALSE(group("Beta")->get_tree_view());
    EXPECT_FALSE(row(3)->main_frame->isVisibleTo(tab->main_frame));
    EXPECT_FALSE(work_window_groups().contains("Beta"));
    EXPECT_TRUE(work_window_groups().contains("alpha"));

    // Close the recording.
    scheduler.advance(20 * kMinute);
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(app->get_action_state(), "endofwork");
    EXPECT_EQ(tab->head->btn_end_of_work->text(), "start_new_recording");
    EXPECT_FALSE(clock(2)->get_runninig());
    EXPECT_EQ(row(2)->get_activation_image(), "photo_btn_off");
    EXPECT_FALSE(row(2)->tick_pending());
    ASSERT_FALSE(tab->head->get_summary_window().isNull());
    EXPECT_EQ(app->get_setting("time_view_capture_tab"), "single_times");
    EXPECT_TRUE(db().groups_get_fold_up_list().contains("Beta"));

    // Stored records equal the clocks' totals.
    for (int id : {0, 1, 2}) {
        double expected = Clock::float_hourdelta(clock(id)->get_total_time());
        EXPECT_NEAR(stored_hours(db(), id), expected, 1e-6) << id;
    }
    EXPECT_EQ(total(0), "00:10:00");
    EXPECT_EQ(total(1), "01:00:00");
    // The three seconds waited for the correction summary count too.
    EXPECT_EQ(total(2), "01:15:03");
    EXPECT_EQ(stored_hours(db(), 3), 0);

    InfoRows rows = tab->head->end_of_work_rows(tab->head->get_last_status());
    auto value = [&rows](const QString& label) {
        for (const auto& r : rows) {
            if (r.first == label) {
                return r.second;
            }
        }
        return QString("<none>");
    };
    EXPECT_EQ(value("saving_process"), "✓");
    EXPECT_EQ(value("recording_start"), "08:00 o_clock");
    EXPECT_EQ(value("break 1"), "09:10 o_clock\n -> 00:15:00\n09:25 o_clock");
    EXPECT_EQ(value("without_allocation"), "00:10:00");
    EXPECT_EQ(value("Alpha"), "01:00:00");
    EXPECT_EQ(value("Beta"), "01:15:03");
    EXPECT_EQ(value("working_time"), "02:25:03");
    EXPECT_EQ(value("recording_period"), "02:00:03");
    // Only the default account is not bookable: 10 of 145 minutes.
    EXPECT_EQ(value("rate"), "93 %   ");
    close_dialogs();

    // A new recording: every clock back at zero, the default account runs, a backup with its notice.
    int notices = backup_notices;
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_TRUE(clock(0)->get_runninig());
    for (int id : {1, 2, 3, 4}) {
        EXPECT_EQ(total(id), "00:00:00") << id;
    }
    EXPECT_EQ(row(2)->get_response_text_lbl_state(), "empty");
    EXPECT_EQ(backup_notices, notices + 1);
    EXPECT_TRUE(reminder_notes.isEmpty());
}

// Steps after the stored day that fail each get a line of their own below the saving; a day without
// such a failure shows none.
TEST_F(CaptureDay, TheSummaryNamesAFailedMergeAndAFailedRotation) {
    open();
    auto labels_after_saving = [this] {
        InfoRows rows = tab->head->end_of_work_rows(tab->head->get_last_status());
        QStringList shown;
        for (qsizetype i = 1; i < rows.size() && rows[i].first != "back_up_2"; ++i) {
            shown.append(rows[i].first + " " + rows[i].second);
        }
        return shown.join(" | ").toStdString();
    };
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(labels_after_saving(), "saving_process ✓");
    close_dialogs();
    click(tab->head->btn_end_of_work);

    {
        ForeignConnection other(path("database/Tidrello_Database_User.db"));
        other.exec("INSERT INTO passed_times VALUES (9000, 1, 2020, 1, 15, 1.0, 0, ' - ')");
        other.exec("CREATE TRIGGER fault BEFORE UPDATE ON passed_times BEGIN SELECT RAISE(ABORT, 'fault'); END");
    }
    // A folder in the place of the older copy cannot be replaced by the newer one.
    ASSERT_TRUE(QDir().mkpath(path("database/Tidrello_Database_User_backup_2.db/in_the_way")));
    scheduler.advance(kMinute);
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(labels_after_saving(), "saving_process ✓ | compression_of_data 🗙 failed | database_copies 🗙 failed");
    EXPECT_TRUE(dm->get_times_saved());
    close_dialogs();
}

// A day stored in a damaged database: neither the copies beside it nor those in the second backup
// folder were replaced, and the summary says so in the interface language.
class CaptureOnADamagedDatabase : public CaptureFixture {
protected:
    CaptureOnADamagedDatabase() : CaptureFixture(true) { add_main(1, "Alpha"); }
};

TEST_F(CaptureOnADamagedDatabase, TheSummarySaysTheCopiesWereKept) {
    QTemporaryDir second;
    app->change_settings("sec_back_up_path", second.path());
    write_bytes(path("login.json"), R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
    use_real_tables("light");
    open();
    scheduler.advance(kMinute);
    click(tab->head->btn_end_of_work);
    EXPECT_EQ(summary_value("Second backup"), "✓");
    EXPECT_EQ(summary_value("Database copies"), "<no row Database copies>");
    close_dialogs();
    const QByteArray whole = read_bytes(path("database/Tidrello_Database_User_backup.db"));
    sqlite3* conn = db().open_db_conn();
    drop_record_index_entries(conn);
    db().save_and_close_db(conn);

    const struct {
        const char* language;
        const char* copies;
        const char* second;
        const char* kept;
    } cases[] = {
        {"english", "Database copies", "Second backup", "🗙 The database file is damaged; the copies were kept"},
        {"german", "Datenbankkopien", "Zweite Sicherung",
         "🗙 Die Datenbankdatei ist beschädigt; die Kopien wurden beibehalten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        switch_language(c.language);
        click(tab->head->btn_end_of_work);  // a new recording
        scheduler.advance(kMinute);
        click(tab->head->btn_end_of_work);
        EXPECT_EQ(summary_value(QString::fromUtf8(c.copies)), QString::fromUtf8(c.kept));
        EXPECT_EQ(summary_value(QString::fromUtf8(c.second)), QString::fromUtf8(c.kept));
        EXPECT_EQ(read_bytes(path("database/Tidrello_Database_User_backup.db")), whole);
        EXPECT_EQ(read_bytes(second.filePath("database/Tidrello_Database_User.db")), whole);
        close_dialogs();
    }
}

TEST_F(CaptureDay, BackupRunsAtStartAndEveryThreeMinutesWithItsNotice) {
    open();
    EXPECT_TRUE(tab->body->backup_mark_on());
    scheduler.advance(2999);
    EXPECT_TRUE(tab->body->backup_mark_on());
    scheduler.advance(1);
    EXPECT_FALSE(tab->body->backup_mark_on());
    click(row(1)->lbl_activate_clock);
    scheduler.advance(180000 - 3000 - 1);
    EXPECT_EQ(backup_notices, 0);
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
    scheduler.advance(1);
    EXPECT_EQ(backup_notices, 1);
    EXPECT_TRUE(tab->body->backup_mark_on());
    EXPECT_EQ(db().get_backup_account_id_list(), QList<int>({0, 1}));
    scheduler.advance(3000);
    EXPECT_FALSE(tab->body->backup_mark_on());
    scheduler.advance(180000 - 3000);
    EXPECT_EQ(backup_notices, 2);
    // After the end of work the cycle goes on without rows and without a notice.
    tab->head->end_of_work();
    close_dialogs();
    scheduler.advance(180000);
    EXPECT_EQ(backup_notices, 2);
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
}

TEST_F(CaptureDay, ClosingTheLastAccountOfAGroupRemovesItAndWritesABackup) {
    open();
    click(row(3)->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    EXPECT_FALSE(tab->body->check_close_main_account_frame("Beta", 3));
    click(row(1)->lbl_activate_clock);
    EXPECT_TRUE(tab->body->check_close_main_account_frame("Beta", 3));
    Span work_before = dm->get_work_clock()->get_total_time();
    int notices = backup_notices;
    tab->body->close_main_account_frame("Beta", 3);
    EXPECT_EQ(group("Beta"), nullptr);
    EXPECT_FALSE(work_window_groups().contains("Beta"));
    EXPECT_EQ(db().get_account_details(3).status, "closed");
    EXPECT_EQ(db().get_account_details(4).status, "closed");
    EXPECT_EQ(work_before - dm->get_work_clock()->get_total_time(), std::chrono::minutes(30));
    EXPECT_EQ(backup_notices, notices + 1);
    EXPECT_FALSE(db().get_backup_account_id_list().contains(3));
}

TEST_F(CaptureDay, SubRowsUnfoldWhenTheyGainTimeAndAClockStartsByInstance) {
    open();
    capture::MainAccountFrame* gamma = row(3)->main_account_frame.group.find_frame(3);
    ASSERT_NE(gamma, nullptr);
    EXPECT_FALSE(gamma->tree_view);
    EXPECT_EQ(row(3)->lbl_view_sub_clocks->text(), "  ⮞");
    click(group("Beta")->lbl_group);
    ASSERT_FALSE(group("Beta")->get_tree_view());

    EXPECT_TRUE(tab->body->activate_clock_by_clock_instance(clock(4)));
    EXPECT_TRUE(group("Beta")->get_tree_view());
    EXPECT_TRUE(gamma->tree_view);
    EXPECT_EQ(row(3)->lbl_view_sub_clocks->text(), "  ⮟");
    EXPECT_TRUE(clock(4)->get_runninig());
    scheduler.advance(5000);
    click(row(3)->lbl_view_sub_clocks);
    EXPECT_TRUE(gamma->tree_view) << "sub rows with time never fold";
    click(group("Beta")->lbl_group);
    EXPECT_TRUE(group("Beta")->get_tree_view()) << "a group with time never folds";

    app->set_action_state_end_of_work();
    EXPECT_FALSE(tab->body->activate_clock_by_clock_instance(clock(1)));
    EXPECT_FALSE(clock(1)->get_runninig());
}

// The crash-backup panel: every choice removes it and starts the recording as it says.
class CaptureBackupPanel : public CaptureFixture {
protected:
    CaptureBackupPanel() {
        add_main(1, "Alpha", "Zeta");
        add_backup_row(1, 1.5, "restored text");
    }
    void expect_panel_waits() {
        EXPECT_EQ(app->get_action_state(), "disabled");
        ASSERT_NE(tab->body->get_backup_request_frame(), nullptr);
        EXPECT_FALSE(tab->head->btn_end_of_work->isEnabled());
        // Disabled, yet it says what it will do.
        EXPECT_EQ(tab->head->btn_end_of_work->text(), "💾   close_recording");
        EXPECT_FALSE(tab->head->btn_add_clock->isEnabled());
        EXPECT_TRUE(tab->body->get_group_frame_list().isEmpty());
        EXPECT_EQ(dm->get_active_clock(), nullptr);
    }
};

TEST_F(CaptureBackupPanel, RestoreBringsTheTimesBackIntoTheClocks) {
    open();
    expect_panel_waits();
    click(tab->body->get_backup_buttons()[0]);
    EXPECT_EQ(tab->body->get_backup_request_frame(), nullptr);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_EQ(total(1), "01:30:00");
    EXPECT_EQ(clock(1)->get_response_text(), "restored text");
    EXPECT_EQ(clock(1)->get_recording_correction_dict_list().front().kind, "start");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "01:30:00");
    EXPECT_TRUE(clock(0)->get_runninig());
    EXPECT_EQ(stored_hours(db(), 1), 0);
    // The next backup holds the restored time once, not twice.
    EXPECT_DOUBLE_EQ(db().get_backup_details_dict(1)->hours, 1.5);
}

TEST_F(CaptureBackupPanel, SaveStoresTheRowsAsRecordsAndStartsFromZero) {
    open();
    expect_panel_waits();
    click(tab->body->get_backup_buttons()[1]);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_DOUBLE_EQ(stored_hours(db(), 1), 1.5);
    for (const RecordTableRow& record : db().get_passed_times_with_accounts()) {
        EXPECT_EQ(record.date_record, time.now_local().date().addDays(-1));
    }
    EXPECT_EQ(total(1), "00:00:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "00:00:00");
    EXPECT_FALSE(db().get_backup_account_id_list().contains(1));
}

// "Save the times" whose commit SQLite reports failed while another program put a FIFO at the journal's
// name: the times are in the file, which cannot be read back. The panel says the saving could not be
// confirmed, not that it failed, and the same choice again, once the file reads, stores nothing twice.
TEST_F(CaptureBackupPanel, ASaveThatCouldNotBeConfirmedSaysSoAndTheSameChoiceAgainStoresItOnce) {
    open();
    expect_panel_waits();
    {
        const SqliteFault replaced(SqliteFault::Kind::journal_replaced_by_fifo);
        click(tab->body->get_backup_buttons()[1]);
        ASSERT_TRUE(replaced.came());
    }
    EXPECT_TRUE(info_window_shows("saving_not_confirmed"));
    EXPECT_FALSE(info_window_shows("backup_store_failed"));
    ASSERT_NE(tab->body->get_backup_request_frame(), nullptr);
    ASSERT_TRUE(QFile::remove(db().db_file_path() + "-journal"));
    EXPECT_DOUBLE_EQ(stored_hours(db(), 1), 1.5);
    close_dialogs();

    click(tab->body->get_backup_buttons()[1]);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_DOUBLE_EQ(stored_hours(db(), 1), 1.5);
    EXPECT_FALSE(db().get_backup_account_id_list().contains(1));
}

TEST_F(CaptureBackupPanel, StartNewDiscardsTheRows) {
    open();
    expect_panel_waits();
    click(tab->body->get_backup_buttons()[2]);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_EQ(total(1), "00:00:00");
    EXPECT_EQ(stored_hours(db(), 1), 0);
    EXPECT_FALSE(db().get_backup_account_id_list().contains(1));
}

// ---- action-state gates ---------------------------------------------------------------------------------

class CaptureGates : public CaptureFixture {
protected:
    CaptureGates() {
        add_main(1, "Alpha", "Zeta");
        AccountRecord budget = main_record(2, "Budget", "Zeta");
        budget.available_hours = 10;
        EXPECT_TRUE(db().add_account(budget));
    }
    void set_state(const QString& state) {
        if (state == "normal") {
            app->set_action_state_normal();
        } else if (state == "study") {
            app->set_action_state_study();
        } else {
            app->set_action_state_end_of_work();
        }
    }
};

TEST_F(CaptureGates, RowsRefuseWhatTheStateForbids) {
    struct Case {
        const char* state;
        bool starts;
        bool corrects;
        bool selects;
        bool menu;
    };
    const Case cases[] = {
        {"normal", true, true, true, true},
        {"study", true, false, false, false},
        {"endofwork", false, false, true, true},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        click(row(0)->lbl_activate_clock);
        tab->set_selected_clock_frame_none();
        set_state(c.state);
        capture::ClockFrame* alpha = row(1);
        click(alpha->lbl_activate_clock);
        EXPECT_EQ(clock(1)->get_runninig(), c.starts);
        // In "study" the clock runs but the row looks idle and does not tick.
        if (QString(c.state) == "study") {
            EXPECT_EQ(alpha->get_activation_image(), "photo_btn_off");
            EXPECT_FALSE(alpha->tick_pending());
        }
        tab->set_selected_clock_frame_none();
        QString before = total(1);
        click(alpha->btn_plus);
        EXPECT_EQ(total(1) != before, c.corrects);
        click(alpha->lbl_name);
        EXPECT_EQ(dm->get_selected_clock() == clock(1), c.selects);
        tab->set_selected_clock_frame_none();
        click(alpha->lbl_name, Qt::RightButton);
        EXPECT_EQ(alpha->option_menu->menu()->isVisible(), c.menu);
        alpha->option_menu->menu()->hide();
        app->set_action_state_normal();
        if (clock(1)->get_runninig()) {
            click(row(0)->lbl_activate_clock);
        }
        clock(1)->reset_time();
    }
}

TEST_F(CaptureGates, LockedFunctionsShowTheirWindow) {
    open();
    tab->head->activate_btn_progress();
    struct Case {
        const char* state;
        bool locked;
    };
    for (const Case& c : {Case{"normal", false}, Case{"study", true}, Case{"endofwork", false}}) {
        SCOPED_TRACE(c.state);
        int edits = 0;
        tab->hooks.edit_remaining_time = [&edits](AccountClock&) { ++edits; };
        tab->hooks.edit_group_name = [&edits](const QString&) { ++edits; };
        tab->hooks.add_new_account = [&edits](const QString&, AccountClock*) { ++edits; };
        set_state(c.state);
        ASSERT_TRUE(row(2)->btn_edit_hours_left->isVisibleTo(tab->main_frame));
        click(row(2)->btn_edit_hours_left);
        EXPECT_EQ(info_window_shows("locked_function"), c.locked);
        close_dialogs();
        click(group("Zeta")->lbl_group_edit);
        EXPECT_EQ(info_window_shows("locked_function"), c.locked);
        close_dialogs();
        tab->head->add_new_main_account();
        EXPECT_EQ(info_window_shows("locked_function"), c.locked);
        close_dialogs();
        EXPECT_EQ(edits, c.locked ? 0 : 3);
    }
}

TEST_F(CaptureGates, RowMenuFollowsAccountAndState) {
    open();
    auto entries = [this](int id) {
        click(row(id)->lbl_name, Qt::RightButton);
        QStringList texts = action_texts(row(id)->option_menu->menu());
        row(id)->option_menu->menu()->hide();
        return texts;
    };
    EXPECT_EQ(entries(0), QStringList({"info_about_the_time_account", "|", "reset_time"}));
    EXPECT_EQ(entries(1), QStringList({"info_about_the_time_account", "copy_reference_data", "|",
                                       "edit_time_account", "close_time_account", "|",
                                       "duplicate_main_account", "new_sub_account", "|", "reset_time"}));
    app->set_action_state_end_of_work();
    EXPECT_EQ(entries(0), QStringList({"info_about_the_time_account"}));
    app->set_action_state_normal();

    // A running clock refuses the reset.
    click(row(1)->lbl_activate_clock);
    scheduler.advance(60000);
    click(row(1)->lbl_name, Qt::RightButton);
    row(1)->option_menu->reset_time();
    EXPECT_TRUE(info_window_shows("record_info_text_1"));
    EXPECT_EQ(total(1), "00:01:00");
    close_dialogs();
}

TEST_F(CaptureGates, RightClickTakesTheNameTipAwayAndAllRowsShareOneMenu) {
    open();
    capture::ClockFrame* alpha = row(1);
    enter(alpha->lbl_name);
    scheduler.advance(500);
    ASSERT_NE(alpha->name_tip, nullptr);
    ASSERT_NE(alpha->name_tip->get_tip_window(), nullptr);
    click(alpha->lbl_name, Qt::RightButton);
    EXPECT_EQ(alpha->name_tip->get_tip_window(), nullptr);
    EXPECT_TRUE(alpha->option_menu->menu()->isVisible());
    alpha->option_menu->menu()->hide();
    // The pointer rests on the name: no tip comes back over the menu.
    scheduler.advance(1000);
    EXPECT_EQ(alpha->name_tip->get_tip_window(), nullptr);
    EXPECT_EQ(row(1)->option_menu, row(2)->option_menu);
    // Tips are made when the pointer enters: a row never hovered has none.
    EXPECT_EQ(row(2)->name_tip, nullptr);
}

TEST_F(CaptureGates, CloseTimeAccountFromTheRowMenuClosesOrSaysWhyNot) {
    open();
    auto confirm_close = [this](int id) {
        click(row(id)->lbl_name, Qt::RightButton);
        QMenu* menu = row(id)->option_menu->menu();
        QAction* entry = nullptr;
        for (QAction* action : menu->actions()) {
            entry = action->text() == "close_time_account" ? action : entry;
        }
        menu->hide();
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QList<CloseAccountWarning*> questions = dialogs<CloseAccountWarning>();
        ASSERT_EQ(questions.size(), 1);
        questions.first()->close_account();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A running clock keeps its account open, and the refusal says so.
    click(row(1)->lbl_activate_clock);
    confirm_close(1);
    EXPECT_TRUE(info_window_shows("account_closing_denied"));
    EXPECT_NE(row(1), nullptr);
    EXPECT_EQ(db().get_account_details(1).status, "open");
    // The refusal still holds the main window.
    EXPECT_TRUE(gui_manager->input_gate().is_disabled());
    close_dialogs();
    EXPECT_FALSE(gui_manager->input_gate().is_disabled());

    // Idle, it closes: the row goes, the group stays with the other account.
    click(row(0)->lbl_activate_clock);
    confirm_close(1);
    EXPECT_FALSE(info_window_shows("account_closing_denied"));
    EXPECT_EQ(row(1), nullptr);
    EXPECT_EQ(db().get_account_details(1).status, "closed");
    EXPECT_NE(row(2), nullptr);
    EXPECT_FALSE(gui_manager->input_gate().is_disabled());

    // Outside "normal" and "endofwork" the same step refuses.
    app->set_action_state_study();
    EXPECT_FALSE(tab->body->close_account("Zeta", 2));
    EXPECT_TRUE(info_window_shows("account_closing_denied"));
    EXPECT_NE(row(2), nullptr);
    close_dialogs();
}

TEST_F(CaptureGates, APressOnTheEmptyPartOfTheTabDeselects) {
    open();
    gui_manager->root->resize(1250, 700);
    QCoreApplication::sendPostedEvents();
    MyCanvas* canvas = tab->get_canvas();
    auto select = [this] {
        click(row(1)->lbl_name);
        ASSERT_EQ(dm->get_selected_clock(), clock(1));
    };
    select();
    // On the viewport itself.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, canvas->height() - 5));
    EXPECT_EQ(dm->get_selected_clock(), nullptr);
    // On the inner frame below the rows, which passes the press on to the viewport.
    select();
    QPoint below(5, canvas->height() - 5);
    QWidget* under = canvas->childAt(below);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(canvas, below));
    EXPECT_EQ(dm->get_selected_clock(), nullptr);
}

TEST_F(CaptureGates, TheViewSwitchTipsWaitASecond) {
    open();
    auto shown_tips = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            count += widget->windowType() == Qt::ToolTip && widget->isVisible() ? 1 : 0;
        }
        return count;
    };
    for (MyLabel* label : {tab->head->lbl_full_time, tab->head->lbl_progress, tab->head->lbl_toggle_correction}) {
        enter(label);
        scheduler.advance(999);
        EXPECT_EQ(shown_tips(), 0);
        scheduler.advance(1);
        EXPECT_EQ(shown_tips(), 1);
        leave(label);
        EXPECT_EQ(shown_tips(), 0);
    }
}

TEST_F(CaptureGates, ASubAccountRowIsAddedOnceWhenItsFrameAlreadyShowsIt) {
    open();
    // An import registers the clock first; the frame built or refreshed afterwards already has its row.
    auto* alpha = dynamic_cast<MainAccountClock*>(clock(1));
    ASSERT_NE(alpha, nullptr);
    AccountRecord sub = main_record(9, "Alpha sub", "Zeta");
    sub.account_kind = 0;
    sub.main_id = 1;
    ASSERT_TRUE(db().add_account(sub));
    SubAccountClock* sub_clock = alpha->add_sub_clock(db().get_account_details(9));
    ASSERT_NE(sub_clock, nullptr);
    tab->update_clock_properties();
    tab->body->add_sub_account_frame("Zeta", 1, sub_clock);
    int rows = 0;
    for (capture::ClockFrame* r : group("Zeta")->find_frame(1)->get_clock_frame_list()) {
        rows += r->clock.get_id() == 9 ? 1 : 0;
    }
    EXPECT_EQ(rows, 1);
}

// ---- texts and figures -----------------------------------------------------------------------------------

TEST_F(CaptureGates, ResponseTextsLoseReservedCharacters) {
    struct Case {
        QString typed;
        QString stored;
    };
    open();
    click(row(1)->lbl_activate_clock);
    click(row(1)->btn_edit_response_text);
    QLineEdit* edit = row(1)->response_text_cbox->lineEdit();
    edit->setFocus();
    // Pasted whole: the blank test looks at the text before the reserved characters go.
    for (const Case& c :
         {Case{"a;b/c#d=e", "abcde"}, Case{"   ", ""}, Case{" ; ", "  "}, Case{"x == y", "x  y"}}) {
        edit->clear();
        QGuiApplication::clipboard()->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(clock(1)->get_response_text(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(edit->text(), c.stored);
    }
}

TEST_F(CaptureGates, ReferenceDataIsOneJsonLineWithTheMappedKeys) {
    AccountRecord record = main_record(7, "Refs", "Zeta");
    record.project_label = "Prj \"ä\"";
    record.order_label = " - ";
    record.process_label = "€😀";
    record.response_code = "R1";
    EXPECT_TRUE(db().add_account(record));
    open();
    click(row(7)->lbl_name, Qt::RightButton);
    row(7)->option_menu->copy_reference_data_to_clipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              R"({"project_no": "Prj \"\u00e4\"", "order_no": "", "operation_no": "\u20ac\ud83d\ude00", )"
              R"("confirmation_no": "R1"})");
    // Two settings naming the same key: the first place, the later value.
    app->change_settings("response_code_map", "project_no");
    EXPECT_EQ(reference_data_text(*app, *clock(7)),
              R"({"project_no": "R1", "order_no": "", "operation_no": "\u20ac\ud83d\ude00"})");
}

TEST_F(CaptureGates, BudgetFiguresAndTheSixtyFirstTick) {
    open();
    tab->head->activate_btn_progress();
    capture::ClockFrame* budget = row(2);
    click(budget->lbl_activate_clock);
    int count = budget->get_remaining_hours_count();
    scheduler.advance(59000);
    EXPECT_EQ(budget->get_remaining_hours_count(), count);
    scheduler.advance(1000);
    EXPECT_EQ(budget->get_remaining_hours_count(), count + 1);
    scheduler.advance(60 * kMinute - 60000);
    budget->update_clock();
    EXPECT_EQ(budget->lbl_hours_left->text(), "9 hours_abbreviation");
    EXPECT_EQ(budget->lbl_prozent_progress->text(), "10 %");
    EXPECT_EQ(budget->lbl_hours_used->text(), "1 hours_abbreviation");
    // Used up: the mark turns "-" and the name red.
    budget->add_time("+", 9 * 60);
    budget->update_clock();
    EXPECT_EQ(budget->lbl_hours_left->text(), "-0 hours_abbreviation");
    EXPECT_TRUE(budget->get_hours_used_up());
    EXPECT_EQ(budget->lbl_name->text_color(), style_color(dm->get_style_dict(), "caution_color_red"));
    EXPECT_TRUE(budget->get_name_tip_text().endsWith("account_date_expiration_or_hours_used_up"));
}

// A recording with more accounts than the window shows at once builds the other rows in steps from
// the event loop.
class CaptureLargeRecording : public CaptureFixture {
protected:
    CaptureLargeRecording() {
        for (int id = 1; id <= 90; ++id) {
            add_main(id, QString("Account %1").arg(id, 2, 10, QChar('0')), QString("Group %1").arg(id % 9));
        }
    }
    int rows_built() {
        int count = 0;
        for (int id = 0; id <= 90; ++id) {
            count += row(id) != nullptr ? 1 : 0;
        }
        return count;
    }
    QStringList group_names() {
        QStringList names;
        for (capture::GroupFrame* g : tab->body->get_group_frame_list()) {
            names.append(g->get_group_name());
        }
        return names;
    }
};

TEST_F(CaptureLargeRecording, ShowsTheFirstRowsAtOnceAndBuildsTheRestInSteps) {
    open();
    ASSERT_TRUE(tab->body->rows_pending());
    int first = rows_built();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 91);
    // The default account's row is among the first, and its clock runs with the recording.
    ASSERT_NE(row(0), nullptr);
    EXPECT_TRUE(clock(0)->get_runninig());
    int steps = 0;
    while (tab->body->rows_pending() && steps < 100) {
        scheduler.advance(100);
        ++steps;
    }
    EXPECT_FALSE(tab->body->rows_pending());
    EXPECT_EQ(rows_built(), 91);
    QStringList expected = {" - "};
    for (int g = 0; g < 9; ++g) {
        expected.append(QString("Group %1").arg(g));
    }
    EXPECT_EQ(group_names(), expected);
    EXPECT_EQ(group("Group 3")->get_main_account_frame_list().size(), 10);
}

TEST_F(CaptureLargeRecording, StepsThatNeedEveryRowBuildThemFirst) {
    open();
    ASSERT_TRUE(tab->body->rows_pending());
    // Starting an account whose row is still due builds the missing rows, then starts it.
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(dm->get_main_account_clock_list().back()));
    EXPECT_FALSE(tab->body->rows_pending());
    EXPECT_EQ(rows_built(), 91);
    scheduler.advance(0);
    EXPECT_EQ(rows_built(), 91);
    // No group gained a row twice.
    EXPECT_EQ(group("Group 3")->get_main_account_frame_list().size(), 10);
}

TEST_F(CaptureLargeRecording, ClosingAnAccountBeforeTheLastStepFindsItsRow) {
    open();
    ASSERT_TRUE(tab->body->rows_pending());
    MainAccountClock* last = dm->get_main_account_clock_list().back();
    const int last_id = last->get_id();
    ASSERT_EQ(row(last_id), nullptr);
    EXPECT_TRUE(tab->body->close_account(last->get_group(), last_id));
    EXPECT_EQ(db().get_account_details(last_id).status, "closed");
    EXPECT_FALSE(info_window_shows("account_closing_denied"));
    close_dialogs();
}

TEST_F(CaptureLargeRecording, MinimisingBeforeTheLastStepListsEveryGroupForTheWorkWindows) {
    open();
    ASSERT_TRUE(tab->body->rows_pending());
    gui_manager->minimize();
    EXPECT_FALSE(tab->body->rows_pending());
    EXPECT_EQ(work_window_groups().size(), 10);
}

TEST_F(CaptureLargeRecording, EndOfWorkBeforeTheLastStepCoversEveryAccount) {
    open();
    ASSERT_TRUE(tab->body->rows_pending());
    click(row(0)->lbl_activate_clock);
    scheduler.advance(0);
    tab->head->end_of_work();
    EXPECT_FALSE(tab->body->rows_pending());
    EXPECT_EQ(rows_built(), 91);
    close_dialogs();
}

// Starting and switching clocks changes which cells a row shows; a narrow window must still hold
// every row whole, the correction buttons at its right edge included.
TEST_F(CaptureDay, RowsStayWithinANarrowWindowWhileClocksSwitch) {
    open();
    gui_manager->root->resize(1250, 700);
    QCoreApplication::sendPostedEvents();
    auto content_fits = [this] {
        QCoreApplication::sendPostedEvents();
        return tab->body->main_frame->width() <= tab->get_canvas()->width();
    };
    ASSERT_TRUE(content_fits());
    click(row(1)->lbl_activate_clock);
    EXPECT_TRUE(content_fits());
    scheduler.advance(61 * 1000);
    click(row(3)->lbl_activate_clock);
    EXPECT_TRUE(content_fits());
    click(row(1)->lbl_activate_clock);
    EXPECT_TRUE(content_fits());
}

// The fixed-width cells of a capture row, in the program's own texts: each must show the longest text
// it can hold, in both languages, its contents margins included.
class CaptureCells : public CaptureFixture {
protected:
    CaptureCells() : CaptureFixture(true) {}

    // Every pixel of the mark's room is a blend of the row's background and `ink`; returns how many
    // are (nearly) the ink itself, or -1 after a failure for a pixel of its own colour.
    int ink_of_mark(const capture::RowCell* mark, const QColor& ink) {
        QWidget& row_widget = mark->row();
        QRect room = mark->geometry();
        room.setWidth(mark->contentsRect().width());
        const MarkPixels pixels = mark_pixels(row_widget.grab().toImage(), room,
                                              row_widget.palette().color(QPalette::Window), ink);
        if (!pixels.stray.isEmpty()) {
            ADD_FAILURE() << "a pixel of its own colour at " << pixels.stray.toStdString();
            return -1;
        }
        return pixels.full_ink;
    }
    // How far the cell is from its mark drawn from the mark font in `ink` (see mark_pixels.h).
    static int distance_from_drawn_mark(const capture::RowCell* mark, const QColor& ink) {
        QWidget& row_widget = mark->row();
        return ::distance_from_drawn_mark(row_widget.grab().toImage(),
                                          mark->contentsRect().translated(mark->geometry().topLeft()),
                                          row_widget.font(), static_cast<int>(mark->alignment()),
                                          mark->text(), row_widget.palette().color(QPalette::Window), ink);
    }
    static void move_pointer(capture::ClockFrame* clock_row, QPoint at) {
        QWidget* row_widget = clock_row->main_frame;
        QMouseEvent move(QEvent::MouseMove, at, row_widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(row_widget, &move);
    }
    void apply_font_size(int size) {
        app->change_settings("font_size", QString::number(size));
        gui_manager->myttk->set_defaultFont_size(size);
        gui_manager->refresh();
        QCoreApplication::sendPostedEvents();
    }

    void build_rows() {
        AccountRecord record = main_record(1, "Customer portal");
        record.date_expiration = time.now_local().date().addDays(19 * 7);
        record.available_hours = 2000;
        EXPECT_TRUE(db().add_account(record));
        add_sub(2, 1, "Second level");
        use_real_tables("light");
        open();
        gui_manager->root->resize(1250, 700);
        QCoreApplication::sendPostedEvents();
    }
    // The cell is shown and its text fits between its margins.
    template <typename Cell>
    static ::testing::AssertionResult shows_whole(Cell* label, const QString& text) {
        QCoreApplication::sendPostedEvents();
        if (!label->isVisible()) {
            return ::testing::AssertionFailure() << "hidden: " << text.toStdString();
        }
        int room = label->contentsRect().width() - 2 * label->margin();
        // A mark is measured in the font it is drawn from.
        const QFontMetrics metrics =
            label->drawn_as_mark() ? QFontMetrics(mark_font(label->row().font())) : label->fontMetrics();
        int needed = metrics.horizontalAdvance(text);
        if (room < needed) {
            return ::testing::AssertionFailure()
                   << text.toStdString() << " needs " << needed << " px, has " << room;
        }
        return ::testing::AssertionSuccess();
    }
    // Puts the longest text into the cell and checks it.
    template <typename Cell>
    static ::testing::AssertionResult holds(Cell* label, const QString& text) {
        label->setText(text);
        return shows_whole(label, text);
    }
};

TEST_F(CaptureCells, AtTheNarrowestWindowTheNameHeadStaysAndNamesEndInAnEllipsis) {
    AccountRecord record = main_record(1, "A customer portal with a very long name for its project");
    EXPECT_TRUE(db().add_account(record));
    use_real_tables("light");
    open();
    // The window cannot get narrower than its minimum.
    gui_manager->root->resize(1, 700);
    QCoreApplication::sendPostedEvents();
    MyLabel* title = tab->head->lbl_name_title;
    EXPECT_GE(title->contentsRect().width(), title->fontMetrics().horizontalAdvance(title->text()));
    capture::RowCell* name = row(1)->lbl_name;
    EXPECT_TRUE(name->shown_text().endsWith("…")) << name->shown_text().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shown_text()), name->contentsRect().width());
}

TEST_F(CaptureCells, WarningsShowTheirWholeText) {
    build_rows();
    auto body_label = [](DialogFrame* dialog) {
        MyLabel* found = nullptr;
        for (MyLabel* label : dialog->get_scroll()->get_canvas_container()->findChildren<MyLabel*>()) {
            found = label->wordWrap() ? label : found;
        }
        return found;
    };
    // The text lies whole inside the body's visible part.
    auto whole = [](DialogFrame* dialog, MyLabel* label) {
        QCoreApplication::sendPostedEvents();
        QScrollArea* area = dialog->get_scroll()->get_scroll_area();
        QRect shown(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
        return label->height() >= label->heightForWidth(label->width()) && area->viewport()->rect().contains(shown);
    };
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        auto* warning = new CloseAccountWarning(*app, *gui_manager, tab->dialog_opener(), [] {});
        MyLabel* label = body_label(warning);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), dm->language_text("close_time_account_text_1"));
        EXPECT_LE(label->width(), warning->get_w() - 20);
        EXPECT_TRUE(whole(warning, label));
        warning->return_window();
        // A text longer than the design size holds: the dialog grows.
        QString long_text;
        for (int i = 0; i < 4; ++i) {
            long_text += dm->language_text("close_time_account_text_2") + "\n";
        }
        auto* info = new InfoWindow(*app, *gui_manager, tab->dialog_opener(), long_text, 350, 200);
        EXPECT_GT(info->height(), DialogFrame::scaled(200, app->get_setting("geometry_factor")));
        EXPECT_EQ(body_label(info)->width(), info->get_w() - 20);
        EXPECT_TRUE(whole(info, body_label(info)));
        info->close_window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CaptureCells, EveryFixedCellShowsItsLongestTextInBothLanguages) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    capture::ClockFrame* sub_row = row(2);
    ASSERT_NE(main_row, nullptr);
    ASSERT_NE(sub_row, nullptr);
    click(main_row->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    // A typed text that is no template offers the template mark.
    main_row->open_response_text_cbox()->setEditText("Review");
    main_row->update_response_text_to_clock();
    main_row->update_clock();
    ASSERT_EQ(main_row->get_response_text_lbl_state(), "cbox");
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        const QString unit = " " + dm->language_text("hours_abbreviation");
        const QString decimal = QString(language) == "german" ? "," : ".";

        tab->change_correction_column("full_time");
        tab->head->activate_btn_full_time();
        EXPECT_TRUE(shows_whole(main_row->btn_add_response_texts, "📝"));
        EXPECT_TRUE(shows_whole(main_row->lbl_running_clock, "🕐"));
        EXPECT_TRUE(holds(main_row->lbl_total_time, "23:59:59"));
        tab->head->toggle_correction();
        ASSERT_EQ(tab->get_time_column(), "single_times");
        EXPECT_TRUE(holds(main_row->lbl_total_time_2, "23:59:59"));
        EXPECT_TRUE(holds(main_row->lbl_add_time, "( - 08:30:00 )"));

        tab->head->activate_btn_progress();
        main_row->update_clock_properties();
        EXPECT_EQ(main_row->lbl_duration_to_expiration->text(), "19 " + dm->language_text("weeks"));
        EXPECT_TRUE(shows_whole(main_row->lbl_duration_to_expiration, "19 " + dm->language_text("weeks")));
        EXPECT_TRUE(holds(main_row->lbl_duration_to_expiration, "99 " + dm->language_text("weeks")));
        EXPECT_TRUE(shows_whole(main_row->btn_edit_hours_left, "🖍"));
        EXPECT_TRUE(holds(main_row->lbl_hours_left, "-1999" + decimal + "5" + unit));
        EXPECT_TRUE(holds(main_row->lbl_prozent_progress, "100 %"));
        EXPECT_TRUE(holds(main_row->lbl_hours_used, "1999" + decimal + "5" + unit));
        main_row->main_account_frame.fold_out_sub_clocks();
        EXPECT_TRUE(holds(sub_row->lbl_hours_used, "(1999" + decimal + "5" + unit + ")"));
        main_row->update_clock_properties();
        sub_row->update_clock_properties();
    }
}

// The template mark's glyph comes from a colour font; it still shows its state by its colour alone: in
// the row's background while it is not offered, grey when offered, in the font colour under the pointer.
TEST_F(CaptureCells, TheTemplateMarkShowsItsStateInItsColourAlone) {
    AccountRecord record = main_record(1, "Customer portal");
    record.response_texts = "Daily;Review";
    EXPECT_TRUE(db().add_account(record));
    use_real_tables("light");
    open();
    gui_manager->root->resize(1250, 700);
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    click(main_row->lbl_activate_clock);
    scheduler.advance(30 * kMinute);
    tab->head->activate_btn_full_time();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(main_row->get_response_text_lbl_state(), "cbox");
    const capture::RowCell* mark = main_row->btn_add_response_texts;
    auto ink_of_mark = [&](const QColor& ink) { return this->ink_of_mark(mark, ink); };
    auto move_to = [this, main_row](QPoint at) { move_pointer(main_row, at); };
    for (const char* style : {"light", "dark"}) {
        SCOPED_TRACE(style);
        switch_style(style);
        main_row->open_response_text_cbox()->setEditText("Daily");
        main_row->update_response_text_to_clock();
        move_to(main_row->lbl_name->geometry().center());
        ASSERT_FALSE(main_row->template_offered());
        // Not offered: the mark is not there to be seen.
        EXPECT_EQ(ink_of_mark(main_row->main_frame->background_color()), 0);

        main_row->open_response_text_cbox()->setEditText("Other");
        main_row->update_response_text_to_clock();
        ASSERT_TRUE(main_row->template_offered());
        EXPECT_GE(ink_of_mark(style_color(dm->get_style_dict(), "highlight_color_grey")), 10);

        move_to(mark->geometry().center());
        EXPECT_GE(ink_of_mark(style_color(dm->get_style_dict(), "font_color")), 10);
        move_to(main_row->lbl_name->geometry().center());
        EXPECT_GE(ink_of_mark(style_color(dm->get_style_dict(), "highlight_color_grey")), 10);
    }
}

// The two pencils come from a colour font as well: they are grey at rest and in the font colour under
// the pointer, in both styles and at the smallest and the largest font size. This machine's text fonts
// hold a plain pencil too (Noto Sans Symbols2), which takes the pen's colour as a letter does, so a pencil
// drawn as text would pass the colour checks here, while a machine whose only pencil is the colour font's
// would show it in its own colours whatever the state. So the picture must be the mark font's.
TEST_F(CaptureCells, ThePencilsShowTheirStateInTheirColourAlone) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    main_row->add_time("+", 5);
    main_row->update_clock();
    ASSERT_EQ(main_row->get_response_text_lbl_state(), "edit");
    const struct {
        const char* view;
        capture::RowCell* pencil;
    } pencils[] = {{"full_time", main_row->btn_edit_response_text}, {"progress", main_row->btn_edit_hours_left}};
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        for (int size : {8, 12}) {
            apply_font_size(size);
            for (const auto& p : pencils) {
                SCOPED_TRACE(std::string(style) + " " + std::to_string(size) + " " + p.view);
                if (std::string(p.view) == "progress") {
                    tab->head->activate_btn_progress();
                } else {
                    tab->head->activate_btn_full_time();
                }
                QCoreApplication::sendPostedEvents();
                ASSERT_TRUE(p.pencil->isVisible());
                for (const char* state : {"highlight_color_grey", "font_color"}) {
                    move_pointer(main_row, std::string(state) == "font_color"
                                               ? p.pencil->geometry().center()
                                               : main_row->lbl_name->geometry().center());
                    const QColor ink = style_color(dm->get_style_dict(), state);
                    EXPECT_GE(ink_of_mark(p.pencil, ink), 10) << state;
                    EXPECT_LE(distance_from_drawn_mark(p.pencil, ink), 6) << state;
                }
            }
        }
    }
}

// A reset correction leaves the information mark in the added-time cell: a framed "i"
// in the cell's grey, not the plain letter the text fonts draw for it.
TEST_F(CaptureCells, TheAddedTimeCellShowsTheInformationMarkInItsGrey) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    tab->change_correction_column("full_time");
    tab->head->activate_btn_full_time();
    tab->head->toggle_correction();
    ASSERT_EQ(tab->get_time_column(), "single_times");
    main_row->correction("+", 5);
    main_row->clock.reset_time();
    main_row->update_clock();
    QCoreApplication::sendPostedEvents();
    capture::RowCell* cell = main_row->lbl_add_time;
    ASSERT_EQ(cell->text(), kInfoMark);
    const QColor grey = style_color(dm->get_style_dict(), "highlight_color_grey");
    auto all_ink = [cell, grey] {
        QRect room = cell->geometry();
        room.setWidth(cell->contentsRect().width());
        const MarkPixels pixels =
            mark_pixels(cell->row().grab().toImage(), room, cell->row().palette().color(QPalette::Window), grey);
        EXPECT_TRUE(pixels.stray.isEmpty()) << pixels.stray.toStdString();
        return pixels.ink;
    };
    const double mark_ink = all_ink();
    // The same cell with the letter.
    cell->setText("i");
    const double letter_ink = all_ink();
    EXPECT_GT(mark_ink, 3 * letter_ink) << mark_ink << " against " << letter_ink;
    // Time shown again: the cell is plain text.
    main_row->correction("+", 5);
    EXPECT_EQ(cell->text(), "( + 00:05:00 )");
    EXPECT_FALSE(cell->drawn_as_mark());
}

// The response field's own list holds the pointer while it is open. Closed with the pointer beside the
// row, the row drops its hover colour, as when the pointer leaves the row.
TEST_F(CaptureCells, ARowChecksThePointerAgainWhenItsComboboxListCloses) {
    build_rows();
    gui_manager->root->show();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    tab->head->activate_btn_full_time();
    main_row->add_time("+", 5);
    main_row->clock.set_response_text("Review");
    main_row->update_clock();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(main_row->get_response_text_lbl_state(), "cbox");
    MyFrame* row_widget = main_row->main_frame;
    const QColor rest = row_widget->background_color();
    // The pointer goes back where it stood, so that no later window opens under it.
    struct PointerBack {
        QPoint from = QCursor::pos();
        ~PointerBack() { QCursor::setPos(from); }
    } pointer_back;
    const QPoint at = main_row->response_text_face->geometry().center();
    QCursor::setPos(row_widget->mapToGlobal(at));
    QEnterEvent entering(at, at, row_widget->mapToGlobal(at));
    QCoreApplication::sendEvent(row_widget, &entering);
    ASSERT_NE(row_widget->background_color(), rest);
    MyCombobox* cbox = main_row->open_response_text_cbox();
    cbox->showPopup();
    ASSERT_TRUE(cbox->view()->isVisible());
    // The pointer goes away over the open list, which then closes without a click on the row.
    QCursor::setPos(row_widget->mapToGlobal(QPoint(row_widget->width() / 2, row_widget->height() + 200)));
    cbox->hidePopup();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(row_widget->background_color(), rest);
}

// A row's cells are parts of one widget: the pointer reaches each where it is drawn, a hovered figure
// with a tip turns yellow until the pointer moves on, and a tick leaves the row's measure alone.
TEST_F(CaptureCells, CellsAnswerThePointerWhereTheyAreDrawn) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    QWidget* row_widget = main_row->main_frame;
    auto move_to = [row_widget](const capture::RowCell* cell) {
        QPoint at = cell->geometry().center();
        QMouseEvent move(QEvent::MouseMove, at, row_widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(row_widget, &move);
    };
    auto pixel = [row_widget](const capture::RowCell* cell) {
        return row_widget->grab().toImage().pixelColor(cell->geometry().topLeft() + QPoint(1, 1));
    };

    ASSERT_GT(main_row->lbl_activate_clock->geometry().width(), 0);
    QTest::mouseClick(row_widget, Qt::LeftButton, Qt::NoModifier, main_row->lbl_activate_clock->geometry().center());
    EXPECT_TRUE(clock(1)->get_runninig());
    // A press on the name selects the row, a second one lets it go.
    QTest::mouseClick(row_widget, Qt::LeftButton, Qt::NoModifier, main_row->lbl_name->geometry().center());
    EXPECT_NE(tab->get_selected_clock_frame(), main_row);
    QTest::mouseClick(row_widget, Qt::LeftButton, Qt::NoModifier, main_row->lbl_name->geometry().center());
    EXPECT_EQ(tab->get_selected_clock_frame(), main_row);

    tab->head->activate_btn_progress();
    QCoreApplication::sendPostedEvents();
    const capture::RowCell* percent = main_row->lbl_prozent_progress;
    ASSERT_TRUE(percent->isVisible());
    const QColor row_color = main_row->main_frame->background_color();
    EXPECT_EQ(pixel(percent), row_color);
    move_to(percent);
    EXPECT_EQ(pixel(percent), style_color(dm->get_style_dict(), "highlight_color_yellow"));
    move_to(main_row->lbl_name);
    EXPECT_EQ(pixel(percent), row_color);

    // A tick changes the time's text and not the row's measure.
    tab->head->activate_btn_full_time();
    const QSize hint = row_widget->sizeHint();
    const QString before = main_row->lbl_total_time->text() + main_row->lbl_total_time_2->text();
    scheduler.advance(1000);
    EXPECT_NE(main_row->lbl_total_time->text() + main_row->lbl_total_time_2->text(), before);
    EXPECT_EQ(row_widget->sizeHint(), hint);
}

// Two quick clicks are two clicks: the second press of a double click counts on every control of the
// row that takes clicks, as a user clicking fast expects.
TEST_F(CaptureCells, TheSecondPressOfADoubleClickIsOneMoreClick) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    tab->change_correction_column("full_time");
    tab->head->activate_btn_full_time();
    tab->head->toggle_correction();
    ASSERT_EQ(tab->get_time_column(), "single_times");
    QCoreApplication::sendPostedEvents();

    const struct {
        capture::RowCell* button;
        const char* after_first;
        const char* after_second;
    } corrections[] = {
        {main_row->btn_plus, "00:05:00", "00:10:00"},
        {main_row->btn_plus_plus, "00:40:00", "01:10:00"},
        {main_row->btn_minus_minus, "00:40:00", "00:10:00"},
        {main_row->btn_minus, "00:05:00", "00:00:00"},
    };
    for (const auto& correction : corrections) {
        SCOPED_TRACE(correction.after_second);
        double_click_at(correction.button, [&] { EXPECT_EQ(total(1), correction.after_first); });
        EXPECT_EQ(total(1), correction.after_second);
    }

    // The start button of the running clock: the second press stamps the interaction anew.
    double_click_at(main_row->lbl_activate_clock, [&] { EXPECT_TRUE(clock(1)->get_runninig()); });
    EXPECT_TRUE(clock(1)->get_runninig());
    EXPECT_EQ(dm->get_last_tracked_interaction(), time.now_local());

    // The fold toggle folds and unfolds again; the selection goes and comes back.
    const bool unfolded = main_row->main_account_frame.tree_view;
    double_click_at(main_row->lbl_view_sub_clocks, [&] { EXPECT_NE(main_row->main_account_frame.tree_view, unfolded); });
    EXPECT_EQ(main_row->main_account_frame.tree_view, unfolded);
    ASSERT_EQ(tab->get_selected_clock_frame(), main_row);
    double_click_at(main_row->lbl_name, [&] { EXPECT_NE(tab->get_selected_clock_frame(), main_row); });
    EXPECT_EQ(tab->get_selected_clock_frame(), main_row);
}

// The drawn response field is a combobox to the wheel: over it the tab keeps its place, beside it the
// wheel scrolls the tab.
TEST_F(CaptureCells, TheWheelOverTheDrawnResponseFieldDoesNotScrollTheTab) {
    for (int id = 1; id <= 30; ++id) {
        add_main(id, QString("Account %1").arg(id));
    }
    use_real_tables("light");
    open();
    gui_manager->root->resize(1250, 700);
    QCoreApplication::sendPostedEvents();
    capture::ClockFrame* first = row(1);
    ASSERT_NE(first, nullptr);
    click(first->lbl_activate_clock);
    first->clock.set_response_text("Review");
    first->update_clock();
    ASSERT_EQ(first->get_response_text_lbl_state(), "cbox");
    QCoreApplication::sendPostedEvents();
    ASSERT_GT(first->response_text_face->geometry().width(), 0);
    QScrollBar* bar = tab->get_scroll_area()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(gui_manager->wheel_router().owner(), tab->get_scroll_area());

    QWidget* row_widget = first->main_frame;
    auto turn_wheel_at = [row_widget](const capture::RowCell* cell) {
        const QPointF at = cell->geometry().center();
        QWheelEvent wheel(at, row_widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row_widget, &wheel);
    };
    turn_wheel_at(first->response_text_face);
    EXPECT_EQ(bar->value(), 0);
    turn_wheel_at(first->lbl_name);
    EXPECT_GT(bar->value(), 0);
}

// The response column keeps 3 px from the spacer after the name in each of its states; the progress
// view, which has no response column, keeps none.
TEST_F(CaptureCells, TheResponseColumnStandsThreePixelsAfterTheNameSpacer) {
    build_rows();
    capture::ClockFrame* main_row = row(1);
    ASSERT_NE(main_row, nullptr);
    const int spacer_room = 2 * main_row->main_frame->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2;
    auto gap_before = [&](const capture::RowCell* cell) {
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(cell->is_shown());
        return cell->geometry().left() - (main_row->lbl_name_spacer->geometry().left() + spacer_room);
    };
    for (const char* view : {"full_time", "single_times"}) {
        SCOPED_TRACE(view);
        tab->change_correction_column(view);
        tab->head->activate_btn_full_time();
        ASSERT_EQ(tab->get_time_column(), view);
        main_row->clock.reset_time();
        main_row->update_clock();
        ASSERT_EQ(main_row->get_response_text_lbl_state(), "empty");
        EXPECT_EQ(gap_before(main_row->lbl_empty_spacer_46), 3);
        main_row->add_time("+", 5);
        main_row->update_clock();
        ASSERT_EQ(main_row->get_response_text_lbl_state(), "edit");
        EXPECT_EQ(gap_before(main_row->lbl_edit_spacer_44), 3);
        main_row->clock.set_response_text("Review");
        main_row->update_clock();
        ASSERT_EQ(main_row->get_response_text_lbl_state(), "cbox");
        EXPECT_EQ(gap_before(main_row->response_text_face), 3);
    }
    tab->head->activate_btn_progress();
    EXPECT_EQ(gap_before(main_row->lbl_duration_to_expiration), 0);
}

// With the window shown and nothing else pending, a tick repaints the running row's time and no other
// row, and a switch of the running clock repaints only the rows it stops and starts.
TEST_F(CaptureCells, ATickRepaintsOnlyTheRunningTimeAndASwitchOnlyItsTwoRows) {
    add_main(3, "Third");
    add_main(4, "Fourth");
    build_rows();
    tab->head->activate_btn_full_time();
    tab->body->activate_clock_by_clock_instance(clock(1));
    gui_manager->root->show();
    auto settle = [] {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    settle();

    struct PaintRecorder : QObject {
        QHash<QObject*, QRegion> painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted[watched] += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } recorder;
    for (int id : {0, 1, 2, 3, 4}) {
        ASSERT_NE(row(id), nullptr) << id;
        row(id)->main_frame->installEventFilter(&recorder);
    }
    auto painted_rows = [&] {
        QSet<QObject*> rows;
        for (auto it = recorder.painted.cbegin(); it != recorder.painted.cend(); ++it) {
            rows.insert(it.key());
        }
        return rows;
    };

    scheduler.advance(1000);
    settle();
    capture::ClockFrame* running = row(1);
    const capture::RowCell* time_cell =
        running->lbl_total_time->isVisible() ? running->lbl_total_time : running->lbl_total_time_2;
    ASSERT_TRUE(time_cell->isVisible());
    EXPECT_EQ(painted_rows(), QSet<QObject*>({running->main_frame}));
    EXPECT_TRUE(QRegion(time_cell->geometry()).contains(recorder.painted.value(running->main_frame).boundingRect()));

    recorder.painted.clear();
    tab->body->activate_clock_by_clock_instance(clock(3));
    settle();
    EXPECT_EQ(painted_rows(), QSet<QObject*>({running->main_frame, row(3)->main_frame}));
}
