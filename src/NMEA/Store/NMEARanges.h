#pragma once

#include "NMEA/Model/NMEAExtras.h"

#include <array>

/** The plausibility range of each instrument extra. Pure: no state, any thread. */
namespace NMEARanges {

/** The closed range [lower, upper] of one field of NMEAExtras. */
struct Bound
{
    NMEAExtras::Field field;
    double lower;
    double upper;
};

inline constexpr size_t kCount = 17;

/** One range per field of NMEAExtras, in the record's order; both ends inclusive. */
[[nodiscard]] std::array<Bound, kCount> bounds();

/** `extras` with every value that is not finite or lies outside its range made absent. */
[[nodiscard]] NMEAExtras sanitized(NMEAExtras extras);

} // namespace NMEARanges
