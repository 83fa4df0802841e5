#pragma once

#include "Core/JSONDecode.h"
#include "NMEA/Model/NMEAExtras.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <optional>

struct NMEAInstruments;

/**
 * One position the tracker keeps, with the speeds, headings, wind and extra instruments
 * known at that moment: one line of the point queue and one element of an ingest upload.
 * `ts` is Unix epoch milliseconds; `heading` and `twd` are degrees true.
 */
struct RelayPoint
{
    qint64 ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> stw;
    std::optional<double> alt;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> heading;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> awa;
    std::optional<double> aws;
    std::optional<NMEAExtras> nmea;

    /** A fix with its optional speed, course, altitude and dilution; every other value absent. */
    static RelayPoint make(qint64 ts, double lat, double lng, std::optional<double> sog = {},
                           std::optional<double> cog = {}, std::optional<double> alt = {},
                           std::optional<double> hdop = {});

    /** Copies the boat's instruments onto the point; their heading is already degrees true. */
    void apply(const NMEAInstruments &instruments);

    /**
     * The compact JSON object, members in declaration order, absent values and an empty
     * `nmea` left out. None when any value is not a finite number: such a point has no
     * JSON form, and writing "null" in its place would change what it says.
     */
    [[nodiscard]] std::optional<QByteArray> encoded() const;

    /** Reads a point: integral `ts`, numeric `lat` and `lng` required; null counts as absent. */
    static RelayPoint decode(const JSONDecode::Object &o);
    /** The point a queue line holds, or none when the line is not a readable point. */
    [[nodiscard]] static std::optional<RelayPoint> fromLine(const QByteArray &line);

    friend bool operator==(const RelayPoint &, const RelayPoint &) = default;
};
