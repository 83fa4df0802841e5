#include "Navigation/NavStats.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

/** Below this length of the mean vector the directions cancel out and have no mean of their own. */
constexpr double kNavStatsCancelled = 1e-9;

} // namespace

NavStats::Scale NavStats::scaleOf(QStringView kpi)
{
    return kpi == u"twd" || kpi == u"cog" ? Scale::Circular : Scale::Linear;
}

std::optional<NavStats::Summary> NavStats::linear(std::span<const double> values)
{
    Summary summary;
    double sum = 0;
    for (const double value : values) {
        if (!std::isfinite(value))
            continue;
        summary.min = summary.count ? std::min(summary.min, value) : value;
        summary.max = summary.count ? std::max(summary.max, value) : value;
        sum += value;
        ++summary.count;
    }
    if (!summary.count)
        return std::nullopt;
    summary.mean = sum / double(summary.count);
    return summary;
}

std::optional<NavStats::Summary> NavStats::circular(std::span<const double> values)
{
    std::vector<double> angles;
    angles.reserve(values.size());
    double sines = 0;
    double cosines = 0;
    for (const double value : values) {
        if (!std::isfinite(value))
            continue;
        const double angle = Angle::normalized(value);
        angles.push_back(angle);
        const double radians = angle * std::numbers::pi / 180.0;
        sines += std::sin(radians);
        cosines += std::cos(radians);
    }
    if (angles.empty())
        return std::nullopt;
    std::sort(angles.begin(), angles.end());

    // The smallest arc holding every reading leaves out the widest gap between neighbours;
    // on a tie the gap across north wins, so an arc that need not cross north does not.
    size_t after = 0; // index of the reading that follows the widest gap
    double widest = angles.front() + 360.0 - angles.back();
    for (size_t i = 1; i < angles.size(); ++i) {
        const double gap = angles[i] - angles[i - 1];
        if (gap > widest) {
            widest = gap;
            after = i;
        }
    }
    Summary summary;
    summary.count = angles.size();
    summary.min = angles[after];
    summary.max = angles[(after + angles.size() - 1) % angles.size()];

    const double length = std::hypot(sines, cosines) / double(angles.size());
    if (length < kNavStatsCancelled) {
        summary.balanced = true;
        const double span = Angle::normalized(summary.max - summary.min);
        summary.mean = Angle::normalized(summary.min + span / 2);
    } else {
        summary.mean = Angle::normalized(std::atan2(sines, cosines) * 180.0 / std::numbers::pi);
        // the sum of 350 and 10 leaves a rounding crumb on either side of north: it reads 0
        if (std::abs(summary.mean - 360.0) < 1e-9 || std::abs(summary.mean) < 1e-9)
            summary.mean = 0;
    }
    return summary;
}

std::optional<NavStats::Summary> NavStats::of(std::span<const double> values, Scale scale)
{
    return scale == Scale::Circular ? circular(values) : linear(values);
}
