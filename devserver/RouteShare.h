#pragma once

#include "devserver/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/** The route form of a Windy share: what a computed route must be to be shared. */
namespace RouteShare {

inline constexpr std::size_t kMinPoints = 2;
inline constexpr std::size_t kMaxPoints = 10'000;

/**
 * Milliseconds since 1970 of an internet date-time text ("2025-06-01T08:00:00.000Z",
 * "2025-06-01T10:00:00+02:00", with or without a fraction of the second); none for anything
 * else, a day the month does not have, a leap second or "24:00" included.
 */
[[nodiscard]] std::optional<std::int64_t> instantMs(std::string_view text);

/** A route share's request once checked. */
struct Request
{
    std::string name;
    std::int64_t markerMinutes = 60;
    bool incomplete = false;
    /** The points as sent, each checked. */
    Json::Value points;
    std::optional<std::string> liveVesselId;
};

/**
 * The route form read from its body: "version" 1, a showable "name", "incomplete",
 * "markerIntervalMinutes" among 5, 15, 30, 45, 60 and 90, and 2 to 10,000 "points", each on the
 * globe with a readable time later than the one before it. A 400 HttpError names the first fault.
 */
[[nodiscard]] Request read(const Json::Value &body);

} // namespace RouteShare
