#pragma once

#include <QObject>
#include <functional>

// Timer callbacks on the event loop. A callback belongs to an owner object and never runs after the
// owner is gone.
class Scheduler {
public:
    using Callback = std::function<void()>;
    using TimerId = int;

    virtual ~Scheduler() = default;
    // Runs the callback once after the given milliseconds.
    virtual TimerId call_later(QObject* owner, int ms, Callback callback) = 0;
    // Runs the callback every given milliseconds until cancelled.
    virtual TimerId call_every(QObject* owner, int ms, Callback callback) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;
};
