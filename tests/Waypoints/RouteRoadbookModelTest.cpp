// The roadbook of the route detail: which points it shows and how, every cell of the table
// and of a card, placeholders for what a point lacks, and a route of 5,000 points with holes.
#include "NavLayerFixture.h"

#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteRoadbookModel.h"
#include "Waypoints/RouteTexts.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Stands for a missing measurement in the long route. NaN is unequal even to itself, so code has
// to test for it explicitly.
constexpr double kRoadbookNaN = std::numeric_limits<double>::quiet_NaN();

/** Four points with every value, under engine, out of range and with nothing but the required ones. */
std::vector<NavigationRouteWaypoint> roadbookPoints()
{
    // The base route gives the points a position, a course of 090°, a speed of 4 knots and times
    // one hour apart. The fourth point is left as it is and serves as the bare one.
    std::vector<NavigationRouteWaypoint> points = eastboundRoute(u"r"_s, 4).waypoints;
    NavigationRouteWaypoint &full = points[0];
    full.capDeg = 95;
    full.stwKn = 5;
    full.twsKn = 10;
    full.twdFromDeg = 355;
    full.twaDeg = -90;
    full.gustKn = 16;
    full.waveM = 1.4;
    full.currentKn = 0.7;
    full.manoeuvre = u"gybe"_s;
    full.sail = u"Génois"_s;
    NavigationRouteWaypoint &engine = points[1];
    engine.twsKn = 4;
    engine.twaDeg = 40;
    engine.engine = true;
    engine.manoeuvre = u"virer"_s;
    // This point has wind but no wind angle, and a time that cannot be parsed.
    NavigationRouteWaypoint &offRange = points[2];
    offRange.twsKn = 30;
    offRange.sail = u"Hors plage"_s;
    offRange.eta = u"demain"_s;
    return points;
}

// Joins the two lines of a cell with a slash, so that one list of texts can check a whole row. A
// cell without a second line gives its text alone.
QStringList roadbookTexts(const std::vector<RouteRoadbookModel::Cell> &cells)
{
    QStringList texts;
    for (const auto &cell : cells)
        texts.append(cell.second.isEmpty() ? cell.text : cell.text + u" / "_s + cell.second);
    return texts;
}

// indices, actions and states run in parallel, one entry per visible row, and must have the same
// length.
struct ShownCase
{
    const char *name;
    // Index of the first point not yet passed. It may equal or exceed the number of points, which
    // means that the route is done.
    int firstTodo;
    // If true, passed points stay in the list; otherwise the list begins at firstTodo.
    bool all;
    std::vector<int> indices;
    std::vector<const char *> actions;
    /** Each row's state: passed, the target, or ahead. */
    std::vector<const char *> states;
    friend void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }
};

class RouteRoadbookShownTest : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(RouteRoadbookShownTest, ShowsThePointsToDoOrAllOfThem)
{
    RouteRoadbookModel model;
    model.setRoute(roadbookPoints());
    // The clock time does not influence the roles checked here, so the real time will do.
    model.setProgress(GetParam().firstTodo, GetParam().all, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(model.rowCount(), int(GetParam().indices.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        // Row and point index differ as soon as passed points are hidden: with two passed, row 0
        // shows point 2.
        const QModelIndex index = model.index(row);
        EXPECT_EQ(model.data(index, RouteRoadbookModel::IndexRole), GetParam().indices[size_t(row)]);
        EXPECT_EQ(model.data(index, RouteRoadbookModel::ActionRole).toString(),
                  QString::fromUtf8(GetParam().actions[size_t(row)]));
        EXPECT_EQ(model.data(index, RouteRoadbookModel::StateRole).toString(),
                  QString::fromUtf8(GetParam().states[size_t(row)]));
    }
}

// The first point to do is the target and the later ones are ahead; passed points have no action.
// With four points, firstTodo 4 already gives an empty list, and 9 must not read past the end.
INSTANTIATE_TEST_SUITE_P(
    Rows, RouteRoadbookShownTest,
    ::testing::Values(ShownCase{"TodoFromTheStart", 0, false, {0, 1, 2, 3}, {"Visé", "Aller", "Aller", "Aller"},
                                {"target", "ahead", "ahead", "ahead"}},
                      ShownCase{"AllWithThreePassed", 3, true, {0, 1, 2, 3}, {"", "", "", "Visé"},
                                {"passed", "passed", "passed", "target"}},
                      ShownCase{"AllWithOnePassed", 1, true, {0, 1, 2, 3}, {"", "Visé", "Aller", "Aller"},
                                {"passed", "target", "ahead", "ahead"}},
                      ShownCase{"TodoWithTwoPassed", 2, false, {2, 3}, {"Visé", "Aller"}, {"target", "ahead"}},
                      ShownCase{"TodoWhenAllAreDone", 4, false, {}, {}, {}},
                      ShownCase{"TodoPastTheEnd", 9, false, {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouteRoadbookModelTest, TableCellsShowEveryValueOrItsPlaceholder)
{
    RouteRoadbookModel model;
    model.setRoute(roadbookPoints());
    const QDateTime first = QDateTime::fromString(roadbookPoints()[0].eta, Qt::ISODateWithMs);
    // Point 0 is passed and hidden, yet the cells below are fetched for it: cells, chips,
    // cardDetail and cardTime take the index of the point, not of the row. Setting the clock to
    // the first point's time yields "maintenant".
    model.setProgress(1, false, first);
    // The last point has no wind speed, and one such point is enough for the notice.
    EXPECT_TRUE(model.windNotice());
    EXPECT_EQ(RouteRoadbookModel::columnTitles().size(), 17);

    const auto full = model.cells(0);
    // The apparent wind angle uses the speed through water: 10 knots abeam and 5 knots ahead give
    // atan(10 / 5), about 63°. With the 4 knots over ground it would be 68°. The negative angle
    // appears as "bâbord", while the 90° stands without a sign.
    EXPECT_EQ(roadbookTexts(full),
              (QStringList{u"WP 01 · 1"_s, u"+0 min"_s, RouteTexts::when(first) + u" / maintenant"_s,
                           u"47°00,000 N  004°00,000 W"_s, u"Travers"_s, u"Génois"_s, u"095°"_s, u"090°"_s, u"5,0 kn"_s,
                           u"4,0 kn"_s, u"10,0 kn"_s, u"355°"_s, u"90° / AWA 63° bâbord"_s, u"16,0 kn"_s, u"1,4 m"_s,
                           u"0,7 kn"_s, u"Empannage"_s}));
    // The colour depends on the size of the angle, so the point's -90 is looked up as 90.
    EXPECT_EQ(full[4].color, NavStyle::sailingColor(false, 90));
    EXPECT_EQ(full[5].color, NavStyle::routeColorHex(u"sail:Génois"_s));
    EXPECT_EQ(full[10].color, NavStyle::windColor(10));
    EXPECT_EQ(full[8].color, QString());
    EXPECT_EQ(model.cardDetail(0),
              u"COG 090° · SOG 4,0 kn · TWS 10,0 kn 355° · TWA 90° · Rafale 16,0 kn · Mer 1,4 m · Courant 0,7 kn"_s);
    EXPECT_EQ(model.chips(0), (QStringList{u"Travers"_s, u"Génois"_s, u"Empannage"_s}));

    const auto engine = model.cells(1);
    EXPECT_EQ(engine[1].text, u"+1 h"_s);
    // Under engine, both the point of sail and the sail read "Moteur", although this point has a
    // wind angle of 40°.
    EXPECT_EQ(engine[4].text, u"Moteur"_s);
    EXPECT_EQ(engine[5].text, u"Moteur"_s);
    EXPECT_EQ(engine[5].color, u"#d39541"_s);
    EXPECT_EQ(engine[16].text, u"—"_s); // a manoeuvre the table does not know
    EXPECT_EQ(model.chips(1), (QStringList{u"Moteur"_s, u"Moteur"_s, u"Empannage"_s}));

    const auto offRange = model.cells(2);
    EXPECT_EQ(offRange[1].text, u"+0 min"_s); // unreadable time
    EXPECT_EQ(offRange[2].text, u"—"_s);
    EXPECT_EQ(offRange[2].second, QString());
    // Wind speed alone gives no point of sail; without an angle the cell stays a muted dash.
    EXPECT_EQ(offRange[4], (RouteRoadbookModel::Cell{u"—"_s, u"muted"_s, {}}));
    EXPECT_EQ(offRange[5].color, u"#878f98"_s);
    EXPECT_EQ(model.cardTime(2), u"— · "_s);

    const auto bare = model.cells(3);
    EXPECT_EQ(bare[1].text, u"+3 h"_s); // counted from the first point, not the first row
    // Columns 7 and 9, course and speed over ground, are not in this list because even the bare
    // point has them.
    for (const int column : {4, 5, 6, 8, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(bare[size_t(column)], (RouteRoadbookModel::Cell{u"—"_s, u"muted"_s, {}})) << column;
    // The dash for a missing manoeuvre is not muted, unlike the other placeholders.
    EXPECT_EQ(bare[16], (RouteRoadbookModel::Cell{u"—"_s, {}, {}}));
    EXPECT_TRUE(model.chips(3).isEmpty());
    // A card leaves out what is missing, where the table shows a dash.
    EXPECT_EQ(model.cardDetail(3), u"COG 090° · SOG 4,0 kn"_s);
}

// A route without points lacks no wind and gives no notice. A wind speed at all points removes the
// notice even if directions or angles are missing.
TEST(RouteRoadbookModelTest, TheWindNoticeNeedsAPointWithoutWind)
{
    RouteRoadbookModel model;
    model.setRoute({});
    EXPECT_FALSE(model.windNotice());
    auto points = roadbookPoints();
    for (auto &point : points)
        point.twsKn = 8;
    model.setRoute(points);
    EXPECT_FALSE(model.windNotice());
}

TEST(RouteRoadbookModelTest, ALongRouteWithHolesShowsNoNumberThatIsNotOne)
{
    std::vector<NavigationRouteWaypoint> points = eastboundRoute(u"long"_s, 5000).waypoints;
    // Every seventh point gets the holes, so whole and broken points alternate throughout the
    // route.
    for (size_t i = 0; i < points.size(); i += 7) {
        points[i].lat = kRoadbookNaN;
        points[i].headingDeg = kRoadbookNaN;
        points[i].sogKn = std::numeric_limits<double>::infinity();
        points[i].twsKn = kRoadbookNaN;
        points[i].twaDeg = kRoadbookNaN;
        // The speed through water stays valid while wind speed and angle are NaN, so the apparent
        // wind has only part of its input.
        points[i].stwKn = 5;
        // Has the form of a time but an impossible month, day and hour, so parsing must fail.
        points[i].eta = u"2024-13-45T99:00:00Z"_s;
        // A very long name made of N alone; it contains no "nan" that would upset the search
        // below.
        points[i].name = QString(1000, u'N');
    }
    RouteRoadbookModel model;
    model.setRoute(points);
    model.setProgress(2500, true, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(model.rowCount(), 5000);
    // 0, 7, 2499 and 4998 are multiples of seven and have holes. 2500 is the target and has its
    // values, but its neighbour before it is broken.
    for (const int i : {0, 7, 2499, 2500, 4998}) {
        QStringList texts = roadbookTexts(model.cells(i));
        texts << model.cardDetail(i) << model.cardTime(i) << model.chips(i);
        for (const QString &text : texts) {
            // A number that is not finite would be formatted as "nan" or "inf", whatever the case
            // of its letters.
            EXPECT_FALSE(text.contains(u"nan"_s, Qt::CaseInsensitive)) << i << ' ' << text.toStdString();
            EXPECT_FALSE(text.contains(u"inf"_s, Qt::CaseInsensitive)) << i << ' ' << text.toStdString();
        }
    }
}

} // namespace
