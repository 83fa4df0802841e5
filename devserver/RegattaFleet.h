#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * The simulated fleet of a race: every boat sails the course in a synthetic wind, as a pure
 * function of time, so the live state and the tracks answer for any instant of the server's
 * clock. The wind blows from the first leg's direction (the first leg is a beat), veering
 * and backing a few degrees and freshening and easing over the hour; each boat has its own
 * skill, start delay and polar speed, beats at 42° and runs at 150° of the wind with tacks
 * and gybes, reaches straight, and one boat in five (the third, the eighth… in the order they
 * joined: `boatIndex`) goes offline for a while during the race. Positions in degrees,
 * speeds in knots, courses in degrees true, distances in nautical miles, times in epoch ms.
 */
namespace RegattaFleet {

/** One fix every kStepMs of the server's clock. */
inline constexpr std::int64_t kStepMs = 10'000;
/** How long before the gun boats are already on the water and tracked. */
inline constexpr std::int64_t kPreStartMs = 5 * 60'000;

struct Point
{
    double lat = 0;
    double lng = 0;
};

struct Mark
{
    std::string id;
    std::string name;
    Point at;
    std::string rounding;
};

struct Course
{
    Point startA, startB, finishA, finishB;
    bool finishUsesStart = false;
    bool finishReverse = false;
    std::vector<Mark> marks;

    /** The course as a client wrote it; a 400 for anything missing, not finite or out of range. Marks without an id get one. */
    static Course fromJson(const Json::Value &value);
    [[nodiscard]] Json::Value toJson() const;
};

/** One boat of the race as the database knows it. */
struct Boat
{
    std::string vesselId;
    std::string name;
    std::string skipper;
};

/** One boat's fix at a time. */
struct Fix
{
    std::int64_t timestamp = 0;
    Point at;
    double sog = 0;
    double cog = 0;
};

/** Where a boat stands in the race at one instant. */
struct Standing
{
    std::optional<Fix> fix; // the last fix, none before the boat is on the water
    bool online = false;
    int progressIndex = 0; // targets reached: marks rounded, and the finish
    std::optional<std::int64_t> finishedAt;
    double remainingNm = 0; // along the rest of the course, from the fix
    std::optional<double> nextDistanceNm;
};

/** Great-circle distance on the mean Earth sphere. */
[[nodiscard]] double distanceNm(Point a, Point b);

/** The targets in order: the marks, then the finish (the middle of its line). */
[[nodiscard]] std::vector<Point> targets(const Course &course);

/**
 * The live state's boats at `nowMs`, ranked: finished boats by finish time, then by targets
 * reached and by distance left along the course; as the wire writes them (RegattaBoat).
 */
[[nodiscard]] Json::Value rankedBoats(const std::string &raceId, const Course &course, std::int64_t startsAt,
                                      const std::vector<Boat> &boats, std::int64_t nowMs);

/**
 * The rows of one boat's track after `sinceMs` up to `untilMs` as the tracks reply writes
 * them, "[t,lat,lng,sog,cog]" joined by commas; empty when it has none.
 */
[[nodiscard]] std::string trackRows(const std::string &raceId, const Course &course, std::int64_t startsAt,
                                    const std::string &vesselId, size_t boatIndex, std::int64_t sinceMs,
                                    std::int64_t untilMs);

/** The seeded race course off Concarneau: a start line, a windward mark, a mark off the Glénan, finish on the start line. */
[[nodiscard]] Course demoCourse();

} // namespace RegattaFleet
