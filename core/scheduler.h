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

    // True while a callback runs: what a timer opens, the user did not ask for, and it must not take
    // the keyboard from whatever the user is typing in.
    bool running_callback() const { return callback_depth_ > 0; }

protected:
    // Runs a due callback, marked as running for its duration.
    void run_callback(const Callback& callback) {
        struct Mark {
            int& depth;
            explicit Mark(int& d) : depth(d) { ++depth; }
            ~Mark() { --depth; }
            Mark(const Mark&) = delete;
            Mark& operator=(const Mark&) = delete;
        } mark(callback_depth_);
        callback();
    }

private:
    int callback_depth_ = 0;
};
