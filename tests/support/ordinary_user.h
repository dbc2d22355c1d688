#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

// While it lives, the calling thread meets file permissions as an ordinary user does. The tests run as
// root in CI, and root reads a folder at mode 000 as if it were open; here the capabilities that skip the
// permission checks (reading, searching, writing, acting as any file's owner) are dropped from the
// thread's effective set and given back at the end. Without root it changes nothing: the checks already
// apply. Capabilities belong to one thread, so only what runs on the creating thread is affected.
class OrdinaryUser {
  public:
    OrdinaryUser() {
        if (::geteuid() != 0 || !read(saved_)) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        }
        dropped_ = write(lowered);
    }
    ~OrdinaryUser() {
        if (dropped_) {
            write(saved_);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  private:
    static bool read(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool write(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};
