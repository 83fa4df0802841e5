// The race map as the real map page holds it (offscreen web engine, no drawing): the opening
// place (the course's), the three overlays as sent, compared with their golden file, the
// framing, a tap posted by the page selecting a boat, the local wind on and off, and a page
// loaded again during a replay getting its overlays back at the next tick.
#include "RaceScreenHarness.h"

#include "Regatta/RaceMapController.h"
#include "Regatta/RaceMath.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/** A small race: two boats on their tracks, a third without position. */
void publishSmallRace(RegattaStore &store)
{
    const double start = double(kRaceScreenNow - 600'000);
    RaceState state = raceStateOf({raceBoat(u"b"_s, 47.7015, -3.997, 92), raceBoat(u"a"_s, 47.69, -3.98, 88), raceBoat(u"c"_s)}, start);
    store.adoptRefresh(std::move(state), {raceTrackOf(u"a"_s, start, 4, 60'000, 47.6885), raceTrackOf(u"b"_s, start, 4, 60'000)});
}

JSONValue raceGolden(const char *name)
{
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/Regatta/fixtures/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return JSONValue::from(file.readAll()).value_or(JSONValue());
}

class RaceMapPageTest : public RaceScreenFixture
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        MapEngine::Options options;
        options.network = &network;
        auto made = std::make_unique<MapEngine>(u"regatta"_s, MapEngine::Surface::Page, options);
        page = made.get();
        map = std::make_unique<RaceMapController>(*screen, std::move(made));
    }

    void TearDown() override
    {
        map.reset();
        RaceScreenFixture::TearDown();
    }

    JSONValue pageState() { return TestAsync::await(page->call(u"pageState"_s, JSONValue(JSONValue::Object{})), 60s); }

    /** Waits until the page holds the overlay `id` with `features` features. */
    bool holds(const char *id, std::size_t features)
    {
        return TestAsync::spinUntil(
            [&] {
                const JSONValue state = pageState();
                const JSONValue *overlay = (*state["overlays"])[QLatin1StringView(id)];
                const JSONValue *list = overlay ? (*(*overlay)["data"])["features"] : nullptr;
                return list && list->asArray() && list->asArray()->size() == features;
            },
            60s);
    }

    MapEngine *page = nullptr;
    std::unique_ptr<RaceMapController> map;
};

TEST_F(RaceMapPageTest, ThePageHoldsTheSmallRaceAsItsGoldenFileSays)
{
    publishSmallRace(*regattas);
    map->setup();
    ASSERT_TRUE(holds("regatta-boats", 2));
    const JSONValue state = pageState();
    JSONValue::Object held;
    for (const char *key : {"lat", "lon", "zoom", "base"})
        held[QString::fromLatin1(key)] = *(*state["init"])[QLatin1StringView(key)];
    JSONValue::Array commands;
    for (const JSONValue &name : *state["received"]->asArray()) {
        if (name == JSONValue("setOverlay") || name == JSONValue("fitBounds") || name == JSONValue("camera"))
            commands.push_back(name);
    }
    const JSONValue actual = JSONValue::object({{"init", JSONValue(std::move(held))},
                                                {"overlays", *state["overlays"]},
                                                {"commands", JSONValue(std::move(commands))}});
    const JSONValue golden = raceGolden("small-race.json");
    if (actual != golden) {
        QFile out(QDir::temp().filePath(u"race-map-small-race.json"_s));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.data());
        ADD_FAILURE() << "the page's race map differs from tests/Regatta/fixtures/small-race.json; as held: "
                      << out.fileName().toStdString();
    }
    // framed on the course and the two placed boats: from the westernmost boat (3.997° W) to the
    // course's east end (3.90° W), the page's camera between them
    const JSONValue::Array &center = *(*state["camera"])["center"]->asArray();
    EXPECT_NEAR(*center[0].asDouble(), (-3.997 - 3.90) / 2, 0.005);
}

TEST_F(RaceMapPageTest, ATapThePagePostsSelectsTheBoat)
{
    publishSmallRace(*regattas);
    map->setup();
    ASSERT_TRUE(holds("regatta-boats", 2));
    const auto tap = [&](const JSONValue &hits) {
        TestAsync::await(page->call(u"emitTestEvent"_s, JSONValue::object({{"type", "tap"}, {"lat", 47.7}, {"lon", -3.99}, {"hits", hits}})));
    };
    tap(JSONValue::array({JSONValue::object({{"overlay", "regatta-tracks"}}), JSONValue::object({{"overlay", "regatta-boats"}, {"id", "a"}})}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->selectedBoat() == u"a"_s; }, 30s));
    // drawn again with the boat larger and its track to the fore
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            const JSONValue state = pageState();
            const JSONValue &boats = *(*(*(*state["overlays"])["regatta-boats"])["data"])["features"];
            return *(*(*boats.asArray())[1]["properties"])["size"] == JSONValue(1.3);
        },
        30s));
    // a malformed tap leaves it as it is
    tap(JSONValue::array({JSONValue(3), JSONValue::object({{"overlay", "regatta-boats"}, {"id", JSONValue(nullptr)}})}));
    tap(JSONValue("regatta-boats"));
    TestAsync::spinUntil([] { return false; }, 200ms);
    EXPECT_EQ(screen->selectedBoat(), u"a"_s);
}

TEST_F(RaceMapPageTest, TheWindGoesToThePageAndAway)
{
    publishSmallRace(*regattas);
    map->setup();
    ASSERT_TRUE(holds("regatta-boats", 2));
    screen->setShowWeather(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { const JSONValue s = pageState(); return s["weather"] && !s["weather"]->isNull(); }, 30s));
    const JSONValue on = *pageState()["weather"];
    EXPECT_EQ(*on["model"], JSONValue("plk-synth-global"));
    EXPECT_EQ(*on["layer"], JSONValue("wind"));
    EXPECT_EQ(*on["active"], JSONValue(true));
    EXPECT_EQ(*on["time"], JSONValue(double(kRaceScreenNow)));
    screen->setShowWeather(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return *pageState()["weather"] == JSONValue::object({{"active", false}}); }, 30s));
}

TEST_F(RaceMapPageTest, AReplayMovingOnExtendsTheTracksToTheWholeDrawing)
{
    publishSmallRace(*regattas);
    const double start = double(kRaceScreenNow - 600'000);
    regattas->setPlaybackAt(start + 60'000);
    map->setup();
    ASSERT_TRUE(holds("regatta-tracks", 2));
    const QHash<QString, QString> colors = RaceMath::colors({u"b"_s, u"a"_s, u"c"_s});
    const auto drawnAt = [&](double at) {
        return GeoFeature::collection(RaceMapRules::trackFeatures(regattas->tracks(), at, {}, std::nullopt, colors));
    };
    // the page's "styleLoaded" after its first drawing made the map forget it: drawn whole again
    regattas->setPlaybackAt(start + 120'000);
    const JSONValue second = drawnAt(start + 120'000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return *(*(*pageState()["overlays"])["regatta-tracks"])["data"] == second; }, 60s));
    const int texts = map->overlayTexts();
    regattas->setPlaybackAt(start + 180'000);
    const JSONValue whole =
        GeoFeature::collection(RaceMapRules::trackFeatures(regattas->tracks(), regattas->playbackAt(), {}, std::nullopt, colors));
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            const JSONValue state = pageState();
            const JSONValue *tracks = (*state["overlays"])["regatta-tracks"];
            return tracks && *(*tracks)["data"] == whole;
        },
        60s));
    const JSONValue held = pageState();
    const JSONValue::Array &received = *held["received"]->asArray();
    EXPECT_NE(std::find(received.begin(), received.end(), JSONValue("extendOverlay")), received.end());
    EXPECT_EQ(map->overlayTexts() - texts, 3) << "the course, the tracks' new points and the boats";
    // back in time: drawn whole again
    regattas->setPlaybackAt(start + 60'000);
    const JSONValue earlier =
        GeoFeature::collection(RaceMapRules::trackFeatures(regattas->tracks(), regattas->playbackAt(), {}, std::nullopt, colors));
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return *(*(*pageState()["overlays"])["regatta-tracks"])["data"] == earlier; }, 60s));
}

TEST_F(RaceMapPageTest, APageLoadedAgainDuringAReplayIsDrawnAtTheNextTick)
{
    publishSmallRace(*regattas);
    map->setup();
    ASSERT_TRUE(holds("regatta-boats", 2));
    const JSONValue pageId = *pageState()["pageId"];
    screen->setPlaying(true);
    time.advance(250ms);
    // the page's process ends: the engine loads the page again, which holds nothing
    page->pageProcessEnded();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->isReady() && *pageState()["pageId"] != pageId; }, 60s));
    EXPECT_TRUE(pageState()["overlays"]->asObject()->empty());
    time.advance(250ms);
    ASSERT_TRUE(holds("regatta-course", 4));
    ASSERT_TRUE(holds("regatta-boats", 2));
    const JSONValue init = *pageState()["init"];
    EXPECT_EQ(*init["lat"], JSONValue((47.72 + 47.80) / 2)) << "the opening place, the course's, is given again with the new page's init";
    screen->setPlaying(false);
}

} // namespace
