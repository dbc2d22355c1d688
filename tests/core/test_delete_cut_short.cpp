// Deleting all data cut short at any of its removals, by a kill or by a removal that fails, leaves what the
// next start takes for the whole installation or for a sign-up. Used to be: the live file went first, and
// its copies standing without it stopped every later start as a file that was moved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data_manager.h"
#include "core/database_names.h"
#include "core/user_files.h"
#include "kill_points.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "installation_fixture.h"

namespace {

class DeletionCutShort : public InstallationFixture {
  protected:
    // A new installation of `config` with records and both end-of-work copies; no App holds it open.
    void install(const QString& config) {
        InstallationFixture::install(config, kRecords);
        ending = app->get_data_manager()->get_user_db().get_db_name_ending();
        for (const char* suffix : {"_backup", "_backup_2"}) {
            ASSERT_TRUE(QFile::copy(path(database_names::file(ending)), path(database_names::file(ending, suffix))));
        }
        app.reset();
    }

    static constexpr int kRecords = 3;
    QString ending;
};

// At each removal in turn the deletion is killed, or that removal fails with EIO and the deletion goes on
// as it can; the next start then signs up anew or opens the whole installation with its records, and
// never stops with a notice. In both configurations.
TEST_F(DeletionCutShort, AtAnyRemovalTheNextStartSignsUpOrOpensTheWholeInstallation) {
    for (const QString config : {"database_unencrypted", "database_password_encrypted"}) {
        int removals = 0;
        for (CutPoint::Outcome outcome : {CutPoint::Outcome::killed, CutPoint::Outcome::failed}) {
            const bool killed = outcome == CutPoint::Outcome::killed;
            QStringList next_starts;
            for (int index = 1; killed || index <= removals; ++index) {
                SCOPED_TRACE(config.toStdString() + (killed ? ", killed" : ", failing") + " at removal " +
                             std::to_string(index));
                install(config);
                const CutPoint point{CutPoint::Step::removal, index, 0, outcome};
                const ChildEnd end = run_cut_short(
                    [this] { return user_files::delete_all_data(working_folder, ending).remaining.isEmpty(); },
                    &point);
                ASSERT_NE(end, ChildEnd::broken);
                if (killed && end != ChildEnd::cut) {
                    // The deletion has fewer removals: it ran whole.
                    EXPECT_EQ(end, ChildEnd::answered_true);
                    removals = index - 1;
                    break;
                }
                // What could not be removed is told; the failing removal is the only one.
                EXPECT_EQ(end, killed ? ChildEnd::cut : ChildEnd::answered_false);

                next_start();
                ASSERT_EQ(make_app().run(), 0) << start_failure().toStdString();
                EXPECT_EQ(gui->main_window_runs, 1);
                const bool signed_up = gui->login_kinds.value(0) == "sign_up";
                const qsizetype records =
                    app->get_data_manager()->get_user_db().get_passed_times_with_accounts().size();
                EXPECT_EQ(records, signed_up ? 0 : kRecords);
                next_starts.append(signed_up ? "sign-up" : "installation");
            }
            // The copies and the live file go first; once the live file went, the next start signs up.
            EXPECT_EQ(next_starts.join(", ").toStdString(),
                      "installation, installation, installation, sign-up, sign-up")
                << config.toStdString() << (killed ? ", killed" : ", failing");
        }
    }
}

}  // namespace
