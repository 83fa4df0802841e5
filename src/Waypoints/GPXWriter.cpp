#include "GPXWriter.h"

#include "Core/Fmt.h"
#include "Waypoints/NavStyle.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <charconv>

namespace GPXWriter {

namespace {

const QString kGPXNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");

void gpxLine(QString &out, int indent, const QString &text)
{
    out += QString(indent, u' ');
    out += text;
    out += u'\n';
}

QString gpxElement(const QString &name, const QString &text)
{
    return u'<' + name + u'>' + xml(text) + u"</" + name + u'>';
}

QString gpxPointTag(const QString &name, double lat, double lon)
{
    // The schema's longitude runs from -180 included to 180 excluded: the same meridian.
    const double written = lon == 180 ? -180 : lon;
    return u'<' + name + u" lat=\"" + coordinate(lat) + u"\" lon=\"" + coordinate(written) + u"\">";
}

/** True for a UTF-16 unit XML 1.0 accepts on its own: not a control but tab and line ends, not U+FFFE or U+FFFF. */
bool gpxAllowedUnit(char16_t u)
{
    return u == 0x09 || u == 0x0a || u == 0x0d || (u >= 0x20 && u != 0xfffe && u != 0xffff);
}

void gpxRoutePoint(QString &out, const RoutePlanPoint &point)
{
    gpxLine(out, 4, gpxPointTag(QStringLiteral("rtept"), point.lat, point.lon));
    gpxLine(out, 6, gpxElement(QStringLiteral("name"), point.name));
    gpxLine(out, 4, QStringLiteral("</rtept>"));
}

} // namespace

QString document(const QString &name, const std::vector<SavedWaypoint> &waypoints,
                 const std::vector<WaypointRoutePlan> &plans, const QDateTime &date)
{
    QString out;
    gpxLine(out, 0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    gpxLine(out, 0, u"<gpx version=\"1.1\" creator=\"Pelorin\" xmlns=\"" + kGPXNamespace + u"\">");
    gpxLine(out, 2, QStringLiteral("<metadata>"));
    gpxLine(out, 4, gpxElement(QStringLiteral("name"), name));
    gpxLine(out, 4, gpxElement(QStringLiteral("time"),
                               date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))));
    gpxLine(out, 2, QStringLiteral("</metadata>"));
    for (const SavedWaypoint &waypoint : waypoints) {
        gpxLine(out, 2, gpxPointTag(QStringLiteral("wpt"), waypoint.lat, waypoint.lng));
        gpxLine(out, 4, gpxElement(QStringLiteral("name"), waypoint.name));
        gpxLine(out, 4, gpxElement(QStringLiteral("sym"), NavStyle::symbolLabel(waypoint.symbol)));
        gpxLine(out, 2, QStringLiteral("</wpt>"));
    }
    for (const WaypointRoutePlan &plan : plans) {
        gpxLine(out, 2, QStringLiteral("<rte>"));
        gpxLine(out, 4, gpxElement(QStringLiteral("name"), plan.name));
        if (plan.origin)
            gpxRoutePoint(out, *plan.origin);
        for (const RoutePlanPoint &point : plan.waypoints)
            gpxRoutePoint(out, point);
        gpxRoutePoint(out, plan.destination);
        gpxLine(out, 2, QStringLiteral("</rte>"));
    }
    gpxLine(out, 0, QStringLiteral("</gpx>"));
    return out;
}

QString fileName(const QString &name)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString slug = Fmt::foldDiacritics(name).toLower().replace(others, QStringLiteral("-"));
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return u"pelorin-" + (slug.isEmpty() ? QStringLiteral("waypoints") : slug) + u".gpx";
}

QString xml(const QString &text)
{
    // Characters XML 1.0 forbids (most controls, lone surrogates, U+FFFE, U+FFFF) are dropped:
    // a reader stops at the first one, and no escape can carry them.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (!QChar::isSurrogate(u) && gpxAllowedUnit(u)) {
            out += text[i];
        }
    }
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&apos;"));
    return out;
}

QString coordinate(double value)
{
    // to_chars ignores the C locale, which QCoreApplication sets from the environment.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool save(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace GPXWriter
