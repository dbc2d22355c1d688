#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "sqlite_db_conn/records.h"

class App;
class SqlUserDataManager;

// The month summary of the recorded-times tab: one information table per month of the two-month window
// that has records, newest month first. Rows are label and value pairs; a generated row stays even when
// its label equals another's.
class MonthSummary {
  public:
    using Table = QList<QPair<QString, QString>>;
    // The language texts the summary needs, and the language whose number form it uses.
    struct Texts {
        QString analysis;
        QString hours;
        QString booked;
        QString language_name;
        // The name of a missing main account, %1 standing for its number.
        QString missing_account = "%1";
    };

    // `language_text` gives the current language's text of a key.
    MonthSummary(SqlUserDataManager& user_db, App& app, std::function<QString(const QString&)> language_text);

    QList<Table> get_passed_record_summary_dict_list();
    QList<Table> create_record_dict_summary_list(const RecordTable& records);

    // The summary of records whose main accounts are named in `accounts`.
    static QList<Table> summarise(const RecordTable& records, const AccountTable& accounts,
                                  const Texts& texts);

  private:
    Texts texts() const;

    SqlUserDataManager& user_db;
    App& main_app;
    std::function<QString(const QString&)> language_text;
};
