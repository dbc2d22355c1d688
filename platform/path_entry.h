#pragma once

#include <QString>
#include <sys/types.h>

#include <functional>

// What a name leads to. A link is followed: a link to a file is that file. `dangling_link` and `link_loop`
// say why following a link failed, and `no_permission` that a folder on the way cannot be entered, so that
// nothing can be told about the name at all.
enum class FileKind {
    regular,
    missing,
    folder,
    fifo,
    socket,
    character_device,
    block_device,
    other,
    dangling_link,
    link_loop,
    no_permission,
};

// The permissions that the running user lacks at an entry, as flags.
namespace permission {
inline constexpr unsigned enter = 1;  // search a folder: reach the names in it
inline constexpr unsigned list = 2;   // read a folder: list the names in it
inline constexpr unsigned read = 4;   // read a file
}  // namespace permission

// Whether the running user may change what stands at a name: write a file, or make and remove names in a
// folder. A drive mounted read-only refuses everyone, whatever the permissions say.
enum class WriteRight { granted, missing, read_only_drive };

// What stands at a path, looked at once and without opening anything that could wait or act on being
// opened: only a regular file is opened (without waiting), to learn whether it can be read.
struct PathEntry {
    FileKind kind = FileKind::missing;
    // The name itself is a symbolic link, pointing to `target` (absolute).
    bool link = false;
    QString target;
    // The permissions lacking (`permission` flags) and where: the entry itself (a file that cannot be
    // read, a folder that cannot be entered or listed) or, for `no_permission`, the folder on the way
    // that cannot be entered.
    unsigned denied = 0;
    QString denied_path;
    // For a regular file or a folder (or a link to one): whether it can be written.
    WriteRight write = WriteRight::granted;

    // Something stands at the name, or cannot be ruled out.
    bool present() const { return kind != FileKind::missing; }
    // A regular file, or a link to one, that can be read.
    bool readable_file() const { return kind == FileKind::regular && (denied & permission::read) == 0; }
    // A folder, or a link to one, that can be entered and listed.
    bool open_folder() const {
        return kind == FileKind::folder && (denied & (permission::enter | permission::list)) == 0;
    }
    bool writable() const { return write == WriteRight::granted; }
};

// `after_look` runs between the look at the name and the opens that test the permissions, the moment at
// which another process could remove or swap the entry (a test acts there).
PathEntry inspect_path(const QString& path, const std::function<void()>& after_look = {});

// What `path` leads to; the kind of inspect_path.
inline FileKind file_kind(const QString& path) { return inspect_path(path).kind; }

// The kind of an entry of the mode `mode` (from stat), the entry itself: never `missing` or a link kind.
FileKind file_kind_of_mode(mode_t mode);

// Words for what stands at a path, for logs and internal errors ("a FIFO").
QString file_kind_words(FileKind kind);
