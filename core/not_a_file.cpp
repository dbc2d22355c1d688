/*
 * Turns what was found at a path into a message that tells the user why it cannot be used and what
 * to do about it. The functions that judge a PathEntry return no value when they have nothing to
 * report, while those for a leftover and for the lock file return a text in every case. Wording is
 * fetched by key through the caller's `text`, and english_text holds English wording under such
 * keys. A message is often built in two steps: a short phrase for the kind of entry or the missing
 * right is fetched first and then set into the sentence.
 */
#include "core/not_a_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace not_a_file {

namespace {

// The regular case serves folder_failure, where an ordinary file stands in a folder's place; the
// other callers deal with regular files before they ask. Kinds without a phrase of their own are
// listed instead of left to a default, so that a compiler can warn when FileKind gains a kind.
QString kind_key(FileKind kind) {
    switch (kind) {
    case FileKind::regular:
        return "file_kind_file";
    case FileKind::folder:
        return "file_kind_folder";
    case FileKind::fifo:
        return "file_kind_fifo";
    case FileKind::socket:
        return "file_kind_socket";
    case FileKind::character_device:
        return "file_kind_character_device";
    case FileKind::block_device:
        return "file_kind_block_device";
    case FileKind::link_loop:
        return "file_kind_link_loop";
    case FileKind::missing:
    case FileKind::dangling_link:
    case FileKind::no_permission:
    case FileKind::other:
        break;
    }
    return "file_kind_other";
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// "Tidrello cannot look into the folder <folder>: the permission to enter it is missing. ..."
QString folder_closed(const QString& shown, unsigned denied, const Texts& text) {
    const bool enter = (denied & permission::enter) != 0;
    const bool list = (denied & permission::list) != 0;
    // A single missing right gets its own phrase: with only the enter bit set, the one for
    // entering. Every other combination gets the joint phrase.
    const QString missing = enter && !list   ? text("permission_enter_missing")
                            : list && !enter ? text("permission_list_missing")
                                             : text("permission_enter_list_missing");
    // Both arguments go in with one call. In a chain of single calls, a "%2" inside the folder's
    // path would be taken for the next place to fill.
    return text("folder_no_permission").arg(shown, missing);
}

}  // namespace

QString english_text(const QString& key) {
    // The table is built once, on the first call. In the sentences %1 is the path, and %2 is the
    // kind, a link's target or the phrase for the missing rights; in file_kind_link %1 is the
    // target. A text may name %1 twice, since arg fills every place with that number.
    static const QHash<QString, QString> texts = {
        {"file_not_a_file", "Tidrello cannot read %1: it is %2, not an ordinary file. Nothing was changed. Put "
                            "the file itself back in its place, then start Tidrello again."},
        {"file_link_missing", "Tidrello cannot read %1: it is a link to %2, which cannot be reached. Nothing was "
                              "changed. If the file lies on a drive or in a synchronised folder that is not "
                              "available yet, connect the drive, then start Tidrello again."},
        {"file_no_permission", "Tidrello cannot read %1: the permission to read it is missing. Nothing was changed. "
                               "Give your user account the right to read the file (if another user or an "
                               "administrator restored it, ask them), then start Tidrello again."},
        {"folder_no_permission", "Tidrello cannot look into the folder %1: %2. Nothing was changed. Give your user "
                                 "account the rights to enter the folder and to list its entries (if another user "
                                 "or an administrator restored it, ask them), then start Tidrello again."},
        {"permission_enter_missing", "the permission to enter it is missing"},
        {"permission_list_missing", "the permission to list its entries is missing"},
        {"permission_enter_list_missing", "the permissions to enter it and to list its entries are missing"},
        {"folder_not_a_folder", "Tidrello cannot look into the folder %1: it is %2, not a folder. Nothing was "
                                "changed. Put the folder itself back in its place, then start Tidrello again."},
        {"folder_link_missing", "Tidrello cannot look into the folder %1: it is a link to %2, which cannot be "
                                "reached. Nothing was changed. If the folder lies on a drive or in a synchronised "
                                "folder that is not available yet, connect the drive, then start Tidrello again."},
        {"start_lock_not_a_file", "Tidrello cannot use its lock file %1: it is %2, not an ordinary file. Nothing "
                                  "was changed. Remove it, then start Tidrello again."},
        {"start_leftover_not_own",
         "Tidrello cannot start: %1 is %2. Under this name Tidrello keeps a file while it writes it, and it "
         "removes only its own files there. Your data was not changed. Move %1 out of the folder, then start "
         "Tidrello again."},
        {"start_lock_no_permission",
         "Tidrello cannot use its lock file %1: the permission to read it is missing, so it cannot tell whether "
         "Tidrello is running under another user account. Nothing was changed. If no Tidrello is running, remove "
         "the file, then start Tidrello again."},
        {"database_companion_not_a_file", "Tidrello cannot open its database: %1 is %2, not an ordinary file. Under this name SQLite keeps the unfinished changes to the database file beside it, and it cannot use what stands there. Nothing was changed. Move %1 out of the folder (the database file itself stays where it is), then start Tidrello again."},
        {"file_kind_file", "an ordinary file"},
        {"file_kind_link", "a link to %1"},
        {"file_kind_link_loop", "a link that leads back to itself"},
        {"file_kind_folder", "a folder"},
        {"file_kind_fifo", "a named pipe (FIFO)"},
        {"file_kind_socket", "a socket"},
        {"file_kind_character_device", "a character device"},
        {"file_kind_block_device", "a block device"},
        {"file_kind_other", "a special file"},
        {"file_kind_other_users_file", "a file of another user"},
        {"file_kind_other_users_folder", "a folder of another user"},
        {"start_leftover_not_own_folder",
         "Tidrello cannot start: %1 is %2. Under this name Tidrello keeps a folder while it imports an earlier "
         "installation, and it removes only a folder of its own there. Your data was not changed. Move %1 out of "
         "the folder, then start Tidrello again."},
    };
    // A key that is not in the table comes back as itself rather than as an empty text.
    return texts.value(key, key);
}

// No value means that the entry does not stand in the way: it is missing, or it is a regular file
// that can be read. Only the kind is judged here, not entry.link, so being a link is no failure in
// itself.
std::optional<QString> start_failure(const QString& shown, const PathEntry& entry, const Texts& text) {
    switch (entry.kind) {
    case FileKind::missing:
        return std::nullopt;
    case FileKind::regular:
        if (entry.readable_file()) {
            return std::nullopt;
        }
        return text("file_no_permission").arg(shown);
    case FileKind::dangling_link:
        return text("file_link_missing").arg(shown, native(entry.target));
    case FileKind::no_permission:
        // The message names the folder that refused access, not the entry asked for, because the
        // rights have to be changed there.
        return folder_closed(native(entry.denied_path), entry.denied, text);
    default:
        // A folder in the file's place, for example, is reported as "a folder, not an ordinary
        // file".
        return text("file_not_a_file").arg(shown, text(kind_key(entry.kind)));
    }
}

// The path is looked at anew on each call. `shown` goes into the message only and may be written
// differently from `path`.
std::optional<QString> start_failure_at(const QString& path, const QString& shown, const Texts& text) {
    return start_failure(shown, inspect_path(path), text);
}

std::optional<QString> kind_words(const PathEntry& entry, const Texts& text) {
    // The link is tested before the kind, so a link to an ordinary file is still described as a
    // link. Without this order it would get no words at all.
    if (entry.link) {
        return text("file_kind_link").arg(native(entry.target));
    }
    switch (entry.kind) {
    case FileKind::missing:
    case FileKind::regular:
    case FileKind::no_permission:
        return std::nullopt;
    default:
        return text(kind_key(entry.kind));
    }
}

// Stricter than start_failure, which it ends with: a link is refused here even when it leads to a
// readable file. What is left for start_failure is an entry that is missing, regular or behind a
// closed folder.
std::optional<QString> companion_failure(const QString& shown, const PathEntry& entry, const Texts& text) {
    // Moving a link aside never takes the changes of the file it leads to with it.
    if (const std::optional<QString> what = kind_words(entry, text)) {
        return text("database_companion_not_a_file").arg(shown, *what);
    }
    // A journal that cannot be read may still hold changes the database needs: never moved aside.
    return start_failure(shown, entry, text);
}

std::optional<QString> folder_failure(const QString& shown, const PathEntry& entry, const Texts& text) {
    switch (entry.kind) {
    case FileKind::missing:
        return std::nullopt;
    case FileKind::folder:
        // The right kind is not enough: the folder must also be open to the program, or the
        // message lists the rights it lacks.
        if (entry.open_folder()) {
            return std::nullopt;
        }
        return folder_closed(shown, entry.denied, text);
    case FileKind::dangling_link:
        return text("folder_link_missing").arg(shown, native(entry.target));
    case FileKind::no_permission:
        // Here a folder on the way is closed, so its path is named; in the case above it is the
        // folder itself, named as `shown`.
        return folder_closed(native(entry.denied_path), entry.denied, text);
    default:
        return text("folder_not_a_folder").arg(shown, text(kind_key(entry.kind)));
    }
}

std::optional<QString> write_failure(const QString& shown, const PathEntry& entry, const Texts& text) {
    // What cannot even be read is named by the texts for that.
    const bool folder = entry.open_folder();
    // An entry that cannot be read gives no value here, just as a writable one does. No value
    // therefore does not prove that the entry is usable; start_failure or folder_failure has to be
    // asked as well.
    if ((!folder && !entry.readable_file()) || entry.writable()) {
        return std::nullopt;
    }
    // A read-only drive has its own text, because new rights on the entry would not make it
    // writable.
    if (entry.write == WriteRight::read_only_drive) {
        return text("entry_on_read_only_drive").arg(shown);
    }
    return text(folder ? "folder_no_write_permission" : "file_no_write_permission").arg(shown);
}

// Expects an entry already known to stay, so there is no result for "nothing wrong". folder_name
// tells whether the program keeps a folder or a file under this name, and it picks the sentence at
// the end.
QString leftover_failure(const StayingEntry& entry, const Texts& text) {
    const QString shown = native(entry.path);
    QString what;
    if (entry.link) {
        // The target is read from the disk at this moment, not taken from the entry.
        what = text("file_kind_link").arg(native(QFileInfo(entry.path).symLinkTarget()));
    } else if (entry.kind == FileKind::regular) {
        // A file of the user's own stays only where the program keeps a folder.
        what = text(entry.users_own ? "file_kind_file" : "file_kind_other_users_file");
    } else if (entry.kind == FileKind::folder && entry.folder_name && !entry.users_own) {
        what = text("file_kind_other_users_folder");
    } else {
        // This also takes a folder of the user's own, and a folder of whatever owner that stands
        // under a file's name: both are simply "a folder".
        what = text(kind_key(entry.kind));
    }
    return text(entry.folder_name ? "start_leftover_not_own_folder" : "start_leftover_not_own").arg(shown, what);
}

// To be called only once the lock file has proved unusable: a regular file is reported as
// unreadable without a test of its rights.
QString lock_failure_at(const QString& path, const QString& shown, const Texts& text) {
    const PathEntry entry = inspect_path(path);
    // The link comes first, whatever it leads to, so that the user is told to remove the link and
    // sees where it points.
    if (entry.link) {
        return text("start_lock_not_a_file").arg(shown, text("file_kind_link").arg(native(entry.target)));
    }
    if (entry.kind == FileKind::no_permission) {
        return folder_closed(native(entry.denied_path), entry.denied, text);
    }
    if (entry.kind == FileKind::regular) {
        return text("start_lock_no_permission").arg(shown);
    }
    return text("start_lock_not_a_file").arg(shown, text(kind_key(entry.kind)));
}

}  // namespace not_a_file
