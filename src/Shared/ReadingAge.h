#pragma once

#include <QtCore/QString>

#include <chrono>
#include <optional>

/**
 * When a reading counts as old, and how its age reads. A reading measured longer ago than
 * kStaleAfter (the time after which the telemetry holds the server's live stream for gone) is
 * shown as old, greyed with its age, on every screen that shows it. Pure: any thread.
 */
namespace ReadingAge {

inline constexpr std::chrono::seconds kStaleAfter{90};

/** The age in seconds of a reading measured at `measuredMs` once it is old at `nowMs`; none while fresh or never measured. */
[[nodiscard]] std::optional<double> staleSeconds(std::optional<qint64> measuredMs, qint64 nowMs);
/**
 * How long ago something happened, `seconds` before now (truncated to whole seconds):
 * "à l’instant" up to 1 s and for a moment in the future, "il y a N s" to 59 s, "il y a
 * N min" to 3599 s, else the moment's abbreviated date and short time.
 */
[[nodiscard]] QString ago(double seconds, qint64 epochMs);
/** "il y a 2 min" for an old reading measured at `measuredMs`; none while it is fresh. */
[[nodiscard]] std::optional<QString> staleText(std::optional<qint64> measuredMs, qint64 nowMs);
/**
 * Milliseconds from `nowMs` to the next moment what staleText() says changes: the moment the
 * reading turns old, then each change of its age's words; none when it never changes again.
 */
[[nodiscard]] std::optional<qint64> nextChangeIn(std::optional<qint64> measuredMs, qint64 nowMs);

} // namespace ReadingAge
