#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * A point of a route plan in degrees ("lon" on the wire). A "soft" point counts as passed
 * within `radiusNm` nautical miles; a point without `kind` is an ordinary passage point.
 */
struct RoutePlanPoint
{
    double lat = 0;
    double lon = 0;
    QString name;
    /** "soft" or absent. */
    std::optional<QString> kind;
    /** Present only with `kind` "soft": 0.2 to 3.0 in steps of 0.1. */
    std::optional<double> radiusNm;

    /** Fails (JSONDecodeError on "lat", "position") when the position is out of range. */
    static RoutePlanPoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const RoutePlanPoint &, const RoutePlanPoint &) = default;

    static constexpr double kMinRadiusNm = 0.2;
    static constexpr double kMaxRadiusNm = 3.0;
};

[[nodiscard]] size_t qHash(const RoutePlanPoint &point, size_t seed = 0);
