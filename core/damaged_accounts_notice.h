#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "sqlite_db_conn/records.h"

// What the start finds in a database that names accounts that are gone, and the times of an unfinished
// recording that continuing it would store as records instead of giving them to a clock.
struct DamageFindings {
    QList<SubAccountWithoutMain> orphans;  // sub-accounts whose main account is missing
    QList<RecordsWithoutAccount> records;  // records whose account is missing
    QList<BackupWithoutClock> backup;      // crash-backup times that get no clock

    bool empty() const { return orphans.isEmpty() && records.isEmpty() && backup.isEmpty(); }
    // Whether something names a missing account; the times of closed accounts alone need no repair.
    bool damaged() const;
};

// The text of the start's one box on such a database. Each list names its first accounts and sums up
// the rest in one line: a box of one line per missing account grew taller than the screen.
class DamagedAccountsNotice {
public:
    // A list of up to one more than this is named in full: its last line would take the room of the
    // summing line. A longer list names this many.
    static constexpr qsizetype kNamed = 10;

    // `language_text` gives the interface language's texts; `language_name` formats the hours.
    DamagedAccountsNotice(std::function<QString(const QString&)> language_text, QString language_name);

    // Empty when nothing was found.
    QString text(const DamageFindings& findings) const;

private:
    QString orphans_part(const QList<SubAccountWithoutMain>& orphans) const;
    QString records_part(const QList<RecordsWithoutAccount>& records) const;
    QString backup_part(const QList<BackupWithoutClock>& backup) const;
    // The account a crash-backup time belongs to, with why it gets no clock.
    QString backup_account(const BackupWithoutClock& row) const;
    QString hours(double value) const;

    std::function<QString(const QString&)> language_text;
    QString language_name;
};
