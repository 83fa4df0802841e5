#include "Routing/RoutingFormat.h"

#include "Core/Fmt.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kRoutingFormatDash = u"—"_s;

QString routingFormatText(const char *french)
{
    return QCoreApplication::translate("RoutingFormat", french);
}

/** The hours as whole minutes, halves away from zero; none when not finite or past 2^62 minutes. */
std::optional<qint64> routingFormatMinutes(double hours)
{
    const double minutes = std::round(hours * 60);
    if (!std::isfinite(minutes) || std::abs(minutes) > 4.6e18)
        return std::nullopt;
    return qint64(minutes);
}

QString routingHoursMinutes(qint64 minutes)
{
    const qint64 hours = minutes / 60;
    return QString::number(hours) + u" h "_s + QString::number(minutes - 60 * hours).rightJustified(2, u'0');
}

} // namespace

QString RoutingFormat::shortDuration(double hours)
{
    const std::optional<qint64> minutes = routingFormatMinutes(hours);
    return minutes ? routingHoursMinutes(*minutes) : kRoutingFormatDash;
}

QString RoutingFormat::duration(double hours)
{
    const std::optional<qint64> total = routingFormatMinutes(hours);
    if (!total)
        return kRoutingFormatDash;
    const qint64 minutes = *total;
    if (minutes < 1440)
        return routingHoursMinutes(minutes);
    const qint64 days = minutes / 1440;
    const qint64 rest = minutes - 1440 * days;
    const qint64 restHours = rest / 60;
    const qint64 restMinutes = rest - 60 * restHours;
    const QString dayPart = days == 1 ? routingFormatText("1 jour") : QString::number(days) + routingFormatText(" jours");
    if (rest < 60)
        return restMinutes == 0 ? dayPart : dayPart + u" et "_s + QString::number(restMinutes) + u" min"_s;
    const QString hourPart = restHours == 1 ? routingFormatText("1 heure") : QString::number(restHours) + routingFormatText(" heures");
    QString text = dayPart + u" et "_s + hourPart;
    if (restMinutes != 0)
        text += u' ' + QString::number(restMinutes) + u" min"_s;
    return text;
}

QString RoutingFormat::elapsed(qint64 minutes)
{
    if (minutes <= 59)
        return QString::number(minutes) + u" min"_s;
    QString text = QString::number(minutes / 60) + u" h"_s;
    if (minutes % 60 != 0)
        text += u' ' + QString::number(minutes % 60) + u" min"_s;
    return text;
}

namespace {

/** Instants past ±8.64e15 ms (about 275,000 years) have no calendar date worth showing. */
constexpr double kRoutingFormatLastMs = 8.64e15;

QString routingInstant(const char *skeleton, const std::optional<QDateTime> &instant)
{
    if (!instant || !instant->isValid())
        return kRoutingFormatDash;
    return Fmt::InstantFormat::current(skeleton)(instant->toMSecsSinceEpoch());
}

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
    const QDateTime local = instant->toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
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
    if (!std::isfinite(ms) || std::abs(ms) > kRoutingFormatLastMs)
        return kRoutingFormatDash;
    return Fmt::InstantFormat::current("ddMMHHmmz", QTimeZone::utc())(qint64(std::floor(ms)));
}
