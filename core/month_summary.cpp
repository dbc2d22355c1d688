/*
 * Adds up recorded hours by calendar month and main account and lays each month out as rows of
 * label and value. The records come from the database or from the caller; accounts and language
 * texts are fetched for them, and the static summarise then works from its arguments alone. It
 * makes one pass over the records and a second over the months, because a share needs the month's
 * full total.
 */
#include "core/month_summary.h"

#include <QMap>
#include <algorithm>

#include "core/app.h"
#include "core/data_views.h"
#include "core/numbers.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// The database and the app are held by reference, so both must outlive this object.
MonthSummary::MonthSummary(SqlUserDataManager& db, App& app, std::function<QString(const QString&)> text_of)
    : user_db(db), main_app(app), language_text(std::move(text_of)) {}

MonthSummary::Texts MonthSummary::texts() const {
    return {language_text("analysis"), language_text("hours"), language_text("booked"),
            main_app.get_setting("language_name"), language_text("missing_account")};
}

QList<MonthSummary::Table> MonthSummary::get_passed_record_summary_dict_list() {
    return create_record_dict_summary_list(user_db.get_passed_times_with_accounts(true));
}

QList<MonthSummary::Table> MonthSummary::create_record_dict_summary_list(const RecordTable& records) {
    // Without records there are no tables, and the accounts are not read at all.
    if (records.isEmpty()) {
        return {};
    }
    return summarise(records, user_db.get_accounts_df(), texts());
}

QList<MonthSummary::Table> MonthSummary::summarise(const RecordTable& records, const AccountTable& accounts,
                                                   const Texts& texts) {
    const AccountNames names = AccountNames::of(accounts, texts.missing_account);
    struct Month {
        QMap<QString, double> hours_by_main;
        double total = 0;
        double booked = 0;
    };
    QMap<QString, Month> months;
    for (const RecordTableRow& record : records) {
        // The first record of a month creates its entry with zero sums. With the year first in the
        // key, the map's text order is the order of time.
        Month& month = months[record.date_record.toString("yyyy-MM")];
        // Hours are keyed by name, so main accounts with equal names share one row.
        month.hours_by_main[names.name(record.main_id)] += record.hours;
        month.total += record.hours;
        if (record.booked == 1) {
            month.booked += record.hours;
        }
    }

    auto format = [&texts](double value, int decimals) {
        return numbers::format_for_language(value, decimals, texts.language_name, true);
    };
    QList<Table> summary;
    int k = 0;
    // Walks back from the end to put the newest month first, so the iterator steps before it is
    // read. k grows with each month: the newest month's labels are indented by one space, the next
    // one's by two.
    for (auto it = months.cend(); it != months.cbegin();) {
        --it;
        ++k;
        const Month& month = it.value();
        const QString indent(k, ' ');
        // A month whose hours add up to nothing has no share to show.
        const bool has_share = month.total != 0;
        QList<std::pair<QString, double>> mains;
        for (auto main = month.hours_by_main.cbegin(); main != month.hours_by_main.cend(); ++main) {
            mains.append({main.key(), main.value()});
        }
        // Most hours first; equal hours share a rank and then follow their names.
        std::stable_sort(mains.begin(), mains.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second) {
                return a.second > b.second;
            }
            return view_text::less(a.first, b.first);
        });
        Table table;
        table.append({it.key(), "#"});
        for (const auto& [name, hours] : mains) {
            QString value = format(hours, 1) + " h";
            if (has_share) {
                // 30 of 40 hours give 75 %. Shares are shown without decimals, so a month's shares
                // may not add up to 100.
                value = format(hours / month.total * 100.0, 0) + " %    " + value;
            }
            table.append({indent + name, value});
        }
        table.append({indent + texts.analysis, "-------------"});
        table.append({indent + texts.hours, format(month.total, 1) + " h"});
        table.append({indent + texts.booked,
                      has_share ? format(month.booked / month.total * 100.0, 0) + " %" : " - "});
        summary.append(table);
    }
    return summary;
}
