/*
 * Clears away leftovers in an open folder and reports what stays. Names are looked up relative to
 * a folder descriptor, and the entry itself is examined without following a link before anything
 * is unlinked. Single entries go through remove_if_own; whole folders go through remove_tree,
 * which empties a folder depth first and calls remove_if_own for what it does not descend into. An
 * empty result means that nothing is known to stay, which includes a missing entry and a folder
 * that was not open.
 */
#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace {

constexpr QByteArrayView kEarlierSuffix = ".new";
constexpr qsizetype kEarlierDigits = 8;

QString path_in(const OpenFolder& folder, const QByteArray& name) {
    return folder.path() + "/" + QFile::decodeName(name);
}

// "<target>.<8 lower-case hex digits>.new", the temporaries the writer before this one made.
bool is_earlier_temporary(const QByteArray& name, const QByteArray& target) {
    const qsizetype length = target.size() + 1 + kEarlierDigits + kEarlierSuffix.size();
    // The size is compared first, which keeps at() and sliced() within the name. For the target
    // "a.db" it must be 4 + 1 + 8 + 4 = 17, as in "a.db.0123abcd.new".
    if (name.size() != length || !name.startsWith(target) || name.at(target.size()) != '.' ||
        !name.endsWith(kEarlierSuffix)) {
        return false;
    }
    const QByteArrayView digits = QByteArrayView(name).sliced(target.size() + 1, kEarlierDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The names in the folder open at `fd`, read through a descriptor of its own.
QList<QByteArray> names_in(int fd) {
    QList<QByteArray> names;
    // Opening "." anew gives the listing its own read position, and closedir() then closes this
    // descriptor while the caller's `fd` stays usable.
    const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return names;
    }
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            // The names are copied out before the caller removes anything, so removals cannot
            // disturb a listing in progress.
            names.append(name);
        }
    }
    ::closedir(dir);
    return names;
}

}  // namespace

bool is_users_own(int folder, const struct stat& entry) {
    if (entry.st_uid == ::geteuid()) {
        return true;
    }
    struct stat holder {};
    // With the user 1000, a folder and an entry both shown as owned by 0 pass if the folder is
    // writable; an entry of 1001 in that folder does not.
    return ::fstat(folder, &holder) == 0 && (holder.st_uid == ::geteuid() || holder.st_uid == entry.st_uid) &&
           ::faccessat(folder, ".", W_OK, AT_EACCESS) == 0;
}

namespace {

std::optional<StayingEntry> remove_if_own(int fd, const QString& path, const QByteArray& name) {
    struct stat entry {};
    if (::fstatat(fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return StayingEntry{path, FileKind::other, false, errno};
    }
    const bool link = S_ISLNK(entry.st_mode);
    // A link counts as own whoever owns it, since unlinking it leaves its target alone.
    const bool own = link || is_users_own(fd, entry);
    if (!link && !(S_ISREG(entry.st_mode) && own)) {
        return StayingEntry{path, file_kind_of_mode(entry.st_mode), false, 0, false, own};
    }
    // An entry that vanished since the look counts as removed. Without AT_REMOVEDIR a folder
    // swapped in meanwhile is refused, not deleted.
    if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT) {
        return StayingEntry{path, link ? FileKind::other : FileKind::regular, link, errno};
    }
    return std::nullopt;
}

// The folder `name` below the folder open at `parent`, already seen to be a real folder of the user's.
QList<StayingEntry> remove_tree(int parent, const QString& path, const QByteArray& name) {
    // O_NOFOLLOW makes the open fail if a link replaced the folder after the caller's look, so the
    // descent cannot leave the tree.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {StayingEntry{path, FileKind::folder, false, errno}};
    }
    QList<StayingEntry> staying;
    for (const QByteArray& inner : names_in(fd)) {
        const QString inner_path = path + "/" + QFile::decodeName(inner);
        struct stat entry {};
        // A failed look also falls through to remove_if_own, which looks again and reports the
        // error or accepts that the entry is gone.
        if (::fstatat(fd, inner.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entry.st_mode) &&
            is_users_own(fd, entry)) {
            staying.append(remove_tree(fd, inner_path, inner));
        } else if (std::optional<StayingEntry> left = remove_if_own(fd, inner_path, inner)) {
            staying.append(*left);
        }
    }
    ::close(fd);
    // If something inside stays, the folder must stay too, and trying to remove it would only add
    // a second report for the same cause. If the listing failed, this call reports that the folder
    // is not empty.
    if (staying.isEmpty() && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        staying.append(StayingEntry{path, FileKind::folder, false, errno});
    }
    return staying;
}

}  // namespace

QString temporary_file_name(const QString& target) { return target + ".tidrello-tmp"; }

std::optional<StayingEntry> remove_own_entry(const OpenFolder& folder, const QString& name) {
    if (!folder.is_open()) {
        return std::nullopt;
    }
    const QByteArray encoded = QFile::encodeName(name);
    return remove_if_own(folder.descriptor(), path_in(folder, encoded), encoded);
}

QList<StayingEntry> remove_stale_temporaries(const OpenFolder& folder, const QString& target) {
    QList<StayingEntry> staying;
    if (!folder.is_open()) {
        return staying;
    }
    const QString temporary = temporary_file_name(target);
    // A database made under its temporary name has a journal there, and an encrypted one is written
    // through a temporary of its own.
    for (const QString& name : {temporary, temporary + "-journal", temporary_file_name(temporary)}) {
        if (std::optional<StayingEntry> left = remove_own_entry(folder, name)) {
            staying.append(*left);
        }
    }
    const QByteArray encoded = QFile::encodeName(target);
    // The digits in the earlier names are not known beforehand, so the folder has to be searched
    // for them.
    for (const QByteArray& name : names_in(folder.descriptor())) {
        if (is_earlier_temporary(name, encoded)) {
            if (std::optional<StayingEntry> left =
                    remove_if_own(folder.descriptor(), path_in(folder, name), name)) {
                staying.append(*left);
            }
        }
    }
    return staying;
}

QList<StayingEntry> remove_own_folder(const OpenFolder& folder, const QString& name) {
    if (!folder.is_open()) {
        return {};
    }
    const QByteArray encoded = QFile::encodeName(name);
    const QString path = path_in(folder, encoded);
    struct stat entry {};
    if (::fstatat(folder.descriptor(), encoded.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return {StayingEntry{path, FileKind::other, false, errno}};
    }
    // A link is reported as foreign (error 0) and left in place, unlike in remove_if_own, which
    // unlinks it.
    if (S_ISLNK(entry.st_mode)) {
        return {StayingEntry{path, FileKind::other, true, 0, true}};
    }
    const bool own = is_users_own(folder.descriptor(), entry);
    if (!S_ISDIR(entry.st_mode) || !own) {
        return {StayingEntry{path, file_kind_of_mode(entry.st_mode), false, 0, true, own}};
    }
    return remove_tree(folder.descriptor(), path, encoded);
}
