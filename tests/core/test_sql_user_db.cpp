/*
 * Checks the user database manager against real files: creation and start-up, accounts, time
 * records, crash-backup rows and folded groups. Tests write through the manager, or by raw SQL
 * where its typed records cannot hold a damaged value, and read back through queries or a dump of
 * the tables. UserDb runs under both configurations, while Accounts and Records each seed their
 * own accounts in an encrypted database. GoogleTest builds a new fixture object for each test, but
 * the steps inside a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>

#include "sqlite_db_conn/schema.h"
#include "sqlite_db_conn/statement.h"
#include "test_sql_fixture.h"

namespace {

// A main account names itself in main_id. Fields not set here keep the defaults of AccountRecord,
// which several expected lists rely on.
AccountRecord main_account(int id, const QString& name, const QString& group = " - ") {
    AccountRecord a;
    a.account_id = id;
    a.main_id = id;
    a.name = name;
    a.group = group;
    return a;
}

// Kind 0 and the id of another account in main_id make it a sub-account. With shares_templates at
// 1 it follows the response texts of its main account, with 0 it has its own.
AccountRecord sub_account(int id, int main_id, const QString& name, int shares_templates = 1) {
    AccountRecord a = main_account(id, name);
    a.account_kind = 0;
    a.main_id = main_id;
    a.response_texts_main = shares_templates;
    return a;
}

// The date is split into the three columns the table stores. By default a record is unbooked and
// carries the marker for no text.
PassedTimeRecord record(int id, int account_id, QDate date, double hours, const QString& text = " - ",
                        int booked = 0) {
    return {id, account_id, date.year(), date.month(), date.day(), hours, booked, text};
}

// Keeps the order of the table, so comparing the result also checks the order of the rows.
QList<int> ids(const AccountTable& table) {
    QList<int> out;
    for (const auto& row : table) {
        out.append(row.accountid);
    }
    return out;
}

// Every configuration runs the same queries: the plain one on its file, the encrypted one in memory.
class UserDb : public SqlFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { db = created(GetParam()); }
    std::unique_ptr<SqlUserDataManager> db;
};

}  // namespace

// --- creation and start-up -------------------------------------------------------------------------

TEST_P(UserDb, ANewDatabaseHoldsTheGroupsRowAndTheDefaultAccountOnly) {
    // Kept until the end of the test, where it is compared with the file after a refused second
    // creation.
    ordered_json tables = tables_json(*db);
    EXPECT_EQ(tables["groups"], ordered_json::parse(R"([[1, ""]])"));
    EXPECT_EQ(tables["accounts"],
              ordered_json::parse(R"([[0, 1, 0, "Without allocation", " - ", " - ", " - ", " - ",
        " - ", 1, " - ", 0, "open", " - ", 0, 2000, 1, 1, 0.0]])"));
    EXPECT_TRUE(tables["passed_times"].empty());
    EXPECT_TRUE(tables["backup_current_times"].empty());
    EXPECT_EQ(db->get_new_accountid(), 1);
    EXPECT_EQ(db->get_new_passedid(), 0);
    EXPECT_EQ(db->get_new_backupid(), 0);
    // A second creation at the same place must fail, and the dump below shows that it changed
    // nothing in the existing database.
    EXPECT_FALSE(make_db()->create_db(GetParam(), "database", "Tidrello_Database_User", ending_of(GetParam()),
                                      "secret", ""));
    EXPECT_EQ(tables_json(*reopened(GetParam())), tables);
}

// With ids 0, 2 and 5 the next is 6. Once 5 is deleted the highest is 2, so the next is 3.
TEST_P(UserDb, IdsAreTheHighestPlusOneAndAFreedHighestIdIsHandedOutAgain) {
    db->add_account(main_account(5, "five"));
    db->add_account(main_account(2, "two"));
    EXPECT_EQ(db->get_new_accountid(), 6);
    db->delete_account_by_id(5);
    EXPECT_EQ(db->get_new_accountid(), 3);
    // Even the default account can be deleted. Without any account, numbering starts again at 0.
    db->delete_account_by_id(0);
    db->delete_account_by_id(2);
    EXPECT_EQ(db->get_new_accountid(), 0);
}

// A new account never takes a number that a row still names: it would own the records and crash-backup
// rows of a missing account, or become the main account of an orphan sub-account. Each row adds to the
// ones before it; the file read afresh counts the same.
TEST_P(UserDb, ANewAccountIdLiesAboveEveryNumberARowNames) {
    db->add_account(main_account(5, "five"));
    ASSERT_EQ(db->get_new_accountid(), 6);
    struct Case {
        const char* row;
        const char* insert;
        int next;
    };
    // The rows pile up: 9 gives 10, then 11 gives 12, a main_id of 14 gives 15, and 20.5 gives 21,
    // the first whole number above it. The text and the blob leave it at 21. SQLite sorts texts
    // above numbers and blobs above texts, so a plain MAX over the column would pick them and hide
    // the 20.5.
    const Case cases[] = {
        {"records of a missing account", "INSERT INTO passed_times VALUES (0, 9, 2026, 3, 2, 1.5, 0, ' - ')", 10},
        {"a crash-backup row of a missing account",
         "INSERT INTO backup_current_times VALUES (0, 11, 2026, 3, 2, 0.5, 0, ' - ')", 12},
        {"an orphan sub-account",
         "INSERT INTO accounts VALUES (6, 0, 14, 'orphan', ' - ', ' - ', ' - ', ' - ', ' - ', 1, ' - ', 0, "
         "'open', ' - ', 0, 2000, 1, 1, 0.0)",
         15},
        {"a record naming a fraction", "INSERT INTO passed_times VALUES (1, 20.5, 2026, 3, 2, 1, 0, ' - ')", 21},
        // Neither equals any account's id; as the highest value of a column they must not count as 0.
        {"a record naming a text", "INSERT INTO passed_times VALUES (2, 'x', 2026, 3, 2, 1, 0, ' - ')", 21},
        {"a crash-backup row naming a blob",
         "INSERT INTO backup_current_times VALUES (1, X'FF', 2026, 3, 2, 1, 0, ' - ')", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        sqlite3* conn = db->open_db_conn();
        // Raw SQL is needed because the manager's record types hold the account id as an int,
        // which can be neither a fraction nor a text.
        ASSERT_EQ(sqlite3_exec(conn, c.insert, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
        db->save_and_close_db(conn);
        EXPECT_EQ(db->get_new_accountid(), c.next);
        EXPECT_EQ(reopened(GetParam())->get_new_accountid(), c.next);
    }
    // The new account leaves each missing account's records to its number.
    db->add_account(main_account(db->get_new_accountid(), "new one"));
    // The new account got 21, next to the record naming 20.5, and must not pick up that record's
    // hour.
    EXPECT_EQ(db->get_account_details(21).sum_passed_times, 0.0);
    // The fields are the missing account's id, the number of its records and the sum of their
    // hours. The id is a text, which also fits ids that are not whole numbers.
    EXPECT_EQ(db->get_records_without_account().first(), (RecordsWithoutAccount{"9", 1, 1.5}));

    // A record at the top of the ids' range, or above it, can never be owned by a new account while a
    // lower number is free; once the number below the top is taken, the top is the only one left.
    db->add_passed_times(record(3, 2147483647, {2026, 3, 2}, 1));
    // 2147483647 is the largest 32-bit signed int, so adding one to it would overflow. The record
    // naming it is passed over, and the highest other number, account 21, gives 22.
    EXPECT_EQ(db->get_new_accountid(), 22);
    db->add_account(main_account(2147483646, "below the top"));
    // Now the highest account is one below the top, and the only number above it is still named by
    // record 3. An exception is raised instead of handing out that number.
    EXPECT_THROW(db->get_new_accountid(), IdsExhausted);
    // Without that record nothing names the top number any more, so it may be given out.
    db->delete_passed_time_by_passed_id(3);
    EXPECT_EQ(db->get_new_accountid(), 2147483647);
}

// The record of 2 hours stays under id 1 and counts again once an account with that id exists,
// whereas the crash-backup row of 1.5 hours is gone. The row of account 0 shows that only the
// deleted account's rows are removed.
TEST_P(UserDb, DeletingAnAccountTakesItsCrashBackupRowsButNotItsRecords) {
    db->add_account(main_account(1, "one"));
    db->add_passed_times(record(0, 1, {2026, 3, 1}, 2));
    db->add_backup({0, 1, 2026, 3, 2, 1.5, 0, " - "});
    db->add_backup({1, 0, 2026, 3, 2, 0.5, 0, " - "});
    db->delete_account_by_id(1);
    EXPECT_EQ(db->get_backup_account_id_list(), QList<int>{0});
    // An account given the same id again (a database from elsewhere) gets no hours of the deleted one.
    db->add_account(main_account(1, "new one"));
    EXPECT_FALSE(db->get_backup_details_dict(1).has_value());
    EXPECT_EQ(db->get_account_details(1).sum_passed_times, 2.0);
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, UserDb, ::testing::Values(kPlain, kPassword));

class StartDb : public SqlFixture {
  protected:
    // The settings of an earlier version, read by the start-up as it reads them before sign-in.
    void start_after_update_from(const char* version) {
        // The settings must be written before start_process reads them, and this must run before
        // the database start under test, since the app's version state decides whether the text
        // update runs.
        write_bytes(path("json/settings.json"), QByteArray(R"({"version": ")") + version + R"("})");
        app->start_process();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(app->get_start_version(), version);
        ASSERT_TRUE(app->get_version_update());
    }
    // Index 7 is response_text in both passed_times and backup_current_times. Reading goes through
    // start_db, so an update that is still due would run before the texts are read.
    QStringList stored_texts(const char* table) {
        QStringList texts;
        ordered_json tables = tables_json(*reopened(kPlain));
        for (const auto& row : tables[table]) {
            texts.append(QString::fromStdString(row[7].get<std::string>()));
        }
        return texts;
    }
    // Text number i is stored under id i in both tables, so the lists read back line up with texts
    // index by index. The manager is gone when this returns, before a test changes the version.
    void fill() {
        auto db = created(kPlain);
        for (int i = 0; i < texts.size(); ++i) {
            db->add_passed_times(record(i, 0, {2026, 3, 1}, 1, texts[i]));
            db->add_backup({i, 0, 2026, 3, 1, 1, 0, texts[i]});
        }
    }
    // Covers the empty text, spaces, dashes with and without spaces around them, tabs, an ordinary
    // text and the marker itself.
    const QStringList texts = {"", "   ", "-", "  -  ", "\t", " -\t", "- -", "text", " - "};
};

TEST_F(StartDb, TheTextUpdateRunsAfterAnUpdateFromBefore1_11_0) {
    fill();
    EXPECT_EQ(stored_texts("passed_times"), texts);
    start_after_update_from("1.10.5");
    EXPECT_TRUE(reopened(kPlain));
    // Texts that are empty, or a single dash or nothing once spaces are trimmed, become the
    // marker. A tab is not trimmed, so "\t" and " -\t" stay, and so does "- -" with its inner
    // space.
    const QStringList updated = {" - ", " - ", " - ", " - ", "\t", " -\t", "- -", "text", " - "};
    EXPECT_EQ(stored_texts("passed_times"), updated);
    EXPECT_EQ(stored_texts("backup_current_times"), updated);
    EXPECT_TRUE(message_box.boxes.isEmpty());
}

// The boundary case: 1.11.0 itself no longer triggers the update, so the blank texts stay as they
// were.
TEST_F(StartDb, NoTextUpdateAfterAnUpdateFrom1_11_0) {
    fill();
    start_after_update_from("1.11.0");
    reopened(kPlain);
    EXPECT_EQ(stored_texts("passed_times"), texts);
}

TEST_F(StartDb, AFailedTextUpdateShowsItsBoxAndFailsTheStart) {
    created(kPlain);
    // The plain database is an ordinary SQLite file, so the trigger can be planted directly. The
    // inserted row has a blank text that the update wants to change. Without such a row the
    // trigger would not fire, as it runs once for each updated row.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_file(kPlain).toUtf8().constData(), &raw), SQLITE_OK);
    // The tables are intact, so the start goes on to the update, which fails.
    sqlite3_exec(raw,
                 "INSERT INTO backup_current_times VALUES(1, 0, 2026, 3, 2, 1.0, 0, ' ');"
                 "CREATE TRIGGER refuse BEFORE UPDATE ON backup_current_times BEGIN SELECT RAISE(FAIL, 'no'); END",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    start_after_update_from("1.10.2");
    // Called directly rather than through reopened, which would report the expected failure as a
    // test failure.
    EXPECT_FALSE(make_db()->start_db(kPlain, "database", "Tidrello_Database_User", ".db", "", ""));
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, "Tidrello");
    EXPECT_EQ(message_box.boxes[0].text, "sql_updates_failed");
}

TEST_F(StartDb, AFailedCreationLeavesNoFileBehind) {
    // The folder is a file: nothing can be created in it.
    write_bytes(path("database"), "not a folder");
    auto db = make_db();
    EXPECT_FALSE(db->create_db(kPlain, "database", "Tidrello_Database_User", ".db", "", ""));
    EXPECT_FALSE(db->create_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "pw", ""));
    ASSERT_GE(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, "Faild");
    EXPECT_EQ(message_box.boxes[0].text, "The database folder can not be created");
    QFile::remove(path("database"));
    // With the blocking file gone the same manager succeeds, so the two failed attempts left
    // neither a file nor a state that stands in its way.
    EXPECT_TRUE(db->create_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "pw", ""));
}

// A sync tool may put the user's database back at its name while a sign-up makes a new one: the new
// database is made under its temporary name and never takes a name where something stands, and a failed
// sign-up removes only the file it made.
TEST_F(StartDb, ANewDatabaseTakesItsNameOnlyWhereNothingStandsAndOnlyItsOwnFileIsRemoved) {
    const QString live = db_file(kPlain);
    // Has to match the ending the manager adds to the final name while it builds a new database.
    const QString made = live + ".tidrello-tmp";
    // Goes through the creation by hand but stops before the file takes its final name, which lets
    // the test change the folder in between. A single table is enough to give the file content.
    auto make_new = [this](SqlUserDataManager& db) {
        db.set_db_config(kPlain, "database", "Tidrello_Database_User", ".db", "", "");
        sqlite3* conn = db.new_db_conn();
        Statement(conn, user_schema::create_statement(user_schema::tables()[3]).c_str()).run();
        db.save_and_close_db(conn);
    };
    // This record makes the existing database differ from a newly made one, so the byte
    // comparisons below would notice a replacement.
    created(kPlain)->add_passed_times(record(7, 0, {2026, 3, 1}, 2.5));
    const QByteArray users = read_bytes(live);
    auto db = make_db();
    make_new(*db);
    EXPECT_TRUE(QFileInfo(made).isFile());
    // The live name is taken, so the move must be refused. Removing the made file afterwards
    // clears only the temporary name.
    EXPECT_THROW(db->put_made_file_in_place(), DbError);
    EXPECT_EQ(read_bytes(live), users);
    db->remove_made_file();
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(read_bytes(live), users);

    // Another file put at the temporary name meanwhile is neither moved nor removed.
    ASSERT_TRUE(QFile::remove(live));
    make_new(*db);
    // The file the manager made now lies elsewhere and a different one stands at its temporary
    // name, so the name alone cannot tell the manager whose file it is.
    ASSERT_TRUE(QFile::rename(made, path("moved away.db")));
    write_bytes(made, "someone else's");
    // The live name is free at this point, so the refusal comes from the foreign file at the
    // temporary name.
    EXPECT_THROW(db->put_made_file_in_place(), DbError);
    db->remove_made_file();
    EXPECT_EQ(read_bytes(made).toStdString(), "someone else's");
    EXPECT_FALSE(QFileInfo::exists(live));

    // One left by a sign-up that died is replaced; the new database then takes its name.
    make_new(*db);
    // The foreign file from the step before plays the leftover here. Making the database does not
    // yet touch the live name; that takes the separate call below.
    EXPECT_FALSE(QFileInfo::exists(live));
    db->put_made_file_in_place();
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(QFileInfo(live).isFile());
    // After the move there is no made file left to remove, and the call must not follow it to its
    // final name.
    db->remove_made_file();
    EXPECT_TRUE(QFileInfo(live).isFile());
}

// --- accounts ------------------------------------------------------------------------------------

class Accounts : public SqlFixture {
  protected:
    // The expected lists below depend on this data. Account 1 is bookable and the main account of
    // 3, which shares its templates, and of 4, which has its own. Account 2 is closed and booked
    // externally. Ids are added in ascending order, so storage order and id order agree.
    void SetUp() override {
        db = created(kPassword);
        AccountRecord a = main_account(1, "Alpha 1%", "Team");
        a.bookable = 1;
        a.project_label = "P-100";
        a.response_texts = "x;y";
        db->add_account(a);
        AccountRecord b = main_account(2, "beta", "team b");
        b.status = "closed";
        b.external_booking = 1;
        db->add_account(b);
        db->add_account(sub_account(3, 1, "Alpha sub", 1));
        db->add_account(sub_account(4, 1, "Alpha own", 0));
        // The status "current" must count as open: account 5 appears in the open search and among
        // the open main accounts.
        AccountRecord legacy = main_account(5, "legacy 9");
        legacy.status = "current";
        legacy.order_label = "O_1";
        db->add_account(legacy);
    }
    std::unique_ptr<SqlUserDataManager> db;
};

TEST_F(Accounts, SearchModes) {
    struct Case {
        const char* mode;
        const char* text;
        QList<int> expected;
    };
    // The first six modes do not depend on the text. The others look for it anywhere in the
    // column, without regard to case. An empty text finds all accounts in process_label, but in
    // group_name it finds those without a group, stored as " - ", and searching for "-" does not
    // find them. The underscore stands for one character, so "a_p" matches the start of "Alpha".
    const QList<Case> cases = {
        {"open", "", {0, 1, 3, 4, 5}},
        {"closed", "", {2}},
        {"bookable", "", {1}},
        {"not_bookable", "", {0, 2, 3, 4, 5}},
        {"external_booking", "", {2}},
        {"all", "ignored", {0, 1, 2, 3, 4, 5}},
        {"name", "ALPHA", {1, 3, 4}},
        // The search text keeps its wildcards: "1%" is a 1 followed by anything.
        {"name", "1%", {1}},
        {"name", "a_p", {1, 3, 4}},
        {"name", "O'Brien", {}},
        {"group_name", "", {0, 3, 4, 5}},
        {"group_name", "T", {1, 2}},
        {"group_name", "-", {}},
        {"project_label", "p-1", {1}},
        {"order_label", "O_", {5}},
        {"process_label", "", {0, 1, 2, 3, 4, 5}},
        {"response_code", "x", {}},
        {"response_texts", ";", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.text);
        auto table = db->get_accounts_by_search_input(c.mode, c.text);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(ids(*table), c.expected);
    }
    // An unknown mode gives no table at all, which differs from a search that finds nothing.
    EXPECT_FALSE(db->get_accounts_by_search_input("status", "open").has_value());
    db->update_main_account_name(5, QString::fromUtf8("Ärger"));
    // Upper and lower case are treated as equal for ASCII letters only, as in SQLite's LIKE, so
    // "ä" does not find "Ärger".
    EXPECT_EQ(ids(*db->get_accounts_by_search_input("name", QString::fromUtf8("ä"))), QList<int>{});
    EXPECT_EQ(ids(*db->get_accounts_by_search_input("name", QString::fromUtf8("Ä"))), QList<int>{5});
}

TEST_F(Accounts, ListsInStorageOrder) {
    EXPECT_EQ(db->get_account_name_list(),
              (QStringList{"Without allocation", "Alpha 1%", "beta", "Alpha sub", "Alpha own", "legacy 9"}));
    EXPECT_EQ(db->get_account_name_list("main"),
              (QStringList{"Without allocation", "Alpha 1%", "beta", "legacy 9"}));
    EXPECT_EQ(db->get_account_name_list("sub", 1), (QStringList{"Alpha sub", "Alpha own"}));
    EXPECT_EQ(db->get_open_main_accounts(), (QList<int>{0, 1, 5}));
    EXPECT_EQ(db->get_sub_accounts(1), (QList<int>{3, 4}));
    // One entry per account, repeats included. The active list below lacks only the closed account
    // 2.
    EXPECT_EQ(db->get_all_account_groups(), (QStringList{" - ", "Team", "team b", " - ", " - ", " - "}));
    EXPECT_EQ(db->get_all_active_account_groups(), (QStringList{" - ", "Team", " - ", " - ", " - "}));
    // Main accounts are part of the result because their main_id is their own id. Naming 1 twice
    // does not repeat its rows.
    EXPECT_EQ(ids(db->get_accounts_by_main_id({1, 1, 2})), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(db->get_accounts_by_main_id({})), QList<int>{});
    // The unknown id 77 is left out of the map instead of raising an error.
    EXPECT_EQ(db->get_namedict_of_existing_accounts({2, 77, 0}),
              (QMap<int, QString>{{0, "Without allocation"}, {2, "beta"}}));
}

TEST_F(Accounts, TablesDeliverBlankTextsAsMissing) {
    // Here a tab counts as blank, unlike in the text update at start-up. The marker " - " is not
    // blank and is delivered as a text.
    db->update_sub_account(sub_account(3, 1, "  \t"));
    AccountTable table = db->get_accounts_df();
    ASSERT_EQ(table.size(), 6);
    EXPECT_FALSE(table[3].name.has_value());
    EXPECT_EQ(table[3].description_text, QString(" - "));
    EXPECT_EQ(table[1].date_expiration, QDate(2000, 1, 1));
    // The account record keeps the stored text.
    EXPECT_EQ(db->get_account_details(3).name, QString("  \t"));
}

// The sum takes in booked and unbooked records of any year, 1.25 + 2.5 = 3.75. Hours of a
// sub-account are not added to its main account, which stays at 0.
TEST_F(Accounts, DetailsHoldTheRecordSumAndTheMainName) {
    db->add_passed_times(record(0, 3, {2020, 1, 5}, 1.25, " - ", 1));
    db->add_passed_times(record(1, 3, {2026, 3, 1}, 2.5));
    AccountRecord sub = db->get_account_details(3);
    EXPECT_EQ(sub.sum_passed_times, 3.75);
    EXPECT_EQ(sub.main_name, QString("Alpha 1%"));
    AccountRecord main = db->get_account_details(1);
    EXPECT_EQ(main.sum_passed_times, 0.0);
    EXPECT_FALSE(main.main_name.has_value());
    EXPECT_EQ(main.project_label, "P-100");
    EXPECT_EQ(main.group, "Team");
    EXPECT_THROW(db->get_account_details(99), DbError);
}

TEST_F(Accounts, TheDirectoryHoldsWhatTheQueriesGiveOneByOne) {
    db->add_account(sub_account(6, 9, "orphan", 0));
    // Interleaved, and in an order where a different order of adding gives other sums: 1e16 swallows
    // a 1 added after it but not one added before.
    const QList<std::pair<int, double>> records = {{3, 3},    {1, 1.0},  {3, 1e16}, {1, 1e16}, {3, -1e16},
                                                   {1, 1.0},  {3, 7},    {1, -1e16}, {2, 0.1}, {2, 0.2},
                                                   {6, 2.5}};
    // The list index becomes the record id, so the records are stored in exactly the order listed.
    for (qsizetype i = 0; i < records.size(); ++i) {
        db->add_passed_times(record(static_cast<int>(i), records[i].first, {2026, 3, 1}, records[i].second));
    }
    // A damaged record: its account id is a text that reads as 3, and no query by id finds it.
    db->query([](sqlite3* conn) {
        // If the directory read this text as the number 3, the sum of account 3 would be 111
        // instead of 11.
        ASSERT_EQ(sqlite3_exec(conn, "INSERT INTO passed_times VALUES (99, '3x', 2026, 3, 1, 100.0, 0, ' - ')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    });
    AccountDirectory directory = db->get_account_directory();
    EXPECT_EQ(directory.open_main_ids, db->get_open_main_accounts());
    QList<int> all;
    for (const AccountTableRow& row : db->get_accounts_df()) {
        all.append(row.accountid);
        SCOPED_TRACE(row.accountid);
        EXPECT_EQ(directory.sub_ids.value(row.accountid), db->get_sub_accounts(row.accountid));
        EXPECT_EQ(directory.family_ids.value(row.accountid), ids(db->get_accounts_by_main_id({row.accountid})));
        EXPECT_EQ(directory.details.value(row.accountid), db->get_account_details(row.accountid));
    }
    // The loop above checks each existing account; equal sizes add that the directory holds no
    // details beyond those.
    EXPECT_EQ(directory.details.size(), all.size());
    // Account 9 does not exist, yet its orphan sub-account is still listed under that number.
    EXPECT_EQ(directory.sub_ids.value(9), QList<int>{6});
    // The orphan has a main name that is empty, while a main account has none at all, as the
    // details test checks.
    EXPECT_EQ(directory.details.value(6).main_name, QString());
    // 1 + 1e16 rounds back to 1e16, the second 1 is lost the same way, and taking 1e16 off leaves
    // 0.
    EXPECT_EQ(directory.details.value(1).sum_passed_times, 0.0);
    // Doubles near 1e16 are 2 apart, so 3 + 1e16 rounds to 1e16 + 4. Subtracting 1e16 leaves 4,
    // and the last record makes it 11.
    EXPECT_EQ(directory.details.value(3).sum_passed_times, 11.0);
}

TEST_F(Accounts, TemplatesAndTheMainToSubCopy) {
    // With 1 as first argument the text reaches account 1 and sub-account 3, which shares its
    // templates, but not 4. With 0, further down, it is set on account 4 itself.
    db->account_set_response_texts(1, 1, "new;texts");
    EXPECT_EQ(db->get_account_details(1).response_texts, "new;texts");
    EXPECT_EQ(db->get_account_details(3).response_texts, "new;texts");
    EXPECT_EQ(db->get_account_details(4).response_texts, " - ");
    db->account_set_response_texts(0, 4, "own");
    EXPECT_EQ(db->get_account_details(4).response_texts, "own");

    AccountRecord main = db->get_account_details(1);
    main.bookable = 0;
    main.group = "Other";
    main.date_expiration = QDate(2030, 6, 30);
    main.available_hours = 40;
    db->update_main_account(main);
    db->run_in_transaction([&] {
        for (int sub : db->get_sub_accounts(1)) {
            db->update_linked_sub_account(sub, main);
        }
    });
    // Sub-account 4 had its own templates until now. A main account that is not bookable passes
    // its templates on to it too and switches response_texts_main to 1.
    for (int sub : {3, 4}) {
        AccountRecord copied = db->get_account_details(sub);
        EXPECT_EQ(copied.response_texts_main, 1);
        EXPECT_EQ(copied.response_texts, "new;texts");
        EXPECT_EQ(copied.group, "Other");
        EXPECT_EQ(copied.date_expiration, QDate(2030, 6, 30));
        EXPECT_EQ(copied.available_hours, 40);
        EXPECT_EQ(copied.project_label, "P-100");
        EXPECT_EQ(copied.bookable, 0);
    }
    // A bookable main leaves a sub-account's own templates.
    main.bookable = 1;
    main.response_texts = "main only";
    db->account_set_response_texts(0, 4, "own again");
    // This writes the whole record, with response_texts_main back at 0 and the default text. The
    // linked copy after it must leave both as they are, so "main only" never arrives.
    db->update_sub_account(sub_account(4, 1, "Alpha own", 0));
    db->update_linked_sub_account(4, main);
    EXPECT_EQ(db->get_account_details(4).response_texts, " - ");
    EXPECT_EQ(db->get_account_details(4).response_texts_main, 0);
}

TEST_F(Accounts, StatusGroupAndBudget) {
    db->account_set_closed(1);
    EXPECT_EQ(db->get_open_main_accounts(), (QList<int>{0, 5}));
    db->account_set_open(1);
    EXPECT_EQ(db->get_account_details(1).status, "open");
    db->account_set_group_name("team b", "O'Neil's");
    // Renaming needs the full group name, so "Tea" leaves "Team" alone.
    db->account_set_group_name("Tea", "not a prefix match");
    EXPECT_EQ(db->get_all_account_groups(), (QStringList{" - ", "Team", "O'Neil's", " - ", " - ", " - "}));
    db->account_set_available_hours(2, 12.5);
    EXPECT_EQ(db->get_account_details(2).available_hours, 12.5);
    // Account id 2 is in use, and the primary key turns the second insert into a DbError.
    EXPECT_THROW(db->add_account(main_account(2, "duplicate")), DbError);
}

// --- records ------------------------------------------------------------------------------------------

class Records : public SqlFixture {
  protected:
    void SetUp() override {
        // Today is 15 January: the window is December and January.
        time = FakeTimeSource(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        db = created(kPassword);
        AccountRecord bookable = main_account(1, "bookable");
        bookable.bookable = 1;
        db->add_account(bookable);
        db->add_account(main_account(2, "not bookable"));
    }
    // Picks the columns passedid, month, day, hours and booked, all as double so that one list
    // type holds them. Year, account and text are left out.
    QList<QList<double>> rows() {
        QList<QList<double>> out;
        ordered_json tables = tables_json(*db);
        for (const auto& row : tables["passed_times"]) {
            out.append({row[0].get<double>(), row[3].get<double>(), row[4].get<double>(),
                        row[5].get<double>(), row[6].get<double>()});
        }
        return out;
    }
    std::unique_ptr<SqlUserDataManager> db;
};

TEST_F(Records, UnbookedHoursAndTheRecordTable) {
    // Without any records the sum is 0, not an error.
    EXPECT_EQ(db->check_unbooked_hours(true), 0.0);
    db->add_passed_times(record(0, 1, {2026, 1, 14}, 1));
    db->add_passed_times(record(1, 1, {2025, 12, 1}, 2));
    db->add_passed_times(record(2, 1, {2025, 11, 30}, 4));
    db->add_passed_times(record(3, 1, {2026, 1, 2}, 8, "booked", 1));
    db->add_passed_times(record(4, 2, {2026, 1, 2}, 16));
    db->add_passed_times(record(5, 9, {2026, 1, 2}, 32));  // account 9 is missing: it counts as bookable
    // 1 + 2 + 32 = 35. The 4 hours of 30 November lie before the window, the 8 are booked, and the
    // 16 belong to an account that is not bookable.
    EXPECT_EQ(db->check_unbooked_hours(true), 35.0);
    // Without the limit to the window the 4 hours of November join in: 35 + 4 = 39.
    EXPECT_EQ(db->check_unbooked_hours(), 39.0);

    auto passed_ids = [](const RecordTable& table) {
        QList<int> out;
        for (const auto& row : table) {
            out.append(row.passedid);
        }
        return out;
    };
    // A record whose account is gone stays in the table, with a stand-in account.
    EXPECT_EQ(passed_ids(db->get_passed_times_with_accounts()), (QList<int>{0, 1, 2, 3, 4, 5}));
    // The "unbooked" filter has an effect only together with the window: here the booked record 3
    // and record 4 of the account that is not bookable are still listed.
    EXPECT_EQ(passed_ids(db->get_passed_times_with_accounts(false, "unbooked")),
              (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(passed_ids(db->get_passed_times_with_accounts(true)), (QList<int>{0, 1, 3, 4, 5}));
    // The same three records that make up the 35 hours above.
    EXPECT_EQ(passed_ids(db->get_passed_times_with_accounts(true, "unbooked")), (QList<int>{0, 1, 5}));
    RecordTableRow row = db->get_passed_times_with_accounts(true)[0];
    EXPECT_EQ(row.date_record, QDate(2026, 1, 14));
    EXPECT_EQ(row.date_expiration, QDate(2000, 1, 1));
    EXPECT_EQ(row.name, QString("bookable"));
    EXPECT_EQ(row.response_text, QString(" - "));
    EXPECT_EQ(row.bookable, 1);
    EXPECT_FALSE(row.account_missing);

    RecordTableRow stand_in;
    // The stand-in has no expiration date by the same rule as a stored account.
    stand_in.date_expiration = no_expiration_date();
    stand_in.date_record = QDate(2026, 1, 2);
    stand_in.passedid = 5;
    stand_in.accountid = 9;
    stand_in.hours = 32;
    stand_in.response_text = " - ";
    stand_in.account_kind = 1;
    stand_in.main_id = 9;
    for (TextCell* cell :
         {&stand_in.description_text, &stand_in.project_label, &stand_in.order_label, &stand_in.process_label,
          &stand_in.response_code, &stand_in.response_texts, &stand_in.group_name}) {
        *cell = " - ";
    }
    stand_in.response_texts_main = 1;
    stand_in.status = "open";
    stand_in.bookable = 1;
    stand_in.account_missing = true;
    EXPECT_EQ(db->get_passed_times_with_accounts(true, "unbooked").last(), stand_in);
    EXPECT_EQ(db->get_records_without_account(), (QList<RecordsWithoutAccount>{{"9", 1, 32.0}}));
}

TEST_F(Records, BookingMovingAndDeleting) {
    db->add_passed_times(record(0, 1, {2024, 5, 1}, 1, " - "));
    db->add_passed_times(record(1, 1, {2026, 1, 3}, 1, " - "));
    db->add_passed_times(record(2, 1, {2026, 1, 3}, 1, "Text"));
    db->add_passed_times(record(3, 1, {2026, 1, 4}, 1, "\t"));
    db->add_passed_times(record(4, 1, {2026, 1, 4}, 1, ""));
    db->add_passed_times(record(5, 2, {2026, 1, 4}, 1, " - "));
    // The marker books every record of the account without text, in every month.
    db->set_unbooked_accound_time_sum_booked(1, " - ");
    auto booked = [&] {
        QList<int> out;
        ordered_json tables = tables_json(*db);
        for (const auto& row : tables["passed_times"]) {
            out.append(row[6].get<int>());
        }
        return out;
    };
    // Only the exact marker is booked: the tab of record 3 and the empty text of record 4 do not
    // match it, and record 5 belongs to another account.
    EXPECT_EQ(booked(), (QList<int>{1, 1, 0, 0, 0, 0}));
    // Texts are compared with regard to case, so the record holding "Text" stays unbooked.
    db->set_unbooked_accound_time_sum_booked(1, "text");
    EXPECT_EQ(booked(), (QList<int>{1, 1, 0, 0, 0, 0}));
    // A row shown with the empty text books the records whose stored text is blank.
    db->set_unbooked_accound_time_sum_booked(1, "");
    EXPECT_EQ(booked(), (QList<int>{1, 1, 0, 1, 1, 0}));
    // Books a single record by its own id, whatever its text.
    db->set_unbooked_time_booked(2);
    EXPECT_EQ(booked(), (QList<int>{1, 1, 1, 1, 1, 0}));

    // Replaces all values of record 2, its account and its booked mark included.
    db->update_passed_times(record(2, 2, {2025, 12, 24}, 7.5, "changed", 0));
    db->change_record_date(1, 2025, 12, 31);
    // The new account comes first, the old one second: every record of account 2 goes to account
    // 1. That moves record 2, put there by the update above, and record 5.
    db->change_record_account_id(1, 2);
    RecordTable table = db->get_passed_times_with_accounts();
    EXPECT_EQ(table[1].date_record, QDate(2025, 12, 31));
    EXPECT_EQ(table[2].accountid, 1);
    EXPECT_EQ(table[2].hours, 7.5);
    EXPECT_EQ(table[2].response_text, QString("changed"));
    EXPECT_EQ(table[5].accountid, 1);
    db->delete_passed_time_by_passed_id(0);
    EXPECT_EQ(db->get_passed_times_with_accounts().size(), 5);
    // All five remaining records belong to account 1 by now, so the table ends up empty.
    db->delete_passed_time_by_account_id(1);
    EXPECT_TRUE(db->get_passed_times_with_accounts().isEmpty());
    // The table is empty, so the first insert goes through and the second, repeating id 9, breaks
    // the primary key.
    EXPECT_THROW(db->add_passed_times(record(9, 1, {2026, 1, 1}, 1));
                 db->add_passed_times(record(9, 1, {2026, 1, 1}, 1)), DbError);
}

TEST_F(Records, SimplificationFoldsEveryMonthOutsideTheWindow) {
    // These three lie inside the window and keep their own rows and days, although 11 and 12 share
    // account, month and text.
    db->add_passed_times(record(10, 1, {2026, 1, 14}, 1, "a"));
    db->add_passed_times(record(11, 1, {2025, 12, 3}, 1, "a"));
    db->add_passed_times(record(12, 1, {2025, 12, 4}, 1, "a"));
    // November: two unbooked "a", one unbooked "b", one booked "a".
    db->add_passed_times(record(20, 1, {2025, 11, 10}, 1.5, "a"));
    // Differs from record 20 in its text only, and 23 differs in being booked. Either is enough to
    // keep records apart.
    db->add_passed_times(record(21, 1, {2025, 11, 12}, 2, "b"));
    db->add_passed_times(record(22, 1, {2025, 11, 20}, 2.25, "a"));
    db->add_passed_times(record(23, 1, {2025, 11, 21}, 4, "a", 1));
    db->add_passed_times(record(24, 1, {2025, 11, 22}, 8, "A"));
    // A later month is outside too.
    db->add_passed_times(record(30, 2, {2026, 3, 5}, 1, "a"));
    db->add_passed_times(record(31, 2, {2026, 3, 6}, 1, "a"));
    // Records of one account, month, text and booked mark are merged under the lowest id, and the
    // date becomes the first of the month. So 20 and 22 give 1.5 + 2.25 = 3.75 under id 20. Record
    // 24 stays apart because "A" is not "a". A record with no partner, such as 21, still moves to
    // day 1.
    db->simplify_passed_times();
    // {id, month, day, hours, booked}
    EXPECT_EQ(rows(), (QList<QList<double>>{{10, 1, 14, 1, 0},
                                            {11, 12, 3, 1, 0},
                                            {12, 12, 4, 1, 0},
                                            {20, 11, 1, 3.75, 0},
                                            {21, 11, 1, 2, 0},
                                            {23, 11, 1, 4, 1},
                                            {24, 11, 1, 8, 0},
                                            {30, 3, 1, 2, 0}}));
}

TEST_F(Records, SimplificationWaitsForARecordOutsideTheWindowOnAnotherDay) {
    db->add_passed_times(record(0, 1, {2025, 10, 1}, 1, "a"));
    db->add_passed_times(record(1, 1, {2025, 10, 1}, 2, "a"));
    db->simplify_passed_times();
    // Both records could be merged, but they already lie on day 1, and only a record on another
    // day outside the window starts the work.
    EXPECT_EQ(rows().size(), 2);
    db->add_passed_times(record(2, 1, {2025, 9, 9}, 4, "a"));
    // Taken after the third record is stored, so that its own write is not counted.
    int writes = db->file_write_count();
    db->simplify_passed_times();
    // The whole simplification costs a single write of the file, however many months it touches.
    EXPECT_EQ(db->file_write_count(), writes + 1);
    // Once started, it also merges the October records that were waiting, 1 + 2 = 3 hours, and
    // moves the September record to day 1.
    EXPECT_EQ(rows(), (QList<QList<double>>{{0, 10, 1, 3, 0}, {2, 9, 1, 4, 0}}));
}

// --- crash-backup rows and folded groups -------------------------------------------------------------------

TEST_F(Records, CrashBackupRows) {
    EXPECT_TRUE(db->get_backup_account_id_list().isEmpty());
    EXPECT_FALSE(db->get_backup_details_dict(1).has_value());
    // Ids are added out of order on purpose: the account list below follows storage, with one
    // entry per row, while the next id follows the highest one, 3 + 1 = 4.
    db->add_backup({3, 2, 2026, 1, 15, 0.5, 0, " - "});
    db->add_backup({1, 1, 2026, 1, 15, 1.5, 1, "first"});
    db->add_backup({2, 1, 2026, 1, 15, 2.5, 0, "second"});
    EXPECT_EQ(db->get_backup_account_id_list(), (QList<int>{2, 1, 1}));
    EXPECT_EQ(db->get_new_backupid(), 4);
    // Of the two rows for account 1 the one stored first is delivered.
    EXPECT_EQ(db->get_backup_details_dict(1), (BackupRecord{1, 1, 2026, 1, 15, 1.5, 1, "first"}));
    // The id alone must be unique: id 3 is refused although the row names another account.
    EXPECT_THROW(db->add_backup({3, 9, 2026, 1, 15, 1, 0, " - "}), DbError);
    db->delete_backup();
    EXPECT_TRUE(db->get_backup_account_id_list().isEmpty());
}

TEST_F(Records, FoldedGroups) {
    // An empty stored text reads back as a list with one empty string, so callers cannot expect an
    // empty list when nothing is folded.
    EXPECT_EQ(db->groups_get_fold_up_list(), QStringList{""});
    // The quote and the letter outside ASCII check that names survive both the SQL and the
    // encoding.
    db->groups_set_fold_up_list({"Team A", "O'Neil", QString::fromUtf8("Ü")});
    EXPECT_EQ(db->groups_get_fold_up_list(), (QStringList{"Team A", "O'Neil", QString::fromUtf8("Ü")}));
    // Saving an empty list restores the state of a new database, so it too comes back as one empty
    // string.
    db->groups_set_fold_up_list({});
    EXPECT_EQ(tables_json(*db)["groups"], ordered_json::parse(R"([[1, ""]])"));
    EXPECT_EQ(db->groups_get_fold_up_list(), QStringList{""});
}
