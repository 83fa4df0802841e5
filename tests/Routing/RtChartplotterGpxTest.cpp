/*
 * Checks the GPX text that a computed route becomes for a chart plotter: at most 100 named points
 * from START to FINISH, with the passage points kept. The tables hand a route, its ends and its
 * passage points to build(), then read the text back in two independent ways, with Qt's XML reader
 * and with the gpsbabel program, besides checking it against the schema. The reduction of long
 * routes is compared with Boost.Geometry, and one whole file with a fixed text. Names and
 * passageAnchors() are tested on their own inputs. gpsbabel must be installed, as the validation
 * starts it.
 */
#include "Routing/RtChartplotterGpx.h"

#include "../Waypoints/WaypointGpxSchema.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// This is 2025-07-05T07:20:00.123Z. A fixed moment keeps the file's time and the date in its name
// the same on each run.
const QDateTime kGpxGenerated = QDateTime::fromMSecsSinceEpoch(1'751'700'000'123, Qt::UTC);
const RouteLocation kGpxOrigin{46.15, -1.15, u"La Rochelle"_s};
const RouteLocation kGpxDestination{47.15, -2.15, u"Île d’Yeu"_s};

// Minutes count from 2025-07-01T08:00:00Z, which is 1'751'356'800'000; the passage times below are
// built on the same number.
RtRoutePoint gpxPoint(double lat, double lon, qint64 minute = 0)
{
    RtRoutePoint point;
    point.lat = lat;
    point.lon = lon;
    point.time = RtISO8601::string(1'751'356'800'000 + minute * 60'000);
    return point;
}

/** `count` points strictly between the origin and the destination, on a gentle S curve. */
RtOptimizedRoute gpxRoute(int count)
{
    RtOptimizedRoute route;
    for (int i = 1; i <= count; ++i) {
        // Stays strictly between 0 and 1, so neither end is duplicated: nine points give 0.1 to
        // 0.9, and point i passes at minute i.
        const double f = double(i) / (count + 1);
        // The ends lie one degree apart in each direction, so f alone would draw a straight line;
        // the sine, close to one full period, bends the longitude only. Latitude therefore rises
        // at each point, which inRouteOrder relies on.
        route.points.push_back(gpxPoint(46.15 + f, -1.15 - f + 0.2 * std::sin(f * 6.283), i));
    }
    return route;
}

/** A route point as the file holds it. */
struct WrittenPoint
{
    QString lat;
    QString lon;
    QString name;
    friend bool operator==(const WrittenPoint &, const WrittenPoint &) = default;
};

std::vector<WrittenPoint> writtenPoints(const QString &text)
{
    std::vector<WrittenPoint> points;
    // Set only between the start and end of an rtept, so the name elements of the metadata and of
    // the route itself are passed over.
    std::optional<WrittenPoint> point;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rtept"_s)
            point = WrittenPoint{xml.attributes().value(u"lat"_s).toString(),
                                 xml.attributes().value(u"lon"_s).toString(), {}};
        else if (xml.isStartElement() && xml.name() == u"name"_s && point)
            point->name = xml.readElementText();
        else if (xml.isEndElement() && xml.name() == u"rtept"_s && point)
            points.push_back(*std::exchange(point, std::nullopt));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return points;
}

/** The route points gpsbabel reads back from the text, as it writes them again ("%.6f" and the name). */
std::vector<WrittenPoint> gpsbabelPoints(const QString &text)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"route.gpx"_s));
    // An empty list makes expectValidGpx fail, since the text it is compared with holds points.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    file.close();
    QProcess gpsbabel;
    // -r asks for routes, the only points in the file; the result goes to standard output as
    // comma-separated text.
    gpsbabel.start(u"gpsbabel"_s, {u"-r"_s, u"-i"_s, u"gpx"_s, u"-f"_s, file.fileName(), u"-o"_s, u"unicsv"_s, u"-F"_s, u"-"_s});
    EXPECT_TRUE(gpsbabel.waitForFinished(60'000));
    EXPECT_EQ(gpsbabel.exitCode(), 0) << gpsbabel.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(gpsbabel.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    std::vector<WrittenPoint> points;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // "No,Latitude,Longitude,Name": plotter names hold neither commas nor quotes
        const QStringList fields = lines[i].trimmed().split(u',');
        // A line of another shape drops the whole list, so the comparison fails instead of running
        // on part of it.
        if (fields.size() != 4)
            return {};
        QString name = fields[3];
        if (name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        points.push_back({fields[1], fields[2], name});
    }
    // The column order is what makes fields 1, 2 and 3 latitude, longitude and name. value(0)
    // gives an empty text when there was no output, where an index would be out of range.
    EXPECT_TRUE(lines.value(0).startsWith(u"No,Latitude,Longitude,Name"_s)) << lines.value(0).toStdString();
    return points;
}

/** The text is valid against the GPX 1.1 schema and gpsbabel reads back the same route. */
void expectValidGpx(const QString &text)
{
    EXPECT_EQ(waypointGpxSchemaErrors(text), QString());
    EXPECT_EQ(gpsbabelPoints(text), writtenPoints(text)) << text.toStdString();
}

std::vector<QString> writtenNames(const QString &text)
{
    std::vector<QString> names;
    for (const WrittenPoint &point : writtenPoints(text))
        names.push_back(point.name);
    return names;
}

struct GpxCase
{
    const char *name;
    RtOptimizedRoute route;
    std::vector<RouteLocation> vias;
    RouteLocation origin = kGpxOrigin;
    RouteLocation destination = kGpxDestination;
    /** What the written points must show. */
    std::function<void(const std::vector<WrittenPoint> &)> check;
};

void PrintTo(const GpxCase &row, std::ostream *os) { *os << row.name; }

class RtChartplotterGpxBuild : public ::testing::TestWithParam<GpxCase>
{
};

TEST_P(RtChartplotterGpxBuild, WritesAValidRouteOfAtMostAHundredPoints)
{
    const GpxCase &row = GetParam();
    const RtChartplotterGpx::Output output =
        RtChartplotterGpx::build(row.route, u"Traversée"_s, row.origin, row.destination, row.vias, kGpxGenerated);
    expectValidGpx(output.text);
    const std::vector<WrittenPoint> points = writtenPoints(output.text);
    // The count reported beside the text must be the number of points in it, START and FINISH
    // included.
    ASSERT_EQ(qsizetype(points.size()), output.pointCount);
    ASSERT_GE(points.size(), 2U);
    ASSERT_LE(points.size(), 100U);
    EXPECT_EQ(points.front().name, u"START"_s);
    EXPECT_EQ(points.back().name, u"FINISH"_s);
    row.check(points);
}

std::vector<QString> wpNames(int first, int last)
{
    std::vector<QString> names;
    for (int i = first; i <= last; ++i)
        names.push_back(QString::asprintf("WP%03d", i));
    return names;
}

RtOptimizedRoute gpxWithEnds()
{
    RtOptimizedRoute route = gpxRoute(10);
    // The route now begins and ends exactly on the origin and destination, with 12 points. Written
    // out they are still 12: each end merges with START or FINISH instead of appearing twice.
    route.points.insert(route.points.begin(), gpxPoint(kGpxOrigin.lat, kGpxOrigin.lon));
    route.points.push_back(gpxPoint(kGpxDestination.lat, kGpxDestination.lon, 11));
    return route;
}

RtOptimizedRoute gpxWithInvalidPoints()
{
    RtOptimizedRoute route = gpxRoute(3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One unusable value per point: a latitude that is not a number, an infinite longitude, a
    // latitude past 90 and a longitude past -180. They stand between valid points, so the 3 valid
    // ones and the two ends must remain.
    route.points.insert(route.points.begin() + 1, {gpxPoint(nan, -1.3), gpxPoint(46.4, INFINITY),
                                                   gpxPoint(90.5, -1.3), gpxPoint(46.4, -180.5)});
    return route;
}

/** The positions of the reduction's input, in order, so that the output can be checked against it. */
bool inRouteOrder(const std::vector<WrittenPoint> &points)
{
    // Works for gpxRoute, whose latitude rises by 1/5001 degree per point at 5,000 points, about
    // 0.0002: far more than the sixth decimal kept in the text.
    for (size_t i = 1; i < points.size(); ++i) {
        if (!(points[i].lat.toDouble() > points[i - 1].lat.toDouble()))
            return false;
    }
    return true;
}

// Names alternate: even ones are a lone star, which leaves no letters and so tests the numbered
// fallback, odd ones keep a readable form.
std::vector<RouteLocation> gpxVias(int count, double firstLat)
{
    std::vector<RouteLocation> vias;
    for (int i = 0; i < count; ++i)
        vias.push_back({firstLat + i * 0.001, -1.9, i % 2 ? u"Bouée n°%1"_s.arg(i) : u"★"_s});
    return vias;
}

/** `count` passage points just off the route, one every 600 points, named like gpxVias. */
std::vector<RouteLocation> viasBeside(const RtOptimizedRoute &route, int count)
{
    std::vector<RouteLocation> vias = gpxVias(count, 0);
    for (int k = 0; k < count; ++k) {
        // For k = 6 this reads points 4200 and 4201, so the route needs more than 601 + 600 *
        // (count - 1) points. The middle of a segment leaves no doubt about which two points the
        // passage lies between.
        const RtRoutePoint &a = route.points[size_t(600 + 600 * k)], &b = route.points[size_t(601 + 600 * k)];
        vias[size_t(k)].lat = (a.lat + b.lat) / 2;
        vias[size_t(k)].lon = (a.lon + b.lon) / 2 + 0.00001;
    }
    return vias;
}

// The limit of 100 counts the ends: 98 passages with START and FINISH fill it exactly, which
// leaves no room for an ordinary point of the 2,000-point route.
INSTANTIATE_TEST_SUITE_P(
    Routes, RtChartplotterGpxBuild,
    ::testing::Values(
        GpxCase{"FiftyPointsNeedNoReduction", gpxRoute(50), {}, kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) {
                    std::vector<QString> expected{u"START"_s};
                    for (const QString &name : wpNames(1, 50))
                        expected.push_back(name);
                    expected.push_back(u"FINISH"_s);
                    std::vector<QString> names;
                    for (const WrittenPoint &point : points)
                        names.push_back(point.name);
                    EXPECT_EQ(names, expected);
                }},
        GpxCase{"RouteEndsOnTheDepartureAndArrival", gpxWithEnds(), {}, kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) {
                    ASSERT_EQ(points.size(), 12U);
                    EXPECT_EQ(points.front(), (WrittenPoint{u"46.150000"_s, u"-1.150000"_s, u"START"_s}));
                    EXPECT_EQ(points.back(), (WrittenPoint{u"47.150000"_s, u"-2.150000"_s, u"FINISH"_s}));
                }},
        GpxCase{"PointsOutsideCoordinatesAreSkipped", gpxWithInvalidPoints(), {}, kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) { EXPECT_EQ(points.size(), 5U); }},
        GpxCase{"HardPassageOnItsSegmentNamedAfterIt", gpxRoute(9),
                {{46.45, -1.2, u"Étape n°2 à l’île"_s}}, kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) {
                    // Nine route points, the passage and two ends. The passage goes between the
                    // second and third route points and keeps its own coordinates instead of being
                    // moved onto the line. In its name, accents are removed and other signs become
                    // spaces.
                    ASSERT_EQ(points.size(), 12U);
                    EXPECT_EQ(points[3], (WrittenPoint{u"46.450000"_s, u"-1.200000"_s, u"Etape n 2 a l ile"_s}));
                }},
        GpxCase{"PassageOnARoutePointFixesIt", gpxRoute(9), {{46.35, -1.35 + 0.2 * std::sin(0.2 * 6.283), u"★"_s}},
                kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) {
                    // Eleven, not twelve: the passage has the coordinates of the second route
                    // point, so that point takes its name. The star leaves no letters, hence
                    // VIA-001.
                    ASSERT_EQ(points.size(), 11U);
                    EXPECT_EQ(points[2].name, u"VIA-001"_s);
                }},
        GpxCase{"ThousandsOfPointsKeepEveryPassageInOrder", gpxRoute(5000), viasBeside(gpxRoute(5000), 7),
                kGpxOrigin,
                kGpxDestination,
                [](const std::vector<WrittenPoint> &points) {
                    std::vector<QString> vias;
                    for (const WrittenPoint &point : points) {
                        if (!point.name.startsWith(u"WP"_s) && point.name != u"START"_s && point.name != u"FINISH"_s)
                            vias.push_back(point.name);
                    }
                    // The number in a fallback name is the passage's place among the passages, so
                    // the unnamed third one is VIA-003 and not VIA-002.
                    EXPECT_EQ(vias, (std::vector<QString>{u"VIA-001"_s, u"Bouee n 1"_s, u"VIA-003"_s, u"Bouee n 3"_s,
                                                          u"VIA-005"_s, u"Bouee n 5"_s, u"VIA-007"_s}));
                    EXPECT_GT(points.size(), 90U); // the search stops near the limit, not far below it
                    EXPECT_TRUE(inRouteOrder(points)) << testing::PrintToString(vias);
                }},
        GpxCase{"AHundredFixedPointsAreAllKept", gpxRoute(2000), gpxVias(98, 46.2), kGpxOrigin, kGpxDestination,
                [](const std::vector<WrittenPoint> &points) { EXPECT_EQ(points.size(), 100U); }},
        GpxCase{"AcrossTheAntimeridianAndAtThePoles",
                [] {
                    // The three points cross the antimeridian and reach the pole. With the passage
                    // and both ends they make six, the passage falling between the second and
                    // third.
                    RtOptimizedRoute route;
                    route.points = {gpxPoint(-89.0, 179.5), gpxPoint(-89.5, 180.0), gpxPoint(-90, -179.5)};
                    return route;
                }(),
                {{-89.9, -180, u"Pôle"_s}}, {-88.0, 179.0, u"A"_s}, {90.0, -179.0, u"B"_s},
                [](const std::vector<WrittenPoint> &points) {
                    ASSERT_EQ(points.size(), 6U);
                    EXPECT_EQ(points[2].lon, u"-180.000000"_s); // the antimeridian as GPX writes it
                    EXPECT_EQ(points[4].lat, u"-90.000000"_s);
                    EXPECT_EQ(points[5].lat, u"90.000000"_s);
                }}));

TEST(RtChartplotterGpx, ReducesFarAroundTheWorld)
{
    // A route that zigzags round the globe: most points matter, so the tolerance grows far.
    RtOptimizedRoute route;
    // Neighbours lie about 120 degrees of latitude apart, so dropping one moves the line a long
    // way. The limit still holds: 3,000 points must come down to 100.
    for (int i = 0; i < 3000; ++i)
        route.points.push_back(gpxPoint((i % 2 ? 60 : -60) + i * 0.001, -179 + i * 0.1, i));
    const RtChartplotterGpx::Output output =
        RtChartplotterGpx::build(route, u"Tour"_s, {-70, -179.9, {}}, {70, 179.9, {}}, {}, kGpxGenerated);
    EXPECT_LE(output.pointCount, 100);
    expectValidGpx(output.text);
}

TEST(RtChartplotterGpx, ReductionMatchesBoostDouglasPeucker)
{
    // Near the equator and over a few miles the local projection is plain x = 60 × lon,
    // y = 60 × lat: Boost.Geometry's simplification, searched for the smallest tolerance that
    // leaves at most 100 points, must keep the same points.
    using BoostPoint = boost::geometry::model::d2::point_xy<double>;
    boost::geometry::model::linestring<BoostPoint> line;
    RtOptimizedRoute route;
    for (int i = 0; i <= 1000; ++i) {
        // The track is 0.1 degree long and stays within about 0.0012 degree of the equator, where
        // degrees of latitude and longitude are practically equal in length. The last wave repeats
        // about every nine points, which leaves far more than 100 bends to choose from.
        const double lon = i * 1e-4, lat = 1e-3 * std::sin(i * 0.037) * std::cos(i * 0.0051) + 2e-4 * std::sin(i * 0.71);
        route.points.push_back(gpxPoint(lat, lon, i));
        line.push_back(BoostPoint(lon * 60, lat * 60));
    }
    // Ends equal to the route's own merge with them, so build() works on the same 1,001 points as
    // the line given to Boost.
    const RouteLocation origin{route.points.front().lat, route.points.front().lon, {}};
    const RouteLocation destination{route.points.back().lat, route.points.back().lon, {}};
    const RtChartplotterGpx::Output output =
        RtChartplotterGpx::build(route, u"R"_s, origin, destination, {}, kGpxGenerated);

    const auto simplified = [&line](double tolerance) {
        boost::geometry::model::linestring<BoostPoint> out;
        boost::geometry::simplify(line, out, tolerance);
        return out;
    };
    double tolerance = 0.01;
    auto kept = simplified(tolerance);
    // Doubling finds a tolerance that is large enough and gives the bisection its upper bound.
    while (kept.size() > 100)
        kept = simplified(tolerance *= 2);
    double lo = 0, hi = tolerance;
    // hi is a tolerance that meets the limit, lo is 0 or one that does not, and kept is what hi
    // gives. 32 halvings narrow the gap to about a four-billionth of where it began.
    for (int step = 0; step < 32; ++step) {
        const double mid = (lo + hi) / 2;
        if (auto tighter = simplified(mid); tighter.size() <= 100) {
            kept = tighter;
            hi = mid;
        } else {
            lo = mid;
        }
    }
    // Guards against agreeing on next to nothing: a line reduced to a few points would match too
    // easily.
    ASSERT_GT(kept.size(), 50U);
    std::vector<std::pair<QString, QString>> expected, written;
    for (const BoostPoint &point : kept)
        expected.emplace_back(QString::asprintf("%.6f", point.y() / 60), QString::asprintf("%.6f", point.x() / 60));
    for (const WrittenPoint &point : writtenPoints(output.text))
        written.emplace_back(point.lat, point.lon);
    EXPECT_EQ(written, expected);
}

struct GpxFailureCase
{
    const char *name;
    RtOptimizedRoute route;
    std::vector<RouteLocation> vias;
    RouteLocation origin;
    RouteLocation destination;
    QString message;
};

void PrintTo(const GpxFailureCase &row, std::ostream *os) { *os << row.name; }

class RtChartplotterGpxFailure : public ::testing::TestWithParam<GpxFailureCase>
{
};

TEST_P(RtChartplotterGpxFailure, FailsLocallyInFrench)
{
    const GpxFailureCase &row = GetParam();
    try {
        (void)RtChartplotterGpx::build(row.route, u"R"_s, row.origin, row.destination, row.vias, kGpxGenerated);
        FAIL() << "no failure";
    } catch (const RoutingFailure &failure) {
        EXPECT_EQ(failure.message, row.message);
        EXPECT_TRUE(failure.isLocal);
        EXPECT_FALSE(failure.code);
    }
}

// Ends outside the coordinates refuse the route, whereas such points inside it are only skipped.
// 101 passages and two ends make 103 points, none of which may be dropped.
INSTANTIATE_TEST_SUITE_P(
    Routes, RtChartplotterGpxFailure,
    ::testing::Values(
        GpxFailureCase{"ArrivalPastThePole", gpxRoute(5), {}, kGpxOrigin, {91, 0, {}},
                       u"Les coordonnées de départ ou d’arrivée sont invalides."_s},
        GpxFailureCase{"DepartureNotANumber", gpxRoute(5), {}, {std::numeric_limits<double>::quiet_NaN(), 0, {}},
                       kGpxDestination, u"Les coordonnées de départ ou d’arrivée sont invalides."_s},
        GpxFailureCase{"OnePointRouteOnTheSpot", [] {
                           // Start, the only route point and finish share one position and merge,
                           // which leaves fewer than the two points a route needs.
                           RtOptimizedRoute route;
                           route.points = {gpxPoint(kGpxOrigin.lat, kGpxOrigin.lon)};
                           return route;
                       }(),
                       {}, kGpxOrigin, kGpxOrigin, u"Le routage ne contient pas assez de points valides."_s},
        GpxFailureCase{"AHundredAndOnePassages", gpxRoute(5), gpxVias(101, 46.2), kGpxOrigin, kGpxDestination,
                       u"Le routage contient trop de points de passage à préserver."_s}));

TEST(RtChartplotterGpx, OnePointRouteGoesFromStartToFinish)
{
    RtOptimizedRoute route;
    route.points = {gpxPoint(46.5, -1.5)};
    const RtChartplotterGpx::Output output =
        RtChartplotterGpx::build(route, u"R"_s, kGpxOrigin, kGpxDestination, {}, kGpxGenerated);
    EXPECT_EQ(writtenNames(output.text), (std::vector<QString>{u"START"_s, u"WP001"_s, u"FINISH"_s}));
}

struct NameCase
{
    const char *name;
    QString text;
    QString plotterName;
    QString slug;
};

void PrintTo(const NameCase &row, std::ostream *os) { *os << row.name; }

class RtChartplotterGpxNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(RtChartplotterGpxNames, AreShortPlainAscii)
{
    // The caller passes the fallback for a plotter name, while fileSlug has one of its own.
    EXPECT_EQ(RtChartplotterGpx::plotterName(GetParam().text, u"FALLBACK"_s), GetParam().plotterName);
    EXPECT_EQ(RtChartplotterGpx::fileSlug(GetParam().text), GetParam().slug);
}

// A space left at the end by the cut is removed: 47 letters, a space and two more are cut at 48
// and end up as 47. Runs of signs, control characters or emoji become one space, or one hyphen in
// a slug. Underscores and repeated hyphens stay in a plotter name, but in a slug they merge and
// are trimmed at both ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, RtChartplotterGpxNames,
    ::testing::Values(
        NameCase{"AccentsAndPunctuation", u"Étape n°2 à l’île"_s, u"Etape n 2 a l ile"_s, u"etape-n-2-a-l-ile"_s},
        NameCase{"OnlySymbols", u"★ ✓ ?!"_s, u"FALLBACK"_s, u"pelorin-route"_s},
        NameCase{"Empty", QString(), u"FALLBACK"_s, u"pelorin-route"_s},
        NameCase{"SixtyLettersCutToFortyEight", QString(60, u'a'), QString(48, u'a'), QString(48, u'a')},
        NameCase{"CutBeforeASpace", QString(47, u'b') + u" cd"_s, QString(47, u'b'), QString(47, u'b')},
        NameCase{"TenThousandCharacters", QString(10'000, u'é'), QString(48, u'e'), QString(48, u'e')},
        NameCase{"ControlCharactersSeparate", u"Port\u0001\tdu\nLarge\u007F"_s, u"Port du Large"_s,
                 u"port-du-large"_s},
        NameCase{"EmojiSeparate", u"⛵️Cap 🌊 Nord🧭"_s, u"Cap Nord"_s, u"cap-nord"_s},
        NameCase{"CompatibilityForms", u"ｆｉｎ ﬁ ²"_s, u"fin fi 2"_s, u"fin-fi-2"_s},
        NameCase{"UnderscoresAndHyphensInSlug", u"__Route_du--Rhum__"_s, u"__Route_du--Rhum__"_s,
                 u"route-du-rhum"_s}));

TEST(RtChartplotterGpx, PassageAnchors)
{
    RtOptimizedRoute route = gpxRoute(9);
    // The point at index k passes at minute k + 1, so this spoils minute 5. It must be passed over
    // without upsetting the search among its neighbours.
    route.points[4].time = u"not a time"_s;
    RtWaypointPassage passage;
    passage.time = RtISO8601::string(1'751'356'800'000 + 6 * 60'000 + 20'000); // nearest the point at minute 6
    RtWaypointPassage between = passage;
    between.time = RtISO8601::string(1'751'356'800'000 + 2 * 60'000 + 30'000); // a tie: the earlier point
    RtWaypointPassage unreadable = passage;
    unreadable.time = u"demain"_s;
    // Passages go with waypoints by position. The fourth has a readable time but belongs to a hard
    // waypoint, which keeps its own place; the fifth waypoint has no passage and keeps its own
    // too.
    route.waypointPassages = std::vector{passage, between, unreadable, passage};
    const std::vector<RouteWaypoint> waypoints{
        {1, 2, u"Souple"_s, u"soft"_s, 0.5},        {3, 4, u"Égalité"_s, u"soft"_s, 0.5},
        {5, 6, u"Illisible"_s, u"soft"_s, 0.5},      {7, 8, u"Dure"_s, u"hard"_s, std::nullopt},
        {9, 10, u"Sans passage"_s, u"soft"_s, 0.5},
    };
    const std::vector<RouteLocation> anchors = RtChartplotterGpx::passageAnchors(route, waypoints);
    // Minute 6:20 is nearest to minute 6, at index 5. Minute 2:30 lies as far from minute 2 as
    // from minute 3 and takes the earlier, at index 1. The names stay those of the waypoints.
    const std::vector<RouteLocation> expected{
        {route.points[5].lat, route.points[5].lon, u"Souple"_s}, {route.points[1].lat, route.points[1].lon, u"Égalité"_s},
        {5, 6, u"Illisible"_s}, {7, 8, u"Dure"_s}, {9, 10, u"Sans passage"_s}};
    EXPECT_EQ(anchors, expected);

    RtOptimizedRoute single = route;
    single.waypointPassages.reset();
    single.waypointPassage = passage;
    const std::vector<RouteLocation> first = RtChartplotterGpx::passageAnchors(single, waypoints);
    EXPECT_EQ(first[0], expected[0]);
    EXPECT_EQ(first[1], (RouteLocation{3, 4, u"Égalité"_s})); // only the first passage point has a lone record
}

TEST(RtChartplotterGpx, PassageAnchorsOnUnorderedAndRepeatedTimes)
{
    RtOptimizedRoute route;
    // Minutes 0, 9, 4, 9 and 5 are not sorted, so a binary search over them as they stand would
    // not do.
    route.points = {gpxPoint(1, 1, 0), gpxPoint(2, 2, 9), gpxPoint(3, 3, 4), gpxPoint(4, 4, 9), gpxPoint(5, 5, 5)};
    RtWaypointPassage passage;
    passage.time = RtISO8601::string(1'751'356'800'000 + 9 * 60'000);
    RtWaypointPassage early = passage;
    // One minute before the route begins: the nearest time is then the first point's, and the
    // passage is not discarded.
    early.time = RtISO8601::string(1'751'356'800'000 - 60'000);
    route.waypointPassages = std::vector{passage, early};
    const std::vector<RouteWaypoint> soft{{0, 0, u"A"_s, u"soft"_s, 1}, {0, 0, u"B"_s, u"soft"_s, 1}};
    EXPECT_EQ(RtChartplotterGpx::passageAnchors(route, soft),
              (std::vector<RouteLocation>{{2, 2, u"A"_s}, {1, 1, u"B"_s}})); // the first of two equal times

    RtOptimizedRoute empty;
    // Passages with no route points to choose from leave the waypoints where they are.
    empty.waypointPassages = route.waypointPassages;
    EXPECT_EQ(RtChartplotterGpx::passageAnchors(empty, soft),
              (std::vector<RouteLocation>{{0, 0, u"A"_s}, {0, 0, u"B"_s}}));
}

TEST(RtChartplotterGpx, GoldenText)
{
    RtOptimizedRoute route;
    // The first point lies on the origin and becomes START; the last is short of the destination
    // and stays a point of its own.
    route.points = {gpxPoint(46.15, -1.15), gpxPoint(46.3, -1.4), gpxPoint(46.6, -1.8)};
    const RtChartplotterGpx::Output output = RtChartplotterGpx::build(
        route, u"  La Rochelle → l’Île d’Yeu !"_s, kGpxOrigin, {46.7, -2.35, u"Port-Joinville"_s},
        {{46.45, -1.6, u"Bouée <Chanchardon> & co"_s}}, kGpxGenerated);
    EXPECT_EQ(output.fileName, u"pelorin-la-rochelle-l-ile-d-yeu-20250705.gpx"_s);
    EXPECT_EQ(output.pointCount, 5);
    // Compared character by character, so indentation, order and line ends count. The WP numbers
    // count the passage's place too: WP001, the passage, then WP003. The angle brackets and
    // ampersand of the passage's name are cleaned away, so no XML escapes appear.
    EXPECT_EQ(output.text, uR"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Pelorin" xmlns="http://www.topografix.com/GPX/1/1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">
  <metadata>
    <name>La Rochelle l Ile d Yeu</name>
    <desc>Route generated by Pelorin</desc>
    <time>2025-07-05T07:20:00.123Z</time>
  </metadata>
  <rte>
    <name>La Rochelle l Ile d Yeu</name>
    <rtept lat="46.150000" lon="-1.150000">
      <name>START</name>
    </rtept>
    <rtept lat="46.300000" lon="-1.400000">
      <name>WP001</name>
    </rtept>
    <rtept lat="46.450000" lon="-1.600000">
      <name>Bouee Chanchardon co</name>
    </rtept>
    <rtept lat="46.600000" lon="-1.800000">
      <name>WP003</name>
    </rtept>
    <rtept lat="46.700000" lon="-2.350000">
      <name>FINISH</name>
    </rtept>
  </rte>
</gpx>
)"_s);
    expectValidGpx(output.text);
}

TEST(RtChartplotterGpx, PunctuationRouteNameFallsBack)
{
    const RtChartplotterGpx::Output output =
        RtChartplotterGpx::build(gpxRoute(3), u"?!…"_s, kGpxOrigin, kGpxDestination, {}, kGpxGenerated);
    EXPECT_TRUE(output.text.contains(u"<metadata>\n    <name>Pelorin-Route</name>"_s));
    // The prefix is put before the fallback name as well, which is why the word appears twice.
    EXPECT_EQ(output.fileName, u"pelorin-pelorin-route-20250705.gpx"_s);
}

} // namespace
