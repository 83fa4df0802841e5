// The navigation model on the real map page in an offscreen web engine: the golden command
// log of the frame loop reaches the page as it is, and the page's events, projection and
// reloads come back to the model.
#include "NavModelScenario.h"

#include "../Engine/MapEngineFixture.h"

#include "Core/APIClient.h"
#include "Shared/CacheFile.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/ExclusionZonesModel.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavigationRoutesModel.h"

#include <QtCore/QSettings>

#include <array>
#include <cmath>
#include <functional>

namespace {

class NavigationPageTest : public MapEngineFixture
{
};

/** The navigation data a panel of the navigation map reads, kept in a folder of its own. */
struct NavFramingData
{
    explicit NavFramingData(const QString &folder)
        : store({client, Clock::shared(), []() -> std::optional<QString> { return std::nullopt; },
                 CacheFile::dataFolder(folder)})
    {
    }
    APIClient client{Clock::shared()};
    NavDataStore store;
    NavRouteState routes{NavRouteState::Services{store, Clock::shared(), {}, {}, {}, {}}};
    NavDataLayer layer{NavDataLayer::Services{store, routes, Clock::shared(), {}}};
};

/** A framing the user asks for from a panel of the navigation map, far from the boat. */
struct NavFramingCase
{
    const char *name;
    /** Asks for the framing through the panel's model; the box it frames: south, west, north, east. */
    std::function<std::array<double, 4>(NavFramingData &, MapEngine &)> frame;
};

void PrintTo(const NavFramingCase &framing, std::ostream *os)
{
    *os << framing.name;
}

class NavFramingPageTest : public MapEngineFixture, public ::testing::WithParamInterface<NavFramingCase>
{
};

// The map follows the boat until the user moves it; a framing asked from a panel is such a move:
// the camera ends on the box and stays there while the boat sails on.
TEST_P(NavFramingPageTest, AFramingAskedForStopsFollowingTheBoatAndStays)
{
    const std::unique_ptr<MapEngine> engine = makeEngine(u"navigation"_qs);
    TestAsync::await(engine->ready());
    NavModelHarness harness(false);
    QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
    std::unique_ptr<NavigationModel> model = harness.makeModel(*engine);
    model->start(u"light"_qs);
    model->setFollow(true);
    harness.placeBoat(47.30, -2.95, 90, 90);
    harness.step(NavigationModel::kFollowEvery * 2);
    const auto cameraCenter = [&] {
        const JSONValue camera = *pageState(*engine)["camera"];
        return std::pair{camera["center"]->asArray()->at(1).asDouble().value_or(0),
                         camera["center"]->asArray()->at(0).asDouble().value_or(0)};
    };
    ASSERT_TRUE(TestAsync::spinUntil([&] { return std::abs(cameraCenter().first - 47.30) < 1e-3; }))
        << "the map follows the boat";

    NavFramingData data(QString::fromUtf8(GetParam().name));
    const auto [south, west, north, east] = GetParam().frame(data, *engine);
    TestAsync::spin();
    EXPECT_FALSE(model->follow());
    const double lat = (south + north) / 2;
    const double lon = (west + east) / 2;
    const auto framed = [&] {
        const auto [atLat, atLon] = cameraCenter();
        return std::abs(atLat - lat) < 0.01 && std::abs(atLon - lon) < 0.01;
    };
    ASSERT_TRUE(TestAsync::spinUntil(framed)) << "the camera is framed on the box";
    const double zoom = pageState(*engine)["camera"]->operator[]("zoom")->asDouble().value_or(0);

    // the boat's next fixes move the boat only
    for (int fix = 1; fix <= 4; ++fix) {
        harness.placeBoat(47.30, -2.95 + 0.002 * fix, 90, 90);
        harness.step(NavigationModel::kFollowEvery);
    }
    (void)TestAsync::await(engine->call(u"pageState"_qs, JSONValue(nullptr))); // every command sent has arrived
    EXPECT_TRUE(framed()) << "the camera went back to the boat";
    EXPECT_EQ(pageState(*engine)["camera"]->operator[]("zoom")->asDouble().value_or(0), zoom);
    EXPECT_FALSE(model->follow());
    model->stop();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, NavFramingPageTest,
    ::testing::Values(
        NavFramingCase{"RouteFramedFromTheRoutesPanel",
                       [](NavFramingData &data, MapEngine &engine) {
                           ActiveNavigationRoute route;
                           route.id = u"glenan"_qs;
                           route.name = u"Tour des Glénan"_qs;
                           route.createdAt = Clock::shared().epochMs();
                           for (const auto &[lat, lng] : {std::pair{47.75, -4.05}, {47.70, -3.95}, {47.68, -4.02}}) {
                               NavigationRouteWaypoint point;
                               point.lat = lat;
                               point.lng = lng;
                               route.waypoints.push_back(point);
                           }
                           EXPECT_TRUE(data.store.sendRoute(route));
                           NavigationRoutesModel panel(data.store, data.routes, Clock::shared());
                           panel.setEngine(&engine);
                           panel.frame(route.id);
                           return std::array{47.68, -4.05, 47.75, -3.95};
                       }},
        NavFramingCase{"ZoneCentredFromTheZonesPanel",
                       [](NavFramingData &data, MapEngine &engine) {
                           data.store.updateLibrary([&](WaypointLibrary &library) {
                               ExclusionZone zone;
                               zone.id = u"banc"_qs;
                               zone.name = u"Banc"_qs;
                               zone.points = {{46.90, -4.10}, {47.00, -4.10}, {47.00, -3.90}};
                               zone.updatedAt = 1;
                               library.zones->push_back(zone);
                           });
                           ExclusionZonesModel panel(data.store, data.layer);
                           panel.setEngine(&engine);
                           panel.centreZone(u"banc"_qs);
                           return std::array{46.90, -4.10, 47.00, -3.90};
                       }}),
    [](const ::testing::TestParamInfo<NavFramingCase> &info) { return std::string(info.param.name); });

TEST_F(NavigationPageTest, TheRealPageReceivesTheGoldenLogAndAnswersTheModel)
{
    const std::unique_ptr<MapEngine> engine = makeEngine(u"navigation"_qs);
    int styleLoads = 0;
    engine->listen([&](const EngineEvent &event) {
        if (event.type == QLatin1String("styleLoaded"))
            ++styleLoads;
    });
    TestAsync::await(engine->ready());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return styleLoads == 1; })) << "a page without a drawn map reports its style";

    NavModelHarness harness(false);
    std::unique_ptr<NavigationModel> model = harness.makeModel(*engine);
    const qsizetype mark = received(*engine).size();
    const auto post = [&](JSONValue::Object body) {
        (void)TestAsync::await(engine->call(u"emitTestEvent"_qs, JSONValue(std::move(body))));
        TestAsync::spin();
    };
    runNavFrameScenario(harness, *model, post);

    const JSONValue golden = navFrameGolden();
    ASSERT_TRUE(golden.asArray());
    QStringList expected;
    for (const JSONValue &command : *golden.asArray())
        expected.append(command["name"]->asString().value_or(QString()));
    QStringList got;
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        got = received(*engine).mid(mark);
        got.removeAll(u"emitTestEvent"_qs);
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected);

    // what the page holds is what the log's last commands said
    const JSONValue state = pageState(*engine);
    std::map<QString, JSONValue> lastOverlay;
    JSONValue lastCamera, lastBearing;
    for (const JSONValue &command : *golden.asArray()) {
        const QString name = command["name"]->asString().value_or(QString());
        const JSONValue &args = *command["args"];
        if (name == QLatin1String("setOverlay"))
            lastOverlay[args["id"]->asString().value_or(QString())] = *args["data"];
        else if (name == QLatin1String("camera"))
            lastCamera = args;
        else if (name == QLatin1String("bearing"))
            lastBearing = args;
    }
    for (const auto &[id, data] : lastOverlay)
        EXPECT_EQ(*(*(*state["overlays"])[id])["data"], data) << id.toStdString();
    const JSONValue &camera = *state["camera"];
    EXPECT_EQ(*camera["center"], JSONValue::array({*lastCamera["lon"], *lastCamera["lat"]}));
    EXPECT_EQ(*camera["zoom"], JSONValue(13));
    EXPECT_EQ(*camera["bearing"], *lastBearing["bearing"]);

    // the page projects long presses: a point east of another lies to its right, on the same row
    model->start(u"light"_qs);
    TestAsync::spin();
    post({{u"type"_qs, "longPress"}, {u"lat"_qs, 47}, {u"lon"_qs, -2.99}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->contextPoint().has_value(); }));
    const NavContextPoint first = *model->contextPoint();
    post({{u"type"_qs, "longPress"}, {u"lat"_qs, 47}, {u"lon"_qs, -2.98}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->contextPoint()->id != first.id; }));
    EXPECT_GT(model->contextPoint()->x, first.x);
    EXPECT_NEAR(model->contextPoint()->y, first.y, 1e-6);

    // the page's camera report with its bounds
    post({{u"type"_qs, "camera"}, {u"width"_qs, 640}, {u"height"_qs, 480}, {u"south"_qs, 46.9}, {u"west"_qs, -3.1},
          {u"north"_qs, 47.1}, {u"east"_qs, -2.9}, {u"zoom"_qs, 12}});
    EXPECT_EQ(model->mapSize(), QSizeF(640, 480));
    EXPECT_EQ(model->viewport(), (NavWeatherBounds{46.9, -3.1, 47.1, -2.9}));

    // a page that reloads mid-frame gets the boat and the targets again, with no stale overlay
    model->setMeasurePoints({});
    runScript(*engine, u"location.reload()"_qs);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return styleLoads == 2 && engine->isReady(); }));
    harness.step(1);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const JSONValue overlays = *pageState(*engine)["overlays"];
        return overlays["nav-boat"] && overlays["nav-ais-local"];
    }));
    const JSONValue overlays = *pageState(*engine)["overlays"];
    EXPECT_EQ(*(*overlays["nav-ais-local"])["data"], lastOverlay[u"nav-ais-local"_qs]);
    model->stop();
}

} // namespace
