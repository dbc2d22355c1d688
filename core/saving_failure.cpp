#include "core/saving_failure.h"

#include <QDir>
#include <QFileInfo>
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

}  // namespace

SavingFailure SavingFailure::of(const std::exception& error, const QString& database_file) {
    SavingFailure failure;
    failure.file = database_file;
    const QString folder = QFileInfo(database_file).absolutePath();
    failure.place = folder;
    failure.detail = QString::fromUtf8(error.what());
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
        // Named where the right is missing as things stand now: the folder first, since without it neither
        // a journal nor a new file can be made. Where neither looks short of it, SQLite's word decides.
        const PathEntry folder_entry = inspect_path(folder);
        const PathEntry file_entry = inspect_path(database_file);
        const PathEntry* lacking = !folder_entry.writable() ? &folder_entry
                                   : !file_entry.writable() ? &file_entry
                                                            : nullptr;
        if (lacking != nullptr) {
            failure.place = lacking == &folder_entry ? folder : database_file;
            failure.reason = lacking->write == WriteRight::read_only_drive ? Reason::read_only_drive
                                                                           : Reason::no_permission;
        } else if (db_error->read_only() && !db_error->read_only_folder()) {
            failure.place = database_file;
        }
    }
    return failure;
}

QString SavingFailure::text(const std::function<QString(const QString&)>& text,
                            const QString& saving_button) const {
    return text("saving_not_saved").arg(QDir::toNativeSeparators(file), reason_text(text), saving_button);
}

QString SavingFailure::could_not_write(const std::function<QString(const QString&)>& text) const {
    return text("saving_could_not_write").arg(QDir::toNativeSeparators(file), reason_text(text));
}

QString SavingFailure::reason_text(const std::function<QString(const QString&)>& text) const {
    static const char* const keys[] = {"saving_reason_missing_folder",  "saving_reason_no_permission",
                                       "saving_reason_read_only_drive", "saving_reason_disk_full",
                                       "saving_reason_damaged",         "saving_reason_not_a_file",
                                       "saving_reason_other"};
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
