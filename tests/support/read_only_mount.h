#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// While it lives, the calling thread has a mount namespace of its own, and returns to the process's
// namespace at the end: mounts made in it are seen by the thread and by the processes it forks, and by
// nothing else on the machine. It needs the right to mount; without it `ready()` is false.
class ThreadMountNamespace {
public:
    ThreadMountNamespace() {
        own_namespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (own_namespace_ < 0 || ::unshare(CLONE_NEWNS) != 0) {
            return;
        }
        unshared_ = true;
        // Private first: a mount made here must not reach the namespace the rest of the machine uses.
        ready_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    ~ThreadMountNamespace() {
        if (unshared_) {
            ::setns(own_namespace_, CLONE_NEWNS);
        }
        if (own_namespace_ >= 0) {
            ::close(own_namespace_);
        }
    }
    ThreadMountNamespace(const ThreadMountNamespace&) = delete;
    ThreadMountNamespace& operator=(const ThreadMountNamespace&) = delete;

    bool ready() const { return ready_; }

private:
    int own_namespace_ = -1;
    bool unshared_ = false;
    bool ready_ = false;
};

// While it lives, the calling thread sees `path` (a folder or a file) on a drive mounted read-only, as a
// memory card with its write switch set is: a read-only bind mount covers the path in a mount namespace of
// the thread's own. Without the right to mount `active()` is false and nothing changed.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        active_ = namespace_.ready() &&
                  ::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                  ::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    bool active() const { return active_; }

private:
    ThreadMountNamespace namespace_;
    bool active_ = false;
};

// While it lives, the calling thread sees the folder `path` as an empty drive of its own (a file system in
// memory), as a synchronised drive or a memory card mounted there is: a rename cannot cross between it and
// the rest. `options` are those of the file system (tmpfs), to give the drive less room. Without the right
// to mount `active()` is false and nothing changed.
class OtherDriveMount {
public:
    explicit OtherDriveMount(const QString& path, const char* options = "size=64m,mode=0700") {
        active_ = namespace_.ready() && ::mount("tidrello-test", QFile::encodeName(path).constData(), "tmpfs",
                                                0, options) == 0;
    }

    bool active() const { return active_; }

private:
    ThreadMountNamespace namespace_;
    bool active_ = false;
};
