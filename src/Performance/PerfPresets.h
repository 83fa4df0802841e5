#pragma once

#include "Performance/PerfModels.h"

#include <optional>
#include <vector>

/**
 * The built-in polar, the default wardrobe, the sail-chart presets and the display names of
 * built-in texts (shown through the translation catalogue with the French text as key; the
 * user's own names are shown as they stand). Pure, any thread.
 */
namespace PerfMath {

/** The indicative polar of a 40-foot cruiser-racer: 8 wind speeds × 17 angles, speeds to 0.01 kn. */
[[nodiscard]] PerfPolar examplePolar();

/** J1 Génois, J2 Solent, J3 Trinquette, C0 Code zéro, A2 Spi asymétrique, S2 Spi symétrique, in that order. */
[[nodiscard]] const std::vector<PerfSail> &defaultSails();

/**
 * A plausible sail for every cell of the polar's grid. `preset` "cruise" carries the three
 * jibs, "asym" adds the code zero and the asymmetric spinnaker, "race" (and any other text)
 * all six; any other text is named as "asym" is.
 */
[[nodiscard]] PerfSailChart createSailChart(const PerfPolar &polar, const QString &preset);

/** Version 1 with the polar as both polar and reference and the "asym" chart; nothing learned or saved. */
[[nodiscard]] PerfWorkspace newWorkspace(const PerfPolar &polar);

[[nodiscard]] QString polarName(const PerfPolar &polar);
[[nodiscard]] QString sourceLabel(const QString &source);
[[nodiscard]] QString sailName(const PerfSail &sail);
[[nodiscard]] std::optional<QString> sailChartName(const PerfSailChart &chart);

} // namespace PerfMath
