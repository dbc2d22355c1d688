#pragma once

#include <QString>
#include <functional>

class OpenFolder;

// File copies that never leave a torn target and never copy a file onto itself, and removals that stay in
// their folder.
namespace file_copy {

// Copies `source` to `destination` through a temporary file in the destination's folder that is renamed
// over the target, so the target is either the old file or the whole new one. False, with the reason
// in `error`, when the source cannot be read (or is no regular file, which is never waited for: see
// ReadableFile), the target cannot be written or both are the same file.
bool copy_atomically(const QString& source, const QString& destination, QString* error = nullptr);

// Whether a regular file stands at `path` itself, not a link to one: only such a file can be one of the
// program's own copies.
bool is_own_file(const QString& path);

// The absolute path with every link resolved; the part that does not exist yet is appended as written.
QString canonical_path(const QString& path);

// True when `path` is `folder` itself or lies anywhere inside it (links resolved).
bool is_same_or_inside(const QString& path, const QString& folder);

// The moments at which another process could change the folders while a copy runs; a test acts there.
struct CopyMoments {
    // After a folder on the way is made (or found) and before it is opened; given its path relative to
    // the copy's folder, the empty text for that folder itself.
    std::function<void(const QString& folder)> before_opening;
    // Once the target's folder is open, before the first byte is written.
    std::function<void()> before_write;
};

// Copies `source` to `relative` inside `folder` (made, with missing sub-folders, when absent) without ever
// writing outside `folder`: the folder is opened once and every part below it is looked up from it without
// following a link, so a link standing at the target is replaced by the copy instead of being written
// through, and a link on the way refuses the copy, even one that another process plants while the copy
// runs. The copy goes through a temporary file renamed over the target.
// `folder` is the resolved path (canonical_path) of the chosen folder: the caller follows a chosen folder
// that is a link once, and checks where it leads, before the copy starts; a link standing at the resolved
// place can only have been put there since, and is refused like any link below it.
// On failure `error_number` receives the error number of the writing step that failed (0 when it was no
// system call's, or when the source could not be read).
bool copy_into_folder(const QString& source, const QString& folder, const QString& relative,
                      QString* error = nullptr, const CopyMoments& moments = {}, int* error_number = nullptr);

// Renews the two copies `latest` and `previous` of `source` in `folder`: `source` is copied in full beside
// `latest`, then `previous` takes what `latest` held and the copy takes the place of `latest`, each in one
// rename on the open folder. Every name holds either what it held or its new content at every moment (but
// on a file system that gives a file one name only, such as FAT, where `latest` is missing between the
// two renames), so a process killed at any step leaves whole copies, and at most a temporary
// (temporary_file_name) that the next rotation and the next start remove. A copy that cannot be written
// leaves both as they were. Only the program's own copy moves on: a link at `latest` is replaced by the new
// copy, and one at `previous` goes, as a link. False, with the reason in `error`, when the source cannot be
// read or a step failed.
bool rotate_copies(const QString& source, const OpenFolder& folder, const QString& latest,
                   const QString& previous, QString* error = nullptr);

enum class Removal {
    // The entry is gone, or was never there.
    done,
    // A sub-folder on the way is a link: what lies behind it belongs elsewhere and is left alone.
    behind_link,
    // The entry is a link and was asked to stay one: removing it would leave its target behind unnoticed.
    link_kept,
    failed,
};
enum class AtLink { remove_link, keep_link };
// Removes the file `relative` below `folder` when it is the folder's own: a link is never followed, it is
// removed as a link or (`keep_link`) left, and nothing is removed through a linked sub-folder.
Removal remove_own_file(const QString& folder, const QString& relative, AtLink at_link = AtLink::remove_link);

// Gives the file `from` in `folder` the name `to` only while nothing stands at `to` (a link, even one to
// nothing, counts), by one rename that refuses a name that is taken. Where the rename cannot refuse (a file
// system or a kernel without it, a sandbox that forbids it), a second name is made, which is refused the
// same way, and the first removed; only on a file system without second names is `to` looked at just
// before a plain rename. False with `errno` set (EEXIST when the name is taken).
bool move_without_replacing(const OpenFolder& folder, const QString& from, const QString& to);

}  // namespace file_copy
