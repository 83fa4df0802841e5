#pragma once

#include "Engine/GeoFeature.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavTracePoint.h"
#include "Shared/BoatState.h"
#include "Shared/TelemetryModels.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <deque>
#include <optional>
#include <vector>

class JSONValue;

/**
 * The boat's recent track on the navigation map: which history to ask the server for, the
 * points it becomes, the live points added behind the boat, the drawing of the track cut at
 * its holes, the point nearest a time, and the cached copy of the last history. Pure: no
 * state, any thread. Times are Unix epoch milliseconds.
 */
namespace NavTrace {

inline constexpr int kZ = 20;
inline constexpr char16_t kOverlay[] = u"nav-trace";
inline constexpr char16_t kDefaultColor[] = u"#011632";
/** "traceGapStyle" when the account has none: holes bridged by a dashed line. */
inline constexpr char16_t kDefaultGapStyle[] = u"dashed";
/**
 * The colour the track is drawn in: the stored "traceColor", except the default, which is the
 * theme's ink so that the track reads on every map; `theme` as the page names it ("light",
 * "dark", "nightRed", anything else light).
 */
[[nodiscard]] QString color(const QString &stored, const QString &theme);
/** Two live points are more than this far apart. */
inline constexpr qint64 kLiveSpacingMs = 4000;
/** A step farther than this (nautical miles) at more than kJumpKnots is a jump: the line breaks there. */
inline constexpr double kJumpNm = 0.5;
inline constexpr double kJumpKnots = NavMath::kJumpKnots;
/** A hole in time is bridged only when it lasts at most this long and its ends lie at most kBridgedHoleNm apart. */
inline constexpr qint64 kBridgedHoleMs = 3'600'000;
inline constexpr double kBridgedHoleNm = 1.0;
/** The most points a track keeps (the history client's own limit): the oldest go first. */
inline constexpr size_t kLimit = 200'000;

/** The history asked for: from `start` (0 for the whole history) to now, at `resolution`. */
struct Window
{
    qint64 start = 0;
    QString resolution;

    friend bool operator==(const Window &, const Window &) = default;
};

/**
 * The window of the setting "traceHistoryMinutes" (`minutes`, absent or any JSON): a number m
 * gives now − m minutes, anything else the whole history; a window that cannot be counted in
 * 64-bit milliseconds is the whole history too. The resolution is "raw" for the whole history
 * and for positions from AIS services ("ais", "pelyr", "aisstream", "shipfinder"), else "10s".
 */
[[nodiscard]] Window window(const JSONValue *minutes, qint64 nowMs, const QString &positionSource);

/** The server's sample as a track point: time, position, speeds, headings, wind, source. */
[[nodiscard]] NavTracePoint point(const TelemetryPoint &sample);
/** The samples as track points, in their order. */
[[nodiscard]] std::vector<NavTracePoint> points(const std::vector<TelemetryPoint> &samples);
/** Sorted by time; equal times keep their order. */
void sortByTime(std::vector<NavTracePoint> &points);
/** Keeps the newest kLimit points of a track sorted by time. */
void keepNewest(std::vector<NavTracePoint> &points);

/**
 * Appends to `trace` the recent samples with a position that lie more than kLiveSpacingMs
 * after its last point and after the point appended before them; returns how many.
 */
int appendLive(std::vector<NavTracePoint> &trace, const std::deque<BoatSample> &recent);

/** What a drawing of `points` shows: count, last time and the replay's id, "-" between them. */
[[nodiscard]] QString signature(const std::vector<NavTracePoint> &points, const std::optional<QUuid> &replayId);

/**
 * The track cut at its holes in time (NavMath::splitTrack) and at its jumps in position: one
 * line per segment of two positions or more, "trace-<segment>", then, for each hole short in
 * time and in distance (kBridgedHoleMs, kBridgedHoleNm), one line from a segment's last
 * position to the next one's first, "gap-<later segment>", dashed unless `dashed` is false.
 * A longer or wider hole, and a jump, leave the line broken.
 */
[[nodiscard]] std::vector<GeoFeature> features(const std::vector<NavTracePoint> &points, const QString &color,
                                               bool dashed);

/** How much of a track a drawing of features() holds: its segments, and the positions of the last one. */
struct Drawn
{
    size_t segments = 0;
    size_t lastPositions = 0;

    friend bool operator==(const Drawn &, const Drawn &) = default;
};

/** What features(`points`) draws, counted as Drawn. */
[[nodiscard]] Drawn drawn(const std::vector<NavTracePoint> &points);

/**
 * What the page adds to a drawing `before` of this track's first points so that it draws
 * features(`points`): under the last drawn segment's id its new positions, the first of them
 * its last drawn one; the segments begun since, with their bridges. `after` receives the new
 * Drawn. None when the track did not only grow at its end (fewer segments or positions) and
 * must be drawn whole.
 */
[[nodiscard]] std::optional<std::vector<GeoFeature>> extension(const std::vector<NavTracePoint> &points, Drawn before,
                                                               const QString &color, bool dashed, Drawn &after);

/** The index of the point nearest `target` in time, the lowest on a tie; none for no points. */
[[nodiscard]] std::optional<int> nearestIndex(const std::vector<NavTracePoint> &points, qint64 target);

struct Bounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
};

/** The smallest box around the usable positions; none without one. */
[[nodiscard]] std::optional<Bounds> bounds(const std::vector<NavTracePoint> &points);

/** The cache file of a vessel's history in `folder`: "trace-<id>.json", the id made safe for a file name. */
[[nodiscard]] QString cachePath(const QString &folder, const QString &vesselId);
/** The server's samples as the cache holds them: a JSON array in their order. */
[[nodiscard]] QByteArray encodeCache(const std::vector<TelemetryPoint> &samples);
/** The cached samples; none when the bytes are no array of samples. */
[[nodiscard]] std::optional<std::vector<TelemetryPoint>> decodeCache(const QByteArray &bytes);

} // namespace NavTrace
