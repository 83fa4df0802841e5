/*
 * Prepares the boat's track for the map: it chooses the time window to ask for, merges live
 * samples, cuts the points into runs and turns these into lines and bridges. features(), drawn()
 * and extension() share navTraceRuns(), so they agree on how the track is cut and on the run
 * indexes used in feature ids. drawn() records how much of a track is on the map, and extension()
 * takes that record to add only what is new. The points are expected oldest first, which
 * sortByTime() provides and keepNewest() and appendLive() rely on.
 */
#include "Navigation/NavTrace.h"

#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"
#include "Design/PLPalette.h"
#include "Navigation/NavMath.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/** Positions from these sources arrive seldom: their history is asked for in full. */
bool navTraceIsAISSource(const QString &source)
{
    return source == u"ais" || source == u"pelyr" || source == u"aisstream" || source == u"shipfinder";
}

std::vector<GeoPosition> navTracePositions(const std::vector<NavPoint> &segment)
{
    std::vector<GeoPosition> positions;
    positions.reserve(segment.size());
    for (const NavPoint &point : segment)
        positions.push_back({point.lat, point.lon});
    return positions;
}

// Common to lines and bridges; returned as an open object so that a bridge can still add "dashed".
JSONValue::Object navTraceStyle(const QString &id, const QString &color)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("color"), color}, {QStringLiteral("width"), 3},
            {QStringLiteral("opacity"), 0.8}};
}

/** One stretch of the drawn track: its positions, the times of its ends, and how it began. */
struct NavTraceRun
{
    std::vector<NavPoint> positions;
    qint64 firstTs = 0;
    qint64 lastTs = 0;
    /** Begun after a hole in time (a bridge may join it to the run before), not after a jump. */
    bool afterHole = false;
};

/** A step no boat sails: farther than kJumpNm at more than kJumpKnots (or with no time between). */
bool navTraceIsJump(const NavPoint &from, qint64 fromTs, const NavPoint &to, qint64 toTs)
{
    // a step shorter than kJumpNm in both degrees together needs no great circle (a minute of
    // latitude is a mile; one of longitude never more)
    if ((std::abs(to.lat - from.lat) + std::abs(to.lon - from.lon)) * 60 <= NavTrace::kJumpNm)
        return false;
    // No measurable distance counts as no jump, so the line stays whole.
    const std::optional<double> nm = NavMath::distanceNm(from, to);
    // in doubles: far-apart times cannot overflow
    return nm && NavMath::isJumpStep(*nm, (double(toTs) - double(fromTs)) / 1000.0, NavTrace::kJumpNm);
}

/** The track's time segments (NavMath::splitTrack), cut again wherever the position jumps. */
std::vector<NavTraceRun> navTraceRuns(const std::vector<NavTracePoint> &points)
{
    // splitTrack hands back positions without their times, which are matched again by order alone.
    // The usable test here must therefore keep the same points as splitTrack, or every later time
    // would shift.
    std::vector<qint64> times; // of the positions splitTrack keeps, in their order
    times.reserve(points.size());
    for (const NavTracePoint &point : points) {
        if (NavPoint{point.lat, point.lon}.isUsable())
            times.push_back(point.ts);
    }
    std::vector<NavTraceRun> runs;
    size_t kept = 0;
    for (const std::vector<NavPoint> &segment : NavMath::splitTrack(points)) {
        // `kept` runs on across segments while `i` restarts in each; the bound on times.size()
        // keeps the look-up inside the list.
        for (size_t i = 0; i < segment.size() && kept < times.size(); ++i, ++kept) {
            const qint64 ts = times[kept];
            const bool startsSegment = i == 0;
            // The order of the two tests matters: the first position starts a segment, so
            // runs.back() is not touched while `runs` is still empty.
            if (startsSegment || navTraceIsJump(runs.back().positions.back(), runs.back().lastTs, segment[i], ts)) {
                // The position is pushed just after, so no run is ever empty and front() and
                // back() are valid for the callers. With segments [a b c] and [d] and a jump from
                // b to c, the runs are [a b], [c] and [d]; only [d] is marked as following a hole.
                runs.push_back({{}, ts, ts, startsSegment && !runs.empty()});
            }
            runs.back().positions.push_back(segment[i]);
            runs.back().lastTs = ts;
        }
    }
    return runs;
}

/** A hole short in time whose ends lie close together is bridged; any other leaves the line broken. */
bool navTraceBridges(const NavTraceRun &before, const NavTraceRun &after)
{
    // A cut made by a jump is never bridged, however short the time; the subtraction is done in
    // doubles so that far-apart times cannot overflow.
    if (!after.afterHole || double(after.firstTs) - double(before.lastTs) > double(NavTrace::kBridgedHoleMs))
        return false;
    const std::optional<double> nm = NavMath::distanceNm(before.positions.back(), after.positions.front());
    return nm && *nm <= NavTrace::kBridgedHoleNm;
}

} // namespace

NavTrace::Window NavTrace::window(const JSONValue *minutes, qint64 nowMs, const QString &positionSource)
{
    const QString seldom = navTraceIsAISSource(positionSource) ? QStringLiteral("raw") : QStringLiteral("10s");
    // A null pointer, a value that is not a number and one that is not finite all mean the whole
    // history: start 0, in full.
    const std::optional<double> m = minutes ? minutes->asDouble() : std::nullopt;
    if (!m || !std::isfinite(*m))
        return {0, QStringLiteral("raw")};
    // 60 minutes make 3,600,000 ms, so the window starts that long before nowMs; fractions of a
    // millisecond are cut off.
    const double span = std::trunc(*m * 60'000.0);
    // a span whose start cannot be counted in signed 64-bit milliseconds means the whole history
    constexpr double kLargest = 9.0e18;
    // Both the span and the resulting start are checked, in doubles, before the conversion to
    // qint64 below, which would be undefined out of range. The limit stays a little under the
    // type's maximum of about 9.22e18, leaving room for rounding.
    if (std::abs(span) > kLargest || std::abs(double(nowMs) - span) > kLargest)
        return {0, QStringLiteral("raw")};
    return {nowMs - qint64(span), seldom};
}

NavTracePoint NavTrace::point(const TelemetryPoint &sample)
{
    NavTracePoint point;
    point.ts = sample.ts;
    point.lat = sample.lat;
    point.lon = sample.lng;
    point.sog = sample.sog;
    point.cog = sample.cog;
    point.heading = sample.heading;
    point.stw = sample.stw;
    point.tws = sample.tws;
    point.twd = sample.twd;
    point.aws = sample.aws;
    point.awa = sample.awa;
    point.source = sample.source;
    point.provider = sample.provider;
    return point;
}

std::vector<NavTracePoint> NavTrace::points(const std::vector<TelemetryPoint> &samples)
{
    std::vector<NavTracePoint> result;
    result.reserve(samples.size());
    for (const TelemetryPoint &sample : samples)
        result.push_back(point(sample));
    return result;
}

void NavTrace::sortByTime(std::vector<NavTracePoint> &points)
{
    // Stable, so points with the same time keep the order in which they came.
    std::stable_sort(points.begin(), points.end(),
                     [](const NavTracePoint &a, const NavTracePoint &b) { return a.ts < b.ts; });
}

void NavTrace::keepNewest(std::vector<NavTracePoint> &points)
{
    // Erases from the front, which drops the oldest points only if the list is sorted by time. The
    // size test also keeps the unsigned subtraction from wrapping.
    if (points.size() > kLimit)
        points.erase(points.begin(), points.begin() + std::ptrdiff_t(points.size() - kLimit));
}

int NavTrace::appendLive(std::vector<NavTracePoint> &trace, const std::deque<BoatSample> &recent)
{
    int appended = 0;
    for (const BoatSample &sample : recent) {
        const BoatState &state = sample.state;
        if (!state.lat || !state.lon || !sample.date.isValid())
            continue;
        const qint64 ts = sample.date.toMSecsSinceEpoch();
        // Read again for each sample, so the spacing also holds between samples added in this same
        // call.
        const qint64 last = trace.empty() ? 0 : trace.back().ts;
        // A sample exactly kLiveSpacingMs after the last point is still skipped; one millisecond
        // later it is taken. Samples already added, or older than the end of the trace, are
        // dropped by the same test, so passing the same list twice adds nothing the second time.
        if (ts <= last + kLiveSpacingMs)
            continue;
        // Unlike point(), this leaves source and provider at their defaults.
        NavTracePoint point;
        point.ts = ts;
        point.lat = *state.lat;
        point.lon = *state.lon;
        point.sog = state.sog;
        point.cog = state.cog;
        point.heading = state.heading;
        point.stw = state.stw;
        point.tws = state.tws;
        point.twd = state.twd;
        point.aws = state.aws;
        point.awa = state.awa;
        trace.push_back(std::move(point));
        ++appended;
    }
    return appended;
}

QString NavTrace::signature(const std::vector<NavTracePoint> &points, const std::optional<QUuid> &replayId)
{
    // Three points ending at time 5000 without a replay give "3-5000-". Only the count, the last
    // time and the replay id count, so tracks that agree on these have equal signatures.
    return QString::number(points.size()) + u'-' + QString::number(points.empty() ? 0 : points.back().ts) + u'-'
        + (replayId ? replayId->toString(QUuid::WithoutBraces).toUpper() : QString());
}

namespace {

// `from` is the first position to draw and must not exceed the run's size; `index` is the run's
// place in the whole track and names the line.
GeoFeature navTraceLine(const NavTraceRun &run, size_t index, size_t from, const QString &color)
{
    std::vector<NavPoint> positions(run.positions.begin() + std::ptrdiff_t(from), run.positions.end());
    return GeoFeature::line(navTracePositions(positions),
                            navTraceStyle(QStringLiteral("trace-") + QString::number(index), color));
}

GeoFeature navTraceBridge(const NavTraceRun &before, const NavTraceRun &after, size_t afterIndex, const QString &color,
                          bool dashed)
{
    const NavPoint from = before.positions.back();
    const NavPoint to = after.positions.front();
    // Named after the later run: the bridge between "trace-0" and "trace-1" is "gap-1".
    JSONValue::Object properties = navTraceStyle(QStringLiteral("gap-") + QString::number(afterIndex), color);
    properties[QStringLiteral("dashed")] = dashed;
    return GeoFeature::line({{from.lat, from.lon}, {to.lat, to.lon}}, std::move(properties));
}

} // namespace

std::vector<GeoFeature> NavTrace::features(const std::vector<NavTracePoint> &points, const QString &color, bool dashed)
{
    const std::vector<NavTraceRun> runs = navTraceRuns(points);
    std::vector<GeoFeature> features;
    features.reserve(runs.size() * 2);
    for (size_t i = 0; i < runs.size(); ++i) {
        // A run of one position has no line but keeps its index, so ids may skip a number; it can
        // still be an end of a bridge.
        if (runs[i].positions.size() >= 2)
            features.push_back(navTraceLine(runs[i], i, 0, color));
    }
    // Written as i + 1 < size because size() - 1 would wrap around on an empty track.
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        if (navTraceBridges(runs[i], runs[i + 1]))
            features.push_back(navTraceBridge(runs[i], runs[i + 1], i + 1, color, dashed));
    }
    return features;
}

NavTrace::Drawn NavTrace::drawn(const std::vector<NavTracePoint> &points)
{
    const std::vector<NavTraceRun> runs = navTraceRuns(points);
    return {runs.size(), runs.empty() ? 0 : runs.back().positions.size()};
}

// Cuts the whole track again and compares it with `before`, on the assumption that points were
// only added at the end. Take `before` as 2 runs with 5 positions in the last, and a track that
// now has 8 there plus a third run. The result is a line over positions 4 to 7 of run 1, the line
// of run 2 if it has two positions, and "gap-2" if the hole is bridged.
std::optional<std::vector<GeoFeature>> NavTrace::extension(const std::vector<NavTracePoint> &points, Drawn before,
                                                           const QString &color, bool dashed, Drawn &after)
{
    const std::vector<NavTraceRun> runs = navTraceRuns(points);
    // Fewer runs, or a shorter last one, cannot be expressed as an addition, so nothing is
    // returned and `after` is left untouched.
    if (runs.size() < before.segments
        || (before.segments > 0 && runs[before.segments - 1].positions.size() < before.lastPositions))
        return std::nullopt;
    after = {runs.size(), runs.empty() ? 0 : runs.back().positions.size()};
    std::vector<GeoFeature> added;
    if (before.segments > 0) {
        const size_t last = before.segments - 1;
        const NavTraceRun &run = runs[last];
        // The new piece starts at the last position already drawn, so it joins the old line
        // without a gap. With fewer than 2 positions drawn there was no line yet, so the run is
        // taken from its start. The piece repeats the id of the line it continues.
        if (run.positions.size() > before.lastPositions && run.positions.size() >= 2)
            added.push_back(navTraceLine(run, last, before.lastPositions < 2 ? 0 : before.lastPositions - 1, color));
    }
    for (size_t i = before.segments; i < runs.size(); ++i) {
        if (runs[i].positions.size() >= 2)
            added.push_back(navTraceLine(runs[i], i, 0, color));
    }
    // Starts with the first new run, whose bridge reaches back to the last run already drawn;
    // bridges between older runs are not added again. The i > 0 test covers a track of which
    // nothing was drawn before.
    for (size_t i = before.segments; i < runs.size(); ++i) {
        if (i > 0 && navTraceBridges(runs[i - 1], runs[i]))
            added.push_back(navTraceBridge(runs[i - 1], runs[i], i, color, dashed));
    }
    return added;
}

std::optional<int> NavTrace::nearestIndex(const std::vector<NavTracePoint> &points, qint64 target)
{
    std::optional<int> best;
    quint64 bestDistance = 0;
    for (size_t i = 0; i < points.size() && i <= size_t(std::numeric_limits<int>::max()); ++i) {
        // the distance in unsigned arithmetic: two far-apart times cannot overflow it
        const qint64 ts = points[i].ts;
        const quint64 distance = ts >= target ? quint64(ts) - quint64(target) : quint64(target) - quint64(ts);
        // Strictly nearer, so a tie keeps the earlier index: times 10 and 20 with target 15 give
        // index 0. Each point is looked at, so no order is needed, and an empty track gives none.
        if (!best || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<NavTrace::Bounds> NavTrace::bounds(const std::vector<NavTracePoint> &points)
{
    std::optional<Bounds> box;
    for (const NavTracePoint &point : points) {
        if (!NavPoint{point.lat, point.lon}.isUsable())
            continue;
        if (!box) {
            // The first usable point makes a box of no size that later points widen; without one
            // the result is none.
            box = Bounds{point.lat, point.lon, point.lat, point.lon};
            continue;
        }
        box->south = std::min(box->south, point.lat);
        box->north = std::max(box->north, point.lat);
        box->west = std::min(box->west, point.lon);
        box->east = std::max(box->east, point.lon);
    }
    return box;
}

QString NavTrace::cachePath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("trace-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

QByteArray NavTrace::encodeCache(const std::vector<TelemetryPoint> &samples)
{
    return JSONEncode::text(samples);
}

std::optional<std::vector<TelemetryPoint>> NavTrace::decodeCache(const QByteArray &bytes)
{
    try {
        return JSONDecode::list<TelemetryPoint>(bytes);
    } catch (const JSONDecodeError &) {
        // Only the decoder's own error becomes "none"; any other exception still reaches the
        // caller.
        return std::nullopt;
    }
}

QString NavTrace::color(const QString &stored, const QString &theme)
{
    // The default colour stands for "no choice made" and follows the theme's ink, written as
    // "#rrggbb"; storing exactly that default therefore has the same effect.
    if (stored != QString::fromUtf16(kDefaultColor))
        return stored; // the sailor's own choice, whatever the theme
    return PLPalette::resolve(PLPalette::themeNamed(theme)).ink.name(QColor::HexRgb);
}
