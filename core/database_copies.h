#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The end-of-work copies that can take the place of a live database file that is damaged or missing: only
// a copy that opens and passes the start's full check (the tables as the program makes them, every page
// and every index) is one to go on with. A copy that can merely be read may be empty, hold random bytes or
// be damaged itself, and copying it over the live file would lose what the live file still holds.
//
// A copy is only ever read: a plain one is opened read-only as a file that does not change, so that SQLite
// neither takes a lock nor rolls a journal into it, and a container is read and checked in memory.
class DatabaseCopies {
  public:
    enum class Check {
        // Opens and passes the full check.
        whole,
        // Empty, damaged, or no database of the program's at all.
        not_whole,
        // SQLite's unfinished changes lie beside it: the copy as it stands is not whole without them, and
        // opening it with them would write them into it.
        not_checked,
        // A container, the password not known: its gzip stream inflates whole to a token's form, and only
        // the password can tell what the token holds.
        form_whole,
    };
    struct Copy {
        QString path;  // absolute
        Check check;
    };

    // `db_config` as the live file is opened with. An encrypted copy is read with the key of `password`,
    // the one just given; without a value only its form is checked. The password's bytes are wiped when
    // the object goes.
    DatabaseCopies(QString working_folder, QString db_config, std::optional<QByteArray> password);
    ~DatabaseCopies();
    DatabaseCopies(const DatabaseCopies&) = delete;
    DatabaseCopies& operator=(const DatabaseCopies&) = delete;

    // The copies of the live file of `ending` that stand as files that can be read, the later one first,
    // each with what its check found. Nothing else could pass, and nothing waits at a FIFO.
    QList<Copy> copies(const QString& ending) const;
    // What the check finds of the copy at `path` (absolute).
    Check check(const QString& path) const;

  private:
    Check check_plain(const QString& path) const;
    Check check_container(const QString& path) const;

    QString working_folder_;
    bool encrypted_;
    std::optional<QByteArray> password_;
};
