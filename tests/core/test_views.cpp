/*
 * Checks how accounts and their recorded hours are turned into lists, sums and bookings, against a
 * database set up afresh for each test. A test adds accounts and records, reads rows back through
 * the views object, and often hands a row's main_id and response_text to a booking call, so what a
 * row shows must be enough to find the records behind it. The fixture's today lies in March 2026
 * and the window of the lists opens on 1 February, which is why fixed dates stand beside it.
 * Several tests break the data on purpose, with sub-accounts or records that point to an account
 * number nobody holds.
 */
#include <gtest/gtest.h>

#include "core/data_views.h"
#include "core/month_summary.h"
#include "user_db_fixture.h"

namespace {

// Holds the object under test and the helpers that bring rows into a form one comparison can
// check, so that a failure prints the whole list.
class Views : public UserDbFixture {
  protected:
    void SetUp() override {
        // The base must run first, since the views are built on the database it provides.
        UserDbFixture::SetUp();
        // The lookup gives one real text and returns other keys unchanged. The %1 in it is the
        // place for the account number, so account 77 shows as "Missing account (number 77)".
        views = std::make_unique<RecordViews>(*db, [](const QString& key) {
            return key == "missing_account" ? QString("Missing account (number %1)") : key;
        });
    }

    // Keeps the order of the rows, so comparing the result checks order and content at once.
    static QStringList texts_of(const QList<BookingSumRow>& rows) {
        QStringList texts;
        for (const auto& row : rows) {
            texts.append(row.response_text);
        }
        return texts;
    }

    // A sub-account whose main id names no account, as an imported or hand-edited database holds it.
    int add_orphan(int account_id, int missing_main_id, const QString& name) {
        // A stored template supplies the fields that the test does not care about. It is read
        // first and then deleted, while its own id is still in the record, so that no extra
        // account turns up in the lists.
        AccountRecord orphan = db->get_account_details(add_main("template"));
        db->delete_account_by_id(orphan.account_id);
        orphan.sum_passed_times.reset();
        orphan.account_id = account_id;
        orphan.account_kind = 0;
        orphan.main_id = missing_main_id;
        orphan.name = name;
        db->add_account(orphan);
        return account_id;
    }

    // A template because both sum rows and the record views of one day have a name and hours.
    // Numbers print without trailing zeros, so 3.0 becomes "Main 3" and 0.25 stays "0.25".
    template <typename Rows>
    static std::string names_and_hours(const Rows& rows) {
        QStringList shown;
        for (const auto& row : rows) {
            shown.append(row.name + " " + QString::number(row.hours));
        }
        return shown.join(", ").toStdString();
    }

    std::unique_ptr<RecordViews> views;
};

// Shape of the lists: one family, two sub-accounts with 1.5 hours each under " - ".
TEST_F(Views, SumsPerMainAccountAndPerAccount) {
    int main = add_main("Main");
    int sub_a = add_sub(main, "Sub A");
    int sub_b = add_sub(main, "Sub B");
    add_record(sub_a, today, 1.5);
    add_record(sub_b, today.addDays(-1), 1.5);

    // The two records lie on different days and accounts but share family and text, so they fall
    // into one row: 1.5 + 1.5 = 3. The row carries the main account's id and name although that
    // account has no record itself.
    auto per_main = views->get_unbooked_record_dict_list_sum_list();
    ASSERT_EQ(per_main.size(), 1);
    EXPECT_EQ(per_main[0].account_id, main);
    EXPECT_EQ(per_main[0].main_id, main);
    EXPECT_EQ(per_main[0].account_kind, 1);
    EXPECT_EQ(per_main[0].name.toStdString(), "Main");
    EXPECT_EQ(per_main[0].main_name.toStdString(), "Main");
    EXPECT_DOUBLE_EQ(per_main[0].hours, 3.0);
    EXPECT_EQ(per_main[0].response_text.toStdString(), " - ");
    // The other values are those of the first record's account, here a sub-account.
    EXPECT_EQ(per_main[0].description_text.toStdString(), "Sub A description");

    auto per_account = views->get_unbooked_record_dict_list_sum_subaccounts_list();
    ASSERT_EQ(per_account.size(), 2);
    EXPECT_EQ(per_account[0].account_id, sub_a);
    EXPECT_EQ(per_account[1].account_id, sub_b);
    for (const auto& row : per_account) {
        EXPECT_EQ(row.account_kind, 0);
        EXPECT_EQ(row.main_name.toStdString(), "Main");
        EXPECT_DOUBLE_EQ(row.hours, 1.5);
    }
}

// A sub-account whose main account is missing (an imported or hand-edited database) keeps its own
// records in view under its own name, and every other row stays listed.
TEST_F(Views, ASubAccountWithoutItsMainAccountCostsNoOtherRow) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    // The ids 20 and 999 are far above those given to the few accounts made here, so neither can
    // meet a real account by chance.
    add_orphan(20, 999, "Orphan");
    add_record(main, today, 1.0);
    add_record(sub, today, 2.0);
    add_record(20, today, 4.0);
    // Per main account the sub-account's 2 hours join the main account's 1. The orphan has no
    // family to join and keeps its 4 on a separate row.
    EXPECT_EQ(names_and_hours(views->get_unbooked_record_dict_list_sum_list()), "Main 3, Orphan 4");
    EXPECT_EQ(names_and_hours(views->get_unbooked_record_dict_list_sum_subaccounts_list()), "Main 1, Sub 2, Orphan 4");
    for (const DayList& days : {views->get_unbooked_record_dict_list_date_list(), views->get_passed_record_dict_list_date_list()}) {
        ASSERT_EQ(days.size(), 1);
        EXPECT_EQ(names_and_hours(days[0]), "Main 1, Sub 2, Orphan 4");
        // Its main account's name says that it is missing.
        EXPECT_EQ(days[0][2].main_name.toStdString(), "Missing account (number 999)");
    }
    QStringList listed;
    for (const AccountListEntry& entry : views->get_account_dict_list_by_search("all")) {
        listed.append(entry.name);
    }
    EXPECT_EQ(listed.join(", ").toStdString(), "Without allocation, Main, Sub, Orphan");
    ASSERT_EQ(views->get_account_dict_list_by_search("name", "Orph").size(), 1);

    QList<SubAccountWithoutMain> damaged = db->get_sub_accounts_without_main_account();
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_EQ(damaged[0].account_id, "20");
    // Its sum row books its own records.
    const BookingSumRow orphan_row = views->get_unbooked_record_dict_list_sum_list().value(1);
    // Booking with the row's own values has to reach the orphan's record. Afterwards its row is
    // gone and the family's 3 hours are still unbooked.
    views->set_unbooked_times_sum_by_main_id(orphan_row.main_id, orphan_row.response_text);
    EXPECT_EQ(names_and_hours(views->get_unbooked_record_dict_list_sum_list()), "Main 3");
}

// Two sub-accounts of one missing main account: each keeps a row of its own in the sums per main
// account, and booking one row books that account's records only.
TEST_F(Views, SubAccountsOfOneMissingMainAccountSumOnRowsOfTheirOwn) {
    // Both orphans name 999, so grouping by the stored main id would merge them into one row of 3
    // hours.
    add_orphan(20, 999, "First orphan");
    add_orphan(21, 999, "Second orphan");
    int first = add_record(20, today, 1.0);
    int second = add_record(21, today, 2.0);
    auto rows = views->get_unbooked_record_dict_list_sum_list();
    EXPECT_EQ(names_and_hours(rows), "First orphan 1, Second orphan 2");
    ASSERT_EQ(rows.size(), 2);
    // The two rows have the same text, so the main_id that the row carries is what tells them
    // apart. Were it 999 in both, this call could not leave the first orphan's record unbooked.
    views->set_unbooked_times_sum_by_main_id(rows[1].main_id, rows[1].response_text);
    auto flags = booked_flags();
    EXPECT_EQ(flags[first], 0);
    EXPECT_EQ(flags[second], 1);
}

// Records whose account row is missing (30 of them made the lists lose a quarter of their rows) stay in
// every list and sum under a name that gives the account's number, count as bookable and can be booked.
TEST_F(Views, RecordsOfAMissingAccountStayInEveryListAndSum) {
    int main = add_main("Main");
    // The orphan's missing main account has the same number, 77, as the missing account of the
    // records below. The lists must keep the two apart, while the month summary adds them
    // together.
    add_orphan(20, 77, "Orphan");
    add_record(main, today, 1.0);
    add_record(20, today, 8.0);
    // The hours are different powers of two, so a sum tells which records went into it. The row of
    // account 77 shows 2.5, which is 2 + 0.5: the booked 4 and the 16 from December, before the
    // window, are left out.
    int lost = add_record(77, today, 2.0, "work");
    int lost_earlier = add_record(77, QDate(2026, 2, 10), 0.5, "work");
    add_record(77, QDate(2026, 2, 10), 4.0, " - ", 1);
    int lost_old = add_record(77, QDate(2025, 12, 1), 16.0, "work");
    add_record(78, today, 0.25);

    EXPECT_DOUBLE_EQ(views->check_unbooked_hours(), 1.0 + 8.0 + 2.0 + 0.5 + 0.25);
    auto per_main = views->get_unbooked_record_dict_list_sum_list();
    EXPECT_EQ(names_and_hours(per_main),
              "Main 1, Orphan 8, Missing account (number 77) 2.5, Missing account (number 78) 0.25");
    EXPECT_EQ(names_and_hours(views->get_unbooked_record_dict_list_sum_subaccounts_list()),
              "Main 1, Orphan 8, Missing account (number 77) 2.5, Missing account (number 78) 0.25");
    DayList unbooked = views->get_unbooked_record_dict_list_date_list();
    ASSERT_EQ(unbooked.size(), 2);
    EXPECT_EQ(names_and_hours(unbooked[0]),
              "Main 1, Orphan 8, Missing account (number 77) 2, Missing account (number 78) 0.25");
    const RecordView& shown = unbooked[0][2];
    EXPECT_TRUE(shown.account_missing);
    EXPECT_EQ(shown.account_kind, 1);
    EXPECT_EQ(shown.main_name.toStdString(), "Missing account (number 77)");
    EXPECT_EQ(shown.bookable, 1);
    DayList all = views->get_passed_record_dict_list_date_list();
    ASSERT_EQ(all.size(), 2);
    // Six of the seven records: this list includes the booked one, and only the one from December
    // falls outside the window.
    EXPECT_EQ(all[0].size() + all[1].size(), 6);
    // The summary reads the database itself and not through the views, so it needs its own text
    // lookup for missing accounts.
    MonthSummary summary(*db, *app, [](const QString& key) {
        return key == "missing_account" ? QString("Missing account (number %1)") : key;
    });
    QStringList march;
    for (const auto& [label, value] : summary.get_passed_record_summary_dict_list().value(0)) {
        march.append(label + " = " + value);
    }
    // March holds 11.25 hours: 8 + 2 = 10 for number 77 (88.9 %, shown as 89), 1 for Main (8.9 %)
    // and 0.25 for number 78 (2.2 %). Hours are shown with one decimal, hence 0.2 and 11.2.
    // Nothing counts as booked because the booked record is from February.
    EXPECT_EQ(march.join("; ").toStdString(),
              "2026-03 = #;  Missing account (number 77) = 89 %    10 h;  Main = 9 %    1 h;  "
              "Missing account (number 78) = 2 %    0.2 h;  analysis = -------------;  hours = 11.2 h;  "
              "booked = 0 %")
        << "the orphan sub-account's 8 h go to its missing main account";

    // Index 2 is the row of account 77. Its three unbooked records share the text "work", so one
    // call books them all, and the unbooked total drops from 11.75 to 9.25.
    const BookingSumRow& lost_row = per_main[2];
    views->set_unbooked_times_sum_by_main_id(lost_row.main_id, lost_row.response_text);
    auto flags = booked_flags();
    EXPECT_EQ(flags[lost], 1);
    EXPECT_EQ(flags[lost_earlier], 1);
    // As for every account, booking a sum books the account's older records of the text too.
    EXPECT_EQ(flags[lost_old], 1);
    EXPECT_DOUBLE_EQ(views->check_unbooked_hours(), 1.0 + 8.0 + 0.25);
}

// Moving a sub-account's times to a main account that is missing would make them records of no account.
TEST_F(Views, DeletingASubAccountWithoutItsMainAccountRefusesTheTransfer) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    add_orphan(20, 999, "Orphan");
    add_record(20, today, 4.0);
    EXPECT_TRUE(views->can_transfer_records(db->get_account_details(sub)));
    // A transfer moves records from a sub-account up to its main account, so a main account has no
    // place to send them.
    EXPECT_FALSE(views->can_transfer_records(db->get_account_details(main)));
    const AccountRecord orphan = db->get_account_details(20);
    EXPECT_FALSE(views->can_transfer_records(orphan));

    // The refusal must come before anything is changed: the account and its record are both still
    // there, and no record has lost its account.
    EXPECT_THROW(views->delete_account(orphan, true), DbError);
    EXPECT_EQ(db->get_account_details(20).name.toStdString(), "Orphan");
    EXPECT_EQ(db->get_passed_times_with_accounts().size(), 1);
    EXPECT_TRUE(db->get_records_without_account().isEmpty());

    // Without the transfer the deletion goes through and takes the orphan's record with it.
    views->delete_account(orphan);
    EXPECT_TRUE(db->get_passed_times_with_accounts().isEmpty());
}

// One record is already booked and the other belongs to an account that is not bookable (the 0
// given to add_main). Neither may leave a row with zero hours or an empty day behind.
TEST_F(Views, NothingUnbookedGivesEmptyLists) {
    int main = add_main("Main");
    add_record(main, today, 2.0, " - ", 1);
    int not_bookable = add_main("Free", 0);
    add_record(not_bookable, today, 2.0);
    EXPECT_TRUE(views->get_unbooked_record_dict_list_sum_list().isEmpty());
    EXPECT_TRUE(views->get_unbooked_record_dict_list_sum_subaccounts_list().isEmpty());
    EXPECT_TRUE(views->get_unbooked_record_dict_list_date_list().isEmpty());
}

TEST_F(Views, SumRowsFollowTheTextOrderAndBlankTextsShowAsOneEmptyText) {
    int main = add_main("Main");
    // Nine texts give eight rows, as the tab and the empty text fall together. The last two test
    // the order: in UTF-16 the emoji starts with the unit D83D, below FF21, so comparing QString
    // units would put it first, while by code point 1F600 comes after FF21.
    const QStringList stored = {
        "a", "A", "1x", " - ", "\t", "", "é", QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF21")};
    for (const QString& text : stored) {
        add_record(main, today, 1.0, text);
    }
    auto rows = views->get_unbooked_record_dict_list_sum_list();
    // By character code: beyond-the-plane characters after every other one.
    EXPECT_EQ(texts_of(rows), (QStringList{"", " - ", "1x", "A", "a", "é", QString::fromUtf8("\uFF21"),
                                           QString::fromUtf8("\U0001F600")}));
    // One hour from the empty text and one from the tab.
    EXPECT_DOUBLE_EQ(rows[0].hours, 2.0);
}

TEST_F(Views, MainAccountsComeInAscendingIdOrder) {
    QList<int> mains;
    // Eleven accounts bring the ids to two digits. Sorted as text, an id such as 11 would come
    // before 3. The records are also added in the opposite order, so the order of entry cannot
    // pass for the right one.
    for (int i = 0; i < 11; ++i) {
        mains.append(add_main(QString("M%1").arg(i)));
    }
    add_record(mains[10], today, 1.0);
    add_record(mains[2], today, 1.0);
    auto rows = views->get_unbooked_record_dict_list_sum_list();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].main_id, mains[2]);
    EXPECT_EQ(rows[1].main_id, mains[10]);
}

TEST_F(Views, DayListsCoverTheTwoMonthWindowNewestDateFirst) {
    QList<int> mains;
    for (int i = 0; i < 11; ++i) {
        mains.append(add_main(QString("M%1").arg(i)));
    }
    int sub = add_sub(mains[2], "Sub");
    int later = add_record(mains[10], today, 1.0);
    int first_of_previous = add_record(mains[2], QDate(2026, 2, 1), 1.0);
    add_record(mains[2], QDate(2026, 1, 31), 1.0);  // before the window
    add_record(mains[2], QDate(2025, 3, 2), 1.0);   // the same month a year ago
    // The sub-account was made after mains[10] but must be listed before it, because the main id
    // is compared ahead of the account id.
    int sub_record = add_record(sub, today, 1.0);
    int main_second = add_record(mains[2], today, 1.0);
    // This record is booked: the day list shows it and the booking view drops it. It was added
    // after main_second, so it has the higher record id and comes later, whatever the names
    // suggest.
    int main_first = add_record(mains[2], today, 1.0, "x", 1);
    int default_record = add_record(0, today, 0.5, " - ", 1);

    DayList days = views->get_passed_record_dict_list_date_list();
    ASSERT_EQ(days.size(), 2);
    QList<int> ids;
    for (const auto& view : days[0]) {
        EXPECT_EQ(view.date_record, today);
        ids.append(view.passed_id);
    }
    // Main id, then account id, then record id, all ascending as numbers; the default account first.
    EXPECT_EQ(ids, (QList<int>{default_record, main_second, main_first, sub_record, later}));
    ASSERT_EQ(days[1].size(), 1);
    EXPECT_EQ(days[1][0].passed_id, first_of_previous);

    // Index 3 is the sub-account's record. It shows its own name, with the family's name in
    // main_name.
    const RecordView& view = days[0][3];
    EXPECT_EQ(view.account_id, sub);
    EXPECT_EQ(view.main_name.toStdString(), "M2");
    EXPECT_EQ(view.name.toStdString(), "Sub");
    EXPECT_EQ(view.account_kind, 0);

    // The booking view leaves out the booked records and the default account.
    DayList unbooked = views->get_unbooked_record_dict_list_date_list();
    ASSERT_EQ(unbooked.size(), 2);
    ids.clear();
    for (const auto& v : unbooked[0]) {
        ids.append(v.passed_id);
    }
    EXPECT_EQ(ids, (QList<int>{main_second, sub_record, later}));
}

TEST_F(Views, BookingASumRowBooksTheFamilysMatchingRecordsOfEveryDate) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    int quiet_sub = add_sub(main, "Quiet");  // no unbooked record in the window
    int other = add_main("Other");
    int in_window = add_record(sub, today, 1.0, "T");
    int old = add_record(sub, QDate(2025, 11, 5), 1.0, "T");
    int main_old = add_record(main, QDate(2025, 10, 1), 1.0, "T");  // main has nothing in the window
    int other_text = add_record(sub, today, 1.0, "U");
    int quiet = add_record(quiet_sub, QDate(2025, 11, 5), 1.0, "T");
    int other_family = add_record(other, today, 1.0, "T");

    // Only sub has an unbooked record in the window, so its text T is booked for today and for
    // November alike. The old records of main and quiet_sub stay unbooked although family and text
    // match, because those accounts add nothing to the row shown.
    views->set_unbooked_times_sum_by_main_id(main, "T");
    auto flags = booked_flags();
    EXPECT_EQ(flags[in_window], 1);
    EXPECT_EQ(flags[old], 1);
    EXPECT_EQ(flags[main_old], 0);
    EXPECT_EQ(flags[other_text], 0);
    EXPECT_EQ(flags[quiet], 0);
    EXPECT_EQ(flags[other_family], 0);

    views->set_unbooked_times_sum_by_account_id(other, "T");
    EXPECT_EQ(booked_flags()[other_family], 1);
}

// The two records agree in account, date, hours and text, so only the record id can tell which one
// is meant.
TEST_F(Views, BookingByDateBooksOneRecord) {
    int main = add_main("Main");
    int first = add_record(main, today, 1.0, "T");
    int second = add_record(main, today, 1.0, "T");
    views->set_unbooked_times_by_passed_id(first);
    auto flags = booked_flags();
    EXPECT_EQ(flags[first], 1);
    EXPECT_EQ(flags[second], 0);
}

// A row shown with the empty text must book the records behind it, whatever blank text they store.
TEST_F(Views, BookingABlankTextRowBooksEveryBlankRecord) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    int empty = add_record(main, today, 1.0, "");
    int tab = add_record(sub, today, 1.0, "\t");
    int spaces_old = add_record(sub, QDate(2025, 6, 1), 1.0, "   ");
    int marker = add_record(sub, today, 1.0, " - ");
    auto rows = views->get_unbooked_record_dict_list_sum_list();
    ASSERT_EQ(texts_of(rows), (QStringList{"", " - "}));

    // The row's text is empty, but the records behind it hold "", a tab and three spaces. An exact
    // comparison would book just the first and leave the others on a row that never goes away. The
    // marker " - " is a text of its own and stays unbooked.
    views->set_unbooked_times_sum_by_main_id(rows[0].main_id, rows[0].response_text);
    auto flags = booked_flags();
    EXPECT_EQ(flags[empty], 1);
    EXPECT_EQ(flags[tab], 1);
    EXPECT_EQ(flags[spaces_old], 1);
    EXPECT_EQ(flags[marker], 0);
    EXPECT_EQ(texts_of(views->get_unbooked_record_dict_list_sum_list()), QStringList{" - "});

    int other = add_main("Other");
    int other_tab = add_record(other, today, 1.0, "\t");
    int other_marker = add_record(other, today, 1.0, " - ");
    // Booking by account id must treat blank texts the same way, so the empty text finds the
    // stored tab.
    views->set_unbooked_times_sum_by_account_id(other, "");
    flags = booked_flags();
    EXPECT_EQ(flags[other_tab], 1);
    EXPECT_EQ(flags[other_marker], 0);
}

TEST_F(Views, NameSearchBringsWholeFamiliesAndOpenNeverShowsClosed) {
    int main = add_main("Alpha");
    int closed_sub = add_sub(main, "Needle", "closed");
    int open_sub = add_sub(main, "Other");
    add_main("Unrelated");
    // The search text is in lower case and matches only the closed sub-account, yet the main
    // account and the other sub-account come along, so that the tree can show the hit in its
    // place.
    auto found = views->get_account_dict_list_by_search("name", "needle");
    QList<int> ids;
    for (const auto& entry : found) {
        ids.append(entry.account_id);
        EXPECT_EQ(entry.main_name.toStdString(), "Alpha");
    }
    // Main account first, then its sub-accounts by name.
    EXPECT_EQ(ids, (QList<int>{main, closed_sub, open_sub}));

    for (const auto& entry : views->get_account_dict_list_by_search("open")) {
        EXPECT_NE(entry.status.toStdString(), "closed");
        EXPECT_NE(entry.account_id, closed_sub);
    }
    EXPECT_TRUE(views->get_account_dict_list_by_search("name", "nothing like it").isEmpty());
    // An unknown mode gives an empty list and no exception.
    EXPECT_TRUE(views->get_account_dict_list_by_search("no such mode").isEmpty());
}

TEST_F(Views, TreeOrderSortsByGroupLabelsMainIdKindNameAndId) {
    int zeta = add_main("Zeta", 1, "b group");
    int beta = add_main("Beta", 1, "A group");
    int beta_z = add_sub(beta, "z");
    int beta_a = add_sub(beta, "a");
    int alpha = add_main("Alpha", 1, "A group");
    // In "A group" Beta comes before Alpha because the main id decides before the name. Within
    // Beta's family the name decides, so "a" precedes "z" although it was added later. Zeta was
    // made first but comes last through its group.
    auto list = views->get_account_dict_list_by_search("all");
    QList<int> ids;
    for (const auto& entry : list) {
        ids.append(entry.account_id);
    }
    // The default account's group " - " comes before the named groups.
    EXPECT_EQ(ids, (QList<int>{0, beta, beta_a, beta_z, alpha, zeta}));
}

TEST_F(Views, GroupListSeparatesGroupsOfClosedAccounts) {
    add_main("One", 1, "alpha");
    add_main("Two", 1, "Beta");
    add_main("Three", 1, "Gamma", "closed");
    add_main("Four", 1, "Beta", "closed");
    // With true, the groups that have an open account come first, then an empty entry as
    // separator, then those with closed accounts only. Beta has both kinds and is listed once,
    // among the open ones. With false there is one sorted list without separator. Capitals sort
    // before small letters, and the default account's group " - " is left out.
    EXPECT_EQ(views->get_all_account_groups(true), (QStringList{"Beta", "alpha", "", "Gamma"}));
    EXPECT_EQ(views->get_all_account_groups(false), (QStringList{"Beta", "Gamma", "alpha"}));
}

TEST_F(Views, DeletingAMainAccountTakesItsFamilyAndTheirRecords) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    int keep = add_main("Keep");
    add_record(main, today, 1.0);
    add_record(sub, today, 1.0);
    int kept = add_record(keep, today, 1.0);
    // Passing the main account is enough: its sub-account and the records of both go too, and the
    // one record left is that of the unrelated account.
    views->delete_account(db->get_account_details(main));
    auto table = db->get_passed_times_with_accounts();
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].passedid, kept);
    EXPECT_TRUE(db->get_sub_accounts(main).isEmpty());
    EXPECT_THROW(db->get_account_details(sub), DbError);
}

TEST_F(Views, DeletingASubAccountWithTransferKeepsItsHoursOnTheMainAccount) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    int other = add_sub(main, "Other");
    add_record(main, today, 1.0);
    add_record(sub, today, 2.5);
    add_record(other, today, 4.0);
    // With the transfer, the sub-account's 2.5 hours are added to the main account's 1, giving
    // 3.5.
    views->delete_account(db->get_account_details(sub), true);
    EXPECT_DOUBLE_EQ(*db->get_account_details(main).sum_passed_times, 3.5);
    // Without it, the 4 hours are deleted with their account, so the sum stays at 3.5.
    views->delete_account(db->get_account_details(other));
    EXPECT_DOUBLE_EQ(*db->get_account_details(main).sum_passed_times, 3.5);
    EXPECT_TRUE(db->get_sub_accounts(main).isEmpty());
}

TEST_F(Views, EditingAMainAccountToNotBookableMakesItsSubAccountsShareItsTemplates) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    AccountRecord sub_record = db->get_account_details(sub);
    // The sub-account first gets texts of its own, so that the values found at the end can only
    // come from the edit of the main account.
    sub_record.response_texts_main = 0;
    sub_record.response_texts = "own";
    views->update_account(sub_record);

    AccountRecord main_record = db->get_account_details(main);
    main_record.bookable = 0;
    main_record.response_texts = "one;two";
    main_record.project_label = "P-7";
    views->update_account(main_record);
    // Read again, since the copy above dates from before the main account was edited. The shared
    // fields now follow the main account, while the sub-account's name is kept.
    AccountRecord after = db->get_account_details(sub);
    EXPECT_EQ(after.response_texts_main, 1);
    EXPECT_EQ(after.response_texts.toStdString(), "one;two");
    EXPECT_EQ(after.project_label.toStdString(), "P-7");
    EXPECT_EQ(after.bookable, 0);
    EXPECT_EQ(after.name.toStdString(), "Sub");
}

TEST_F(Views, NewAccountRecordTakesTheNextIdAndAMainAccountIsItsOwnMain) {
    add_main("Existing");
    // Creating the record prints its response texts to standard output, so the output is captured
    // and checked here.
    testing::internal::CaptureStdout();
    AccountRecord main = views->create_time_account_dict("New", " - ", " - ", " - ", " - ", " - ", 1, "a;b",
                                                         0, 1, 99, "G", 1, QDate(2000, 1, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a;b\n");
    EXPECT_EQ(main.account_id, 2);
    // The call passed 99 as main id, but for a main account the new id, 2, takes its place.
    EXPECT_EQ(main.main_id, 2);
    EXPECT_EQ(main.status.toStdString(), "open");
    // The main account has to be stored before the sub-account is created: the sub-account then
    // gets the following id, 3, and its main id 2 names an account that exists. The last check
    // also reads it back from the database.
    views->add_time_account_dict_to_user_db(main);
    testing::internal::CaptureStdout();
    AccountRecord sub = views->create_time_account_dict("Sub", " - ", " - ", " - ", " - ", " - ", 1, " - ", 0,
                                                        0, 2, "G", 1, QDate(2000, 1, 1), 0, "closed");
    // Ends the capture and drops the text, which would otherwise swallow later output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sub.account_id, 3);
    EXPECT_EQ(sub.main_id, 2);
    EXPECT_EQ(sub.status.toStdString(), "closed");
    EXPECT_EQ(views->get_account_dict_by_account_id(2).name.toStdString(), "New");
}

TEST_F(Views, UnbookedHoursCountTheWindowOnly) {
    // The three amounts differ, so the result shows which one was counted: the 5 hours lie before
    // the window, the 3 are booked, and 2 remain.
    int main = add_main("Main");
    add_record(main, today, 2.0);
    add_record(main, QDate(2026, 1, 15), 5.0);
    add_record(main, today, 3.0, " - ", 1);
    EXPECT_DOUBLE_EQ(views->check_unbooked_hours(), 2.0);
}

}  // namespace
