#pragma once

#include <optional>
#include <vector>

/** Minimum, mean and maximum of directions in degrees, across the 359°/0° wrap. Pure. */
namespace DirectionStats {

struct Summary
{
    /** Start of the smallest arc, read clockwise, that holds every direction; 0 to 360. */
    double min = 0;
    /** The direction of the mean unit vector, 0 to 360; none when the directions cancel out. */
    std::optional<double> mean;
    /** End of that arc; 0 to 360. */
    double max = 0;

    friend bool operator==(const Summary &, const Summary &) = default;
};

/** None without a finite direction; non-finite values are skipped. 350 and 10 give 350, 0, 10. */
[[nodiscard]] std::optional<Summary> summary(const std::vector<double> &degrees);

} // namespace DirectionStats
