// The routes panel's rules against a real navigation store and route state: the rows, follow,
// show and hide, metrics, the point aimed at, renaming, every way of removing a route, and the
// framing call it sends to the map.
#include "NavLayerFixture.h"

#include "Waypoints/NavStyle.h"
#include "Waypoints/NavigationRoutesModel.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Puts a routes model and a map engine on top of the fixture's store and route state. Calls meant
// for the map page are recorded in `calls`, so a test can check what would have been sent without
// a page.
class NavigationRoutesModelTest : public NavLayerFixture
{
protected:
    NavigationRoutesModelTest()
    {
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.emplace_back(function, arguments);
            co_return JSONValue();
        });
        engine.setReady(true);
        model.setEngine(&engine);
    }
    /** A route whose points end `hoursFromNow` hours after now. */
    ActiveNavigationRoute routeEnding(const QString &id, int count, double hoursFromNow)
    {
        // Points are an hour apart, so the start is set back by one hour for each point after the
        // first. With 3 points and 2 hours the route starts now and ends in 2 hours; with 7 points
        // and -1 it starts 7 hours ago and ended an hour ago.
        return eastboundRoute(id, count,
                              Clock::shared().epochMs() + qint64((hoursFromNow - (count - 1)) * 3'600'000));
    }
    QVariant role(int row, NavigationRoutesModel::Role role) const { return model.data(model.index(row), role); }

    MapEngine engine{u"routes-map"_s};
    std::vector<std::pair<QString, JSONValue>> calls;
    // Declared after the engine it is given a pointer to, so it is destroyed first and the pointer
    // stays valid for its whole life.
    NavigationRoutesModel model{*store, *routes, Clock::shared()};
};

TEST_F(NavigationRoutesModelTest, ListsTheRoutesNewestFirstWithTheirLines)
{
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.rowCount(), 0);
    model.removeFollowed(); // the Delete key with nothing listed
    EXPECT_TRUE(model.empty());

    ActiveNavigationRoute summarised = routeEnding(u"a"_s, 3, 2);
    summarised.summary = NavigationRouteSummary{};
    summarised.summary->distanceNm = 12.4;
    summarised.summary->durationH = 0.5;
    summarised.summary->sailPercent = 79.6;
    store->sendRoute(summarised);
    store->sendRoute(routeEnding(u"b"_s, 7, -1));
    ActiveNavigationRoute unreadable = routeEnding(u"c"_s, 2, -5);
    // This route ended five hours ago and would count as out of date, but its times are replaced
    // by text that can't be parsed, so the model has nothing to judge by.
    for (auto &point : unreadable.waypoints)
        point.eta = u"hier soir"_s;
    store->sendRoute(unreadable);

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.empty());
    EXPECT_EQ(role(0, NavigationRoutesModel::RouteIdRole), u"c"_s);
    // Without a summary the line falls back to the number of points. With one, as on the next
    // line, values are rounded: 12.4 to 12, half an hour to 30 min, and 79.6 to 80.
    EXPECT_EQ(role(1, NavigationRoutesModel::SummaryRole), u"7 points"_s);
    EXPECT_EQ(role(2, NavigationRoutesModel::SummaryRole), u"12 NM · 30 min · 80\u00A0% voile"_s);
    EXPECT_EQ(role(2, NavigationRoutesModel::NameRole), u"Route a"_s);
    EXPECT_EQ(role(1, NavigationRoutesModel::ColorRole), NavStyle::routeColorHex(u"b"_s));
    // out of date once the last planned time has passed; never without a readable time
    EXPECT_EQ(role(0, NavigationRoutesModel::ExpiredRole), false);
    EXPECT_EQ(role(1, NavigationRoutesModel::ExpiredRole), true);
    EXPECT_EQ(role(2, NavigationRoutesModel::ExpiredRole), false);
    // Position 2 in the list is shown as 3, since labels count from one while targets count from
    // zero.
    EXPECT_EQ(model.pointLabels(u"b"_s).at(2), u"3 · WP 03"_s);
}

TEST_F(NavigationRoutesModelTest, FollowShowAndMetricsGoToTheSharedState)
{
    store->sendRoute(eastboundRoute(u"a"_s, 3));
    store->sendRoute(eastboundRoute(u"b"_s, 3));
    model.toggleFollow(u"a"_s);
    EXPECT_EQ(routes->selectedRouteId(), u"a"_s);
    // The newest route comes first, so b is row 0 and a is row 1 throughout this test.
    EXPECT_EQ(role(1, NavigationRoutesModel::FollowedRole), true);
    model.toggleFollow(u"b"_s); // moves the follow
    EXPECT_EQ(role(0, NavigationRoutesModel::FollowedRole), true);
    EXPECT_EQ(role(1, NavigationRoutesModel::FollowedRole), false);
    model.toggleFollow(u"b"_s); // stops it
    EXPECT_FALSE(routes->selectedRouteId());

    model.toggleVisible(u"a"_s);
    EXPECT_EQ(role(1, NavigationRoutesModel::ShownRole), false);
    EXPECT_EQ(routes->hiddenRouteIds(), QSet<QString>{u"a"_s});
    model.toggleVisible(u"a"_s);
    EXPECT_EQ(role(1, NavigationRoutesModel::ShownRole), true);

    model.toggleMetrics();
    EXPECT_TRUE(model.metricsOpen());
    EXPECT_TRUE(routes->metricsOpen());

    model.openDetail(u"b"_s);
    EXPECT_TRUE(model.detailOpen());
    EXPECT_EQ(routes->detailRouteId(), u"b"_s);
    model.closeDetail();
    EXPECT_FALSE(routes->detailRouteId());
}

TEST_F(NavigationRoutesModelTest, ThePointAimedAtFollowsTheRoute)
{
    store->sendRoute(eastboundRoute(u"a"_s, 5));
    store->sendRoute(eastboundRoute(u"b"_s, 5));
    // The follow is put on b, and later on no route, so that each change to a can only come from
    // `setTarget`.
    routes->setSelectedRouteId(u"b"_s);
    model.setTarget(u"a"_s, 2);
    EXPECT_EQ(routes->selectedRouteId(), u"a"_s);
    EXPECT_EQ(routes->nextSelections(), (std::map<QString, int>{{u"a"_s, 2}}));
    routes->setSelectedRouteId(std::nullopt);
    // -1 stands for no chosen point, which a plain int can't express otherwise. It clears the
    // choice but still makes the route the followed one.
    model.setTarget(u"a"_s, -1); // "Automatique"
    EXPECT_EQ(routes->selectedRouteId(), u"a"_s);
    EXPECT_TRUE(routes->nextSelections().empty());
    model.setTarget(u"a"_s, 5); // past the last point
    EXPECT_TRUE(routes->nextSelections().empty());
}

TEST_F(NavigationRoutesModelTest, RenamingTrimsSpacesAndTabsAndRefusesABlankName)
{
    store->sendRoute(eastboundRoute(u"a"_s, 3));
    model.rename(u"a"_s, u" \tVers Houat \t"_s);
    EXPECT_EQ(store->activeRoutes()[0].name, u"Vers Houat"_s);
    // Nothing is left after trimming, so the rename is refused and the earlier name stays.
    model.rename(u"a"_s, u"   \t"_s);
    EXPECT_EQ(store->activeRoutes()[0].name, u"Vers Houat"_s);
    model.rename(u"a"_s, u"\nLigne\n"_s); // line breaks are kept
    EXPECT_EQ(store->activeRoutes()[0].name, u"\nLigne\n"_s);
    // A name of 1000 characters has to come back uncut from the model.
    const QString longName(1000, u'é');
    model.rename(u"a"_s, longName);
    EXPECT_EQ(role(0, NavigationRoutesModel::NameRole), longName);
}

TEST_F(NavigationRoutesModelTest, EveryWayOfRemovingTheFollowedRouteLeavesNoneFollowed)
{
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        store->sendRoute(eastboundRoute(id, 2));
    // rows: e d c b a
    model.toggleFollow(u"e"_s);
    model.remove(u"e"_s);
    EXPECT_FALSE(routes->selectedRouteId());

    model.toggleFollow(u"d"_s);
    // Removing the followed route must not pass the follow on to a neighbouring row; otherwise the
    // second call below would delete another route.
    model.removeFollowed();
    EXPECT_FALSE(routes->selectedRouteId());
    model.removeFollowed(); // nothing followed: nothing removed
    ASSERT_EQ(model.rowCount(), 3);

    // rows: c b a; deleting the first and the last removes both
    model.toggleFollow(u"a"_s);
    // Both numbers refer to the list as it stood before the call: 2 is a and 0 is c, which leaves
    // b. Each removal shifts the rows below it, so the order in which rows are handled matters.
    model.removeRows({2, 0});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(role(0, NavigationRoutesModel::RouteIdRole), u"b"_s);
    EXPECT_FALSE(routes->selectedRouteId());
}

struct FrameCase
{
    const char *name;
    std::vector<std::pair<double, double>> points;
    // No value means the map must be left where it is, with no call sent at all.
    std::optional<JSONValue> expected;
};

class NavigationRoutesFrameTest : public NavigationRoutesModelTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(NavigationRoutesFrameTest, FitsTheMapToTheUsablePointsOrLeavesItAlone)
{
    // Starts from a complete route so that its id and other fields are filled in, then replaces
    // only the points with those of the row.
    ActiveNavigationRoute route = eastboundRoute(u"a"_s, 1);
    route.waypoints.clear();
    for (const auto &[lat, lng] : GetParam().points) {
        NavigationRouteWaypoint point;
        point.lat = lat;
        point.lng = lng;
        route.waypoints.push_back(point);
    }
    // Checked directly on the route first, so rows with points that the store refuses are still
    // covered.
    EXPECT_EQ(NavigationRoutesModel::frameArguments(route), GetParam().expected);

    // the store refuses a point that is not a number, so the sent route carries finite ones
    if (store->sendRoute(route)) {
        model.frame(u"a"_s);
        // Runs the event loop so that a call made asynchronously has been recorded before `calls`
        // is inspected.
        TestAsync::spin();
        if (GetParam().expected) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].first, u"fitBounds"_s);
            EXPECT_EQ(calls[0].second, *GetParam().expected);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

constexpr double kFrameNaN = std::numeric_limits<double>::quiet_NaN();

// Each side is found on its own: in the first row south comes from the first point, west and north
// from the second, and east from the third. A point with one unusable coordinate is dropped whole,
// or the longitude 1 in the fourth row would become west. Latitude 91 and longitude 181 lie beyond
// the limits of 90 and 180, so that row has no usable point.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavigationRoutesFrameTest,
    ::testing::Values(
        FrameCase{"SpansItsPoints",
                  {{43.1, 5.6}, {43.6, 5.2}, {43.3, 6.0}},
                  JSONValue::object({{"south", 43.1}, {"west", 5.2}, {"north", 43.6}, {"east", 6.0}, {"padding", 60}})},
        FrameCase{"NoPoint", {}, std::nullopt},
        FrameCase{"OnlyPointsThatAreNotNumbers", {{kFrameNaN, 5.2}, {43.1, kFrameNaN}}, std::nullopt},
        FrameCase{"SkipsPointsThatAreNotNumbers",
                  {{kFrameNaN, 1}, {43.1, 5.2}, {43.2, 5.3}},
                  JSONValue::object({{"south", 43.1}, {"west", 5.2}, {"north", 43.2}, {"east", 5.3}, {"padding", 60}})},
        FrameCase{"OnlyImpossiblePositions", {{91, 5}, {45, 181}}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
