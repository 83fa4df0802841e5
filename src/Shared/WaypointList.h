#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

/** A named group of saved waypoints, identified by `id`; a hidden list hides its waypoints. */
struct WaypointList
{
    QString id;
    QString name;
    bool visible = true;

    static WaypointList decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const WaypointList &, const WaypointList &) = default;
};

[[nodiscard]] size_t qHash(const WaypointList &list, size_t seed = 0);
