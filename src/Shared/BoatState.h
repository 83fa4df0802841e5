#pragma once

#include "NMEA/Model/NMEAExtras.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/** Where a group of merged values came from: the local feed, this computer's location or the server. */
enum class TelemetryOrigin { NMEA, Phone, Server };

namespace TelemetryOrigins {
/** "nmea", "phone" or "server". */
[[nodiscard]] QString rawValue(TelemetryOrigin origin);
/** The origin of exactly one of those texts; none for any other. */
[[nodiscard]] std::optional<TelemetryOrigin> fromRaw(QStringView raw);
} // namespace TelemetryOrigins

/**
 * The merged boat state every screen reads. Every value may be unknown. Units: degrees
 * (latitude, longitude), knots, degrees true for `cog`, `heading` and `twd`, `twa` signed in
 * (−180, 180], metres for `alt`; `headingMagnetic` is the one magnetic value (the compass's
 * own heading, else the true heading less the variation; unknown when neither is known). `date` is the time of the position. `positionOrigin` says
 * where `date`, the position, `sog`, `cog`, `sats`, `hdop` and `alt` came from;
 * `instrumentsOrigin` where both headings, `stw`, the wind and the extras came from. Equal when
 * every member is.
 */
struct BoatState
{
    std::optional<QDateTime> date;
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> heading;
    std::optional<double> headingMagnetic;
    std::optional<double> stw;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> twa;
    std::optional<double> aws;
    std::optional<double> awa;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> alt;
    NMEAExtras extras;
    std::optional<TelemetryOrigin> positionOrigin;
    std::optional<TelemetryOrigin> instrumentsOrigin;

    [[nodiscard]] bool hasPosition() const { return lat.has_value() && lon.has_value(); }

    friend bool operator==(const BoatState &, const BoatState &) = default;
};

/** One entry of the store's recent history: when it was recorded (not the time of its position) and the state. */
struct BoatSample
{
    QDateTime date;
    BoatState state;
};
