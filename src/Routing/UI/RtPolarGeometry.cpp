/*
 * Turns a speed matrix into a scale, rings and view points, and a press back into matrix indices.
 * The scale from maxSpeed is meant to feed rings, point and pick alike: drawing and picking agree
 * only when they share the same scale and Frame. No function here keeps state.
 */
#include "Routing/UI/RtPolarGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RtPolarGeometry {

double speedAt(const Matrix &speeds, int i, int j)
{
    if (i < 0 || size_t(i) >= speeds.size())
        return 0;
    const std::vector<double> &row = speeds[size_t(i)];
    if (j < 0 || size_t(j) >= row.size())
        return 0;
    return row[size_t(j)];
}

double maxSpeed(const Matrix &speeds)
{
    double largest = 0;
    for (const std::vector<double> &row : speeds) {
        for (const double value : row) {
            if (std::isfinite(value))
                largest = std::max(largest, value);
        }
    }
    // The 0.1 floor makes an empty matrix give 2 * ceil(0.05) = 2; a largest speed of 7.4 gives 2
    // * ceil(3.7) = 8, and exactly 8 stays 8.
    const double m = std::max(largest, 0.1);
    return std::max(2.0, 2 * std::ceil(m / 2));
}

Frame frame(double width, double height)
{
    return {QPointF(kAxisX, height / 2), std::min(height / 2 - 20, width - kAxisX - 30)};
}

double ringStep(double scale)
{
    if (scale <= 8)
        return 2;
    return scale <= 16 ? 4 : 5;
}

std::vector<double> rings(double scale)
{
    std::vector<double> speeds;
    const double step = ringStep(scale);
    if (!std::isfinite(scale))
        return speeds;
    // A wild speed in the matrix would ask for billions of rings: past kMaxRings they would be
    // closer than a pixel anyway.
    const double count = std::min(std::floor((scale + 0.000001) / step), double(kMaxRings));
    // The count was capped while still a double, so the cast to int cannot overflow.
    for (int k = 1; k <= int(count); ++k)
        speeds.push_back(k * step);
    return speeds;
}

int spokeStride(int angleCount)
{
    return std::max(1, int(std::round(angleCount / 7.0)));
}

double hue(int index, int count)
{
    // Five curves get 205, 158.75, 112.5, 66.25 and 20; a lone curve divides by 1 instead of 0 and
    // gets 205.
    return 205 - 185.0 * index / std::max(count - 1, 1);
}

QPointF point(const Frame &frame, double scale, double angleDeg, double speedKn)
{
    const double s = std::isnan(speedKn) || speedKn < 0 ? 0 : speedKn;
    const double r = scale > 0 ? frame.radius * s / scale : 0;
    const double a = angleDeg * std::numbers::pi / 180;
    // View y grows downwards, hence the minus: 0° points up, 90° right and 180° down.
    return {frame.centre.x() + r * std::sin(a), frame.centre.y() - r * std::cos(a)};
}

std::optional<Pick> pick(const Frame &frame, double scale, const std::vector<double> &twa,
                         const std::vector<double> &tws, const Matrix &speeds, QPointF at)
{
    const double dx = at.x() - frame.centre.x();
    // The negated comparison also turns away a NaN coordinate, which `dx < -6` would let through.
    if (!(dx >= -6))
        return std::nullopt;
    const double dy = at.y() - frame.centre.y();
    const double angle = std::clamp(std::atan2(dx, -dy) * 180 / std::numbers::pi, 0.0, 180.0);
    const double distance = std::hypot(dx, dy);

    // Empty axes leave both indices at 0 rather than giving nullopt, so callers must check them
    // against the axes.
    Pick picked;
    double best = INFINITY;
    for (size_t j = 0; j < twa.size(); ++j) {
        const double gap = std::abs(twa[j] - angle);
        if (gap < best) {
            best = gap;
            picked.twa = int(j);
        }
    }
    // Inverse of point: with radius 200 and scale 10, a press 100 points out looks for 5 kn.
    const double target = frame.radius > 0 ? scale * distance / frame.radius : 0;
    best = INFINITY;
    for (size_t i = 0; i < tws.size(); ++i) {
        const double gap = std::abs(speedAt(speeds, int(i), picked.twa) - target);
        if (gap < best) {
            best = gap;
            picked.tws = int(i);
        }
    }
    return picked;
}

} // namespace RtPolarGeometry
