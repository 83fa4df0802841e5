/*
 * Builds the French texts for a route's times, wind angles, propulsion, manoeuvres and totals. The
 * functions keep no state and take the current instant or the reference time as an argument, so
 * equal input gives equal text. Where a date or a rounded figure can't be used, a dash takes its
 * place.
 */
#include "Waypoints/RouteTexts.h"

#include "Core/Fmt.h"
#include "Core/WindTriangle.h"
#include "Waypoints/NavGeo.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** Whole numbers past this are not durations or figures anyone reads: they show as "—". */
constexpr double kRouteTextsLargest = 1e12;

// NaN and infinity fail the first test, and the limit keeps the value well within the 64-bit range
// of the roundings that follow.
bool usable(double value)
{
    return std::isfinite(value) && std::abs(value) < kRouteTextsLargest;
}

} // namespace

QString RouteTexts::when(const QDateTime &date)
{
    return date.isValid() ? Fmt::plannedTime(date.toMSecsSinceEpoch()) : kDash;
}

QString RouteTexts::relative(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return kDash;
    const double seconds = double(now.msecsTo(date)) / 1000.0;
    // Rounded to the nearest minute with halves away from zero: 100 s ahead gives 2 minutes, 29 s
    // gives "maintenant", and 30 s ago already gives one minute past.
    const qint64 d = std::llround(seconds / 60.0);
    const qint64 a = std::abs(d);
    if (a == 0)
        return u"maintenant"_s;
    return (d >= 1 ? u"dans "_s : u"il y a "_s) + Fmt::duration(double(a) * 60, Fmt::DurationStyle::Minutes);
}

std::optional<QString> RouteTexts::awa(const NavigationRouteWaypoint &point)
{
    // The wind triangle needs all three figures, so one missing or non-finite input means no
    // apparent angle.
    if (!point.twsKn || !point.twaDeg || !point.stwKn || !std::isfinite(*point.twsKn)
        || !std::isfinite(*point.twaDeg) || !std::isfinite(*point.stwKn))
        return std::nullopt;
    const WindTriangle::Wind apparent = WindTriangle::apparentFromTrue({*point.twsKn, *point.twaDeg}, *point.stwKn);
    if (!std::isfinite(apparent.angle))
        return std::nullopt;
    // The sign becomes the side and the angle is shown without it; exactly zero counts as
    // starboard.
    const QString side = apparent.angle >= 0 ? u"tribord"_s : u"bâbord"_s;
    return Fmt::angle(std::abs(apparent.angle)) + u' ' + side;
}

QString RouteTexts::propulsion(std::optional<bool> engine, const std::optional<QString> &sail)
{
    // A running engine wins over a stored sail, whose name is otherwise returned as it is.
    if (engine.value_or(false))
        return u"Moteur"_s;
    return sail.value_or(u"Voile"_s);
}

QString RouteTexts::manoeuvre(const QString &manoeuvre)
{
    // Only "tack" is told apart, so callers must first check that there is a manoeuvre.
    return manoeuvre == u"tack"_s ? u"Virement"_s : u"Empannage"_s;
}

QString RouteTexts::elapsed(std::optional<double> etaSeconds, std::optional<double> firstEtaSeconds)
{
    qint64 minutes = 0;
    if (etaSeconds && std::isfinite(*etaSeconds)) {
        // Without a usable first time the point is its own reference, which gives a difference of
        // zero.
        const double reference = firstEtaSeconds && std::isfinite(*firstEtaSeconds) ? *firstEtaSeconds : *etaSeconds;
        const double difference = (*etaSeconds - reference) / 60.0;
        // Whole minutes elapsed, cut rather than rounded: 5399 s after the first point is 89
        // minutes. A time before the first point stays at zero.
        if (usable(difference) && difference > 0)
            minutes = qint64(std::trunc(difference));
    }
    return u'+' + Fmt::duration(double(minutes) * 60, Fmt::DurationStyle::Minutes);
}

QString RouteTexts::whole(double value)
{
    return usable(value) ? QString::number(std::llround(value)) : kDash;
}

QString RouteTexts::percent(double value)
{
    return Fmt::percentScaled(value, 0, Fmt::Rounding::AsRead, Fmt::Missing::DashAndUnit);
}

QString RouteTexts::summaryLine(const ActiveNavigationRoute &route)
{
    // Without a summary there are no totals, so the number of points stands in for them.
    if (!route.summary)
        return Fmt::count(qint64(route.waypoints.size()), u"point"_s, u"points"_s);
    const NavigationRouteSummary &summary = *route.summary;
    // The duration is in hours and the formatter takes seconds: 7.5 h becomes 27000.
    return whole(summary.distanceNm) + u" NM · "_s + Fmt::duration(summary.durationH * 3600, Fmt::DurationStyle::Minutes)
           + u" · "_s + percent(summary.sailPercent)
           + u" voile"_s;
}

QString RouteTexts::subtitle(const ActiveNavigationRoute &route)
{
    // the place before ", France"; a position's decimal comma is no separator
    const auto place = [](const QString &name) { return name.section(u", "_s, 0, 0); };
    QString text = place(route.origin.name) + u" → "_s + place(route.destination.name);
    // Both place names are shown in any case; distance and duration follow only when the route has
    // a summary.
    if (route.summary)
        text += u" · "_s + whole(route.summary->distanceNm) + u" NM · "_s + Fmt::duration(route.summary->durationH * 3600, Fmt::DurationStyle::Minutes);
    return text;
}
