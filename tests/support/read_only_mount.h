#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// While it lives, the calling thread sees `path` (a folder or a file) on a drive mounted read-only, as a
// memory card with its write switch set is: the thread gets a mount namespace of its own, in which a
// read-only bind mount covers the path, and returns to the process's namespace at the end. Nothing outside
// the thread sees the mount. It needs the right to mount; without it `active()` is false and nothing
// changed.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        own_namespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (own_namespace_ < 0 || ::unshare(CLONE_NEWNS) != 0) {
            return;
        }
        unshared_ = true;
        // Private first: a mount made here must not reach the namespace the rest of the machine uses.
        active_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                  ::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyMount() {
        if (unshared_) {
            ::setns(own_namespace_, CLONE_NEWNS);
        }
        if (own_namespace_ >= 0) {
            ::close(own_namespace_);
        }
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool active() const { return active_; }

private:
    int own_namespace_ = -1;
    bool unshared_ = false;
    bool active_ = false;
};
