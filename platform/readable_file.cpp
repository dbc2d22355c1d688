#include "platform/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString system_reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

ReadableFile::ReadableFile(const QString& path) : path_(path), file_(path) {}

bool ReadableFile::fail(const QString& reason) {
    error_ = QString("%1 cannot be read (%2)").arg(path_, reason);
    return false;
}

bool ReadableFile::open() {
    entry_ = inspect_path(path_);
    if (entry_.kind == FileKind::missing) {
        return fail("it is missing");
    }
    if (entry_.kind != FileKind::regular) {
        return fail("it is " + file_kind_words(entry_.kind) + ", not a file");
    }
    if (!entry_.readable_file()) {
        return fail("the permission to read it is missing");
    }
    // Without O_NONBLOCK, a FIFO swapped in after the look would hold the open until a writer comes.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        // What stands there changed since it was looked at.
        entry_ = inspect_path(path_);
        return fail(system_reason(code));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(system_reason(code));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        entry_ = inspect_path(path_);
        return fail("it is no longer a file");
    }
    // Reads of a regular file never wait, whatever the flag says; it is cleared so that they behave as
    // after any open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file_.errorString());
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
