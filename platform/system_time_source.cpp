#include "platform/system_time_source.h"

#include <ctime>

static qint64 clock_ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QDateTime SystemTimeSource::now_local() const { return QDateTime::currentDateTime(); }

QDateTime SystemTimeSource::now_utc() const { return QDateTime::currentDateTimeUtc(); }

qint64 SystemTimeSource::monotonic_ms() const { return clock_ms(CLOCK_MONOTONIC); }

// Boot time includes the time the machine slept, as the PC start time needs.
qint64 SystemTimeSource::uptime_ms() const { return clock_ms(CLOCK_BOOTTIME); }
