#include "Waypoints/RouteTexts.h"

#include "Core/Fmt.h"
#include "Core/WindTriangle.h"
#include "Waypoints/NavGeo.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** Whole numbers past this are not durations or figures anyone reads: they show as "—". */
constexpr double kRouteTextsLargest = 1e12;

bool usable(double value)
{
    return std::isfinite(value) && std::abs(value) < kRouteTextsLargest;
}

/** "%d h" and, when there are minutes left, " %02d". */
QString hoursAndMinutes(qint64 minutes)
{
    QString text = u"%1 h"_s.arg(minutes / 60);
    if (minutes % 60 != 0)
        text += u' ' + u"%1"_s.arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace

QString RouteTexts::hours(double value)
{
    if (!usable(value))
        return kDash;
    const qint64 minutes = std::max<qint64>(0, std::llround(value * 60));
    if (minutes < 60)
        return u"%1 min"_s.arg(minutes);
    return hoursAndMinutes(minutes);
}

QString RouteTexts::when(const QDateTime &date)
{
    return date.isValid() ? Fmt::plannedTime(date.toMSecsSinceEpoch()) : kDash;
}

QString RouteTexts::relative(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return kDash;
    const double seconds = double(now.msecsTo(date)) / 1000.0;
    const qint64 d = std::llround(seconds / 60.0);
    const qint64 a = std::abs(d);
    if (a == 0)
        return u"maintenant"_s;
    const QString text = a >= 60 ? hoursAndMinutes(a) : u"%1 min"_s.arg(a);
    return (d >= 1 ? u"dans "_s : u"il y a "_s) + text;
}

QString RouteTexts::deg(double degrees)
{
    if (!usable(degrees))
        return kDash;
    double normal = std::fmod(degrees, 360.0);
    if (normal < 0)
        normal += 360.0;
    const qint64 rounded = std::llround(normal) % 360;
    return u"%1°"_s.arg(rounded, 3, 10, QLatin1Char('0'));
}

QString RouteTexts::kn(std::optional<double> knots)
{
    if (!knots || !usable(*knots))
        return kDash;
    return QString::asprintf("%.1f kn", *knots);
}

std::optional<QString> RouteTexts::awa(const NavigationRouteWaypoint &point)
{
    if (!point.twsKn || !point.twaDeg || !point.stwKn || !std::isfinite(*point.twsKn)
        || !std::isfinite(*point.twaDeg) || !std::isfinite(*point.stwKn))
        return std::nullopt;
    const WindTriangle::Wind apparent = WindTriangle::apparentFromTrue({*point.twsKn, *point.twaDeg}, *point.stwKn);
    if (!std::isfinite(apparent.angle))
        return std::nullopt;
    const QString side = apparent.angle >= 0 ? u"tribord"_s : u"bâbord"_s;
    return u"%1° "_s.arg(std::llround(std::abs(apparent.angle))) + side;
}

QString RouteTexts::propulsion(std::optional<bool> engine, const std::optional<QString> &sail)
{
    if (engine.value_or(false))
        return u"Moteur"_s;
    return sail.value_or(u"Voile"_s);
}

QString RouteTexts::manoeuvre(const QString &manoeuvre)
{
    return manoeuvre == u"tack"_s ? u"Virement"_s : u"Empannage"_s;
}

QString RouteTexts::elapsed(std::optional<double> etaSeconds, std::optional<double> firstEtaSeconds)
{
    qint64 minutes = 0;
    if (etaSeconds && std::isfinite(*etaSeconds)) {
        const double reference = firstEtaSeconds && std::isfinite(*firstEtaSeconds) ? *firstEtaSeconds : *etaSeconds;
        const double difference = (*etaSeconds - reference) / 60.0;
        if (usable(difference) && difference > 0)
            minutes = qint64(std::trunc(difference));
    }
    if (minutes < 60)
        return u"+%1 min"_s.arg(minutes);
    QString text = u"+%1 h"_s.arg(minutes / 60);
    if (minutes % 60 != 0)
        text += u" %1 min"_s.arg(minutes % 60);
    return text;
}

QString RouteTexts::whole(double value)
{
    return usable(value) ? QString::number(std::llround(value)) : kDash;
}

QString RouteTexts::summaryLine(const ActiveNavigationRoute &route)
{
    if (!route.summary)
        return u"%1 points"_s.arg(route.waypoints.size());
    const NavigationRouteSummary &summary = *route.summary;
    return whole(summary.distanceNm) + u" NM · "_s + hours(summary.durationH) + u" · "_s + whole(summary.sailPercent)
           + u" % voile"_s;
}

QString RouteTexts::subtitle(const ActiveNavigationRoute &route)
{
    const auto place = [](const QString &name) { return name.section(u',', 0, 0); };
    QString text = place(route.origin.name) + u" → "_s + place(route.destination.name);
    if (route.summary)
        text += u" · "_s + whole(route.summary->distanceNm) + u" NM · "_s + hours(route.summary->durationH);
    return text;
}
