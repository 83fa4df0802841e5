#pragma once

#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/Wire/RoutingWire.h"
#include "Shared/RouteLocation.h"
#include "Shared/RouteWaypoint.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** A corner of a zone, or an endpoint the engine resolved; degrees ("lon" on the wire). Strict. */
struct RoutingZonePoint
{
    double lat = 0;
    double lon = 0;

    static RoutingZonePoint decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingZonePoint &, const RoutingZonePoint &) = default;
};

/** One sail of the sail plan, used within its wind angle and speed ranges. Strict. */
struct RtSailConfiguration
{
    QString id;
    QString name;
    double minTwaDeg = 0;
    double maxTwaDeg = 0;
    double minTwsKn = 0;
    double maxTwsKn = 0;

    static RtSailConfiguration decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtSailConfiguration &, const RtSailConfiguration &) = default;
};

/** A polygon the route must avoid, its corners in order. Strict. */
struct RoutingExclusionZone
{
    QString name;
    std::vector<RoutingZonePoint> points;

    static RoutingExclusionZone decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingExclusionZone &, const RoutingExclusionZone &) = default;
};

/** A position of an AIS track carried with a stored request; `ts` in the engine's unit. Strict. */
struct RtAisTrackPoint
{
    double lat = 0;
    double lon = 0;
    double ts = 0;
    std::optional<double> cogDeg;
    std::optional<double> sogKn;

    static RtAisTrackPoint decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtAisTrackPoint &, const RtAisTrackPoint &) = default;
};

/**
 * The algorithm options of a routing; the defaults are those of a new form. Read tolerantly:
 * each member falls back on its own (the interval also under its older keys
 * "timeStepMinutes" and "time_step_minutes", which are never written).
 */
struct RoutingOptions
{
    bool useCurrents = true;
    bool useWaves = true;
    bool allowEngine = true;
    double engineStartSpeedKn = 2.5;
    qint64 isochroneIntervalMinutes = 30;
    std::optional<double> sailChangePenaltyMinutes;
    std::optional<double> tackPenaltyMinutes;
    std::optional<double> gybePenaltyMinutes;
    QString weatherModel = QStringLiteral("ecmwf_ifs");
    std::optional<QString> waveModel;
    std::optional<QString> currentModel;
    std::optional<double> weatherEfficiency;
    bool sailConfigurationEnabled = false;
    std::vector<RtSailConfiguration> sails;
    /** Replaces the boat's polar; the layout of RtBoatPolarMetadata::speeds, knots. */
    std::optional<std::vector<std::vector<double>>> customPolarSpeeds;

    static RoutingOptions decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingOptions &, const RoutingOptions &) = default;
};

/** Strict safety limits: routes beyond the wind, gust or wave limit are discarded. Read tolerantly. */
struct RoutingConstraints
{
    double maxWindKn = 35;
    double maxGustKn = 45;
    double maxWaveM = 4;
    double coastBufferNm = 0.5;
    double minTwaDeg = 45;
    double maxTwaDeg = 175;

    static RoutingConstraints decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingConstraints &, const RoutingConstraints &) = default;
};

/**
 * What the routing engine must compute. Read tolerantly: only "origin" and "destination" are
 * required (strictly); every other member falls back on its own, and a list with one damaged
 * element is dropped whole. Writing refuses a number that is not finite (RoutingWire::encode).
 */
struct RoutingRequest
{
    RouteLocation origin;
    RouteLocation destination;
    std::optional<std::vector<RouteWaypoint>> waypoints;
    /** The older single passage point, still read; never set by the form. */
    std::optional<RouteWaypoint> waypoint;
    std::optional<std::vector<RoutingExclusionZone>> exclusionZones;
    /** Only ever read from a stored request. */
    std::optional<std::vector<RtAisTrackPoint>> aisTrack;
    /** An internet date-time text, kept as read (even empty). */
    QString departure;
    QString boat;
    /** 1.0 is 100 %. */
    double efficiency = 1.0;
    std::vector<RtRouteProfile> profiles;
    RoutingOptions options;
    RoutingConstraints constraints;

    /** The passage points: `waypoints` when it holds any, else the single `waypoint`, else none. */
    [[nodiscard]] std::vector<RouteWaypoint> passagePoints() const;

    static RoutingRequest decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RoutingRequest &, const RoutingRequest &) = default;
};

[[nodiscard]] size_t qHash(const RoutingZonePoint &point, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtSailConfiguration &sail, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingExclusionZone &zone, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtAisTrackPoint &point, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingOptions &options, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingConstraints &constraints, size_t seed = 0);
[[nodiscard]] size_t qHash(const RoutingRequest &request, size_t seed = 0);
