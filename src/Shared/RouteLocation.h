#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

/** A named position in degrees ("lon" on the wire): the origin or destination of a route. */
struct RouteLocation
{
    double lat = 0;
    double lon = 0;
    QString name;

    /** Strict: every key required. */
    static RouteLocation decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Numbers by value, texts under canonical equivalence. */
    friend bool operator==(const RouteLocation &a, const RouteLocation &b);
};

[[nodiscard]] size_t qHash(const RouteLocation &location, size_t seed = 0);
