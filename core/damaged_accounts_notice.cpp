/*
 * Builds one message text from the damage findings handed to it, without reading the database or
 * showing anything itself. Findings pass from text() to one part builder per non-empty list. Each
 * builder runs its rows through the shared listed() helper, which decides how many rows get a line
 * of their own, and sets the result into a language text. The parts are then joined with a blank
 * line between them, and nothing is kept from one call to the next.
 */
#include "core/damaged_accounts_notice.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "core/numbers.h"

namespace {

// One line per item up to the bound, then one line for the rest.
template <typename Item, typename Line, typename Rest>
QString listed(const QList<Item>& items, Line line, Rest rest) {
    // With kNamed at 10, 11 items give 11 lines, while 12 give 10 lines and a summing line for the
    // other 2. The summing line therefore stands for two or more items, and its text can be worded
    // in the plural.
    const qsizetype named =
        items.size() <= DamagedAccountsNotice::kNamed + 1 ? items.size() : DamagedAccountsNotice::kNamed;
    QStringList lines;
    for (qsizetype i = 0; i < named; ++i) {
        lines.append(line(items[i]));
    }
    if (named < items.size()) {
        lines.append(rest(items.mid(named)));
    }
    return lines.join("\n");
}

}  // namespace

bool DamageFindings::damaged() const {
    // An orphan or a record without account is enough by itself. Backup rows count only when their
    // reason is a missing account, so this can be false while empty() is false too.
    return !orphans.isEmpty() || !records.isEmpty() ||
           std::any_of(backup.cbegin(), backup.cend(), [](const BackupWithoutClock& row) {
               return row.reason == NoClockReason::account_missing ||
                      row.reason == NoClockReason::main_account_missing;
           });
}

// The function is kept and called during each text(), so whatever it captures must live as long as
// this object.
DamagedAccountsNotice::DamagedAccountsNotice(std::function<QString(const QString&)> text, QString language)
    : language_text(std::move(text)), language_name(std::move(language)) {}

QString DamagedAccountsNotice::text(const DamageFindings& findings) const {
    if (findings.empty()) {
        return {};
    }
    // Every kind of damage in one box, each named once.
    QStringList parts;
    if (!findings.orphans.isEmpty()) {
        parts.append(orphans_part(findings.orphans));
    }
    if (!findings.records.isEmpty()) {
        parts.append(records_part(findings.records));
    }
    if (!findings.backup.isEmpty()) {
        parts.append(backup_part(findings.backup));
    }
    // Findings made up only of times of closed accounts end without this paragraph.
    if (findings.damaged()) {
        parts.append(language_text("damaged_accounts_repair"));
    }
    return parts.join("\n\n");
}

QString DamagedAccountsNotice::orphans_part(const QList<SubAccountWithoutMain>& orphans) const {
    const QString lines = listed(
        orphans,
        [this](const SubAccountWithoutMain& orphan) {
            return language_text("sub_account_without_main_account_line")
                .arg(orphan.name, orphan.account_id, orphan.main_id);
        },
        [this](const QList<SubAccountWithoutMain>& rest) {
            return language_text("sub_accounts_without_main_account_more").arg(rest.size());
        });
    return language_text("sub_accounts_without_main_account").arg(lines);
}

QString DamagedAccountsNotice::records_part(const QList<RecordsWithoutAccount>& records) const {
    auto totals = [](const QList<RecordsWithoutAccount>& accounts) {
        // Only the two number fields of this sum are used; its account id belongs to no account.
        RecordsWithoutAccount sum;
        for (const RecordsWithoutAccount& account : accounts) {
            sum.records += account.records;
            sum.hours += account.hours;
        }
        return sum;
    };
    const QString lines = listed(
        records,
        [this](const RecordsWithoutAccount& account) {
            // The numbers are turned into strings first so that one arg() call fills all places in
            // a single pass. Chained calls would search text already inserted for further place
            // markers.
            return language_text("records_without_account_line")
                .arg(language_text("missing_account").arg(account.account_id),
                     QString::number(account.records), hours(account.hours));
        },
        [this, &totals](const QList<RecordsWithoutAccount>& rest) {
            const RecordsWithoutAccount sum = totals(rest);
            return language_text("records_without_account_more")
                .arg(QString::number(rest.size()), QString::number(sum.records), hours(sum.hours));
        });
    // The heading's totals cover the whole list, named accounts included, whereas the summing line
    // above adds up only the accounts left unnamed.
    const RecordsWithoutAccount all = totals(records);
    return language_text("records_without_account")
        .arg(QString::number(all.records), hours(all.hours), lines);
}

QString DamagedAccountsNotice::backup_part(const QList<BackupWithoutClock>& backup) const {
    auto total = [](const QList<BackupWithoutClock>& rows) {
        double sum = 0;
        for (const BackupWithoutClock& row : rows) {
            sum += row.hours;
        }
        return sum;
    };
    const QString lines = listed(
        backup,
        [this](const BackupWithoutClock& row) {
            return language_text("backup_without_clock_line").arg(backup_account(row), hours(row.hours));
        },
        [this, &total](const QList<BackupWithoutClock>& rest) {
            // Here the hours are those of the unnamed rows alone; the heading below gets the total
            // of all rows.
            return language_text("backup_without_clock_more")
                .arg(QString::number(rest.size()), hours(total(rest)));
        });
    // The box comes before the question about the unfinished recording: it says what each answer does
    // with these times, in the answers' own words.
    return language_text("backup_without_clock")
        .arg(hours(total(backup)), lines, language_text("restore_recording"),
             language_text("save_and_start_new_recording"), language_text("start_new_recording"));
}

QString DamagedAccountsNotice::backup_account(const BackupWithoutClock& row) const {
    const QString& number = row.account_id;
    // There is no default label, so a compiler that checks switches can point out a reason added
    // later without a case. A missing account leaves the switch for the shared return below, which
    // shows its number alone.
    switch (row.reason) {
        case NoClockReason::account_missing:
            break;
        case NoClockReason::account_closed:
            return language_text("backup_account_closed").arg(row.name, number);
        case NoClockReason::main_account_missing:
            // A missing main account can be given only by its number, unlike a closed one, whose
            // name the row carries.
            return language_text("backup_sub_account_of_missing_main")
                .arg(row.name, number, QString::number(row.main_id));
        case NoClockReason::main_account_closed:
            return language_text("backup_sub_account_of_closed_main").arg(row.name, number, row.main_name);
    }
    return language_text("missing_account").arg(row.account_id);
}

QString DamagedAccountsNotice::hours(double value) const {
    return numbers::format_for_language(value, 2, language_name, true);
}
