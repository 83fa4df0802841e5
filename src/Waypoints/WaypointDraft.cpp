#include "Waypoints/WaypointDraft.h"

#include "Waypoints/WaypointImportParser.h"

#include <QtCore/QByteArray>
#include <QtCore/QChar>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

/** The characters dropped around a typed number: space separators and tabs, not line breaks. */
bool draftIsPadding(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

/** The C locale, whatever the process's numeric locale: the decimal point is always ".". */
locale_t draftCLocale()
{
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return kLocale;
}

} // namespace

std::optional<double> WaypointDraft::parse(QStringView text)
{
    while (!text.isEmpty() && draftIsPadding(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && draftIsPadding(text.back()))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        // A number is plain ASCII; anything else (a degree sign, a prime) ends it, as a NUL would.
        if (c.unicode() == 0 || c.unicode() > 0x7f)
            return std::nullopt;
        bytes.append(c == u',' ? '.' : char(c.unicode()));
    }
    // strtod would skip leading white space; a text that starts with it is no number.
    const char first = bytes.front();
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, draftCLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<std::pair<double, double>> WaypointDraft::coordinates() const
{
    // decimal degrees as typed, else every notation the import reads ("46° 12.5' N")
    auto latitude = parse(lat);
    if (!latitude)
        latitude = WaypointImportParser::parseCoordinate(lat, WaypointImportParser::Axis::Latitude);
    auto longitude = parse(lng);
    if (!longitude)
        longitude = WaypointImportParser::parseCoordinate(lng, WaypointImportParser::Axis::Longitude);
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude)
        || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return std::pair{*latitude, *longitude};
}

QString WaypointDraft::coordinate(double degrees)
{
    const double scaled = degrees * 1'000'000;
    // Past 2^53 micro-degrees every value is already whole; only the multiplication could overflow.
    const double rounded = std::isfinite(scaled) ? std::round(scaled) / 1'000'000 : degrees;
    if (!std::isfinite(rounded))
        return std::isnan(rounded) ? QStringLiteral("nan") : rounded > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    const bool tiny = rounded != 0 && std::abs(rounded) < 0.0001;
    const auto format = tiny ? std::chars_format::scientific : std::chars_format::fixed;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded, format);
    QString text = QString::fromLatin1(buffer, error == std::errc() ? end - buffer : 0);
    if (!tiny && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

WaypointDraft WaypointDraft::from(const SavedWaypoint &waypoint)
{
    return {waypoint.id, waypoint.name, coordinate(waypoint.lat), coordinate(waypoint.lng), waypoint.symbol,
            waypoint.listId};
}
