#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <cstddef>

/** A bare position in degrees, north and east positive ("lon" on the wire, not "lng"). */
struct NavPoint
{
    double lat = 0;
    double lon = 0;

    /** Strict: both keys required. */
    static NavPoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /**
     * True when the latitude is finite and within [-90, 90] and the longitude is finite; any
     * finite longitude names a meridian, so none is refused for lying past ±180.
     */
    [[nodiscard]] bool isUsable() const;

    friend bool operator==(const NavPoint &, const NavPoint &) = default;
};

[[nodiscard]] size_t qHash(const NavPoint &point, size_t seed = 0);
