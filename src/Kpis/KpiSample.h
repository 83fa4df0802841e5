#pragma once

#include "NMEA/Model/NMEAExtras.h"
#include "Shared/BoatState.h"
#include "Shared/TelemetryModels.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

/**
 * One sample of the boat on which the KPIs are computed, from the local boat state or from a
 * point of the server's history. `t` is the sample's time in Unix epoch milliseconds; angles
 * are degrees true (`heading` included), speeds knots, `alt` metres. A value that is unknown
 * or not a finite number is absent; `headingMagnetic` is the compass's heading (the true
 * heading less the variation when only that is known), shown by the "heading" KPI. `windSource` and `windModelName` say where the server's
 * wind came from and are absent on local samples. Equal when every member is.
 */
struct KpiSample
{
    qint64 t = 0;
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> heading;
    std::optional<double> headingMagnetic;
    std::optional<double> stw;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> aws;
    std::optional<double> awa;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> alt;
    NMEAExtras extras;
    std::optional<QString> windSource;
    std::optional<QString> windModelName;

    /** The merged state at `at`. Its heading is already true; its own wind angle is not carried. */
    [[nodiscard]] static KpiSample fromState(const BoatState &state, const QDateTime &at);
    /** A point of the server's history; its source and provider are not carried. */
    [[nodiscard]] static KpiSample fromPoint(const TelemetryPoint &point);

    [[nodiscard]] QDateTime date() const { return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC); }
    /**
     * The true wind angle in [−180, 180), starboard positive: the true wind direction against
     * the (true) heading, else against the course over ground; none without either or without
     * a wind direction.
     */
    [[nodiscard]] std::optional<double> trueWindAngle() const;

    friend bool operator==(const KpiSample &, const KpiSample &) = default;
};
