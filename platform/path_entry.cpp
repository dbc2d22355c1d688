#include "platform/path_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

FileKind file_kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::folder;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::fifo;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::socket;
    }
    if (S_ISCHR(mode)) {
        return FileKind::character_device;
    }
    if (S_ISBLK(mode)) {
        return FileKind::block_device;
    }
    return FileKind::other;
}

namespace {

// The permissions the running user lacks at a folder. The checks are the operations themselves, so that
// they hold for whatever rights the process has (access() would ask with the real user's).
// `vanished` as at denied_at_file.
unsigned denied_at_folder(const QString& folder, int* vanished = nullptr) {
    unsigned denied = 0;
    auto note = [vanished](unsigned lacking) {
        if (errno == EACCES) {
            return lacking;
        }
        if (vanished != nullptr && errno == ENOENT) {
            *vanished = errno;
        }
        return 0u;
    };
    struct stat status {};
    if (::stat(native(folder + "/.").constData(), &status) != 0) {
        denied |= note(permission::enter);
    }
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    } else {
        denied |= note(permission::list);
    }
    return denied;
}

// Without O_NONBLOCK an entry swapped for a FIFO since it was looked at would hold the open.
// `vanished` becomes ENOENT when the name went since it was looked at.
unsigned denied_at_file(const QString& file, int* vanished) {
    const int fd = ::open(native(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (errno == ENOENT) {
        *vanished = errno;
    }
    return errno == EACCES ? permission::read : 0;
}

// Writing cannot be tried without changing what stands there, so the system is asked, with the rights the
// operations themselves would have (AT_EACCESS: the effective ones, not the real user's).
WriteRight write_right(const QString& path) {
    if (::faccessat(AT_FDCWD, native(path).constData(), W_OK, AT_EACCESS) == 0) {
        return WriteRight::granted;
    }
    switch (errno) {
    case EROFS:
        return WriteRight::read_only_drive;
    case EACCES:
    case EPERM:
        return WriteRight::missing;
    default:
        // Nothing known against it: the write itself will tell.
        return WriteRight::granted;
    }
}

// Names `path` as out of reach behind the first folder on its way, from the top, that cannot be entered.
void deny_on_the_way(PathEntry& entry, const QString& path) {
    entry.kind = FileKind::no_permission;
    const QStringList parts = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split('/', Qt::SkipEmptyParts);
    QString folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += "/" + parts[i];
        const unsigned denied = denied_at_folder(folder);
        if (denied & permission::enter) {
            entry.denied = denied;
            entry.denied_path = folder;
            return;
        }
    }
    // The rights changed while it was looked at: its own folder stands for the way.
    entry.denied = permission::enter;
    entry.denied_path = QFileInfo(path).absolutePath();
}

}  // namespace

PathEntry inspect_path(const QString& path, const std::function<void()>& after_look) {
    PathEntry entry;
    struct stat status {};
    if (::lstat(native(path).constData(), &status) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            break;
        case EACCES:
            deny_on_the_way(entry, path);
            break;
        case ELOOP:
            entry.kind = FileKind::link_loop;
            break;
        default:
            entry.kind = FileKind::other;
            break;
        }
        return entry;
    }
    if (S_ISLNK(status.st_mode)) {
        entry.link = true;
        entry.target = QFileInfo(path).symLinkTarget();
        if (::stat(native(path).constData(), &status) != 0) {
            switch (errno) {
            case ENOENT:
            case ENOTDIR:
                entry.kind = FileKind::dangling_link;
                break;
            case ELOOP:
                entry.kind = FileKind::link_loop;
                break;
            case EACCES:
                deny_on_the_way(entry, entry.target);
                break;
            default:
                entry.kind = FileKind::other;
                break;
            }
            return entry;
        }
    }
    entry.kind = file_kind_of_mode(status.st_mode);
    if (after_look) {
        after_look();
    }
    int vanished = 0;
    if (entry.kind == FileKind::folder) {
        entry.denied = denied_at_folder(path, &vanished);
    } else if (entry.kind == FileKind::regular) {
        entry.denied = denied_at_file(path, &vanished);
    }
    // A name that went since the look is missing, not closed: nothing of a permission can be told of it.
    if (vanished != 0) {
        // Of a link, either the link went or what it led to.
        const bool link_stays = entry.link && ::lstat(native(path).constData(), &status) == 0;
        entry.kind = link_stays ? FileKind::dangling_link : FileKind::missing;
        entry.link = link_stays;
        entry.target = link_stays ? entry.target : QString();
        entry.denied = 0;
        return entry;
    }
    if (entry.kind == FileKind::folder || entry.kind == FileKind::regular) {
        entry.write = write_right(path);
    }
    if (entry.denied != 0) {
        entry.denied_path = QFileInfo(path).absoluteFilePath();
    }
    return entry;
}

QString file_kind_words(FileKind kind) {
    switch (kind) {
    case FileKind::regular:
        return "a file";
    case FileKind::missing:
        return "missing";
    case FileKind::folder:
        return "a folder";
    case FileKind::fifo:
        return "a FIFO";
    case FileKind::socket:
        return "a socket";
    case FileKind::character_device:
        return "a character device";
    case FileKind::block_device:
        return "a block device";
    case FileKind::dangling_link:
        return "a link that leads nowhere";
    case FileKind::link_loop:
        return "a link that leads back to itself";
    case FileKind::no_permission:
        return "behind a folder that cannot be entered";
    case FileKind::other:
        break;
    }
    return "a special file";
}
