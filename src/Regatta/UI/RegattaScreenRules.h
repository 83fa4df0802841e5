#pragma once

#include "Regatta/RaceModels.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

/** What the regatta list and its join sheet show and accept. Pure: no state, any thread. */
namespace RegattaScreenRules {

inline constexpr int kCodeLength = 6;

/**
 * A race code as typed or pasted: trimmed of spaces, upper-cased, only its letters and digits
 * (any script) kept, in order, and cut after the sixth (a character a reader counts as one,
 * accented or not, counts once).
 */
[[nodiscard]] QString normalizedCode(const QString &typed);

/** The caption of a race's row: "3 bateaux · départ " and its start time (0 without a count). */
[[nodiscard]] QString rowCaption(const RaceSummary &race);

/**
 * One row of the list: "id", "name", "code", "caption", "symbol" ("flag.checkered" once closed,
 * else "flag"), "copied" (this code was the last copied), "copyLabel" and "openLabel" (their
 * accessible names).
 */
[[nodiscard]] QVariantMap row(const RaceSummary &race, const std::optional<QString> &copied);

} // namespace RegattaScreenRules
