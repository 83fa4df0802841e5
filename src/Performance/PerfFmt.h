#pragma once

#include "Design/PLTone.h"
#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSamples.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

/**
 * The texts and data colours of the performance views: figures through PerfMath::fixed written
 * with Fmt's decimal comma, durations, times of day through Fmt::InstantFormat in the user's
 * locale and zone, point-of-sail names, and the colours of percentages, points of sail and wind
 * columns. Every text is "—" where its figure is absent or not finite. Main thread (the colour
 * of a view, `shown`, reads the theme).
 */
namespace PerfFmt {

/** `value` with `decimals` decimals (halves away from zero on the stored double): "12,3", "0,0"; "—" when absent or not finite. */
[[nodiscard]] QString n(std::optional<double> value, int decimals);
/**
 * A change with `decimals` decimals as n() writes it, its sign always shown: "+2,3", "−2,2" with
 * the minus sign (U+2212), none for a change that rounds to nothing ("0,0"); "—" when absent or
 * not finite.
 */
[[nodiscard]] QString change(std::optional<double> value, int decimals);
/** Whole seconds (halves away from zero, negatives as 0) as "42 s", "5 min 07" or "1 h 05"; "—" when absent or not finite. */
[[nodiscard]] QString duration(std::optional<double> seconds);
/** The time of day of `ms` (hours and minutes in the locale's short style); "—" when it is not a date. */
[[nodiscard]] QString clock(double ms);
/** Day, abbreviated month, hour and minute of `ms` in the locale's order; "—" when it is not a date. */
[[nodiscard]] QString dateClock(double ms);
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
