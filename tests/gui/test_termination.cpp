// The session ending under a running day: the signal reaches the event loop, and the day so far is
// kept as the crash backup that the next start offers back.
#include <QCoreApplication>
#include <csignal>

#include "platform/termination_watcher.h"
#include "test_capture_fixture.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;

TEST(TerminationWatcher, EachWatchedSignalArrivesFromTheEventLoop) {
    QList<int> received;
    TerminationWatcher watcher([&received](int signal_number) { received.append(signal_number); });
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(std::raise(signal_number), 0);
        // The handler only writes to the pipe: nothing happens before the loop runs.
        EXPECT_FALSE(received.contains(signal_number));
        QCoreApplication::processEvents();
        EXPECT_TRUE(received.contains(signal_number));
    }
    EXPECT_EQ(received, QList<int>({SIGTERM, SIGHUP, SIGINT}));
}

class TerminationDay : public CaptureFixture {
protected:
    TerminationDay() { add_main(1, "Alpha", "Zeta"); }
};

TEST_F(TerminationDay, RunningDayIsStoredAsCrashBackupAndTheMainLoopEnds) {
    open();
    click(row(1)->lbl_activate_clock);
    // Past the automatic backup at three minutes, so that the last minutes would be lost without it.
    scheduler.advance(4 * kMinute);
    ASSERT_TRUE(gui_manager->end_on_termination());
    EXPECT_EQ(main_loop_ends, 1);
    std::optional<BackupRecord> alpha = db().get_backup_details_dict(1);
    ASSERT_TRUE(alpha.has_value());
    EXPECT_NEAR(alpha->hours, 4.0 / 60.0, 1e-6);
    // A second signal while the loop ends changes nothing.
    EXPECT_FALSE(gui_manager->end_on_termination());
    EXPECT_EQ(main_loop_ends, 1);
}

TEST_F(TerminationDay, ClosedDayLeavesNoBackupAndNoMainWindowLeavesItToTheSignal) {
    EXPECT_FALSE(make_gui().end_on_termination());
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(10 * kMinute);
    tab->head->end_of_work();
    close_dialogs();
    ASSERT_TRUE(gui_manager->end_on_termination());
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
}

}  // namespace
