/*
 * Turns the sampled steps of a route into the texts and colours of the roadbook, for the table
 * through `cells` and for the list through `listRow`. Both build on the same small functions for
 * position, sail, manoeuvre and colour, so a step reads alike in either layout. `columnChars` then
 * measures some of these texts so that the table can share out its width. The only data kept
 * between calls is constant.
 */
#include "Routing/Results/RtRoadbook.h"

#include "Core/Fmt.h"

#include "Routing/RoutingFormat.h"
#include "Routing/RtRouteStyle.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kRoadbookDash = u"—"_s;

/** The value with `digits` decimals and its unit; the dash alone when there is no value. */
QString roadbookFigure(std::optional<double> value, int digits, const QString &unit)
{
    // A plain double converts to the optional, so a NaN can arrive inside a present value and
    // needs its own test. The unit goes with the number: a missing value gives a bare dash, not "—
    // kn".
    if (!value || !std::isfinite(*value))
        return kRoadbookDash;
    return RoutingFormat::number(value, digits) + unit;
}

/** An optional figure that is there and a number. */
bool roadbookKnown(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

} // namespace

namespace RtRoadbook {

std::vector<RtRouteTimeMarker> markers(const std::vector<RtRoutePoint> &points, int intervalMinutes)
{
    return RtRouteSampling::atIsochroneInterval(points, intervalMinutes);
}

QString elapsed(const RtRouteTimeMarker &marker)
{
    // `Fmt::duration` is given seconds: 135 minutes become 8100 s, written "+2 h 15 min".
    return u'+' + Fmt::duration(double(marker.elapsedMinutes) * 60, Fmt::DurationStyle::Elapsed);
}

QString position(const RtRoutePoint &point)
{
    if (!std::isfinite(point.lat) || !std::isfinite(point.lon))
        return kRoadbookDash;
    return Fmt::coordinate(point.lat, point.lon);
}

QString wholeDegrees(double degrees)
{
    return Fmt::angle(degrees);
}

QString pointOfSail(const RtRoutePoint &point)
{
    // The engine is tested first because a step under engine has a label even when its wind angle
    // is not a number.
    if (!point.engine && !std::isfinite(point.twaDeg))
        return kRoadbookDash;
    return RtRouteStyle::sailingPointLabel(point);
}

QString propulsion(const RtRoutePoint &point)
{
    if (point.engine)
        return u"Moteur"_s;
    return point.sail.value_or(u"Voile"_s);
}

QString manoeuvre(const RtRoutePoint &point)
{
    const QString text = point.manoeuvre.value_or(QString());
    if (text == u"tack")
        return u"Virement"_s;
    if (text == u"gybe")
        return u"Empannage"_s;
    return kRoadbookDash;
}

QString pointOfSailColor(const RtRoutePoint &point)
{
    if (point.engine)
        return kEngineHex;
    if (!std::isfinite(point.twaDeg))
        return kNoBandHex;
    return RtRouteStyle::distributionColors().value(RtRouteStyle::sailingKey(point.twaDeg), kNoBandHex);
}

QString propulsionColor(const RtRoutePoint &point)
{
    if (point.engine)
        return kEngineHex;
    // The key is built from the displayed text, so a step with no sail name is coloured as
    // "sail:Voile". Changing the wording in `propulsion` also changes the colour looked up here.
    const QString key = u"sail:"_s + propulsion(point);
    if (key == u"sail:Hors plage")
        return kOutOfRangeHex;
    return RtRouteStyle::laneHex(RtRouteStyle::traceHue(key));
}

QString windColor(double knots)
{
    return std::isfinite(knots) ? RtRouteStyle::windHex(knots) : kInk;
}

QString speedColor(double knots)
{
    return std::isfinite(knots) ? RtRouteStyle::sogHex(knots) : kInk;
}

const QStringList &headers()
{
    // Built on the first call and then shared by reference. `cells` and the indexes in
    // `columnChars` follow this order, so a column moved here must move in all three.
    static const QStringList texts{u"Isochrone"_s, u"Date / heure"_s, u"Position"_s, u"Allure"_s,
                                   u"Voile / moteur"_s, u"Cap"_s, u"COG"_s, u"STW"_s, u"SOG"_s, u"TWS"_s,
                                   u"TWD"_s, u"TWA"_s, u"Rafale"_s, u"Mer"_s, u"Courant"_s, u"Manœuvre"_s};
    return texts;
}

std::array<Cell, kColumnCount> cells(const RtRouteTimeMarker &marker)
{
    const RtRoutePoint &p = marker.point;
    const QString kn = u" kn"_s;
    // One entry per column of `headers`. The compiler rejects a seventeenth entry, but a forgotten
    // one shifts the later columns and leaves the last cell empty.
    return {{
        {elapsed(marker), kBrand},
        {RoutingFormat::date(p.time), kInk},
        {position(p), kInk},
        {pointOfSail(p), pointOfSailColor(p)},
        {propulsion(p), propulsionColor(p)},
        {wholeDegrees(p.headingDeg), kInk},
        {wholeDegrees(p.cogDeg), kInk},
        {roadbookFigure(p.stwKn, 1, kn), kInk},
        {roadbookFigure(p.sogKn, 1, kn), speedColor(p.sogKn)},
        {roadbookFigure(p.twsKn, 1, kn), windColor(p.twsKn)},
        {wholeDegrees(p.twdFromDeg), kInk},
        {wholeDegrees(p.twaDeg), kInk},
        {roadbookFigure(p.gustKn, 1, kn), roadbookKnown(p.gustKn) ? windColor(*p.gustKn) : kInk},
        {roadbookFigure(p.waveM, 1, u" m"_s), kInk},
        {roadbookFigure(p.currentKn, 1, kn), kInk},
        {manoeuvre(p), kBrand},
    }};
}

ListRow listRow(const RtRouteTimeMarker &marker)
{
    const RtRoutePoint &p = marker.point;
    ListRow row;
    row.barColor = pointOfSailColor(p);
    row.elapsed = elapsed(marker);
    row.date = RoutingFormat::date(p.time);
    row.line.push_back({pointOfSail(p), pointOfSailColor(p)});
    // Under engine the first part already says "Moteur", which `propulsion` would repeat.
    if (!p.engine)
        row.line.push_back({propulsion(p), propulsionColor(p)});
    if (p.manoeuvre)
        row.line.push_back({manoeuvre(p), kBrand});

    // Wind and gust share one figure: 18 and 24 knots read "18/24", or just "18" without a known
    // gust. The colour follows the wind alone.
    QString wind = RoutingFormat::number(p.twsKn, 0);
    if (roadbookKnown(p.gustKn))
        wind += u'/' + RoutingFormat::number(p.gustKn, 0);
    row.figures = {{
        {u"SOG"_s, RoutingFormat::number(p.sogKn, 1), speedColor(p.sogKn)},
        {u"TWS"_s, wind, windColor(p.twsKn)},
        {u"Cap"_s, wholeDegrees(p.headingDeg), kInk},
        {u"Mer"_s, roadbookFigure(p.waveM, 1, u" m"_s), kInk},
    }};

    const QString gust = roadbookKnown(p.gustKn) ? RoutingFormat::number(p.gustKn, 1) : kRoadbookDash;
    row.details = {{
        {u"Position"_s, position(p)},
        {u"Voile / moteur"_s, propulsion(p)},
        {u"Cap / COG"_s, wholeDegrees(p.headingDeg) + u" / "_s + wholeDegrees(p.cogDeg)},
        {u"STW / SOG"_s, RoutingFormat::number(p.stwKn, 1) + u" / "_s + RoutingFormat::number(p.sogKn, 1) + u" kn"_s},
        {u"TWS / rafale"_s, RoutingFormat::number(p.twsKn, 1) + u" / "_s + gust + u" kn"_s},
        {u"TWD / TWA"_s, wholeDegrees(p.twdFromDeg) + u" / "_s + wholeDegrees(p.twaDeg)},
        {u"Mer / courant"_s, roadbookFigure(p.waveM, 1, u" m"_s) + u" / "_s + roadbookFigure(p.currentKn, 1, u" kn"_s)},
        {u"Manœuvre"_s, manoeuvre(p)},
    }};
    return row;
}

QList<int> columnChars(const std::vector<RtRouteTimeMarker> &markers)
{
    // the widest a column's text gets on a real route; a longer one is elided
    // the position as Fmt::coordinate writes it, "47°30,000 N  003°15,000 W"
    QList<int> chars{4, 20, 25, 12, 5, 4, 4, 7, 7, 7, 4, 5, 7, 6, 7, 9};
    // Without rows the fixed widths stand, and `RtRoadbookModel` starts with them. With rows,
    // columns 0, 1, 2 and 4 are measured and the others keep theirs.
    if (markers.empty())
        return chars;
    chars[0] = int(elapsed(markers.back()).size());
    // the dates and positions of this route, whole: the room they do not take goes to the others
    chars[1] = 1;
    // Here 1 also means "not yet measured". It stays 1, the length of the dash, when no row has a
    // finite position.
    chars[2] = 1;
    constexpr int kWidestSail = 32;
    const auto date = [&chars](const RtRouteTimeMarker &marker) {
        chars[1] = std::max(chars[1], int(RoutingFormat::date(marker.point.time).size()));
    };
    for (size_t i = 0; i < markers.size(); ++i) {
        const RtRoutePoint &point = markers[i].point;
        // a date's text changes with its day alone, and a day of UTC holds at most two local
        // days, one at each end of its rows: those are the dates written
        const QStringView day = QStringView(point.time).left(10);
        // The test for row 0 comes first because `i - 1` would wrap around on an unsigned index.
        // Three UTC days of 48 rows each format six dates instead of 144.
        if (i == 0 || QStringView(markers[i - 1].point.time).left(10) != day)
            date(markers[i]);
        if (i + 1 == markers.size() || QStringView(markers[i + 1].point.time).left(10) != day)
            date(markers[i]);
        // Fmt::coordinate writes every position at one width (its degrees padded): the first tells it
        if (chars[2] == 1 && std::isfinite(point.lat) && std::isfinite(point.lon))
            chars[2] = int(position(point).size());
        // "Voile" fits the starting 5 characters, "Moteur" raises the width to 6, and a name of 40
        // counts as 32, which limits the room one long name can take.
        chars[4] = std::max(chars[4], std::min(int(propulsion(point).size()), kWidestSail));
    }
    return chars;
}

QString subtitle(int intervalMinutes, qsizetype rows)
{
    return u"Une ligne par isochrone · pas de "_s + QString::number(intervalMinutes) + u" min · "_s + Fmt::count(rows, u"point"_s, u"points"_s);
}

} // namespace RtRoadbook
