#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/WaypointSymbol.h"

#include <QtCore/QString>

/** A waypoint of the user's library, identified by `id`; coordinates in degrees, "lng" on the wire. */
struct SavedWaypoint
{
    QString id;
    QString name;
    double lat = 0;
    double lng = 0;
    /** The waypoint navigation heads for; at most one per library. */
    bool active = false;
    WaypointSymbol symbol = WaypointSymbol::Pin;
    /** The id of the waypoint list it belongs to. */
    QString listId = QStringLiteral("default");
    bool visible = true;

    /** Fails (JSONDecodeError on "lat", "position") when the position is out of range. */
    static SavedWaypoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const SavedWaypoint &, const SavedWaypoint &) = default;
};

[[nodiscard]] size_t qHash(const SavedWaypoint &waypoint, size_t seed = 0);
