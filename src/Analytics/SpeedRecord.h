#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

/** One validated speed-over-ground record: knots, epoch milliseconds and the server's name of its day. */
struct SpeedRecord
{
    double sog = 0;
    qint64 ts = 0;
    QString day;

    /** Every key required. */
    static SpeedRecord decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const SpeedRecord &, const SpeedRecord &) = default;
};

/**
 * A vessel's speed records as the server computed them: the absolute record, the record of
 * the last 24 hours and one per day sailed, in the server's order. Decoded strictly: without
 * "daily", or with one record short of a key, the whole reply fails.
 */
struct SpeedRecordsSummary
{
    std::optional<QString> vesselId;
    std::optional<SpeedRecord> allTime;
    std::optional<SpeedRecord> last24Hours;
    std::vector<SpeedRecord> daily;

    static SpeedRecordsSummary decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    /** The summary of JSON text; none when it does not decode (a device copy gone bad). */
    [[nodiscard]] static std::optional<SpeedRecordsSummary> fromBytes(const QByteArray &bytes);

    friend bool operator==(const SpeedRecordsSummary &, const SpeedRecordsSummary &) = default;
};
