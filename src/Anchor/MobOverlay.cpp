/*
 * Builds the chart features of a man-overboard episode, of past falls and of moments, and formats
 * the texts of the banner. activeFeatures takes a ready estimate and derives the lines, the search
 * circle and the square pattern from it, with helpers for the time of the fall and the leg
 * spacing. On the banner side, rangeBearing produces the pair that bearing and distance format,
 * while drift, heading and sources read the estimate itself. Nothing is kept between calls, and an
 * unknown value becomes a dash or a fixed phrase.
 */
#include "Anchor/MobOverlay.h"

#include "Anchor/AnchorWatch.h"
#include "Anchor/MobDrift.h"
#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Navigation/NavMath.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;

std::vector<GeoPosition> mobPositions(const std::vector<AnchorPoint> &points)
{
    std::vector<GeoPosition> positions;
    positions.reserve(points.size());
    for (const AnchorPoint &p : points)
        positions.push_back({p.lat, p.lng});
    return positions;
}

long long mobRounded(double value)
{
    return std::llround(value); // halves away from zero
}

} // namespace

QString MobOverlay::timeOfDay(double epochMs)
{
    // QDateTime places the instant in the system's time zone, so the same epoch value reads
    // differently on a machine set to another zone.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(epochMs / 1000) * 1000);
    return QLocale().toString(at.time(), QLocale::ShortFormat);
}

double MobOverlay::searchSpacingNm(double radiusM)
{
    // A nautical mile is 1852 m: a radius of 185.2 m gives 0.1, while 50 m would give 0.027 and is
    // raised to 0.05.
    return std::max(0.05, radiusM / 1852);
}

// The time in the fall's label comes from `active` but its coordinates come from `estimate`, so
// both arguments must describe the same fall.
std::vector<GeoFeature> MobOverlay::activeFeatures(const MobJournalEntry &active, const MobEstimate &estimate,
                                                   const std::optional<AnchorPoint> &boat, bool showSar,
                                                   const std::optional<AnchorPoint> &anchor)
{
    const AnchorPoint &at = estimate.position;
    // the side away from the anchor, the short way round (beside the 180th meridian too)
    std::optional<QString> labelSide;
    // The side is worked out once, from the estimate's longitude, and serves both labels, so they
    // agree even when the fall and the estimate lie on either side of the anchor. A difference of
    // 0 gives east.
    if (anchor)
        labelSide = Angle::difference(at.lng, anchor->lng) <= 0 ? u"east"_s : u"west"_s;
    std::vector<GeoFeature> features;
    if (boat)
        features.push_back(GeoFeature::line(
            {{boat->lat, boat->lng}, {at.lat, at.lng}},
            {{u"id"_s, u"boat-link"_s}, {u"color"_s, u"#dc2626"_s}, {u"width"_s, 3}, {u"dashed"_s, true}}));
    features.push_back(GeoFeature::line(mobPositions(estimate.track),
                                        {{u"id"_s, u"drift"_s}, {u"color"_s, u"#f97316"_s}, {u"width"_s, 3}}));
    // The circle uses the full radius, but its label drops the fraction: 149.9 is written as 149
    // m.
    features.push_back(GeoFeature::polygon(
        mobPositions(AnchorWatch::circle(at, estimate.radiusM)),
        {{u"id"_s, u"area"_s},
         {u"color"_s, u"#f97316"_s},
         {u"width"_s, 2},
         {u"fill"_s, u"#f97316"_s},
         {u"fillOpacity"_s, 0.12},
         {u"label"_s, u"Zone de recherche · "_s + QString::number(qint64(std::trunc(estimate.radiusM))) + u" m"_s}}));
    GeoFeature estimated = GeoFeature::point(at.lat, at.lng,
                                             {{u"id"_s, u"estimate"_s},
                                              {u"icon"_s, u"dot"_s},
                                              {u"color"_s, u"#f97316"_s},
                                              {u"size"_s, 12},
                                              {u"label"_s, u"Position estimée · GOTO MOB"_s}});
    // Without an anchor the key is left out altogether instead of being set to an empty value.
    if (labelSide)
        estimated.properties[u"labelSide"_s] = *labelSide;
    features.push_back(std::move(estimated));
    // An estimate without a direction still gets a pattern, laid out on direction 0.
    if (showSar)
        features.push_back(GeoFeature::line(
            mobPositions(MobDrift::searchSquare(at, estimate.direction.value_or(0), searchSpacingNm(estimate.radiusM))),
            {{u"id"_s, u"sar"_s},
             {u"color"_s, u"#eab308"_s},
             {u"width"_s, 2},
             {u"dashed"_s, true},
             {u"label"_s, u"Recherche en carré (indicatif)"_s}}));
    GeoFeature origin = GeoFeature::point(estimate.origin.lat, estimate.origin.lng,
                                          {{u"id"_s, u"origin"_s},
                                           {u"icon"_s, u"mob"_s},
                                           {u"color"_s, u"#dc2626"_s},
                                           {u"size"_s, 22},
                                           {u"radius"_s, kOriginRadius},
                                           {u"label"_s, u"MOB "_s + timeOfDay(active.occurredAt)},
                                           {u"labelColor"_s, u"#dc2626"_s}});
    if (labelSide)
        origin.properties[u"labelSide"_s] = *labelSide;
    features.push_back(std::move(origin));
    return features;
}

GeoFeature MobOverlay::pointFeature(const MobJournalEntry &entry)
{
    // Each missing coordinate falls back on 0 by itself; MobJournalEntry::position() is the test
    // for both being known.
    return GeoFeature::point(entry.lat.value_or(0), entry.lng.value_or(0),
                             {{u"id"_s, u"mob-"_s + entry.id},
                              {u"icon"_s, u"mob"_s},
                              {u"color"_s, u"#dc2626"_s},
                              {u"size"_s, 22},
                              {u"label"_s, u"MOB "_s + timeOfDay(entry.occurredAt)},
                              {u"labelColor"_s, u"#dc2626"_s},
                              {u"labelSize"_s, 11}});
}

GeoFeature MobOverlay::postFeature(const TrackPost &post)
{
    return GeoFeature::point(post.lat, post.lng,
                             {{u"id"_s, u"post-"_s + post.id},
                              {u"icon"_s, u"post"_s},
                              {u"size"_s, 26},
                              {u"label"_s, post.title.isEmpty() ? Fmt::dateTime(post.capturedAt) : post.title},
                              {u"labelSize"_s, 11}});
}

MobBannerText::RangeBearing MobBannerText::rangeBearing(const AnchorPoint &boat, const AnchorPoint &target)
{
    // The Earth radius passed in sets the unit of the result: given in nautical miles, it makes
    // the range nautical miles too, which distance() relies on.
    return {NavMath::haversine(boat.lat, boat.lng, target.lat, target.lng, NavMath::kEarthRadiusNm),
            NavMath::initialBearing(boat.lat, boat.lng, target.lat, target.lng)};
}

QString MobBannerText::bearing(const std::optional<RangeBearing> &value)
{
    return value ? Fmt::angle(value->bearing) : u"—"_s;
}

QString MobBannerText::distance(const std::optional<RangeBearing> &value)
{
    if (!value)
        return u"—"_s;
    // The limit is tested on the unrounded range: 0.0999 NM is 185.01 m and shows as 185 m, while
    // exactly 0.1 already goes to the nautical-mile format.
    if (value->rangeNm < 0.1)
        return QString::number(mobRounded(value->rangeNm * 1852)) + u" m"_s;
    return Fmt::distance(value->rangeNm);
}

QString MobBannerText::drift(const std::optional<MobEstimate> &estimate)
{
    if (!estimate || !estimate->speedKn || !estimate->direction)
        return u"—"_s;
    return Fmt::speed(estimate->speedKn) + u" · "_s
           + Fmt::angle(estimate->direction);
}

QString MobBannerText::heading(const std::optional<MobEstimate> &estimate)
{
    // The speed is not needed here, so a heading can show while drift() still gives a dash.
    if (!estimate || !estimate->direction)
        return u"—"_s;
    return Fmt::angle(estimate->direction);
}

QString MobBannerText::sources(const std::optional<MobEstimate> &estimate)
{
    if (!estimate || estimate->sources.isEmpty())
        return u"Aucune source de dérive"_s;
    QStringList shown;
    // Only an exact match is shortened; other names pass through unchanged, in the estimate's
    // order and with any repeats.
    for (const QString &source : estimate->sources)
        shown.append(source == u"Vent instruments"_s ? u"Instruments"_s : source);
    return shown.join(u" + "_s);
}

QString MobBannerText::elapsed(double ms)
{
    // A fall stamped later than the present gives a negative duration, which is held at 00:00.
    const long long s = std::max(0LL, (long long)std::trunc(ms / 1000));
    // Minutes run past 59 up to 99: 5999 s is 99:59, and 6000 s becomes 1 hour and 100 % 60 = 40
    // minutes, 1h40.
    if (s >= 6000)
        return QString::asprintf("%lldh%02lld", s / 3600, (s / 60) % 60);
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}
