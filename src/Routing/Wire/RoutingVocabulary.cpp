/*
 * Gives each routing enumeration its wire text and sorts numbers into named bands. The texts stand
 * only in the text() overloads: the lookups compare against text() for the cases in the header's
 * constant arrays, and the strict JSON readers go through those lookups, so what is written and
 * what is read stay in step. Nothing here keeps state between calls.
 */
#include "Routing/Wire/RoutingVocabulary.h"

#include <algorithm>
#include <cmath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RoutingVocabulary {

QString text(RtRouteProfile profile)
{
    return profile == RtRouteProfile::fastest ? u"fastest"_s : u"sailing"_s;
}

QString text(RoutingPropulsionMode mode)
{
    switch (mode) {
    case RoutingPropulsionMode::engineSail: return u"engine_sail"_s;
    case RoutingPropulsionMode::sail: return u"sail"_s;
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumeration a text.
    case RoutingPropulsionMode::both: break;
    }
    return u"both"_s;
}

QString text(RtBestStartObjective objective)
{
    return objective == RtBestStartObjective::shortest ? u"shortest"_s : u"arrive_by"_s;
}

std::optional<RtRouteProfile> routeProfile(QStringView value)
{
    // A new enumerator must also join kRouteProfiles, otherwise its text is written but never
    // recognised here.
    for (const RtRouteProfile profile : kRouteProfiles)
        if (value == text(profile))
            return profile;
    return std::nullopt;
}

std::optional<RoutingPropulsionMode> propulsionMode(QStringView value)
{
    for (const RoutingPropulsionMode mode : kPropulsionModes)
        if (value == text(mode))
            return mode;
    return std::nullopt;
}

std::optional<RtBestStartObjective> bestStartObjective(QStringView value)
{
    for (const RtBestStartObjective objective : kBestStartObjectives)
        if (value == text(objective))
            return objective;
    return std::nullopt;
}

std::vector<RtRouteProfile> profiles(RoutingPropulsionMode mode)
{
    switch (mode) {
    case RoutingPropulsionMode::engineSail: return {RtRouteProfile::fastest};
    case RoutingPropulsionMode::sail: return {RtRouteProfile::sailing};
    case RoutingPropulsionMode::both: break;
    }
    return {RtRouteProfile::sailing, RtRouteProfile::fastest};
}

RoutingPropulsionMode propulsionModeOf(const std::vector<RtRouteProfile> &list)
{
    // Undoes profiles(): each of the three modes comes back from its own list.
    const bool fastest = std::ranges::find(list, RtRouteProfile::fastest) != list.end();
    const bool sailing = std::ranges::find(list, RtRouteProfile::sailing) != list.end();
    if (fastest && sailing)
        return RoutingPropulsionMode::both;
    return fastest ? RoutingPropulsionMode::engineSail : RoutingPropulsionMode::sail;
}

} // namespace RoutingVocabulary

namespace {

template<typename T, typename Lookup>
T vocabularyCase(const JSONDecode::Element &element, Lookup lookup)
{
    const QString value = element.toString();
    // The dereference at the end relies on fail() not returning when the lookup finds nothing.
    const auto found = lookup(value);
    if (!found)
        element.fail(u"unknown value \""_s + value + u'"');
    return *found;
}

} // namespace

RtRouteProfile JSONDecode::Reader<RtRouteProfile>::read(const Element &element)
{
    return vocabularyCase<RtRouteProfile>(element, RoutingVocabulary::routeProfile);
}

RtBestStartObjective JSONDecode::Reader<RtBestStartObjective>::read(const Element &element)
{
    return vocabularyCase<RtBestStartObjective>(element, RoutingVocabulary::bestStartObjective);
}

double RoutingVocabulary::waypointRadiusNm(const RouteWaypoint &waypoint)
{
    // Only the exact text "soft" lets the point's own radius count.
    if (waypoint.kind != QStringLiteral("soft"))
        return 1.0;
    const double radius = waypoint.radiusNm.value_or(0.2);
    // Tested before the rounding because a NaN would pass the comparison with 0.2; an infinite
    // radius also falls to 0.2, not to the 3.0 cap.
    if (!std::isfinite(radius) || radius < 0.2)
        return 0.2;
    // Capped first, then rounded to tenths: 0.25 becomes 0.3, and 7.4 becomes 3.0.
    return std::round(std::min(radius, 3.0) * 10) / 10;
}

QString RoutingVocabulary::BandTable::key(double value) const
{
    // The first match wins, so the bounds must ascend. In kWindBands a value of 4 is not below 4
    // but is below 8, which gives "light".
    for (size_t i = 0; i < count; ++i)
        if (value < bands[i].upper)
            return QString::fromLatin1(bands[i].key);
    return QString::fromLatin1(last); // also a value that is not a number
}

std::vector<QString> RoutingVocabulary::BandTable::keys() const
{
    std::vector<QString> out;
    // Stops at `count`, so the unused fifth row of kSogBands adds no key: four bands and `last`
    // make five.
    for (size_t i = 0; i < count; ++i)
        out.push_back(QString::fromLatin1(bands[i].key));
    out.push_back(QString::fromLatin1(last));
    return out;
}
