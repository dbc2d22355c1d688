#include "sqlite_db_conn/regular_file_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <cerrno>
#include <utility>

namespace regular_file_vfs {
namespace {

using OpenCall = int (*)(const char*, int, int);

constexpr const char* kName = "tidrello";

sqlite3_vfs* base = nullptr;
sqlite3_vfs own{};
// The default VFS's own open, which open_without_waiting stands in for.
OpenCall system_open = nullptr;

// While this thread's SQLite opens a file through the program's VFS: a database file, its journal, log or
// temporary file.
thread_local bool opening_database_file = false;
thread_local std::optional<QString> refused;

// Every open that the default VFS makes. None waits: a FIFO opens at once as well. A file opened for the
// program's database must be a regular file, and a link at its name is not followed: SQLite names the
// database file with its links resolved, and a link at a journal's name would carry its writes elsewhere.
int open_without_waiting(const char* path, int flags, int mode) {
    const bool database_file = opening_database_file;
    const int fd = system_open(path, flags | O_NONBLOCK | (database_file ? O_NOFOLLOW : 0), mode);
    if (fd < 0) {
        if (database_file && errno == ELOOP) {
            refused = QFile::decodeName(path);
        }
        return fd;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (database_file && !S_ISREG(status.st_mode)) {
        ::close(fd);
        refused = QFile::decodeName(path);
        errno = EINVAL;
        return -1;
    }
    // Reads and writes of a file or folder wait for the disk as they always do.
    if ((flags & O_NONBLOCK) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
        const int status_flags = ::fcntl(fd, F_GETFL);
        if (status_flags >= 0) {
            ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
        }
    }
    return fd;
}

int open_file(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    opening_database_file = true;
    const int rc = base->xOpen(base, name, file, flags, out_flags);
    opening_database_file = false;
    return rc;
}

bool install() {
    base = sqlite3_vfs_find(nullptr);
    if (base == nullptr) {
        return false;
    }
    if (base->iVersion >= 3 && base->xGetSystemCall != nullptr && base->xSetSystemCall != nullptr) {
        const auto current = reinterpret_cast<OpenCall>(base->xGetSystemCall(base, "open"));
        if (current != nullptr &&
            base->xSetSystemCall(base, "open", reinterpret_cast<sqlite3_syscall_ptr>(&open_without_waiting)) ==
                SQLITE_OK) {
            system_open = current;
        }
    }
    if (system_open == nullptr) {
        qWarning() << "SQLite's default VFS lets no open be replaced: a FIFO at a journal's name can hold it";
    }
    // Everything but the open is the default VFS's own, with its own data.
    own = *base;
    own.zName = kName;
    own.pNext = nullptr;
    own.xOpen = open_file;
    return sqlite3_vfs_register(&own, 0) == SQLITE_OK;
}

}  // namespace

const char* name() {
    static const bool registered = install();
    return registered ? kName : nullptr;
}

std::optional<QString> take_refused() { return std::exchange(refused, std::nullopt); }

void forget_refused() { refused.reset(); }

}  // namespace regular_file_vfs
