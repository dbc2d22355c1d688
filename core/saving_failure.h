#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "platform/path_entry.h"

// Why a file could not be written, as the system or SQLite reported it, and where: what the end-of-work
// summary tells the user instead of a bare "failed" when the day's records could not be stored, and what
// an export or a copy that failed tells beneath its own words, so that the cause can be mended before
// it is tried again.
struct SavingFailure {
    // New reasons go at the end: the language keys follow this order.
    enum class Reason { missing_folder, no_permission, read_only_drive, disk_full, damaged, not_a_file, other, in_use,
                        not_a_folder, folder_not_made };
    Reason reason = Reason::other;
    // The file that could not be written (the database file for a saving), absolute.
    QString file;
    // Where the reason lies: the folder that cannot be found, the folder or file whose permission is
    // missing, the folder on the read-only or full drive, the name where something other than a file
    // stands (or, at the temporary name the encrypted file is written under, what is not the program's own),
    // the file that is in use, the name of a folder to be made where something else stands, the folder that
    // could not be made.
    QString place;
    // What stands at `place` when it is no file.
    PathEntry entry;
    // SQLite's or the system's own words, for a damaged file and for any other reason.
    QString detail;
    // SQLite reported the saving failed, and the file could not be read back to see whether it holds the
    // change; the reason is then why it could not be read.
    bool unconfirmed = false;

    // The failure that `error` reports for the database file `database_file`. A missing permission is
    // placed at the folder or the file that lacks it, looked at now.
    static SavingFailure of(const std::exception& error, const QString& database_file);
    // The failure that the system's error number `error_number` (0 when it was no system call's) reports
    // for writing `file`, with the writer's own words `detail`, placed as `of` places it.
    static SavingFailure of_system(int error_number, const QString& file, const QString& detail);
    // Why the folder `folder` could not be made, looked at now without making anything: a folder on the way
    // that is missing or may not be entered, something other than a folder at its name or at the name of
    // the folder it goes into, that folder's missing permission or full drive; else that it could not be
    // made, with nothing in its way to be seen any more.
    static SavingFailure of_folder(const QString& folder);

    // "NOT saved. Tidrello could not write <file>: <reason>." in the language of `text`, or that the saving
    // could not be confirmed.
    QString text(const std::function<QString(const QString&)>& text) const;
    // "failed", or "could not be confirmed", in the language of `text`.
    QString word(const std::function<QString(const QString&)>& text) const;
    // The reason alone, "the permission to write to <place> is missing", in the language of `text`.
    QString reason_text(const std::function<QString(const QString&)>& text) const;
    // `words` with the reason on a paragraph beneath them ("Reason: ...").
    QString beneath(const QString& words, const std::function<QString(const QString&)>& text) const;
    // "Tidrello could not write the database file <file>: <reason>." in the language of `text`: what a
    // change that failed tells beneath its word (or that it could not read the file back).
    QString could_not_write(const std::function<QString(const QString&)>& text) const;
};
