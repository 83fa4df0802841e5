/*
 * Parses typed text, then clamps it; text that fails to parse gives an empty QVariant.
 */
#include "Design/RtFormNumbers.h"

QVariant RtNumberText::commit(const QString &typed, double step, double from, double to)
{
    const std::optional<double> value = RtFormNumbers::parse(typed, step);
    if (!value)
        return {};
    return RtFormNumbers::clamped(*value, from, to);
}
