/*
 * Gives database tests a fresh SqlUserDataManager and short helpers that fill it through the
 * manager's own calls. SetUp creates the application and loads its settings before it constructs
 * the manager from that application. Each add helper draws a new id from the manager, stores one
 * row and returns the id, so a test can chain them: a main account, then sub accounts under it,
 * then records.
 */
#pragma once

#include <memory>

#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

// A working folder with a new plain user database; today is 2026-03-02, so the two-month window is
// February and March 2026.
class UserDbFixture : public AppFixture {
  protected:
    void SetUp() override {
        make_app();
        // A failed ASSERT leaves SetUp at once, and googletest then skips the test body, so no
        // test runs with db still null.
        ASSERT_TRUE(app->load_settings());
        db = std::make_unique<SqlUserDataManager>(*app);
        ASSERT_TRUE(db->create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
    }

    int add_main(const QString& name, int bookable = 1, const QString& group = " - ",
                 const QString& status = "open") {
        AccountRecord account;
        account.account_id = db->get_new_accountid();
        account.account_kind = 1;
        // A main account names itself as its main.
        account.main_id = account.account_id;
        account.name = name;
        account.group = group;
        account.bookable = bookable;
        account.status = status;
        account.description_text = name + " description";
        db->add_account(account);
        return account.account_id;
    }

    int add_sub(int main_id, const QString& name, const QString& status = "open") {
        AccountRecord main = db->get_account_details(main_id);
        // Starting from a copy lets group, bookable and other fields not overwritten below carry
        // over from the main account.
        AccountRecord account = main;
        account.sum_passed_times.reset();
        account.main_name.reset();
        account.account_id = db->get_new_accountid();
        account.account_kind = 0;
        account.main_id = main_id;
        account.name = name;
        account.status = status;
        account.description_text = name + " description";
        db->add_account(account);
        return account.account_id;
    }

    int add_record(int account_id, const QDate& date, double hours, const QString& text = " - ",
                   int booked = 0) {
        PassedTimeRecord record;
        record.passed_id = db->get_new_passedid();
        record.account_id = account_id;
        record.year = date.year();
        record.month = date.month();
        record.day = date.day();
        record.hours = hours;
        record.booked = booked;
        record.response_text = text;
        db->add_passed_times(record);
        return record.passed_id;
    }

    // The booked flag of every record, by id.
    QMap<int, int> booked_flags() {
        // QMap sorts by key, so comparisons don't depend on the order of the rows.
        QMap<int, int> flags;
        for (const RecordTableRow& row : db->get_passed_times_with_accounts()) {
            flags.insert(row.passedid, row.booked);
        }
        return flags;
    }

    const QDate today{2026, 3, 2};
    std::unique_ptr<SqlUserDataManager> db;
};
