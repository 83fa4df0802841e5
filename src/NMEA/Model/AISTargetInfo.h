#pragma once

#include "NMEA/Model/NMEAInstant.h"

#include <QtCore/QString>

#include <optional>

/**
 * One AIS target, identified by its MMSI, a whole number kept in full whatever its length
 * (a receiver's own reports carry 9 digits, other feeds may carry up to 20). Positions in degrees (north and east positive),
 * speed in knots, course and heading in degrees true, dimensions in metres, rate of turn
 * in degrees per minute as the decoder delivers it. Equal when all members are equal.
 */
struct AISTargetInfo
{
    quint64 mmsi = 0;
    std::optional<QString> name;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> heading;
    NMEAInstant lastSeen;
    std::optional<QString> callsign;
    std::optional<int> shipType;
    std::optional<double> lengthM;
    std::optional<double> beamM;
    std::optional<QString> destination;
    std::optional<int> navStatus;
    std::optional<double> rateOfTurn;
    bool isClassB = false;
    std::optional<NMEAInstant> lastPositionAt;

    /** A target from the values every report can carry; the others start absent, not class B. */
    AISTargetInfo(quint64 mmsi_, std::optional<QString> name_, std::optional<double> latitude_,
                  std::optional<double> longitude_, std::optional<double> sog_, std::optional<double> cog_,
                  std::optional<double> heading_, NMEAInstant lastSeen_)
        : mmsi(mmsi_)
        , name(std::move(name_))
        , latitude(latitude_)
        , longitude(longitude_)
        , sog(sog_)
        , cog(cog_)
        , heading(heading_)
        , lastSeen(lastSeen_)
    {
    }

    [[nodiscard]] quint64 id() const { return mmsi; }

    friend bool operator==(const AISTargetInfo &, const AISTargetInfo &) = default;
};
