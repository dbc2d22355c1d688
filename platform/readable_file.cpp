#include "platform/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileKind kind_of_mode(mode_t mode) {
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

QString system_reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

FileKind file_kind(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return FileKind::missing;
    }
    return kind_of_mode(status.st_mode);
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
    case FileKind::other:
        break;
    }
    return "a special file";
}

ReadableFile::ReadableFile(const QString& path) : path_(path), file_(path) {}

bool ReadableFile::fail(FileKind kind, const QString& reason) {
    kind_ = kind;
    error_ = QString("%1 cannot be read (%2)").arg(path_, reason);
    return false;
}

bool ReadableFile::open() {
    const FileKind seen = file_kind(path_);
    if (seen == FileKind::missing) {
        return fail(seen, "it is missing");
    }
    if (seen != FileKind::regular) {
        return fail(seen, "it is " + file_kind_words(seen) + ", not a file");
    }
    // Without O_NONBLOCK, a FIFO swapped in after the look would hold the open until a writer comes.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT ? FileKind::missing : FileKind::regular, system_reason(code));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(FileKind::regular, system_reason(code));
    }
    const FileKind opened = kind_of_mode(status.st_mode);
    if (opened != FileKind::regular) {
        ::close(fd);
        return fail(opened, "it is " + file_kind_words(opened) + ", not a file");
    }
    // Reads of a regular file never wait, whatever the flag says; it is cleared so that they behave as
    // after any open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    kind_ = FileKind::regular;
    if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FileKind::regular, file_.errorString());
    }
    return true;
}

std::optional<QByteArray> read_regular_file(const QString& path, qint64 max_bytes, FileKind* kind,
                                            QString* error) {
    ReadableFile readable(path);
    const bool opened = readable.open();
    if (kind) {
        *kind = readable.kind();
    }
    if (!opened) {
        if (error) {
            *error = readable.error();
        }
        return std::nullopt;
    }
    QFile& file = readable.file();
    QByteArray bytes = file.read(std::max<qint64>(max_bytes, 0) + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = QString("%1 cannot be read (%2)").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    return bytes;
}
