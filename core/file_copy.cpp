#include "core/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/checked_file.h"
#include "platform/open_folder.h"
#include "platform/readable_file.h"
#include "platform/temporary_file.h"

namespace file_copy {

namespace {

bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Copies the open `in` whole through a writer that replaces its target only once every byte is written
// (CheckedFile, FolderFile). `before_commit` runs once the copy is whole, before it takes the target's
// place; its failure drops the copy.
template <class Writer>
bool copy_whole(QFile& in, const QString& source, Writer& out, QString* error,
                const std::function<bool()>& before_commit = {}) {
    if (!out.open(error)) {
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        QByteArray chunk = in.read(kChunk);
        if (in.error() != QFileDevice::NoError) {
            out.cancel();
            return fail(error, "cannot read " + source + ": " + in.errorString());
        }
        if (!out.write(chunk, error)) {
            return false;
        }
    }
    if (before_commit && !before_commit()) {
        out.cancel();
        return false;
    }
    // The copies are the database's backups: they reach the disk before they replace the old ones.
    return out.commit(true, error);
}

QString reason(int error_number) { return QString::fromLocal8Bit(std::strerror(error_number)); }

// File systems that keep a single name per file (FAT on a USB stick) refuse a second one with these.
bool no_second_names(int error_number) {
    return error_number == EPERM || error_number == EOPNOTSUPP || error_number == EMLINK ||
           error_number == ENOSYS;
}

// Gives `previous` in `folder` what `latest` holds, without `latest` ever missing: a second name of the
// same file takes the place of `previous` in one rename. Only the program's own copy moves on: a link at
// `latest` is no copy, and moving it would make `previous` that link.
bool keep_as_previous(const OpenFolder& folder, const QString& latest, const QString& previous,
                      QString* error) {
    const int fd = folder.descriptor();
    const QByteArray from = QFile::encodeName(latest);
    const QByteArray to = QFile::encodeName(previous);
    struct stat entry {};
    if (::fstatat(fd, from.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) {
        return true;
    }
    auto failed = [&](int error_number) {
        return fail(error, QString("cannot move %1/%2 to %3 (%4)")
                               .arg(folder.path(), latest, previous, reason(error_number)));
    };
    remove_stale_temporaries(folder, previous);
    const QByteArray second = QFile::encodeName(temporary_file_name(previous));
    if (::linkat(fd, from.constData(), fd, second.constData(), 0) == 0) {
        const bool moved = ::renameat(fd, second.constData(), fd, to.constData()) == 0;
        const int error_number = errno;
        // Gone with the rename, but for one between two names of one file, which leaves both: a rotation
        // cut short right after this step left `previous` as a second name of `latest`.
        ::unlinkat(fd, second.constData(), 0);
        return moved || failed(error_number);
    }
    if (!no_second_names(errno)) {
        return failed(errno);
    }
    // Here `latest` is missing until the new copy takes its place.
    return ::renameat(fd, from.constData(), fd, to.constData()) == 0 || failed(errno);
}

}  // namespace

QString canonical_path(const QString& path) {
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    QStringList missing;
    // Walk up to the nearest part that exists, resolve it, and put the rest back.
    while (!info.exists()) {
        QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) {
            break;
        }
        missing.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString& part : missing) {
        base = QDir(base).filePath(part);
    }
    return QDir::cleanPath(base);
}

bool is_same_or_inside(const QString& path, const QString& folder) {
    QString candidate = canonical_path(path);
    QString root = canonical_path(folder);
    if (candidate == root) {
        return true;
    }
    return candidate.startsWith(root.endsWith('/') ? root : root + "/");
}

bool copy_atomically(const QString& source, const QString& destination, QString* error) {
    if (canonical_path(source) == canonical_path(destination)) {
        return fail(error, "a file cannot be copied onto itself: " + source);
    }
    ReadableFile in(source);
    if (!in.open()) {
        return fail(error, in.error());
    }
    CheckedFile out(destination);
    return copy_whole(in.file(), source, out, error);
}

bool copy_into_folder(const QString& source, const QString& folder, const QString& relative, QString* error,
                      const CopyMoments& moments, int* error_number) {
    const QStringList parts = QDir::cleanPath(relative).split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains("..") || QDir::isAbsolutePath(relative)) {
        return fail(error, relative + " is not a place inside " + folder);
    }
    ReadableFile in(source);
    if (!in.open()) {
        return fail(error, in.error());
    }
    // The folder is made with its parents; from here on every name, the folder's own included, is
    // opened without following a link, so a link planted in it, even between one step and the next,
    // leads the copy nowhere else.
    if (!QDir().mkpath(folder)) {
        return fail(error, "cannot make the folder " + folder);
    }
    auto before_opening = [&moments](const QString& step) {
        return [&moments, step] {
            if (moments.before_opening) {
                moments.before_opening(step);
            }
        };
    };
    before_opening({})();
    OpenFolder target(folder);
    for (qsizetype i = 0; i + 1 < parts.size() && target.is_open(); ++i) {
        target = target.sub_folder(parts[i], before_opening(parts.mid(0, i + 1).join('/')));
    }
    if (!target.is_open()) {
        if (error_number != nullptr) {
            *error_number = target.error_number();
        }
        return fail(error, target.error());
    }
    if (moments.before_write) {
        moments.before_write();
    }
    FolderFile out(target, parts.last());
    if (copy_whole(in.file(), source, out, error)) {
        return true;
    }
    if (error_number != nullptr) {
        *error_number = out.error_number();
    }
    return false;
}

Removal remove_own_file(const QString& folder, const QString& relative, AtLink at_link) {
    const QStringList parts = QDir::cleanPath(relative).split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return Removal::done;
    }
    QString path = QDir(folder).absolutePath();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path = QDir(path).filePath(parts[i]);
        QFileInfo step(path);
        if (step.isSymLink()) {
            return Removal::behind_link;
        }
        if (!step.isDir()) {
            return Removal::done;
        }
    }
    path = QDir(path).filePath(parts.last());
    QFileInfo entry(path);
    // exists() follows a link, so a link to a missing target counts only through isSymLink().
    if (!entry.exists() && !entry.isSymLink()) {
        return Removal::done;
    }
    if (entry.isSymLink() && at_link == AtLink::keep_link) {
        return Removal::link_kept;
    }
    return ::unlink(QFile::encodeName(path).constData()) == 0 ? Removal::done : Removal::failed;
}

bool rotate_copies(const QString& source, const OpenFolder& folder, const QString& latest,
                   const QString& previous, QString* error) {
    ReadableFile in(source);
    if (!in.open()) {
        return fail(error, in.error());
    }
    // The rotation of earlier versions wrote its whole copy under "<latest>.new" first; one cut short left
    // it, or its temporary. This rotation's own leftovers go with each write.
    remove_own_entry(folder, latest + ".new");
    remove_stale_temporaries(folder, latest + ".new");
    FolderFile out(folder, latest);
    if (!copy_whole(in.file(), source, out, error,
                    [&] { return keep_as_previous(folder, latest, previous, error); })) {
        return false;
    }
    // `previous` holds the previous copy or nothing: a link that no own copy replaced goes, as a link.
    const QByteArray stray = QFile::encodeName(previous);
    struct stat entry {};
    if (::fstatat(folder.descriptor(), stray.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(entry.st_mode) && !S_ISDIR(entry.st_mode)) {
        ::unlinkat(folder.descriptor(), stray.constData(), 0);
    }
    return true;
}

bool is_own_file(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

bool move_without_replacing(const OpenFolder& folder, const QString& from, const QString& to) {
    const int fd = folder.descriptor();
    const QByteArray old_name = QFile::encodeName(from);
    const QByteArray new_name = QFile::encodeName(to);
    if (::renameat2(fd, old_name.constData(), fd, new_name.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // A file system that cannot refuse in the rename (EINVAL), a kernel without the call (ENOSYS), or a
    // sandbox that forbids it (EPERM).
    if (errno != EINVAL && errno != ENOSYS && errno != EPERM) {
        return false;
    }
    // A second name is refused as the rename would be, whatever appeared there meanwhile. Cut short
    // between the two calls, both names lead to the file, and the next start removes the first one.
    if (::linkat(fd, old_name.constData(), fd, new_name.constData(), 0) == 0) {
        ::unlinkat(fd, old_name.constData(), 0);
        return true;
    }
    if (!no_second_names(errno)) {
        return false;
    }
    // A file system that gives a file one name only: the name looked at just before.
    struct stat standing {};
    if (::fstatat(fd, new_name.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fd, old_name.constData(), fd, new_name.constData()) == 0;
}

}  // namespace file_copy
