#pragma once

#include <QtCore/QStringView>

#include <cstddef>
#include <optional>
#include <span>

/**
 * Minimum, mean and maximum of a series of readings. Directions (degrees true) are read on
 * the circle, so that readings either side of north neither average to south nor spread
 * over the whole compass. Pure: no state, any thread.
 */
namespace NavStats {

struct Summary
{
    double min = 0;
    double mean = 0;
    double max = 0;
    /** The finite readings taken. */
    size_t count = 0;
    /**
     * Directions whose unit vectors cancel out (90 and 270): `mean` is then the middle of their
     * arc, a place to put a mark rather than a direction the readings share.
     */
    bool balanced = false;
};

enum class Scale
{
    Linear,
    /** Degrees on the compass: 359 and 1 lie 2 apart. */
    Circular,
};

/** The scale of a KPI's readings: the true wind direction ("twd") and the course over ground ("cog") are directions. */
[[nodiscard]] Scale scaleOf(QStringView kpi);

/** The arithmetic summary of the finite readings; none without one. */
[[nodiscard]] std::optional<Summary> linear(std::span<const double> values);

/**
 * The summary of directions, each brought into [0, 360): the mean is the direction of the sum
 * of the unit vectors; min and max are the ends of the smallest arc that holds every
 * reading, read clockwise from min to max, so min is greater than max when that arc crosses
 * north (350 … 10). When the vectors cancel out (90 and 270) the mean is the middle of that
 * arc. Non-finite readings are skipped; none without a finite one.
 */
[[nodiscard]] std::optional<Summary> circular(std::span<const double> values);

[[nodiscard]] std::optional<Summary> of(std::span<const double> values, Scale scale);

} // namespace NavStats
