#include "Core/Angle.h"

#include <cmath>
#include <numbers>

double Angle::normalized(double degrees)
{
    // Within a turn of north the remainder is an exact subtraction, or the angle itself.
    double folded = degrees >= 0 && degrees < 720 ? (degrees < 360 ? degrees : degrees - 360)
                    : degrees > -360 && degrees < 0 ? degrees
                                                    : std::fmod(degrees, 360.0);
    if (folded < 0)
        folded += 360;
    // A tiny negative remainder plus 360 rounds to 360 itself, which is north again.
    if (folded >= 360)
        folded = 0;
    return folded + 0.0; // -0 becomes +0
}

double Angle::signedDegrees(double degrees)
{
    const double n = normalized(degrees);
    return n > 180.0 ? n - 360.0 : n;
}

double Angle::difference(double from, double to)
{
    return normalized(to - from + 540) - 180;
}

std::optional<double> Angle::circularMean(std::span<const double> degrees)
{
    if (degrees.empty())
        return std::nullopt;
    constexpr double kRadiansPerDegree = std::numbers::pi / 180;
    double sines = 0, cosines = 0;
    for (const double angle : degrees) {
        sines += std::sin(angle * kRadiansPerDegree);
        cosines += std::cos(angle * kRadiansPerDegree);
    }
    const auto count = double(degrees.size());
    // Folded with the rule that never yields 360: a mean just below north is north.
    return normalized(std::atan2(sines / count, cosines / count) / kRadiansPerDegree);
}
