#include "Kpis/KpiTileHeader.h"

#include <algorithm>
#include <cmath>

KpiTileHeader::Fit KpiTileHeader::fit(double available, double label, double trend, double unit, double labelFloor)
{
    const auto usable = [](double width) { return std::isfinite(width) && width > 0 ? width : 0.0; };
    available = usable(available);
    label = usable(label);
    trend = usable(trend);
    unit = usable(unit);
    const double floor = std::min(label, usable(labelFloor));
    Fit result{0, trend > 0, unit > 0};
    const auto room = [&] {
        // label, [spacing, arrow], spacing, gap, [spacing, unit]
        const double taken = (result.trend ? kSpacing + trend : 0) + kSpacing + kMinimumGap +
                             (result.unit ? kSpacing + unit : 0);
        return available - taken;
    };
    if (room() < floor)
        result.unit = false;
    if (room() < floor)
        result.trend = false;
    result.labelWidth = std::clamp(room(), 0.0, label);
    return result;
}
