#pragma once

#include <QPointer>
#include <map>
#include <vector>

#include "core/scheduler.h"

class FakeTimeSource;

// A scheduler that fires only when the test advances it; it moves the fake time with it.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(FakeTimeSource& time) : time_(time) {}

    TimerId call_later(QObject* owner, int ms, Callback callback) override;
    TimerId call_every(QObject* owner, int ms, Callback callback) override;
    void cancel(TimerId id) override;

    // Moves time forward by `ms`, firing every due callback at its own moment, in order.
    void advance(qint64 ms);
    // Moves time forward by `ms` at once, as over a busy event loop or a suspended machine: every
    // callback due meanwhile fires once, at the end, in the order it fell due; a repeating one goes on
    // at its interval from there. For long stretches in which the test expects nothing to happen.
    void skip(qint64 ms);
    // Timers still waiting (owners alive).
    int pending() const;
    bool is_pending(TimerId id) const;

private:
    struct Entry {
        QPointer<QObject> owner;
        bool had_owner = false;
        qint64 due = 0;
        qint64 interval = 0;
        bool repeat = false;
        Callback callback;
    };
    TimerId add(QObject* owner, int ms, bool repeat, Callback callback);
    bool alive(const Entry& entry) const { return !entry.had_owner || entry.owner; }

    FakeTimeSource& time_;
    qint64 now_ = 0;
    TimerId next_id_ = 1;
    std::map<TimerId, Entry> entries_;
};
