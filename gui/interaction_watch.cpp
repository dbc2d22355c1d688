/*
 * Reports user input seen by an application-wide filter through a callback, limited by the gap
 * since the last report.
 */
#include "gui/interaction_watch.h"

#include <QApplication>
#include <QEvent>

#include "core/time_source.h"

InteractionWatch::InteractionWatch(const TimeSource& time, std::function<void()> on_use, qint64 min_gap_ms)
    : time_(time), on_use_(std::move(on_use)), min_gap_ms_(min_gap_ms) {
    qApp->installEventFilter(this);
}

InteractionWatch::~InteractionWatch() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool InteractionWatch::is_use(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
    }
}

bool InteractionWatch::eventFilter(QObject* watched, QEvent* event) {
    if (is_use(*event)) {
        const qint64 now = time_.monotonic_ms();
        // The first use reports at once; with a gap of 1000 and a stamp at 5000, 5999 is skipped
        // and 6000 reports.
        if (!last_stamp_ms_ || now - *last_stamp_ms_ >= min_gap_ms_) {
            // Stamped before the call, so input arriving within the gap while on_use_ runs does
            // not call it again.
            last_stamp_ms_ = now;
            on_use_();
        }
    }
    return QObject::eventFilter(watched, event);
}
