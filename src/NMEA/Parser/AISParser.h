#pragma once

#include "NMEA/Model/AISTargetInfo.h"
#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <list>
#include <optional>

class BoatDataStore;

/**
 * Turns AIS sentences ("!xxVDM" heard from others, "!xxVDO" from the own transponder) into
 * AIS targets of the live boat data. It reassembles messages sent over several sentences
 * (by talker, channel, sequence and count; abandoned ones are dropped after 10 s, and
 * beyond kMaxPending the oldest goes first) and
 * decodes position reports (types 1, 2, 3, 18, 19) and static data (5, 19, 24 A/B). A
 * wrong checksum is refused, a missing one accepted, a tag block ignored; bad input never
 * changes the store. One decoder per feed; main thread.
 */
class AISParser
{
public:
    /** Seconds after which an unfinished multi-sentence message is dropped. */
    static constexpr double kPendingLifetime = 10;
    /**
     * Messages kept under assembly at most. Sequence identifiers run 0 to 9 on each of two
     * channels, so one talker has at most 20 messages of one fragment count in flight; this
     * leaves room for a dozen talkers, while a flood of first fragments cannot grow the
     * table or the cost of a sentence.
     */
    static constexpr qsizetype kMaxPending = 256;

    /** One decoded message. */
    struct Message
    {
        int type = 0;
        int mmsi = 0;
        /** From the own transponder ("VDO"): only the MMSI counts. */
        bool own = false;
        /** A type this decoder understands (1, 2, 3, 5, 18, 19, 24). */
        bool supported = false;
        /** The target record to merge; absent for other types and for too short reports. */
        std::optional<AISTargetInfo> record;
    };

    /**
     * Handles one sentence received at `now`: true when an own-vessel sentence was taken or
     * a supported message was decoded and merged into `store`; false otherwise (rejected,
     * waiting for more fragments, unsupported type, too short). Every well-framed VDM or VDO
     * sentence, a fragment too, is counted in the store with the other sentences under its
     * talker (AI).
     */
    bool parse(QStringView sentence, BoatDataStore &store, NMEAInstant now);
    /**
     * The framing, assembly and decoding of parse() without touching a store: the message
     * completed by this sentence, or none (rejected, a fragment kept for later, fewer than
     * 38 bits, MMSI 0).
     */
    [[nodiscard]] std::optional<Message> decode(QStringView sentence, NMEAInstant now);
    /** The store side of parse(): learns the own MMSI, notes AIS news, merges the record. */
    static bool apply(const Message &message, BoatDataStore &store, NMEAInstant now);

    /** Forgets every message under assembly (on a change of source). */
    void reset();
    /** Messages under assembly. */
    [[nodiscard]] qsizetype pendingCount() const { return m_pending.size(); }

private:
    struct Pending
    {
        QStringList parts; // one per fragment; empty until that fragment arrives
        int fill = 0;
        NMEAInstant startedAt;
        std::list<QString>::iterator queued; // this entry's key in m_arrivals
    };

    void prune(NMEAInstant now);
    void drop(QHash<QString, Pending>::iterator entry);

    QHash<QString, Pending> m_pending;
    /** The keys of m_pending, oldest start first, so pruning stops at the first young one. */
    std::list<QString> m_arrivals;
    /** The talker and type of the last sentence decode() took in, fragment or whole; empty when refused. */
    QString m_lastTalker;
    QString m_lastType;
};
