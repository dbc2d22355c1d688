#include "gui/second_tick.h"

#include <vector>

#include "core/time_source.h"

SecondTick::SecondTick(Scheduler& tick_scheduler, TimeSource& time_source)
    : scheduler(tick_scheduler), time(time_source) {}

SecondTick::~SecondTick() {
    if (timer) {
        scheduler.cancel(*timer);
    }
}

SecondTick::Id SecondTick::add_reader(QObject* owner, Reader reader) {
    Id id = next_id++;
    readers[id] = {owner, std::move(reader)};
    if (!timer) {
        timer = scheduler.call_every(this, 1000, [this] { beat(); });
    }
    return id;
}

void SecondTick::remove_reader(Id id) {
    readers.erase(id);
    if (readers.empty() && timer) {
        scheduler.cancel(*timer);
        timer.reset();
    }
}

void SecondTick::beat() {
    // One reading of the time for the whole beat. A reader may add or remove readers (a row rebuilt after
    // sleep mode): each is looked up again just before its call.
    const QDateTime utc = time.now_utc();
    std::vector<Id> ids;
    ids.reserve(readers.size());
    for (auto it = readers.begin(); it != readers.end();) {
        if (it->second.owner) {
            ids.push_back(it->first);
            ++it;
        } else {
            it = readers.erase(it);
        }
    }
    if (ids.empty()) {
        remove_reader(0);
        return;
    }
    for (Id id : ids) {
        auto found = readers.find(id);
        if (found == readers.end() || !found->second.owner) {
            continue;
        }
        Reader reader = found->second.reader;
        reader(utc);
    }
}
