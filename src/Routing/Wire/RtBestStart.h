#pragma once

#include "Routing/Wire/RoutingVocabulary.h"
#include "Routing/Wire/RoutingWire.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The sweep of departure times of the engine's "bestStart" service. Every reader here is
 * strict: a required member missing or of another type, an optional one of another type, or
 * an enumeration text the program does not know makes the whole reply unreadable. Times are
 * internet date-time texts.
 */

/** The departure window to sweep, every `stepMinutes`. */
struct RtBestStartWindow
{
    QString start;
    QString end;
    qint64 stepMinutes = 0;

    static RtBestStartWindow decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtBestStartWindow &, const RtBestStartWindow &) = default;
};

/** The "query" argument of the sweep; `arriveBy` goes only with the objective "arrive_by". */
struct RtBestStartQuery
{
    RtBestStartWindow window;
    RtBestStartObjective objective = RtBestStartObjective::shortest;
    std::optional<QString> arriveBy;

    static RtBestStartQuery decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtBestStartQuery &, const RtBestStartQuery &) = default;
};

/**
 * One departure time tried: `status` "skipped", "failed" (with `error` maybe) or any other
 * text for a computed one.
 */
struct RtBestStartCandidate
{
    QString departure;
    QString status;
    std::optional<QString> arrival;
    std::optional<double> durationH;
    std::optional<double> distanceNm;
    std::optional<double> engineH;
    std::optional<double> maxTwsKn;
    std::optional<double> maxGustKn;
    std::optional<double> maxWaveM;
    std::optional<double> comfortScore;
    std::optional<double> riskScore;
    /** The route runs past the end of the weather data. */
    std::optional<bool> incomplete;
    std::optional<bool> onTime;
    std::optional<QString> error;

    static RtBestStartCandidate decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtBestStartCandidate &, const RtBestStartCandidate &) = default;
};

/** The reply of the sweep; `bestIndex` counts only within the candidates (see recommended()). */
struct RtBestStartResult
{
    std::optional<QString> requestId;
    std::optional<RtRouteProfile> profile;
    std::optional<RtBestStartObjective> objective;
    std::optional<QString> arriveBy;
    std::optional<QString> windModel;
    std::vector<RtBestStartCandidate> candidates;
    std::optional<qint64> bestIndex;
    std::optional<bool> truncated;
    std::optional<double> scanMs;
    std::optional<std::vector<QString>> warnings;

    /** The position of the recommended departure, none when `bestIndex` is absent or outside the list. */
    [[nodiscard]] std::optional<size_t> recommended() const;

    static RtBestStartResult decode(const JSONDecode::Object &o);
    void write(JSONWriter &writer) const;
    friend bool operator==(const RtBestStartResult &, const RtBestStartResult &) = default;
};

[[nodiscard]] size_t qHash(const RtBestStartCandidate &candidate, size_t seed = 0);

/**
 * The departures a sweep routes, chosen here for the engine and for the panel that shows their
 * count alike: `start`, then every `stepMinutes` up to `end` included, at most kMaxDepartures
 * of them, the rest cut off and `truncated` set.
 */
namespace RtBestStartSweep {

/** The most departures one sweep routes. */
inline constexpr size_t kMaxDepartures = 48;
/** The longest window one sweep may span: the weather of any model ends well before it. */
inline constexpr qint64 kMaxWindowDays = 16;

struct Departures
{
    /** Epoch milliseconds, in order. */
    std::vector<qint64> epochMs;
    bool truncated = false;
};

/**
 * The window's departures, or none when the window cannot be swept: a time that cannot be
 * read, an end before the start, a step under one minute or past the window's longest span,
 * or a window longer than kMaxWindowDays.
 */
[[nodiscard]] std::optional<Departures> departures(const RtBestStartWindow &window);

} // namespace RtBestStartSweep
