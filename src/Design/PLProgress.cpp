/*
 * Provides a progress bar's clamped fraction and its spoken percentage; only the fraction is
 * clamped.
 */
#include "Design/PLProgress.h"

#include "Core/Fmt.h"

#include <algorithm>
#include <cmath>

double PLProgress::clampedUnit(double value)
{
    if (!std::isfinite(value) || value < 0)
        return 0;
    return std::min(value, 1.0);
}

QString PLProgress::accessibleValue(double value)
{
    return Fmt::percent(value);
}
