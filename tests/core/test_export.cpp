/*
 * Checks the export of passed times at two levels. The ExportSheets tests hand records built in
 * memory to build_workbook and compare the returned sheet models, so no database is involved. The
 * ExportFile tests store records through the database fixture, export them into `folder` and
 * compare what a separate reader finds in the workbook, or make the writing fail and look at the
 * reported reason. Sheets are addressed by position throughout: 0 overview, 1 rate, 2 and 3 month
 * and total without sub-accounts, 4 and 5 the same two with them. The file tests also need the
 * fixture's current day to be 2 March 2026, because that date is part of the expected file name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <QFileInfo>

#include "core/export_passed_times.h"
#include "core/json_util.h"
#include "support/entry_layouts.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/workbook_reader.h"
#include "user_db_fixture.h"

namespace {

// --- the sheets as values -------------------------------------------------------------------------------

RecordTableRow record(int account_id, int main_id, const QString& name, const QDate& date, double hours,
                      int booked = 0) {
    RecordTableRow row;
    row.accountid = account_id;
    row.main_id = main_id;
    // The kind follows from the ids: an account that is its own main account gets 1 and shows as
    // "main" in the overview, any other gets 0 and shows as "sub".
    row.account_kind = account_id == main_id ? 1 : 0;
    row.name = name;
    row.date_record = date;
    row.hours = hours;
    row.booked = booked;
    // This date stands for "no expiration": the overview test expects " - " for it, not
    // 2000-01-01.
    row.date_expiration = QDate(2000, 1, 1);
    row.response_text = " - ";
    return row;
}

// Builds the account table from id and name alone, leaving the other fields at their defaults. The
// map iterates by ascending id, so the rows come out in that order whatever order the caller
// wrote.
AccountTable accounts_named(const QMap<int, QString>& names) {
    AccountTable table;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        AccountTableRow row;
        row.accountid = it.key();
        row.name = it.value();
        table.append(row);
    }
    return table;
}

// Turns a cell into text so that a whole row can be compared at once. QString::number keeps six
// significant digits, so 9.549900000000001 would read "9.5499" here; tests that care about
// rounding residue must compare the double itself.
QString text_of(const SheetValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return QString::number(*number);
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        return date->toString(Qt::ISODate);
    }
    // An empty cell gets its own marker, so it cannot be mistaken for a cell that holds an empty
    // text, which reads "".
    return "<blank>";
}

QStringList texts_of(const QList<SheetValue>& row) {
    QStringList texts;
    for (const auto& value : row) {
        texts.append(text_of(value));
    }
    return texts;
}

TEST(ExportSheets, OverviewColumnsOfAMainAndASubAccount) {
    RecordTableRow main = record(1, 1, "Main", QDate(2026, 3, 2), 1.5, 1);
    // The main account fills the optional columns while the sub-account keeps the defaults, so the
    // two expected rows show both forms: "yes", a date and 40 against "no", " - " and " - ".
    main.bookable = 1;
    main.date_expiration = QDate(2026, 12, 31);
    main.available_hours = 40;
    main.response_text = "done";
    main.project_label = " - ";
    RecordTableRow sub = record(2, 1, "Sub", QDate(2026, 3, 1), 2.0);
    sub.description_text.reset();  // blank in the database
    // The main record comes first although its date is later, and the expected rows keep that
    // order: the overview follows its input and does not sort by date.
    auto sheets =
        PassedTimesExport::build_workbook({main, sub}, accounts_named({{1, "Main"}, {2, "Sub"}}), {}, "%1");
    ASSERT_EQ(sheets.size(), 6);
    const SheetModel& overview = sheets[0];
    EXPECT_EQ(overview.header.size(), 20);
    EXPECT_EQ(overview.header.first().toStdString(), "month");
    EXPECT_EQ(overview.header.last().toStdString(), "available_hours");
    EXPECT_EQ(texts_of(overview.rows[0]),
              (QStringList{"2026-03", "2026-03-02", "Monday", "1",   "Main",       "main", "Main",
                           "Main",    "",           "",       " - ", "",           "",     "",
                           "done",    "1.5",        "booked", "yes", "2026-12-31", "40"}));
    EXPECT_EQ(texts_of(overview.rows[1]),
              (QStringList{"2026-03",    "2026-03-01", "Sunday",     "2",  "Sub", "sub", "Main",
                           "Sub (Main)", "",           "",           "",   "",    "",    "",
                           " - ",        "2",          "not booked", "no", " - ", " - "}));
}

TEST(ExportSheets, RateSheetColumnsFollowTheBookingStatesPresent) {
    const QDate first(2026, 2, 27);
    const QDate second(2026, 3, 2);
    // With booked records only, the sheet stops after the "booked" column. The input has March
    // before February, and the expected first row is February, so the days are sorted here.
    auto all_booked =
        PassedTimesExport::build_workbook({record(1, 1, "M", second, 2, 1), record(1, 1, "M", first, 1, 1)},
                                          accounts_named({{1, "M"}}), {}, "%1");
    const SheetModel& rate = all_booked[1];
    EXPECT_EQ(rate.header, (QStringList{"month", "date", "weekday", "booked"}));
    ASSERT_EQ(rate.rows.size(), 2);
    EXPECT_EQ(texts_of(rate.rows[0]), (QStringList{"2026-02", "2026-02-27", "Friday", "1"}));

    // Adding records that are not booked brings the second hours column, the sum and the rate. For
    // 2 March this gives 1 booked and 7 not booked, so 1 / 8 = 12.5 %; for 27 February 3 / 3 = 100
    // %.
    auto mixed =
        PassedTimesExport::build_workbook({record(1, 1, "M", second, 1, 1), record(1, 1, "M", second, 7),
                                           record(1, 1, "M", first, 3, 1), record(1, 1, "M", first, 0)},
                                          accounts_named({{1, "M"}}), {}, "%1");
    EXPECT_EQ(mixed[1].header,
              (QStringList{"month", "date", "weekday", "booked", "not booked", "Sum [h]", "Rate [%]"}));
    EXPECT_EQ(texts_of(mixed[1].rows[0]),
              (QStringList{"2026-02", "2026-02-27", "Friday", "3", "0", "3", "100"}));
    // 12.5 % goes to the even 12.
    EXPECT_EQ(texts_of(mixed[1].rows[1]),
              (QStringList{"2026-03", "2026-03-02", "Monday", "1", "7", "8", "12"}));

    // Both booking states occur but with zero hours, so the rate column exists, as the states
    // present decide the columns and not the hours. The day's sum is 0, no share can be computed,
    // and the cell stays blank.
    auto idle = PassedTimesExport::build_workbook(
        {record(1, 1, "M", first, 0, 1), record(1, 1, "M", first, 0)}, accounts_named({{1, "M"}}), {}, "%1");
    EXPECT_EQ(text_of(idle[1].rows[0][6]).toStdString(), "<blank>");
}

TEST(ExportSheets, AccountSheetsSumPerKeyInKeyOrderWithMonthSharesAndMergedRuns) {
    auto labelled = [](int account, int main, const QString& name, const QDate& date, double hours,
                       const QString& project, const QString& order) {
        RecordTableRow row = record(account, main, name, date, hours);
        row.project_label = project;
        row.order_label = order;
        return row;
    };
    const QDate march(2026, 3, 2);
    const QDate feb(2026, 2, 2);
    // Main account 2 has its own record and one of sub-account 3 under the same labels, which the
    // sheets without sub-accounts must join (2 + 3 = 5) and those with them must keep apart.
    // Account 1 has two equal March records that become one row, plus one in February that only
    // the month sheets keep separate.
    RecordTable records = {
        labelled(1, 1, "A", march, 1, "P2", "O1"),     labelled(2, 2, "B", march, 2, "P1", "O2"),
        labelled(3, 2, "B sub", march, 3, "P1", "O2"), labelled(1, 1, "A", march, 1, "P2", "O1"),
        labelled(4, 4, "C", march, 1, "P1", "O1"),     labelled(1, 1, "A", feb, 5, "P2", "O1"),
    };
    auto sheets = PassedTimesExport::build_workbook(
        records, accounts_named({{1, "A"}, {2, "B"}, {3, "B sub"}, {4, "C"}}), PassedTimesExport::sheet_keys,
        "%1");
    const SheetModel& month = sheets[2];
    EXPECT_EQ(month.name.toStdString(), "pivot_accounts_month_without_sub_accounts");
    EXPECT_EQ(month.header, (QStringList{"month", "project_label", "order_label", "process_label",
                                         "main_account", "comment", "hours", "Percent of Month"}));
    // March holds 8 hours in total, so its shares are 1 / 8 = 12.5, 5 / 8 = 62.5 and 2 / 8 = 25
    // percent. February is counted by itself, which makes its single row 100.
    ASSERT_EQ(month.rows.size(), 4);
    EXPECT_EQ(texts_of(month.rows[0]), (QStringList{"2026-02", "P2", "O1", "", "A", " - ", "5", "100"}));
    EXPECT_EQ(texts_of(month.rows[1]), (QStringList{"2026-03", "P1", "O1", "", "C", " - ", "1", "12.5"}));
    EXPECT_EQ(texts_of(month.rows[2]), (QStringList{"2026-03", "P1", "O2", "", "B", " - ", "5", "62.5"}));
    EXPECT_EQ(texts_of(month.rows[3]), (QStringList{"2026-03", "P2", "O1", "", "A", " - ", "2", "25"}));
    // Runs end where a column to the left changes; the last key column is never merged.
    EXPECT_EQ(month.merges, (QList<SheetMerge>{{2, 4, 0}, {2, 3, 1}}));

    const SheetModel& total_with = sheets[5];
    EXPECT_EQ(total_with.header,
              (QStringList{"project_label", "order_label", "process_label", "main_account", "name",
                           "available_hours", "date_expiration", "comment", "hours"}));
    // Without the month, account A's hours of both months fall into one row: 1 + 1 + 5 = 7.
    ASSERT_EQ(total_with.rows.size(), 4);
    EXPECT_EQ(texts_of(total_with.rows[1]),
              (QStringList{"P1", "O2", "", "B", "B", " - ", " - ", " - ", "2"}));
    EXPECT_EQ(texts_of(total_with.rows[2]),
              (QStringList{"P1", "O2", "", "B", "B sub", " - ", " - ", " - ", "3"}));
    EXPECT_EQ(texts_of(total_with.rows[3]),
              (QStringList{"P2", "O1", "", "A", "A", " - ", " - ", " - ", "7"}));
    // Rows 2 and 3 both belong to main account B, so column 3 is merged there. Column 4 holds the
    // account name, the last key column, and stays unmerged.
    EXPECT_TRUE(total_with.merges.contains(SheetMerge{2, 3, 3}));
    EXPECT_FALSE(total_with.merges.contains(SheetMerge{2, 3, 4}));
}

// Hours of one day and one account, booked and not booked, and the sums the sheets must show for them.
struct SumCase {
    // Shown when a comparison fails, to tell which case it was.
    const char* what;
    // Both lists need at least one entry: the rate sheet has the "not booked" and sum columns only
    // when both states occur, and the sums test reads cells 3 to 5.
    std::vector<double> booked;
    std::vector<double> not_booked;
    double booked_sum;
    double not_booked_sum;
    double sum;
};

// Puts the hours of a case on one day and one account, so that the rate sheet and the four account
// sheets each collapse to a single row whose hours can be read at row 0.
RecordTable records_of(const SumCase& c, const QDate& day) {
    RecordTable records;
    for (double hours : c.booked) {
        records.append(record(1, 1, "M", day, hours, 1));
    }
    for (double hours : c.not_booked) {
        records.append(record(1, 1, "M", day, hours));
    }
    return records;
}

// Kept outside the test because the same numbers are also written to a file and read back further
// down, where the workbook must hold the same clean sums.
const SumCase kFourDecimalCase = {"typed hours of four decimals: plain sums read 9.549900000000001 and "
                                  "40.06659999999999",
                                  {6.1504, 3.3995},
                                  {10.6591, 9.5883, 8.6808, 11.1384},
                                  9.5499,
                                  40.0666,
                                  49.6165};

TEST(ExportSheets, SumsCarryNoMoreDecimalsThanTheRecordsTheyAddUp) {
    // The cases pull in opposite directions. Residue such as 0.9999999999999999 must vanish, and
    // 1234 s plus 5678 s is 6912 s, exactly 1.92 hours though neither part has a finite decimal
    // form. Yet rounding to a fixed small number of places would break the last case, whose eight
    // decimals must survive.
    const SumCase cases[] = {
        kFourDecimalCase,
        {"ten tenths add up to 0.9999999999999999", std::vector<double>(10, 0.1), {0.5}, 1.0, 0.5, 1.5},
        {"clock hours of 1234 s and 5678 s are 1.92, not 1.9200000000000002",
         {1234 / 3600.0, 5678 / 3600.0}, {1.0}, 1.92, 1.0, 2.92},
        {"the decimals the records carry stay", {1.23456789}, {2.5}, 1.23456789, 2.5, 3.73456789},
    };
    for (const SumCase& c : cases) {
        auto sheets =
            PassedTimesExport::build_workbook(records_of(c, QDate(2026, 3, 2)), accounts_named({{1, "M"}}),
                                              PassedTimesExport::sheet_keys, "%1");
        const QList<SheetValue>& rate = sheets[1].rows.at(0);
        // EXPECT_EQ on doubles is exact on purpose: a comparison with tolerance would accept the
        // very residue this test is meant to find.
        EXPECT_EQ(std::get<double>(rate[3]), c.booked_sum) << c.what;
        EXPECT_EQ(std::get<double>(rate[4]), c.not_booked_sum) << c.what;
        EXPECT_EQ(std::get<double>(rate[5]), c.sum) << c.what;
        for (int pivot = 2; pivot < 6; ++pivot) {
            const QList<SheetValue>& row = sheets[pivot].rows.at(0);
            // The column is looked up by its title because its position differs: the sheets with
            // sub-accounts have more columns before it, and the month sheets have the percentage
            // after it.
            const int hours = static_cast<int>(sheets[pivot].header.indexOf("hours"));
            EXPECT_EQ(std::get<double>(row[hours]), c.sum) << c.what << " on " << pivot;
        }
    }
}

// --- the written workbook, read back by openpyxl ---------------------------------------------------------

class ExportFile : public UserDbFixture {
protected:
    // The base must be set up first, as path() belongs to it. The folder has to be created here
    // since the exporter reports a missing folder as a failure and does not make one.
    void SetUp() override {
        UserDbFixture::SetUp();
        folder = path("TIME_DATA_REPORT_EXPORT");
        QDir().mkpath(folder);
    }

    // The writer's own words of a failure.
    std::optional<QString> export_now() {
        // The name lookup reads sheet_names through `this` when it is called, so a test can change
        // an entry between two exports. A key without an entry stands for itself, and no value
        // returned means success.
        PassedTimesExport exporter(*db, *app,
                                   [this](const QString& key) { return sheet_names.value(key, key); });
        const std::optional<SavingFailure> failure = exporter.export_passed_times_df(folder);
        return failure ? std::optional<QString>(failure->detail) : std::nullopt;
    }

    // The workbook as the independent reader sees it.
    ordered_json read_back(const QString& file) { return read_workbook(file); }

    QString exported() const { return QDir(folder).filePath("Export_Tidrello_2026_03_02.xlsx"); }

    QMap<QString, QString> sheet_names = {
        {"overview", QString::fromUtf8("Übersicht")},
        {"rate", "Quote"},
        {"pivot_accounts_month_without_sub_accounts", "Monat ohne Unterkonten"},
        {"pivot_accounts_total_without_sub_accounts", "Gesamt ohne Unterkonten"},
        {"pivot_accounts_month_with_sub_accounts", "Monat mit Unterkonten"},
        {"pivot_accounts_total_with_sub_accounts", "Gesamt mit Unterkonten"},
        {"missing_account", "Fehlendes Konto (Nummer %1)"},
    };
    QString folder;
};

TEST_F(ExportFile, WorkbookReadBackHasTheSheetsRowsSumsSharesAndMergedCells) {
    int main = add_main("Main");
    int sub = add_sub(main, "Sub");
    add_record(main, QDate(2026, 3, 2), 1.5, "done", 1);
    add_record(sub, QDate(2026, 3, 2), 4.5, " - ");
    // The tab is a comment made of white space only, stored to see that it ends up as an empty
    // cell.
    add_record(sub, QDate(2026, 2, 27), 2.0, "\t");
    add_record(0, QDate(2025, 11, 3), 2.0, " - ", 1);
    ASSERT_EQ(export_now(), std::nullopt);
    ordered_json book = read_back(exported());
    const auto& sheets = book["sheets"];
    ASSERT_EQ(sheets.size(), 6u);
    std::vector<std::string> names;
    for (const auto& sheet : sheets) {
        names.push_back(sheet["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Übersicht", "Quote", "Monat ohne Unterkonten",
                                               "Gesamt ohne Unterkonten", "Monat mit Unterkonten",
                                               "Gesamt mit Unterkonten"}));

    const auto& overview = sheets[0]["rows"];
    ASSERT_EQ(overview.size(), 5u);
    const ordered_json expected_1 =
        ordered_json::parse(R"j(["month", "date", "weekday", "id", "name", "kind", "main_account",
        "combined name", "description_text", "group", "project_label", "order_label", "process_label",
        "response_code", "comment", "hours", "booked", "bookable", "date_expiration", "available_hours"])j");
    EXPECT_EQ(overview[0], expected_1);
    // The delimiter j is needed: the text contains a closing parenthesis followed by a quote,
    // after "Sub (Main", which would end a raw string without a delimiter.
    const ordered_json expected_2 =
        ordered_json::parse(R"j(["2026-03", "2026-03-02", "Monday", 2, "Sub", "sub", "Main",
        "Sub (Main)", "Sub description", " - ", " - ", " - ", " - ", " - ", " - ", 4.5, "not booked", "yes",
        " - ", " - "])j");
    EXPECT_EQ(overview[2], expected_2);
    // A main account's combined name is its own name alone, with nothing after it.
    EXPECT_EQ(overview[1][7], "Main");
    EXPECT_EQ(overview[4][7], "Without allocation");
    // A blank stored comment is an empty cell.
    EXPECT_TRUE(overview[3][14].is_null());
    EXPECT_EQ(overview[4][6], "Without allocation");

    const auto& rate = sheets[1]["rows"];
    const ordered_json expected_3 =
        ordered_json::parse(R"j(["month", "date", "weekday", "booked", "not booked", "Sum [h]",
        "Rate [%]"])j");
    EXPECT_EQ(rate[0], expected_3);
    // Row 0 is the header and the days ascend, so the oldest record comes first: 2 booked hours of
    // 2, or 100 %. Row 3 is 2 March with 1.5 / (1.5 + 4.5) = 25 %.
    EXPECT_EQ(rate[1], ordered_json::parse(R"j(["2025-11", "2025-11-03", "Monday", 2, 0, 2, 100])j"));
    EXPECT_EQ(rate[3], ordered_json::parse(R"j(["2026-03", "2026-03-02", "Monday", 1.5, 4.5, 6, 25])j"));

    const auto& month_with = sheets[4]["rows"];
    EXPECT_EQ(month_with[0].back(), "Percent of Month");
    // March: 1.5 of 6 hours and 4.5 of 6 hours; merged cells read back empty below their first row.
    const ordered_json expected_4 =
        ordered_json::parse(R"j(["2026-03", " - ", " - ", " - ", "Main", "Main", "done", 1.5,
        25])j");
    EXPECT_EQ(month_with[3], expected_4);
    EXPECT_EQ(month_with[4],
              ordered_json::parse(R"j([null, null, null, null, null, "Sub", " - ", 4.5, 75])j"));
    // Sheet rows count from 1 with the header as row 1, so index 3 and 4 above are rows 4 and 5.
    // Columns A to E are merged; F, the account name, is the last key column and is left alone.
    EXPECT_EQ(sheets[4]["merged"], ordered_json::parse(R"j(["A4:A5", "B4:B5", "C4:C5", "D4:D5", "E4:E5"])j"));
    EXPECT_EQ(sheets[3]["rows"][0].back(), "hours");
}

// Every record is exported, also those whose account row or main account is missing, and the sheets
// add up to the database's hours.
TEST_F(ExportFile, RecordsOfMissingAccountsAreExportedUnderAStandIn) {
    int main = add_main("Main");
    // The account is stored, read, deleted and added again with a main account number that does
    // not exist. This leaves an account row that is present but points nowhere, while account 77
    // below has no row at all.
    AccountRecord orphan = db->get_account_details(add_sub(main, "Orphan"));
    db->delete_account_by_id(orphan.account_id);
    orphan.sum_passed_times.reset();
    orphan.main_name.reset();
    orphan.main_id = 999;
    db->add_account(orphan);
    add_record(main, QDate(2026, 3, 2), 1.5);
    add_record(orphan.account_id, QDate(2026, 3, 2), 2.0);
    for (int i = 0; i < 30; ++i) {
        add_record(77, QDate(2026, 1, 1 + i), 0.25 * (i + 1), "lost", i % 2);
    }
    // The loop adds 0.25 times 1 + 2 + ... + 30 = 465, which is 116.25, and the total is 119.75.
    // Quarters are exact in binary, so the sums carry no rounding error of their own.
    const double total = 1.5 + 2.0 + 0.25 * 465;
    ASSERT_EQ(export_now(), std::nullopt);
    const ordered_json book = read_back(exported());
    const auto& sheets = book["sheets"];
    const auto& overview = sheets[0]["rows"];
    // One header, the two March records and the 30 lost ones.
    ASSERT_EQ(overview.size(), 33u);
    double exported_hours = 0;
    for (size_t r = 1; r < overview.size(); ++r) {
        exported_hours += overview[r][15].get<double>();
    }
    EXPECT_DOUBLE_EQ(exported_hours, total);
    EXPECT_EQ(overview[2][6], "Fehlendes Konto (Nummer 999)");
    EXPECT_EQ(overview[3], ordered_json::parse(R"j(["2026-01", "2026-01-01", "Thursday", 77,
        "Fehlendes Konto (Nummer 77)", "main", "Fehlendes Konto (Nummer 77)", "Fehlendes Konto (Nummer 77)",
        " - ", " - ", " - ", " - ", " - ", " - ", "lost", 0.25, "not booked", "yes", " - ", " - "])j"));
    // The total sheet without sub-accounts holds the same hours.
    double pivot_hours = 0;
    const auto& pivot = sheets[3]["rows"];
    for (size_t r = 1; r < pivot.size(); ++r) {
        pivot_hours += pivot[r].back().get<double>();
    }
    EXPECT_DOUBLE_EQ(pivot_hours, total);
}

TEST_F(ExportFile, WrittenSumsReadBackWithoutFloatingResidue) {
    int main = add_main("Main");
    for (double hours : kFourDecimalCase.booked) {
        add_record(main, today, hours, " - ", 1);
    }
    for (double hours : kFourDecimalCase.not_booked) {
        add_record(main, today, hours);
    }
    ASSERT_EQ(export_now(), std::nullopt);
    const ordered_json book = read_back(exported());
    const auto& sheets = book["sheets"];
    // The rate is rounded to a whole percentage: 9.5499 / 49.6165 is about 19.25 %, written as 19.
    EXPECT_EQ(sheets[1]["rows"][1],
              ordered_json::parse(R"j(["2026-03", "2026-03-02", "Monday", 9.5499, 40.0666, 49.6165, 19])j"));
    for (int pivot = 2; pivot < 6; ++pivot) {
        const auto& header = sheets[pivot]["rows"][0];
        const auto hours = std::find(header.begin(), header.end(), "hours") - header.begin();
        EXPECT_EQ(sheets[pivot]["rows"][1][hours], 49.6165) << pivot;
    }
}

TEST_F(ExportFile, ExportingTwiceOnADayLeavesOneFileOfTheSecondExport) {
    int main = add_main("Main");
    add_record(main, today, 1.0);
    ASSERT_EQ(export_now(), std::nullopt);
    add_record(main, today, 2.0);
    ASSERT_EQ(export_now(), std::nullopt);
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also fail the test.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Export_Tidrello_2026_03_02.xlsx"});
    // The header and both records: the second export replaces the first file and does not add to
    // it.
    EXPECT_EQ(read_back(exported())["sheets"][0]["rows"].size(), 3u);
}

// The export folder may be a link to a folder elsewhere (a synced one): the workbook goes behind it.
TEST_F(ExportFile, AnExportFolderThatIsALinkGetsTheWorkbookBehindIt) {
    QTemporaryDir synced;
    // The fixture has already made a real folder here, and a link cannot be created while the name
    // is taken.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(synced.path(), folder));
    add_record(add_main("Main"), today, 1.0);
    ASSERT_EQ(export_now(), std::nullopt);
    // The link itself must survive; an export that replaced it with a real folder would still pass
    // the check of exported() below.
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
    EXPECT_EQ(QDir(synced.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Export_Tidrello_2026_03_02.xlsx"});
    EXPECT_EQ(read_back(exported())["sheets"][0]["rows"].size(), 2u);
}

TEST_F(ExportFile, NoRecordsWriteNothing) {
    EXPECT_EQ(export_now(), std::nullopt);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// While it lives, the calling thread sees the file `over` covered by the file `by`, as a mount point: the
// system then refuses to replace it (EBUSY), as a program holding it open does elsewhere. Without the right
// to mount, `active()` is false and nothing changed.
class BusyFile {
public:
    BusyFile(const QString& over, const QString& by) {
        // The descriptor is taken before unshare because it is the way back: the destructor needs
        // it to return the thread to the namespace it came from. It is the thread's own entry, as
        // unshare moves only the calling thread.
        own_namespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (own_namespace_ < 0 || ::unshare(CLONE_NEWNS) != 0) {
            return;
        }
        unshared_ = true;
        // The mounts are made private first, since a bind mount under a shared root would spread
        // to the namespace the thread has left and be seen by the rest of the system. The second
        // mount runs only if the first one succeeded.
        active_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::mount(QFile::encodeName(by).constData(), QFile::encodeName(over).constData(), nullptr, MS_BIND,
                          nullptr) == 0;
    }
    ~BusyFile() {
        // Asks for unshared_ and not active_, because the thread may have left its namespace
        // although a mount then failed. The object must be destroyed on the thread that made it,
        // as setns acts on the calling thread. Once no one uses the left namespace, its mounts end
        // with it.
        if (unshared_) {
            ::setns(own_namespace_, CLONE_NEWNS);
        }
        if (own_namespace_ >= 0) {
            ::close(own_namespace_);
        }
    }
    // A copy would switch the namespace back and close the same descriptor a second time.
    BusyFile(const BusyFile&) = delete;
    BusyFile& operator=(const BusyFile&) = delete;
    bool active() const { return active_; }

private:
    int own_namespace_ = -1;
    bool unshared_ = false;
    bool active_ = false;
};

// Each way a workbook cannot be written gives its reason and where it lies, told in both languages.
TEST_F(ExportFile, AFailureNamesItsReasonAndWhereItLies) {
    add_record(add_main("Main"), today, 1.0);
    const std::optional<ordered_json> languages =
        json_util::read_file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    ASSERT_TRUE(languages.has_value());
    using Reason = SavingFailure::Reason;
    const QString other = path("other.xlsx");
    // A file can only be covered by another file, so this one exists to be laid over the export in
    // the last case.
    write_bytes(other, "another file");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Reason reason;
        // Where the failure must say it lies: the export folder for the first three cases, the
        // workbook itself when that is in use.
        QString place;
        const char* key;
    };
    // These live outside the lambdas so that the obstacle lasts until after the export; a local
    // object in `prepare` would be gone as soon as it returned.
    std::optional<OrdinaryUser> user;
    std::optional<FileSizeLimit> full_disk;
    std::optional<BusyFile> busy;
    const Case cases[] = {
        {"the folder is missing", [&] { QDir(folder).removeRecursively(); }, Reason::missing_folder, folder,
         "saving_reason_missing_folder"},
        {"the folder may not be written",
         [&] {
             // The mode bits alone would not stop a process running as root, so `user` is set as
             // well, after the mode has been changed.
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
             user.emplace();
         },
         Reason::no_permission, folder, "saving_reason_no_permission"},
        {"the disk is full", [&] { full_disk.emplace(0); }, Reason::disk_full, folder, "saving_reason_disk_full"},
        {"the file is in use",
         [&] {
             // The target must exist before it can be covered by a mount.
             write_bytes(exported(), "an earlier export");
             busy.emplace(exported(), other);
             if (!busy->active()) {
                 GTEST_SKIP() << "no right to mount here";
             }
         },
         Reason::in_use, exported(), "saving_reason_in_use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // GTEST_SKIP returns only from the lambda it stands in, so the test has to leave by itself
        // here. The case that may skip is the last, and the others have been checked by then.
        if (IsSkipped()) {
            return;
        }
        PassedTimesExport exporter(*db, *app, [this](const QString& key) { return sheet_names.value(key, key); });
        const std::optional<SavingFailure> failure = exporter.export_passed_times_df(folder);
        // The obstacles are removed before the first assertion, because ASSERT_TRUE leaves the
        // test on failure and the folder must be writable again for the cleanup.
        busy.reset();
        full_disk.reset();
        user.reset();
        restore_rights(dir.path());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->reason, c.reason) << failure->detail.toStdString();
        EXPECT_EQ(failure->place, c.place);
        EXPECT_EQ(failure->file, exported());
        for (const char* language : {"english", "german"}) {
            auto text = [&](const QString& key) {
                return json_util::to_q((*languages)[language][key.toStdString()].get<std::string>());
            };
            // The expected message is built by two replacements: the place goes into the text of
            // the reason, and that text into the "failure_reason" sentence, below the heading and
            // an empty line.
            EXPECT_EQ(failure->beneath("The Excel document could not be exported", text),
                      "The Excel document could not be exported\n\n" +
                          text("failure_reason").arg(text(c.key).arg(c.place)))
                << language;
        }
        // Gives the next case a fresh, empty folder, whether this one removed it, changed its
        // rights or left a file in it.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
    }
}

TEST_F(ExportFile, FailuresAreReportedAndLeaveAnEarlierExportWhole) {
    int main = add_main("Main");
    add_record(main, today, 1.0);
    ASSERT_EQ(export_now(), std::nullopt);
    const QByteArray earlier = read_bytes(exported());

    // A slash is not allowed in a sheet name, so this export fails over its content while the
    // folder is in order. The earlier file must keep its exact bytes and no second file may
    // appear.
    sheet_names["rate"] = "no/slash";
    EXPECT_TRUE(export_now().has_value());
    EXPECT_EQ(read_bytes(exported()), earlier);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Export_Tidrello_2026_03_02.xlsx"});

    // The valid name is restored so that the following failures can only come from the folder or
    // the file.
    sheet_names["rate"] = "Quote";
    QDir(folder).removeRecursively();
    EXPECT_TRUE(export_now().has_value());

    // A folder in the way of the file.
    QDir().mkpath(exported());
    EXPECT_TRUE(export_now().has_value());
    EXPECT_TRUE(QFileInfo(exported()).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

}  // namespace

namespace {

// The sheet names come from the language table: both delivered languages must give names the writer
// accepts.
TEST(ExportSheets, DeliveredLanguagesGiveValidSheetNames) {
    auto languages = json_util::read_file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    ASSERT_TRUE(languages.has_value());
    QTemporaryDir out;
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        QStringList names;
        // The names are collected in the order of sheet_keys because build_workbook assigns them
        // to the sheets by position.
        for (const QString& key : PassedTimesExport::sheet_keys) {
            names.append(json_util::to_q((*languages)[language][key.toStdString()].get<std::string>()));
        }
        auto sheets = PassedTimesExport::build_workbook({record(1, 1, "M", QDate(2026, 3, 2), 1)},
                                                        accounts_named({{1, "M"}}), names, "%1");
        const std::optional<SavingFailure> failure =
            PassedTimesExport::write_workbook(sheets, out.filePath(QString(language) + ".xlsx"));
        // The streamed message is evaluated only when the expectation fails, which is when
        // `failure` holds a value to read.
        EXPECT_FALSE(failure) << failure->detail.toStdString();
    }
}

}  // namespace
