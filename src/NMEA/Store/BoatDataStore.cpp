/*
 * Holds the latest boat data as optional members and derives from them what the feed leaves out.
 * `instruments` builds the full snapshot, using the heading and wind fallbacks and adding the
 * sanitized `extras`. `clear` drops what belongs to one arbitration field, including values
 * derived from it. The raw log and the recording are separate buffers, each turned into text on
 * request.
 */
#include "NMEA/Store/BoatDataStore.h"

#include "Core/Angle.h"
#include "Core/WindTriangle.h"
#include "NMEA/Store/NMEARanges.h"

BoatDataStore::BoatDataStore(QObject *parent)
    : QObject(parent)
{
}

BoatDataStore::~BoatDataStore() = default;

BoatDataStore &BoatDataStore::shared()
{
    // A function-local static is created once, on the first call, even if threads race for it. It
    // is never deleted, so its destructor does not run at exit.
    static BoatDataStore *instance = new BoatDataStore(); // lives for the whole process
    return *instance;
}

// A reported true heading wins over a derived one. Otherwise magnetic 350 with variation 15 gives
// 365, wrapped to 5. Empty when neither heading is known.
std::optional<double> BoatDataStore::bestTrueHeading() const
{
    if (m_headingTrue)
        return m_headingTrue;
    if (m_headingMagnetic && m_magneticVariation)
        return Angle::normalized(*m_headingMagnetic + *m_magneticVariation);
    return m_headingMagnetic; // a magnetic heading without variation is the best there is
}

std::optional<double> BoatDataStore::trueWindDirection() const
{
    if (m_trueWindDirectionReported)
        return m_trueWindDirectionReported;
    if (!m_trueWindAngle)
        return std::nullopt;
    // The wind angle is relative to the bow, so it needs a heading; the course over ground stands
    // in when there is none. An angle of 300 on a heading of 90 gives 30.
    const std::optional<double> reference = bestTrueHeading() ? bestTrueHeading() : m_cog;
    if (!reference)
        return std::nullopt;
    return Angle::normalized(*m_trueWindAngle + *reference);
}

NMEAExtras BoatDataStore::extras() const
{
    NMEAExtras extras;
    extras.depth = m_depth;
    extras.waterTemp = m_waterTemperature;
    extras.airTemp = m_airTemperature;
    extras.pressure = m_pressure;
    extras.humidity = m_humidity;
    extras.headingTrue = m_headingTrue; // the stored true heading, not a derived one
    extras.magVariation = m_magneticVariation;
    extras.rudder = m_rudder;
    extras.roll = m_roll;
    extras.pitch = m_pitch;
    extras.rateOfTurn = m_rateOfTurn;
    extras.rpm = m_rpm;
    extras.batteryVolts = m_batteryVolts;
    extras.fuelLevel = m_fuelLevel;
    extras.logTotal = m_logTotal;
    extras.logTrip = m_logTrip;
    extras.crossTrack = m_crossTrack;
    // Range checks apply to this copy only; the stored members keep their values.
    return NMEARanges::sanitized(extras);
}

NMEAInstruments BoatDataStore::instruments() const
{
    NMEAInstruments snapshot;
    // Degrees true: the fix's heading travels as true heading; `m_heading` is magnetic when the feed gives both.
    snapshot.heading = bestTrueHeading();
    snapshot.stw = m_stw;
    snapshot.apparentWindAngle = m_apparentWindAngle;
    snapshot.apparentWindSpeed = m_apparentWindSpeed;
    snapshot.trueWindDirection = trueWindDirection();
    // Speed through the water is preferred for the wind triangle, with speed over ground as the
    // fallback.
    const std::optional<double> boatSpeed = m_stw ? m_stw : m_sog;
    if (m_trueWindSpeed) {
        snapshot.trueWindSpeed = m_trueWindSpeed;
    } else if (m_apparentWindSpeed && m_apparentWindAngle && boatSpeed) {
        // Reached only when no true wind speed is held. The triangle gives an angle off the bow,
        // which becomes a direction only with a heading or course; without one, the direction set
        // above stays.
        const WindTriangle::Wind wind =
            WindTriangle::trueFromApparent({*m_apparentWindSpeed, *m_apparentWindAngle}, *boatSpeed);
        snapshot.trueWindSpeed = wind.speed;
        const std::optional<double> reference = bestTrueHeading() ? bestTrueHeading() : m_cog;
        if (reference)
            snapshot.trueWindDirection = Angle::normalized(*reference + wind.angle);
    }
    snapshot.extras = extras();
    return snapshot;
}

// The displayed heading prefers magnetic over true. It is a separate member, so this must run
// after either source changes, as `clear` does, or a dropped heading would stay on show.
void BoatDataStore::refreshHeading()
{
    setHeading(m_headingMagnetic ? m_headingMagnetic : m_headingTrue);
}

void BoatDataStore::clear(BoatField field)
{
    // An empty value means "not known", unlike zero, which is a real reading. The switch has no
    // default, so a compiler with switch warnings on can point out a new field that lacks a case.
    switch (field) {
    case BoatField::Position:
        setLatitude({});
        setLongitude({});
        setGpsFix(false);
        return;
    case BoatField::GPSQuality:
        setSatelliteCount({});
        setHdop({});
        setSatellitesInView({});
        // The tallies behind the counts go too, so satellites listed earlier do not carry over
        // into the next count.
        m_inViewTally.clear();
        m_usedTally.clear();
        m_usedListedAt.reset();
        return;
    case BoatField::FixMode:
        setPdop({});
        setFixMode({});
        return;
    case BoatField::Altitude: setAltitude({}); return;
    case BoatField::GPSTime: setGpsTime({}); return;
    case BoatField::SOG: setSog({}); return;
    case BoatField::COG: setCog({}); return;
    case BoatField::STW: setStw({}); return;
    case BoatField::HeadingMagnetic:
        setHeadingMagnetic({});
        refreshHeading();
        return;
    case BoatField::HeadingTrue:
        setHeadingTrue({});
        refreshHeading();
        return;
    case BoatField::Variation: setMagneticVariation({}); return;
    case BoatField::AWA: setApparentWindAngle({}); return;
    case BoatField::AWS: setApparentWindSpeed({}); return;
    case BoatField::TWA: setTrueWindAngle({}); return;
    case BoatField::TWS: setTrueWindSpeed({}); return;
    case BoatField::TWD: setTrueWindDirectionReported({}); return;
    case BoatField::Depth: setDepth({}); return;
    case BoatField::WaterTemp: setWaterTemperature({}); return;
    case BoatField::AirTemp: setAirTemperature({}); return;
    case BoatField::Pressure: setPressure({}); return;
    case BoatField::Humidity: setHumidity({}); return;
    case BoatField::Rudder: setRudder({}); return;
    case BoatField::Roll: setRoll({}); return;
    case BoatField::Pitch: setPitch({}); return;
    case BoatField::RateOfTurn: setRateOfTurn({}); return;
    case BoatField::RPM: setRpm({}); return;
    case BoatField::BatteryVolts: setBatteryVolts({}); return;
    case BoatField::FuelLevel: setFuelLevel({}); return;
    case BoatField::LogTotal: setLogTotal({}); return;
    case BoatField::LogTrip: setLogTrip({}); return;
    case BoatField::CrossTrack: setCrossTrack({}); return;
    case BoatField::Waypoint: setPlotterWaypoint({}); return;
    }
}

QString BoatDataStore::isoStamp(NMEAInstant at)
{
    return at.toDateTime().toString(Qt::ISODateWithMs);
}

// One "time;sentence" line per entry in log order, with no newline after the last; an empty log
// gives an empty string.
QString BoatDataStore::exportRawLog() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_rawLog.size()));
    for (const RawSentence &sentence : m_rawLog)
        lines.append(isoStamp(sentence.receivedAt) + u';' + sentence.text);
    return lines.join(u'\n');
}

void BoatDataStore::clearRawLog()
{
    // An already empty log sends no signal.
    if (m_rawLog.empty())
        return;
    m_rawLog.clear();
    Q_EMIT rawLogChanged();
}

void BoatDataStore::startRecording()
{
    // Emptied before the flag is raised, so a listener does not find old lines. Starting again
    // during a recording discards what it has gathered.
    m_recording.clear();
    assign(m_isRecording, true, &BoatDataStore::isRecordingChanged);
}

QString BoatDataStore::stopRecording()
{
    assign(m_isRecording, false, &BoatDataStore::isRecordingChanged);
    // The text is joined before the list is replaced. Assigning a new list, rather than clearing
    // it, also lets go of the memory of a long recording; a second stop returns an empty string.
    const QString text = m_recording.join(u'\n');
    m_recording = QStringList();
    return text;
}
