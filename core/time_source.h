#pragma once

#include <QDateTime>
#include <QtGlobal>

// Every "now" of the program comes from here, so that tests can move time by hand.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Local wall-clock date and time: for display and for the dates of records.
    virtual QDateTime now_local() const = 0;
    // UTC: for spans, which must not jump at a daylight-saving change.
    virtual QDateTime now_utc() const = 0;
    // Milliseconds of a clock that never goes back.
    virtual qint64 monotonic_ms() const = 0;
    // Milliseconds since the machine started.
    virtual qint64 uptime_ms() const = 0;
};
