#include "kill_points.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <exception>

extern "C" {
int __real_openat(int folder, const char* name, int flags, ...);
int __real_renameat(int old_folder, const char* old_name, int new_folder, const char* new_name);
int __real_renameat2(int old_folder, const char* old_name, int new_folder, const char* new_name,
                     unsigned int flags);
int __real_linkat(int old_folder, const char* old_name, int new_folder, const char* new_name, int flags);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_unlink(const char* name);
int __real_unlinkat(int folder, const char* name, int flags);
int __real_close(int fd);
}

namespace {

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

[[noreturn]] void cut() { ::_exit(kCutStatus); }

// True when the move or removal about to happen is the armed one and fails; a killed one never returns.
bool step_is_cut(CutPoint::Step step, int& count) {
    if (armed == nullptr || armed->step != step || ++count != armed->index) {
        return false;
    }
    if (armed->outcome == CutPoint::Outcome::killed) {
        cut();
    }
    point_came = true;
    errno = armed->error_number;
    return true;
}

}  // namespace

extern "C" int __wrap_openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const int fd = __real_openat(folder, name, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0 && armed != nullptr && armed->step == CutPoint::Step::creation &&
        ++creations == armed->index) {
        if (armed->bytes == 0 && armed->outcome == CutPoint::Outcome::killed) {
            cut();
        }
        watched_fd = fd;
        bytes_left = armed->bytes;
    }
    return fd;
}

extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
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

extern "C" int __wrap_renameat(int old_folder, const char* old_name, int new_folder, const char* new_name) {
    return step_is_cut(CutPoint::Step::move, moves) ? -1 : __real_renameat(old_folder, old_name, new_folder, new_name);
}

extern "C" int __wrap_renameat2(int old_folder, const char* old_name, int new_folder, const char* new_name,
                                unsigned int flags) {
    return step_is_cut(CutPoint::Step::move, moves) ? -1
                                                          : __real_renameat2(old_folder, old_name, new_folder, new_name, flags);
}

extern "C" int __wrap_linkat(int old_folder, const char* old_name, int new_folder, const char* new_name,
                             int flags) {
    return step_is_cut(CutPoint::Step::move, moves) ? -1 : __real_linkat(old_folder, old_name, new_folder, new_name, flags);
}

extern "C" int __wrap_unlink(const char* name) {
    return step_is_cut(CutPoint::Step::removal, removals) ? -1 : __real_unlink(name);
}

extern "C" int __wrap_unlinkat(int folder, const char* name, int flags) {
    return step_is_cut(CutPoint::Step::removal, removals) ? -1 : __real_unlinkat(folder, name, flags);
}

void cut_from_here(const CutPoint& point) {
    // Kept for the rest of the child's life, which ends in ::_exit.
    static CutPoint from_here;
    from_here = point;
    armed = &from_here;
    creations = 0;
    moves = 0;
    removals = 0;
    watched_fd = -1;
}

ChildEnd run_cut_short(const std::function<bool()>& action, const CutPoint* point) {
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildEnd::broken;
    }
    if (child == 0) {
        armed = point;
        int status = 2;
        try {
            status = action() ? 0 : 1;
        } catch (const std::exception&) {
        }
        ::_exit(status);
    }
    int status = 0;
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
    armed = &point_;
}

FailingStep::~FailingStep() {
    armed = nullptr;
    watched_fd = -1;
}

bool FailingStep::failed() const { return point_came; }
