#pragma once

#include "Anchor/AnchorWatchRules.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Navigation/NavMath.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <optional>
#include <vector>

/** The extra values of a man-overboard entry, by key. */
using MobDetails = std::map<QString, JSONValue>;

/**
 * A logbook entry as the man-overboard journal reads it; times are epoch ms. Read strictly:
 * "id", "category", "action", "occurredAt", "note" and "details" are required, the others
 * absent when missing or null. Written only to keep the open alert for the next launch.
 */
struct MobJournalEntry
{
    QString id;
    QString category;
    QString action;
    double occurredAt = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    QString note;
    MobDetails details;
    std::optional<QString> origin;
    std::optional<qint64> revision;
    std::optional<double> createdAt;
    std::optional<double> updatedAt;
    std::optional<double> deletedAt;
    std::optional<bool> pending;
    /** A local entry the server refused for good: its French message. Never on the wire. */
    std::optional<QString> failure;

    static MobJournalEntry decode(const JSONDecode::Object &o);
    /** The server's keys; `failure` is never written. */
    [[nodiscard]] JSONValue toJSON() const;
    /** Safety, action "mob", not archived. */
    [[nodiscard]] bool isMob() const;
    [[nodiscard]] std::optional<AnchorPoint> position() const;
    friend bool operator==(const MobJournalEntry &, const MobJournalEntry &) = default;
};

/** An entry as the journal creates it, posts it and keeps it in its outbox. "lat" and "lng" are written null when absent. */
struct MobJournalDraft
{
    QString id;
    QString category;
    QString action;
    double occurredAt = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    QString note;
    MobDetails details;
    QString origin;

    static MobJournalDraft decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    /** The entry shown while the server has not accepted the draft: revision 1, pending. */
    [[nodiscard]] MobJournalEntry localEntry(double nowMs) const;
    friend bool operator==(const MobJournalDraft &, const MobJournalDraft &) = default;
};

/** A draft the server refused for good, kept with its French message. */
struct MobRefusedDraft
{
    MobJournalDraft draft;
    QString message;

    static MobRefusedDraft decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MobRefusedDraft &, const MobRefusedDraft &) = default;
};

/** The reply of the entries listing. */
struct MobEntriesEnvelope
{
    std::vector<MobJournalEntry> entries;
    static MobEntriesEnvelope decode(const JSONDecode::Object &o);
};

/** The reply of the creation and archiving calls. */
struct MobEntryEnvelope
{
    MobJournalEntry entry;
    static MobEntryEnvelope decode(const JSONDecode::Object &o);
};

/** A wind (direction it blows from) or a current (direction it flows to) that moves a person in the water. */
struct DriftVector
{
    double speedKn = 0;
    double direction = 0;
    QString source;
    double validUntil = 0;

    /** Present and still valid at `t` (epoch ms, `validUntil` included). */
    [[nodiscard]] bool appliesAt(double t) const { return t <= validUntil; }

    static DriftVector decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const DriftVector &, const DriftVector &) = default;
};

/** The wind and current known from `at` (epoch ms) on; an absent vector writes no key. */
struct MobConditions
{
    double at = 0;
    std::optional<DriftVector> wind;
    std::optional<DriftVector> current;

    static MobConditions decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MobConditions &, const MobConditions &) = default;
};

/** The estimated drift of the person in the water; never stored or sent. */
struct MobEstimate
{
    AnchorPoint origin;
    AnchorPoint position;
    std::vector<AnchorPoint> track;
    double radiusM = 0;
    std::optional<double> speedKn;
    std::optional<double> direction;
    QStringList sources;
    bool partial = false;

    friend bool operator==(const MobEstimate &, const MobEstimate &) = default;
};

/** The rules that read man-overboard entries, and the great-circle functions of the drift. Pure. */
namespace MobRules {

inline constexpr double kEarthRadiusNm = NavMath::kEarthRadiusNm;

/**
 * A "mob" entry that raised the alarm as it happened: one of the button or of an AIS beacon,
 * one the entry form marked so (MobAlertMark), or, unmarked (written before the form said so, or
 * by another program), one the server stored at the time it tells. Never read from the clock.
 */
[[nodiscard]] bool raisedLive(const MobJournalEntry &entry);
/**
 * The alert in progress: the last, by time, of the live safety "mob" entries raised live and the
 * live "mob_recovered" entries, when it is a "mob"; none otherwise. An entry written after the
 * fact is a record and counts for nothing; the clock counts for nothing either.
 */
[[nodiscard]] std::optional<MobJournalEntry> activeMob(const std::vector<MobJournalEntry> &entries);
/** The target's episode: its "mob" and the "mob_recovered" right after it, in time order. */
[[nodiscard]] std::vector<MobJournalEntry> episode(const std::vector<MobJournalEntry> &entries,
                                                   const MobJournalEntry &target);
/** The latitude as every position is written: "47°30,000 N" (see Fmt::coordinate). */
[[nodiscard]] QString formatLatitude(double latitude);
/** The longitude as every position is written: "003°15,000 W". */
[[nodiscard]] QString formatLongitude(double longitude);
/** Haversine on the sphere of kEarthRadiusNm. */
[[nodiscard]] double distanceNm(double lat1, double lon1, double lat2, double lon2);
/** Initial bearing from point 1 to point 2, degrees in [0, 360). */
[[nodiscard]] double bearingDeg(double lat1, double lon1, double lat2, double lon2);
/** Dead reckoning along a great circle; the longitude is not brought back into [−180, 180]. */
[[nodiscard]] AnchorPoint vectorDestination(const AnchorPoint &start, double bearing, double speed, double minutes);

} // namespace MobRules
