/*
 * Streams through a GPX byte array and turns its points into import rows. read() drives a
 * QXmlStreamReader and hands each element start, text and element end to Delegate, which holds one
 * open point at a time and stores it when its element closes; afterwards the points are cut to
 * kMaxRows and written as rows. number() and shortestText() convert coordinates from and to text,
 * so a row shows the parsed value, not the file's spelling.
 */
#include "GPXReader.h"

#include <QtCore/QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <optional>

namespace GPXReader {

namespace {

/** An attribute value without the XML white space around it, as the schema reads a decimal. */
QStringView gpxCollapsed(QStringView text)
{
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!text.isEmpty() && space(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && space(text.back()))
        text.chop(1);
    return text;
}

struct GPXPoint
{
    QString name;
    double lat = 0;
    double lon = 0;
};

/** The state of one reading: completed points, the point now open and its name. */
class Delegate
{
public:
    void startElement(QStringView local, const QXmlStreamAttributes &attributes)
    {
        if ((local == u"wpt" || local == u"rtept" || local == u"trkpt") && !attributes.isEmpty()) {
            const auto lat = number(gpxCollapsed(attributes.value(QLatin1StringView("lat"))));
            const auto lon = lat ? number(gpxCollapsed(attributes.value(QLatin1StringView("lon")))) : std::nullopt;
            // Written as accepted ranges, so that a NaN, which number() gives for the text "nan",
            // fails them. A point that fails is not opened.
            if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180) {
                m_current = Current{local.toString(), *lat, *lon};
                // Without this, a nameless point would take the name of the one before it.
                m_name.clear();
                return;
            }
        }
        // Names count only while a point is open, which keeps out those of the metadata, a route
        // or a track.
        if (local == u"name" && m_current)
            m_inName = true;
    }

    void characters(QStringView text)
    {
        if (m_inName)
            m_name += text;
    }

    void endElement(QStringView local)
    {
        if (local == u"name")
            m_inName = false;
        // A point is stored only at its own end tag, so one cut off by malformed XML never reaches
        // the result.
        if (m_current && m_current->kind == local) {
            GPXPoint point{m_name.trimmed(), m_current->lat, m_current->lon};
            (local == u"trkpt" ? m_trackPoints : m_points).push_back(std::move(point));
            m_current.reset();
        }
    }

    [[nodiscard]] const std::vector<GPXPoint> &result() const { return m_points.empty() ? m_trackPoints : m_points; }

private:
    struct Current
    {
        QString kind;
        double lat;
        double lon;
    };
    std::vector<GPXPoint> m_points;
    std::vector<GPXPoint> m_trackPoints;
    std::optional<Current> m_current;
    QString m_name;
    bool m_inName = false;
};

QStringView gpxLocalName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

} // namespace

std::optional<double> number(QStringView text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    // The plus is skipped only when no minus follows: "+5" reads as 5, while "+-5" keeps its plus
    // and is refused.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin; // from_chars takes no plus sign; a C reading does
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // ptr must reach the end, so "12abc" is refused rather than read as 12; a value outside the
    // range of a double is refused as well.
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

QString shortestText(double value)
{
    // Room for any finite double written in full: DBL_MAX has 309 digits before the point.
    char buffer[400];
    const bool exponent = value != 0 && std::abs(value) < 1e-4;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!exponent && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::vector<WaypointImportRow> rows(const QByteArray &bytes)
{
    return read(bytes).rows;
}

Reading read(const QByteArray &bytes)
{
    Delegate delegate;
    QXmlStreamReader reader(bytes);
    // With namespace processing off, a prefix that no declaration binds is not an error, and
    // qualifiedName() keeps the prefix for gpxLocalName() to cut.
    reader.setNamespaceProcessing(false);
    // An error, raised here or by the parser, makes atEnd() true and ends the loop; the points
    // already stored stay.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // An entity declared in the file could expand without bound: such a file is not read.
            if (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty())
                reader.raiseError(QStringLiteral("DTD"));
            break;
        case QXmlStreamReader::StartElement:
            delegate.startElement(gpxLocalName(reader.qualifiedName()), reader.attributes());
            break;
        case QXmlStreamReader::Characters:
            delegate.characters(reader.text()); // CDATA is text too
            break;
        case QXmlStreamReader::EndElement:
            delegate.endElement(gpxLocalName(reader.qualifiedName()));
            break;
        default:
            break;
        }
    }
    const std::vector<GPXPoint> &points = delegate.result();
    Reading reading;
    // Signed arithmetic keeps the difference from wrapping: 620 points leave out 120, and 3 points
    // give -497, raised to 0.
    reading.leftOut = std::max<qsizetype>(0, qsizetype(points.size()) - kMaxRows);
    std::vector<WaypointImportRow> &out = reading.rows;
    const qsizetype count = std::min<qsizetype>(qsizetype(points.size()), kMaxRows);
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const GPXPoint &point = points[i];
        WaypointImportRow row;
        row.id = u"row-" + QString::number(i);
        // The number is the point's position, not a count of unnamed ones: an unnamed third point
        // is row-2 and "Waypoint 3".
        row.name = point.name.isEmpty() ? u"Waypoint " + QString::number(i + 1) : point.name;
        row.lat = shortestText(point.lat);
        row.lng = shortestText(point.lon);
        row.source = QStringLiteral("GPX");
        row.selected = true;
        out.push_back(std::move(row));
    }
    return reading;
}

} // namespace GPXReader
