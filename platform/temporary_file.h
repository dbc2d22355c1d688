#pragma once

#include <sys/stat.h>

#include <QList>
#include <QString>
#include <optional>

#include "platform/open_folder.h"
#include "platform/path_entry.h"

// The names under which the program builds a file before it puts it in place, and the removal of what a
// write cut short (a kill, a crash, a power cut) leaves at them. Each target has one such name, beside it,
// so that the next write of the target and the next start know what to look for; nothing at a name of
// another form is ever touched.

// "<target>.tidrello-tmp": the name of the temporary of the entry `target` in its own folder.
QString temporary_file_name(const QString& target);

// An entry at a name of the program's leftovers that stays where it is.
struct StayingEntry {
    // The folder's path and the name.
    QString path;
    // What stands there, the entry itself (a link is never followed). It stays because it is not the
    // program's own: a folder, a FIFO, a socket, a device, a file of another user (`regular`), or a link
    // where the program keeps a folder ...
    FileKind kind = FileKind::other;
    bool link = false;
    // ... or it is, and removing it failed with this error number (a folder that cannot be written).
    int error = 0;
    // The program keeps a folder at this name (the import's staging folder), not a file.
    bool folder_name = false;
    // What stands there is the user's own (see is_users_own): it stays only for what it is.
    bool users_own = false;

    bool foreign() const { return error == 0; }
};

// Whether the entry `entry` of the folder open at `folder` is the user's own: its owner is the running
// user, or the folder is one the user may write and that shows the user, or that same owner, as its own.
// A mount that maps owners (sshfs without idmap, CIFS without uid=) shows another owner for what the user
// wrote there, and whatever lies in a folder the user owns and may write is the user's to remove.
bool is_users_own(int folder, const struct stat& entry);

// Removes what a cut-short write of `target` left in `folder`: its temporary, SQLite's rollback journal of
// a temporary database made there ("<temporary>-journal") and the temporary through which an encrypted
// one is written ("<temporary>.tidrello-tmp"), and the temporaries of the writer before this
// one, "<target>.<8 hex digits>.new". Only the program's own goes: a regular file of the user's own
// (is_users_own), or a link, which is removed as a link and never followed. Returns what stays; nothing when all went.
QList<StayingEntry> remove_stale_temporaries(const OpenFolder& folder, const QString& target);

// Removes the entry `name` of `folder` by the same rule; nothing happens when it is missing.
std::optional<StayingEntry> remove_own_entry(const OpenFolder& folder, const QString& name);

// Removes the folder `name` of `folder` with everything in it when it is a real folder of the user's own,
// as one the program made for itself is; in it, each entry goes by the same rule (folders of the user's
// own with what they hold). Anything else at the name, a link included, stays, and so does what is not the
// program's own inside, with the folders around it. Returns what stays.
QList<StayingEntry> remove_own_folder(const OpenFolder& folder, const QString& name);
