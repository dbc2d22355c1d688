/*
 * Checks the month tables made from recorded hours: a heading with the month, the main accounts
 * ranked by hours with their share, a divider, the total and the booked share. Most tests build
 * records and accounts in memory and hand them to the static summarise(), so expected rows can be
 * worked out by hand. The last test goes through a MonthSummary object on a real database, which
 * adds the choice of months, the sub-accounts and the lookup of labels. Expected tables are lists
 * of label and value pairs, in which order counts and a label may occur twice.
 */
#include <gtest/gtest.h>

#include "core/month_summary.h"
#include "user_db_fixture.h"

namespace {

using Table = MonthSummary::Table;

// The account is its own main account here, so accountid and main_id are equal.
RecordTableRow record(int main_id, const QDate& date, double hours, int booked = 0) {
    RecordTableRow row;
    row.accountid = main_id;
    row.main_id = main_id;
    row.account_kind = 1;
    row.date_record = date;
    row.hours = hours;
    row.booked = booked;
    return row;
}

// Ids follow the position from 1, so record(2, ...) belongs to the second name. A blank name
// leaves row.name as a new row has it.
AccountTable mains(const QStringList& names) {
    AccountTable table;
    for (int i = 0; i < names.size(); ++i) {
        AccountTableRow row;
        row.accountid = i + 1;
        row.main_id = i + 1;
        row.account_kind = 1;
        if (!names[i].trimmed().isEmpty()) {
            row.name = names[i];
        }
        table.append(row);
    }
    return table;
}

// Fixed labels keep the expected tables free of the language file. The language itself decides the
// form of the numbers.
MonthSummary::Texts texts(const QString& language = "english") {
    return {"Analysis", "Hours", "Booked", language};
}

Table table(std::initializer_list<std::pair<const char*, const char*>> rows) {
    Table t;
    for (const auto& [label, value] : rows) {
        t.append({QString::fromUtf8(label), QString::fromUtf8(value)});
    }
    return t;
}

TEST(MonthSummary, SharesRankedByHoursWithTheAnalysisRows) {
    const QDate day(2026, 3, 2);
    // The booked record holds 5 of the 10 hours, hence 50 % booked. Counted by records it would be
    // one in three.
    RecordTable records = {record(1, day, 3), record(2, day, 5, 1), record(3, day, 2)};
    auto summary = MonthSummary::summarise(records, mains({"Three", "Five", "Two"}), texts());
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0], table({{"2026-03", "#"},
                                 {" Five", "50 %    5 h"},
                                 {" Three", "30 %    3 h"},
                                 {" Two", "20 %    2 h"},
                                 {" Analysis", "-------------"},
                                 {" Hours", "10 h"},
                                 {" Booked", "50 %"}}));
}

TEST(MonthSummary, TwoMonthsNewestFirstWithOneAndTwoLeadingBlanks) {
    // The older month is given first, so newest first has to come from the sorting and not from
    // the input.
    RecordTable records = {record(1, QDate(2025, 12, 30), 1), record(1, QDate(2026, 1, 3), 2)};
    auto summary = MonthSummary::summarise(records, mains({"A"}), texts());
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary[0][0], (QPair<QString, QString>{"2026-01", "#"}));
    EXPECT_EQ(summary[0][1].first.toStdString(), " A");
    EXPECT_EQ(summary[1][0], (QPair<QString, QString>{"2025-12", "#"}));
    EXPECT_EQ(summary[1][1].first.toStdString(), "  A");
    EXPECT_EQ(summary[1].last().first.toStdString(), "  Booked");
}

TEST(MonthSummary, RoundingNumberFormAndTies) {
    const QDate day(2026, 3, 2);
    struct Case {
        const char* language;
        QList<double> hours;  // of main accounts 1, 2, 3
        QStringList values;   // the main rows, in order
        const char* total;
    };
    // In the first case the total is 18 h: 15.75 / 18 is 87.5 %, which goes up to the even 88, and
    // 15.75 h goes to 15.8, while the halves of the smaller account go down.
    const Case cases[] = {
        // Halves go to the even digit: 2.25 h to 2.2; 12.5 % to 12.
        {"english", {2.25, 15.75}, {"88 %    15.8 h", "12 %    2.2 h"}, "18 h"},
        {"german", {2.25, 15.75}, {"88 %    15,8 h", "12 %    2,2 h"}, "18 h"},
        {"german", {7.5}, {"100 %    7,5 h"}, "7,5 h"},
        // The locale's digit grouping.
        {"english", {1234.5}, {"100 %    1,234.5 h"}, "1,234.5 h"},
        {"german", {1234.5}, {"100 %    1.234,5 h"}, "1.234,5 h"},
        // Equal hours share a rank and follow their names.
        {"english", {1, 2, 1}, {"50 %    2 h", "25 %    1 h", "25 %    1 h"}, "4 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        RecordTable records;
        for (int i = 0; i < c.hours.size(); ++i) {
            records.append(record(i + 1, day, c.hours[i]));
        }
        // Three accounts are passed even where a case has hours for one or two. An account without
        // a record gets no row, and the index of the total below relies on that.
        auto summary = MonthSummary::summarise(records, mains({"M1", "M2", "M3"}), texts(c.language));
        ASSERT_EQ(summary.size(), 1);
        QStringList values;
        for (int i = 1; i <= c.hours.size(); ++i) {
            values.append(summary[0][i].second);
        }
        EXPECT_EQ(values, c.values);
        // Row 0 is the heading, then come the account rows and the divider, so the total stands at
        // count + 2: row 4 for two accounts.
        EXPECT_EQ(summary[0][c.hours.size() + 2].second.toStdString(), c.total);
    }
    // Account 1 is "b" and account 2 is "a", so ranking ties by id would put "b" first.
    auto tie = MonthSummary::summarise({record(2, day, 1), record(1, day, 1)}, mains({"b", "a"}), texts());
    EXPECT_EQ(tie[0][1].first.toStdString(), " a");
    EXPECT_EQ(tie[0][2].first.toStdString(), " b");
}

TEST(MonthSummary, MainAccountsOfOneNameAreSummedAndKeepTheirRowsApartFromFixedLabels) {
    const QDate day(2026, 3, 2);
    // Two main accounts named alike count as one; one named like a fixed label keeps its own row.
    RecordTable records = {record(1, day, 1), record(2, day, 1), record(3, day, 2, 1)};
    auto summary = MonthSummary::summarise(records, mains({"Same", "Same", "Analysis"}), texts());
    // The accounts named Same add up to 1 + 1 = 2 h and tie with the account named Analysis, which
    // comes first by name. A map keyed by label would lose one of the two Analysis rows.
    EXPECT_EQ(summary[0], table({{"2026-03", "#"},
                                 {" Analysis", "50 %    2 h"},
                                 {" Same", "50 %    2 h"},
                                 {" Analysis", "-------------"},
                                 {" Hours", "4 h"},
                                 {" Booked", "50 %"}}));
}

TEST(MonthSummary, AZeroHourMonthShowsNoShare) {
    const QDate day(2026, 3, 2);
    // With a total of 0 no share can be divided out: the account row shows its hours alone and the
    // booked row a dash.
    auto summary = MonthSummary::summarise({record(1, day, 0)}, mains({"Idle"}), texts());
    EXPECT_EQ(summary[0], table({{"2026-03", "#"},
                                 {" Idle", "0 h"},
                                 {" Analysis", "-------------"},
                                 {" Hours", "0 h"},
                                 {" Booked", " - "}}));
}

class MonthSummaryFromDatabase : public UserDbFixture {};

TEST_F(MonthSummaryFromDatabase, CoversTheWindowWithEveryAccountAndNamesSubAccountsByTheirMain) {
    int main = add_main("Main", 0);
    int sub = add_sub(main, "Sub");
    add_record(sub, today, 1.0);
    add_record(main, today, 1.0, " - ", 1);
    add_record(0, QDate(2026, 2, 10), 2.0);
    // This record lies before the window. Were it counted, there would be a third table.
    add_record(main, QDate(2026, 1, 31), 9.0);
    QStringList keys;
    // The lookup returns the key itself, so the labels taken from it appear as keys in the tables,
    // and the list shows what was asked and in which order.
    MonthSummary summary(*db, *app, [&keys](const QString& key) {
        keys.append(key);
        return key;
    });
    auto tables = summary.get_passed_record_summary_dict_list();
    ASSERT_EQ(tables.size(), 2);
    // The sub-account's hour is counted under Main: 1 + 1 = 2 h in one row, half of it booked.
    EXPECT_EQ(tables[0], table({{"2026-03", "#"},
                                {" Main", "100 %    2 h"},
                                {" analysis", "-------------"},
                                {" hours", "2 h"},
                                {" booked", "50 %"}}));
    EXPECT_EQ(tables[1][1].first.toStdString(), "  Without allocation");
    // Two tables were built, yet each key was asked for once, so the texts are not looked up again
    // for each month.
    EXPECT_EQ(keys, (QStringList{"analysis", "hours", "booked", "missing_account"}));

    db->delete_passed_time_by_account_id(0);
    db->delete_passed_time_by_account_id(main);
    db->delete_passed_time_by_account_id(sub);
    // The same object sees the deletions, so the records are read anew on each call. Without
    // records the list is empty, with no bare headings in it.
    EXPECT_TRUE(summary.get_passed_record_summary_dict_list().isEmpty());
}

}  // namespace
