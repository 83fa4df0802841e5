#include "Kpis/KpiSample.h"

#include "Kpis/KpiMath.h"

#include <cmath>
#include <initializer_list>

namespace {

std::optional<double> kpiSampleValue(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

NMEAExtras kpiSampleExtras(NMEAExtras extras)
{
    for (const NMEAExtras::Field field :
         {&NMEAExtras::depth, &NMEAExtras::waterTemp, &NMEAExtras::airTemp, &NMEAExtras::pressure,
          &NMEAExtras::humidity, &NMEAExtras::headingTrue, &NMEAExtras::magVariation, &NMEAExtras::rudder,
          &NMEAExtras::roll, &NMEAExtras::pitch, &NMEAExtras::rateOfTurn, &NMEAExtras::rpm,
          &NMEAExtras::batteryVolts, &NMEAExtras::fuelLevel, &NMEAExtras::logTotal, &NMEAExtras::logTrip,
          &NMEAExtras::crossTrack})
        extras.*field = kpiSampleValue(extras.*field);
    return extras;
}

} // namespace

KpiSample KpiSample::fromState(const BoatState &state, const QDateTime &at)
{
    KpiSample s;
    s.t = at.toMSecsSinceEpoch();
    s.lat = kpiSampleValue(state.lat);
    s.lon = kpiSampleValue(state.lon);
    s.sog = kpiSampleValue(state.sog);
    s.cog = kpiSampleValue(state.cog);
    s.heading = kpiSampleValue(state.heading);
    s.stw = kpiSampleValue(state.stw);
    s.tws = kpiSampleValue(state.tws);
    s.twd = kpiSampleValue(state.twd);
    s.aws = kpiSampleValue(state.aws);
    s.awa = kpiSampleValue(state.awa);
    s.sats = kpiSampleValue(state.sats);
    s.hdop = kpiSampleValue(state.hdop);
    s.alt = kpiSampleValue(state.alt);
    s.extras = kpiSampleExtras(state.extras);
    return s;
}

KpiSample KpiSample::fromPoint(const TelemetryPoint &point)
{
    KpiSample s;
    s.t = point.ts;
    s.lat = kpiSampleValue(point.lat);
    s.lon = kpiSampleValue(point.lng);
    s.sog = kpiSampleValue(point.sog);
    s.cog = kpiSampleValue(point.cog);
    s.heading = kpiSampleValue(point.heading);
    s.stw = kpiSampleValue(point.stw);
    s.tws = kpiSampleValue(point.tws);
    s.twd = kpiSampleValue(point.twd);
    s.aws = kpiSampleValue(point.aws);
    s.awa = kpiSampleValue(point.awa);
    s.sats = kpiSampleValue(point.sats);
    s.hdop = kpiSampleValue(point.hdop);
    s.alt = kpiSampleValue(point.alt);
    if (point.nmea)
        s.extras = kpiSampleExtras(*point.nmea);
    s.windSource = point.windSource;
    s.windModelName = point.windModelName;
    return s;
}

std::optional<double> KpiSample::trueWindAngle() const
{
    const std::optional<double> reference = heading ? heading : cog;
    if (!twd || !reference)
        return std::nullopt;
    return KpiMath::signedAngle(*twd - *reference);
}
