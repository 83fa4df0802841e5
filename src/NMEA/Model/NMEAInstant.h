#pragma once

#include <QtCore/QDateTime>

class Clock;

/**
 * One moment on the boat feed, read from the program's clock: the wall time (UTC epoch
 * milliseconds) for display and export, and the monotonic time at the same moment for
 * ages, so that a change of the system clock never makes a value look older or younger.
 */
struct NMEAInstant
{
    qint64 epochMs = 0;
    qint64 monotonicMs = 0;

    /** The current moment of `clock`. */
    [[nodiscard]] static NMEAInstant now(const Clock &clock);

    /** Seconds from `earlier` to this moment, on the monotonic clock; negative when `earlier` is later. */
    [[nodiscard]] double secondsSince(const NMEAInstant &earlier) const
    {
        return double(monotonicMs - earlier.monotonicMs) / 1000.0;
    }

    /** The wall time as a UTC date-time. */
    [[nodiscard]] QDateTime toDateTime() const { return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC); }

    friend bool operator==(const NMEAInstant &, const NMEAInstant &) = default;
};
