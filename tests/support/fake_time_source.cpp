/*
 * Derives UTC and local readings from a fixed start plus elapsed time and a separate wall-clock
 * shift, so shifting the wall clock leaves the monotonic and uptime counters alone.
 */
#include "support/fake_time_source.h"

#include <QTimeZone>

FakeTimeSource::FakeTimeSource()
    : FakeTimeSource(QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone("Europe/Berlin"))) {}

FakeTimeSource::FakeTimeSource(QDateTime local_start, qint64 uptime_ms)
    : utc_start_(local_start.toUTC()), zone_(local_start.timeZone()), uptime_ms_(uptime_ms) {}

QDateTime FakeTimeSource::now_utc() const { return utc_start_.addMSecs(elapsed_ms_).addSecs(wall_offset_s_); }

// Local time without a zone, as the program's timestamps are.
QDateTime FakeTimeSource::now_local() const {
    // Runs before the clock is read, so time the hook advances shows in the result.
    if (on_now_local) {
        on_now_local();
    }
    QDateTime zoned = now_utc().toTimeZone(zone_);
    return QDateTime(zoned.date(), zoned.time());
}

void FakeTimeSource::advance_ms(qint64 ms) {
    elapsed_ms_ += ms;
    monotonic_ms_ += ms;
    uptime_ms_ += ms;
}
