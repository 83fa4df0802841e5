#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

/**
 * The small replies of the routing engine's catalogues and of the account server's Windy
 * configuration. Only ever read, strictly: a required member must be present and of its type,
 * an optional one may be missing or null, and a member of another type fails the record (and
 * so the whole reply that holds it).
 */

/** A boat polar the engine can route with; `id` is what a request carries as `boat`. */
struct RtBoatPolarMetadata
{
    QString id;
    QString name;
    std::optional<double> lengthFt;
    /** Kind of hull, such as "monohull". */
    std::optional<QString> type;
    std::optional<std::vector<QString>> examples;
    std::optional<double> minUpwindTwaDeg;
    std::optional<double> motorSpeedKn;
    std::optional<std::vector<double>> twsKn;
    std::optional<std::vector<double>> twaDeg;
    /** Boat speeds in knots, one per pair of a wind speed and an angle, in the engine's order. */
    std::optional<std::vector<std::vector<double>>> speeds;

    static RtBoatPolarMetadata decode(const JSONDecode::Object &o);
    friend bool operator==(const RtBoatPolarMetadata &, const RtBoatPolarMetadata &) = default;
};

/** A place found for a searched text; `id` is whatever JSON the geocoder gives (null is none). */
struct RtGeocodingResult
{
    std::optional<JSONValue> id;
    QString name;
    std::optional<QString> admin1;
    std::optional<QString> country;
    double lat = 0;
    double lon = 0;

    static RtGeocodingResult decode(const JSONDecode::Object &o);
    friend bool operator==(const RtGeocodingResult &, const RtGeocodingResult &) = default;
};

/** The freshness of one weather model; `runTime` in Unix seconds. */
struct RtWeatherModelUpdate
{
    std::optional<double> lastAvailabilityTime;
    std::optional<double> runTime;
    std::optional<bool> late;
    std::optional<double> updateIntervalSeconds;

    static RtWeatherModelUpdate decode(const JSONDecode::Object &o);
    friend bool operator==(const RtWeatherModelUpdate &, const RtWeatherModelUpdate &) = default;
};

/** The "weatherModelUpdates" reply: a model whose value is null keeps its key with no update. */
using RtWeatherModelUpdates = std::map<QString, std::optional<RtWeatherModelUpdate>>;

/**
 * Whether `updates` know a run of `weatherModel` ("best_match" when none) newer by more than a
 * second than the run a route was computed on (`routeRunMs`, milliseconds since 1970).
 */
[[nodiscard]] bool hasNewerRun(const RtWeatherModelUpdates &updates, const std::optional<QString> &weatherModel,
                               std::optional<qint64> routeRunMs);

/** The state of routing on downloaded weather; `downloadedAt` in Unix milliseconds. */
struct RtOfflineRoutingStatus
{
    double downloadedAt = 0;
    qint64 zones = 0;
    std::vector<QString> models;
    bool waves = false;
    bool currents = false;
    bool online = false;

    static RtOfflineRoutingStatus decode(const JSONDecode::Object &o);
    friend bool operator==(const RtOfflineRoutingStatus &, const RtOfflineRoutingStatus &) = default;
};

/** The server's switch of the Windy features and the address of the plug-in's install page. */
struct RtWindyConfig
{
    std::optional<bool> enabled;
    std::optional<QString> installUrl;

    static RtWindyConfig decode(const JSONDecode::Object &o);
};

[[nodiscard]] size_t qHash(const RtBoatPolarMetadata &boat, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtGeocodingResult &place, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtWeatherModelUpdate &update, size_t seed = 0);
[[nodiscard]] size_t qHash(const RtOfflineRoutingStatus &status, size_t seed = 0);
