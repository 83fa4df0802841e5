#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * A passage point a route goes through, in degrees ("lon" on the wire); "soft" makes it a
 * passage zone of `radiusNm` nautical miles. Same fields and JSON as a plan point, read strictly.
 */
struct RouteWaypoint
{
    double lat = 0;
    double lon = 0;
    QString name;
    std::optional<QString> kind;
    std::optional<double> radiusNm;

    /** Strict: optional keys may be missing or null, never of another type. */
    static RouteWaypoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Numbers by value, texts under canonical equivalence. */
    friend bool operator==(const RouteWaypoint &a, const RouteWaypoint &b);
};

[[nodiscard]] size_t qHash(const RouteWaypoint &point, size_t seed = 0);

/**
 * The French names of a passage point's two kinds, one wording for every screen that offers
 * them (the routing form's points, the settings' default kind).
 */
namespace PassageKindText {
/** "Passage exact" or "Zone de passage", as a sentence starts with it. */
[[nodiscard]] QString name(bool soft);
/** The name inside a sentence: "passage exact" or "zone de passage". */
[[nodiscard]] QString inSentence(bool soft);
/** A choice's label: "Passage exact · sur le point" or "Zone de passage · autour du point". */
[[nodiscard]] QString label(bool soft);
} // namespace PassageKindText
