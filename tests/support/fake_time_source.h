#pragma once

#include <QTimeZone>
#include <functional>

#include "core/time_source.h"

// Time that moves only when a test moves it.
class FakeTimeSource : public TimeSource {
public:
    // Starts at 2026-03-02 08:00:00 local time (UTC+1) and 6 hours of uptime.
    FakeTimeSource();
    explicit FakeTimeSource(QDateTime local_start, qint64 uptime_ms = 6 * 3600 * 1000);

    QDateTime now_local() const override;
    QDateTime now_utc() const override;
    qint64 monotonic_ms() const override { return monotonic_ms_; }
    qint64 uptime_ms() const override { return uptime_ms_; }

    void advance_ms(qint64 ms);
    void advance_seconds(qint64 seconds) { advance_ms(seconds * 1000); }
    void set_uptime_ms(qint64 ms) { uptime_ms_ = ms; }
    // Moves the wall clock without real time passing (the user changed the clock).
    void shift_wall_clock_seconds(qint64 seconds) { wall_offset_s_ += seconds; }
    // Runs at every reading of the local time: a test looks through it at what the program shows in
    // the middle of a long operation that reads the time.
    std::function<void()> on_now_local;

private:
    QDateTime utc_start_;
    QTimeZone zone_;
    qint64 monotonic_ms_ = 1'000'000;
    qint64 elapsed_ms_ = 0;
    qint64 uptime_ms_;
    qint64 wall_offset_s_ = 0;
};
