// The navigation model on the real map page in an offscreen web engine: the golden command
// log of the frame loop reaches the page as it is, and the page's events, projection and
// reloads come back to the model.
#include "NavModelScenario.h"

#include "../Engine/MapEngineFixture.h"

namespace {

class NavigationPageTest : public MapEngineFixture
{
};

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
