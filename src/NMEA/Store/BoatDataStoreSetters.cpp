// The property setters of BoatDataStore: each stores a value and notifies only a real change.
#include "NMEA/Store/BoatDataStore.h"

// Passes each new value through assign(), which compares it with the member, stores it and only
// then emits that property's signal, so a directly connected slot already reads the new value.
// Absent is a value of its own: going from a number to std::nullopt notifies, while clearing an
// already empty property is silent. Comparison is exact, without tolerance, so 5.1 followed by
// 5.1001 notifies. No setter checks ranges or records a source; adoptSource() is a separate call.
void BoatDataStore::setLatitude(std::optional<double> latitude)
{
    assign(m_latitude, latitude, &BoatDataStore::latitudeChanged);
}

// Position changes in two steps with two signals: a slot run by the first setter called still sees
// the old value of the other coordinate.
void BoatDataStore::setLongitude(std::optional<double> longitude)
{
    assign(m_longitude, longitude, &BoatDataStore::longitudeChanged);
}

// Has no absent state: an unknown fix is false, which is also the initial value, so a first false
// is silent.
void BoatDataStore::setGpsFix(bool gpsFix)
{
    assign(m_gpsFix, gpsFix, &BoatDataStore::gpsFixChanged);
}

void BoatDataStore::setFixMode(std::optional<int> fixMode)
{
    assign(m_fixMode, fixMode, &BoatDataStore::fixModeChanged);
}

void BoatDataStore::setSatelliteCount(std::optional<int> satelliteCount)
{
    assign(m_satelliteCount, satelliteCount, &BoatDataStore::satelliteCountChanged);
}

// Overwrites the published sum only; the per-constellation tally behind tallySatellitesInView() is
// left as it was.
void BoatDataStore::setSatellitesInView(std::optional<int> satellitesInView)
{
    assign(m_satellitesInView, satellitesInView, &BoatDataStore::satellitesInViewChanged);
}

void BoatDataStore::setHdop(std::optional<double> hdop)
{
    assign(m_hdop, hdop, &BoatDataStore::hdopChanged);
}

void BoatDataStore::setPdop(std::optional<double> pdop)
{
    assign(m_pdop, pdop, &BoatDataStore::pdopChanged);
}

void BoatDataStore::setAltitude(std::optional<double> altitude)
{
    assign(m_altitude, altitude, &BoatDataStore::altitudeChanged);
}

void BoatDataStore::setGpsTime(std::optional<QDateTime> gpsTime)
{
    // QDateTime equality compares moments, so the same instant expressed in another time zone
    // counts as unchanged and the held one stays. The move avoids a further copy of the by-value
    // argument.
    assign(m_gpsTime, std::move(gpsTime), &BoatDataStore::gpsTimeChanged);
}

void BoatDataStore::setSog(std::optional<double> sog)
{
    assign(m_sog, sog, &BoatDataStore::sogChanged);
}

void BoatDataStore::setCog(std::optional<double> cog)
{
    assign(m_cog, cog, &BoatDataStore::cogChanged);
}

// Private because the value is derived: refreshHeading() chooses it from the two stored headings.
// With magnetic 90 and true 95 it becomes 90; once magnetic is absent, the next refresh gives 95.
void BoatDataStore::setHeading(std::optional<double> heading)
{
    assign(m_heading, heading, &BoatDataStore::headingChanged);
}

void BoatDataStore::setHeadingMagnetic(std::optional<double> headingMagnetic)
{
    assign(m_headingMagnetic, headingMagnetic, &BoatDataStore::headingMagneticChanged);
}

void BoatDataStore::setHeadingTrue(std::optional<double> headingTrue)
{
    assign(m_headingTrue, headingTrue, &BoatDataStore::headingTrueChanged);
}

// Also feeds bestTrueHeading(), which has no signal of its own: magnetic 90 with variation 3
// yields 93 when no true heading is held.
void BoatDataStore::setMagneticVariation(std::optional<double> magneticVariation)
{
    assign(m_magneticVariation, magneticVariation, &BoatDataStore::magneticVariationChanged);
}

void BoatDataStore::setStw(std::optional<double> stw)
{
    assign(m_stw, stw, &BoatDataStore::stwChanged);
}

void BoatDataStore::setApparentWindAngle(std::optional<double> apparentWindAngle)
{
    assign(m_apparentWindAngle, apparentWindAngle, &BoatDataStore::apparentWindAngleChanged);
}

void BoatDataStore::setApparentWindSpeed(std::optional<double> apparentWindSpeed)
{
    assign(m_apparentWindSpeed, apparentWindSpeed, &BoatDataStore::apparentWindSpeedChanged);
}

void BoatDataStore::setTrueWindAngle(std::optional<double> trueWindAngle)
{
    assign(m_trueWindAngle, trueWindAngle, &BoatDataStore::trueWindAngleChanged);
}

void BoatDataStore::setTrueWindSpeed(std::optional<double> trueWindSpeed)
{
    assign(m_trueWindSpeed, trueWindSpeed, &BoatDataStore::trueWindSpeedChanged);
}

// While present, this outranks the computed direction in trueWindDirection(). Setting it absent
// restores the fallback: true wind angle 40 with best heading 350 gives 390, wrapped to 30.
void BoatDataStore::setTrueWindDirectionReported(std::optional<double> trueWindDirectionReported)
{
    assign(m_trueWindDirectionReported, trueWindDirectionReported, &BoatDataStore::trueWindDirectionReportedChanged);
}

void BoatDataStore::setDepth(std::optional<double> depth)
{
    assign(m_depth, depth, &BoatDataStore::depthChanged);
}

void BoatDataStore::setWaterTemperature(std::optional<double> waterTemperature)
{
    assign(m_waterTemperature, waterTemperature, &BoatDataStore::waterTemperatureChanged);
}

void BoatDataStore::setAirTemperature(std::optional<double> airTemperature)
{
    assign(m_airTemperature, airTemperature, &BoatDataStore::airTemperatureChanged);
}

// Does not convert units: a caller holding 1.013 bar must pass 1013.
void BoatDataStore::setPressure(std::optional<double> pressure)
{
    assign(m_pressure, pressure, &BoatDataStore::pressureChanged);
}

void BoatDataStore::setHumidity(std::optional<double> humidity)
{
    assign(m_humidity, humidity, &BoatDataStore::humidityChanged);
}

// Zero is a real reading here, distinct from absent, so moving between the two notifies.
void BoatDataStore::setRudder(std::optional<double> rudder)
{
    assign(m_rudder, rudder, &BoatDataStore::rudderChanged);
}

void BoatDataStore::setRoll(std::optional<double> roll)
{
    assign(m_roll, roll, &BoatDataStore::rollChanged);
}

void BoatDataStore::setPitch(std::optional<double> pitch)
{
    assign(m_pitch, pitch, &BoatDataStore::pitchChanged);
}

void BoatDataStore::setRateOfTurn(std::optional<double> rateOfTurn)
{
    assign(m_rateOfTurn, rateOfTurn, &BoatDataStore::rateOfTurnChanged);
}

void BoatDataStore::setRpm(std::optional<double> rpm)
{
    assign(m_rpm, rpm, &BoatDataStore::rpmChanged);
}

void BoatDataStore::setBatteryVolts(std::optional<double> batteryVolts)
{
    assign(m_batteryVolts, batteryVolts, &BoatDataStore::batteryVoltsChanged);
}

void BoatDataStore::setFuelLevel(std::optional<double> fuelLevel)
{
    assign(m_fuelLevel, fuelLevel, &BoatDataStore::fuelLevelChanged);
}

void BoatDataStore::setLogTotal(std::optional<double> logTotal)
{
    assign(m_logTotal, logTotal, &BoatDataStore::logTotalChanged);
}

void BoatDataStore::setLogTrip(std::optional<double> logTrip)
{
    assign(m_logTrip, logTrip, &BoatDataStore::logTripChanged);
}

void BoatDataStore::setCrossTrack(std::optional<double> crossTrack)
{
    assign(m_crossTrack, crossTrack, &BoatDataStore::crossTrackChanged);
}

void BoatDataStore::setPlotterWaypoint(std::optional<PlotterWaypoint> plotterWaypoint)
{
    assign(m_plotterWaypoint, std::move(plotterWaypoint), &BoatDataStore::plotterWaypointChanged);
}

// Leaves the AIS targets alone; a target already held under this number goes only through
// removeAISTarget(). Nine-digit numbers, at most 999999999, fit in an int.
void BoatDataStore::setOwnMMSI(std::optional<int> ownMMSI)
{
    assign(m_ownMMSI, ownMMSI, &BoatDataStore::ownMMSIChanged);
}

// Starts at 0, so reporting 0 on a feed that has been silent from the start wakes nobody.
void BoatDataStore::setMessagesPerSecond(int messagesPerSecond)
{
    assign(m_messagesPerSecond, messagesPerSecond, &BoatDataStore::messagesPerSecondChanged);
}

void BoatDataStore::setBytesPerSecond(int bytesPerSecond)
{
    assign(m_bytesPerSecond, bytesPerSecond, &BoatDataStore::bytesPerSecondChanged);
}

// Private, so outside code cannot set it directly. Two lines bearing an equal instant cause one
// notification.
void BoatDataStore::setLastMessageAt(std::optional<NMEAInstant> lastMessageAt)
{
    assign(m_lastMessageAt, lastMessageAt, &BoatDataStore::lastMessageAtChanged);
}

void BoatDataStore::setLastValidAt(std::optional<NMEAInstant> lastValidAt)
{
    assign(m_lastValidAt, lastValidAt, &BoatDataStore::lastValidAtChanged);
}
