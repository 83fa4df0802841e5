#include "NMEA/tools/NMEADecodeOutput.h"

#include "NMEA/Store/BoatDataStore.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

/** One JSON object written member by member; numbers in their shortest round-trip form. */
class JSONLine
{
public:
    JSONLine()
    {
        m_text.reserve(320); // an AIS line with its names fits: no growth while it is written
        m_text.push_back('{');
    }

    JSONLine &raw(const char *key, QByteArrayView json)
    {
        if (m_text.size() > 1)
            m_text.push_back(',');
        m_text.push_back('"');
        m_text.append(key);
        m_text.append("\":", 2);
        m_text.append(json.data(), size_t(json.size()));
        return *this;
    }
    JSONLine &number(const char *key, double value)
    {
        if (!std::isfinite(value))
            return raw(key, "null");
        char buffer[32];
        // Whole numbers that a double holds exactly are written as plain integers.
        const auto end = std::abs(value) <= 9007199254740992.0 && value == std::trunc(value)
            ? std::to_chars(buffer, buffer + sizeof buffer, qint64(value)).ptr
            : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return raw(key, QByteArrayView(buffer, end - buffer));
    }
    JSONLine &boolean(const char *key, bool value) { return raw(key, value ? "true" : "false"); }
    JSONLine &text(const char *key, const QString &value) { return raw(key, quoted(value)); }
    template<typename T>
    JSONLine &optional(const char *key, const std::optional<T> &value)
    {
        if constexpr (std::is_same_v<T, QString>)
            return value ? text(key, *value) : *this;
        else
            return value ? number(key, double(*value)) : *this;
    }
    [[nodiscard]] QByteArray done()
    {
        m_text.push_back('}');
        return QByteArray(m_text.data(), qsizetype(m_text.size()));
    }

    /** `value` as a JSON string. */
    static QByteArray quoted(const QString &value)
    {
        QByteArray out("\"");
        for (const char c : value.toUtf8()) {
            if (c == '"' || c == '\\')
                out.append('\\').append(c);
            else if (static_cast<unsigned char>(c) < 0x20)
                out.append("\\u00").append("0123456789abcdef"[(c >> 4) & 15]).append("0123456789abcdef"[c & 15]);
            else
                out.append(c);
        }
        return out.append('"');
    }

private:
    std::string m_text;
};

/** One boat value of the store: its property name, change signal and current JSON text. */
struct Watched
{
    const char *name;
    void (BoatDataStore::*changed)();
    std::function<QByteArray(const BoatDataStore &)> value;
};

QByteArray jsonNumber(std::optional<double> value)
{
    return value ? JSONLine().number("v", *value).done().mid(5).chopped(1) : QByteArray("null");
}

template<typename T>
std::function<QByteArray(const BoatDataStore &)> reader(std::optional<T> (BoatDataStore::*getter)() const)
{
    return [getter](const BoatDataStore &store) {
        const std::optional<T> value = (store.*getter)();
        return jsonNumber(value ? std::optional<double>(double(*value)) : std::nullopt);
    };
}

QByteArray waypointJSON(const std::optional<PlotterWaypoint> &waypoint)
{
    if (!waypoint)
        return "null";
    return JSONLine()
        .optional("name", waypoint->name)
        .optional("lat", waypoint->latitude)
        .optional("lon", waypoint->longitude)
        .optional("distanceNm", waypoint->distanceNm)
        .optional("bearingDeg", waypoint->bearingTrue)
        .optional("closingSpeedKn", waypoint->closingSpeed)
        .boolean("arrived", waypoint->arrived)
        .done();
}

const std::vector<Watched> &watched()
{
    using S = BoatDataStore;
    static const std::vector<Watched> table = {
        {"latitude", &S::latitudeChanged, reader(&S::latitude)},
        {"longitude", &S::longitudeChanged, reader(&S::longitude)},
        {"gpsFix", &S::gpsFixChanged, [](const S &s) { return QByteArray(s.gpsFix() ? "true" : "false"); }},
        {"fixMode", &S::fixModeChanged, reader(&S::fixMode)},
        {"satelliteCount", &S::satelliteCountChanged, reader(&S::satelliteCount)},
        {"satellitesInView", &S::satellitesInViewChanged, reader(&S::satellitesInView)},
        {"hdop", &S::hdopChanged, reader(&S::hdop)},
        {"pdop", &S::pdopChanged, reader(&S::pdop)},
        {"altitude", &S::altitudeChanged, reader(&S::altitude)},
        {"gpsTime", &S::gpsTimeChanged,
         [](const S &s) {
             return s.gpsTime() ? JSONLine::quoted(s.gpsTime()->toString(Qt::ISODateWithMs)) : QByteArray("null");
         }},
        {"sog", &S::sogChanged, reader(&S::sog)},
        {"cog", &S::cogChanged, reader(&S::cog)},
        {"heading", &S::headingChanged, reader(&S::heading)},
        {"headingMagnetic", &S::headingMagneticChanged, reader(&S::headingMagnetic)},
        {"headingTrue", &S::headingTrueChanged, reader(&S::headingTrue)},
        {"magneticVariation", &S::magneticVariationChanged, reader(&S::magneticVariation)},
        {"stw", &S::stwChanged, reader(&S::stw)},
        {"apparentWindAngle", &S::apparentWindAngleChanged, reader(&S::apparentWindAngle)},
        {"apparentWindSpeed", &S::apparentWindSpeedChanged, reader(&S::apparentWindSpeed)},
        {"trueWindAngle", &S::trueWindAngleChanged, reader(&S::trueWindAngle)},
        {"trueWindSpeed", &S::trueWindSpeedChanged, reader(&S::trueWindSpeed)},
        {"trueWindDirectionReported", &S::trueWindDirectionReportedChanged, reader(&S::trueWindDirectionReported)},
        {"depth", &S::depthChanged, reader(&S::depth)},
        {"waterTemperature", &S::waterTemperatureChanged, reader(&S::waterTemperature)},
        {"airTemperature", &S::airTemperatureChanged, reader(&S::airTemperature)},
        {"pressure", &S::pressureChanged, reader(&S::pressure)},
        {"humidity", &S::humidityChanged, reader(&S::humidity)},
        {"rudder", &S::rudderChanged, reader(&S::rudder)},
        {"roll", &S::rollChanged, reader(&S::roll)},
        {"pitch", &S::pitchChanged, reader(&S::pitch)},
        {"rateOfTurn", &S::rateOfTurnChanged, reader(&S::rateOfTurn)},
        {"rpm", &S::rpmChanged, reader(&S::rpm)},
        {"batteryVolts", &S::batteryVoltsChanged, reader(&S::batteryVolts)},
        {"fuelLevel", &S::fuelLevelChanged, reader(&S::fuelLevel)},
        {"logTotal", &S::logTotalChanged, reader(&S::logTotal)},
        {"logTrip", &S::logTripChanged, reader(&S::logTrip)},
        {"crossTrack", &S::crossTrackChanged, reader(&S::crossTrack)},
        {"plotterWaypoint", &S::plotterWaypointChanged, [](const S &s) { return waypointJSON(s.plotterWaypoint()); }},
        {"ownMMSI", &S::ownMMSIChanged, reader(&S::ownMMSI)},
    };
    return table;
}

} // namespace

NMEADecodeOutput::NMEADecodeOutput(BoatDataStore &store, Sink sink, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_sink(std::move(sink))
{
    for (const Watched &entry : watched()) {
        connect(&m_store, entry.changed, this, [this, &entry] {
            m_sink(JSONLine()
                       .raw("kind", "\"boat\"")
                       .raw("field", JSONLine::quoted(QString::fromLatin1(entry.name)))
                       .raw("value", entry.value(m_store))
                       .done());
        });
    }
}

void NMEADecodeOutput::writeAIS(const AISParser::Message &message)
{
    m_sink(aisJSON(message));
}

QByteArray NMEADecodeOutput::aisJSON(const AISParser::Message &message)
{
    JSONLine line;
    line.raw("kind", "\"ais\"").number("type", message.type).number("mmsi", message.mmsi).boolean("own", message.own);
    if (!message.record)
        return line.done();
    const AISTargetInfo &t = *message.record;
    return line.boolean("classB", t.isClassB)
        .optional("lat", t.latitude)
        .optional("lon", t.longitude)
        .optional("sogKn", t.sog)
        .optional("cogDeg", t.cog)
        .optional("headingDeg", t.heading)
        .optional("rateOfTurnDegPerMin", t.rateOfTurn)
        .optional("navStatus", t.navStatus)
        .optional("name", t.name)
        .optional("callsign", t.callsign)
        .optional("shipType", t.shipType)
        .optional("lengthM", t.lengthM)
        .optional("beamM", t.beamM)
        .optional("destination", t.destination)
        .done();
}
