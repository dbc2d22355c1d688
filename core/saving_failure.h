#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "platform/path_entry.h"

// Why the day's records could not be stored, as the system or SQLite reported it, and where: what the
// end-of-work summary tells the user instead of a bare "failed", so that the cause can be mended before
// the saving is tried again.
struct SavingFailure {
    enum class Reason { missing_folder, no_permission, read_only_drive, disk_full, damaged, not_a_file, other };
    Reason reason = Reason::other;
    // The database file that could not be written, absolute.
    QString file;
    // Where the reason lies: the folder that cannot be found, the folder or file whose permission is
    // missing, the folder on the read-only or full drive, the name where something other than a file stands
    // (or, at the temporary name the encrypted file is written under, what is not the program's own).
    QString place;
    // What stands at `place` when it is no file.
    PathEntry entry;
    // SQLite's or the system's own words, for a damaged file and for any other reason.
    QString detail;

    // The failure that `error` reports for the database file `database_file`. A missing permission is
    // placed at the folder or the file that lacks it, looked at now.
    static SavingFailure of(const std::exception& error, const QString& database_file);
    // "NOT saved: Tidrello could not write <file>: <reason>. ..." in the language of `text`, naming the
    // button `saving_button` that saves the kept times once the cause is mended.
    QString text(const std::function<QString(const QString&)>& text, const QString& saving_button) const;
    // "Tidrello could not write the database file <file>: <reason>." in the language of `text`: what a
    // change that failed tells beneath its word "failed".
    QString could_not_write(const std::function<QString(const QString&)>& text) const;
    // The reason alone ("the disk of <folder> is full") in the language of `text`.
    QString reason_text(const std::function<QString(const QString&)>& text) const;
};
