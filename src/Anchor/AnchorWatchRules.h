#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Navigation/NavMath.h"
#include "Shared/AnchorPreferences.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

/** A geographic coordinate in degrees. */
struct AnchorPoint
{
    double lat = 0;
    double lng = 0;

    static AnchorPoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorPoint &, const AnchorPoint &) = default;
};

/** One position report of the boat; `ts` in epoch ms, speeds in knots, direction in degrees. */
struct AnchorFix
{
    double ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> tws;
    std::optional<double> twd;

    friend bool operator==(const AnchorFix &, const AnchorFix &) = default;
};

/** The settings of a watch as the rules use them (normalised: every value in range). */
struct AnchorRules
{
    double radiusM = 20;
    int confirmFixes = 2;
    double gpsLostMin = AnchorPreferences::kGpsLostDefaultMin;
    std::optional<double> windAlarmKn;
    double logStepMin = AnchorPreferences::kLogStepDefaultMin;

    friend bool operator==(const AnchorRules &, const AnchorRules &) = default;
};

enum class AnchorAlarmKind { Outside, GpsLost, Wind };
enum class AnchorWarningKind { NearEdge, Dragging };

namespace AnchorKinds {
/** "outside", "gps_lost" or "wind". */
[[nodiscard]] QString rawValue(AnchorAlarmKind kind);
[[nodiscard]] std::optional<AnchorAlarmKind> alarmFromRaw(const QString &raw);
/** "near_edge" or "dragging". */
[[nodiscard]] QString rawValue(AnchorWarningKind kind);
[[nodiscard]] std::optional<AnchorWarningKind> warningFromRaw(const QString &raw);
} // namespace AnchorKinds

/** The alarm in force: its kind, when it was established (epoch ms), distance (m) and wind (kn). */
struct AnchorAlarm
{
    AnchorAlarmKind kind = AnchorAlarmKind::Outside;
    double since = 0;
    std::optional<double> distanceM;
    std::optional<double> tws;

    /** Any kind other than the three fails. */
    static AnchorAlarm decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorAlarm &, const AnchorAlarm &) = default;
};

/** The running state of a watch, carried from one evaluation to the next. */
struct AnchorEvaluation
{
    std::optional<double> lastFixTs;
    std::optional<double> lastDistanceM;
    double maxDistanceM = 0;
    int outsideStreak = 0;
    std::optional<AnchorAlarm> alarm;
    std::optional<AnchorWarningKind> warning;
    std::optional<double> maxTws;
    std::optional<double> lastLogTs;
    /**
     * The distance from the anchor of the last fix refused as a jump since the last fix taken
     * (a position fault); kept on board only, never written.
     */
    std::optional<double> jumpDistanceM;

    /** An unknown warning reads as none; a malformed alarm fails the whole evaluation. */
    static AnchorEvaluation decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorEvaluation &, const AnchorEvaluation &) = default;
};

/** One clock hour of the anchor track with its drawing colour ("#rrggbb"). */
struct AnchorTrackSegment
{
    double hourStart = 0;
    QString color;
    std::vector<AnchorPoint> points;

    friend bool operator==(const AnchorTrackSegment &, const AnchorTrackSegment &) = default;
};

/**
 * The decision core of the anchor watch and the geodesy it needs. Pure: no state, any
 * thread. Times are epoch ms, distances metres, angles degrees, speeds knots.
 */
namespace AnchorWatchRules {

inline constexpr std::array<double, 6> logStepsMin{0, 10, 15, 30, 60, 120};
inline constexpr std::array<const char *, 12> hourRamp{"#6d28d9", "#4f46e5", "#2563eb", "#0284c7",
                                                        "#0891b2", "#0d9488", "#059669", "#65a30d",
                                                        "#ca8a04", "#ea580c", "#e11d48", "#db2777"};
/**
 * A fix whose distance from the anchor moved from the last fix taken by more than this many
 * metres, plus what the boat could cover at kJumpSpeedMs meanwhile, has jumped: a position
 * fault, never a drag. (The alarm depends on the distance alone, so that is what is checked.)
 */
inline constexpr double kJumpMinM = 1000;
/** 25 knots in metres per second: faster than any boat dragging or swinging at anchor. */
inline constexpr double kJumpSpeedMs = 12.86;
/** Fixes further ahead of `now` than this are ignored. */
inline constexpr double kFutureToleranceMs = 300'000;
/** The sphere of the watch's distances. */
inline constexpr double kEarthRadiusM = NavMath::kEarthRadiusM;

/** Evaluates the fixes newer than `previous.lastFixTs` and returns the new state. */
[[nodiscard]] AnchorEvaluation evaluate(const AnchorEvaluation &previous, const AnchorPoint &anchor,
                                        const AnchorRules &rules, const std::vector<AnchorFix> &fixes, double now,
                                        const std::vector<AnchorFix> *history = nullptr);
/**
 * Whether a fix `distance` metres from the anchor at `ts` jumped from the last one taken
 * (`previousDistance` at `previousTs`; the anchor itself, at no time, before the first).
 */
[[nodiscard]] bool isJump(std::optional<double> previousDistance, std::optional<double> previousTs, double distance,
                          double ts);
/**
 * Whether the distance from the anchor grew steadily over the last ten minutes (fixes oldest
 * first); fixes that jumped are left out.
 */
[[nodiscard]] bool isDragging(const std::vector<AnchorFix> &fixes, const AnchorPoint &anchor, double radiusM,
                              double now);
/** Great-circle (haversine) distance in metres. */
[[nodiscard]] double distanceM(const AnchorPoint &a, const AnchorPoint &b);
[[nodiscard]] double distanceM(const AnchorPoint &a, const AnchorFix &fix);
/** Initial bearing, 0 inclusive to 360 exclusive. */
[[nodiscard]] double bearingDeg(const AnchorPoint &from, const AnchorPoint &to);
/** The point `distance` metres from `from` along `bearing`; longitude in [-180, 180). */
[[nodiscard]] AnchorPoint destinationPoint(const AnchorPoint &from, double bearing, double distance);
/** The colour of the clock hour starting at `hourStart` of a watch started at `startedAt`: the ramp, hour by hour. */
[[nodiscard]] QString hourColor(double hourStart, double startedAt);
/** The fixes split into clock hours, oldest first; consecutive segments share a point. */
[[nodiscard]] std::vector<AnchorTrackSegment> trackByHour(std::vector<AnchorFix> fixes, double startedAt);
[[nodiscard]] AnchorRules normalize(std::optional<double> radiusM, std::optional<double> confirmFixes,
                                    std::optional<double> gpsLostMin, std::optional<double> windAlarmKn,
                                    std::optional<double> logStepMin);
/** Rounded to 0.5 m and kept within 0.5 to 50. */
[[nodiscard]] double clampRadius(double radiusM);
[[nodiscard]] double nearestLogStep(double minutes);
/** floor(x + 0.5): halves go up. */
[[nodiscard]] double jsRound(double x);
/** Radius covering the chain's reach, the boat and a GPS margin; none without chain or depth. */
[[nodiscard]] std::optional<double> suggestedRadius(double chainM, double depthM, double freeboardM,
                                                    double boatLengthM, double gpsMarginM);
[[nodiscard]] double suggestedChainLength(double depthM, bool strongWind);
/** "ABC-DEF" for a six-character code; any other code unchanged. */
[[nodiscard]] QString formatCode(const QString &code);

} // namespace AnchorWatchRules
