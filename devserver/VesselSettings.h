#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class Database;

/**
 * A vessel's settings kept by the server: its tracker's configuration, the cellular data its
 * uploads carried, and where its position comes from (its tracker or AIS by its MMSI, the
 * reports the account's vessels relayed standing in for the AIS services). Bodies that break a
 * rule are a 400 with a French message.
 */
namespace VesselSettings {

/** The whole configuration, each member present, `smsPhone` only when set; `revision` counts the changes. */
[[nodiscard]] Json::Value trackerConfig(Database &db, const std::string &vesselId);
/** Applies the members of `patch` (the others keep their value), bumps the revision, returns the whole configuration. */
Json::Value patchTrackerConfig(Database &db, const std::string &vesselId, const Json::Value &patch, std::int64_t nowMs);

/** What an upload's reply tells the tracker: its revision, whole-second intervals, recording and GNSS mode. */
[[nodiscard]] Json::Value deviceConfig(Database &db, const std::string &vesselId);

/** Counts one upload: `sent` bytes from the tracker, `received` bytes back to it, on the UTC day of `nowMs`. */
void countUpload(Database &db, const std::string &vesselId, std::int64_t sent, std::int64_t received, std::int64_t nowMs);
/**
 * Today, the last seven days, the current month and the `days` days ending today, oldest
 * first: the counted uploads, and before the first of them a plausible history of the vessel's
 * own, the same at every call.
 */
[[nodiscard]] Json::Value cellularUsage(Database &db, const std::string &vesselId, int days, std::int64_t nowMs);

/** Position sources a vessel may be set to. */
[[nodiscard]] bool isPositionSource(const std::string &name);
/** Sources that take the position from AIS by the vessel's MMSI. */
[[nodiscard]] bool isAISSource(const std::string &name);
/** The configuration with what the server knows of the boat's AIS coverage; `userId` owns the vessel. */
[[nodiscard]] Json::Value positionConfig(Database &db, const std::string &userId, const std::string &vesselId,
                                         std::int64_t nowMs);
/** Stores `mmsi` (null or nine digits), `positionSource` and `fallbackAgeSec` (60 to 86,400), all three required. */
void putPositionConfig(Database &db, const std::string &vesselId, const Json::Value &body, std::int64_t nowMs);
/** Marks the vessel's AIS following as started. */
void primePositionConfig(Database &db, const std::string &vesselId, std::int64_t nowMs);

/** The newest AIS report of the vessel's MMSI as a telemetry point and the row it came from. */
struct AISFix
{
    Json::Value point;
    std::int64_t row = 0;
};
/**
 * The vessel's position from AIS when it is set to an AIS source with an MMSI: the newest
 * report of that MMSI among the sentences the account's vessels relayed after row `afterRow`
 * within the last half hour; none otherwise.
 */
[[nodiscard]] std::optional<AISFix> aisFix(Database &db, const std::string &userId, const std::string &vesselId,
                                           std::int64_t nowMs, std::int64_t afterRow = 0);
/** Whether the vessel's latest point and live stream come from AIS for a request naming `source`. */
[[nodiscard]] bool followsAIS(Database &db, const std::string &vesselId, const std::string &source);

} // namespace VesselSettings
