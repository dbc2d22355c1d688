/*
 * Moves a POSIX signal out of its handler and into the Qt event loop. The handler writes the
 * signal's number as one byte into a socket pair; a notifier on the other end wakes the loop,
 * which reads the byte and hands it to the callback. The pair belongs to the whole process, so
 * while one watcher holds it a further one stays idle.
 */
#include "platform/termination_watcher.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace {

// One watcher per process: the handler has nowhere else to find the pipe.
int signal_fds[2] = {-1, -1};
constexpr int watched_signals[] = {SIGTERM, SIGHUP, SIGINT};

void on_posix_signal(int signal_number) {
    unsigned char byte = static_cast<unsigned char>(signal_number);
    // Nothing to do about a full pipe: a signal is already waiting to be read.
    [[maybe_unused]] ssize_t written = ::write(signal_fds[0], &byte, 1);
}

}  // namespace

TerminationWatcher::TerminationWatcher(std::function<void(int)> on_signal)
    : on_signal_(std::move(on_signal)) {
    // A second watcher or a failed socketpair leaves notifier_ null, and the destructor then
    // touches neither the signal handlers nor the pair.
    if (signal_fds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_fds) != 0) {
        return;
    }
    ::fcntl(signal_fds[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signal_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { read_signal(); });
    struct sigaction action = {};
    action.sa_handler = on_posix_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : watched_signals) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

TerminationWatcher::~TerminationWatcher() {
    if (notifier_ == nullptr) {
        return;
    }
    // The default actions come back first, so that no handler writes to a descriptor that is
    // already closed.
    for (int signal_number : watched_signals) {
        ::signal(signal_number, SIG_DFL);
    }
    delete notifier_;
    ::close(signal_fds[0]);
    ::close(signal_fds[1]);
    signal_fds[0] = signal_fds[1] = -1;
}

void TerminationWatcher::end_by_default(int signal_number) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void TerminationWatcher::read_signal() {
    unsigned char byte = 0;
    if (::read(signal_fds[1], &byte, 1) != 1) {
        return;
    }
    if (on_signal_) {
        on_signal_(byte);
    }
}
