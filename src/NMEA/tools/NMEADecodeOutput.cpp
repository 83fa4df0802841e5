/*
 * Writes decoded data as single-line JSON objects and passes each to a sink. Boat values are
 * driven by a static table that pairs a store signal with a function rendering the current value;
 * the constructor connects every entry, so a change in the store produces a line at once. AIS
 * messages do not pass through the store: the caller hands them to writeAIS. Both paths build
 * their text with JSONLine, which puts in separators and braces as members are chained and ends
 * with done().
 */
#include "NMEA/tools/NMEADecodeOutput.h"

#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/** One JSON object written member by member; numbers in their shortest round-trip form. */
class JSONLine
{
public:
    JSONLine() { m_text.append('{'); }

    // `json` is copied in as it stands, so it must already be valid JSON: a string has to arrive
    // with its quotes.
    JSONLine &raw(const char *key, QByteArrayView json)
    {
        this->key(key);
        m_text.append(json.data(), json.size());
        return *this;
    }
    JSONLine &number(const char *key, double value)
    {
        // JSON has no notation for NaN or infinity, so they become null.
        if (!std::isfinite(value))
            return raw(key, "null");
        char buffer[32];
        return raw(key, QByteArrayView(buffer, writeNumber(buffer, value) - buffer));
    }
    /** A finite `value` into `buffer` (32 bytes); its end. Whole numbers a double holds exactly are plain integers. */
    static char *writeNumber(char *buffer, double value)
    {
        // The bound is 2 to the power 53. Without the integer branch, to_chars picks the shorter
        // notation and would write 100000 as "1e+05"; here it gives "100000", while 12.5 takes the
        // other branch and stays "12.5". No terminator is written, hence the returned end pointer.
        return std::abs(value) <= 9007199254740992.0 && value == std::trunc(value)
            ? std::to_chars(buffer, buffer + 32, qint64(value)).ptr
            : std::to_chars(buffer, buffer + 32, value).ptr;
    }
    JSONLine &boolean(const char *key, bool value) { return raw(key, value ? "true" : "false"); }
    JSONLine &text(const char *key, const QString &value)
    {
        this->key(key);
        appendQuoted(m_text, value);
        return *this;
    }
    template<typename T>
    JSONLine &optional(const char *key, const std::optional<T> &value)
    {
        // The choice must be made at compile time, since the conversion to double would not
        // compile for a QString. An absent value leaves the member out entirely, unlike a
        // non-finite number, which is written as null.
        if constexpr (std::is_same_v<T, QString>)
            return value ? text(key, *value) : *this;
        else
            return value ? number(key, double(*value)) : *this;
    }
    [[nodiscard]] QByteArray done()
    {
        // Closes the object, so it must be the last call, made once. The returned array owns its
        // bytes and outlives the JSONLine.
        m_text.append('}');
        return QByteArray(m_text.constData(), m_text.size());
    }

    /** `value` as a JSON string. */
    static QByteArray quoted(const QString &value)
    {
        Text text;
        appendQuoted(text, value);
        return QByteArray(text.constData(), text.size());
    }

private:
    // An AIS line with its names fits on the stack: a line costs one allocation, its result.
    using Text = QVarLengthArray<char, 384>;

    void key(const char *key)
    {
        // The constructor has already written the opening brace, so a size above 1 means that a
        // member precedes and a comma is due.
        if (m_text.size() > 1)
            m_text.append(',');
        m_text.append('"');
        // Keys are not escaped; they must be plain names without quotes, backslashes or control
        // characters.
        m_text.append(key, qsizetype(std::strlen(key)));
        m_text.append("\":", 2);
    }

    static void appendQuoted(Text &out, const QString &value)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        out.append('"');
        const auto escape = [&out](char c) {
            if (c == '"' || c == '\\') {
                out.append('\\');
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative, pass for control characters and be escaped one by one.
                out.append(c);
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out.append("\\u00", 4);
                out.append(kHex[(c >> 4) & 15]);
                out.append(kHex[c & 15]);
            } else {
                out.append(c);
            }
        };
        // Pure ASCII text is narrowed character by character, which spares the temporary array
        // that toUtf8() creates. Other text goes through UTF-8, so "é" is written as its two
        // bytes, unescaped.
        bool ascii = true;
        for (const QChar c : value)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (const QChar c : value)
                escape(char(c.unicode()));
        } else {
            for (const char c : value.toUtf8())
                escape(c);
        }
        out.append('"');
    }

    Text m_text;
};

/** One boat value of the store: its property name, change signal and current JSON text. */
struct Watched
{
    const char *name;
    void (BoatDataStore::*changed)();
    std::function<QByteArray(const BoatDataStore &)> value;
};

// A missing value becomes null here rather than being left out, so that a boat value that
// disappears still gives a line saying so.
QByteArray jsonNumber(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QByteArray("null");
    char buffer[32];
    return QByteArray(buffer, JSONLine::writeNumber(buffer, *value) - buffer);
}

/** `time` as Qt writes it in ISO 8601 with milliseconds, quoted; a UTC time of years 0-9999 without Qt's formatter. */
QByteArray jsonTime(const QDateTime &time)
{
    const QDate date = time.date();
    if (time.timeSpec() != Qt::UTC || date.year() < 0 || date.year() > 9999)
        return JSONLine::quoted(time.toString(Qt::ISODateWithMs));
    const QTime clock = time.time();
    char text[32];
    // The year limits above keep the text at 26 characters, quotes included, which fits the buffer
    // with its terminator. `size` does not count that terminator.
    const int size = std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\"", date.year(), date.month(),
                                   date.day(), clock.hour(), clock.minute(), clock.second(), clock.msec());
    return QByteArray(text, size);
}

template<typename T>
std::function<QByteArray(const BoatDataStore &)> reader(std::optional<T> (BoatDataStore::*getter)() const)
{
    // Holds only the getter's member pointer and is handed the store at each call. Each numeric
    // type is widened to double, so one formatter serves them all.
    return [getter](const BoatDataStore &store) {
        const std::optional<T> value = (store.*getter)();
        return jsonNumber(value ? std::optional<double>(double(*value)) : std::nullopt);
    };
}

QByteArray waypointJSON(const std::optional<PlotterWaypoint> &waypoint)
{
    if (!waypoint)
        return "null";
    // The chained calls return references to a temporary that lives until the end of the
    // statement; done() copies the bytes out before it goes. Unknown members are omitted, but
    // "arrived" is present for every waypoint.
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
    // Built at the first call and kept until the program ends. The connections made in the
    // constructor refer to its entries, so it must stay static and must not be altered afterwards.
    // Values that are not optional numbers have their own lambda in place of reader().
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
             return s.gpsTime() ? jsonTime(*s.gpsTime()) : QByteArray("null");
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
        // Capturing `entry` by reference is valid after the loop because it refers to the static
        // table's element. The name is quoted once per connection rather than at each change. A
        // change of depth to 4.2 gives {"kind":"boat","field":"depth","value":4.2}. Values already
        // in the store when this connects give no line until they change.
        connect(&m_store, entry.changed, this, [this, &entry, field = JSONLine::quoted(QString::fromLatin1(entry.name))] {
            m_sink(JSONLine().raw("kind", "\"boat\"").raw("field", field).raw("value", entry.value(m_store)).done());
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
    // A message without a target record ends here, with just its kind, type, MMSI and own flag.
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
