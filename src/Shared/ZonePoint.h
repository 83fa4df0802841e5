#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

/** A vertex of an exclusion zone in degrees ("lng" on the wire); any number is accepted here. */
struct ZonePoint
{
    double lat = 0;
    double lng = 0;

    static ZonePoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const ZonePoint &, const ZonePoint &) = default;
};

[[nodiscard]] size_t qHash(const ZonePoint &point, size_t seed = 0);
