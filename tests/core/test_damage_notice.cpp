#include <gtest/gtest.h>

#include "core/data_manager.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

namespace {

struct NoticeCase {
    const char* language;
    QStringList lines;  // each a whole line of the box
};

// The start names the damage of a database once, in one box: sub-accounts whose main account is missing,
// and records whose account is missing, with their count and hours.
class DamageNotice : public AppFixture, public ::testing::WithParamInterface<NoticeCase> {
protected:
    void sign_up_in(const QString& language) {
        gui->on_login = [this, language](const QString& kind) {
            if (kind == "sign_up") {
                app->default_language = language;
                app->sign_up_dict.sign_up_db_config = "database_unencrypted";
                app->sign_up_user_input_successful = true;
            }
        };
        ASSERT_EQ(make_app().run(), 0);
    }

    void next_start() {
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
    }
};

TEST_P(DamageNotice, NamesOrphanSubAccountsAndRecordsOfMissingAccountsOnceWithTheirHours) {
    sign_up_in(GetParam().language);
    ASSERT_TRUE(message_box.boxes.isEmpty());
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    AccountRecord orphan;
    orphan.account_id = 20;
    orphan.account_kind = 0;
    orphan.main_id = 999;
    orphan.name = "Orphan";
    db.add_account(orphan);
    for (auto [account_id, hours] : {std::pair{77, 1.25}, {77, 2.0}, {78, 4.25}, {20, 8.0}}) {
        db.add_passed_times({db.get_new_passedid(), account_id, 2026, 3, 2, hours, 0, " - "});
    }

    next_start();
    ASSERT_EQ(make_app().run(), 0);
    EXPECT_EQ(gui->main_window_runs, 1);
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, "Tidrello");
    const QStringList shown = message_box.boxes[0].text.split('\n');
    for (const QString& line : GetParam().lines) {
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\nin:\n"
                                          << message_box.boxes[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, DamageNotice,
    ::testing::Values(
        NoticeCase{"english",
                   {"The database holds sub-accounts whose main account is missing:",
                    "Orphan (number 20, main account number 999)",
                    "The database holds records whose account is missing (3 in all, 7.5 h):",
                    "Missing account (number 77): 3.25 h, records: 2",
                    "Missing account (number 78): 4.25 h, records: 1"}},
        NoticeCase{
            "german",
            {QString::fromUtf8("Die Datenbank enthält Unterkonten, deren Hauptkonto fehlt:"),
             "Orphan (Nummer 20, Hauptkonto Nummer 999)",
             QString::fromUtf8("Die Datenbank enthält Einträge, deren Konto fehlt (insgesamt 3, 7,5 h):"),
             QString::fromUtf8("Fehlendes Konto (Nummer 77): 3,25 h, Einträge: 2"),
             QString::fromUtf8("Fehlendes Konto (Nummer 78): 4,25 h, Einträge: 1")}}),
    [](const auto& info) { return std::string(info.param.language); });

}  // namespace
