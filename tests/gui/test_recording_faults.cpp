// The recording when the database cannot be read or written: the crash backup is never lost, the
// program never aborts, and the user is told.
#include <QFile>
#include <QPushButton>

#include "core/app.h"
#include "gui/dialogs.h"
#include "gui/guarded_application.h"
#include "support/foreign_connection.h"
#include "test_capture_fixture.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;

class RecordingFaults : public CaptureFixture {
protected:
    RecordingFaults() {
        add_main(1, "Alpha", "Zeta");
        add_main(2, "Beta", "Other");
    }
    QString db_file() const { return path("database/Tidrello_Database_User.db"); }
    double backup_hours(int account_id) {
        std::optional<BackupRecord> row = db().get_backup_details_dict(account_id);
        return row ? row->hours : 0;
    }
    int info_windows_showing(const QString& text) {
        int count = 0;
        for (InfoWindow* window : dialogs<InfoWindow>()) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                count += label->text().contains(text) ? 1 : 0;
            }
        }
        return count;
    }
    ExitSavingWindow* close_with_exit_question() {
        EXPECT_FALSE(gui_manager->root->close());
        QList<ExitSavingWindow*> found = dialogs<ExitSavingWindow>();
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click_button(QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                click(button);
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
};

}  // namespace

// "Continue the recording" on a database that cannot be read must neither start the day nor ever
// replace the crash backup; the panel stays for another try.
class UnreadableAtContinue : public RecordingFaults {
protected:
    UnreadableAtContinue() { add_backup_row(1, 1.5, "restored text"); }
    void continue_and_expect_nothing_started(ForeignConnection& other) {
        click(tab->body->get_backup_buttons()[0]);
        EXPECT_EQ(info_windows_showing("recording_start_failed"), 1);
        EXPECT_NE(tab->body->get_backup_request_frame(), nullptr);
        EXPECT_EQ(app->get_action_state(), "disabled");
        EXPECT_TRUE(tab->body->get_group_frame_list().isEmpty());
        EXPECT_TRUE(dm->get_main_account_clock_list().isEmpty());
        EXPECT_FALSE(tab->body->auto_backup_pending());
        EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "00:00:00");
        // Later, with the database readable again, nothing has replaced the rows.
        other.release();
        close_dialogs();
        scheduler.advance(10 * kMinute);
        EXPECT_DOUBLE_EQ(backup_hours(1), 1.5);
    }
};

TEST_F(UnreadableAtContinue, ALockHeldByAnotherConnection) {
    open();
    ForeignConnection other(db_file());
    other.hold("EXCLUSIVE");
    continue_and_expect_nothing_started(other);
    // The same choice works once the lock is gone, with the crashed day's time once.
    click(tab->body->get_backup_buttons()[0]);
    EXPECT_EQ(tab->body->get_backup_request_frame(), nullptr);
    EXPECT_EQ(app->get_action_state(), "normal");
    EXPECT_EQ(total(1), "01:30:00");
    EXPECT_EQ(Clock::str_timedelta(dm->get_work_clock()->get_total_time()), "01:30:00");
    EXPECT_DOUBLE_EQ(backup_hours(1), 1.5);
}

TEST_F(UnreadableAtContinue, ADamagedDatabase) {
    open();
    ForeignConnection other(db_file());
    other.exec("ALTER TABLE accounts RENAME TO accounts_gone");
    continue_and_expect_nothing_started(other);
}

TEST_F(RecordingFaults, WithoutACrashBackupAFailedLoadStartsNoBackupCycle) {
    dm->start_data_management();
    make_gui();
    ForeignConnection other(db_file());
    other.hold("EXCLUSIVE");
    gui_manager->open_main_window();
    tab = gui_manager->capture_tab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(info_windows_showing("recording_start_failed"), 1);
    EXPECT_EQ(app->get_action_state(), "disabled");
    EXPECT_FALSE(tab->body->auto_backup_pending());
    other.release();
    // Nothing ran, so closing asks nothing.
    close_dialogs();
    EXPECT_FALSE(gui_manager->root->close());
    EXPECT_EQ(main_loop_ends, 1);
}

// A database without its groups table: "Continue" records with every group unfolded, and the first
// crash backup, which stores the folded groups, says that it failed.
TEST_F(RecordingFaults, ADatabaseWithoutItsGroupsTableRecordsAndTellsThatTheBackupFailed) {
    add_backup_row(1, 0.5);
    open();
    ForeignConnection(db_file()).exec("DROP TABLE groups");
    click(tab->body->get_backup_buttons()[0]);
    EXPECT_EQ(app->get_action_state(), "normal");
    ASSERT_NE(group("Zeta"), nullptr);
    EXPECT_TRUE(group("Zeta")->get_tree_view());
    EXPECT_EQ(total(1), "00:30:00");
    EXPECT_EQ(info_windows_showing("backup_write_failed"), 1);
    // The rows of the crashed run stay, since the capture that failed was undone.
    EXPECT_DOUBLE_EQ(backup_hours(1), 0.5);
}

// A database that cannot be written is shown at its first failed crash backup, not every three minutes;
// the cycle goes on and writes again once it can.
TEST_F(RecordingFaults, TheFirstFailedCrashBackupOfARunIsShownOnce) {
    open();
    scheduler.advance(kMinute);
    const int notices = backup_notices;
    ForeignConnection other(db_file());
    other.hold("EXCLUSIVE");
    scheduler.advance(3 * kMinute);
    EXPECT_EQ(info_windows_showing("backup_write_failed"), 1);
    EXPECT_EQ(backup_notices, notices);
    close_dialogs();
    scheduler.advance(3 * kMinute);
    EXPECT_EQ(info_windows_showing("backup_write_failed"), 0);
    other.release();
    scheduler.advance(3 * kMinute);
    EXPECT_EQ(backup_notices, notices + 1);
    EXPECT_NEAR(backup_hours(0), 0.15, 1e-9);
}

// "Yes" and the session's end store the folded groups with the backup, as every capture does.
class ExitBackup : public RecordingFaults {
protected:
    void fold_after_the_last_backup() {
        open();
        scheduler.advance(5 * kMinute);
        click(group("Other")->lbl_group);
        ASSERT_FALSE(group("Other")->get_tree_view());
        ASSERT_FALSE(db().groups_get_fold_up_list().contains("Other"));
    }
    void expect_backup_with_folded_group() {
        EXPECT_EQ(main_loop_ends, 1);
        EXPECT_TRUE(db().groups_get_fold_up_list().contains("Other"));
        EXPECT_GT(backup_hours(0), 0);
    }
};

TEST_F(ExitBackup, Yes) {
    fold_after_the_last_backup();
    close_with_exit_question()->back_up_and_close();
    expect_backup_with_folded_group();
}

TEST_F(ExitBackup, TheSessionsEnd) {
    fold_after_the_last_backup();
    EXPECT_TRUE(gui_manager->end_on_termination());
    expect_backup_with_folded_group();
}

// A "yes" whose backup fails keeps the day running and says so; a "no" that cannot empty the backup
// still quits.
TEST_F(RecordingFaults, AYesWhoseBackupFailsKeepsTheDayAndANoWithoutDatabaseStillQuits) {
    open();
    scheduler.advance(5 * kMinute);
    {
        ForeignConnection other(db_file());
        other.hold("EXCLUSIVE");
        // The failure of every "yes" is shown, also after the automatic cycle has shown one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            close_with_exit_question()->back_up_and_close();
            EXPECT_EQ(main_loop_ends, 0);
            EXPECT_EQ(info_windows_showing("backup_write_failed"), 1);
            EXPECT_TRUE(dialogs<ExitSavingWindow>().isEmpty());
            close_dialogs();
        }
    }
    // "No" empties the backup; without a database it cannot, and still quits instead of aborting.
    ASSERT_TRUE(QFile::remove(db_file()));
    click_button(close_with_exit_question(), "no");
    EXPECT_EQ(main_loop_ends, 1);
}

// The last resort at the top of the event loop: what a handler throws is reported, and the program goes
// on. (A throwing slot behind a mouse click is caught the same way; Qt's own bookkeeping of that click
// leaks, so the test throws from an event of its own.)
namespace {
class ThrowingObject : public QObject {
public:
    int events = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            ++events;
            throw std::runtime_error("database locked");
        }
        return QObject::event(event);
    }
};
}  // namespace

TEST(EventLoopGuard, AnExceptionFromAnEventHandlerIsReportedAndTheProgramGoesOn) {
    auto* application = static_cast<GuardedApplication*>(QCoreApplication::instance());
    auto report = application->report;
    QStringList escaped;
    application->report = [&escaped](const QString& what) { escaped.append(what); };
    ThrowingObject object;
    QEvent sent(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &sent));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&object, QEvent::User);
    application->report = report;
    EXPECT_EQ(object.events, 2);
    ASSERT_EQ(escaped.size(), 2);
    EXPECT_TRUE(escaped[0].startsWith("database locked")) << escaped[0].toStdString();
}

// Pictures of the failure windows over the crash-backup panel, for a look by eye: written only when
// TIDRELLO_SHOTS_DIR names a folder.
class RecordingFaultShots : public CaptureFixture {
protected:
    RecordingFaultShots() : CaptureFixture(true) {}
};

TEST_F(RecordingFaultShots, AFailedStartOverThePanel) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    add_main(1, "Customer portal", "Projects");
    add_backup_row(1, 1.5);
    use_real_tables("light");
    open();
    ForeignConnection other(path("database/Tidrello_Database_User.db"));
    other.hold("EXCLUSIVE");
    click(tab->body->get_backup_buttons()[0]);
    shoot_main_window(folder, "start_failed_main.png");
    for (InfoWindow* window : dialogs<InfoWindow>()) {
        window->grab().save(folder + "/start_failed_window.png");
    }
    other.release();
    close_dialogs();
    click(tab->body->get_backup_buttons()[0]);
    other.hold("EXCLUSIVE");
    scheduler.advance(3 * kMinute);
    for (InfoWindow* window : dialogs<InfoWindow>()) {
        window->grab().save(folder + "/backup_failed_window.png");
    }
    other.release();
}
