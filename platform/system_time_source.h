/*
 * Reads wall-clock time through QDateTime, and monotonic and boot-clock milliseconds through
 * clock_gettime.
 */
#pragma once

#include "core/time_source.h"

class SystemTimeSource : public TimeSource {
public:
    QDateTime now_local() const override;
    QDateTime now_utc() const override;
    qint64 monotonic_ms() const override;
    qint64 uptime_ms() const override;
};
