/*
 * Formats the times and numbers of a route as text, with a dash standing in for whatever cannot be
 * shown. Times take one of two paths: locale-dependent layouts go through Fmt::InstantFormat with
 * a skeleton, while the compact arrival forms are assembled by hand from local date parts. Engine
 * texts are first parsed by RtISO8601.
 */
#include "Routing/RoutingFormat.h"

#include "Core/Fmt.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QTimeZone>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kRoutingFormatDash = u"—"_s;

/** Instants past ±8.64e15 ms (about 275,000 years) have no calendar date worth showing. */
constexpr double kRoutingFormatLastMs = 8.64e15;

// Common path of the skeleton-based formats, so a missing and an invalid instant are handled here
// once.
QString routingInstant(const char *skeleton, const std::optional<QDateTime> &instant)
{
    if (!instant || !instant->isValid())
        return kRoutingFormatDash;
    return Fmt::InstantFormat::current(skeleton)(instant->toMSecsSinceEpoch());
}

// Pads on the left, 7 becoming "07"; longer numbers are not cut.
QString routingTwoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString RoutingFormat::date(const QString &iso)
{
    return routingInstant("EEEdMMMHHmm", RtISO8601::date(iso));
}

QString RoutingFormat::date(const QDateTime &instant)
{
    return routingInstant("EEEdMMMHHmm", instant);
}

QString RoutingFormat::dayTime(const QString &iso)
{
    return routingInstant("ddMMMHHmm", RtISO8601::date(iso));
}

QString RoutingFormat::arrival(const QString &iso)
{
    const std::optional<QDateTime> instant = RtISO8601::date(iso);
    if (!instant)
        return kRoutingFormatDash;
    // Converted before the parts are read, because the local day may differ from the UTC day.
    const QDateTime local = instant->toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
    // The year keeps its last two digits, 2024 giving 24.
    return routingTwoDigits(day.day()) + u'/' + routingTwoDigits(day.month()) + u'/' + routingTwoDigits(day.year() % 100) + u" - "_s
        + routingTwoDigits(time.hour()) + u'h' + routingTwoDigits(time.minute());
}

QString RoutingFormat::shortArrival(const std::optional<QDateTime> &instant)
{
    if (!instant || !instant->isValid())
        return kRoutingFormatDash;
    const QDateTime local = instant->toLocalTime();
    return routingTwoDigits(local.date().day()) + u'/' + routingTwoDigits(local.date().month()) + u' '
        + routingTwoDigits(local.time().hour()) + u'h' + routingTwoDigits(local.time().minute());
}

QString RoutingFormat::number(std::optional<double> value, int digits)
{
    if (!value || !std::isfinite(*value))
        return kRoutingFormatDash;
    return Fmt::grouped(*value, digits);
}

QString RoutingFormat::modelRun(double epochSeconds)
{
    const double ms = epochSeconds * 1000;
    // Checked before the cast below, which is undefined for NaN, infinity or values outside
    // qint64.
    if (!std::isfinite(ms) || std::abs(ms) > kRoutingFormatLastMs)
        return kRoutingFormatDash;
    return Fmt::InstantFormat::current("ddMMHHmmz", QTimeZone::utc())(qint64(std::floor(ms)));
}
