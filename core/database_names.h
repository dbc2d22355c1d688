#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Where the database of each configuration keeps its file in the working folder. Every path to a
// database file is built from these.
namespace database_names {

// The folder of the database files, relative to the working folder.
QString folder();
// The file name without suffix and ending.
QString name();
// The file ending per database configuration; the user-name configuration shares the encrypted one.
const QMap<QString, QString>& ending_dict();
// The distinct endings, the encrypted one first.
const QStringList& endings();
// name() + `suffix` + `ending`: the live file, or with a suffix one of its end-of-work copies.
QString file_name(const QString& ending, const QString& suffix = {});
// The same inside folder(), relative to the working folder.
QString file(const QString& ending, const QString& suffix = {});

// What SQLite keeps beside a plain database file, appended to its name: the rollback journal and the
// write-ahead log, which hold changes not yet in the file, then the log's shared memory.
const QStringList& sqlite_companions();
// The first two: the ones whose changes SQLite writes into whatever file stands at the database's name.
const QStringList& sqlite_journals();
// True when `file` is named as one of them.
bool is_sqlite_companion(const QString& file);
// The name SQLite gives those files of `database_file`: SQLite resolves every link on the way to the
// database file and keeps them beside the file itself. A database file that does not stand (yet) keeps
// its own name.
QString companions_stem(const QString& database_file);

}  // namespace database_names
