#pragma once

#include "Performance/PerfLearning.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

/** The pure rules of the polar tab's view state. Any thread. */
namespace PerfPolarRules {

/** The index held to the last of `count` values; never raised (a negative index stays). */
[[nodiscard]] int clampedIndex(int index, qsizetype count);
/** [lower, upper) of the period filter in ms: the start of the first day, the start of the day after the last; open ends infinite. */
[[nodiscard]] std::pair<double, double> periodBounds(bool useStart, double startMs, bool useEnd, double endMs);
/** Both ends on and the first day after the last one. */
[[nodiscard]] bool invalidRange(bool useStart, double startMs, bool useEnd, double endMs);
/** The readings within [lower, upper), in their order. */
[[nodiscard]] std::vector<PerfPoint> filtered(const std::vector<PerfPoint> &points, std::pair<double, double> bounds);
/** A cell's typed text as a speed to store: read in the locale, 0 to 60 kn, to two decimals; none when refused. */
[[nodiscard]] std::optional<double> cellSpeed(const QString &typed);
/** Whether a global scale in percent can be applied: 50 to 150, not 100. */
[[nodiscard]] bool scaleApplies(double scale);
/** The polar with every speed times scale / 100, held to 60 kn, to two decimals. */
[[nodiscard]] PerfPolar scaled(const PerfPolar &polar, double scale);
/** The mean |speed / reference − 1| in percent over the cells the reference has above 0; 0 when none. */
[[nodiscard]] double drift(const PerfPolar &polar, const PerfPolar &reference);
/** speeds[w][a] of the polar; none outside its grid. */
[[nodiscard]] std::optional<double> cellOf(const PerfPolar &polar, int w, int a);
/** A typed name as stored: cut to 100 user-perceived characters, "Ma polaire" when blank. */
[[nodiscard]] QString polarName(const QString &typed);

/** The most decisions and dismissed proposals a navigation review keeps; the oldest go first. */
inline constexpr size_t kMaxDecisions = 1'000;
inline constexpr size_t kMaxDismissed = 200;
/**
 * The review with the decision on `day` and `reason` rewritten: any for them removed, then one
 * "keep" unless `reset`, held to the last kMaxDecisions; the dismissed list copied as it is.
 */
[[nodiscard]] PerfNavigationReview decided(const std::optional<PerfNavigationReview> &review, const QString &day,
                                           PerfSuspectReason reason, bool reset);
/** The review with `key` appended to the dismissed proposals, held to the last kMaxDismissed. */
[[nodiscard]] PerfNavigationReview dismissed(const std::optional<PerfNavigationReview> &review, const QString &key);
/** The tone of an audit score: ok from 90, warn from 70, danger below (a PLTone::Tone). */
[[nodiscard]] int scoreTone(int score);
/** The distinct UTC days, ⌊t ÷ 86,400,000⌋, of the readings; a time that is not finite counts none. */
[[nodiscard]] int utcDays(std::span<const PerfPoint> points);

} // namespace PerfPolarRules
