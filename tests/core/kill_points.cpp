/*
 * Stands between the program and a few file system calls, so that a test can stop or fail one
 * chosen step and look at what is left on disk. The creation, write, move and removal wrappers
 * consult the global state below and pass the call on to the real function unless the armed point
 * has come. run_cut_short, cut_from_here and FailingStep set `armed`; DiskSteps points
 * `disk_steps` at a list that the sync and rename wrappers append to. The state is plain globals
 * without locks, so one point and one recorder can be in force at a time.
 */
#include "kill_points.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <exception>
#include <utility>

extern "C" {
// With ld --wrap, a call to openat links to __wrap_openat, and __real_openat to the system's
// function. The linker matches plain names, hence the C linkage.
int __real_openat(int folder, const char* name, int flags, ...);
int __real_renameat(int old_folder, const char* old_name, int new_folder, const char* new_name);
int __real_renameat2(int old_folder, const char* old_name, int new_folder, const char* new_name,
                     unsigned int flags);
int __real_linkat(int old_folder, const char* old_name, int new_folder, const char* new_name, int flags);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_unlink(const char* name);
int __real_unlinkat(int folder, const char* name, int flags);
int __real_close(int fd);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
}

namespace {

// Must differ from 0, 1 and 2, which the child in run_cut_short uses for its own endings.
constexpr int kCutStatus = 77;

// Set in the child only.
const CutPoint* armed = nullptr;
int creations = 0;
int moves = 0;
int removals = 0;
// The file created at the armed creation, and what may still be written into it.
int watched_fd = -1;
long long bytes_left = 0;
// The armed point came (as a failure: a killed one never returns).
bool point_came = false;
// What another program does right before the move after the failed one, and what it does once that came.
std::function<void()> acting_after_failure;
std::function<void()> before_next_move;
// The steps a DiskSteps records, while one lives.
std::vector<std::string>* disk_steps = nullptr;

// ::_exit skips destructors, exit handlers and the flushing of stdio buffers, so nothing tidies up
// after the cut.
[[noreturn]] void cut() { ::_exit(kCutStatus); }

// True when the move or removal about to happen is the armed one and fails; a killed one never returns.
bool step_is_cut(CutPoint::Step step, int& count) {
    if (armed == nullptr || armed->step != step) {
        return false;
    }
    // The count goes on past the index, so a point comes once. With index 2, move 1 goes on, move
    // 2 fails, and move 3 runs the waiting action first and then goes on.
    if (++count != armed->index) {
        if (step == CutPoint::Step::move && before_next_move) {
            // Emptied before it is called: moves that the action itself makes pass through here
            // too and must not start it again.
            std::exchange(before_next_move, {})();
        }
        return false;
    }
    if (armed->outcome == CutPoint::Outcome::killed) {
        cut();
    }
    point_came = true;
    before_next_move = std::exchange(acting_after_failure, {});
    // Set last, so that nothing done here can overwrite the error the caller reads.
    errno = armed->error_number;
    return true;
}

std::string path_of(int fd) {
    char target[PATH_MAX];
    // readlink writes no terminating NUL, so the text is built from the returned length.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length < 0 ? "(fd " + std::to_string(fd) + ")" : std::string(target, static_cast<size_t>(length));
}

std::string path_in(int folder, const char* name) {
    return name[0] == '/' ? name : (folder == AT_FDCWD ? std::string(".") : path_of(folder)) + "/" + name;
}

void note_sync(int fd) {
    struct stat entry {};
    if (disk_steps != nullptr && ::fstat(fd, &entry) == 0) {
        disk_steps->push_back((S_ISDIR(entry.st_mode) ? "synced folder " : "synced file ") + path_of(fd));
    }
}

// Noted before the move, while the old name still leads somewhere; a move that fails is no step taken.
void note_move(int result, const std::string& from, int new_folder, const char* new_name) {
    if (disk_steps != nullptr && result == 0) {
        disk_steps->push_back("moved " + from + " to " + path_in(new_folder, new_name));
    }
}

}  // namespace

extern "C" int __wrap_openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    // Without O_CREAT the caller need not pass a mode, and reading an absent argument is
    // undefined.
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const int fd = __real_openat(folder, name, flags, mode);
    // The increment stands last in the condition: only successful opens with O_CREAT count, and
    // only while a creation is armed.
    if (fd >= 0 && (flags & O_CREAT) != 0 && armed != nullptr && armed->step == CutPoint::Step::creation &&
        ++creations == armed->index) {
        // A kill at 0 bytes leaves the new file empty and does not wait for a write that may never
        // come. A failure at 0 bytes is left to the first write that has data.
        if (armed->bytes == 0 && armed->outcome == CutPoint::Outcome::killed) {
            cut();
        }
        watched_fd = fd;
        bytes_left = armed->bytes;
    }
    return fd;
}

extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
    // A write that just fits still goes through. With 10 bytes allowed, writes of 6 and 4 pass and
    // the next byte is cut; with writes of 6 and 6, the second stores 4 bytes and is then cut.
    if (fd != watched_fd || static_cast<long long>(size) <= bytes_left) {
        if (fd == watched_fd) {
            bytes_left -= static_cast<long long>(size);
        }
        return __real_write(fd, data, size);
    }
    if (bytes_left > 0) {
        __real_write(fd, data, static_cast<size_t>(bytes_left));
    }
    if (armed->outcome == CutPoint::Outcome::killed) {
        cut();
    }
    // The failure comes once: later writes to the same file go through.
    watched_fd = -1;
    point_came = true;
    errno = armed->error_number;
    return -1;
}

// A file closed before its cut point came was written whole: nothing is cut in another that gets its number.
extern "C" int __wrap_close(int fd) {
    if (fd == watched_fd) {
        watched_fd = -1;
    }
    return __real_close(fd);
}

extern "C" int __wrap_fsync(int fd) {
    note_sync(fd);
    return __real_fsync(fd);
}

extern "C" int __wrap_fdatasync(int fd) {
    note_sync(fd);
    return __real_fdatasync(fd);
}

extern "C" int __wrap_renameat(int old_folder, const char* old_name, int new_folder, const char* new_name) {
    // Shares its counter with renameat2 and linkat, so an index counts moves of all three kinds in
    // the order they happen.
    if (step_is_cut(CutPoint::Step::move, moves)) {
        return -1;
    }
    const std::string from = disk_steps != nullptr ? path_in(old_folder, old_name) : std::string();
    const int result = __real_renameat(old_folder, old_name, new_folder, new_name);
    note_move(result, from, new_folder, new_name);
    return result;
}

extern "C" int __wrap_renameat2(int old_folder, const char* old_name, int new_folder, const char* new_name,
                                unsigned int flags) {
    if (step_is_cut(CutPoint::Step::move, moves)) {
        return -1;
    }
    const std::string from = disk_steps != nullptr ? path_in(old_folder, old_name) : std::string();
    const int result = __real_renameat2(old_folder, old_name, new_folder, new_name, flags);
    note_move(result, from, new_folder, new_name);
    return result;
}

extern "C" int __wrap_linkat(int old_folder, const char* old_name, int new_folder, const char* new_name,
                             int flags) {
    // A link counts as a move for the cut but is not noted in the disk steps.
    return step_is_cut(CutPoint::Step::move, moves) ? -1 : __real_linkat(old_folder, old_name, new_folder, new_name, flags);
}

extern "C" int __wrap_unlink(const char* name) {
    return step_is_cut(CutPoint::Step::removal, removals) ? -1 : __real_unlink(name);
}

extern "C" int __wrap_unlinkat(int folder, const char* name, int flags) {
    return step_is_cut(CutPoint::Step::removal, removals) ? -1 : __real_unlinkat(folder, name, flags);
}

void cut_from_here(const CutPoint& point, const std::function<void()>& act_before_next_move) {
    // Kept for the rest of the child's life, which ends in ::_exit.
    static CutPoint from_here;
    // Copied because `armed` keeps only a pointer, and the caller's point may be gone when the
    // step comes.
    from_here = point;
    armed = &from_here;
    creations = 0;
    moves = 0;
    removals = 0;
    watched_fd = -1;
    acting_after_failure = act_before_next_move;
    before_next_move = {};
}

ChildEnd run_cut_short(const std::function<bool()>& action, const CutPoint* point) {
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildEnd::broken;
    }
    if (child == 0) {
        armed = point;
        // Stays 2 when the action throws, which the parent reports as broken.
        int status = 2;
        try {
            status = action() ? 0 : 1;
        } catch (const std::exception&) {
        }
        ::_exit(status);
    }
    int status = 0;
    // A child ended by a signal has no exit status to read, so it is sorted out before the switch.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return ChildEnd::broken;
    }
    switch (WEXITSTATUS(status)) {
    case kCutStatus:
        return ChildEnd::cut;
    case 0:
        return ChildEnd::answered_true;
    case 1:
        return ChildEnd::answered_false;
    default:
        return ChildEnd::broken;
    }
}

FailingStep::FailingStep(const CutPoint& point) : point_(point) {
    // A kill would end the test itself.
    point_.outcome = CutPoint::Outcome::failed;
    creations = 0;
    moves = 0;
    removals = 0;
    watched_fd = -1;
    point_came = false;
    acting_after_failure = {};
    before_next_move = {};
    // Points into this object, which is why it cannot be copied and must disarm on destruction.
    armed = &point_;
}

FailingStep::~FailingStep() {
    armed = nullptr;
    watched_fd = -1;
    before_next_move = {};
}

// Reads the shared flag, which the making of another FailingStep resets.
bool FailingStep::failed() const { return point_came; }

namespace {
std::vector<std::string> recorded_steps;
}  // namespace

DiskSteps::DiskSteps() {
    recorded_steps.clear();
    // Clears and reuses the one list, so a second recorder would wipe the steps of a first that
    // still lives.
    disk_steps = &recorded_steps;
}

DiskSteps::~DiskSteps() { disk_steps = nullptr; }

std::vector<std::string> DiskSteps::taken() const { return recorded_steps; }
