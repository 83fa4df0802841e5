#pragma once

#include "Core/Angle.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "NMEA/Model/NMEAExtras.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

/** The wire keys of NMEAExtras (each key is the member's name) and their coding. Pure. */
namespace NMEAExtrasCoding {
struct Key
{
    NMEAExtras::Field field;
    std::string_view key;
    double low; ///< the values the instrument can physically give, both ends included
    double high;
};
inline constexpr size_t kCount = 17;
/** Every member with its JSON key, in the record's order. */
[[nodiscard]] const std::array<Key, kCount> &keys();
/** Makes absent every value outside its key's physical range. */
void dropImpossibleValues(NMEAExtras &extras);
/** True when all 17 values are absent. */
[[nodiscard]] bool isEmpty(const NMEAExtras &extras);
[[nodiscard]] NMEAExtras decode(const JSONDecode::Object &o);
/** The present values only; an empty set is the empty object. */
[[nodiscard]] JSONValue toJSON(const NMEAExtras &extras);
} // namespace NMEAExtrasCoding

template<>
struct JSONDecode::Reader<NMEAExtras>
{
    static NMEAExtras read(const Element &element) { return NMEAExtrasCoding::decode(element.toObject()); }
};

/**
 * One sample of the vessel as the server stores it and streams it: `ts` in Unix epoch
 * milliseconds, positions in decimal degrees, speeds in knots, `heading`, `cog` and `twd`
 * in degrees true, `alt` in metres. Equal when every member is.
 */
struct TelemetryPoint
{
    qint64 ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> stw;
    std::optional<double> cog;
    std::optional<double> alt;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> heading;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> awa;
    std::optional<double> aws;
    std::optional<QString> windSource;
    std::optional<QString> windModelName;
    std::optional<NMEAExtras> nmea;
    std::optional<QString> source;
    std::optional<QString> provider;

    /** The instant of the sample, in UTC, milliseconds kept. */
    [[nodiscard]] QDateTime date() const { return QDateTime::fromMSecsSinceEpoch(ts, Qt::UTC); }
    /** Signed true wind angle in degrees (positive from starboard) against the heading, else COG; none without twd or a reference. */
    [[nodiscard]] std::optional<double> twa() const;
    /** False when a position or an instrument value is not a finite number. */
    [[nodiscard]] bool isFinite() const;

    /**
     * Reads a point; an instrument value outside what it can physically be (a negative speed,
     * a direction past 360°, a depth below the deepest sea...) reads as absent, the point kept.
     */
    static TelemetryPoint decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const TelemetryPoint &, const TelemetryPoint &) = default;
};

/** The tracker's own health as it last reported it to the server; every member optional. */
struct VesselStatusDetail
{
    std::optional<bool> fix;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> csq;
    std::optional<double> signalPercent;
    std::optional<QString> networkType;
    std::optional<QString> operatorName; ///< "operator" on the wire
    std::optional<bool> gpsEnabled;
    std::optional<qint64> queue;

    static VesselStatusDetail decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const VesselStatusDetail &, const VesselStatusDetail &) = default;
};

/** The reply of the status query; only `online` is required. Times in epoch milliseconds. */
struct VesselStatusFull
{
    std::optional<QString> vesselId;
    bool online = false;
    std::optional<qint64> lastSeen;
    std::optional<qint64> lastContact;
    std::optional<bool> hasFix;
    std::optional<QString> fw;
    std::optional<qint64> totalPoints;
    std::optional<VesselStatusDetail> status;

    static VesselStatusFull decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const VesselStatusFull &, const VesselStatusFull &) = default;
};

/** One page of a raw history: its points and the opaque cursor of the next page (none on the last). */
struct HistoryPage
{
    std::vector<TelemetryPoint> points;
    std::optional<QString> nextCursor;

    static HistoryPage decode(const JSONDecode::Object &o);
};
