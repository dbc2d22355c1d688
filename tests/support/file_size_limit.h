#pragma once

#include <signal.h>
#include <sys/resource.h>

// While it lives, no file of this process can grow beyond `bytes`: every write past that point fails with
// EFBIG, as it does with ENOSPC on a full disk, below every buffer of Qt and of the program. Nothing but
// the write under test may run while it lives (gtest writes its report files afterwards).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process; ignored, the write just fails.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        rlimit limit = old_limit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_limit_{};
    sighandler_t old_handler_ = SIG_DFL;
};
