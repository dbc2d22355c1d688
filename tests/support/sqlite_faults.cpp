/*
 * Swaps two entries in the default VFS's call table for wrappers that count matching calls and
 * fail the one whose number is armed. The constructor saves the real functions and resets the
 * shared state before installing the wrappers; the destructor puts the real ones back. The state
 * is global, so one fault may live at a time: a second would save the wrappers as the real calls.
 */
#include "support/sqlite_faults.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Unlink = int (*)(const char*);

sqlite3_vfs* vfs = nullptr;
Pwrite system_pwrite = nullptr;
Unlink system_unlink = nullptr;

SqliteFault::Kind armed_kind = SqliteFault::Kind::write_fails;
int armed_index = 0;
int calls = 0;
bool armed_call_came = false;

// True for the armed call, which fails.
bool is_the_call() {
    // Counts from 1: with index 2 the first call passes, the second fails and the third passes
    // again.
    if (++calls != armed_index) {
        return false;
    }
    armed_call_came = true;
    return true;
}

ssize_t faulty_pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (armed_kind == SqliteFault::Kind::write_fails && is_the_call()) {
        errno = EIO;
        return -1;
    }
    return system_pwrite(fd, data, size, offset);
}

bool is_journal(const char* path) {
    constexpr const char* kSuffix = "-journal";
    const size_t length = std::strlen(path);
    // The length test comes first so the pointer cannot fall before the path: "a.db-journal" has
    // 12 characters and is compared from offset 4.
    return length >= std::strlen(kSuffix) && std::strcmp(path + length - std::strlen(kSuffix), kSuffix) == 0;
}

int faulty_unlink(const char* path) {
    // is_the_call() advances the count, so it stands last: removals of other files must not use up
    // a number.
    if (armed_kind == SqliteFault::Kind::write_fails || !is_journal(path) || !is_the_call()) {
        return system_unlink(path);
    }
    if (armed_kind == SqliteFault::Kind::journal_stays) {
        errno = EIO;
        return -1;
    }
    // The real removal frees the name for the FIFO; errno is set last, as both calls may change
    // it.
    system_unlink(path);
    if (armed_kind == SqliteFault::Kind::journal_replaced_by_fifo) {
        ::mkfifo(path, 0600);
    }
    errno = ENOENT;
    return -1;
}

void put(const char* name, sqlite3_syscall_ptr call) {
    if (vfs->xSetSystemCall(vfs, name, call) != SQLITE_OK) {
        throw std::runtime_error(std::string("SQLite's VFS lets no one replace ") + name);
    }
}

}  // namespace

SqliteFault::SqliteFault(Kind fault, int n) {
    vfs = sqlite3_vfs_find(nullptr);
    system_pwrite = reinterpret_cast<Pwrite>(vfs->xGetSystemCall(vfs, "pwrite64"));
    system_unlink = reinterpret_cast<Unlink>(vfs->xGetSystemCall(vfs, "unlink"));
    if (system_pwrite == nullptr || system_unlink == nullptr) {
        throw std::runtime_error("SQLite writes or removes its files by calls of its own");
    }
    armed_kind = fault;
    armed_index = n;
    calls = 0;
    armed_call_came = false;
    put("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&faulty_pwrite));
    put("unlink", reinterpret_cast<sqlite3_syscall_ptr>(&faulty_unlink));
}

SqliteFault::~SqliteFault() {
    vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(system_pwrite));
    vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(system_unlink));
}

bool SqliteFault::came() const { return armed_call_came; }
