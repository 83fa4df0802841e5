#pragma once

#include <QtCore/QPointF>

#include <optional>
#include <vector>

/**
 * The geometry of the polar diagram: a boat's speed matrix (rows by true wind speed, columns
 * by true wind angle, knots) drawn as one curve per wind speed over the right half of a disc
 * whose axis runs down the left side, 22 points in. Scale, rings, spokes, curve hues and the
 * point a press picks. Pure: any thread.
 */
namespace RtPolarGeometry {

using Matrix = std::vector<std::vector<double>>;

/** Distance of the axis from the left edge, in points. */
inline constexpr double kAxisX = 22;

/** Most rings drawn, whatever the scale. */
inline constexpr int kMaxRings = 200;

/** Where the half disc lies in a view of a given size. */
struct Frame
{
    QPointF centre;
    double radius = 0;
};

/** A picked point: indices into the wind speeds and the angles. */
struct Pick
{
    int tws = 0;
    int twa = 0;
    friend bool operator==(const Pick &, const Pick &) = default;
};

/** speeds[i][j] when both indices lie inside the matrix, else 0. */
[[nodiscard]] double speedAt(const Matrix &speeds, int i, int j);
/** The scale in knots: the largest finite value (at least 0.1) rounded up to an even number, at least 2. */
[[nodiscard]] double maxSpeed(const Matrix &speeds);
/** Centre (22, H/2); radius the smaller of H/2 − 20 and W − 52. */
[[nodiscard]] Frame frame(double width, double height);
/** 2 kn up to a scale of 8, 4 kn up to 16, else 5 kn. */
[[nodiscard]] double ringStep(double scale);
/** The rings' speeds: every step up to the scale, at most kMaxRings of them. */
[[nodiscard]] std::vector<double> rings(double scale);
/** Every how many angles a spoke is drawn: count / 7, halves away from zero, at least 1. */
[[nodiscard]] int spokeStride(int angleCount);
/** Hue in degrees of the curve of wind speed `index` among `count`: 205 for the first, 20 for the last. */
[[nodiscard]] double hue(int index, int count);
/** The view point of an angle (degrees) and a speed (knots); a negative or NaN speed is the centre. */
[[nodiscard]] QPointF point(const Frame &frame, double scale, double angleDeg, double speedKn);
/**
 * The point a press at `at` picks: the angle nearest the pointer's bearing (0…180), then the wind
 * speed whose curve there is nearest the pointer's distance, lower indices on a tie. None when the
 * press is more than 6 points left of the axis.
 */
[[nodiscard]] std::optional<Pick> pick(const Frame &frame, double scale, const std::vector<double> &twa,
                                       const std::vector<double> &tws, const Matrix &speeds, QPointF at);

} // namespace RtPolarGeometry
