#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns the session's end (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) into a call from the event loop, where
// the running day can still be stored as a crash backup. A signal handler may only write to a pipe;
// everything else happens in `on_signal`, which gets the signal's number.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(std::function<void(int signal_number)> on_signal);
    ~TerminationWatcher() override;

    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

    // Ends the process as the signal would have without the watcher.
    static void end_by_default(int signal_number);

private:
    void read_signal();

    std::function<void(int)> on_signal_;
    QSocketNotifier* notifier_ = nullptr;
};
