/*
 * Turns the time records into six sheets and writes them as one xlsx file. The records and
 * accounts are read from the user database, flattened into rows of typed cells, and those rows are
 * grouped into a daily rate sheet and four pivot sheets. Up to that point the sheets are plain
 * SheetModel values; only the writing half hands them to libxlsxwriter. The summaries find their
 * cells by column title, so the title list and the order in which a row is filled must stay in
 * step.
 */
#include "core/export_passed_times.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cerrno>
#include <array>
#include <map>

#include "core/app.h"
#include "core/data_views.h"
#include "core/numbers.h"
#include "core/time_source.h"
#include "platform/checked_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// build_workbook() takes its names by position, so the order here must match the order in which it
// appends the sheets.
const QStringList PassedTimesExport::sheet_keys = {
    "overview",
    "rate",
    "pivot_accounts_month_without_sub_accounts",
    "pivot_accounts_total_without_sub_accounts",
    "pivot_accounts_month_with_sub_accounts",
    "pivot_accounts_total_with_sub_accounts",
};

bool sheet_value_less(const SheetValue& first, const SheetValue& second) {
    // index() is the position in the variant's type list, so the order of the kinds follows the
    // declaration of SheetValue; reordering its types would reorder the pivot rows.
    if (first.index() != second.index()) {
        return first.index() < second.index();
    }
    if (const auto* text = std::get_if<QString>(&first)) {
        return view_text::less(*text, std::get<QString>(second));
    }
    if (const auto* number = std::get_if<double>(&first)) {
        return *number < std::get<double>(second);
    }
    if (const auto* date = std::get_if<QDate>(&first)) {
        return *date < std::get<QDate>(second);
    }
    // Two blanks: neither is less, so they count as equal and fall into the same group.
    return false;
}

namespace {

// Serves as the overview's header and as the index for column(). A new column must be added here
// and at the same place in record_columns().
const QStringList kRecordColumns = {
    "month",           "date",           "weekday",          "id",    "name",          "kind",
    "main_account",    "combined name",  "description_text", "group", "project_label", "order_label",
    "process_label",   "response_code",  "comment",          "hours", "booked",        "bookable",
    "date_expiration", "available_hours"};

// Monday first, to match QDate::dayOfWeek(), which counts from 1 for Monday to 7 for Sunday.
const std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};

// An unknown title gives -1, which is no valid index into a row, so callers must spell the titles
// exactly as in the list.
int column(const QString& header) { return static_cast<int>(kRecordColumns.indexOf(header)); }

// Compares keys cell by cell from the left, so the first key column sorts first and later ones
// only break ties. That brings equal values of the left columns next to each other, which
// merges_of() relies on.
struct KeyLess {
    bool operator()(const QList<SheetValue>& a, const QList<SheetValue>& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), sheet_value_less);
    }
};

// The 20 record columns of one record, with blank texts as the empty text and the no-budget and
// no-expiration values as " - ".
QList<SheetValue> record_columns(const RecordTableRow& record, const AccountNames& names) {
    using view_text::text;
    const QString name = names.of(record);
    const QString main_name = names.name(record.main_id);
    const bool main = record.account_kind == 1;
    QList<SheetValue> row;
    row.reserve(kRecordColumns.size());
    // The month is a text with the year first, so sorting it as text is also sorting by time. For
    // 2 March 2026 the cells are "2026-03", the date and "Monday" (dayOfWeek() 1, index 0). An
    // invalid date has dayOfWeek() 0, which would index before the array, hence the test.
    row << record.date_record.toString("yyyy-MM") << record.date_record
        << (record.date_record.isValid() ? QString::fromLatin1(kWeekdays[record.date_record.dayOfWeek() - 1])
                                         : QString())
        << static_cast<double>(record.accountid) << name << QString(main ? "main" : "sub") << main_name
        << (main ? name : name + " (" + main_name + ")") << text(record.description_text)
        << text(record.group_name) << text(record.project_label) << text(record.order_label)
        << text(record.process_label) << text(record.response_code) << text(record.response_text)
        << record.hours << QString(record.booked == 1 ? "booked" : "not booked")
        << QString(record.bookable == 1 ? "yes" : "no");
    // The column then mixes texts and dates. As texts sort before dates, accounts without an
    // expiration come ahead of dated ones where the other keys agree.
    if (record.date_expiration == no_expiration_date()) {
        row << QString(" - ");
    } else {
        row << record.date_expiration;
    }
    // A budget of 0 stands for no budget, so this column can hold a text too and must not be read
    // with std::get<double> unchecked.
    if (record.available_hours == 0) {
        row << QString(" - ");
    } else {
        row << record.available_hours;
    }
    return row;
}

// A run of equal values in a key column becomes one merged cell; a run ends where any key column to its
// left changes. The last key column is never merged.
QList<SheetMerge> merges_of(const QList<QList<SheetValue>>& rows, int key_count) {
    QList<SheetMerge> merges;
    // Equality comes from the ordering itself, so a run here agrees with what the pivot map takes
    // as the same key.
    auto same = [](const SheetValue& a, const SheetValue& b) {
        return !sheet_value_less(a, b) && !sheet_value_less(b, a);
    };
    for (int c = 0; c + 1 < key_count; ++c) {
        int start = 0;
        // Goes one step past the last row, so that a run reaching the end of the sheet is closed
        // as well.
        for (int r = 1; r <= rows.size(); ++r) {
            bool continues = r < rows.size();
            // Column c itself is part of the comparison. Two rows with the same project in
            // different months therefore do not share a project cell.
            for (int left = 0; continues && left <= c; ++left) {
                continues = same(rows[r][left], rows[r - 1][left]);
            }
            if (!continues) {
                // A run of one row is skipped, as the library refuses to merge a single cell. The
                // stored rows count the header: model rows 0 and 1 being equal gives start 0 and r
                // 2, so the merge covers sheet rows 1 to 2.
                if (r - 1 > start) {
                    merges.append({start + 1, r, c});
                }
                start = r;
            }
        }
    }
    return merges;
}

// Hours added up and written to the precision of what was added: the exact sum of records never has
// more decimals than its records, so the residue of binary addition (165.3845999999999 for 165.3846)
// is rounded away, and no more than that.
class HoursSum {
public:
    void add(double hours) {
        total += hours;
        decimals = std::max(decimals, numbers::decimals_of(hours));
    }
    // Adds the unrounded total, not value(), so rounding happens once at the end and does not pile
    // up over the groups.
    void add(const HoursSum& other) {
        total += other.total;
        decimals = std::max(decimals, other.decimals);
    }
    double value() const {
        // Adding 0.1 and 0.2 gives 0.30000000000000004 in binary; the longest addend has one
        // decimal, so the result is 0.3. The smaller of the two counts keeps a total such as 1
        // from 0.25 and 0.75 from being rounded to more places than it has.
        return numbers::round_half_even(total, std::min(decimals, numbers::decimals_of(total)));
    }

private:
    double total = 0;
    int decimals = 0;
};

SheetModel rate_sheet(const QString& name, const QList<QList<SheetValue>>& records) {
    struct Day {
        QList<SheetValue> keys;
        HoursSum booked;
        HoursSum not_booked;
    };
    // Ordered by date, so the rows come out in time order and the days of a month lie together for
    // the merge.
    std::map<QDate, Day> days;
    bool any_booked = false;
    bool any_not_booked = false;
    const int date_column = column("date");
    for (const QList<SheetValue>& record : records) {
        // std::get throws when the cell holds another type; record_columns() puts a QDate here
        // even for an invalid date.
        Day& day = days[std::get<QDate>(record[date_column])];
        // Set again for each record of the day, with the same result, since all three cells follow
        // from the date alone.
        day.keys = {record[column("month")], record[date_column], record[column("weekday")]};
        double hours = std::get<double>(record[column("hours")]);
        // Compares with the text record_columns() writes for the state, so the two must be changed
        // together.
        if (std::get<QString>(record[column("booked")]) == "booked") {
            day.booked.add(hours);
            any_booked = true;
        } else {
            day.not_booked.add(hours);
            any_not_booked = true;
        }
    }
    SheetModel sheet;
    sheet.name = name;
    sheet.header = {"month", "date", "weekday"};
    // A state that no record has gets no column. The row loop below repeats these conditions in
    // the same order, or the cells would slip under the wrong titles.
    if (any_booked) {
        sheet.header << "booked";
    }
    if (any_not_booked) {
        sheet.header << "not booked";
    }
    const bool both = any_booked && any_not_booked;
    if (both) {
        sheet.header << "Sum [h]"
                     << "Rate [%]";
    }
    for (const auto& [date, day] : days) {
        QList<SheetValue> row = day.keys;
        if (any_booked) {
            row << day.booked.value();
        }
        if (any_not_booked) {
            row << day.not_booked.value();
        }
        if (both) {
            // Works on a copy, as the day's own sums are still needed for the rate.
            HoursSum both_states = day.booked;
            both_states.add(day.not_booked);
            const double sum = both_states.value();
            row << sum;
            // Hours can add up to 0; the rate cell is then blank, which keeps the row as long as
            // the header without dividing by zero. With 6 hours booked and 2 not booked the sum is
            // 8 and the rate 75.
            if (sum != 0) {
                row << numbers::round_half_even(100.0 * day.booked.value() / sum, 0);
            } else {
                row << SheetValue{};
            }
        }
        sheet.rows.append(row);
    }
    // Of the three key columns only the month can form runs: each date has a single row, and the
    // weekday is the last key.
    sheet.merges = merges_of(sheet.rows, 3);
    return sheet;
}

// Hours summed per distinct combination of the key columns, in ascending key order; a monthly sheet adds
// each row's share of its month.
SheetModel pivot_sheet(const QString& name, const QList<QList<SheetValue>>& records, const QStringList& keys,
                       bool monthly) {
    std::map<QList<SheetValue>, HoursSum, KeyLess> sums;
    QList<int> key_columns;
    for (const QString& key : keys) {
        // Looked up once, outside the loop over the records.
        key_columns.append(column(key));
    }
    for (const QList<SheetValue>& record : records) {
        QList<SheetValue> key;
        for (int c : key_columns) {
            key.append(record[c]);
        }
        // The first record of a combination creates its sum at 0; later ones add to it.
        sums[key].add(std::get<double>(record[column("hours")]));
    }
    QMap<QString, HoursSum> month_totals;
    if (monthly) {
        for (const auto& [key, hours] : sums) {
            // Reads the month from the first key, so a monthly sheet must have "month" as its
            // first key column.
            month_totals[std::get<QString>(key[0])].add(hours);
        }
    }
    SheetModel sheet;
    sheet.name = name;
    sheet.header = keys;
    sheet.header << "hours";
    if (monthly) {
        sheet.header << "Percent of Month";
    }
    for (const auto& [key, hours] : sums) {
        QList<SheetValue> row = key;
        row << hours.value();
        if (monthly) {
            const double total = month_totals.value(std::get<QString>(key[0])).value();
            // A month whose hours add up to 0 gets a blank share. Otherwise 1 hour in a month of 3
            // gives 33.33.
            if (total != 0) {
                row << numbers::round_half_even(hours.value() / total * 100.0, 2);
            } else {
                row << SheetValue{};
            }
        }
        sheet.rows.append(row);
    }
    // The last key, the comment, keeps one cell per row, so each hours value has an unmerged cell
    // beside it.
    sheet.merges = merges_of(sheet.rows, static_cast<int>(keys.size()));
    return sheet;
}

// --- writing ---------------------------------------------------------------------------------------------

struct Formats {
    // The workbook owns the formats: they belong to the workbook that made them and are gone once
    // it is closed.
    lxw_format* header = nullptr;
    lxw_format* date = nullptr;
    lxw_format* merged = nullptr;
    lxw_format* merged_date = nullptr;
};

// Rows and columns count from 0, the header being row 0. Numbers take the text format as well;
// only dates use the other one.
lxw_error write_cell(lxw_worksheet* sheet, int row, int col, const SheetValue& value, lxw_format* text_format,
                     lxw_format* date_format) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    if (const auto* text = std::get_if<QString>(&value)) {
        // An empty cell is written only if it has a format to carry, as in a header or a merged
        // run; otherwise the sheet holds no cell there at all.
        if (text->isEmpty()) {
            return text_format ? worksheet_write_blank(sheet, r, c, text_format) : LXW_NO_ERROR;
        }
        return worksheet_write_string(sheet, r, c, text->toUtf8().constData(), text_format);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return worksheet_write_number(sheet, r, c, *number, text_format);
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0.0};
        // A spreadsheet stores a date as a day number, so without a date format the cell would
        // show that number.
        return worksheet_write_datetime(sheet, r, c, &when, date_format);
    }
    return text_format ? worksheet_write_blank(sheet, r, c, text_format) : LXW_NO_ERROR;
}

std::optional<QString> write_sheet(lxw_worksheet* sheet, const SheetModel& model, const Formats& formats) {
    auto check = [](lxw_error error) -> std::optional<QString> {
        if (error != LXW_NO_ERROR) {
            return QString::fromUtf8(lxw_strerror(error));
        }
        return std::nullopt;
    };
    // The last column is the header's size less one: 20 titles give columns 0 to 19. The lower
    // bound of 1 keeps an empty header from giving -1, which the cast would turn into a huge
    // column number.
    worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(std::max<qsizetype>(model.header.size(), 1) - 1),
                         16, nullptr);
    for (int c = 0; c < model.header.size(); ++c) {
        if (auto error = check(write_cell(sheet, 0, c, model.header[c], formats.header, formats.header))) {
            return error;
        }
    }
    for (int r = 0; r < model.rows.size(); ++r) {
        for (int c = 0; c < model.rows[r].size(); ++c) {
            // One row further down than in the model, since the header takes row 0.
            if (auto error = check(write_cell(sheet, r + 1, c, model.rows[r][c], nullptr, formats.date))) {
                return error;
            }
        }
    }
    // Has to follow the plain cells: merging blanks the rest of the range, so the repeated values
    // written above disappear. Done the other way round, they would land inside the merged cells.
    for (const SheetMerge& merge : model.merges) {
        // Back from sheet rows to model rows, which do not count the header.
        const SheetValue& value = model.rows[merge.first_row - 1][merge.column];
        bool is_date = std::holds_alternative<QDate>(value);
        lxw_format* format = is_date ? formats.merged_date : formats.merged;
        if (auto error = check(worksheet_merge_range(
                sheet, static_cast<lxw_row_t>(merge.first_row), static_cast<lxw_col_t>(merge.column),
                static_cast<lxw_row_t>(merge.last_row), static_cast<lxw_col_t>(merge.column), "", format))) {
            return error;
        }
        // The merge writes an empty text into its first cell; the value goes over it.
        if (auto error = check(write_cell(sheet, merge.first_row, merge.column, value, format, format))) {
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace

// The database and the app are held by reference and must outlive this object.
PassedTimesExport::PassedTimesExport(SqlUserDataManager& db, App& app,
                                     std::function<QString(const QString&)> text_of)
    : user_db(db), main_app(app), language_text(std::move(text_of)) {}

QString PassedTimesExport::export_file_name() const {
    return "Export_" + main_app.get_name() + "_" + main_app.time().now_local().date().toString("yyyy_MM_dd") +
           ".xlsx";
}

std::optional<SavingFailure> PassedTimesExport::export_passed_times_df(const QString& folder,
                                                                      QString* written_file) {
    try {
        RecordTable records = user_db.get_passed_times_with_accounts();
        // Looks like success to the caller; only `written_file`, left untouched, tells that there
        // was nothing to export.
        if (records.isEmpty()) {
            return std::nullopt;
        }
        QStringList names;
        for (const QString& key : sheet_keys) {
            names.append(language_text(key));
        }
        // The name once: an export that runs across midnight must report the file it wrote.
        const QString file = QDir(folder).filePath(export_file_name());
        std::optional<SavingFailure> failure = write_workbook(
            build_workbook(records, user_db.get_accounts_df(), names, language_text("missing_account")),
            file);
        if (!failure && written_file != nullptr) {
            *written_file = file;
        }
        return failure;
    } catch (const std::exception& error) {
        // The records could not be read.
        return SavingFailure::of(error, user_db.db_file_path());
    }
}

QList<SheetModel> PassedTimesExport::build_workbook(const RecordTable& records, const AccountTable& accounts,
                                                    const QStringList& sheet_names,
                                                    const QString& missing_account) {
    const AccountNames names = AccountNames::of(accounts, missing_account);
    // Each record is flattened once, and all six sheets work from these same rows, so their
    // figures cannot come from different readings of the records.
    QList<QList<SheetValue>> rows;
    rows.reserve(records.size());
    for (const RecordTableRow& record : records) {
        rows.append(record_columns(record, names));
    }
    // With fewer names than sheets, the remaining ones are called by their language key.
    auto sheet_name = [&sheet_names](int i) {
        return i < sheet_names.size() ? sheet_names[i] : sheet_keys[i];
    };

    QList<SheetModel> sheets;
    // One row per record in the order given, with no merges, so the sheet can be filtered and
    // sorted.
    SheetModel overview;
    overview.name = sheet_name(0);
    overview.header = kRecordColumns;
    overview.rows = rows;
    sheets.append(overview);
    sheets.append(rate_sheet(sheet_name(1), rows));
    // Without "name" among the keys, hours of a main account and its sub accounts fall into one
    // row as long as the other keys agree.
    sheets.append(pivot_sheet(
        sheet_name(2), rows,
        {"month", "project_label", "order_label", "process_label", "main_account", "comment"}, true));
    // Budget and expiration are keys here, not sums: accounts under one main account that differ
    // in either get separate rows.
    sheets.append(pivot_sheet(sheet_name(3), rows,
                              {"project_label", "order_label", "process_label", "main_account",
                               "available_hours", "date_expiration", "comment"},
                              false));
    // Adding "name" after "main_account" splits the hours by account, while the main account's
    // cell still merges over its accounts.
    sheets.append(pivot_sheet(
        sheet_name(4), rows,
        {"month", "project_label", "order_label", "process_label", "main_account", "name", "comment"}, true));
    sheets.append(pivot_sheet(sheet_name(5), rows,
                              {"project_label", "order_label", "process_label", "main_account", "name",
                               "available_hours", "date_expiration", "comment"},
                              false));
    return sheets;
}

std::optional<SavingFailure> PassedTimesExport::write_workbook(const QList<SheetModel>& sheets,
                                                               const QString& file_path) {
    QFileInfo target(file_path);
    // Tested first so that a missing folder is reported as such, before a temporary file is tried.
    if (!target.absoluteDir().exists()) {
        return SavingFailure::of_system(ENOENT, file_path,
                                        QString("the folder %1 does not exist").arg(target.absolutePath()));
    }
    // The workbook goes to a temporary file that the program's writer makes anew beside the target and
    // puts in its place once the workbook is whole: a failed write leaves an earlier export whole, and
    // a link standing at the export's name is replaced, never written through. The spreadsheet library
    // opens its file by a name; it is given the name of the writer's own open file, which leads nowhere
    // else whatever another process does to the folder meanwhile.
    CheckedFile out(target.absoluteFilePath());
    QString error;
    if (!out.open(&error)) {
        return SavingFailure::of_system(out.error_number(), file_path, error);
    }
    const QByteArray temporary_path = QFile::encodeName(out.open_file_name());

    // Cleared so that a value left by some earlier call is not reported as the reason.
    errno = 0;
    lxw_workbook* workbook = workbook_new(temporary_path.constData());
    if (!workbook) {
        return SavingFailure::of_system(errno, file_path, QString("%1 cannot be written").arg(file_path));
    }
    Formats formats;
    formats.header = workbook_add_format(workbook);
    format_set_bold(formats.header);
    formats.date = workbook_add_format(workbook);
    format_set_num_format(formats.date, "yyyy-mm-dd");
    formats.merged = workbook_add_format(workbook);
    // A merged cell can span many rows; top alignment puts its value level with the first of them.
    format_set_align(formats.merged, LXW_ALIGN_VERTICAL_TOP);
    formats.merged_date = workbook_add_format(workbook);
    format_set_align(formats.merged_date, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(formats.merged_date, "yyyy-mm-dd");

    std::optional<QString> failure;
    for (const SheetModel& model : sheets) {
        const QByteArray name = model.name.toUtf8();
        // Sheet names come from the caller and must meet the spreadsheet's rules: not too long,
        // free of certain characters and not used twice in the workbook.
        if (workbook_validate_sheet_name(workbook, name.constData()) != LXW_NO_ERROR) {
            failure = QString("the sheet name \"%1\" is not allowed").arg(model.name);
            break;
        }
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
        if (!sheet) {
            failure = QString("the sheet \"%1\" cannot be added").arg(model.name);
            break;
        }
        // Assigns and tests in one go: the reason is kept for the report after the loop.
        if ((failure = write_sheet(sheet, model, formats))) {
            break;
        }
    }
    // The workbook is closed here too, as that is what frees it. What it writes goes to the
    // temporary file, which is not committed on this path. The 0 stands for no system error; the
    // reason is in the text.
    if (failure) {
        workbook_close(workbook);
        return SavingFailure::of_system(0, file_path, *failure);
    }
    // The library writes the whole file as it closes the workbook; the system's reason of a failed write
    // (a full disk) is the last it met.
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    // Taken at once, before another call can change errno. From here on the workbook, its sheets
    // and its formats are freed, whether or not closing succeeded.
    const int close_error = errno;
    if (closed != LXW_NO_ERROR) {
        return SavingFailure::of_system(close_error, file_path, QString::fromUtf8(lxw_strerror(closed)));
    }
    // Only after the close, since the file has its contents only then. Each earlier return skips
    // this step and so leaves the target as it was.
    if (!out.commit(false, &error)) {
        return SavingFailure::of_system(out.error_number(), file_path, error);
    }
    return std::nullopt;
}
