#pragma once

#include "Regatta/RaceModels.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * The race maths of the regatta store and screens: merging freshly polled tracks into those
 * held (thinned to a bounded size), a boat's last known fix at a replay time, mean speed and
 * course over a window, a boat's colour and race times. Pure: no state; times are epoch ms.
 */
namespace RaceMath {

/** The most points kept per vessel when `vessels` distinct vessels are held: 40000 / n within [300, 1200]. */
[[nodiscard]] qsizetype pointCap(qsizetype vessels);

/**
 * The held tracks with the fresh ones merged in: vessels in order of first appearance (held,
 * then fresh), one point per timestamp (a fresh point replaces a held one of the same time),
 * ascending by time, each thinned to pointCap() points keeping both ends.
 */
[[nodiscard]] std::vector<RaceTrack> merge(const std::vector<RaceTrack> &held, const std::vector<RaceTrack> &fresh);

/** The indexes `thinned` keeps of `count` points to leave `cap`: round(i × (count − 1) / (cap − 1)), halves away from zero. */
[[nodiscard]] std::vector<qsizetype> thinnedIndexes(qsizetype count, qsizetype cap);

/** The last fix at or before `time` (no interpolation); none before the first fix or for no track. */
[[nodiscard]] std::optional<RaceTrackPoint> point(const RaceTrack *track, double time);

/** The mean speed of the fixes from `until` − `minutes` to `until` (both included) that carry one. */
[[nodiscard]] std::optional<double> averageSog(const RaceTrack *track, double minutes, double until);

/** The circular mean of the courses over the same window, in [0, 360). */
[[nodiscard]] std::optional<double> averageCog(const RaceTrack *track, double minutes, double until);

/** HSL (hue in degrees, saturation and lightness in 0…1) as "#rrggbb", channels rounded halves away from zero. */
/** The great-circle distance between two positions in nautical miles (haversine on the mean Earth sphere). */
[[nodiscard]] double distanceNm(RacePoint from, RacePoint to);

[[nodiscard]] QString hslHex(double hue, double saturation, double lightness);

/**
 * The colour of a boat among the race's boats: its place k in the ids sorted by Unicode
 * scalar values (0 when absent) gives the hue k × 137.508 + 8, at saturation 0.62 and
 * lightness 0.66; it depends only on the set of ids.
 */
[[nodiscard]] QString color(const QString &vesselId, const QStringList &among);

/** color() of every id of `among` at once, the ids sorted once: a fleet's colours for one drawing. */
[[nodiscard]] QHash<QString, QString> colors(const QStringList &among);

/** Day, two-digit month, hour and minute of the instant in the current locale and zone (no year, no seconds). */
[[nodiscard]] QString dateTime(double epochMs);

/** The short clock time of the instant in the current locale and zone. */
[[nodiscard]] QString time(double epochMs);

} // namespace RaceMath
