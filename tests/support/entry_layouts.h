#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <string>

// The kinds of entry a user's folder can hold at a name the program reads or writes, for tables of
// layouts: each test places one kind at one name and checks what the program makes of it.
enum class EntryKind {
    missing,
    // A regular file.
    file,
    // A link to a regular file that lies elsewhere.
    link,
    // A link to nothing (a drive not mounted, a file moved away).
    dangling_link,
    // A link that leads back to itself.
    link_loop,
    folder,
    fifo,
    socket,
    // A regular file that cannot be read (mode 000); only meaningful under OrdinaryUser when run as root.
    unreadable,
    // A regular file that can be read but not written (mode 444); the same caveat.
    read_only_file,
    // Folders that keep what they hold when a folder stands at the name already, and lack rights (the same
    // caveat): mode 000; mode 600 (listed but not entered); mode 300 (entered but not listed); mode 700
    // owned by another user, as a folder restored by an administrator is.
    closed_folder,
    unenterable_folder,
    unlistable_folder,
    foreign_folder,
    // A folder that can be entered and listed but not written (mode 555), as a copy from a read-only
    // medium is; the same caveat.
    read_only_folder,
    // What stands at the name stays as it is, on a drive mounted read-only: the test covers it with a
    // ReadOnlyMount (tests/support/read_only_mount.h) while the program looks.
    on_read_only_drive,
};

// The folder kinds that lack rights.
inline bool is_closed_folder(EntryKind kind) {
    return kind == EntryKind::closed_folder || kind == EntryKind::unenterable_folder ||
           kind == EntryKind::unlistable_folder || kind == EntryKind::foreign_folder ||
           kind == EntryKind::read_only_folder;
}

inline const char* entry_kind_name(EntryKind kind) {
    switch (kind) {
    case EntryKind::missing:
        return "missing";
    case EntryKind::file:
        return "file";
    case EntryKind::link:
        return "link";
    case EntryKind::dangling_link:
        return "dangling_link";
    case EntryKind::link_loop:
        return "link_loop";
    case EntryKind::folder:
        return "folder";
    case EntryKind::fifo:
        return "fifo";
    case EntryKind::socket:
        return "socket";
    case EntryKind::unreadable:
        return "unreadable";
    case EntryKind::read_only_file:
        return "read_only_file";
    case EntryKind::closed_folder:
        return "closed_folder";
    case EntryKind::unenterable_folder:
        return "unenterable_folder";
    case EntryKind::unlistable_folder:
        return "unlistable_folder";
    case EntryKind::foreign_folder:
        return "foreign_folder";
    case EntryKind::read_only_folder:
        return "read_only_folder";
    case EntryKind::on_read_only_drive:
        return "on_read_only_drive";
    }
    return "unknown";
}

// Where the file behind a `link` entry lies: a folder beside the one that holds the entry, named so that
// no program name can match it.
inline QString link_target_for(const QString& path) {
    const QFileInfo info(path);
    return QDir(info.absolutePath()).filePath("../elsewhere-" + info.fileName() + ".target");
}

// Puts an entry of `kind` at `path`, removing what stood there. `content` fills a file, the target of a
// link, and an unreadable file. False when the system refuses.
inline bool place_entry(const QString& path, EntryKind kind, const QByteArray& content = {}) {
    const QByteArray name = QFile::encodeName(path);
    QFileInfo existing(path);
    if (kind == EntryKind::on_read_only_drive) {
        return existing.exists();
    }
    if (is_closed_folder(kind)) {
        const bool folder = (existing.isDir() && !existing.isSymLink()) || place_entry(path, EntryKind::folder);
        switch (kind) {
        case EntryKind::unenterable_folder:
            return folder && ::chmod(name.constData(), 0600) == 0;
        case EntryKind::unlistable_folder:
            return folder && ::chmod(name.constData(), 0300) == 0;
        case EntryKind::foreign_folder:
            // A user id that no test runs as.
            return folder && ::chown(name.constData(), 54321, 54321) == 0 && ::chmod(name.constData(), 0700) == 0;
        case EntryKind::read_only_folder:
            return folder && ::chmod(name.constData(), 0555) == 0;
        default:
            return folder && ::chmod(name.constData(), 0) == 0;
        }
    }
    if (existing.isDir() && !existing.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        ::unlink(name.constData());
    }
    QDir().mkpath(existing.absolutePath());
    auto write_file = [&content](const QString& file) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(content) == content.size();
    };
    switch (kind) {
    case EntryKind::missing:
        return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
    case EntryKind::file:
        return write_file(path);
    case EntryKind::link: {
        const QString target = QDir::cleanPath(link_target_for(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        return write_file(target) && ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
    }
    case EntryKind::dangling_link:
        return ::symlink(QFile::encodeName(QDir::cleanPath(link_target_for(path)) + ".gone").constData(),
                         name.constData()) == 0;
    case EntryKind::link_loop:
        return ::symlink(QFile::encodeName(existing.fileName()).constData(), name.constData()) == 0;
    case EntryKind::folder:
        return QDir().mkpath(path);
    case EntryKind::fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case EntryKind::socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return bound;
    }
    case EntryKind::unreadable:
        return write_file(path) && ::chmod(name.constData(), 0) == 0;
    case EntryKind::read_only_file:
        return write_file(path) && ::chmod(name.constData(), 0444) == 0;
    case EntryKind::closed_folder:
    case EntryKind::unenterable_folder:
    case EntryKind::unlistable_folder:
    case EntryKind::foreign_folder:
    case EntryKind::read_only_folder:
    case EntryKind::on_read_only_drive:
        break;
    }
    return false;
}

// A regular file at `path` of a user that no test runs as, as one an administrator restored; false without
// the rights to give it away.
inline bool place_foreign_file(const QString& path, const QByteArray& content = "theirs") {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size()) {
        return false;
    }
    out.close();
    return ::chown(QFile::encodeName(path).constData(), 54321, 54321) == 0;
}

// The names in `folder`, hidden ones too, sorted.
inline QStringList names_in_folder(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Gives an entry and everything below it its rights back, so that a test's temporary folder can be
// removed whatever a layout did to it.
inline void restore_rights(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode)) {
        return;
    }
    ::chmod(name.constData(), S_ISDIR(status.st_mode) ? 0755 : 0644);
    if (S_ISDIR(status.st_mode)) {
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                         QDir::System);
        for (const QString& entry : entries) {
            restore_rights(QDir(path).filePath(entry));
        }
    }
}
