#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <optional>

class TimeSource;

// Counts the user's work in any of the program's windows as use: every key press, mouse press and
// wheel step, wherever it lands. One filter on the application sees them all; since Qt hands a mouse
// press to each parent in turn and the filter sees every hand-over, it stamps at most once per
// `min_gap_ms` of monotonic time and otherwise costs one type check and one clock read.
class InteractionWatch : public QObject {
public:
    InteractionWatch(const TimeSource& time, std::function<void()> on_use, qint64 min_gap_ms = 1000);
    ~InteractionWatch() override;

    static bool is_use(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TimeSource& time_;
    std::function<void()> on_use_;
    qint64 min_gap_ms_;
    std::optional<qint64> last_stamp_ms_;
};
