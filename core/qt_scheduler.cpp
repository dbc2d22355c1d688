/*
 * Runs callbacks on Qt timers, one-shot or repeating, and hands out ids by which they can be
 * cancelled. The map from id to timer is the shared state: start fills it, and firing once,
 * cancelling or the timer's destruction with its owner takes the entry out.
 */
#include "core/qt_scheduler.h"

QtScheduler::~QtScheduler() {
    // Deleting a timer removes it from the map through its destroyed signal, so empty the map first.
    auto timers = std::move(timers_);
    timers_.clear();
    for (auto& timer : timers) {
        delete timer.data();
    }
}

Scheduler::TimerId QtScheduler::call_later(QObject* owner, int ms, Callback callback) {
    return start(owner, ms, false, std::move(callback));
}

Scheduler::TimerId QtScheduler::call_every(QObject* owner, int ms, Callback callback) {
    return start(owner, ms, true, std::move(callback));
}

Scheduler::TimerId QtScheduler::start(QObject* owner, int ms, bool repeat, Callback callback) {
    TimerId id = next_id_++;
    auto* timer = new QTimer(owner);
    timer->setSingleShot(!repeat);
    timer->setInterval(ms);
    timers_.insert(id, timer);
    // A one-shot's id is gone before its callback runs, so cancelling it from inside finds
    // nothing.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, timer, callback = std::move(callback)]() {
        if (!repeat) {
            timers_.remove(id);
            timer->deleteLater();
        }
        run_callback(callback);
    });
    QObject::connect(timer, &QObject::destroyed, [this, id]() { timers_.remove(id); });
    timer->start();
    return id;
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    QPointer<QTimer> timer = it.value();
    timers_.erase(it);
    if (timer) {
        timer->stop();
        // Deferred deletion keeps a repeating timer's lambda alive while its own callback cancels
        // it.
        timer->deleteLater();
    }
}
