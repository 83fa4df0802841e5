#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * The server's own evaluation of an anchor watch from the vessel's recorded points: the
 * circle with its confirmation streak and hysteresis, position loss, wind, dragging by the
 * slope of the distance over the last ten minutes, near edge, and the periodic log. It keeps
 * the evaluation as the JSON the clients read and reports the journal events it causes.
 */
namespace AnchorRules {

struct Fix
{
    std::int64_t ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> tws;
    std::optional<double> twd;
};

struct Rules
{
    double radiusM = 20;
    int confirmFixes = 2;
    double gpsLostMin = 10;
    std::optional<double> windAlarmKn;
    double logStepMin = 30;
};

struct Event
{
    std::int64_t ts = 0;
    std::string kind;
    Json::Value detail = Json::Value::object();
};

/** The settings object brought into range (defaults for anything unusable). */
[[nodiscard]] Rules rules(const Json::Value &settings);
/** Metres between two positions (haversine on the mean Earth sphere). */
[[nodiscard]] double distanceM(double lat1, double lng1, double lat2, double lng2);
/** A wind reading, knots and degrees, each possibly missing. */
struct Wind
{
    std::optional<double> tws;
    std::optional<double> twd;
};

/** How far back before its newest fix the drag trend reads the fixes. */
inline constexpr std::int64_t kTrendWindowMs = 600'000;

/**
 * The fixes an evaluation needs, from this time on: those newer than its "lastFixTs" and the
 * trend's window before it (all since the watch began while it has seen none).
 */
[[nodiscard]] std::int64_t fixesNeededFrom(const Json::Value &evaluation, std::int64_t watchStartedMs);

/**
 * The evaluation after the fixes (oldest first) newer than its "lastFixTs", at server time
 * `now`; `events` receives the journal entries of what changed. The periodic log records
 * `wind` when given (the vessel's newest reading, the wind its view shows), else the wind of
 * the newest fix evaluated.
 */
[[nodiscard]] Json::Value evaluate(const Json::Value &previous, double anchorLat, double anchorLng, const Rules &rules,
                                   const std::vector<Fix> &fixes, std::int64_t now, std::vector<Event> &events,
                                   const std::optional<Wind> &wind = std::nullopt);

} // namespace AnchorRules
