#include "devserver/RegattaFleet.h"

#include "devserver/Crypto.h"
#include "devserver/HttpError.h"
#include "devserver/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using RegattaFleet::Course;
using RegattaFleet::Fix;
using RegattaFleet::Point;

constexpr double kEarthRadiusM = 6'371'008.8;
constexpr double kMetresPerNm = 1'852;
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMinute = 60'000;
/** Knots to metres per millisecond. */
constexpr double kKnot = kMetresPerNm / 3'600'000;
constexpr double kBeatAngle = 42;
constexpr double kRunAngle = 150;
/** Courses lie between these latitudes: the fleet sails in a flat frame about the start. */
constexpr double kMostLatitude = 85;

double folded(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    if (value < 0)
        value += 360;
    return value >= 360 ? 0 : value + 0.0;
}

/** The signed turn from `from` to `to`, in (−180, 180]. */
double turn(double from, double to)
{
    const double value = folded(to - from);
    return value > 180 ? value - 360 : value;
}

/** A flat frame in metres (x east, y north) about the course's start: a race spans a few miles. */
struct Frame
{
    Point origin;
    double cosLat = 1;

    explicit Frame(Point o)
        : origin(o)
        , cosLat(std::cos(o.lat * kDegree))
    {
    }
    [[nodiscard]] std::pair<double, double> xy(Point p) const
    {
        return {(p.lng - origin.lng) * kDegree * kEarthRadiusM * cosLat, (p.lat - origin.lat) * kDegree * kEarthRadiusM};
    }
    [[nodiscard]] Point point(double x, double y) const
    {
        return {origin.lat + y / kEarthRadiusM / kDegree, origin.lng + x / (kEarthRadiusM * cosLat) / kDegree};
    }
};

Point middle(Point a, Point b)
{
    return {(a.lat + b.lat) / 2, (a.lng + b.lng) / 2};
}

/** FNV-1a of the race and the vessel: every boat's own draw, the same on every call. */
std::uint64_t boatHash(const std::string &raceId, const std::string &vesselId)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (const std::string *text : {&raceId, &vesselId}) {
        for (const char c : *text) {
            hash ^= std::uint8_t(c);
            hash *= 1099511628211ULL;
        }
        hash ^= 0xff;
        hash *= 1099511628211ULL;
    }
    return hash;
}

/** A draw in [0, 1) of the hash, one per salt. */
double unit(std::uint64_t hash, int salt)
{
    std::uint64_t x = hash + std::uint64_t(salt) * 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return double(x >> 11) / 9007199254740992.0;
}

/** Boat speed over the best speed for the wind, by true wind angle: a cruiser-racer's polar. */
double polarShare(double twa)
{
    static constexpr double kAngles[] = {0, 30, 42, 52, 60, 75, 90, 110, 120, 135, 150, 165, 180};
    static constexpr double kShares[] = {0, 0.45, 0.74, 0.82, 0.87, 0.93, 0.97, 1.0, 0.99, 0.94, 0.86, 0.78, 0.72};
    twa = std::clamp(std::abs(twa), 0.0, 180.0);
    for (size_t i = 1; i < std::size(kAngles); ++i) {
        if (twa <= kAngles[i]) {
            const double f = (twa - kAngles[i - 1]) / (kAngles[i] - kAngles[i - 1]);
            return kShares[i - 1] + f * (kShares[i] - kShares[i - 1]);
        }
    }
    return kShares[std::size(kShares) - 1];
}

/** The best speed in knots for a true wind speed. */
double bestSpeed(double tws)
{
    return 8.2 * (1 - std::exp(-tws / 9));
}

/** One leg of a boat: straight, or in tacks (or gybes) between two headings. */
struct Leg
{
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    double t0 = 0, duration = 0; // ms
    double speed = 0; // knots
    double bearing = 0;
    bool zigzag = false;
    double h1 = 0, h2 = 0, t1 = 0, t2 = 0; // headings and their whole times over the leg
    int cycles = 1;
};

/** A boat's whole race, made once per call from its draws and the course. */
struct Plan
{
    Frame frame{Point{}};
    double preX = 0, preY = 0, firstBearing = 0;
    double go = 0, finish = 0, phase = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> offline;
    std::vector<Leg> legs;
};

struct Wind
{
    double from = 0;
    double speed = 0;
};

Wind windAt(double baseFrom, std::int64_t startsAt, double time)
{
    const double minutes = (time - double(startsAt)) / kMinute;
    return {folded(baseFrom + 7 * std::sin(2 * std::numbers::pi * minutes / 45) + 3 * std::sin(2 * std::numbers::pi * minutes / 13)),
            12 + 3 * std::sin(2 * std::numbers::pi * minutes / 80 + 1)};
}

Plan makePlan(const std::string &raceId, const Course &course, std::int64_t startsAt, const std::string &vesselId,
              size_t boatIndex)
{
    const std::uint64_t hash = boatHash(raceId, vesselId);
    const Point start = middle(course.startA, course.startB);
    Plan plan;
    plan.frame = Frame(start);
    const std::vector<Point> targets = RegattaFleet::targets(course);
    const auto [fx, fy] = plan.frame.xy(targets.front());
    plan.firstBearing = folded(std::atan2(fx, fy) / kDegree);
    const double skill = 0.9 + 0.14 * unit(hash, 1);
    plan.go = double(startsAt) + 90'000 * unit(hash, 2);
    plan.phase = 2 * std::numbers::pi * unit(hash, 7);
    // On the line, spread along it, a little behind.
    const auto [ax, ay] = plan.frame.xy(course.startA);
    const auto [bx, by] = plan.frame.xy(course.startB);
    const double along = (unit(hash, 3) - 0.5) * 0.8;
    const double back = 60 + 100 * unit(hash, 4);
    plan.preX = along * (bx - ax) - back * std::sin(plan.firstBearing * kDegree);
    plan.preY = along * (by - ay) - back * std::cos(plan.firstBearing * kDegree);
    if (boatIndex % 5 == 2) {
        const auto from = std::int64_t(double(startsAt) + (15 + 45 * unit(hash, 6)) * kMinute);
        plan.offline = std::pair{from, from + std::int64_t((8 + 10 * unit(hash, 8)) * kMinute)};
    }
    double x = plan.preX, y = plan.preY, time = plan.go;
    for (const Point &target : targets) {
        const auto [tx, ty] = plan.frame.xy(target);
        Leg leg;
        leg.x0 = x;
        leg.y0 = y;
        leg.dx = tx - x;
        leg.dy = ty - y;
        leg.t0 = time;
        const double length = std::hypot(leg.dx, leg.dy);
        leg.bearing = folded(std::atan2(leg.dx, leg.dy) / kDegree);
        const Wind wind = windAt(plan.firstBearing, startsAt, time);
        const double angle = turn(wind.from, leg.bearing);
        const double best = bestSpeed(wind.speed) * skill;
        if (std::abs(angle) < kBeatAngle || std::abs(angle) > kRunAngle) {
            const double off = std::abs(angle) < kBeatAngle ? kBeatAngle : kRunAngle;
            leg.speed = best * polarShare(off);
            leg.h1 = folded(wind.from + off);
            leg.h2 = folded(wind.from - off);
            const double e1x = std::sin(leg.h1 * kDegree), e1y = std::cos(leg.h1 * kDegree);
            const double e2x = std::sin(leg.h2 * kDegree), e2y = std::cos(leg.h2 * kDegree);
            const double det = e1x * e2y - e1y * e2x;
            const double metresPerMs = leg.speed * kKnot;
            leg.t1 = (leg.dx * e2y - leg.dy * e2x) / det / metresPerMs;
            leg.t2 = (e1x * leg.dy - e1y * leg.dx) / det / metresPerMs;
            leg.zigzag = leg.t1 >= 0 && leg.t2 >= 0 && std::isfinite(leg.t1) && std::isfinite(leg.t2);
            leg.cycles = std::max(1, int(std::lround(length / (off == kBeatAngle ? 900.0 : 1500.0))));
            if (leg.zigzag)
                leg.duration = leg.t1 + leg.t2;
        }
        if (!leg.zigzag) {
            leg.speed = best * std::max(polarShare(angle), 0.45);
            leg.duration = length / (leg.speed * kKnot);
        }
        time += leg.duration;
        plan.legs.push_back(leg);
        x = tx;
        y = ty;
    }
    plan.finish = time;
    return plan;
}

/** The position, speed and course of the plan at `time`, with the index of its leg (legs.size() once finished). */
std::pair<Fix, size_t> sail(const Plan &plan, double time)
{
    Fix fix;
    fix.timestamp = std::int64_t(time);
    const double wobble = std::sin(time / 23'000 + plan.phase);
    const double swing = 2 * std::sin(time / 17'000 + plan.phase);
    if (time < plan.go) {
        fix.at = plan.frame.point(plan.preX, plan.preY);
        fix.sog = 2 + 0.5 * wobble;
        fix.cog = folded(plan.firstBearing + swing);
        return {fix, 0};
    }
    for (size_t i = 0; i < plan.legs.size(); ++i) {
        const Leg &leg = plan.legs[i];
        if (time >= leg.t0 + leg.duration)
            continue;
        const double elapsed = time - leg.t0;
        double x = leg.x0, y = leg.y0, heading = leg.bearing;
        if (leg.zigzag) {
            const double cycle = leg.duration / leg.cycles;
            const double k = std::floor(elapsed / cycle);
            const double rest = elapsed - k * cycle;
            const double first = leg.t1 / leg.cycles;
            const double metresPerMs = leg.speed * kKnot;
            x += k * leg.dx / leg.cycles;
            y += k * leg.dy / leg.cycles;
            const double on1 = std::min(rest, first), on2 = std::max(rest - first, 0.0);
            x += metresPerMs * (on1 * std::sin(leg.h1 * kDegree) + on2 * std::sin(leg.h2 * kDegree));
            y += metresPerMs * (on1 * std::cos(leg.h1 * kDegree) + on2 * std::cos(leg.h2 * kDegree));
            heading = rest < first ? leg.h1 : leg.h2;
        } else {
            const double share = leg.duration > 0 ? elapsed / leg.duration : 1;
            x += leg.dx * share;
            y += leg.dy * share;
        }
        fix.at = plan.frame.point(x, y);
        fix.sog = leg.speed * (1 + 0.04 * wobble);
        fix.cog = folded(heading + swing);
        return {fix, i};
    }
    const Leg &last = plan.legs.back();
    fix.at = plan.frame.point(last.x0 + last.dx, last.y0 + last.dy);
    fix.sog = 0;
    fix.cog = last.bearing;
    return {fix, plan.legs.size()};
}

std::int64_t stepFloor(std::int64_t ms)
{
    const std::int64_t step = RegattaFleet::kStepMs;
    return (ms >= 0 ? ms : ms - step + 1) / step * step;
}

bool offlineAt(const Plan &plan, std::int64_t time)
{
    return plan.offline && time >= plan.offline->first && time < plan.offline->second;
}

double readNumber(const Json::Value &object, const char *key, double low, double high)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        throw HttpError::badRequest("Parcours invalide.");
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < low || value > high)
        throw HttpError::badRequest("Parcours invalide.");
    return value;
}

Point readPoint(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        throw HttpError::badRequest("Parcours invalide.");
    return {readNumber(*it, "lat", -kMostLatitude, kMostLatitude), readNumber(*it, "lng", -180, 180)};
}

std::pair<Point, Point> readLine(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        throw HttpError::badRequest("Parcours invalide.");
    return {readPoint(*it, "a"), readPoint(*it, "b")};
}

bool readFlag(const Json::Value &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        throw HttpError::badRequest("Parcours invalide.");
    return it->get<bool>();
}

std::string readText(const Json::Value &object, const char *key, std::size_t longest)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw HttpError::badRequest("Parcours invalide.");
    std::string text = it->get<std::string>();
    if (Text::characterCount(text) > longest)
        throw HttpError::badRequest("Parcours invalide.");
    return text;
}

Json::Value pointJson(Point p)
{
    return {{"lat", p.lat}, {"lng", p.lng}};
}

} // namespace

RegattaFleet::Course RegattaFleet::Course::fromJson(const Json::Value &value)
{
    static constexpr std::size_t kMostMarks = 40;
    if (!value.is_object())
        throw HttpError::badRequest("Parcours invalide.");
    Course course;
    std::tie(course.startA, course.startB) = readLine(value, "startLine");
    std::tie(course.finishA, course.finishB) = readLine(value, "finishLine");
    course.finishUsesStart = readFlag(value, "finishUsesStart");
    course.finishReverse = readFlag(value, "finishReverse");
    const auto marks = value.find("marks");
    if (marks == value.end() || !marks->is_array() || marks->size() > kMostMarks)
        throw HttpError::badRequest("Parcours invalide.");
    for (const Json::Value &mark : *marks) {
        if (!mark.is_object())
            throw HttpError::badRequest("Parcours invalide.");
        Mark read;
        const auto id = mark.find("id");
        if (id != mark.end() && !id->is_null())
            read.id = readText(mark, "id", 64);
        else
            read.id = "m-" + Crypto::randomHex(6);
        read.name = readText(mark, "name", 120);
        read.at = {readNumber(mark, "lat", -kMostLatitude, kMostLatitude), readNumber(mark, "lng", -180, 180)};
        read.rounding = readText(mark, "rounding", 20);
        course.marks.push_back(std::move(read));
    }
    return course;
}

Json::Value RegattaFleet::Course::toJson() const
{
    Json::Value marksJson = Json::Value::array();
    for (const Mark &mark : marks)
        marksJson.push_back({{"id", mark.id}, {"name", mark.name}, {"lat", mark.at.lat}, {"lng", mark.at.lng},
                             {"rounding", mark.rounding}});
    return {{"startLine", {{"a", pointJson(startA)}, {"b", pointJson(startB)}}},
            {"finishLine", {{"a", pointJson(finishA)}, {"b", pointJson(finishB)}}},
            {"finishUsesStart", finishUsesStart},
            {"finishReverse", finishReverse},
            {"marks", std::move(marksJson)}};
}

double RegattaFleet::distanceNm(Point a, Point b)
{
    const double dLat = (b.lat - a.lat) * kDegree, dLng = (b.lng - a.lng) * kDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(a.lat * kDegree) * std::cos(b.lat * kDegree) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kEarthRadiusM * std::asin(std::min(1.0, std::sqrt(h))) / kMetresPerNm;
}

std::vector<Point> RegattaFleet::targets(const Course &course)
{
    std::vector<Point> points;
    for (const Mark &mark : course.marks)
        points.push_back(mark.at);
    points.push_back(course.finishUsesStart ? middle(course.startA, course.startB)
                                            : middle(course.finishA, course.finishB));
    return points;
}

Json::Value RegattaFleet::rankedBoats(const std::string &raceId, const Course &course, std::int64_t startsAt,
                                      const std::vector<Boat> &boats, std::int64_t nowMs)
{
    const std::vector<Point> points = targets(course);
    // What is left of the course after each target, from that target on.
    std::vector<double> after(points.size(), 0);
    for (size_t i = points.size() - 1; i > 0; --i)
        after[i - 1] = after[i] + distanceNm(points[i - 1], points[i]);
    struct Row
    {
        const Boat *boat;
        Standing standing;
    };
    std::vector<Row> rows;
    rows.reserve(boats.size());
    for (size_t index = 0; index < boats.size(); ++index) {
        const Boat &boat = boats[index];
        const Plan plan = makePlan(raceId, course, startsAt, boat.vesselId, index);
        Standing standing;
        std::int64_t fixTime = stepFloor(nowMs);
        standing.online = !offlineAt(plan, fixTime);
        if (!standing.online)
            fixTime = stepFloor(plan.offline->first - 1);
        if (fixTime >= startsAt - kPreStartMs) {
            const auto [fix, leg] = sail(plan, double(fixTime));
            standing.fix = fix;
            standing.progressIndex = int(leg);
            if (leg >= points.size()) {
                standing.finishedAt = std::int64_t(std::ceil(plan.finish));
                standing.remainingNm = 0;
            } else {
                standing.nextDistanceNm = distanceNm(fix.at, points[leg]);
                standing.remainingNm = *standing.nextDistanceNm + after[leg];
            }
        } else {
            standing.online = false;
            standing.remainingNm = distanceNm(middle(course.startA, course.startB), points.front()) + after.front();
        }
        rows.push_back({&boat, standing});
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        const Standing &x = a.standing, &y = b.standing;
        if (x.finishedAt.has_value() != y.finishedAt.has_value())
            return x.finishedAt.has_value();
        if (x.finishedAt && *x.finishedAt != *y.finishedAt)
            return *x.finishedAt < *y.finishedAt;
        if (x.fix.has_value() != y.fix.has_value())
            return x.fix.has_value();
        if (x.progressIndex != y.progressIndex)
            return x.progressIndex > y.progressIndex;
        if (x.remainingNm != y.remainingNm)
            return x.remainingNm < y.remainingNm;
        return a.boat->vesselId < b.boat->vesselId;
    });
    Json::Value list = Json::Value::array();
    const double leaderLeft = rows.empty() ? 0 : rows.front().standing.remainingNm;
    int rank = 0;
    for (const Row &row : rows) {
        const Standing &s = row.standing;
        Json::Value boat{{"vesselId", row.boat->vesselId}, {"name", row.boat->name}};
        if (!row.boat->skipper.empty())
            boat["skipper"] = row.boat->skipper;
        if (s.fix) {
            boat["timestamp"] = s.fix->timestamp;
            boat["lat"] = s.fix->at.lat;
            boat["lng"] = s.fix->at.lng;
            boat["sog"] = std::round(s.fix->sog * 100) / 100;
            boat["cog"] = std::round(s.fix->cog * 10) / 10;
        }
        boat["online"] = s.online;
        boat["progressIndex"] = s.progressIndex;
        if (s.finishedAt)
            boat["finishedAt"] = *s.finishedAt;
        boat["rank"] = ++rank;
        if (s.fix)
            boat["gapToLeaderNm"] = std::max(0.0, s.remainingNm - leaderLeft);
        if (s.fix && !s.finishedAt) {
            const size_t next = size_t(s.progressIndex);
            Json::Value target = next < course.marks.size()
                                     ? Json::Value{{"id", course.marks[next].id}, {"name", course.marks[next].name}, {"kind", "mark"}}
                                     : Json::Value{{"id", "finish"}, {"name", "Arrivée"}, {"kind", "finish"}};
            target["distanceNm"] = *s.nextDistanceNm;
            boat["nextTarget"] = std::move(target);
        }
        list.push_back(std::move(boat));
    }
    return list;
}

std::string RegattaFleet::trackRows(const std::string &raceId, const Course &course, std::int64_t startsAt,
                                    const std::string &vesselId, size_t boatIndex, std::int64_t sinceMs,
                                    std::int64_t untilMs)
{
    // Any 64-bit `since` is taken: one far before the race starts with its first fix.
    const std::int64_t first = stepFloor(startsAt - kPreStartMs);
    if (sinceMs >= untilMs)
        return {};
    const Plan plan = makePlan(raceId, course, startsAt, vesselId, boatIndex);
    std::int64_t time = sinceMs < first ? first : stepFloor(sinceMs) + kStepMs;
    std::string rows;
    char row[128];
    for (; time <= untilMs; time += kStepMs) {
        if (offlineAt(plan, time))
            continue;
        const Fix fix = sail(plan, double(time)).first;
        const int length = std::snprintf(row, sizeof row, "%s[%lld,%.6f,%.6f,%.2f,%.1f]", rows.empty() ? "" : ",",
                                         static_cast<long long>(time), fix.at.lat, fix.at.lng, fix.sog, fix.cog);
        rows.append(row, size_t(length));
        if (double(time) >= plan.finish)
            break; // moored on the finish line: nothing new to tell
    }
    return rows;
}

RegattaFleet::Course RegattaFleet::demoCourse()
{
    Course course;
    course.startA = {47.8000, -3.9400};
    course.startB = {47.8000, -3.9330};
    course.finishA = course.startA;
    course.finishB = course.startB;
    course.finishUsesStart = true;
    course.marks = {{"m-vent", "Bouée au vent", {47.8050, -4.0300}, "port"},
                    {"m-glenan", "Bouée des Glénan", {47.7600, -4.0000}, "port"}};
    return course;
}
