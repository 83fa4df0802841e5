/*
 * Builds whole routing records out of small random draws, so that a test can write them, read them
 * back and compare. The public methods fill one record each and lean on private helpers for the
 * nested parts, which end in a few basic draws for numbers, integers, texts and flags. The
 * templates at the end turn any such draw into an optional or a list. One random engine feeds
 * everything, so a record depends on the seed and on every call made before it: adding or moving a
 * draw changes all that follow.
 */
#pragma once

#include "Routing/Wire/RoutingResult.h"
#include "Routing/Wire/RtBestStart.h"

#include <QtCore/QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

/**
 * Seeded random routing records for round trips: every member present or absent, numbers of
 * every spelling (whole, fraction, -0, the extremes), texts with escapes and characters
 * beyond the BMP. Only what the readers keep as written is made: finite numbers, non-empty
 * profile lists, forecasts that are not null, no lone UTF-16 halves.
 */
class RoutingRecordGenerator
{
public:
    explicit RoutingRecordGenerator(uint64_t seed) : m_random(seed) {}

    /* Values are not plausible as a voyage: a latitude can be the largest double. The record suits
       comparing what was written with what was read, not computing a route. */
    RoutingRequest request()
    {
        RoutingRequest r;
        r.origin = {number(), number(), text()};
        r.destination = {number(), number(), text()};
        r.waypoints = maybeList([this] { return waypoint(); });
        r.waypoint = maybe([this] { return waypoint(); });
        r.exclusionZones = maybeList([this] {
            return RoutingExclusionZone{text(), list([this] { return RoutingZonePoint{number(), number()}; })};
        });
        r.aisTrack = maybeList([this] {
            return RtAisTrackPoint{number(), number(), number(), maybeNumber(), maybeNumber()};
        });
        r.departure = text();
        r.boat = text();
        r.efficiency = number();
        r.profiles = list([this] { return flag() ? RtRouteProfile::fastest : RtRouteProfile::sailing; });
        /* The draw can come out empty, and the request reader replaces an empty list with sailing,
           so the record would not come back equal to itself. */
        if (r.profiles.empty())
            r.profiles.push_back(RtRouteProfile::fastest);
        r.options = options();
        r.constraints = {number(), number(), number(), number(), number(), number()};
        return r;
    }

    RoutingResult result()
    {
        RoutingResult r;
        r.requestId = text();
        /* The false keeps the outermost value from being null; nulls can still appear inside its
           arrays and objects. The same holds for the diagnostics. */
        r.forecast = json(3, false);
        r.routes = list([this] { return route(); });
        r.isochrones = list([this] { return isochrone(); });
        r.diagnostics = json(3, false);
        r.warnings = list([this] { return text(); });
        r.resolvedEndpoints = maybe([this] {
            return RoutingResult::ResolvedEndpoints{{number(), number()}, {number(), number()}};
        });
        return r;
    }

    /* Braces evaluate their items from left to right, so the draws follow the member order of the
       record. */
    RtSavedRoute savedRoute() { return {text(), text(), request(), result(), number(), number()}; }

    RtBestStartQuery bestStartQuery()
    {
        return {{text(), text(), integer()},
                flag() ? RtBestStartObjective::shortest : RtBestStartObjective::arriveBy,
                maybeText()};
    }

    RtBestStartResult bestStartResult()
    {
        RtBestStartResult r;
        r.requestId = maybeText();
        r.profile = maybe([this] { return flag() ? RtRouteProfile::fastest : RtRouteProfile::sailing; });
        r.objective = maybe([this] { return flag() ? RtBestStartObjective::shortest : RtBestStartObjective::arriveBy; });
        r.arriveBy = maybeText();
        r.windModel = maybeText();
        r.candidates = list([this] {
            return RtBestStartCandidate{text(),        text(),        maybeText(),   maybeNumber(), maybeNumber(),
                                        maybeNumber(), maybeNumber(), maybeNumber(), maybeNumber(), maybeNumber(),
                                        maybeNumber(), maybeFlag(),   maybeFlag(),   maybeText()};
        });
        /* Drawn without regard to the number of candidates, so it is usually out of range and must
           not be used to index the list. */
        r.bestIndex = maybe([this] { return integer(); });
        r.truncated = maybeFlag();
        r.scanMs = maybeNumber();
        r.warnings = maybeList([this] { return text(); });
        return r;
    }

private:
    RouteWaypoint waypoint() { return {number(), number(), text(), maybeText(), maybeNumber()}; }

    RoutingOptions options()
    {
        RoutingOptions o;
        o.useCurrents = flag();
        o.useWaves = flag();
        o.allowEngine = flag();
        o.engineStartSpeedKn = number();
        o.isochroneIntervalMinutes = integer();
        o.sailChangePenaltyMinutes = maybeNumber();
        o.tackPenaltyMinutes = maybeNumber();
        o.gybePenaltyMinutes = maybeNumber();
        o.weatherModel = text();
        o.waveModel = maybeText();
        o.currentModel = maybeText();
        o.weatherEfficiency = maybeNumber();
        o.sailConfigurationEnabled = flag();
        o.sails = list([this] { return RtSailConfiguration{text(), text(), number(), number(), number(), number()}; });
        /* Rows are drawn one by one and have zero to three speeds each, so the table is generally
           not rectangular. */
        o.customPolarSpeeds = maybeList([this] { return list([this] { return number(); }); });
        return o;
    }

    /* The values are matched to the members by position. Two members of the same type that swap
       places would still compile here, so a change to the struct needs this list checked by hand. */
    RtRoutePoint point()
    {
        return {number(),      number(),      text(),        number(),      number(), number(),
                number(),      number(),      number(),      number(),      maybeNumber(),
                maybeNumber(), maybeNumber(), maybeNumber(), flag(),        maybeText(), maybeText()};
    }

    std::vector<RouteDistributionItem> rows()
    {
        return list([this] { return RouteDistributionItem{text(), text(), number(), number()}; });
    }

    RtRouteAnalysis analysis()
    {
        return {number(), number(), number(), number(), number(), number(), number(), number(), number(),
                rows(),   rows(),   rows(),   maybe([this] { return rows(); })};
    }

    RtWaypointPassage passage() { return {number(), number(), maybeText(), maybeText(), number(), number(), text()}; }

    std::vector<std::vector<double>> positions()
    {
        return list([this] { return list([this] { return number(); }); });
    }

    RtRouteIsochrone isochrone()
    {
        return {text(), positions(), maybeList([this] { return positions(); }), maybeList([this] {
                    return RtIsochroneVector{number(), number(), number(), number(), maybeNumber(), maybeNumber()};
                })};
    }

    RtOptimizedRoute route()
    {
        RtOptimizedRoute r;
        r.id = text();
        r.profile = flag() ? RtRouteProfile::fastest : RtRouteProfile::sailing;
        r.departure = text();
        r.arrival = text();
        /* Going through pointers fills the plain double members in one loop; a member that becomes
           optional or an integer no longer fits and has to leave the list. */
        for (double *member : {&r.durationH, &r.distanceNm, &r.engineH, &r.maxTwsKn, &r.maxGustKn, &r.maxWaveM,
                               &r.averageSogKn, &r.comfortScore, &r.riskScore})
            *member = number();
        r.tackCount = integer();
        r.gybeCount = integer();
        r.points = list([this] { return point(); });
        r.explanation = list([this] { return text(); });
        r.analysis = analysis();
        r.incomplete = maybeFlag();
        r.incompleteReason = maybeText();
        r.remainingDistanceNm = maybeNumber();
        r.weatherAvailableUntil = maybeText();
        r.weatherRunAt = maybeText();
        r.weatherModelRunAt = maybeText();
        r.waypointPassage = maybe([this] { return passage(); });
        r.waypointPassages = maybeList([this] { return passage(); });
        r.weatherModel = maybeText();
        r.isochrones = maybeList([this] { return isochrone(); });
        return r;
    }

    /* Makes an arbitrary JSON value. Depth counts the levels of arrays and objects still allowed:
       at 0 only the first four kinds can be picked, which ends the recursion. Starting from 3, at
       most three containers are nested and the innermost holds plain values. */
    JSONValue json(int depth, bool nullAllowed)
    {
        switch (pick(depth > 0 ? 6 : 4)) {
        case 0: return JSONValue(number());
        case 1: return JSONValue(text());
        case 2: return JSONValue(flag());
        case 3: return nullAllowed ? JSONValue() : JSONValue(integer());
        case 4: {
            JSONValue::Array array;
            /* The count is drawn once, when the loop starts, and gives zero to three items;
               drawing it in the condition would change the length at every turn. */
            for (int i = pick(4); i > 0; --i)
                array.push_back(json(depth - 1, true));
            return JSONValue(std::move(array));
        }
        default: {
            JSONValue::Object object;
            /* Keys run from k0 to k9 and can repeat. A repeated key overwrites the earlier value,
               so the object may end up with fewer members than were drawn. */
            for (int i = pick(4); i > 0; --i)
                object.insert_or_assign(QStringLiteral("k%1").arg(pick(10)), json(depth - 1, true));
            return JSONValue(std::move(object));
        }
        }
    }

    /* Gives 0 to count - 1, as the distribution includes both of its bounds. The count must be at
       least 1, or the range would be reversed. */
    int pick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(m_random)); }
    bool flag() { return pick(2) == 0; }

    double number()
    {
        switch (pick(8)) {
        case 0: return 0.0;
        case 1: return -0.0;
        case 2: return double(pick(2000) - 1000);
        /* Shifting by 11 leaves 53 bits, as many as a double's significand holds, so the
           conversion is exact. The power of two, from -100 to 99, then spreads the values over
           very small and very large sizes. */
        case 3: return std::ldexp(double(m_random() >> 11), pick(200) - 100) * (flag() ? 1 : -1);
        case 4: return std::numeric_limits<double>::denorm_min() * (flag() ? 1 : -1);
        case 5: return std::numeric_limits<double>::max() * (flag() ? 1 : -1);
        /* Whole numbers just above 2^53, where neighbouring doubles are 2 apart. A sum that falls
           between two of them is rounded, so a draw of 3 gives 9007199254740996. */
        case 6: return 9007199254740993.0 + pick(100);
        default: return std::uniform_real_distribution<double>(-180, 180)(m_random);
        }
    }

    qint64 integer()
    {
        switch (pick(4)) {
        /* Values at the ends of the 64-bit range show up a reader that goes through double: the
           maximum less 1 would come back as 2^63, which no longer fits. */
        case 0: return std::numeric_limits<qint64>::max() - pick(3);
        case 1: return std::numeric_limits<qint64>::min() + pick(3);
        /* The shift runs from 0 to 63, as 64 would be undefined. It keeps the sign and gives
           integers of every length, down to 0 or -1. */
        case 2: return qint64(m_random()) >> pick(64);
        default: return pick(200) - 100;
        }
    }

    QString text()
    {
        /* Characters outside the BMP are whole pieces of two UTF-16 units, so joining pieces never
           splits a pair. */
        static const char16_t *const kPieces[] = {u"a", u"Toulon", u"é", u"\"", u"\\", u"\n", u"\t", u"\u0001",
                                                  u"\u0000", u"€", u"\u2028", u"\U0001D11E", u"🌊", u"/", u" "};
        QString out;
        for (int i = pick(6); i > 0; --i) {
            const char16_t *piece = kPieces[pick(int(std::size(kPieces)))];
            /* fromUtf16 without a length stops at the first zero, so the U+0000 piece would come
               out empty; it is built from a QChar instead. */
            out += piece[0] == 0 ? QString(QChar(0)) : QString::fromUtf16(piece);
        }
        return out;
    }

    std::optional<QString> maybeText() { return maybe([this] { return text(); }); }
    std::optional<double> maybeNumber() { return maybe([this] { return number(); }); }
    std::optional<bool> maybeFlag() { return maybe([this] { return flag(); }); }

    /* Absent about half the time. The maker runs only when a value is wanted, so an absent member
       uses up a single draw. */
    template<typename Make>
    auto maybe(Make make) -> std::optional<decltype(make())>
    {
        if (flag())
            return std::nullopt;
        return make();
    }

    template<typename Make>
    auto list(Make make) -> std::vector<decltype(make())>
    {
        std::vector<decltype(make())> items;
        for (int i = pick(4); i > 0; --i)
            items.push_back(make());
        return items;
    }

    /* Keeps an absent list and a present but empty one as separate outcomes, since a round trip
       must not turn one into the other. */
    template<typename Make>
    auto maybeList(Make make) -> std::optional<std::vector<decltype(make())>>
    {
        return maybe([&] { return list(make); });
    }

    /* The only state of the generator; every draw advances it. */
    std::mt19937_64 m_random;
};
