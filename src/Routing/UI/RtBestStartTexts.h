#pragma once

#include "Routing/Wire/RtBestStart.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * What the best start card shows of its window and of a sweep's answer: the window's checks
 * and count, the time, status and bar of each candidate, the recommended card and the summary.
 * A figure that is absent or not finite counts as absent. Pure: any thread.
 */
namespace RtBestStartTexts {

/** The longest window the card searches. */
inline constexpr qint64 kMaxWindowMs = 48 * 3'600'000LL;
/** The shortest bar a routed candidate shows, as a share of the track. */
inline constexpr double kBarFloor = 0.04;
inline constexpr auto kViolet = "#8b5cf6";
inline constexpr auto kSkyBlue = "#38bdf8";
inline constexpr auto kRose = "#fb7185";

/** The end after the start and at most 48 hours later. */
[[nodiscard]] bool windowValid(qint64 startMs, qint64 endMs);
/** The window as the query sends it: millisecond UTC times. */
[[nodiscard]] RtBestStartWindow window(qint64 startMs, qint64 endMs, int stepMinutes);
/**
 * The departures the sweep will route, as the router chooses them (RtBestStartSweep); 0 for a
 * window that is not valid here or that the router would refuse.
 */
[[nodiscard]] int candidateCount(qint64 startMs, qint64 endMs, int stepMinutes);

/** An engine time as abbreviated weekday, day and 24-hour time; "—" when absent or unreadable. */
[[nodiscard]] QString shortTime(const std::optional<QString> &iso);
/** The finite value, or none. */
[[nodiscard]] std::optional<double> finite(const std::optional<double> &value);
/** Hours as "5 h 30", absent counting as 0. */
[[nodiscard]] QString duration(const std::optional<double> &hours);
/** Knots cut to their whole part ("18" for 18.7), absent counting as 0. */
[[nodiscard]] QString wholeKnots(const std::optional<double> &knots);

/** Computed ("ok") and complete. */
[[nodiscard]] bool usable(const RtBestStartCandidate &candidate);
/** The candidate the service recommends, when its index is within the list. */
[[nodiscard]] const RtBestStartCandidate *best(const RtBestStartResult &result);

/** The longest passage among the candidates, at least one hour. */
[[nodiscard]] double barScale(const std::vector<RtBestStartCandidate> &candidates);
/** The filled share of a candidate's track, at least kBarFloor; none without a passage time. */
[[nodiscard]] std::optional<double> barFraction(const std::optional<double> &durationH, double scale);
/** What a candidate's bar tells: the recommended departure, late (arrive-by only), or neither. */
enum class BarKind { best, onTime, late };
[[nodiscard]] BarKind barKind(const RtBestStartResult &result, size_t offset);
/** The bar's colour by day as "#rrggbb": violet for the best, rose late, sky blue else. */
[[nodiscard]] QString barColour(BarKind kind);
[[nodiscard]] QString barColour(const RtBestStartResult &result, size_t offset);
/** "non calculé", "impossible", "hors horizon" or the passage time and the strongest wind. */
[[nodiscard]] QString status(const RtBestStartCandidate &candidate);
[[nodiscard]] QString tooltip(const RtBestStartCandidate &candidate);

/** The header's second line: the recommendation when there is one. */
[[nodiscard]] QString subtitle(const RtBestStartResult *result);
/**
 * The search button: "Chercher parmi 48 départs", "Routage de 48 départs…" while searching,
 * then "Routage : 12/48 départs faits…" once departures are done.
 */
[[nodiscard]] QString searchLabel(int count, bool searching, int done = 0);

[[nodiscard]] QString bestTitle(const RtBestStartResult &result);
[[nodiscard]] QString bestTimes(const RtBestStartCandidate &candidate);
[[nodiscard]] QString bestFigures(const RtBestStartCandidate &candidate);
/** The quickest usable candidate, for an arrive-by answer, when it is not the recommended one. */
[[nodiscard]] std::optional<QString> quickestLine(const RtBestStartResult &result);
/** The profile, the wind model and the routed count, then the service's warnings as they came. */
[[nodiscard]] QStringList summary(const RtBestStartResult &result);

} // namespace RtBestStartTexts
