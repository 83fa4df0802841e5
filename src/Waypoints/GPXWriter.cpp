/*
 * Builds a GPX text in one string and saves it as UTF-8, the encoding its first line declares.
 * document() writes metadata, waypoints and routes through gpxLine(), so indentation and line
 * feeds come from one place, and free text passes through gpxElement(), which escapes it.
 * fileName() and save() are separate steps for the caller to combine with it.
 */
#include "GPXWriter.h"

#include "Core/AtomicFile.h"
#include "Core/Fmt.h"
#include "Core/GPXText.h"
#include "Waypoints/NavStyle.h"

#include <QtCore/QRegularExpression>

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
    // The text is escaped but the tag name is not, so callers pass fixed names.
    return u'<' + name + u'>' + GPXText::escaped(text) + u"</" + name + u'>';
}

QString gpxPointTag(const QString &name, double lat, double lon)
{
    return u'<' + name + u" lat=\"" + GPXText::degrees(lat) + u"\" lon=\"" + GPXText::longitude(lon) + u"\">";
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
    // The "Z" is quoted text in the format and converts nothing, so the date must be turned to UTC
    // first.
    gpxLine(out, 4, gpxElement(QStringLiteral("time"),
                               date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))));
    gpxLine(out, 2, QStringLiteral("</metadata>"));
    // The GPX 1.1 schema fixes the order: waypoints before routes, and a point's name before its
    // symbol.
    for (const SavedWaypoint &waypoint : waypoints) {
        gpxLine(out, 2, gpxPointTag(QStringLiteral("wpt"), waypoint.lat, waypoint.lng));
        gpxLine(out, 4, gpxElement(QStringLiteral("name"), waypoint.name));
        gpxLine(out, 4, gpxElement(QStringLiteral("sym"), NavStyle::symbolLabel(waypoint.symbol)));
        gpxLine(out, 2, QStringLiteral("</wpt>"));
    }
    for (const WaypointRoutePlan &plan : plans) {
        gpxLine(out, 2, QStringLiteral("<rte>"));
        gpxLine(out, 4, gpxElement(QStringLiteral("name"), plan.name));
        // The order of the points is the course of the route; without an origin it starts at the
        // first passage point, or at the destination when there is none.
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
    // Each run of other characters becomes one hyphen: "Tour 2 (Brest)" gives "tour-2-brest-",
    // trimmed below to "tour-2-brest". A name such as "!!!" ends up empty and takes the default.
    QString slug = Fmt::foldDiacritics(name).toLower().replace(others, QStringLiteral("-"));
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return u"pelorin-" + (slug.isEmpty() ? QStringLiteral("waypoints") : slug) + u".gpx";
}

bool save(const QString &path, const QString &text)
{
    return AtomicFile::writeUserFile(path, text.toUtf8());
}

} // namespace GPXWriter
