#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Core/RegattaModels.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

// The race records as the account server sends and receives them (a race chat message is
// the chat's own ChatMessage). Times are epoch
// milliseconds held as doubles (the leaderboard rows, RegattaBoat, hold theirs as integers);
// positions are degrees. Decoding is strict: a required member missing, null or of another
// type fails the whole reply, an optional one is absent when missing or null. Encoding writes
// every required member and an optional one only when present. Equal records hash alike
// (0 and -0 included).

/** One position. */
struct RacePoint
{
    double lat = 0;
    double lng = 0;

    static RacePoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RacePoint &, const RacePoint &) = default;
};

/** A start or finish line by its two ends. */
struct RaceLine
{
    RacePoint a;
    RacePoint b;

    static RaceLine decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceLine &, const RaceLine &) = default;
};

/** A mark of the course; `id` is absent for a mark the server has not stored yet. */
struct RaceMark
{
    std::optional<QString> id;
    QString name;
    double lat = 0;
    double lng = 0;
    QString rounding; // "port" or "starboard", carried through unchanged

    static RaceMark decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceMark &, const RaceMark &) = default;
};

/** A race's course: both lines (the finish still present when it is the start line) and the marks in rounding order. */
struct RaceCourse
{
    RaceLine startLine;
    RaceLine finishLine;
    bool finishUsesStart = false;
    bool finishReverse = false;
    std::vector<RaceMark> marks;

    static RaceCourse decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceCourse &, const RaceCourse &) = default;
};

/** One race as listed, and the reply of create, join, update and close; identified by `id`. */
struct RaceSummary
{
    QString id;
    QString code;
    QString name;
    double createdAt = 0;
    double startsAt = 0;
    std::optional<double> endsAt;
    std::optional<double> endAt;
    std::optional<double> closedAt;
    std::optional<QString> vesselId;
    std::optional<qint64> memberCount;
    std::optional<bool> owner;

    static RaceSummary decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceSummary &, const RaceSummary &) = default;
};

/** The race inside a live state. */
struct RaceDetail
{
    QString id;
    QString code;
    QString name;
    double createdAt = 0;
    double startsAt = 0;
    std::optional<QString> notice;
    RaceCourse course;
    std::optional<double> endsAt;
    std::optional<double> endAt;
    std::optional<double> closedAt;
    std::optional<bool> ended;

    static RaceDetail decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceDetail &, const RaceDetail &) = default;
};

/** The live state of one race: the boats in the order the server ranks them. */
struct RaceState
{
    RaceDetail regatta;
    std::vector<RegattaBoat> boats;

    static RaceState decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RaceState &, const RaceState &) = default;
};

/** One fix of a boat: speed in knots, course in degrees true. */
struct RaceTrackPoint
{
    double timestamp = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;

    friend bool operator==(const RaceTrackPoint &, const RaceTrackPoint &) = default;
};

/** One boat's track; ascending by timestamp once merged (RaceMath::merge). */
struct RaceTrack
{
    QString vesselId;
    std::vector<RaceTrackPoint> points;

    friend bool operator==(const RaceTrack &, const RaceTrack &) = default;
};

/** The body of a race creation; "endsAt" is always written, null without a planned end. */
struct RaceCreateBody
{
    QString name;
    QString vesselId;
    double startsAt = 0;
    RaceCourse course;
    QString notice;
    std::optional<double> endsAt;

    [[nodiscard]] JSONValue toJSON() const;
};

/**
 * The body of a race update: only the fields present are sent. "endsAt" goes only when
 * `setEndsAt` is true, as the number or as null (which clears the planned end).
 */
struct RaceEdit
{
    std::optional<QString> name;
    std::optional<double> startsAt;
    bool setEndsAt = false;
    std::optional<double> endsAt;
    std::optional<RaceCourse> course;
    std::optional<QString> notice;

    [[nodiscard]] JSONValue toJSON() const;
};

// The reply envelopes of the race calls; their single member is required.

struct RacesEnvelope
{
    std::vector<RaceSummary> regattas;
    static RacesEnvelope decode(const JSONDecode::Object &o);
};

struct RaceEnvelope
{
    RaceSummary regatta;
    static RaceEnvelope decode(const JSONDecode::Object &o);
};

struct RaceShareEnvelope
{
    QString path;
    static RaceShareEnvelope decode(const JSONDecode::Object &o);
};

/**
 * The tracks reply: {"tracks": [{"vesselId", "points": [[t, lat, lng, sog?, cog?], …]}]}. A row
 * shorter than three entries or with null among its first three is skipped; a row that is not
 * an array, or an entry that is neither a number nor null, fails the whole reply. Read
 * straight from the parsed text into the tracks, one per wire in reply order.
 */
struct RaceTracksEnvelope
{
    std::vector<RaceTrack> tracks;
    static RaceTracksEnvelope decode(const JSONDecode::Object &o);
};

[[nodiscard]] size_t qHash(const RacePoint &point, size_t seed = 0);
[[nodiscard]] size_t qHash(const RaceLine &line, size_t seed = 0);
[[nodiscard]] size_t qHash(const RaceMark &mark, size_t seed = 0);
[[nodiscard]] size_t qHash(const RaceCourse &course, size_t seed = 0);
[[nodiscard]] size_t qHash(const RaceSummary &summary, size_t seed = 0);
[[nodiscard]] size_t qHash(const RaceTrackPoint &point, size_t seed = 0);
