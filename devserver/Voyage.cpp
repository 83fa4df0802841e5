#include "devserver/Voyage.h"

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

std::int64_t Voyage::firstFrom(std::int64_t ms)
{
    const std::int64_t latest = latestAt(ms);
    return latest == ms ? ms : latest + kStepMs;
}

Json::Value Voyage::point(std::int64_t ts)
{
    static const auto kLegs = legs();
    static const double kLoopNm = [] {
        double total = 0;
        for (const Leg &leg : kLegs)
            total += leg.lengthNm;
        return total;
    }();

    const double hours = double(ts) / 3'600'000.0;
    const double phase = 2 * kPi * hours / kSpeedPeriodH;
    const double sog = kMeanSpeedKn + kSpeedSwingKn * std::sin(phase);
    // Distance sailed: the integral of the speed above.
    const double sailed = kMeanSpeedKn * hours + kSpeedSwingKn * kSpeedPeriodH / (2 * kPi) * (1 - std::cos(phase));
    double along = std::fmod(sailed, kLoopNm);
    size_t index = 0;
    while (along > kLegs[index].lengthNm && index + 1 < kLegs.size()) {
        along -= kLegs[index].lengthNm;
        ++index;
    }
    const Leg &leg = kLegs[index];
    const double share = along / leg.lengthNm;
    const double lat = leg.from.lat + share * leg.northNm / 60.0;
    const double lon = leg.from.lon + share * leg.eastNm / (60.0 * std::cos(radians(leg.from.lat)));
    const double cog = normalized(degrees(std::atan2(leg.eastNm, leg.northNm)) + 2.0 * std::sin(hours * 40));
    const double heading = normalized(cog - 3.0); // a little leeway

    const double twd = normalized(285.0 + 15.0 * std::sin(2 * kPi * hours / 3.0));
    const double tws = 13.0 + 3.0 * std::sin(2 * kPi * hours / 0.8) + 0.8 * std::sin(hours * 97);
    const double stw = sog * 0.97;
    // Apparent wind on board: the true wind plus the wind of the boat's own motion.
    const double twa = signedAngle(twd - heading);
    const double x = tws * std::cos(radians(twa)) + stw;
    const double y = tws * std::sin(radians(twa));
    const double aws = std::hypot(x, y);
    const double awa = degrees(std::atan2(y, x));
    const double depth = 32.0 + 14.0 * std::sin(2 * kPi * hours / 1.3) + 4.0 * std::sin(hours * 23);

    Json::Value nmea{{"depth", round(depth, 1)},
                     {"waterTemp", round(14.2 + 0.3 * std::sin(hours), 1)},
                     {"airTemp", round(16.5 + 1.5 * std::sin(2 * kPi * hours / 24.0), 1)},
                     {"pressure", round(1017.0 + 2.0 * std::sin(2 * kPi * hours / 30.0), 1)},
                     {"headingTrue", round(heading, 1)},
                     {"magVariation", -0.8},
                     {"roll", round(12.0 * std::sin(radians(twa)) * tws / 16.0, 1)},
                     {"batteryVolts", round(12.6 + 0.2 * std::sin(hours * 3), 2)},
                     {"logTotal", round(2480.0 + std::fmod(sailed, 10000.0), 2)}};
    return Json::Value{{"ts", ts},
                       {"lat", round(lat, 6)},
                       {"lng", round(lon, 6)},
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
