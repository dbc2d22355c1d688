#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

#include "core/saving_failure.h"
#include "sqlite_db_conn/records.h"

class App;
class SqlUserDataManager;

// One cell of a sheet: blank, a text, a number or a date.
using SheetValue = std::variant<std::monostate, QString, double, QDate>;

// Orders cells: blank, then texts (by character code), then numbers, then dates.
bool sheet_value_less(const SheetValue& first, const SheetValue& second);

// A run of equal key values shown as one cell: rows counted from the header row (0).
struct SheetMerge {
    int first_row = 0;
    int last_row = 0;
    int column = 0;
    bool operator==(const SheetMerge&) const = default;
};

struct SheetModel {
    QString name;
    QStringList header;
    QList<QList<SheetValue>> rows;
    QList<SheetMerge> merges;
};

// The spreadsheet export of all records: a sheet of every record and five summaries.
class PassedTimesExport {
  public:
    // The language keys of the sheet names, in sheet order.
    static const QStringList sheet_keys;

    PassedTimesExport(SqlUserDataManager& user_db, App& app,
                      std::function<QString(const QString&)> language_text);

    // Writes the workbook of all records into `folder`, replacing an earlier export of the same day. With no
    // records nothing is written. No value on success or when there was nothing to write; otherwise why the
    // workbook could not be written (an earlier file of the same name is then left as it was). On success
    // `written_file` receives the file's path (it stays empty when nothing was written).
    std::optional<SavingFailure> export_passed_times_df(const QString& folder, QString* written_file = nullptr);
    // "Export_Tidrello_2026_03_02.xlsx" for today.
    QString export_file_name() const;

    // The six sheets of the records; main-account names come from `accounts`, and an account missing
    // from it is named by `missing_account` (%1 standing for its number).
    static QList<SheetModel> build_workbook(const RecordTable& records, const AccountTable& accounts,
                                            const QStringList& sheet_names, const QString& missing_account);
    // Writes the sheets through a temporary file in the target's folder that then replaces the target.
    static std::optional<SavingFailure> write_workbook(const QList<SheetModel>& sheets, const QString& file_path);

  private:
    SqlUserDataManager& user_db;
    App& main_app;
    std::function<QString(const QString&)> language_text;
};
