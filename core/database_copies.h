#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class App;

// The end-of-work copies that can take the place of a live database file that is damaged or missing: only
// a copy that opens and passes the start's full check (the tables as the program makes them, every page
// and every index) is one to go on with. A copy that can merely be read may be empty, hold random bytes or
// be damaged itself, and copying it over the live file would lose what the live file still holds.
class DatabaseCopies {
  public:
    // `db_config` and `password` as the live file is opened with: an encrypted copy is read with the key
    // of the password just given. The password's bytes are wiped when the object goes.
    DatabaseCopies(App& app, QString db_config, QByteArray password);
    ~DatabaseCopies();
    DatabaseCopies(const DatabaseCopies&) = delete;
    DatabaseCopies& operator=(const DatabaseCopies&) = delete;

    // The copies of the live file of `ending` that pass the check, the later one first, absolute.
    QStringList whole(const QString& ending) const;
    // Whether the copy with `suffix` of the live file of `ending` opens and passes the check.
    bool is_whole(const QString& ending, const QString& suffix) const;

  private:
    App& app_;
    QString db_config_;
    QByteArray password_;
};
