#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>

#include "core/scheduler.h"

// The scheduler of the running program: one QTimer per callback, a child of its owner.
class QtScheduler : public Scheduler {
public:
    ~QtScheduler() override;
    TimerId call_later(QObject* owner, int ms, Callback callback) override;
    TimerId call_every(QObject* owner, int ms, Callback callback) override;
    void cancel(TimerId id) override;

private:
    TimerId start(QObject* owner, int ms, bool repeat, Callback callback);
    TimerId next_id_ = 1;
    QHash<TimerId, QPointer<QTimer>> timers_;
};
