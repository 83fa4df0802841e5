/*
 * Turns the boat state, the AIS targets and the page's last camera event into map features, a
 * centring payload and answers on whether to move or redraw. What was displayed or drawn before
 * comes in as an argument, so nothing is remembered between calls. Numbers from the page pass
 * through `number`, and the boat's angles through `finiteOf`, so a NaN becomes a missing value.
 * `settled`, `boatRedrawDue` and `followDue` all measure in pixels with `framePixelsApart`, and
 * each has its own answer when the camera cannot be measured.
 */
#include "Navigation/NavMapFrame.h"

#include "Navigation/NavMath.h"

#include <cmath>

namespace NavMapFrame {

namespace {

// Turns NaN and infinity into none, so that the `value_or` chains below go on to their next
// source.
std::optional<double> finiteOf(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

/** `lon` brought within [-180, 180]. */
double wrappedLongitude(double lon)
{
    const double turned = std::remainder(lon, 360.0);
    // `std::remainder` rounds a tie to the even multiple: 540 gives -180 but 180 gives 180. Both
    // name the same meridian, so it is written one way.
    return turned == -180.0 ? 180.0 : turned;
}

} // namespace

std::optional<NavPoint> fix(const BoatState &boat)
{
    if (!boat.lat || !boat.lon)
        return std::nullopt;
    const NavPoint point{*boat.lat, *boat.lon};
    return point.isUsable() ? std::optional(point) : std::nullopt;
}

NavPoint smoothed(const std::optional<NavPoint> &displayed, NavPoint fix, bool live)
{
    if (!displayed || !live)
        return fix;
    const std::optional<double> distance = NavMath::distanceNm(*displayed, fix);
    // A step this long is shown at once instead of being glided over. No distance means one of the
    // points is unusable, and there is nothing to smooth from.
    if (!distance || *distance > kSmoothingLimitNm)
        return fix;
    // the longitude step is taken the short way, so a boat crossing ±180° is not sent round the globe
    const double lonStep = std::remainder(fix.lon - displayed->lon, 360.0);
    // From 179.9 to a fix at -179.9 the step is 0.2, not -359.8; 35 % of it is 0.07, which gives
    // 179.97.
    return {displayed->lat + (fix.lat - displayed->lat) * kSmoothingShare,
            wrappedLongitude(displayed->lon + lonStep * kSmoothingShare)};
}

double boatRotation(const BoatState &boat)
{
    // The order is the reverse of `headingUpBearing`: with a course of 90 and a heading of 80, the
    // symbol turns to 90 while the map bears 80.
    return finiteOf(boat.cog).value_or(finiteOf(boat.heading).value_or(0));
}

double headingUpBearing(const BoatState &boat)
{
    return finiteOf(boat.heading).value_or(finiteOf(boat.cog).value_or(0));
}

double aisRotation(const AISTargetInfo &target)
{
    const std::optional<double> heading = finiteOf(target.heading);
    // A heading of exactly 360 also falls through to the course.
    if (heading && *heading < 360)
        return *heading;
    return finiteOf(target.cog).value_or(0);
}

GeoFeature boatFeature(NavPoint at, const BoatState &boat, bool live)
{
    return GeoFeature::point(at.lat, at.lon,
                             {{QStringLiteral("id"), "boat"},
                              {QStringLiteral("icon"), live ? "boat" : "boat-shadow"},
                              {QStringLiteral("rotation"), boatRotation(boat)},
                              {QStringLiteral("size"), 1.15}});
}

std::vector<GeoFeature> aisFeatures(const std::map<quint64, AISTargetInfo> &targets, const NMEAInstant &now)
{
    std::vector<GeoFeature> features;
    features.reserve(targets.size());
    for (const auto &[mmsi, target] : targets) {
        if (!target.latitude || !target.longitude)
            continue;
        const NavPoint at{*target.latitude, *target.longitude};
        if (!at.isUsable())
            continue;
        const QString digits = QString::number(target.mmsi);
        // At exactly 180 seconds the target still counts as fresh.
        const bool stale = now.secondsSince(target.lastSeen) > kAISStaleAfter;
        features.push_back(GeoFeature::point(at.lat, at.lon,
                                             {{QStringLiteral("id"), QString(QStringLiteral("mmsi-") + digits)},
                                              {QStringLiteral("icon"), stale ? "ais-stale" : "ais"},
                                              {QStringLiteral("rotation"), aisRotation(target)},
                                              {QStringLiteral("label"), target.name.value_or(digits)},
                                              {QStringLiteral("labelSize"), 10}}));
    }
    return features;
}

std::optional<JSONValue> centerPayload(const BoatState &boat, const std::optional<JSONValue> &lastCamera, bool animated)
{
    const std::optional<NavPoint> at = fix(boat);
    if (!at)
        return std::nullopt;
    JSONValue::Object payload{{QStringLiteral("lat"), at->lat}, {QStringLiteral("lon"), at->lon},
                              {QStringLiteral("animate"), animated}};
    // A zoom is sent only when the page is known to be too far out: 7 becomes 13, while at 11, or
    // with no known zoom, the key is left out and only the centre is given.
    const std::optional<double> zoom = lastCamera ? number(*lastCamera, "zoom") : std::nullopt;
    if (zoom && *zoom < kLeastFollowZoom)
        payload[QStringLiteral("zoom")] = kBoatZoom;
    return JSONValue(std::move(payload));
}

namespace {

/** How many pixels apart two points lie on the view of a "camera" event; none without its bounds and size. */
std::optional<double> framePixelsApart(NavPoint a, NavPoint b, const JSONValue &camera)
{
    const std::optional<double> south = number(camera, "south"), north = number(camera, "north");
    const std::optional<double> west = number(camera, "west"), east = number(camera, "east");
    const std::optional<double> width = number(camera, "width"), height = number(camera, "height");
    if (!south || !north || !west || !east || !width || !height)
        return std::nullopt;
    const double latSpan = *north - *south;
    // A view from west 170 to east -170 gives -340 + 360, a span of 20 degrees.
    const double lonSpan = *east >= *west ? *east - *west : *east - *west + 360; // across the antimeridian
    // Both spans divide below, so a flat or reversed view has to stop here.
    if (latSpan <= 0 || lonSpan <= 0 || *width <= 0 || *height <= 0)
        return std::nullopt;
    // Degrees are scaled evenly over the view: 1000 pixels across 2 degrees of longitude put 0.01
    // degree at 5 pixels.
    const double dy = std::abs(a.lat - b.lat) * *height / latSpan;
    const double dx = std::abs(std::remainder(a.lon - b.lon, 360.0)) * *width / lonSpan;
    return std::hypot(dx, dy);
}

} // namespace

bool followDue(NavPoint at, const std::optional<JSONValue> &lastCamera)
{
    if (!lastCamera)
        return true;
    const JSONValue &camera = *lastCamera;
    const std::optional<double> lat = number(camera, "lat"), lon = number(camera, "lon"), zoom = number(camera, "zoom");
    if (!lat || !lon || !zoom || *zoom < kLeastFollowZoom)
        return true;
    const std::optional<double> apart = framePixelsApart(at, {*lat, *lon}, camera);
    // When the distance cannot be measured the map is moved, so following never stalls on an
    // incomplete camera event.
    return !apart || *apart > kFollowSlackPx;
}

NavPoint settled(NavPoint drawn, NavPoint fix, const std::optional<JSONValue> &lastCamera)
{
    const std::optional<double> apart = lastCamera ? framePixelsApart(drawn, fix, *lastCamera) : std::nullopt;
    return apart && *apart < kBoatSettlePx ? fix : drawn;
}

bool boatRedrawDue(const std::optional<DrawnBoat> &drawn, const DrawnBoat &next, const std::optional<JSONValue> &lastCamera)
{
    // While either drawing is a smoothing step, the pixel threshold below is not consulted;
    // otherwise the glide would freeze short of the fix.
    if (!drawn || drawn->live != next.live || !drawn->onFix || !next.onFix)
        return true;
    // Written as a negated "less than" so that a NaN turn counts as due. The remainder makes 359.5
    // to 0.3 a turn of 0.8, which is too small.
    if (!(std::abs(std::remainder(next.rotation - drawn->rotation, 360.0)) < kBoatTurnDeg))
        return true;
    // Equal positions are settled before the camera is needed; without this, a boat at rest would
    // be redrawn each time while no usable camera is known.
    if (drawn->at.lat == next.at.lat && drawn->at.lon == next.at.lon)
        return false;
    const std::optional<double> apart = lastCamera ? framePixelsApart(drawn->at, next.at, *lastCamera) : std::nullopt;
    return !apart || *apart >= kBoatRedrawPx;
}

std::optional<double> number(const JSONValue &body, QAnyStringView key)
{
    const JSONValue *value = body[key];
    const std::optional<double> read = value ? value->asDouble() : std::nullopt;
    return read && std::isfinite(*read) ? read : std::nullopt;
}

std::pair<double, double> projected(const JSONValue &reply)
{
    const JSONValue::Array *points = reply.asArray();
    if (!points || points->empty())
        return {0, 0};
    const JSONValue::Array *point = points->front().asArray();
    if (!point || point->empty())
        return {0, 0};
    const auto coordinate = [](const JSONValue &value) {
        const std::optional<double> read = value.asDouble();
        // Each coordinate falls back to 0 on its own, so one bad member does not discard the
        // other. A point with a single member gives that value twice.
        return read && std::isfinite(*read) ? *read : 0.0;
    };
    return {coordinate(point->front()), coordinate(point->back())};
}

std::optional<int> measureHandle(const JSONValue &body, int count)
{
    if (!body.asObject())
        return std::nullopt;
    const JSONValue *overlay = body["overlay"];
    if (!overlay || overlay->asString() != QStringLiteral("nav-measure"))
        return std::nullopt;
    const JSONValue *id = body["id"];
    const std::optional<QString> text = id ? id->asString() : std::nullopt;
    if (!text || text->size() < 2)
        return std::nullopt;
    bool ok = false;
    // The first character is dropped and the rest must be a whole decimal number: "m12" gives 12,
    // "m1x" gives none. With a `count` of 3, indexes 0 to 2 pass.
    const int index = QStringView(*text).mid(1).toInt(&ok, 10);
    if (!ok || index < 0 || index >= count)
        return std::nullopt;
    // The position is only checked here, not returned; a caller that gets an index can read both
    // numbers from the same body.
    if (!number(body, "lat") || !number(body, "lon"))
        return std::nullopt;
    return index;
}

} // namespace NavMapFrame
