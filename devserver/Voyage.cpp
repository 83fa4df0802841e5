#include "devserver/Voyage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Mark
{
    double lat;
    double lon;
};

// Open water between Beg Meil, Trévignon and the Glénan islands, sailed in this order.
constexpr std::array<Mark, 6> kLoop{{
    {47.800, -3.960},
    {47.745, -3.820},
    {47.680, -3.880},
    {47.655, -4.040},
    {47.730, -4.140},
    {47.805, -4.060},
}};

double radians(double degrees) { return degrees * kPi / 180.0; }
double degrees(double radians) { return radians * 180.0 / kPi; }

double normalized(double angle)
{
    const double r = std::fmod(angle, 360.0);
    return r < 0 ? r + 360.0 : r;
}

double signedAngle(double angle)
{
    const double n = normalized(angle);
    return n > 180.0 ? n - 360.0 : n;
}

/** Local flat-earth offsets in nautical miles; fine over a few miles. */
struct Leg
{
    Mark from;
    double northNm;
    double eastNm;
    double lengthNm;
};

std::array<Leg, kLoop.size()> legs()
{
    std::array<Leg, kLoop.size()> result{};
    for (size_t i = 0; i < kLoop.size(); ++i) {
        const Mark a = kLoop[i];
        const Mark b = kLoop[(i + 1) % kLoop.size()];
        const double north = (b.lat - a.lat) * 60.0;
        const double east = (b.lon - a.lon) * 60.0 * std::cos(radians(a.lat));
        result[i] = {a, north, east, std::hypot(north, east)};
    }
    return result;
}

/** `value` to `decimals` places, so that the wire shows the short number. */
double round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

constexpr double kMeanSpeedKn = 6.0;
constexpr double kSpeedSwingKn = 1.0;
constexpr double kSpeedPeriodH = 0.6;

} // namespace

std::int64_t Voyage::latestAt(std::int64_t nowMs)
{
    const std::int64_t steps = nowMs / kStepMs - (nowMs % kStepMs < 0 ? 1 : 0);
    return steps * kStepMs;
}

std::int64_t Voyage::oldestAt(std::int64_t nowMs)
{
    return firstFrom(nowMs - kHistoryMs);
}

std::int64_t Voyage::firstFrom(std::int64_t ms)
{
    const std::int64_t latest = latestAt(ms);
    return latest == ms ? ms : latest + kStepMs;
}

namespace {

/** Where the boat is and what the weather does at one instant; the instruments follow from it. */
struct VoyageMotion
{
    double lat = 0;
    double lon = 0;
    double sog = 0;
    double cog = 0;
    double heading = 0;
    double twd = 0;
    double tws = 0;
    double depth = 0;
    double sailed = 0; ///< nautical miles, for the log
};

/** The sailing boat's speed over ground, knots: all the speed records need of the voyage. */
double voyageSailingSpeed(double hours)
{
    return kMeanSpeedKn + kSpeedSwingKn * std::sin(2 * kPi * hours / kSpeedPeriodH);
}

VoyageMotion voyageSailing(double hours)
{
    static const auto kLegs = legs();
    static const double kLoopNm = [] {
        double total = 0;
        for (const Leg &leg : kLegs)
            total += leg.lengthNm;
        return total;
    }();

    VoyageMotion m;
    const double phase = 2 * kPi * hours / kSpeedPeriodH;
    m.sog = voyageSailingSpeed(hours);
    // Distance sailed: the integral of the speed above.
    m.sailed = kMeanSpeedKn * hours + kSpeedSwingKn * kSpeedPeriodH / (2 * kPi) * (1 - std::cos(phase));
    double along = std::fmod(m.sailed, kLoopNm);
    size_t index = 0;
    while (along > kLegs[index].lengthNm && index + 1 < kLegs.size()) {
        along -= kLegs[index].lengthNm;
        ++index;
    }
    const Leg &leg = kLegs[index];
    const double share = along / leg.lengthNm;
    m.lat = leg.from.lat + share * leg.northNm / 60.0;
    m.lon = leg.from.lon + share * leg.eastNm / (60.0 * std::cos(radians(leg.from.lat)));
    m.cog = normalized(degrees(std::atan2(leg.eastNm, leg.northNm)) + 2.0 * std::sin(hours * 40));
    m.heading = normalized(m.cog - 3.0); // a little leeway
    m.twd = normalized(285.0 + 15.0 * std::sin(2 * kPi * hours / 3.0));
    m.tws = 13.0 + 3.0 * std::sin(2 * kPi * hours / 0.8) + 0.8 * std::sin(hours * 97);
    m.depth = 32.0 + 14.0 * std::sin(2 * kPi * hours / 1.3) + 4.0 * std::sin(hours * 23);
    return m;
}

struct VoyageAnchoring
{
    std::int64_t startMs = 0;
    std::int64_t dragAfterMs = 0;
};
// Set once by main() before the server starts its threads, read-only afterwards.
std::optional<VoyageAnchoring> gVoyageAnchoring;

constexpr Mark kVoyageAnchor{47.7215, -3.9975};
constexpr double kVoyageMetresPerDegree = 1852.0 * 60.0;

/** The boat's bearing (from the anchor), distance from it and the true wind, at `ms`. */
struct VoyageLie
{
    double bearing;
    double distanceM;
    double twd;
    double tws;
};

VoyageLie voyageLie(const VoyageAnchoring &a, std::int64_t ms)
{
    const double minutes = double(ms - a.startMs) / 60'000.0;
    const double dragMinutes = double(ms - a.startMs - a.dragAfterMs) / 60'000.0;
    const double twd = normalized(225.0 + 8.0 * std::sin(2 * kPi * minutes / 7.0));
    // The boat lies downwind of its anchor and swings slowly across the wind.
    const double bearing = normalized(twd + 180.0 + 30.0 * std::sin(2 * kPi * minutes / 5.0));
    if (dragMinutes <= 0)
        return {bearing, Voyage::kSwingM, twd, 13.0 + 2.0 * std::sin(2 * kPi * minutes / 3.0)};
    const double distance = std::min(Voyage::kSwingM + Voyage::kDragMPerMin * dragMinutes, Voyage::kDragMaxM);
    const double freshening = std::min(dragMinutes / 3.0, 1.0);
    return {bearing, distance, twd, 13.0 + 11.0 * freshening + 2.0 * std::sin(2 * kPi * minutes / 3.0)};
}

Mark voyagePositionOf(const VoyageLie &lie)
{
    const double north = lie.distanceM * std::cos(radians(lie.bearing));
    const double east = lie.distanceM * std::sin(radians(lie.bearing));
    return {kVoyageAnchor.lat + north / kVoyageMetresPerDegree, kVoyageAnchor.lon + east / (kVoyageMetresPerDegree * std::cos(radians(kVoyageAnchor.lat)))};
}

VoyageMotion voyageAnchored(const VoyageAnchoring &a, std::int64_t ts)
{
    const VoyageLie lie = voyageLie(a, ts);
    const Mark here = voyagePositionOf(lie);
    const Mark before = voyagePositionOf(voyageLie(a, ts - Voyage::kStepMs));
    const double north = (here.lat - before.lat) * kVoyageMetresPerDegree;
    const double east = (here.lon - before.lon) * kVoyageMetresPerDegree * std::cos(radians(kVoyageAnchor.lat));
    VoyageMotion m;
    m.lat = here.lat;
    m.lon = here.lon;
    m.sog = std::hypot(north, east) / 1852.0 * 3'600'000.0 / double(Voyage::kStepMs);
    m.cog = normalized(degrees(std::atan2(east, north)));
    m.heading = normalized(lie.bearing + 180.0); // the bow points at the anchor
    m.twd = lie.twd;
    m.tws = lie.tws;
    m.depth = 7.5 + 1.5 * std::sin(2 * kPi * double(ts) / 3'600'000.0 / 6.2);
    m.sailed = (lie.distanceM - Voyage::kSwingM) / 1852.0;
    return m;
}

} // namespace

void Voyage::startAnchoring(std::int64_t startMs, std::int64_t dragAfterMs)
{
    gVoyageAnchoring = VoyageAnchoring{startMs, dragAfterMs};
}

bool Voyage::isAnchoring()
{
    return gVoyageAnchoring.has_value();
}

std::pair<double, double> Voyage::anchorPosition()
{
    return {kVoyageAnchor.lat, kVoyageAnchor.lon};
}

namespace {

VoyageMotion voyageMotion(std::int64_t ts)
{
    return gVoyageAnchoring ? voyageAnchored(*gVoyageAnchoring, ts) : voyageSailing(double(ts) / 3'600'000.0);
}

} // namespace

double Voyage::sogAt(std::int64_t ts)
{
    return round(gVoyageAnchoring ? voyageMotion(ts).sog : voyageSailingSpeed(double(ts) / 3'600'000.0), 2);
}

Json::Value Voyage::point(std::int64_t ts)
{
    const double hours = double(ts) / 3'600'000.0;
    const VoyageMotion m = voyageMotion(ts);
    const double sog = m.sog;
    const double cog = m.cog;
    const double heading = m.heading;
    const double twd = m.twd;
    const double tws = m.tws;
    const double stw = sog * 0.97;
    // Apparent wind on board: the true wind plus the wind of the boat's own motion.
    const double twa = signedAngle(twd - heading);
    const double x = tws * std::cos(radians(twa)) + stw;
    const double y = tws * std::sin(radians(twa));
    const double aws = std::hypot(x, y);
    const double awa = degrees(std::atan2(y, x));

    Json::Value nmea{{"depth", round(m.depth, 1)},
                     {"waterTemp", round(14.2 + 0.3 * std::sin(hours), 1)},
                     {"airTemp", round(16.5 + 1.5 * std::sin(2 * kPi * hours / 24.0), 1)},
                     {"pressure", round(1017.0 + 2.0 * std::sin(2 * kPi * hours / 30.0), 1)},
                     {"headingTrue", round(heading, 1)},
                     {"magVariation", -0.8},
                     {"roll", round(12.0 * std::sin(radians(twa)) * tws / 16.0, 1)},
                     {"batteryVolts", round(12.6 + 0.2 * std::sin(hours * 3), 2)},
                     {"logTotal", round(2480.0 + std::fmod(m.sailed, 10000.0), 2)}};
    return Json::Value{{"ts", ts},
                       {"lat", round(m.lat, 6)},
                       {"lng", round(m.lon, 6)},
                       {"sog", round(sog, 2)},
                       {"stw", round(stw, 2)},
                       {"cog", round(cog, 1)},
                       {"sats", 11},
                       {"hdop", 0.8},
                       {"heading", round(heading, 1)},
                       {"tws", round(tws, 1)},
                       {"twd", round(twd, 1)},
                       {"awa", round(awa, 1)},
                       {"aws", round(aws, 1)},
                       {"windSource", "nmea"},
                       {"nmea", std::move(nmea)},
                       {"source", "tracker"},
                       {"provider", "pelorinlink-sim"}};
}
