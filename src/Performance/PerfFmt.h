#pragma once

#include "Design/PLTone.h"
#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSamples.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

/**
 * The names and data colours of the performance views: point-of-sail and manoeuvre names, and
 * the colours of percentages, points of sail and wind columns. Their figures, percentages,
 * angles, durations and times of day are written by Fmt (figures rounded on the stored value,
 * Fmt::Rounding::AsStored; a missing one with its unit still following, Fmt::Missing::DashAndUnit).
 * Main thread (the colour of a view, `shown`, reads the theme).
 */
namespace PerfFmt {

/** "Près", "Travers" or "Portant". */
[[nodiscard]] QString posLabel(PerfPointOfSail pos);
/** "Virement" or "Empannage". */
[[nodiscard]] QString maneuverLabel(PerfManeuverType type);

/** The colours of percentages of the polar: from 100, 95, 90, 85, below, and absent. */
inline constexpr const char *kPctHex[6] = {"#10b981", "#84cc16", "#f59e0b", "#f97316", "#ef4444", "#94a3b8"};
/** The row of kPctHex for `pct`: the first threshold it reaches, 4 below 85 (not a number included), 5 when absent. */
[[nodiscard]] int pctRow(std::optional<double> pct);
/** The hex text of a percentage of the polar's colour (kPctHex[pctRow(pct)]). */
[[nodiscard]] const char *pctHex(std::optional<double> pct);
[[nodiscard]] QColor pctColor(std::optional<double> pct);
/** ok from 97, warn from 92, danger below (not a number included); neutral when absent. */
[[nodiscard]] PLTone::Tone pctTone(std::optional<double> pct);
/** Upwind blue, reach and absent grey, downwind amber. */
[[nodiscard]] const char *posHex(std::optional<PerfPointOfSail> pos);
[[nodiscard]] QColor posColor(std::optional<PerfPointOfSail> pos);
/** The colour of wind column `index` (PerfMath::windColors, repeating every ten; a negative index counts from 0). */
[[nodiscard]] QColor windColor(int index);
/** A data colour as the current theme draws it: unchanged by day, its night-red stand-in at night. */
[[nodiscard]] QColor shown(const char *hex);

} // namespace PerfFmt
