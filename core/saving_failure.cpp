#include "core/saving_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "core/database_names.h"
#include "core/not_a_file.h"
#include "platform/path_entry.h"
#include "platform/temporary_file.h"
#include "sqlite_db_conn/sqlite_db.h"

namespace {

using Reason = SavingFailure::Reason;

bool is_disk_full(int error_number) {
    return error_number == ENOSPC || error_number == EDQUOT || error_number == EFBIG;
}

bool is_denied(int error_number) {
    return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// A folder on the way that is gone: the drive was unplugged, the folder moved or renamed.
bool is_gone(int error_number) {
    return error_number == ENOENT || error_number == ENOTDIR || error_number == ENODEV ||
           error_number == ENXIO;
}

// Something else holds the file: a program that keeps it open and locked, or the system.
bool is_in_use(int error_number) { return error_number == EBUSY || error_number == ETXTBSY; }

// Places a missing permission where it lacks as things stand now: the folder first, since without it
// neither a journal, a temporary nor a new file can be made. False when neither looks short of it.
bool place_missing_right(SavingFailure& failure, const QString& folder) {
    const PathEntry folder_entry = inspect_path(folder);
    const PathEntry file_entry = inspect_path(failure.file);
    const PathEntry* lacking = !folder_entry.writable() ? &folder_entry
                               : !file_entry.writable() ? &file_entry
                                                        : nullptr;
    if (lacking == nullptr) {
        return false;
    }
    failure.place = lacking == &folder_entry ? folder : failure.file;
    failure.reason = lacking->write == WriteRight::read_only_drive ? Reason::read_only_drive : Reason::no_permission;
    return true;
}

// The outermost folder on the way to `folder` that is missing: the one the user has to bring back (the
// drive unplugged, the folder renamed); `folder` itself when it is there.
QString outermost_missing(const QString& folder) {
    QString missing = folder;
    while (!QFileInfo::exists(missing)) {
        const QString parent = QFileInfo(missing).absolutePath();
        if (parent == missing || QFileInfo::exists(parent)) {
            break;
        }
        missing = parent;
    }
    return missing;
}

}  // namespace

SavingFailure SavingFailure::of(const std::exception& error, const QString& database_file) {
    SavingFailure failure;
    failure.file = database_file;
    const QString folder = QFileInfo(database_file).absolutePath();
    failure.place = folder;
    failure.detail = QString::fromUtf8(error.what());
    if (const auto* unconfirmed = dynamic_cast<const NotConfirmed*>(&error);
        unconfirmed != nullptr && unconfirmed->read_back_failure) {
        try {
            std::rethrow_exception(unconfirmed->read_back_failure);
        } catch (const std::exception& read_back) {
            failure = of(read_back, database_file);
        }
        failure.unconfirmed = true;
        return failure;
    }
    const auto* db_error = dynamic_cast<const DbError*>(&error);
    if (db_error == nullptr) {
        return failure;
    }
    failure.detail = QString::fromLocal8Bit(db_error->reported_words());
    // SQLite opens its journal at the first write of each saving, and something other than a file may
    // have appeared there since the start looked.
    if (const auto* unreadable = dynamic_cast<const UnreadableFile*>(&error);
        unreadable != nullptr && not_a_file::kind_words(unreadable->entry)) {
        failure.reason = Reason::not_a_file;
        failure.place = unreadable->path;
        failure.entry = unreadable->entry;
        return failure;
    }
    const int system = db_error->system_errno();
    // The encrypted file is written under its temporary name first, and the writer leaves what stands
    // there when it is not the program's own (a FIFO, a folder, another user's file).
    if (system == EEXIST && db_error->sqlite_code() == 0) {
        const QString temporary = temporary_file_name(database_file);
        if (const PathEntry standing = inspect_path(temporary); standing.present()) {
            failure.reason = Reason::not_a_file;
            failure.place = temporary;
            failure.entry = standing;
            return failure;
        }
    }
    if (db_error->damaged_content()) {
        failure.reason = Reason::damaged;
    } else if (is_disk_full(system) || db_error->disk_full()) {
        failure.reason = Reason::disk_full;
    } else if (is_gone(system)) {
        failure.reason = Reason::missing_folder;
    } else if (is_denied(system) || db_error->read_only()) {
        failure.reason = system == EROFS ? Reason::read_only_drive : Reason::no_permission;
        // Where neither the folder nor the file looks short of the right, SQLite's word decides.
        if (!place_missing_right(failure, folder) && db_error->read_only() && !db_error->read_only_folder()) {
            failure.place = database_file;
        }
    }
    return failure;
}

SavingFailure SavingFailure::of_system(int error_number, const QString& file, const QString& detail) {
    SavingFailure failure;
    failure.file = QFileInfo(file).absoluteFilePath();
    const QString folder = QFileInfo(failure.file).absolutePath();
    failure.place = folder;
    failure.detail = detail;
    if (is_disk_full(error_number)) {
        failure.reason = Reason::disk_full;
    } else if (is_gone(error_number)) {
        failure.reason = Reason::missing_folder;
        failure.place = outermost_missing(folder);
    } else if (is_denied(error_number)) {
        failure.reason = error_number == EROFS ? Reason::read_only_drive : Reason::no_permission;
        // A folder on the way that could not be made lacks nothing: the right is missing where it was to be made.
        const QString missing = outermost_missing(folder);
        place_missing_right(failure, QFileInfo::exists(missing) ? missing : QFileInfo(missing).absolutePath());
    } else if (is_in_use(error_number)) {
        failure.reason = Reason::in_use;
        failure.place = failure.file;
    } else if (const PathEntry entry = inspect_path(failure.file); not_a_file::kind_words(entry)) {
        // A folder, a FIFO or a device at the name is never replaced by the write.
        failure.reason = Reason::not_a_file;
        failure.place = failure.file;
        failure.entry = entry;
    }
    return failure;
}

SavingFailure SavingFailure::of_folder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString first = outermost_missing(path);
    // A folder on the way is gone (a drive unplugged): that one is to be brought back, none made here.
    if (first != path) {
        return of_system(ENOENT, path, first);
    }
    const PathEntry entry = inspect_path(path);
    // A link to a drive that is not mounted: the folder it leads to is the one missing.
    if (entry.kind == FileKind::dangling_link) {
        SavingFailure failure = of_system(ENOENT, path, entry.target);
        failure.place = entry.target;
        return failure;
    }
    SavingFailure failure;
    failure.file = path;
    failure.place = path;
    // A folder on the way that may not be entered.
    if (entry.kind == FileKind::no_permission) {
        failure.reason = Reason::no_permission;
        failure.place = entry.denied_path;
        return failure;
    }
    // Something else at the folder's name, or at the name of the folder it goes into.
    const QString parent = QFileInfo(path).absolutePath();
    const PathEntry parent_entry = inspect_path(parent);
    for (const auto& [place, standing] : {std::pair{path, entry}, std::pair{parent, parent_entry}}) {
        if (standing.present() && standing.kind != FileKind::folder) {
            failure.reason = Reason::not_a_folder;
            failure.place = place;
            failure.entry = standing;
            return failure;
        }
    }
    // Looked at, never tried: trying to make it again could leave a folder made where the caller failed.
    if (!parent_entry.writable()) {
        failure.reason =
            parent_entry.write == WriteRight::read_only_drive ? Reason::read_only_drive : Reason::no_permission;
        failure.place = parent;
        return failure;
    }
    struct statvfs drive {};
    if (::statvfs(QFile::encodeName(parent).constData(), &drive) == 0 &&
        (drive.f_bavail == 0 || (drive.f_files != 0 && drive.f_favail == 0))) {
        failure.reason = Reason::disk_full;
        failure.place = parent;
        return failure;
    }
    // Nothing in the way can be seen any more (the folder made meanwhile, room freed on the drive).
    failure.reason = Reason::folder_not_made;
    return failure;
}

QString SavingFailure::could_not_write(const std::function<QString(const QString&)>& text) const {
    return text(unconfirmed ? "saving_could_not_confirm" : "saving_could_not_write")
        .arg(QDir::toNativeSeparators(file), reason_text(text));
}

QString SavingFailure::reason_text(const std::function<QString(const QString&)>& text) const {
    static const char* const keys[] = {"saving_reason_missing_folder",  "saving_reason_no_permission",
                                       "saving_reason_read_only_drive", "saving_reason_disk_full",
                                       "saving_reason_damaged",         "saving_reason_not_a_file",
                                       "saving_reason_other",           "saving_reason_in_use",
                                       "saving_reason_not_a_folder",    "saving_reason_folder_not_made"};
    const QString shown_place = QDir::toNativeSeparators(place);
    if (reason == Reason::not_a_file && place == temporary_file_name(file)) {
        // The writer leaves what is not its own where it stands; a regular file there is another user's.
        const QString what = entry.kind == FileKind::regular && !entry.link
                                 ? text("file_kind_other_users_file")
                                 : not_a_file::kind_words(entry, text).value_or(QString());
        return text("saving_reason_temporary_not_own").arg(shown_place, what);
    }
    if (reason == Reason::not_a_file) {
        // SQLite's own file beside the database is moved aside; the database file itself never is.
        const bool companion = database_names::is_sqlite_companion(place);
        return text(companion ? "saving_reason_companion_not_a_file" : keys[static_cast<int>(reason)])
            .arg(shown_place, not_a_file::kind_words(entry, text).value_or(QString()));
    }
    // A damaged file and any other reason are told in SQLite's or the system's words, the others by place.
    const bool in_words = reason == Reason::damaged || reason == Reason::other;
    return text(keys[static_cast<int>(reason)]).arg(in_words ? detail : shown_place);
}

QString SavingFailure::text(const std::function<QString(const QString&)>& text) const {
    return text(unconfirmed ? "saving_not_confirmed" : "saving_not_saved")
        .arg(QDir::toNativeSeparators(file), reason_text(text));
}

QString SavingFailure::word(const std::function<QString(const QString&)>& text) const {
    return text(unconfirmed ? "could_not_be_confirmed" : "failed");
}

QString SavingFailure::beneath(const QString& words, const std::function<QString(const QString&)>& text) const {
    return words + "\n\n" + text("failure_reason").arg(reason_text(text));
}
