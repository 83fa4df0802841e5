#pragma once

/**
 * How a KPI tile's header row shares its width: the label, the trend arrow, a flexible gap and
 * the unit. The arrow and the unit keep their whole widths and the label, elided, takes what
 * is left; when that would not hold the label's first letter and its ellipsis, the unit gives
 * way first, then the arrow, so the header never shows a unit or an arrow without its label.
 * Pure: no state, any thread.
 */
namespace KpiTileHeader {

/** The spacing between the row's items and the least gap before the unit. */
inline constexpr double kSpacing = 4;
inline constexpr double kMinimumGap = 2;

struct Fit
{
    double labelWidth = 0;
    bool trend = false;
    bool unit = false;

    friend bool operator==(const Fit &, const Fit &) = default;
};

/**
 * The fit of a row `available` wide for a label, an arrow and a unit of these natural widths
 * (0 for an arrow or a unit the tile does not show); `labelFloor` is the narrowest the label
 * may be elided to.
 */
[[nodiscard]] Fit fit(double available, double label, double trend, double unit, double labelFloor);

} // namespace KpiTileHeader
