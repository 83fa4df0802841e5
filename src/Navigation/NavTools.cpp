/*
 * Turns the boat's state, the viewport and the tool settings into map features, command payloads
 * and French texts. dynamicFeatures() picks the origin once and passes it to the vector and
 * layline helpers, which append to one shared list. measureFeatures() does the same with legs and
 * handles. Lengths that depend on the view come from viewportRayNm() and pixelsToNm(), which fall
 * back to fixed values when the view is unknown. Helpers that cannot compute a position append
 * nothing instead of failing.
 */
#include "Navigation/NavTools.h"

#include "Core/Fmt.h"

#include "Navigation/NavMapFrame.h"
#include "Navigation/NavMath.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kToolsSeparator = QStringLiteral(" \u00b7 ");

// Folds NaN and infinities into "missing", so callers test one condition and no such wind value
// reaches the page.
std::optional<double> navToolsFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

GeoPosition navToolsAt(NavPoint point)
{
    return GeoPosition{point.lat, point.lon};
}

// How far a vector is drawn, in nautical miles, and the last part of its label that explains this
// length.
struct NavVectorLength
{
    double nm = 0;
    QString speedText;
};

// Infinity is tested first, so it never enters the product below. A missing or tiny speed then
// gives a fixed screen length, because a length by time would be too short to see. Otherwise 6
// minutes at 5 knots give 6 * 5 / 60 = 0.5 NM. The text truncates the minutes but the length does
// not: 7.9 minutes reads "7 min" and is drawn for 7.9.
NavVectorLength navVectorLength(const NavMath::Vector &vector, const NavTools::Dynamic &input, NavPoint from)
{
    if (std::isinf(input.vectorMinutes))
        return {NavTools::viewportRayNm(input.viewport, from), QStringLiteral("∞")};
    if (!vector.speed || *vector.speed < NavTools::kLeastVectorSpeed)
        return {NavTools::pixelsToNm(input.viewport, input.mapWidth, NavTools::kDirectionOnlyPoints),
                QStringLiteral("direction seule")};
    return {input.vectorMinutes * *vector.speed / 60,
            QString::number(std::trunc(input.vectorMinutes), 'f', 0) + u" min · " + vector.speedSource.value_or(QString())};
}

void navAppendVector(std::vector<GeoFeature> &features, const NavMath::Vector &vector, const NavTools::Dynamic &input,
                     NavPoint from)
{
    const NavVectorLength length = navVectorLength(vector, input, from);
    const std::optional<NavPoint> end = NavMath::destination(from, vector.bearing, length.nm);
    // Keeps the label on the line and near the boat even when the line leaves the view. With the
    // farthest corner 10 NM away the ray is 11 NM: a 20 NM vector gets its label at 11 / 2.4 *
    // 0.55, about 2.5 NM, and a 2 NM vector at 1.1 NM.
    const double labelNm = std::min(NavTools::viewportRayNm(input.viewport, from) / 2.4, length.nm) * 0.55;
    const std::optional<NavPoint> label = NavMath::destination(from, vector.bearing, labelNm);
    if (!end || !label || !end->isUsable() || !label->isUsable())
        return; // a length past what a double holds draws nothing
    const QString source = vector.id();
    features.push_back(GeoFeature::line({navToolsAt(from), navToolsAt(*end)},
                                        {{u"id"_s, u"vector-" + source},
                                         {u"color"_s, vector.color},
                                         {u"width"_s, 2},
                                         {u"dashed"_s, true}}));
    features.push_back(GeoFeature::point(
        label->lat, label->lon,
        {{u"id"_s, u"vector-label-" + source},
         {u"label"_s, vector.label + kToolsSeparator + Fmt::bearing(vector.bearing) + kToolsSeparator + length.speedText},
         {u"labelColor"_s, vector.color},
         {u"labelSize"_s, 11}}));
}

void navAppendLaylines(std::vector<GeoFeature> &features, const NavTools::Dynamic &input, NavPoint from)
{
    if (!input.showLaylines || !input.waypoint)
        return;
    const NavPoint mark{input.waypoint->lat, input.waypoint->lng};
    // A wind direction that is missing or not finite is passed on as none; without a result
    // neither line is drawn.
    const std::optional<NavMath::Laylines> laylines = NavMath::laylines(from, mark, navToolsFinite(input.boat.twd));
    if (!laylines)
        return;
    // Measured from the mark, where the lines start, and not from the boat, so that they run past
    // the farthest corner of the view.
    const double ray = NavTools::viewportRayNm(input.viewport, mark);
    for (const auto &[bearing, color] : {std::pair{laylines->port, u"#ef4444"_s}, std::pair{laylines->starboard, u"#10b981"_s}}) {
        // Adding 180 reverses the bearing, so the line runs back from the mark: a layline of 40
        // degrees is drawn towards 220. The sum may pass 360.
        const std::optional<NavPoint> end = NavMath::destination(mark, bearing + 180, ray);
        if (!end)
            continue;
        // The colour is part of the id and is what keeps the two laylines apart; giving both the
        // same colour would make their ids collide.
        features.push_back(GeoFeature::line(
            {navToolsAt(mark), navToolsAt(*end)},
            {{u"id"_s, u"layline-" + color}, {u"color"_s, color}, {u"width"_s, 2}, {u"dashed"_s, true}}));
    }
}

void navAppendLeg(std::vector<GeoFeature> &features, NavPoint from, NavPoint to, const QString &id, const QString &color)
{
    // A leg without a range and bearing gets neither line nor label.
    const std::optional<NavMath::RangeBearing> leg = NavMath::rangeAndBearing(from, to);
    if (!leg)
        return;
    features.push_back(GeoFeature::line({navToolsAt(from), navToolsAt(to)}, {{u"id"_s, id},
                                                                             {u"color"_s, color},
                                                                             {u"width"_s, 2.5},
                                                                             {u"dashed"_s, true},
                                                                             {u"casing"_s, true}}));
    // The label sits at the plain mean of both ends, not at a great-circle midpoint: (48, -4) and
    // (49, -5) give (48.5, -4.5).
    features.push_back(GeoFeature::point(
        (from.lat + to.lat) / 2, (from.lon + to.lon) / 2,
        {{u"id"_s, id + u"-label"},
         {u"label"_s, Fmt::bearing(leg->bearing) + kToolsSeparator + Fmt::distance(leg->distanceNm)},
         {u"labelColor"_s, "#5b21b6"},
         {u"labelSize"_s, 12}}));
}

} // namespace

QString NavTools::boatWindMode(const std::optional<QString> &stored)
{
    // An empty optional equals no text, so a setting never stored falls through to "off".
    if (stored == u"arrow" || stored == u"bubble")
        return *stored;
    return QStringLiteral("off");
}

QString NavTools::measureKind(const std::optional<QString> &stored)
{
    return stored == u"distance" ? QStringLiteral("distance") : QStringLiteral("bearing");
}

double NavTools::viewportRayNm(const std::optional<NavWeatherBounds> &viewport, NavPoint from)
{
    if (!viewport)
        return kDefaultRayNm;
    // Starts below any real distance, so that "no corner could be measured" stays distinct from a
    // distance of 0. A farthest corner at 10 NM returns 11.
    double farthest = -1;
    for (const NavPoint corner : {NavPoint{viewport->north, viewport->west}, NavPoint{viewport->north, viewport->east},
                                  NavPoint{viewport->south, viewport->west}, NavPoint{viewport->south, viewport->east}}) {
        if (const std::optional<double> distance = NavMath::distanceNm(from, corner))
            farthest = std::max(farthest, *distance);
    }
    return farthest < 0 ? kDefaultRayNm : 1.1 * farthest;
}

double NavTools::pixelsToNm(const std::optional<NavWeatherBounds> &viewport, double mapWidth, double px)
{
    // Written as !(mapWidth > 0) so that NaN is refused together with zero and negative widths,
    // before the division below.
    if (!viewport || !(mapWidth > 0) || !std::isfinite(mapWidth))
        return kDefaultPointNm;
    const double mid = (viewport->north + viewport->south) / 2;
    // The scale is taken along the middle latitude: a view 20 NM across on a map 400 points wide
    // makes 100 points 5 NM.
    const std::optional<double> across = NavMath::distanceNm(NavPoint{mid, viewport->west}, NavPoint{mid, viewport->east});
    return across ? *across / mapWidth * px : kDefaultPointNm;
}

std::vector<GeoFeature> NavTools::dynamicFeatures(const Dynamic &input)
{
    std::vector<GeoFeature> features;
    // The boat's own fix decides whether anything is drawn; a smoothed position alone is not
    // enough.
    const std::optional<NavPoint> boat = NavMapFrame::fix(input.boat);
    if (!boat)
        return features;
    // The smoothed position, when usable, only moves the origin, which keeps the vectors attached
    // to the boat as displayed.
    const NavPoint from = input.displayed && input.displayed->isUsable() ? *input.displayed : *boat;
    // NaN fails this test too, so the helper sees only positive or infinite minutes.
    if (input.vectorMinutes > 0) {
        for (const NavMath::Vector &vector : NavMath::vectors(input.boat, input.vectorPreference))
            navAppendVector(features, vector, input, from);
    }
    navAppendLaylines(features, input, from);
    return features;
}

JSONValue NavTools::boatWind(const QString &mode, const QString &theme, const std::optional<NavPoint> &displayed,
                             const BoatState &boat)
{
    // Any theme other than exactly "light" counts as dark.
    JSONValue::Object payload{{u"mode"_s, mode}, {u"dark"_s, theme != u"light"}};
    const std::optional<double> twd = navToolsFinite(boat.twd);
    const std::optional<double> tws = navToolsFinite(boat.tws);
    if (displayed && displayed->isUsable() && twd && tws) {
        payload[u"lat"_s] = displayed->lat;
        payload[u"lon"_s] = displayed->lon;
        payload[u"twd"_s] = *twd;
        payload[u"tws"_s] = *tws;
    } else {
        // Overwrites the requested mode; "dark" stays in the payload, while position and wind are
        // left out together.
        payload[u"mode"_s] = "off";
    }
    return JSONValue(std::move(payload));
}

std::optional<QString> NavTools::laylinesStatus(bool showLaylines, const std::optional<SavedWaypoint> &waypoint,
                                                const BoatState &boat)
{
    if (!showLaylines || !waypoint)
        return std::nullopt;
    // Works from the boat's fix, whereas the drawn laylines may start their calculation from the
    // smoothed position.
    const std::optional<NavPoint> at = NavMapFrame::fix(boat);
    const std::optional<NavMath::Laylines> laylines =
        at ? NavMath::laylines(*at, NavPoint{waypoint->lat, waypoint->lng}, navToolsFinite(boat.twd)) : std::nullopt;
    if (!laylines)
        return QStringLiteral("Laylines : direction du vent réel indisponible.");
    return u"Laylines vers " + waypoint->name + u" : ±" + Fmt::angle(laylines->offset, 1)
           + u" (indicatif, sans polaire), hors courant.";
}

QString NavTools::letter(int index)
{
    if (index >= 0 && index < 26)
        return QString(QChar(u'A' + index));
    return QString::number(index + 1);
}

std::vector<GeoFeature> NavTools::measureFeatures(const QString &kind, const std::vector<NavPoint> &points,
                                                  const BoatState &boat)
{
    std::vector<GeoFeature> features;
    // Only the first point gets a leg from the boat in this mode; further points still get their
    // handles below.
    if (kind == u"bearing" && !points.empty()) {
        if (const std::optional<NavPoint> at = NavMapFrame::fix(boat))
            navAppendLeg(features, *at, points.front(), QStringLiteral("leg-boat"), QStringLiteral("#a78bfa"));
    }
    if (kind == u"distance") {
        // Starts at 1 because a leg needs the point before it: three points give "leg-1" from A to
        // B and "leg-2" from B to C, and a single point gives none.
        for (size_t k = 1; k < points.size(); ++k)
            navAppendLeg(features, points[k - 1], points[k], u"leg-" + QString::number(k), QStringLiteral("#7c3aed"));
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // Skipping does not renumber: if the second of three points is unusable, the handles are
        // "m0" (A) and "m2" (C), so ids and letters still match the indexes in `points`.
        if (!points[i].isUsable())
            continue;
        features.push_back(GeoFeature::point(points[i].lat, points[i].lon, {{u"id"_s, u"m" + QString::number(i)},
                                                                            {u"radius"_s, 9},
                                                                            {u"color"_s, "#7c3aed"},
                                                                            {u"stroke"_s, 2},
                                                                            {u"label"_s, letter(int(i))},
                                                                            {u"labelColor"_s, "#ffffff"},
                                                                            {u"labelSize"_s, 11},
                                                                            {u"draggable"_s, true}}));
    }
    return features;
}
