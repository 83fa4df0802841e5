/*
 * Runs an anchor watch against a map engine that has no page, and checks the calls it sends and
 * its reactions to the map's events. Drawings come back as recorded calls, searched for the last
 * overlay or replayed to rebuild the track, while taps, drags and style loads go in as JSON
 * through the bridge. The readers spin the event loop first, so calls still queued are in the
 * record before it is read. The ring tests need no server or map and check longitudes beside the
 * 180th meridian.
 */
#include "AnchorFixture.h"

#include "Engine/MapEngine.h"
#include "Anchor/MobOverlay.h"
#include "Engine/MapEngineBridge.h"

namespace {

/** A map engine without a page: it records the page calls and takes events through its bridge. */
struct AnchorTestMap
{
    AnchorTestMap()
    {
        // The call is kept and answered with an empty value, so a caller awaiting the page goes
        // on. The lambda holds `this`: the struct must stay where it was built.
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.push_back({function, arguments});
            co_return JSONValue();
        });
        // No page will load and announce itself, so the engine is marked ready by hand.
        engine.setReady(true);
    }
    void post(const QByteArray &event) { bridge.post(QString::fromUtf8(event)); }
    /** Names of the page functions and commands called, in order. */
    QStringList names()
    {
        TestAsync::spin();
        QStringList out;
        for (const auto &[function, arguments] : calls) {
            // A command may travel inside another page call, its own name under "name" and its
            // arguments under "arguments". The inner name is listed when there is one, otherwise
            // the function's own: a call carrying {"name":"setOverlay"} counts as setOverlay.
            const JSONValue *name = arguments["name"];
            out << (name && name->asString() ? *name->asString() : function);
        }
        return out;
    }
    /** The features of the last "setOverlay" of the overlay `id` (the circle's by default). */
    JSONValue lastOverlay(const QString &id = QString::fromUtf16(AnchorWatch::kOverlayId))
    {
        TestAsync::spin();
        // Newest first, so the first match is the latest drawing.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            const JSONValue *args = it->second["arguments"] ? it->second["arguments"] : &it->second;
            const JSONValue *overlay = (*args)["id"];
            // A call without data is passed over, so an overlay cleared that way still gives the
            // features it last had. The command's name is not checked: whatever carries data for
            // this id matches.
            if (const JSONValue *data = (*args)["data"]; data && overlay && overlay->asString() == id)
                return *(*data)["features"];
        }
        // An empty value, whose asArray() is null: callers test that before they look at features.
        return {};
    }
    /** The page's track overlay made from the calls sent, as the page makes it: line id to its positions. */
    struct PageTrack
    {
        // Ids in the order they first came, which `lines` cannot tell because a std::map sorts by
        // key.
        std::vector<QString> order;
        std::map<QString, JSONValue::Array> lines;
        // This and the two counters below cover the calls from `fromCall` on, not the whole
        // record.
        int wholes = 0;
        int extensions = 0;
        size_t positionsSent = 0;
    };
    PageTrack pageTrack(size_t fromCall = 0)
    {
        // The replay starts at the first call even when `fromCall` is later, since an extension
        // makes sense only on top of the lines sent before it.
        TestAsync::spin();
        PageTrack page;
        const QString trackId = QString::fromUtf16(AnchorWatch::kTrackOverlayId);
        for (size_t i = 0; i < calls.size(); ++i) {
            const JSONValue &call = calls[i].second;
            const JSONValue *named = call["name"];
            const QString name = named && named->asString() ? *named->asString() : calls[i].first;
            const JSONValue *args = call["arguments"] ? call["arguments"] : &call;
            const JSONValue *overlay = (*args)["id"];
            if (!overlay || overlay->asString() != trackId)
                continue;
            const bool whole = name == QStringLiteral("setOverlay");
            if (whole) {
                // A whole drawing replaces the lines held so far, but the counters are carried
                // over, or they would restart at each setOverlay.
                page = PageTrack{{}, {}, page.wholes, page.extensions, page.positionsSent};
            } else if (name != QStringLiteral("extendOverlay")) {
                continue;
            }
            if (i >= fromCall)
                ++(whole ? page.wholes : page.extensions);
            for (const JSONValue &feature : *(*(*args)["data"])["features"]->asArray()) {
                const QString id = *(*feature["properties"])["id"]->asString();
                const JSONValue::Array &positions = *(*feature["geometry"])["coordinates"]->asArray();
                if (i >= fromCall)
                    page.positionsSent += positions.size();
                auto held = page.lines.find(id);
                if (held == page.lines.end()) {
                    page.order.push_back(id);
                    page.lines[id] = positions;
                } else {
                    // An extension begins with the point the line already ends on, so that one is
                    // skipped: A, B extended by B, C gives A, B, C, not A, B, B, C.
                    held->second.insert(held->second.end(), positions.begin() + 1, positions.end());
                }
            }
        }
        return page;
    }
    MapEngine engine{QStringLiteral("anchor-test")};
    // Declared after the engine it points to, so it is built after it and destroyed before it.
    MapEngineBridge bridge{&engine};
    std::vector<std::pair<QString, JSONValue>> calls;
};

using AnchorMapLayerTest = AnchorFixture;

int countOf(const QStringList &names, const char *name)
{
    return int(names.count(QString::fromLatin1(name)));
}

TEST_F(AnchorMapLayerTest, ReattachingReplacesTheEnginesHandler)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    watch->attach(&map.engine);
    watch->attach(&map.engine);
    EXPECT_EQ(watch->attachedEngines(), 1U);
    // Drops what attaching itself drew, leaving the redraw caused by the event below to be counted
    // alone.
    map.calls.clear();
    map.post(R"({"type":"styleLoaded"})");
    EXPECT_EQ(countOf(map.names(), "clearOverlay"), 1) << "one redraw per event, not one per registration";
}

TEST_F(AnchorMapLayerTest, DraftWatchAndAlarmAreDrawnInTheirColours)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    placeBoat(kFixtureAnchor, 0, 5);
    watch->attach(&map.engine);
    EXPECT_EQ(countOf(map.names(), "clearOverlay"), 1) << "no watch and the panel closed: nothing drawn";

    watch->setPanelOpen(true);
    watch->setPlacing(true);
    map.post(R"({"type":"tap","lat":47.8,"lng":-3.9})");
    EXPECT_EQ(watch->draft().anchor, kFixtureAnchor);
    JSONValue features = map.lastOverlay();
    ASSERT_TRUE(features.asArray());
    // The tests rely on the order of the features: the circle comes first and the anchor's marker
    // last.
    const JSONValue &circle = features.asArray()->front();
    EXPECT_EQ((*circle["properties"])["color"]->asString(), QStringLiteral("#38bdf8"));
    EXPECT_EQ((*circle["properties"])["dashed"]->asBool(), true);
    const JSONValue &marker = features.asArray()->back();
    EXPECT_EQ((*marker["properties"])["label"]->asString(), QStringLiteral("Ancre · glissez pour ajuster"));
    EXPECT_EQ((*marker["properties"])["draggable"]->asBool(), true);
    EXPECT_EQ((*marker["properties"])["size"]->asDouble(), 1.0) << "the page scales its 32 px symbol by the size: 1 is its own";

    // The tap above ended the placing, so this one must leave the draft where it is.
    map.post(R"({"type":"tap","lat":10,"lng":10})");
    EXPECT_EQ(watch->draft().anchor, kFixtureAnchor) << "a tap places the anchor only while placing";
    // Two events to ignore: the same feature id in another overlay, then the right marker still
    // being dragged. The draft moves when its own marker is released.
    map.post(R"({"type":"dragEnd","overlay":"other","id":"anchor","lat":1,"lng":1})");
    map.post(R"({"type":"dragging","overlay":"anchor-watch","id":"anchor","lat":1,"lng":1})");
    EXPECT_EQ(watch->draft().anchor, kFixtureAnchor);
    map.post(R"({"type":"dragEnd","overlay":"anchor-watch","id":"anchor","lat":47.81,"lng":-3.9})");
    EXPECT_EQ(watch->draft().anchor, (AnchorPoint{47.81, -3.9}));
    // Back to the fixture's anchor, from which the boat's distances below are measured.
    watch->placeAnchor(kFixtureAnchor);

    watch->changeSettings({{QStringLiteral("radiusM"), 40}});
    watch->arm();
    // Arming waits for the server's reply; the circle is not checked until the watch is no longer
    // busy.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch->busy(); }));
    EXPECT_EQ(countOf(map.names(), "fitBounds"), 1) << "arming frames the new circle";
    step(*watch, 1);
    EXPECT_EQ(watch->tone(), QStringLiteral("#0369a1"));
    features = map.lastOverlay();
    EXPECT_EQ((*features.asArray()->back()["properties"])["label"]->asString(), QStringLiteral("Ancre · rayon 40 m"));

    // 60 m is outside the 40 m circle, which turns the tone and the fill to those of the alarm.
    placeBoat(kFixtureAnchor, 90, 60);
    step(*watch, 2);
    EXPECT_EQ(watch->tone(), QStringLiteral("#dc2626"));
    features = map.lastOverlay();
    EXPECT_EQ((*features.asArray()->front()["properties"])["fillOpacity"]->asDouble(), 0.16);
    bool linked = false;
    for (const JSONValue &feature : *features.asArray()) {
        if ((*feature["properties"])["id"]->asString() == QStringLiteral("link")) {
            linked = true;
            EXPECT_EQ((*feature["properties"])["label"]->asString(), QStringLiteral("60 m de l’ancre"));
        }
    }
    EXPECT_TRUE(linked);

    const qsizetype sent = map.names().size();
    step(*watch, 1);
    // 1e-7° of latitude is about 1 cm, a hundredth of the 1e-5° that makes the circle and link
    // redraw. The fix is still a new one for the track, hence two extensions for the two ticks.
    boat.lat = *boat.lat + 1e-7;
    step(*watch, 1);
    EXPECT_EQ(countOf(map.names().mid(sent), "setOverlay"), 0) << "a boat moving less than 1e-5° redraws nothing";
    EXPECT_EQ(countOf(map.names().mid(sent), "extendOverlay"), 2) << "each new fix extends the track";
}

/** The feature of `id` among `features`, or null. */
const JSONValue *anchorFeature(const JSONValue &features, const QString &id)
{
    EXPECT_TRUE(features.asArray()) << "the overlay was drawn";
    if (!features.asArray())
        return nullptr;
    // The pointer returned leads into `features`, so the caller must keep that value alive while
    // using it; a temporary will do only for a test against null.
    for (const JSONValue &feature : *features.asArray()) {
        if ((*feature["properties"])["id"]->asString() == id)
            return &feature;
    }
    return nullptr;
}

// A reading refused as a jump is no distance of the boat: the map draws no link to it, and the
// status and the panel's distance say what the watch took last.
TEST_F(AnchorMapLayerTest, ARejectedJumpIsNeitherLinkedNorMeasured)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    placeBoat(kFixtureAnchor, 0, 5);
    watch->attach(&map.engine);
    arm(*watch, kFixtureAnchor, 20);
    step(*watch, 2);
    ASSERT_TRUE(anchorFeature(map.lastOverlay(), QStringLiteral("link")));

    // From 5 m to 119 km within one tick: the reading is kept as jumpDistanceM for the status
    // text, while the boat's distance stays at the last one accepted, 5 m.
    placeBoat(kFixtureAnchor, 90, 119'000);
    step(*watch, 1);
    ASSERT_TRUE(watch->evaluation() && watch->evaluation()->jumpDistanceM);
    EXPECT_FALSE(anchorFeature(map.lastOverlay(), QStringLiteral("link")));
    ASSERT_TRUE(watch->boatDistance());
    EXPECT_NEAR(*watch->boatDistance(), 5, 0.01);
    EXPECT_EQ(watch->statusTextValue(), QStringLiteral("5 / 20 m · Position incohérente ignorée : 119 km de l’ancre"));
    EXPECT_FALSE(watch->trustedBoat());

    placeBoat(kFixtureAnchor, 90, 6);
    step(*watch, 1);
    EXPECT_FALSE(watch->evaluation()->jumpDistanceM);
    // Held in a variable because `link` points into it.
    const JSONValue overlay = map.lastOverlay();
    const JSONValue *link = anchorFeature(overlay, QStringLiteral("link"));
    ASSERT_TRUE(link);
    EXPECT_EQ((*(*link)["properties"])["label"]->asString(), QStringLiteral("6 m de l’ancre"));
}

TEST_F(AnchorMapLayerTest, EachTickSendsOnlyTheTrackThatChanged)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    watch->attach(&map.engine);
    placeBoat(kFixtureAnchor, 0, 3);
    arm(*watch, kFixtureAnchor, 40);
    step(*watch, 30);
    // up to the next clock hour and past it, so a new hour's line starts
    const qint64 toHour = 3'600'000 - Clock::shared().epochMs() % 3'600'000;
    TestAsync::spin();
    const size_t from = map.calls.size();
    // Whole minutes rounded down, plus two, so the run ends over a minute past the hour. With 30 s
    // left it is 0 + 2 minutes, or 120 ticks; with 40 minutes left, 42 minutes, or 2520 ticks.
    const int minutes = int(toHour / 60'000) + 2;
    const int ticks = minutes * 60;
    for (int i = 0; i < minutes; ++i) {
        placeBoat(kFixtureAnchor, 0, 3 + (i % 7) * 1e-3); // a boat swinging by millimetres: the circle and its link stay as drawn
        step(*watch, 60);
    }
    const AnchorTestMap::PageTrack page = map.pageTrack(from);
    EXPECT_EQ(page.wholes, 0) << "the track is never sent whole again while it only grows";
    EXPECT_GE(page.extensions, ticks - 2);
    // Two positions a tick and two to spare: 2520 ticks allow 5042. Sending the line again at each
    // tick would far exceed that.
    EXPECT_LE(page.positionsSent, size_t(2 * ticks + 2)) << "each tick sends the new fix and the point it goes on from";
    EXPECT_EQ(countOf(map.names().mid(qsizetype(from)), "setOverlay"), 0) << "nothing else changed: nothing else is sent";

    // what the page draws from the pieces is the whole drawing, hour by hour
    const auto whole = watch->trackFeatures();
    // The run crossed a clock hour, so there must be at least two lines.
    ASSERT_GE(whole.size(), 2U);
    ASSERT_EQ(page.order.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        const JSONValue feature = JSONValue::from(whole[i].json().data()).value();
        const QString id = *(*feature["properties"])["id"]->asString();
        EXPECT_EQ(page.order[i], id);
        // Compared position by position, so a point lost or doubled where two pieces join fails
        // here.
        EXPECT_EQ(page.lines.at(id), *(*feature["geometry"])["coordinates"]->asArray()) << id.toStdString();
    }

    // a page loaded again gets the track whole
    const size_t reload = map.calls.size();
    map.post(R"({"type":"styleLoaded"})");
    const AnchorTestMap::PageTrack reloaded = map.pageTrack(reload);
    EXPECT_EQ(reloaded.wholes, 1);
    EXPECT_EQ(reloaded.order.size(), whole.size());
}

TEST_F(AnchorMapLayerTest, FramingMovesTheCameraOncePerWatch)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    watch->attach(&map.engine);
    watch->placeAnchor(kFixtureAnchor);
    watch->changeSettings({{QStringLiteral("radiusM"), 10}});
    watch->frame(false);
    watch->frame(false);
    EXPECT_EQ(countOf(map.names(), "fitBounds"), 1);
    TestAsync::spin();
    // Calls without a "north" are skipped; the count above already proves that one framing was
    // sent.
    for (const auto &[function, arguments] : map.calls) {
        const JSONValue *args = arguments["arguments"] ? arguments["arguments"] : &arguments;
        if (const JSONValue *north = (*args)["north"]) {
            // The box leaves room round the 10 m circle: its north edge lies 39 m from the anchor.
            EXPECT_NEAR(AnchorWatchRules::distanceM(kFixtureAnchor, AnchorPoint{*north->asDouble(), kFixtureAnchor.lng}), 39, 0.01);
            EXPECT_EQ((*args)["maxZoom"]->asDouble(), 18);
        }
    }
}

// Each row: a circle's centre and radius, beside the 180th meridian or not.
struct AnchorRingCase
{
    std::string name;
    AnchorPoint center;
    double radius;
    // Lets a failure show the row's name instead of the bytes of the struct.
    friend void PrintTo(const AnchorRingCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorRingTest : public ::testing::TestWithParam<AnchorRingCase>
{
};

TEST_P(AnchorRingTest, RingsStayWholeAndFramingGoesTheShortWay)
{
    const AnchorRingCase &c = GetParam();
    const auto ringSpan = [&](const std::vector<GeoPosition> &ring) {
        // Plain minimum and maximum, with no wrapping: a ring with points at both 179.9999 and
        // -179.9999 measures almost 360° and fails.
        double west = ring.front().lon, east = ring.front().lon;
        for (const GeoPosition &p : ring) {
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
        }
        return std::pair{west, east};
    };
    std::vector<GeoPosition> ring;
    for (const AnchorPoint &p : AnchorWatch::circle(c.center, c.radius))
        ring.push_back({p.lat, p.lng});
    const auto [west, east] = ringSpan(ring);
    EXPECT_LT(east - west, 0.01) << "a 20 m ring spans metres, not the world";
    // Longitudes must run on past 180 instead of changing sign. Round 179.99995 at 17.5° south, 20
    // m is about 0.00019°, so the east edge is near 180.00014, still greater than the centre.
    EXPECT_LT(west, c.center.lng);
    EXPECT_GT(east, c.center.lng);

    // the man-overboard search circle is the same ring
    MobJournalEntry active;
    MobEstimate estimate;
    estimate.origin = estimate.position = c.center;
    estimate.radiusM = c.radius;
    for (const GeoFeature &feature : MobOverlay::activeFeatures(active, estimate, std::nullopt, false)) {
        // The other features have no ring to measure.
        if (const auto *polygon = std::get_if<GeoFeature::Polygon>(&feature.geometry)) {
            const auto [areaWest, areaEast] = ringSpan(polygon->ring);
            EXPECT_LT(areaEast - areaWest, 0.01);
        }
    }
}

// The first two centres lie about 5 m and half a metre from the meridian, so their 20 m rings
// cross it; the last is an ordinary place for comparison.
INSTANTIATE_TEST_SUITE_P(Rows, AnchorRingTest,
                         ::testing::Values(AnchorRingCase{"EastOfTheAntimeridian", {-17.5, 179.99995}, 20},
                                           AnchorRingCase{"WestOfTheAntimeridian", {65.7, -179.99999}, 20},
                                           AnchorRingCase{"OnIt", {0, 180}, 50},
                                           AnchorRingCase{"Brittany", {47.8, -3.9}, 20}),
                         [](const auto &info) { return info.param.name; });

TEST_F(AnchorMapLayerTest, FramingBesideTheAntimeridianGoesTheShortWay)
{
    auto watch = makeWatch();
    AnchorTestMap map;
    watch->attach(&map.engine);
    const AnchorPoint anchor{-17.5, 179.99995};
    watch->placeAnchor(anchor);
    watch->frame(true);
    TestAsync::spin();
    bool framed = false;
    for (const auto &[function, arguments] : map.calls) {
        const JSONValue *args = arguments["arguments"] ? arguments["arguments"] : &arguments;
        if (const JSONValue *west = (*args)["west"]) {
            framed = true;
            const double w = *west->asDouble(), e = *(*args)["east"]->asDouble();
            EXPECT_LT(w, anchor.lng);
            EXPECT_GT(e, anchor.lng);
            // 0.01° is about 1 km at this latitude; a box taken the long way round would be close
            // to 360° wide.
            EXPECT_LT(e - w, 0.01) << "west " << w << ", east " << e;
        }
    }
    // Without this the loop would pass when no framing call was sent at all.
    EXPECT_TRUE(framed);
}

} // namespace
