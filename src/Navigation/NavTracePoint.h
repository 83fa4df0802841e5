#pragma once

#include "Shared/TelemetryStore.h"

#include <QtCore/QString>

#include <cstddef>
#include <optional>

/** One sample of a recorded track: Unix epoch ms, degrees, knots, degrees true. No JSON of its own. */
struct NavTracePoint
{
    qint64 ts = 0;
    double lat = 0;
    double lon = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> heading;
    std::optional<double> stw;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> aws;
    std::optional<double> awa;
    /** Where the sample came from; carried, not interpreted. */
    std::optional<QString> source;
    std::optional<QString> provider;

    /**
     * The sample shown as the boat: its date, position, speeds, headings and wind, with the
     * server as position origin; the true wind angle, fix quality and extras stay absent.
     */
    [[nodiscard]] BoatState boatState() const;

    /** Every field; numbers by floating-point equality, an absent value differs from any present one. */
    friend bool operator==(const NavTracePoint &, const NavTracePoint &) = default;
};

[[nodiscard]] size_t qHash(const NavTracePoint &point, size_t seed = 0);
