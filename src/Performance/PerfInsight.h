#pragma once

#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSummary.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

/** What a coaching note is: a point to work on, something done well, or information. */
enum class PerfInsightTone
{
    strength,
    improve,
    info,
};

[[nodiscard]] QString rawValue(PerfInsightTone tone);
/** The tone of a raw value ("strength", "improve", "info"); none for any other text. */
[[nodiscard]] std::optional<PerfInsightTone> insightTone(const QString &raw);

/** One coaching note of a session, identified by the rule that wrote it. */
struct PerfInsight
{
    QString id;
    PerfInsightTone tone = PerfInsightTone::info;
    QString area; // "data", "upwind", "downwind", "balance", "maneuvers" or "wind"
    QString title;
    QString detail;
    std::optional<QString> gain; // the time at stake, for the rules that have one

    friend bool operator==(const PerfInsight &, const PerfInsight &) = default;
};

size_t qHash(const PerfInsight &value, size_t seed = 0);

namespace PerfAnalysis {

/**
 * The coaching notes of one session from its summary and all its manoeuvres (scored or not):
 * points to work on first, then strengths, then information, each group in the order of the
 * rules. A rule whose figures are missing says nothing, and so does one whose text would
 * quote a figure that is absent or not finite. French texts through the translation
 * catalogue; times of day in the user's locale and time zone. Pure, any thread.
 */
[[nodiscard]] std::vector<PerfInsight> coachingInsights(const PerfSummary &summary, std::span<const PerfManeuver> maneuvers);

/** The value rounded to a whole number, halves away from zero, never "-0" (Fmt::decimal). */
[[nodiscard]] QString f0(double value);

/** The time of day of `ms` (ms since 1970) in the short time style of the user's locale and zone: "14:32". */
[[nodiscard]] QString clock(double ms);

} // namespace PerfAnalysis
