#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/damaged_accounts_notice.h"
#include "core/data_manager.h"
#include "core/data_tables.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"
#include "support/foreign_connection.h"

namespace {

struct NoticeCase {
    const char* language;
    QStringList lines;  // each a whole line of the box
};

// An installation that is signed up, damaged by hand and started again.
class StartOnDamage : public AppFixture {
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

// The start names the damage of a database once, in one box: sub-accounts whose main account is missing,
// records whose account is missing, with their count and hours, and the times of an unfinished
// recording that get no clock when it is continued (a missing or closed account, a sub-account of a
// missing or closed main account), with what the answers to the crash-backup question do with them.
class DamageNotice : public StartOnDamage, public ::testing::WithParamInterface<NoticeCase> {};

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
    AccountRecord closed;
    closed.account_kind = 1;
    closed.status = "closed";
    for (auto [id, name] : {std::pair{30, "Closed"}, {40, "Shut"}}) {
        closed.account_id = closed.main_id = id;
        closed.name = name;
        db.add_account(closed);
    }
    closed.account_id = 41;
    closed.account_kind = 0;
    closed.name = "Shut sub";
    db.add_account(closed);
    for (auto [account_id, hours] : {std::pair{77, 1.25}, {77, 2.0}, {78, 4.25}, {20, 8.0}}) {
        db.add_passed_times({db.get_new_passedid(), account_id, 2026, 3, 2, hours, 0, " - "});
    }
    // An unfinished recording with the times of a missing account, of the orphan, of a closed account
    // and of a closed main account's sub-account, which continuing stores as records; and of the
    // default account, whose clock takes its time.
    for (auto [account_id, hours] :
         {std::pair{79, 2.0}, {0, 1.0}, {79, 2.0}, {20, 2.5}, {30, 1.0}, {41, 0.5}}) {
        db.add_backup({db.get_new_backupid(), account_id, 2026, 3, 2, hours, 0, " - "});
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
        NoticeCase{
            "english",
            {"The database holds sub-accounts whose main account is missing:",
             "Orphan (number 20, main account number 999)",
             "Their times are listed under their own names. In the tab Time accounts such a sub-account can "
             "be "
             "closed on its own and then deleted.",
             "The database holds records whose account is missing (3 in all, 7.5 h):",
             "Missing account (number 77): 3.25 h, records: 2",
             "Missing account (number 78): 4.25 h, records: 1",
             "The unfinished recording holds times of accounts that get no clock when it is continued (6 h "
             "in "
             "all):",
             "Orphan (number 20, sub-account of the missing main account number 999): 2.5 h",
             "Closed (number 30, closed): 1 h",
             "Shut sub (number 41, sub-account of the closed main account Shut): 0.5 h",
             "Missing account (number 79): 2 h",
             "\"Continue the recording\" and \"Save the times and start a new recording\" store these times "
             "as records of the accounts above; \"Start a new recording\" discards them."}},
        NoticeCase{
            "german",
            {QString::fromUtf8("Die Datenbank enthält Unterkonten, deren Hauptkonto fehlt:"),
             "Orphan (Nummer 20, Hauptkonto Nummer 999)",
             QString::fromUtf8(
                 "Die Zeiten dieser Unterkonten werden unter ihren eigenen Namen aufgeführt. Im "
                 "Reiter Zeitkonten kann ein solches Unterkonto allein geschlossen und danach "
                 "gelöscht werden."),
             QString::fromUtf8("Die Datenbank enthält Einträge, deren Konto fehlt (insgesamt 3, 7,5 h):"),
             QString::fromUtf8("Fehlendes Konto (Nummer 77): 3,25 h, Einträge: 2"),
             QString::fromUtf8("Fehlendes Konto (Nummer 78): 4,25 h, Einträge: 1"),
             QString::fromUtf8(
                 "Die nicht beendete Aufzeichnung enthält Zeiten von Konten, die beim Fortsetzen "
                 "keine Uhr erhalten (insgesamt 6 h):"),
             "Orphan (Nummer 20, Unterkonto des fehlenden Hauptkontos Nummer 999): 2,5 h",
             "Closed (Nummer 30, geschlossen): 1 h",
             "Shut sub (Nummer 41, Unterkonto des geschlossenen Hauptkontos Shut): 0,5 h",
             "Fehlendes Konto (Nummer 79): 2 h",
             QString::fromUtf8(
                 "\"Aufzeichnung fortsetzen\" und \"Zeiten speichern und neue Aufzeichnung starten\" "
                 "speichern diese Zeiten als Einträge der obigen Konten; \"Neue Aufzeichnung "
                 "starten\" verwirft sie.")}}),
    [](const auto& info) { return std::string(info.param.language); });

struct NumberCase {
    std::string row;     // the row that names the number
    std::string insert;  // the statement that stores it
    std::string shown;   // the line of the start's box that names it
    int next_id;         // the next account's id; -1 when none is left
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.insert; }

// Numbers no account id can be, in each place that names an account: the start's box names each as it is
// stored, and none of them keeps a handful of accounts from a new one, except an account that holds the
// top of the ids' range itself.
std::vector<NumberCase> number_cases() {
    struct Row {
        const char* name;
        const char* insert;  // %1: the number
        const char* line;    // %1: the number as shown
        int next_id;         // with the row's other numbers, which a new account must not take either
    };
    const Row rows[] = {
        {"account", "INSERT INTO accounts VALUES (%1, 0, 999, 'Orphan', ' - ', ' - ', ' - ', ' - ', ' - ', 1, ' - ', 0, "
                    "'open', ' - ', 1, 2000, 1, 1, 0.0)",
         "Orphan (number %1, main account number 999)", 1000},
        {"main_id", "INSERT INTO accounts VALUES (20, 0, %1, 'Orphan', ' - ', ' - ', ' - ', ' - ', ' - ', 1, ' - ', 0, "
                    "'open', ' - ', 1, 2000, 1, 1, 0.0)",
         "Orphan (number 20, main account number %1)", 21},
        {"record", "INSERT INTO passed_times VALUES (0, %1, 2026, 3, 2, 1.5, 0, ' - ')",
         "Missing account (number %1): 1.5 h, records: 1", 3},
        {"backup", "INSERT INTO backup_current_times VALUES (0, %1, 2026, 3, 2, 2.0, 0, ' - ')",
         "Missing account (number %1): 2 h", 3},
    };
    struct Value {
        const char* sql;
        const char* shown;
    };
    const Value values[] = {{"3000000000", "3000000000"},
                            {"2147483647", "2147483647"},
                            {"-3000000000", "-3000000000"},
                            {"1e300", "1.0e+300"},
                            {"'x'", "'x'"}};
    std::vector<NumberCase> cases;
    for (const Row& row : rows) {
        for (const Value& value : values) {
            const bool account_at_top = std::string(row.name) == "account" && std::string(value.sql) == "2147483647";
            cases.push_back({row.name, QString(row.insert).arg(value.sql).toStdString(),
                             QString(row.line).arg(value.shown).toStdString(), account_at_top ? -1 : row.next_id});
        }
    }
    return cases;
}

class DamagedNumbers : public StartOnDamage, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DamagedNumbers, AreNamedAsStoredAndLeaveTheNextAccountId) {
    sign_up_in("english");
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    for (int id : {1, 2}) {
        AccountRecord account;
        account.account_id = id;
        account.main_id = id;
        account.name = "Account " + QString::number(id);
        db.add_account(account);
    }
    {
        ForeignConnection other(db.db_file_path());
        other.exec(GetParam().insert);
    }

    next_start();
    ASSERT_EQ(make_app().run(), 0);
    ASSERT_EQ(message_box.boxes.size(), 1);
    const QStringList shown = message_box.boxes[0].text.split('\n');
    EXPECT_TRUE(shown.contains(QString::fromStdString(GetParam().shown)))
        << GetParam().shown << "\nin:\n" << message_box.boxes[0].text.toStdString();
    SqlUserDataManager& started = app->get_data_manager()->get_user_db();
    if (GetParam().next_id < 0) {
        EXPECT_THROW(started.get_new_accountid(), IdsExhausted);
    } else {
        EXPECT_EQ(started.get_new_accountid(), GetParam().next_id);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlaceAndNumber, DamagedNumbers, ::testing::ValuesIn(number_cases()),
                         [](const auto& info) { return std::to_string(info.index) + "_" + info.param.row; });

struct ListCase {
    const char* language;
    int accounts;         // in each of the three lists
    int named;            // lines of each list that name an account
    QStringList summing;  // the headings with the totals of all, and the lines that sum up the rest
};

// One line per missing account made the box taller than the screen with a few dozen accounts: each
// list names its first accounts and sums up the rest, with the totals of those it does not name.
TEST(DamageNotice, LongListsNameTheirFirstAccountsAndSumUpTheRest) {
    const QString source = QStringLiteral(TIDRELLO_SOURCE_DIR) + "/json/";
    const ListCase cases[] = {
        {"english",
         11,
         11,
         {"The database holds records whose account is missing (22 in all, 16.5 h):",
          "The unfinished recording holds times of accounts that get no clock when it is continued (2.75 h "
          "in all):"}},
        {"english",
         12,
         10,
         {"The database holds records whose account is missing (24 in all, 18 h):",
          "The unfinished recording holds times of accounts that get no clock when it is continued (3 h in "
          "all):",
          "and 2 more sub-accounts", "and 2 more accounts: 3 h, records: 4", "and 2 more accounts: 0.5 h"}},
        {"german",
         5000,
         10,
         {QString::fromUtf8("Die Datenbank enthält Einträge, deren Konto fehlt (insgesamt 10000, 7.500 h):"),
          QString::fromUtf8("Die nicht beendete Aufzeichnung enthält Zeiten von Konten, die beim Fortsetzen "
                            "keine Uhr erhalten (insgesamt 1.250 h):"),
          "und 4990 weitere Unterkonten",
          QString::fromUtf8("und 4990 weitere Konten: 7.485 h, Einträge: 9980"),
          "und 4990 weitere Konten: 1.247,5 h"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.accounts));
        QString error;
        std::optional<DataTables> tables =
            DataTables::read(source + "style.json", source + "language.json", "light", c.language, &error);
        ASSERT_TRUE(tables) << error.toStdString();
        DamageFindings findings;
        for (int i = 0; i < c.accounts; ++i) {
            findings.orphans.append(
                {"Orphan " + QString::number(i), QString::number(100000 + i), QString::number(900000 + i)});
            findings.records.append({QString::number(1000 + i), 2, 1.5});
            findings.backup.append(
                {QString::number(1000 + i), 0, 0.25, NoClockReason::account_missing, {}, 0, {}});
        }
        const DamagedAccountsNotice notice(
            [&tables](const QString& key) { return tables->language_text(key); }, c.language);
        const QString text = notice.text(findings);
        const QStringList lines = text.split('\n');
        const QString missing = tables->language_text("missing_account").section('(', 0, 0);
        EXPECT_EQ(lines.filter(QRegularExpression("^Orphan \\d+ \\(")).size(), c.named);
        // A missing account is named among the records and among the unfinished recording's times.
        EXPECT_EQ(lines.filter(QRegularExpression("^" + QRegularExpression::escape(missing))).size(),
                  2 * c.named);
        for (const QString& line : c.summing) {
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n"
                                              << text.left(3000).toStdString();
        }
    }
}

// The times of closed accounts are no damage: the box names them without asking for a repair, which a
// missing account or main account still asks for.
TEST(DamageNotice, OnlyAMissingAccountAsksForARepair) {
    const QString source = QStringLiteral(TIDRELLO_SOURCE_DIR) + "/json/";
    QString error;
    std::optional<DataTables> tables =
        DataTables::read(source + "style.json", source + "language.json", "light", "english", &error);
    ASSERT_TRUE(tables) << error.toStdString();
    const DamagedAccountsNotice notice([&tables](const QString& key) { return tables->language_text(key); },
                                       "english");
    const QString repair = tables->language_text("damaged_accounts_repair");
    const struct {
        NoClockReason reason;
        bool asks_for_repair;
    } cases[] = {{NoClockReason::account_closed, false},
                 {NoClockReason::main_account_closed, false},
                 {NoClockReason::main_account_missing, true},
                 {NoClockReason::account_missing, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        DamageFindings findings;
        findings.backup.append({"5", 0, 1.5, c.reason, "Five", 4, "Four"});
        const QString text = notice.text(findings);
        EXPECT_TRUE(text.contains(": 1.5 h")) << text.toStdString();
        EXPECT_EQ(text.contains(repair), c.asks_for_repair) << text.toStdString();
    }
}

}  // namespace
