#pragma once

#include "Performance/PerfCoding.h"
#include "Performance/PerfModels.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

// Boat readings and the server's replies around the workspace. Unlike the workspace these keep
// no unknown keys. Times are ms since 1970 (UTC), positions degrees.

/** One boat reading: only its time and position can make it fail to read. */
struct PerfPoint
{
    double t = 0; // key "ts"
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> stw;
    std::optional<double> cog;
    std::optional<double> heading;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> awa;
    std::optional<double> aws;
    std::optional<QString> windSource;
    std::optional<QString> windModelId;
    std::optional<QString> windModelName;
    std::optional<QString> source;
    std::optional<QString> provider;

    /** Fails on a missing, null or mistyped "ts", "lat" or "lng"; any other member of another type is absent. */
    [[nodiscard]] static PerfPoint decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfPoint &, const PerfPoint &) = default;
};

/** One page of the paged history. */
struct PerfHistoryPage
{
    std::vector<PerfPoint> points;
    std::optional<QString> nextCursor; // absent on the last page

    [[nodiscard]] static PerfHistoryPage decode(const JSONDecode::Object &object);
};

struct PerfLatLng
{
    double lat = 0;
    double lng = 0;

    [[nodiscard]] static PerfLatLng decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfLatLng &, const PerfLatLng &) = default;
};

/** A saved navigation or sailed day of the logbook, with a light outline of its track. */
struct PerfLogbookPeriod
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> day;
    double startTs = 0;
    double endTs = 0;
    std::optional<double> distanceNm;
    std::optional<double> avgTws;
    std::optional<std::vector<PerfLatLng>> trace;

    [[nodiscard]] static PerfLogbookPeriod decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
    friend bool operator==(const PerfLogbookPeriod &, const PerfLogbookPeriod &) = default;
};

/** The local draft of a workspace. */
struct PerfStored
{
    PerfWorkspace workspace;
    qint64 revision = 0;
    std::optional<bool> dirty; // absent counts as true

    [[nodiscard]] static PerfStored decode(const JSONDecode::Object &object);
    void write(JSONWriter &writer) const;
};

/** The account's reply carrying its copy of the workspace, kept raw. */
struct PerfRemote
{
    std::optional<JSONValue> workspace;
    std::optional<double> revision;

    /** Fails only when `revision` is present and not a number. */
    [[nodiscard]] static PerfRemote decode(const JSONDecode::Object &object);
};

/** The reply to saving the workspace. */
struct PerfRevisionResponse
{
    std::optional<qint64> revision;
    std::optional<QString> error;

    [[nodiscard]] static PerfRevisionResponse decode(const JSONDecode::Object &object);
};

size_t qHash(const PerfPoint &value, size_t seed = 0);
size_t qHash(const PerfLatLng &value, size_t seed = 0);
size_t qHash(const PerfLogbookPeriod &value, size_t seed = 0);
