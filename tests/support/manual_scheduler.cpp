/*
 * Keeps timers in a map ordered by ascending id and counts its own milliseconds from zero in now_.
 * Both ways of moving it push the same distance into the fake time source before a callback runs,
 * so the callback reads the moment it fires at. advance() searches the map anew after each
 * callback, whereas skip() fixes its list of due timers up front.
 */
#include "support/manual_scheduler.h"

#include "support/fake_time_source.h"

#include <algorithm>

Scheduler::TimerId ManualScheduler::call_later(QObject* owner, int ms, Callback callback) {
    return add(owner, ms, false, std::move(callback));
}

Scheduler::TimerId ManualScheduler::call_every(QObject* owner, int ms, Callback callback) {
    return add(owner, ms, true, std::move(callback));
}

Scheduler::TimerId ManualScheduler::add(QObject* owner, int ms, bool repeat, Callback callback) {
    TimerId id = next_id_++;
    Entry entry;
    entry.owner = owner;
    // The QPointer turns null once its owner is destroyed; this flag tells such a dead entry from
    // one added without an owner.
    entry.had_owner = owner != nullptr;
    entry.due = now_ + ms;
    entry.interval = ms;
    entry.repeat = repeat;
    entry.callback = std::move(callback);
    entries_.emplace(id, std::move(entry));
    return id;
}

void ManualScheduler::cancel(TimerId id) { entries_.erase(id); }

void ManualScheduler::advance(qint64 ms) {
    qint64 target = now_ + ms;
    while (true) {
        // The earliest due entry; ties in the order they were added.
        auto next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!alive(it->second)) {
                it = entries_.erase(it);
                continue;
            }
            if (it->second.due <= target && (next == entries_.end() || it->second.due < next->second.due)) {
                next = it;
            }
            ++it;
        }
        if (next == entries_.end()) {
            break;
        }
        time_.advance_ms(next->second.due - now_);
        now_ = next->second.due;
        // Copied, since the entry may be erased below or by the callback itself through cancel().
        Callback callback = next->second.callback;
        if (next->second.repeat) {
            // Counts from the due moment: interval 300 under advance(1000) from 0 fires at 300,
            // 600 and 900. The minimum of 1 lets an interval of 0 get past the target.
            next->second.due += std::max<qint64>(next->second.interval, 1);
        } else {
            entries_.erase(next);
        }
        run_callback(callback);
    }
    time_.advance_ms(target - now_);
    now_ = target;
}

void ManualScheduler::skip(qint64 ms) {
    const qint64 target = now_ + ms;
    time_.advance_ms(target - now_);
    now_ = target;
    // Ids rather than iterators, because callbacks may add or erase entries; timers they add wait
    // for a later call.
    std::vector<std::pair<qint64, TimerId>> due;
    for (const auto& [id, entry] : entries_) {
        if (alive(entry) && entry.due <= target) {
            due.emplace_back(entry.due, id);
        }
    }
    // Ties in the order they were added, as in advance().
    std::sort(due.begin(), due.end());
    for (const auto& [moment, id] : due) {
        // An earlier callback may have cancelled it, or ended its owner.
        auto it = entries_.find(id);
        if (it == entries_.end() || !alive(it->second)) {
            continue;
        }
        Callback callback = it->second.callback;
        if (it->second.repeat) {
            // Counts from the target: interval 300 under skip(1000) from 0 fires once, then is due
            // at 1300.
            it->second.due = target + std::max<qint64>(it->second.interval, 1);
        } else {
            entries_.erase(it);
        }
        run_callback(callback);
    }
}

int ManualScheduler::pending() const {
    int count = 0;
    for (const auto& [id, entry] : entries_) {
        count += alive(entry) ? 1 : 0;
    }
    return count;
}

bool ManualScheduler::is_pending(TimerId id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && alive(it->second);
}
