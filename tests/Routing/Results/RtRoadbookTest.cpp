// The roadbook's rows and texts: which steps become rows, each column's text and colour, the
// list row's line, figures and opened lines, for the routes the engine sends and the ones it
// should not (one point, no time, no gust, NaN figures).
#include "Routing/Results/RtRoadbook.h"

#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Given to a field when a case needs a figure that is present but unusable, as opposed to an
// optional that is empty. The expected texts show a dash in its place.
const double kRoadbookNaN = std::numeric_limits<double>::quiet_NaN();
// The departure in milliseconds since the epoch, so that a point's time is plain arithmetic: 30
// minutes in adds 30 * 60'000 = 1'800'000 and reads 08:30 UTC.
const qint64 kDepartureMs = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

// The base point that the cases edit, one field at a time. Its decimals are picked so that
// rounding shows in both directions: 182.4 reads 182° but 185.6 reads 186°, and 6.14 reads 6,1 but
// 6.46 reads 6,5. Changing a figure here changes the expected texts of the unedited cases in both
// the cell table and the list table. Engine and manoeuvre keep their defaults, and the cases count
// on those meaning under sail and no manoeuvre.
RtRoutePoint roadbookAt(qint64 minutes)
{
    RtRoutePoint p;
    p.time = RtISO8601::string(kDepartureMs + minutes * 60'000);
    p.lat = 47.5;
    p.lon = -3.25;
    p.headingDeg = 182.4;
    p.cogDeg = 185.6;
    p.stwKn = 6.14;
    p.sogKn = 6.46;
    p.twsKn = 12.44;
    p.gustKn = 17.5;
    p.twdFromDeg = 245;
    p.twaDeg = 95;
    p.waveM = 1.24;
    p.currentKn = 0.46;
    p.sail = u"Génois"_s;
    return p;
}

/** Points every `stepMinutes` over `minutes`, the last one at the end. */
std::vector<RtRoutePoint> roadbookRoute(qint64 minutes, qint64 stepMinutes)
{
    std::vector<RtRoutePoint> points;
    // The end is left out of the loop and added once after it, so a step that divides the length
    // gives no duplicate: 180 by 20 ends 160, 180, and 190 by 60 ends 180, 190. The step must be
    // above zero or the loop never ends.
    for (qint64 m = 0; m < minutes; m += stepMinutes)
        points.push_back(roadbookAt(m));
    points.push_back(roadbookAt(minutes));
    return points;
}

// Builds a marker without going through RtRoadbook::markers, so the elapsed minutes need not agree
// with the point's time. The list test uses this: its point lies at 30 minutes and its marker says
// 75.
RtRouteTimeMarker roadbookMarker(RtRoutePoint point, qint64 elapsed = 30)
{
    return {std::move(point), elapsed};
}

// The colour expected for a sail, worked out from the same "sail:" key that the roadbook must use.
// The cases therefore check that the name reaches the key unaltered, trailing space included, and
// not which hue comes out of it.
QString sailHex(const QString &name)
{
    return RtRouteStyle::laneHex(RtRouteStyle::traceHue(u"sail:"_s + name));
}

// ---- Which steps are rows.

struct MarkerCase
{
    // Also becomes the GoogleTest name of the case, so it must be unique within its suite and hold
    // only letters, digits or underscores.
    const char *name;
    std::vector<RtRoutePoint> points;
    // In minutes.
    int interval;
    size_t rows;
    /** The elapsed texts of some rows: index and text. */
    std::vector<std::pair<size_t, QString>> elapsed;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const MarkerCase &row, std::ostream *os) { *os << row.name; }

class RtRoadbookMarkersTest : public ::testing::TestWithParam<MarkerCase>
{
};

// Checks the number of rows first, then the elapsed text of the listed rows only. A case with an
// empty list checks nothing but the count.
TEST_P(RtRoadbookMarkersTest, OneRowPerStepAfterTheDeparture)
{
    const std::vector<RtRouteTimeMarker> markers = RtRoadbook::markers(GetParam().points, GetParam().interval);
    ASSERT_EQ(markers.size(), GetParam().rows);
    for (const auto &[index, text] : GetParam().elapsed)
        EXPECT_EQ(RtRoadbook::elapsed(markers.at(index)), text) << "row " << index;
}

// One point per given text, alike in all but the time, so only the reading of the times can decide
// which steps become rows.
std::vector<RtRoutePoint> roadbookWithTimes(std::vector<QString> times)
{
    std::vector<RtRoutePoint> points;
    for (const QString &time : times) {
        RtRoutePoint p = roadbookAt(0);
        p.time = time;
        points.push_back(p);
    }
    return points;
}

// Row i stands for (i + 1) * interval minutes: at 5 minutes, row 11 is 60 minutes and row 26 is
// 135, "+2 h 15 min". The count is the route's length divided by the interval, rounded down, so
// 190 minutes at 30 gives 6 rows and the arrival at +190 gets none, while 180 at 30 ends on the
// arrival. With unreadable times the last readable one sets the end: 09:00 gives two rows although
// another point follows it.
INSTANTIATE_TEST_SUITE_P(
    Routes, RtRoadbookMarkersTest,
    ::testing::Values(
        MarkerCase{"ThreeHoursTenAtHalfHours", roadbookRoute(190, 10), 30, 6, {{0, u"+30 min"_s}, {1, u"+1 h"_s}, {5, u"+3 h"_s}}},
        MarkerCase{"ThreeHoursTenAtFiveMinutes", roadbookRoute(190, 10), 5, 38, {{0, u"+5 min"_s}, {11, u"+1 h"_s}, {26, u"+2 h 15 min"_s}}},
        MarkerCase{"ArrivalOnAStepIsARow", roadbookRoute(180, 20), 30, 6, {{5, u"+3 h"_s}}},
        MarkerCase{"OnePoint", {roadbookAt(0)}, 30, 0, {}},
        MarkerCase{"NoPoint", {}, 30, 0, {}},
        MarkerCase{"IntervalZero", roadbookRoute(190, 10), 0, 0, {}},
        MarkerCase{"IntervalTenThousandMinutes", roadbookRoute(190, 10), 10'000, 0, {}},
        MarkerCase{"ShorterThanOneInterval", roadbookRoute(25, 5), 30, 0, {}},
        MarkerCase{"TenThousandMinuteRouteAtTenThousandMinutes", roadbookRoute(10'000, 60), 10'000, 1, {{0, u"+166 h 40 min"_s}}},
        MarkerCase{"FiftyThousandPointsAtFiveMinutes", roadbookRoute(50'000, 1), 5, 10'000, {{9'999, u"+833 h 20 min"_s}}},
        // times that do not read are missing, never year 1: no horizon of two thousand years
        MarkerCase{"UnreadableDeparture",
                   roadbookWithTimes({u"hier"_s, u"2026-05-01T09:00:00Z"_s}), 30, 0, {}},
        MarkerCase{"UnreadableTimesBetween",
                   roadbookWithTimes({u"2026-05-01T08:00:00Z"_s, QString(), u"2026-05-01T08:30:00Z"_s, u"0000-00-00"_s,
                                      u"2026-05-01T09:00:00Z"_s, u"plus tard"_s}),
                   30, 2, {{0, u"+30 min"_s}, {1, u"+1 h"_s}}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The table's cells.

struct CellCase
{
    const char *name;
    // Changes a fresh base point just before the cells are made, so no case sees another's edit.
    std::function<void(RtRoutePoint &)> edit;
    // Position in the order of RtRoadbook::headers(), from 0 for the elapsed time to 15 for the
    // manoeuvre. Moving a column means renumbering the cases.
    int column;
    // The colour is either a name such as "ink" or "brand", or a hex value.
    RtRoadbook::Cell cell;
};

void PrintTo(const CellCase &row, std::ostream *os) { *os << row.name; }

class RtRoadbookCellsTest : public ::testing::TestWithParam<CellCase>
{
};

// Makes the whole row but compares one column of it, so a case says nothing about what its edit
// does to the other fifteen.
TEST_P(RtRoadbookCellsTest, TextAndColourOfTheColumn)
{
    RtRoutePoint point = roadbookAt(30);
    GetParam().edit(point);
    const auto cells = RtRoadbook::cells(roadbookMarker(point));
    EXPECT_EQ(cells[size_t(GetParam().column)].text, GetParam().cell.text);
    EXPECT_EQ(cells[size_t(GetParam().column)].color, GetParam().cell.color);
}

// For cases that use the base point as it is. It has to be a real callable: calling an empty
// std::function throws.
const auto kRoadbookKeep = [](RtRoutePoint &) {};

// Degrees round half away from zero and are not wrapped: 359.5 gives 360°, -0.5 gives -1°, and
// -0.4 gives 0° without a minus sign. Positions turn the fraction into minutes, so 12.3456 is 12°
// and 0.3456 * 60 = 20,736. A missing speed falls back to "ink" along with its dash, but a point
// of sail without an angle keeps a hex colour of its own. Under engine, columns 3 and 4 both read
// "Moteur" whatever the sail.
INSTANTIATE_TEST_SUITE_P(
    Columns, RtRoadbookCellsTest,
    ::testing::Values(
        CellCase{"Elapsed", kRoadbookKeep, 0, {u"+30 min"_s, u"brand"_s}},
        CellCase{"Date", kRoadbookKeep, 1, {RoutingFormat::date(RtISO8601::string(kDepartureMs + 30 * 60'000)), u"ink"_s}},
        CellCase{"DateUnreadable", [](RtRoutePoint &p) { p.time = u"bientôt"_s; }, 1, {u"—"_s, u"ink"_s}},
        CellCase{"PositionSouthWest", [](RtRoutePoint &p) { p.lat = -12.3456; p.lon = -45.6789; }, 2,
                 {u"12°20,736 S  045°40,734 W"_s, u"ink"_s}},
        CellCase{"PositionNotANumber", [](RtRoutePoint &p) { p.lat = kRoadbookNaN; }, 2, {u"—"_s, u"ink"_s}},
        CellCase{"PointOfSail", kRoadbookKeep, 3, {u"Travers"_s, u"#3b8963"_s}},
        CellCase{"PointOfSailUnderEngine", [](RtRoutePoint &p) { p.engine = true; }, 3, {u"Moteur"_s, u"#8b5cf6"_s}},
        CellCase{"PointOfSailAngleNotANumber", [](RtRoutePoint &p) { p.twaDeg = kRoadbookNaN; }, 3, {u"—"_s, u"#0c78f0"_s}},
        CellCase{"SailUnderEngine", [](RtRoutePoint &p) { p.engine = true; }, 4, {u"Moteur"_s, u"#8b5cf6"_s}},
        CellCase{"Sail", kRoadbookKeep, 4, {u"Génois"_s, sailHex(u"Génois"_s)}},
        CellCase{"NoSailName", [](RtRoutePoint &p) { p.sail.reset(); }, 4, {u"Voile"_s, sailHex(u"Voile"_s)}},
        CellCase{"OutOfRange", [](RtRoutePoint &p) { p.sail = u"Hors plage"_s; }, 4, {u"Hors plage"_s, u"#878f98"_s}},
        CellCase{"SailWithATrailingSpace", [](RtRoutePoint &p) { p.sail = u"Génois "_s; }, 4,
                 {u"Génois "_s, sailHex(u"Génois "_s)}},
        CellCase{"HeadingRounded", kRoadbookKeep, 5, {u"182°"_s, u"ink"_s}},
        CellCase{"HeadingHalfUpTo360", [](RtRoutePoint &p) { p.headingDeg = 359.5; }, 5, {u"360°"_s, u"ink"_s}},
        CellCase{"HeadingJustBelow360AndAHalf", [](RtRoutePoint &p) { p.headingDeg = 360.49; }, 5, {u"360°"_s, u"ink"_s}},
        CellCase{"HeadingJustBelowAHalf", [](RtRoutePoint &p) { p.headingDeg = 0.49; }, 5, {u"0°"_s, u"ink"_s}},
        CellCase{"HeadingMinusAHalf", [](RtRoutePoint &p) { p.headingDeg = -0.5; }, 5, {u"-1°"_s, u"ink"_s}},
        CellCase{"HeadingMinusZero", [](RtRoutePoint &p) { p.headingDeg = -0.4; }, 5, {u"0°"_s, u"ink"_s}},
        CellCase{"HeadingNotANumber", [](RtRoutePoint &p) { p.headingDeg = kRoadbookNaN; }, 5, {u"—"_s, u"ink"_s}},
        CellCase{"Cog", kRoadbookKeep, 6, {u"186°"_s, u"ink"_s}},
        CellCase{"Stw", kRoadbookKeep, 7, {u"6,1 kn"_s, u"ink"_s}},
        CellCase{"StwNotANumber", [](RtRoutePoint &p) { p.stwKn = kRoadbookNaN; }, 7, {u"—"_s, u"ink"_s}},
        CellCase{"Sog", kRoadbookKeep, 8, {u"6,5 kn"_s, u"#2f8e5f"_s}},
        CellCase{"SogNotANumber", [](RtRoutePoint &p) { p.sogKn = kRoadbookNaN; }, 8, {u"—"_s, u"ink"_s}},
        CellCase{"Tws", kRoadbookKeep, 9, {u"12,4 kn"_s, u"#2586a0"_s}},
        CellCase{"TwsInfinite", [](RtRoutePoint &p) { p.twsKn = std::numeric_limits<double>::infinity(); }, 9,
                 {u"—"_s, u"ink"_s}},
        CellCase{"Twd", kRoadbookKeep, 10, {u"245°"_s, u"ink"_s}},
        CellCase{"Twa", kRoadbookKeep, 11, {u"95°"_s, u"ink"_s}},
        CellCase{"Gust", kRoadbookKeep, 12, {u"17,5 kn"_s, u"#3b8963"_s}},
        CellCase{"NoGust", [](RtRoutePoint &p) { p.gustKn.reset(); }, 12, {u"—"_s, u"ink"_s}},
        CellCase{"GustNotANumber", [](RtRoutePoint &p) { p.gustKn = kRoadbookNaN; }, 12, {u"—"_s, u"ink"_s}},
        CellCase{"Sea", kRoadbookKeep, 13, {u"1,2 m"_s, u"ink"_s}},
        CellCase{"NoWaves", [](RtRoutePoint &p) { p.waveM.reset(); }, 13, {u"—"_s, u"ink"_s}},
        CellCase{"Current", kRoadbookKeep, 14, {u"0,5 kn"_s, u"ink"_s}},
        CellCase{"NoCurrent", [](RtRoutePoint &p) { p.currentKn.reset(); }, 14, {u"—"_s, u"ink"_s}},
        CellCase{"Tack", [](RtRoutePoint &p) { p.manoeuvre = u"tack"_s; }, 15, {u"Virement"_s, u"brand"_s}},
        CellCase{"Gybe", [](RtRoutePoint &p) { p.manoeuvre = u"gybe"_s; }, 15, {u"Empannage"_s, u"brand"_s}},
        CellCase{"OtherManoeuvre", [](RtRoutePoint &p) { p.manoeuvre = u"reef"_s; }, 15, {u"—"_s, u"brand"_s}},
        CellCase{"NoManoeuvre", kRoadbookKeep, 15, {u"—"_s, u"brand"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// This order is what the column numbers used throughout these tests refer to.
TEST(RtRoadbookTextsTest, HeadersInColumnOrder)
{
    EXPECT_EQ(RtRoadbook::headers(),
              (QStringList{u"Isochrone"_s, u"Date / heure"_s, u"Position"_s, u"Allure"_s, u"Voile / moteur"_s, u"Cap"_s,
                           u"COG"_s, u"STW"_s, u"SOG"_s, u"TWS"_s, u"TWD"_s, u"TWA"_s, u"Rafale"_s, u"Mer"_s,
                           u"Courant"_s, u"Manœuvre"_s}));
}

// A step on a point that tacks keeps the manoeuvre; a step between two points never has one.
TEST(RtRoadbookTextsTest, ManoeuvreOnlyOnAStepThatFallsOnAPoint)
{
    // Points at 0, 20, 40, 60, 80 and 90 minutes. All of them tack, so a dash in a row can only
    // come from the step lying between two points.
    std::vector<RtRoutePoint> points = roadbookRoute(90, 20);
    for (RtRoutePoint &p : points)
        p.manoeuvre = u"tack"_s;
    // Steps at 20, 40, 60 and 80, each on a point. The next, 100, is past the end.
    const std::vector<RtRouteTimeMarker> markers = RtRoadbook::markers(points, 20);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(RtRoadbook::cells(markers[0])[15].text, u"Virement"_s);
    EXPECT_EQ(RtRoadbook::listRow(markers[0]).line.back().text, u"Virement"_s);
    // Steps at 30, 60 and 90. Only the first lies between points.
    const std::vector<RtRouteTimeMarker> between = RtRoadbook::markers(points, 30);
    ASSERT_EQ(between.size(), 3u);
    EXPECT_EQ(RtRoadbook::cells(between[0])[15].text, u"—"_s) << "+30 min lies between +20 and +40";
    // The eighth opened line is the manoeuvre, and it is kept with a dash, whereas the row's own
    // line drops the entry altogether.
    EXPECT_EQ(RtRoadbook::listRow(between[0]).details[7].value, u"—"_s);
    EXPECT_EQ(RtRoadbook::listRow(between[0]).line.size(), 2u) << "nothing after the sail";
    EXPECT_EQ(RtRoadbook::cells(between[1])[15].text, u"Virement"_s) << "+1 h falls on a point";
}

// ---- The list's rows.

struct ListCase
{
    const char *name;
    std::function<void(RtRoutePoint &)> edit;
    // The length varies: one entry under engine, two under sail, and a third when the point has a
    // manoeuvre.
    std::vector<RtRoadbook::Cell> line;
    /** SOG, TWS, Cap, Mer. */
    std::array<QString, 4> figures;
    /** The eight opened lines' values. */
    std::array<QString, 8> details;
};

void PrintTo(const ListCase &row, std::ostream *os) { *os << row.name; }

class RtRoadbookListTest : public ::testing::TestWithParam<ListCase>
{
};

// Fixes the elapsed text and the bar's colour for every case and takes the rest from the table.
// The line is compared whole, so an entry too many fails as well as a wrong one.
TEST_P(RtRoadbookListTest, LineFiguresAndOpenedLines)
{
    RtRoutePoint point = roadbookAt(30);
    GetParam().edit(point);
    // 75 minutes against a point at 30 shows that the elapsed text comes from the marker and not
    // from the point's time.
    const RtRoadbook::ListRow row = RtRoadbook::listRow(roadbookMarker(point, 75));
    EXPECT_EQ(row.elapsed, u"+1 h 15 min"_s);
    EXPECT_EQ(row.barColor, RtRoadbook::pointOfSailColor(point));
    EXPECT_EQ(row.line, GetParam().line);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(row.figures[i].value, GetParam().figures[i]) << "figure " << i;
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(row.details[i].value, GetParam().details[i]) << qPrintable(row.details[i].label);
}

// The short figures round wind to whole knots, 12.44 and 17.5 giving "12/18", while the opened
// lines keep a decimal. A missing gust drops the slash in the figure but leaves "12,4 / — kn" in
// the opened line, and with both waves and current missing the units go too. An unknown manoeuvre
// still adds a third entry to the line, a dash, which having no manoeuvre does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, RtRoadbookListTest,
    ::testing::Values(
        ListCase{"UnderSail",
                 kRoadbookKeep,
                 {{u"Travers"_s, u"#3b8963"_s}, {u"Génois"_s, sailHex(u"Génois"_s)}},
                 {u"6,5"_s, u"12/18"_s, u"182°"_s, u"1,2 m"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Génois"_s, u"182° / 186°"_s, u"6,1 / 6,5 kn"_s, u"12,4 / 17,5 kn"_s,
                  u"245° / 95°"_s, u"1,2 m / 0,5 kn"_s, u"—"_s}},
        ListCase{"UnderEngineSaysMoteurOnce",
                 [](RtRoutePoint &p) { p.engine = true; },
                 {{u"Moteur"_s, u"#8b5cf6"_s}},
                 {u"6,5"_s, u"12/18"_s, u"182°"_s, u"1,2 m"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Moteur"_s, u"182° / 186°"_s, u"6,1 / 6,5 kn"_s, u"12,4 / 17,5 kn"_s,
                  u"245° / 95°"_s, u"1,2 m / 0,5 kn"_s, u"—"_s}},
        ListCase{"WithoutGustWavesOrCurrent",
                 [](RtRoutePoint &p) {
                     p.gustKn.reset();
                     p.waveM.reset();
                     p.currentKn.reset();
                 },
                 {{u"Travers"_s, u"#3b8963"_s}, {u"Génois"_s, sailHex(u"Génois"_s)}},
                 {u"6,5"_s, u"12"_s, u"182°"_s, u"—"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Génois"_s, u"182° / 186°"_s, u"6,1 / 6,5 kn"_s, u"12,4 / — kn"_s,
                  u"245° / 95°"_s, u"— / —"_s, u"—"_s}},
        ListCase{"AnOtherManoeuvreEndsTheLineWithADash",
                 [](RtRoutePoint &p) { p.manoeuvre = u"hove-to"_s; },
                 {{u"Travers"_s, u"#3b8963"_s}, {u"Génois"_s, sailHex(u"Génois"_s)}, {u"—"_s, u"brand"_s}},
                 {u"6,5"_s, u"12/18"_s, u"182°"_s, u"1,2 m"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Génois"_s, u"182° / 186°"_s, u"6,1 / 6,5 kn"_s, u"12,4 / 17,5 kn"_s,
                  u"245° / 95°"_s, u"1,2 m / 0,5 kn"_s, u"—"_s}},
        ListCase{"Gybe",
                 [](RtRoutePoint &p) { p.manoeuvre = u"gybe"_s; },
                 {{u"Travers"_s, u"#3b8963"_s}, {u"Génois"_s, sailHex(u"Génois"_s)}, {u"Empannage"_s, u"brand"_s}},
                 {u"6,5"_s, u"12/18"_s, u"182°"_s, u"1,2 m"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Génois"_s, u"182° / 186°"_s, u"6,1 / 6,5 kn"_s, u"12,4 / 17,5 kn"_s,
                  u"245° / 95°"_s, u"1,2 m / 0,5 kn"_s, u"Empannage"_s}},
        ListCase{"NotANumber",
                 [](RtRoutePoint &p) {
                     // The gust here holds a value that is not a number, unlike the empty one
                     // above, and must read the same in the opened line. With the wind speed
                     // unusable too, the figure is a single dash and not two around a slash.
                     p.sogKn = kRoadbookNaN;
                     p.twsKn = kRoadbookNaN;
                     p.gustKn = kRoadbookNaN;
                     p.headingDeg = kRoadbookNaN;
                     p.twaDeg = kRoadbookNaN;
                 },
                 {{u"—"_s, u"#0c78f0"_s}, {u"Génois"_s, sailHex(u"Génois"_s)}},
                 {u"—"_s, u"—"_s, u"—"_s, u"1,2 m"_s},
                 {u"47°30,000 N  003°15,000 W"_s, u"Génois"_s, u"— / 186°"_s, u"6,1 / — kn"_s, u"— / — kn"_s, u"245° / —"_s,
                  u"1,2 m / 0,5 kn"_s, u"—"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// Zero takes the singular, as French does.
TEST(RtRoadbookTextsTest, SubtitleCountsTheRowsAtTheInterval)
{
    EXPECT_EQ(RtRoadbook::subtitle(30, 12), u"Une ligne par isochrone · pas de 30 min · 12 points"_s);
    EXPECT_EQ(RtRoadbook::subtitle(5, 0), u"Une ligne par isochrone · pas de 5 min · 0 point"_s);
}

TEST(RtRoadbookTextsTest, ColumnsAreAsWideAsTheirTexts)
{
    // Points every 30 minutes up to 600, so each point after the first falls on a step and the two
    // long sail names set below are sure to reach a row.
    std::vector<RtRoutePoint> points = roadbookRoute(600, 30);
    points[4].sail = u"Spi asymétrique lourd"_s;
    points[5].sail = QString(500, u'x');
    const QList<int> chars = RtRoadbook::columnChars(RtRoadbook::markers(points, 30));
    // Stops the test here on a wrong size, since the lines below index into the list.
    ASSERT_EQ(chars.size(), RtRoadbook::kColumnCount);
    EXPECT_EQ(chars[0], int(u"+10 h"_s.size()));
    // The name of 500 characters is cut to the bound of 32. The other long name has 21 and would
    // not reach it.
    EXPECT_EQ(chars[4], 32) << "a sail name of any length stays within the column's bound";
    EXPECT_EQ(chars[2], int(u"47°30,000 N  003°15,000 W"_s.size())) << "a position shows whole";
    EXPECT_EQ(chars[1], int(RoutingFormat::date(points.back().time).size()));
    // With no rows the columns still get a width: 5 characters for the sail and 25 for the
    // position, the length of a full position text.
    EXPECT_EQ(RtRoadbook::columnChars({})[4], 5);
    EXPECT_EQ(RtRoadbook::columnChars({})[2], 25);
}

} // namespace
