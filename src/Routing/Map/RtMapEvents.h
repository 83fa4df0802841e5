#pragma once

#include "Engine/MapEngine.h"

#include <QtCore/QString>

#include <optional>
#include <variant>
#include <vector>

/**
 * The routing map's page events read into plain records: a member missing or of another
 * JSON kind (a number given as text, a flag as a number) makes the event nothing at all.
 * Pure: any thread.
 */
namespace RtMapEvents {

struct Tap
{
    double lat = 0;
    double lon = 0;
    /** The "id" texts of the hits, in the page's order; hits without one left out. */
    std::vector<QString> hits;
    friend bool operator==(const Tap &, const Tap &) = default;
};
struct LongPress
{
    double lat = 0;
    double lon = 0;
    friend bool operator==(const LongPress &, const LongPress &) = default;
};
struct DragEnd
{
    QString id;
    double lat = 0;
    double lon = 0;
    friend bool operator==(const DragEnd &, const DragEnd &) = default;
};
/** A camera the user set (moves of the program's own are not events). */
struct Camera
{
    double lat = 0;
    double lon = 0;
    double zoom = 0;
    friend bool operator==(const Camera &, const Camera &) = default;
};
using Event = std::variant<std::monostate, Tap, LongPress, DragEnd, Camera>;

/** "tap", "longPress", "dragEnd" and a user's "camera"; anything else, or a malformed one, is nothing. */
[[nodiscard]] Event read(const EngineEvent &event);

/** What a tapped feature's id names. */
struct Hit
{
    enum class Kind { Route, Time, Library, Other };
    Kind kind = Kind::Other;
    /** The route id, the ISO time or the library waypoint id. */
    QString value;
    friend bool operator==(const Hit &, const Hit &) = default;
};
/** "route:<id>", "time:<iso>" or "man:<iso>", "lib:<id>"; the rest is Other. */
[[nodiscard]] Hit hit(const QString &id);
/** The passage point index of "wp:<decimal>"; none for any other text. */
[[nodiscard]] std::optional<int> passageIndex(const QString &id);
/** "43.2951, 5.3744": four decimals, a full stop whatever the locale. */
[[nodiscard]] QString positionLabel(double lat, double lon);
/** "43.0,5.25": each number in its shortest round-trip form, whole numbers with ".0". */
[[nodiscard]] QString pivotId(double lat, double lon);

} // namespace RtMapEvents
