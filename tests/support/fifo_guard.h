#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <future>
#include <utility>

// Makes a FIFO (named pipe) at `path`; false when the system refuses.
inline bool make_fifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Runs `step` on another thread and gives it `limit` to end. A step that waits at one of `fifos` (a
// reader waits in its open until something opens the FIFO for writing) is set free by opening each for
// writing and closing it again, so that the wait fails the test instead of holding it for ever. True when
// the step ended by itself in time.
template <class Step>
bool ends_in_time(const QStringList& fifos, Step&& step, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto done = std::async(std::launch::async, std::forward<Step>(step));
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return true;
    }
    do {
        for (const QString& fifo : fifos) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    done.get();
    return false;
}
