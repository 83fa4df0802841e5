#pragma once

#include "Core/JSONValue.h"

#include <cmath>
#include <optional>

/** Numbers read from loose JSON, such as the map page's events and replies. */
namespace JSONFinite {

/**
 * The number under `key` of `object`; none when there is no object, no such member, a member
 * of another kind, or a number that is not finite.
 */
[[nodiscard]] inline std::optional<double> member(const JSONValue *object, QAnyStringView key)
{
    const JSONValue *value = object ? (*object)[key] : nullptr;
    const std::optional<double> number = value ? value->asDouble() : std::nullopt;
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace JSONFinite
