#pragma once

#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingWire.h"
#include "Shared/RouteDistributionItem.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * One timed point of a computed route. Read tolerantly: a member missing, null or of another
 * type takes its default (0, empty, false or absent). Times are internet date-time texts.
 */
struct RtRoutePoint
{
    double lat = 0;
    double lon = 0;
    QString time;
    double headingDeg = 0;
    double cogDeg = 0;
    double stwKn = 0;
    double sogKn = 0;
    double twsKn = 0;
    double twdFromDeg = 0;
    double twaDeg = 0;
    std::optional<double> gustKn;
    std::optional<double> waveM;
    std::optional<double> currentKn;
    std::optional<double> currentDirectionToDeg;
    bool engine = false;
    /** "tack" or "gybe" where the boat manoeuvres. */
    std::optional<QString> manoeuvre;
    std::optional<QString> sail;

    static RtRoutePoint decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtRoutePoint &, const RtRoutePoint &) = default;
};

/** Statistics of one route. Read tolerantly; a distribution list with one bad row is empty (or absent). */
struct RtRouteAnalysis
{
    double sailH = 0;
    double motorH = 0;
    double sailPercent = 0;
    double motorPercent = 0;
    double averageTwsKn = 0;
    double averageGustKn = 0;
    double averageWaveM = 0;
    double averageCurrentKn = 0;
    double averageStwKn = 0;
    std::vector<RouteDistributionItem> pointOfSail;
    std::vector<RouteDistributionItem> windBands;
    std::vector<RouteDistributionItem> sogBands;
    std::optional<std::vector<RouteDistributionItem>> sailUsage;

    static RtRouteAnalysis decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtRouteAnalysis &, const RtRouteAnalysis &) = default;
};

/** How a route passed one passage point; "soft" is anywhere within `radiusNm`. Strict. */
struct RtWaypointPassage
{
    double lat = 0;
    double lon = 0;
    std::optional<QString> name;
    std::optional<QString> kind;
    double radiusNm = 0;
    double closestApproachNm = 0;
    QString time;

    static RtWaypointPassage decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtWaypointPassage &, const RtWaypointPassage &) = default;
};

/** A wind (and current) sample along an isochrone front. Strict. */
struct RtIsochroneVector
{
    double lat = 0;
    double lon = 0;
    double twsKn = 0;
    double twdFromDeg = 0;
    std::optional<double> currentKn;
    std::optional<double> currentDirectionToDeg;

    static RtIsochroneVector decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtIsochroneVector &, const RtIsochroneVector &) = default;
};

/**
 * One isochrone front: a polyline of [longitude, latitude] positions, or its separate
 * `segments` when present. Read tolerantly.
 */
struct RtRouteIsochrone
{
    QString time;
    std::vector<std::vector<double>> points;
    std::optional<std::vector<std::vector<std::vector<double>>>> segments;
    std::optional<std::vector<RtIsochroneVector>> vectors;

    static RtRouteIsochrone decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtRouteIsochrone &, const RtRouteIsochrone &) = default;
};

/**
 * One computed route. Read tolerantly; a route without a usable "id" gets a fresh upper-case
 * UUID at each reading, fixed only once the record is written. Counts are truncated toward zero.
 */
struct RtOptimizedRoute
{
    QString id;
    RtRouteProfile profile = RtRouteProfile::sailing;
    QString departure;
    QString arrival;
    double durationH = 0;
    double distanceNm = 0;
    double engineH = 0;
    double maxTwsKn = 0;
    double maxGustKn = 0;
    double maxWaveM = 0;
    double averageSogKn = 0;
    double comfortScore = 0;
    double riskScore = 0;
    qint64 tackCount = 0;
    qint64 gybeCount = 0;
    std::vector<RtRoutePoint> points;
    std::vector<QString> explanation;
    RtRouteAnalysis analysis;
    /** A partial route: the weather ends before the arrival. */
    std::optional<bool> incomplete;
    std::optional<QString> incompleteReason;
    std::optional<double> remainingDistanceNm;
    std::optional<QString> weatherAvailableUntil;
    std::optional<QString> weatherRunAt;
    std::optional<QString> weatherModelRunAt;
    std::optional<RtWaypointPassage> waypointPassage;
    std::optional<std::vector<RtWaypointPassage>> waypointPassages;
    /** Absent means "best_match" to its readers. */
    std::optional<QString> weatherModel;
    std::optional<std::vector<RtRouteIsochrone>> isochrones;

    /** The highest point speed over ground, to a tenth (halves away from zero); 0 without points. */
    [[nodiscard]] double maxSogKn() const;

    static RtOptimizedRoute decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtOptimizedRoute &, const RtOptimizedRoute &) = default;
};

/**
 * The engine's answer to one routing. Read tolerantly: only a value that is not an object
 * fails it; every damaged member takes its default. Writing refuses a number that is not finite.
 */
struct RoutingResult
{
    /** The endpoints as the engine resolved them. Strict: a failure leaves them absent. */
    struct ResolvedEndpoints
    {
        RoutingZonePoint origin;
        RoutingZonePoint destination;

        static ResolvedEndpoints decode(const JSONDecode::Object &o);
        void write(JSONWriter &writer) const;
        friend bool operator==(const ResolvedEndpoints &, const ResolvedEndpoints &) = default;
    };

    QString requestId;
    /** Any JSON; an object whose "modelRunAt" tells the weather run. */
    JSONValue forecast = JSONValue(JSONValue::Object());
    std::vector<RtOptimizedRoute> routes;
    std::vector<RtRouteIsochrone> isochrones;
    JSONValue diagnostics = JSONValue(JSONValue::Object());
    std::vector<QString> warnings;
    std::optional<ResolvedEndpoints> resolvedEndpoints;

    static RoutingResult decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingResult &, const RoutingResult &) = default;
};

/**
 * A saved routing: the request and the result computed from it. Strict: all six members are
 * required; the result inside is read tolerantly. Times in Unix milliseconds; ids of records
 * kept only on this device begin with "local-".
 */
struct RtSavedRoute
{
    QString id;
    QString name;
    RoutingRequest request;
    RoutingResult result;
    double createdAt = 0;
    double updatedAt = 0;

    static RtSavedRoute decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtSavedRoute &, const RtSavedRoute &) = default;
};

[[nodiscard]] size_t qHash(const RtRoutePoint &point, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtRouteAnalysis &analysis, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtWaypointPassage &passage, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtIsochroneVector &vector, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtRouteIsochrone &isochrone, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtOptimizedRoute &route, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingResult::ResolvedEndpoints &endpoints, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingResult &result, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtSavedRoute &saved, size_t seed = 0);
