/*
 * Builds samples from either the live boat state or a stored telemetry point, and derives the wind
 * angle from a finished sample. Both factories copy field by field and end with the same pass that
 * clears NaN and infinities. After it, testing for presence is enough, and a sample equals its own
 * copy, which a NaN would prevent.
 */
#include "Kpis/KpiSample.h"

#include "Core/Angle.h"

#include <cmath>
#include <array>

namespace {

using KpiSampleField = std::optional<double> KpiSample::*;

// Pointers to members let one loop clean the plain numbers. A numeric member added to KpiSample
// must be listed here too, or its NaN stays in the sample.
constexpr std::array<KpiSampleField, 14> kKpiSampleFields{
    &KpiSample::lat, &KpiSample::lon,  &KpiSample::sog, &KpiSample::cog,  &KpiSample::heading, &KpiSample::headingMagnetic,
    &KpiSample::stw, &KpiSample::tws,  &KpiSample::twd, &KpiSample::aws,  &KpiSample::awa,
    &KpiSample::sats, &KpiSample::hdop, &KpiSample::alt};

constexpr std::array<NMEAExtras::Field, 17> kKpiSampleExtras{
    &NMEAExtras::depth,        &NMEAExtras::waterTemp, &NMEAExtras::airTemp,    &NMEAExtras::pressure,
    &NMEAExtras::humidity,     &NMEAExtras::headingTrue, &NMEAExtras::magVariation, &NMEAExtras::rudder,
    &NMEAExtras::roll,         &NMEAExtras::pitch,     &NMEAExtras::rateOfTurn, &NMEAExtras::rpm,
    &NMEAExtras::batteryVolts, &NMEAExtras::fuelLevel, &NMEAExtras::logTotal,   &NMEAExtras::logTrip,
    &NMEAExtras::crossTrack};

void kpiDropNonFinite(std::optional<double> &value)
{
    if (value && !std::isfinite(*value))
        value.reset();
}

/** A value that is not a finite number is no value. */
void kpiDropNonFinite(KpiSample &s)
{
    for (const KpiSampleField field : kKpiSampleFields)
        kpiDropNonFinite(s.*field);
    for (const NMEAExtras::Field field : kKpiSampleExtras)
        kpiDropNonFinite(s.extras.*field);
}

} // namespace

KpiSample KpiSample::fromState(const BoatState &state, const QDateTime &at)
{
    KpiSample s;
    s.t = at.toMSecsSinceEpoch();
    s.lat = state.lat;
    s.lon = state.lon;
    s.sog = state.sog;
    s.cog = state.cog;
    s.heading = state.heading;
    s.headingMagnetic = state.headingMagnetic;
    s.stw = state.stw;
    s.tws = state.tws;
    s.twd = state.twd;
    s.aws = state.aws;
    s.awa = state.awa;
    s.sats = state.sats;
    s.hdop = state.hdop;
    s.alt = state.alt;
    s.extras = state.extras;
    kpiDropNonFinite(s);
    return s;
}

KpiSample KpiSample::fromPoint(const TelemetryPoint &point)
{
    KpiSample s;
    s.t = point.ts;
    s.lat = point.lat;
    s.lon = point.lng;
    s.sog = point.sog;
    s.cog = point.cog;
    s.heading = point.heading;
    s.stw = point.stw;
    s.tws = point.tws;
    s.twd = point.twd;
    s.aws = point.aws;
    s.awa = point.awa;
    s.sats = point.sats;
    s.hdop = point.hdop;
    s.alt = point.alt;
    if (point.nmea)
        s.extras = *point.nmea;
    // Has to follow the copy of the extras, which hold the variation. A true heading of 100 with a
    // variation of 3 gives 97; with either missing, the magnetic heading stays absent.
    if (s.heading && s.extras.magVariation)
        s.headingMagnetic = Angle::normalized(*s.heading - *s.extras.magVariation);
    s.windSource = point.windSource;
    s.windModelName = point.windModelName;
    kpiDropNonFinite(s);
    return s;
}

std::optional<double> KpiSample::trueWindAngle() const
{
    // Heading wins even when a course exists. From a reference of 350, wind from 20 is 30 to
    // starboard.
    const std::optional<double> reference = heading ? heading : cog;
    if (!twd || !reference)
        return std::nullopt;
    return Angle::difference(*reference, *twd);
}
