#include "Routing/RoutingDeparture.h"

#include "Core/Clock.h"

QDateTime RoutingDeparture::nextHour(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    const QDateTime later = instant.addSecs(3600);
    const QTime local = later.toLocalTime().time();
    // Taking off the local minutes keeps the offset of `later`, so the hour never starts before
    // `instant` on the night clocks go back, whichever 02:00 a calendar would pick.
    return later.addMSecs(-qint64(local.minute() * 60'000 + local.second() * 1000 + local.msec()));
}

QDateTime RoutingDeparture::nextHour(const Clock &clock)
{
    return nextHour(clock.now());
}

QDateTime RoutingDeparture::soon(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    const qint64 seconds = instant.toSecsSinceEpoch() + 900;
    return QDateTime::fromSecsSinceEpoch(seconds / 60 * 60, Qt::UTC);
}

QDateTime RoutingDeparture::restored(const std::optional<QDateTime> &saved, const QDateTime &now)
{
    if (saved && saved->isValid() && *saved >= now)
        return *saved;
    return nextHour(now);
}

QDateTime RoutingDeparture::restored(const std::optional<QDateTime> &saved, const Clock &clock)
{
    return restored(saved, clock.now());
}
