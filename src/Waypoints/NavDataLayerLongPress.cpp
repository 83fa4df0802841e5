/*
 * Builds the id with std::to_chars, which ignores the locale, so a decimal comma never mixes with
 * the separating comma.
 */
#include "Waypoints/NavDataLayerLongPress.h"

#include <charconv>

namespace {

QString longPressNumber(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, error == std::errc() ? end - buffer : 0);
}

} // namespace

QString NavDataLayerLongPress::id() const
{
    return longPressNumber(lat) + u',' + longPressNumber(lon);
}
