#include "platform/open_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/temporary_file.h"

namespace {

// One part of a path: a name that cannot climb out of its folder or reach past it.
bool is_single_part(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

QString reason(int error_number) { return QString::fromLocal8Bit(std::strerror(error_number)); }

// Why a folder did not open; a link at its place reads as ELOOP or ENOTDIR, so it is named as such.
QString not_opened(int folder_fd, const QByteArray& name, const QString& path, int error_number) {
    struct stat entry {};
    const bool link = ::fstatat(folder_fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
    return path + " cannot be opened as a folder (" + (link ? QString("it is a link") : reason(error_number)) + ")";
}

}  // namespace

// Cleaned first: a trailing "/" would make the system follow a link at the last part after all.
OpenFolder::OpenFolder(const QString& path, OwnLink own_link) : path_(QDir::cleanPath(path)) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (own_link == OwnLink::refused ? O_NOFOLLOW : 0);
    const QByteArray encoded = QFile::encodeName(path_);
    fd_ = ::open(encoded.constData(), flags);
    if (fd_ < 0) {
        error_number_ = errno;
        error_ = not_opened(AT_FDCWD, encoded, path_, error_number_);
    }
}

OpenFolder::OpenFolder(int fd, QString path, QString error, int error_number)
    : fd_(fd), path_(std::move(path)), error_(std::move(error)), error_number_(error_number) {}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      error_number_(other.error_number_) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        error_number_ = other.error_number_;
    }
    return *this;
}

OpenFolder OpenFolder::sub_folder(const QString& name, const std::function<void()>& before_opening) const {
    const QString path = path_ + "/" + name;
    if (!is_open()) {
        return {-1, path, error_, error_number_};
    }
    if (!is_single_part(name)) {
        return {-1, path, "\"" + name + "\" is not a single folder name"};
    }
    const QByteArray encoded = QFile::encodeName(name);
    // mkdirat never follows a link at the name: one standing there gives EEXIST and is refused below.
    if (::mkdirat(fd_, encoded.constData(), 0777) != 0 && errno != EEXIST) {
        const int error_number = errno;
        return {-1, path, path + " cannot be made (" + reason(error_number) + ")", error_number};
    }
    if (before_opening) {
        before_opening();
    }
    const int fd = ::openat(fd_, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error_number = errno;
        return {-1, path, not_opened(fd_, encoded, path, error_number), error_number};
    }
    return {fd, path, {}};
}

FolderFile::FolderFile(const OpenFolder& folder, const QString& name) : folder_(folder), name_(name) {}

FolderFile::~FolderFile() { cancel(); }

bool FolderFile::fail(QString* error, const QString& what, int error_number) {
    error_number_ = error_number;
    if (error) {
        *error = QString("%1/%2 cannot be written (%3: %4)").arg(folder_.path(), name_, what, reason(error_number));
    }
    cancel();
    return false;
}

bool FolderFile::open(QString* error) {
    cancel();
    error_number_ = 0;
    if (!folder_.is_open()) {
        error_number_ = folder_.error_number();
        if (error) {
            *error = folder_.error();
        }
        return false;
    }
    if (!is_single_part(name_)) {
        return fail(error, "not a single file name", EINVAL);
    }
    // An existing file keeps its permissions, given at the commit: until then its owner may write the
    // temporary file, also through open_file_name(). A new one gets the usual ones under the umask.
    kept_mode_.reset();
    struct stat existing {};
    const QByteArray target = QFile::encodeName(name_);
    if (::fstatat(folder_.descriptor(), target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode)) {
        kept_mode_ = existing.st_mode & 07777;
    }
    // The temporary has one name per target: what a write cut short left there goes first, so that it
    // neither stays nor stands in the way. What is not the program's own stays, and the write fails.
    const QList<StayingEntry> staying = remove_stale_temporaries(folder_, name_);
    const QString temporary = temporary_file_name(name_);
    const QByteArray candidate = QFile::encodeName(temporary);
    const int fd = ::openat(folder_.descriptor(), candidate.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            kept_mode_ ? (*kept_mode_ | S_IRUSR | S_IWUSR) : 0666);
    if (fd < 0) {
        const int error_number = errno;
        for (const StayingEntry& entry : staying) {
            if (entry.path.endsWith("/" + temporary)) {
                return fail(error,
                            temporary + " is " + file_kind_words(entry.kind) +
                                (entry.foreign() ? ", not the program's own" : " that cannot be removed"),
                            entry.foreign() ? EEXIST : entry.error);
            }
        }
        return fail(error, "open", error_number);
    }
    temporary_ = candidate;
    fd_ = fd;
    return true;
}

bool FolderFile::write(QByteArrayView data, QString* error) {
    if (fd_ < 0) {
        return fail(error, "not open", EBADF);
    }
    qsizetype done = 0;
    while (done < data.size()) {
        ssize_t written = ::write(fd_, data.data() + done, static_cast<size_t>(data.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return fail(error, "write", written < 0 ? errno : ENOSPC);
        }
        done += written;
    }
    return true;
}

bool FolderFile::commit(bool durable, QString* error) {
    if (fd_ < 0) {
        return fail(error, "not open", EBADF);
    }
    if (kept_mode_ && ::fchmod(fd_, *kept_mode_) != 0) {
        return fail(error, "permissions", errno);
    }
    if (durable && ::fsync(fd_) != 0) {
        return fail(error, "sync", errno);
    }
    // A file system that writes on close (a network share) reports a full disk only here.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        return fail(error, "close", errno);
    }
    const QByteArray target = QFile::encodeName(name_);
    if (::renameat(folder_.descriptor(), temporary_.constData(), folder_.descriptor(), target.constData()) != 0) {
        return fail(error, "rename", errno);
    }
    temporary_.clear();
    if (durable) {
        // The new content is in place either way; a failing folder sync only leaves the rename unsynced.
        ::fsync(folder_.descriptor());
    }
    return true;
}

void FolderFile::cancel() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!temporary_.isEmpty()) {
        ::unlinkat(folder_.descriptor(), temporary_.constData(), 0);
        temporary_.clear();
    }
}

QString FolderFile::open_file_name() const {
    return fd_ >= 0 ? QString("/proc/self/fd/%1").arg(fd_) : QString();
}

bool write_file_in(const OpenFolder& folder, const QString& name, QByteArrayView data, QString* error, bool durable) {
    FolderFile file(folder, name);
    return file.open(error) && file.write(data, error) && file.commit(durable, error);
}
