#pragma once

#include <QtCore/QString>

/**
 * How a man-overboard entry tells whether it raised the alarm as it happened: the logbook's
 * entry form writes the mark, the man-overboard journal reads it. Times are epoch ms. Pure.
 */
namespace MobAlertMark {

/** The detail key: true for an alarm raised at the time it tells, false for an entry written after the fact. */
inline const QString kRaisedLiveKey = QStringLiteral("mobRaisedLive");
/** How long after its time an entry may be written and still tell the present. */
inline constexpr double kPresentWindowMs = 300'000;

/** Written at the time it tells: at most five minutes after it, or before it (a clock behind). */
[[nodiscard]] constexpr bool writtenAtTheTime(double occurredAt, double writtenAt)
{
    return writtenAt - occurredAt <= kPresentWindowMs;
}

} // namespace MobAlertMark
