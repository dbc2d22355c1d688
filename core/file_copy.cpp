#include "core/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/checked_file.h"
#include "platform/open_folder.h"
#include "platform/readable_file.h"

namespace file_copy {

namespace {

bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Copies the open `in` whole through a writer that replaces its target only once every byte is written
// (CheckedFile, FolderFile).
template <class Writer>
bool copy_whole(QFile& in, const QString& source, Writer& out, QString* error) {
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
    // The copies are the database's backups: they reach the disk before they replace the old ones.
    return out.commit(true, error);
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
                      const CopyMoments& moments) {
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
        return fail(error, target.error());
    }
    if (moments.before_write) {
        moments.before_write();
    }
    FolderFile out(target, parts.last());
    return copy_whole(in.file(), source, out, error);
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
    return QFile::remove(path) ? Removal::done : Removal::failed;
}

bool replace_by_rename(const QString& source, const QString& destination, QString* error) {
    // rename(2) replaces the target atomically; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0) {
        return fail(error, "cannot rename " + source + " to " + destination);
    }
    return true;
}

bool is_own_file(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

void remove_stray_entry(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) == 0 && !S_ISREG(entry.st_mode) && !S_ISDIR(entry.st_mode)) {
        ::unlink(name.constData());
    }
}

}  // namespace file_copy
