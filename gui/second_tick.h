#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

#include "core/scheduler.h"

class TimeSource;

// The one-second beat of everything that shows running time. Every reader is called at the same beat
// with the same moment, so that the status bar and the capture rows never read a second apart.
class SecondTick : public QObject {
public:
    using Reader = std::function<void(const QDateTime& utc)>;
    using Id = int;

    SecondTick(Scheduler& scheduler, TimeSource& time);
    ~SecondTick() override;
    SecondTick(const SecondTick&) = delete;
    SecondTick& operator=(const SecondTick&) = delete;

    // The reader is called at every beat until it is removed or its owner is gone. The beat runs while
    // there is a reader.
    Id add_reader(QObject* owner, Reader reader);
    void remove_reader(Id id);

private:
    struct Entry {
        QPointer<QObject> owner;
        Reader reader;
    };
    void beat();

    Scheduler& scheduler;
    TimeSource& time;
    std::map<Id, Entry> readers;
    Id next_id = 1;
    std::optional<Scheduler::TimerId> timer;
};
