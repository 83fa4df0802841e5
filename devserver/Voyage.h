#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <utility>

/**
 * The simulated voyage of the demo vessel: a boat sailing a loop of about 34 nautical miles
 * off Concarneau and the Glénan islands (South Brittany) at 5 to 7 knots under a westerly
 * breeze, with wind, speed through water, depth and other instruments. The track is a pure
 * function of time, so any window of the last kHistoryMs can be asked for: one point every
 * kStepMs of the server's clock (epoch milliseconds).
 */
namespace Voyage {

inline constexpr std::int64_t kStepMs = 5'000;
/** How far back the track reaches from the server's clock: the tracker has been live for a day. */
inline constexpr std::int64_t kHistoryMs = 24 * 3'600'000;

/** The time of the oldest point the server holds at `nowMs`: a whole-history request starts there. */
[[nodiscard]] std::int64_t oldestAt(std::int64_t nowMs);

/** The time of the newest point at or before `nowMs`. */
[[nodiscard]] std::int64_t latestAt(std::int64_t nowMs);
/** The first point time at or after `ms`. */
[[nodiscard]] std::int64_t firstFrom(std::int64_t ms);
/** The telemetry point at `ts` (a multiple of kStepMs), as the wire writes it. */
[[nodiscard]] Json::Value point(std::int64_t ts);
/** The speed over ground of point(ts), knots as the wire writes it, without building the point. */
[[nodiscard]] double sogAt(std::int64_t ts);

/**
 * The demo's anchoring scenario, chosen once at start before any request: instead of sailing,
 * the vessel lies at anchor in the Chambre of the Glénan under a south-westerly, swinging
 * slowly about kSwingM from the anchor; `dragAfterMs` after `startMs` the wind freshens and the
 * anchor drags downwind at kDragMPerMin until kDragMaxM, where it holds again.
 */
inline constexpr double kSwingM = 15;
inline constexpr double kDragMPerMin = 4;
inline constexpr double kDragMaxM = 250;
void startAnchoring(std::int64_t startMs, std::int64_t dragAfterMs);
[[nodiscard]] bool isAnchoring();
/** The anchor of the scenario: latitude, longitude. */
[[nodiscard]] std::pair<double, double> anchorPosition();

} // namespace Voyage
