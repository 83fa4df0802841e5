#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookRawReply.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

/** One point of an outing's simplified trace, in degrees. */
struct LogbookTracePoint
{
    double lat = 0;
    double lng = 0;

    static LogbookTracePoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookTracePoint &, const LogbookTracePoint &) = default;
};

/**
 * A sailed day or a named navigation window with the server's statistics; times in epoch
 * milliseconds, distances in nautical miles, speeds in knots. Read leniently: only the
 * start and end are required. The JSON key of `navigationId` is "id".
 */
struct LogbookOuting
{
    QString day;
    qint64 startTs = 0;
    qint64 endTs = 0;
    std::optional<double> avgSog;
    std::optional<double> maxSog;
    std::optional<double> distanceNm;
    std::optional<int> pointCount;
    std::optional<double> avgTws;
    std::optional<double> maxTws;
    std::optional<double> prevailingTwd;
    /** Absent when the key is missing or null, or when any element is not an object. */
    std::optional<std::vector<LogbookTracePoint>> trace;
    std::optional<QString> navigationId;
    std::optional<QString> name;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    /** "nav:" and the navigation id, else "day:" and the day key. */
    [[nodiscard]] QString id() const;

    static LogbookOuting decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookOuting &, const LogbookOuting &) = default;
};

/** One recorded sample of the vessel's history; a missing position is NaN. */
struct LogbookHistoryPoint
{
    qint64 ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> aws;
    std::optional<double> awa;
    std::optional<double> heading;

    [[nodiscard]] bool hasPosition() const;
    static LogbookHistoryPoint decode(const JSONDecode::Object &o);
    /** A point without a finite position is written without lat and lng. */
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookHistoryPoint &, const LogbookHistoryPoint &) = default;
};

/** The vessel's position at one slot of the journal's cadence. Strict. */
struct LogbookPeriodicPosition
{
    qint64 slotTs = 0;
    qint64 ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> tws;
    std::optional<double> twd;
    double logNm = 0;

    static LogbookPeriodicPosition decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookPeriodicPosition &, const LogbookPeriodicPosition &) = default;
};

/** Totals of one calendar day of the journal's window. Strict. */
struct LogbookDaySummary
{
    QString day;
    qint64 startTs = 0;
    qint64 endTs = 0;
    double distanceNm = 0;
    double movingMs = 0;
    std::optional<double> maxSog;
    std::optional<double> maxTws;
    double engineMs = 0;

    static LogbookDaySummary decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookDaySummary &, const LogbookDaySummary &) = default;
};

/** Totals of the journal's window. Strict. */
struct LogbookTotals
{
    double distanceNm = 0;
    double movingMs = 0;
    double engineMs = 0;

    static LogbookTotals decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookTotals &, const LogbookTotals &) = default;
};

/** The vessel's identity printed on the journal. Lenient inside an object. */
struct LogbookVesselProfile
{
    QString name;
    std::optional<QString> mmsi;
    QString registration;
    QString callSign;
    QString homePort;
    QString flag;
    QString vesselType;
    /** The length in metres, as text. */
    QString lengthM;

    static LogbookVesselProfile decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookVesselProfile &, const LogbookVesselProfile &) = default;
};

struct LogbookCrewMember
{
    QString name;
    QString role;

    static LogbookCrewMember decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookCrewMember &, const LogbookCrewMember &) = default;
};

/** The voyage sheet of an outing. Lenient inside an object; an unreadable crew is empty. */
struct LogbookVoyageSheet
{
    QString departurePort;
    QString destination;
    QString skipper;
    std::vector<LogbookCrewMember> crew;
    QString notes;

    static LogbookVoyageSheet decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookVoyageSheet &, const LogbookVoyageSheet &) = default;
};

/** The voyage sheet with whether it was saved and where it was prefilled from. Strict. */
struct LogbookVoyageState
{
    LogbookVoyageSheet sheet;
    bool saved = false;
    std::optional<QString> prefilledFrom;

    static LogbookVoyageState decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookVoyageState &, const LogbookVoyageState &) = default;
};

/** The journal of one time window, with the reply kept as it came in `raw`. */
struct LogbookJournal
{
    qint64 start = 0;
    qint64 end = 0;
    int cadence = 6;
    std::vector<LogbookEntry> entries;
    std::map<QString, std::vector<LogbookEntryRevision>> revisions;
    std::vector<LogbookPeriodicPosition> periodic;
    std::vector<LogbookDaySummary> days;
    LogbookTotals totals;
    LogbookVesselProfile profile;
    std::optional<LogbookVoyageState> voyage;
    LogbookRawReply raw;

    /** Reads a journal reply (or its cached copy); throws JSONDecodeError when a strict part fails. */
    [[nodiscard]] static LogbookJournal decode(const QByteArray &bytes);
    /**
     * As decode, its entries, revisions and periodic positions read by slices of `sliceBytes`
     * (0: read whole); decode reads a long reply so, in little more memory than the journal keeps.
     */
    [[nodiscard]] static LogbookJournal decode(const QByteArray &bytes, size_t sliceBytes);
    /** Takes a saved voyage sheet, and puts it (or `raw`, the server's object) under "voyage" of the raw tree. */
    void setVoyage(const LogbookVoyageState &state, const std::optional<JSONValue> &rawVoyage);

    friend bool operator==(const LogbookJournal &, const LogbookJournal &) = default;
};
