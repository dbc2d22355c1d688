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

    // Runs the callback once after the given milliseconds as the rest of what runs now: a step put off
    // from the user's own action (so that a closed chooser leaves the screen first) stays the user's, and
    // what it opens takes the keyboard; one put off from a timer's callback stays the timer's.
    TimerId continue_later(QObject* owner, int ms, Callback callback) {
        const Running asker = running_ == Running::timer ? Running::timer : Running::user;
        return call_later(owner, ms, [this, asker, callback = std::move(callback)] {
            Mark mark(running_, asker);
            callback();
        });
    }

    // True while a timer's callback runs: what a timer opens, the user did not ask for, and it must not
    // take the keyboard from whatever the user is typing in.
    bool running_callback() const { return running_ == Running::timer; }

protected:
    // Runs a due callback, marked as a timer's for its duration.
    void run_callback(const Callback& callback) {
        Mark mark(running_, Running::timer);
        callback();
    }

private:
    enum class Running { nothing, timer, user };
    // The innermost callback decides: a timer firing inside a nested event loop of the user's step is
    // still a timer.
    struct Mark {
        Running& running;
        Running before;
        Mark(Running& r, Running now) : running(r), before(r) { running = now; }
        ~Mark() { running = before; }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;
    };
    Running running_ = Running::nothing;
};
