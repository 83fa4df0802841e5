/*
 * Reads a navigation route from JSON, writes it back, and compares and hashes it. Decoding is
 * strict about the identity, the creation time and the points, and lenient about the rest, for
 * which the checked points supply the missing ends. Equality and hash go through the same text
 * rules, so a field added to the route has to be handled in decode(), toJSON() and operator==, and
 * may enter the hash only in a form that agrees with that equality.
 */
#include "Shared/ActiveNavigationRoute.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

#include <cmath>

namespace {
RouteLocation locationOf(const NavigationRouteWaypoint &point)
{
    return {point.lat, point.lng, point.name};
}

qint64 readCreatedAt(const JSONDecode::Object &o)
{
    const double value = o.required<double>("createdAt");
    // NaN and the infinities become 0 instead of failing the whole route.
    if (!std::isfinite(value))
        return 0;
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // The bounds are uneven because 2^63 is one past the largest qint64, while -2^63 is itself a
    // valid one. Outside them the cast below would be undefined.
    if (value >= kLimit || value < -kLimit)
        o.fail("createdAt", QStringLiteral("out of range"));
    return qint64(std::trunc(value));
}

// The settings as they stand, a null included: only a missing key leaves them absent.
std::optional<JSONValue> readSettings(const JSONDecode::Object &o)
{
    std::optional<JSONValue> settings;
    o.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        if (key == "settings")
            settings = value.toValue();
    });
    return settings;
}
} // namespace

ActiveNavigationRoute ActiveNavigationRoute::decode(const JSONDecode::Object &o)
{
    ActiveNavigationRoute route;
    route.id = o.required<QString>("id");
    route.name = o.required<QString>("name");
    route.createdAt = readCreatedAt(o);
    route.waypoints = o.required<std::vector<NavigationRouteWaypoint>>("waypoints");
    // Has to come before the two ends are read: their fallbacks call front() and back() whether or
    // not they end up being used, and both are undefined on an empty vector.
    if (route.waypoints.empty())
        o.fail("waypoints", QStringLiteral("empty"));
    route.origin = o.lenient<RouteLocation>("origin", locationOf(route.waypoints.front()));
    route.destination = o.lenient<RouteLocation>("destination", locationOf(route.waypoints.back()));
    route.summary = o.lenient<std::optional<NavigationRouteSummary>>("summary", std::nullopt);
    route.passagePoints = o.lenient<std::optional<std::vector<RouteWaypoint>>>("passagePoints", std::nullopt);
    route.settings = readSettings(o);
    return route;
}

JSONValue ActiveNavigationRoute::toJSON() const
{
    // The keys must stay the ones decode() reads, or a stored route would not read back.
    return JSONEncode::object({{"id", id},
                               {"name", name},
                               {"createdAt", createdAt},
                               {"origin", origin},
                               {"destination", destination},
                               {"waypoints", waypoints},
                               {"summary", summary},
                               {"passagePoints", passagePoints},
                               {"settings", settings}});
}

bool operator==(const ActiveNavigationRoute &a, const ActiveNavigationRoute &b)
{
    // Absent settings and settings holding a JSON null are different here, as they are in
    // decode().
    return NavText::same(a.id, b.id) && NavText::same(a.name, b.name) && a.createdAt == b.createdAt
        && a.origin == b.origin && a.destination == b.destination && a.waypoints == b.waypoints
        && a.summary == b.summary && a.passagePoints == b.passagePoints && a.settings == b.settings;
}

size_t qHash(const ActiveNavigationRoute &r, size_t seed)
{
    // Texts are hashed through NavText, not as raw strings: an "é" stored as one code point or as
    // a letter plus an accent compares equal, so both must give the same hash.
    size_t hash = qHashMulti(seed, NavText::hash(r.id), NavText::hash(r.name), r.createdAt, r.origin, r.destination);
    for (const NavigationRouteWaypoint &point : r.waypoints)
        hash = qHashMulti(hash, point);
    hash = qHashMulti(hash, r.summary.has_value());
    if (r.summary)
        hash = qHashMulti(hash, *r.summary);
    // Mixing in the presence flag lets an absent list and an empty one hash differently, as the
    // loop adds nothing for either.
    hash = qHashMulti(hash, r.passagePoints.has_value());
    for (const RouteWaypoint &point : r.passagePoints.value_or(std::vector<RouteWaypoint>{}))
        hash = qHashMulti(hash, point);
    hash = qHashMulti(hash, r.settings.has_value());
    return r.settings ? qHashMulti(hash, *r.settings) : hash;
}
