#include "Routing/Router/RouterChecks.h"

#include "Routing/Wire/RtISO8601.h"

#include <cmath>

using namespace Qt::StringLiterals;

RouterFailure routerFailure(const char *code, const QString &message)
{
    return RouterFailure{QString::fromLatin1(code), message, JSONValue(JSONValue::Object()), {}};
}


namespace {

constexpr int kRouterMaxPassagePoints = 100;
constexpr qint64 kRouterMaxIntervalMinutes = 1440;
constexpr double kRouterMinDistanceNm = 0.05;
constexpr double kRouterMaxDistanceNm = 6000;
/** The widest coast margin asked, the planner's own bound. */
constexpr double kRouterMaxCoastBufferNm = 50;
// A start or an arrival on land moves to the nearest water within this distance (a harbour's
// basin), looked for on rings this far apart.
constexpr double kRouterEndpointReachNm = 0.5;
constexpr double kRouterEndpointRingNm = 0.01;
/** The longest manoeuvre penalty, as the planner's form allows it; it may outlast a step. */
constexpr double kRouterMaxPenaltyMinutes = 60;

std::optional<RouterFailure> routerCheckRequest(const RoutingRequest &request, std::vector<RouterZone> &zones)
{
    if (!routerValidPosition(request.origin.lat, request.origin.lon)
        || !routerValidPosition(request.destination.lat, request.destination.lon))
        return routerFailure("INVALID_REQUEST", u"Le départ ou l’arrivée n’est pas une position valide."_s);
    const std::vector<RouteWaypoint> passages = request.passagePoints();
    if (passages.size() > size_t(kRouterMaxPassagePoints))
        return routerFailure("INVALID_REQUEST", u"Le trajet compte trop de points de passage."_s);
    for (const RouteWaypoint &point : passages)
        if (!routerValidPosition(point.lat, point.lon))
            return routerFailure("INVALID_REQUEST", u"Un point de passage n’est pas une position valide."_s);
    const qint64 interval = request.options.isochroneIntervalMinutes;
    if (interval < 1 || interval > kRouterMaxIntervalMinutes)
        return routerFailure("INVALID_REQUEST",
                             u"L’intervalle entre les isochrones doit être compris entre 1 et 1440 minutes."_s);
    if (!RtISO8601::epochMs(request.departure))
        return routerFailure("INVALID_REQUEST", u"L’heure de départ est illisible."_s);
    const RoutingConstraints &c = request.constraints;
    // Checked before any arithmetic: the land check turns the margin into a box to look at.
    if (!(c.coastBufferNm >= 0 && c.coastBufferNm <= kRouterMaxCoastBufferNm))
        return routerFailure("INVALID_REQUEST", u"La distance de sécurité à la côte doit être comprise entre 0 et 50 milles."_s);
    for (double value : {c.maxWindKn, c.maxGustKn, c.maxWaveM, c.coastBufferNm, c.minTwaDeg, c.maxTwaDeg})
        if (!std::isfinite(value) || value < 0)
            return routerFailure("INVALID_REQUEST", u"Les limites de sécurité sont invalides."_s);
    if (c.minTwaDeg > c.maxTwaDeg)
        return routerFailure("INVALID_REQUEST", u"L’angle au vent minimal dépasse l’angle maximal."_s);
    const RoutingOptions &o = request.options;
    for (const std::optional<double> &penalty : {o.tackPenaltyMinutes, o.gybePenaltyMinutes, o.sailChangePenaltyMinutes})
        if (penalty && (!std::isfinite(*penalty) || *penalty < 0 || *penalty > kRouterMaxPenaltyMinutes))
            return routerFailure("INVALID_REQUEST", u"Les pénalités de manœuvre doivent être comprises entre 0 et 60 minutes."_s);
    if (!std::isfinite(o.engineStartSpeedKn) || o.engineStartSpeedKn < 0)
        return routerFailure("INVALID_REQUEST", u"La vitesse de démarrage du moteur est invalide."_s);
    for (const RtSailConfiguration &sail : o.sails)
        for (double value : {sail.minTwaDeg, sail.maxTwaDeg, sail.minTwsKn, sail.maxTwsKn})
            if (!std::isfinite(value))
                return routerFailure("INVALID_REQUEST", u"Une voile du plan de voilure est invalide."_s);
    const double direct = routerDistanceNm(request.origin.lat, request.origin.lon, request.destination.lat,
                                           request.destination.lon);
    if (passages.empty() && (direct < kRouterMinDistanceNm || direct > kRouterMaxDistanceNm))
        return routerFailure("ROUTE_DISTANCE_OUT_OF_RANGE",
                             u"Le départ et l’arrivée sont trop proches ou trop éloignés pour ce calcul."_s);
    for (const RoutingExclusionZone &zone : request.exclusionZones.value_or(std::vector<RoutingExclusionZone>{})) {
        if (zone.points.size() > WeatherRouter::kMaxZonePoints)
            return routerFailure("INVALID_REQUEST", u"Une zone d’exclusion compte trop de points."_s);
        if (zone.points.size() < 3)
            return routerFailure("INVALID_ZONE", u"Une zone d’exclusion a besoin d’au moins trois points."_s);
        RouterZone z{zone.name, {}, 1e9, -1e9, 1e9, -1e9};
        for (const RoutingZonePoint &p : zone.points) {
            if (!routerValidPosition(p.lat, p.lon))
                return routerFailure("INVALID_ZONE", u"Une zone d’exclusion a un point invalide."_s);
            z.corners.push_back({p.lon, p.lat});
            z.minX = std::min(z.minX, p.lon);
            z.maxX = std::max(z.maxX, p.lon);
            z.minY = std::min(z.minY, p.lat);
            z.maxY = std::max(z.maxY, p.lat);
        }
        if (routerZoneSelfCrossing(z.corners))
            return routerFailure("INVALID_ZONE", u"Une zone d’exclusion se recoupe elle-même."_s);
        zones.push_back(std::move(z));
    }
    for (const RouterZone &zone : zones) {
        if (zone.contains({request.origin.lon, request.origin.lat}))
            return routerFailure("NO_FEASIBLE_ROUTE", u"Le départ se trouve dans la zone d’exclusion « "_s + zone.name + u" »."_s);
        bool inside = zone.contains({request.destination.lon, request.destination.lat});
        for (const RouteWaypoint &point : passages)
            inside = inside || zone.contains({point.lon, point.lat});
        if (inside)
            return routerFailure("EXCLUDED_ZONE", u"L’arrivée ou un point de passage se trouve dans la zone d’exclusion « "_s
                                                      + zone.name + u" »."_s);
    }
    return std::nullopt;
}

/**
 * The nearest position at sea to one the coastline draws on land, within
 * kRouterEndpointReachNm: rings a hundredth of a mile apart, each looked at every 5°, the first
 * that meets the sea giving its first bearing from the north. Nullopt when none does.
 */
std::optional<RouterLandPoint> routerNearestWater(const RouterLand &land, double lat, double lon)
{
    const double cosLat = std::max(1e-6, std::cos(lat * kRouterDeg));
    for (double ringNm = kRouterEndpointRingNm; ringNm <= kRouterEndpointReachNm + 1e-9; ringNm += kRouterEndpointRingNm)
        for (int bearing = 0; bearing < 360; bearing += 5) {
            const double north = ringNm * std::cos(bearing * kRouterDeg) / 60.0;
            const double east = ringNm * std::sin(bearing * kRouterDeg) / 60.0 / cosLat;
            if (!land.onLand(lat + north, lon + east))
                return RouterLandPoint{lat + north, lon + east};
        }
    return std::nullopt;
}


} // namespace

/**
 * The request with a start or an arrival that lies on land, as a harbour's basin or quay often
 * does on the coastline, moved to the nearest water: the engine's resolved endpoints, which
 * the route leaves from and reaches.
 */
RoutingRequest routerResolvedEndpoints(const RoutingRequest &asked, const RouterLand *land)
{
    RoutingRequest request = asked;
    if (!land)
        return request;
    for (RouteLocation *point : {&request.origin, &request.destination})
        if (land->onLand(point->lat, point->lon))
            if (const std::optional<RouterLandPoint> water = routerNearestWater(*land, point->lat, point->lon)) {
                point->lat = water->lat;
                point->lon = water->lon;
            }
    return request;
}


namespace {

/** Why the request's points cannot be reached off the land, if they cannot. */
std::optional<RouterFailure> routerCheckLand(const RoutingRequest &request, const RouterLand *land)
{
    if (!land)
        return std::nullopt;
    for (const RouteLocation &point : {request.origin, request.destination})
        if (land->onLand(point.lat, point.lon) && !routerNearestWater(*land, point.lat, point.lon))
            return routerFailure("INVALID_COORDINATES", u"Le départ ou l’arrivée se trouve à terre."_s);
    // A passage point may lie nearer the coast than the margin, as a channel's buoy does: the
    // margin narrows about it as about the start and the arrival (RouterHarbours).
    const std::vector<RouteWaypoint> passages = request.passagePoints();
    for (size_t p = 0; p < passages.size(); ++p)
        if (land->onLand(passages[p].lat, passages[p].lon)) {
            const QString name = passages[p].name.isEmpty() ? QString::number(p + 1) : u"« "_s + passages[p].name + u" »"_s;
            return routerFailure("INVALID_WAYPOINT", u"Le point de passage "_s + name + u" se trouve à terre."_s);
        }
    return std::nullopt;
}

/** The request's boat and its polar, or why they cannot be sailed. */
std::optional<RouterFailure> routerCheckBoat(const RoutingRequest &request, const RtBoatPolarMetadata *&boat,
                                             std::optional<RouterPolar> &polar)
{
    boat = RouterPolars::boat(request.boat);
    if (!boat)
        return routerFailure("INVALID_REQUEST", u"Le bateau choisi est inconnu du routage."_s);
    polar = RouterPolars::polar(*boat, request.options.customPolarSpeeds, request.efficiency);
    if (!polar)
        return routerFailure("INVALID_REQUEST", u"La polaire du bateau est invalide : une ligne de vitesses par force "
                                                u"de vent, une vitesse par angle, en nœuds, et une efficacité entre 0 et 200\u00A0%."_s);
    return std::nullopt;
}

} // namespace


std::optional<RouterFailure> routerCheckAll(const RoutingRequest &request, const RouterContext &context,
                                            std::vector<RouterZone> &zones, const RtBoatPolarMetadata *&boat,
                                            std::optional<RouterPolar> &polar)
{
    if (!context.weather)
        return routerFailure("WEATHER_UNAVAILABLE", u"La météo n’est pas disponible pour ce calcul."_s);
    if (std::optional<RouterFailure> failure = routerCheckRequest(request, zones))
        return failure;
    if (std::optional<RouterFailure> failure = routerCheckLand(request, context.land))
        return failure;
    return routerCheckBoat(request, boat, polar);
}
