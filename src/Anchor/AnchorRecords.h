#pragma once

#include "Anchor/AnchorWatchRules.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/AnchorPreferences.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/** The tracker's sampling and sending intervals (seconds) while a watch runs with fast tracking. */
struct AnchorFastTracking
{
    double sampleIntervalSec = 0;
    double sendIntervalSec = 0;

    static AnchorFastTracking decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorFastTracking &, const AnchorFastTracking &) = default;
};

/**
 * The settings of a watch as the user set them. Written with "windAlarmKn", "chainM" and
 * "depthM" always present (null when absent) and "fastTracking" always a boolean.
 */
struct AnchorWatchSettings
{
    double radiusM = 20;
    double confirmFixes = 2;
    double gpsLostMin = AnchorPreferences::kGpsLostDefaultMin;
    std::optional<double> windAlarmKn;
    double logStepMin = AnchorPreferences::kLogStepDefaultMin;
    std::optional<QStringList> alertEmails;
    std::optional<bool> fastTracking;
    std::optional<double> chainM;
    std::optional<double> depthM;

    /** The normalised form the rules use. */
    [[nodiscard]] AnchorRules rules() const;
    /** The settings proposed for a new watch. */
    [[nodiscard]] static const AnchorWatchSettings &draftDefault();

    static AnchorWatchSettings decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorWatchSettings &, const AnchorWatchSettings &) = default;
};

/** One track point as the server sends it: a bare array [ts, lat, lng, sog, tws, twd], any entry null. */
struct AnchorTrackRow
{
    std::vector<std::optional<double>> values;

    /** The entry at `index`, none when the row is shorter or the entry null. */
    [[nodiscard]] std::optional<double> at(size_t index) const;
    /** The time, 0 when absent. */
    [[nodiscard]] double ts() const;
    /** The row as a fix; none with fewer than three entries or without latitude or longitude. */
    [[nodiscard]] std::optional<AnchorFix> fix() const;

    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorTrackRow &, const AnchorTrackRow &) = default;
};

template<>
struct JSONDecode::Reader<AnchorTrackRow>
{
    static AnchorTrackRow read(const Element &element)
    {
        return {Reader<std::vector<std::optional<double>>>::read(element)};
    }
};

/** The newest position report the server holds for the vessel. */
struct AnchorLatest
{
    double ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> heading;
    std::optional<double> tws;
    std::optional<double> twd;

    static AnchorLatest decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorLatest &, const AnchorLatest &) = default;
};

/** One journal event; `detail` is a JSON object when present. */
struct AnchorEvent
{
    double ts = 0;
    QString kind;
    std::optional<JSONValue> detail;

    static AnchorEvent decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorEvent &, const AnchorEvent &) = default;
};

/** One watch of a vessel; `endedAt` is absent while it runs. */
struct AnchorWatchInfo
{
    QString id;
    QString code;
    AnchorPoint anchor;
    AnchorWatchSettings settings;
    AnchorEvaluation evaluation;
    double startedAt = 0;
    std::optional<double> endedAt;
    std::optional<AnchorFastTracking> fastTracking;

    static AnchorWatchInfo decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorWatchInfo &, const AnchorWatchInfo &) = default;
};

/** The server's view of one vessel's anchor watch: the reply of every anchor call and the cache's content. */
struct AnchorView
{
    double serverTime = 0;
    QString vesselName;
    std::optional<AnchorWatchInfo> watch;
    std::vector<AnchorTrackRow> track;
    std::optional<AnchorLatest> latest;
    bool online = false;
    std::optional<double> lastContact;
    std::vector<AnchorEvent> events;

    static AnchorView decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorView &, const AnchorView &) = default;
};

/** The body that starts a watch. */
struct AnchorStart
{
    AnchorPoint at;
    AnchorWatchSettings settings;

    /** Read back from the command queue: {"lat", "lng", "settings"}. */
    static AnchorStart decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorStart &, const AnchorStart &) = default;
};

/**
 * A start or an end of the watch, done on board at once and kept in the vessel's command
 * queue until the server took it. `kind` is "start" (with `start`) or "end".
 */
struct AnchorCommand
{
    QString id;
    QString kind;
    std::optional<AnchorStart> start;

    /**
     * Any kind reads back, so one command this version cannot send (another version's, a
     * "start" without its body) leaves the others readable; `isSendable()` tells it.
     */
    static AnchorCommand decode(const JSONDecode::Object &o);
    /** A "start" with its body, or an "end". */
    [[nodiscard]] bool isSendable() const;
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorCommand &, const AnchorCommand &) = default;
};

/** The body that changes a running watch; absent parts are left out. */
struct AnchorPatch
{
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<JSONValue::Object> settings;

    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const AnchorPatch &, const AnchorPatch &) = default;
};
