// The outing trace map: its rules as tables, then the model on the real map page in an offscreen
// web engine (no drawing there): initial values, overlays and framing read back from the page,
// taps posted through the page's own event path, redraws on each change of the journal, and a
// map that goes or hides mid-way. Then the view in the three themes, with its popover.
#include "Logbook/LogbookTraceMapModel.h"

#include "../Engine/MapEngineFixture.h"

#include "Engine/MapEngine.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookTraceCanvas.h"

#include "Support/ThemedScene.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

namespace Rules = LogbookTraceMapRules;

// Builds an entry with a fixed time and leaves its revision and deletion at their defaults. Either
// coordinate may be missing by itself, so a case can give half a position.
LogbookEntry mapEntry(const QString &id, LogbookCategory category, const QString &action, std::optional<double> lat,
                      std::optional<double> lng)
{
    LogbookEntry entry;
    entry.id = id;
    entry.category = category;
    entry.action = action;
    entry.occurredAt = 1'750'000'000'000;
    entry.lat = lat;
    entry.lng = lng;
    return entry;
}

/** A short outing off Belle-Île with three entries, one without a position. */
const std::vector<LogbookTracePoint> kMapTrace{{47.30, -3.20}, {47.35, -3.10}, {47.25, -3.00}};

// Three entries chosen for their positions: e1 lies within the track's box, e2 lies outside it to
// the north-east, and e3 has a latitude but no longitude, so it is in the journal and the key
// without having a marker.
std::vector<LogbookEntry> mapEntries()
{
    return {mapEntry(u"e1"_s, LogbookCategory::sails, u"reef"_s, 47.31, -3.15),
            mapEntry(u"e2"_s, LogbookCategory::safety, u"mob"_s, 47.60, -2.80),
            mapEntry(u"e3"_s, LogbookCategory::observation, u"note"_s, 47.32, std::nullopt)};
}

// Follows the keys down nested objects. Once a key is missing, the null is carried through the
// rest of the path, so a caller can test the result against null. The pointer leads into the value
// passed in and holds only as long as that value lives.
const JSONValue *mapMember(const JSONValue &value, std::initializer_list<const char *> path)
{
    const JSONValue *at = &value;
    for (const char *key : path) {
        at = at ? (*at)[QLatin1StringView(key)] : nullptr;
    }
    return at;
}

// --- the rules -----------------------------------------------------------------------------

struct MapKeyCase
{
    const char *name;
    // Edits the track or the journal in place; the test compares the key taken before with the one
    // taken after.
    std::function<void(std::vector<LogbookTracePoint> &, std::vector<LogbookEntry> &)> change;
};

class LogbookTraceMapKeyTest : public ::testing::TestWithParam<MapKeyCase>
{
};

TEST(LogbookTraceMapRulesTest, TheKeyWritesTheTrackLengthThenEachEntrysIdRevisionAndDeletion)
{
    // The key joins its parts without separators. An untouched entry has revision 1 and no
    // deletion time, written 0, so e1 reads e1, 1, 0; e2 at revision 3 reads e2, 3, 0; e3 reads
    // e3, 1 and then its deletion time.
    std::vector<LogbookEntry> entries = mapEntries();
    entries[1].revision = 3;
    entries[2].deletedAt = 1'750'000'123'456;
    EXPECT_EQ(Rules::overlayKey(3, entries), u"3-e110e230e311750000123456"_s);
    // With no track and no journal the key is still a text, not an empty one.
    EXPECT_EQ(Rules::overlayKey(0, {}), u"0-"_s);
}

// Every change the map must show changes the key.
TEST_P(LogbookTraceMapKeyTest, ChangesTheKey)
{
    // Works on copies, as the track is a shared constant and each case must start from the same
    // journal.
    std::vector<LogbookTracePoint> trace = kMapTrace;
    std::vector<LogbookEntry> entries = mapEntries();
    // The key is given the number of track points, not the points themselves.
    const QString before = Rules::overlayKey(trace.size(), entries);
    GetParam().change(trace, entries);
    EXPECT_NE(Rules::overlayKey(trace.size(), entries), before);
}

// Each case alters one part of the key. A longer track turns the leading 3 into 4, a correction
// turns e110 into e120, a deletion turns it into e115, and a swap keeps the same parts in another
// order, which still has to count as a change.
INSTANTIATE_TEST_SUITE_P(
    Changes, LogbookTraceMapKeyTest,
    ::testing::Values(MapKeyCase{"TrackLonger", [](auto &trace, auto &) { trace.push_back({47.2, -2.9}); }},
                      MapKeyCase{"Corrected", [](auto &, auto &entries) { entries[0].revision = 2; }},
                      MapKeyCase{"Deleted", [](auto &, auto &entries) { entries[0].deletedAt = 5; }},
                      MapKeyCase{"Added", [](auto &, auto &entries) {
                                     entries.push_back(mapEntry(u"e4"_s, LogbookCategory::radio, u"call"_s, 47, -3));
                                 }},
                      MapKeyCase{"Removed", [](auto &, auto &entries) { entries.pop_back(); }},
                      MapKeyCase{"Reordered", [](auto &, auto &entries) { std::swap(entries[0], entries[1]); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogbookTraceMapRulesTest, TheTrackIsACasedLineFromStartToFinish)
{
    // The order is fixed: the line first, then the start, then the finish. Other tests here pick
    // the features by these indexes.
    const std::vector<GeoFeature> features = Rules::traceFeatures(kMapTrace);
    ASSERT_EQ(features.size(), 3u);
    const JSONValue line = features[0].json();
    // Coordinates go out longitude first, as GeoJSON wants, while a track point is written
    // latitude first. The comparison is on the exact text, so it also holds the order of the keys
    // and the short form of numbers, -3 rather than -3.0.
    EXPECT_EQ(line["geometry"]->data(), QByteArray(R"({"coordinates":[[-3.2,47.3],[-3.1,47.35],[-3,47.25]],"type":"LineString"})"));
    EXPECT_EQ(line["properties"]->data(), QByteArray(R"({"casing":true,"color":"#0369a1","width":4})"));
    EXPECT_EQ(features[1].json().data(),
              QByteArray(R"({"geometry":{"coordinates":[-3.2,47.3],"type":"Point"},"properties":{"icon":"start"},"type":"Feature"})"));
    EXPECT_EQ(features[2].json().data(),
              QByteArray(R"({"geometry":{"coordinates":[-3,47.25],"type":"Point"},"properties":{"icon":"finish"},"type":"Feature"})"));
    // An empty track gives no features at all, not a line without points or markers without a
    // place.
    EXPECT_TRUE(Rules::traceFeatures({}).empty());
}

// Across 180° the track goes on past it, so the line and the box stay where the boat sailed.
TEST(LogbookTraceMapRulesTest, ATrackAcrossTheAntimeridianStaysOneShortLine)
{
    // The third point jumps from 179.9 to -179.8. Unwrapping adds 360 to what follows the jump,
    // giving 180.2 and 180.5, so neighbouring points stay a fraction of a degree apart.
    const std::vector<LogbookTracePoint> across{{-17.0, 179.6}, {-17.1, 179.9}, {-17.2, -179.8}, {-17.3, -179.5}};
    const std::vector<GeoPosition> drawn = Rules::unwrapped(across);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_DOUBLE_EQ(drawn[0].lon, 179.6);
    // The shifted longitudes come from a sum and are compared with a tolerance; the first point is
    // not shifted and must come back as it was.
    EXPECT_NEAR(drawn[2].lon, 180.2, 1e-9);
    EXPECT_NEAR(drawn[3].lon, 180.5, 1e-9);
    const Rules::Bounds box = *Rules::bounds(across);
    // The box is taken from the unwrapped longitudes and is 0.9 degrees wide. Taken from the raw
    // values it would run from -179.8 to 179.9, nearly round the world. East may therefore be
    // above 180.
    EXPECT_DOUBLE_EQ(box.west, 179.6);
    EXPECT_NEAR(box.east, 180.5, 1e-9);
    EXPECT_DOUBLE_EQ(box.south, -17.3);
    EXPECT_DOUBLE_EQ(box.north, -17.0);
    const JSONValue finish = Rules::traceFeatures(across)[2].json();
    // The finish marker uses the same unwrapped longitude as the line, 180.5 and not -179.5;
    // otherwise it would sit a whole turn away from the line's end.
    EXPECT_NEAR(*(*(*finish["geometry"])["coordinates"]->asArray())[0].asDouble(), 180.5, 1e-9);
}

TEST(LogbookTraceMapRulesTest, TheBoxComesFromTheTrackAloneWithPaddingAndMaximumZoom)
{
    // The box is written south, west, north, east. Here the south comes from the last point, the
    // west from the first and the north from the middle one, so the ends of the track alone would
    // not give it.
    EXPECT_EQ(*Rules::bounds(kMapTrace), (Rules::Bounds{47.25, -3.20, 47.35, -3.00}));
    // two identical points: a box of no size, which the page frames at its maximum zoom
    EXPECT_EQ(*Rules::bounds(std::vector<LogbookTracePoint>{{47.3, -3.2}, {47.3, -3.2}}),
              (Rules::Bounds{47.3, -3.2, 47.3, -3.2}));
    // No points means no box, so a caller must check before reading it.
    EXPECT_FALSE(Rules::bounds({}));
    // Four different numbers show that each side lands under its own name: 1 is south, 2 west, 3
    // north and 4 east.
    EXPECT_EQ(Rules::fitArguments({1, 2, 3, 4}).data(),
              QByteArray(R"({"east":4,"maxZoom":12,"north":3,"padding":20,"south":1,"west":2})"));
}

TEST(LogbookTraceMapRulesTest, PointsThatCannotBeMappedAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad point of each kind among two good ones: a latitude that is not a number, a latitude
    // beyond 90 and an infinite longitude. The good ones keep their order.
    const std::vector<LogbookTracePoint> trace{{nan, -3}, {47, -3}, {91, -3}, {47, std::numeric_limits<double>::infinity()}, {47.1, -3}};
    EXPECT_EQ(Rules::mappable(trace), (std::vector<LogbookTracePoint>{{47, -3}, {47.1, -3}}));
}

TEST(LogbookTraceMapRulesTest, TheInitialValuesStartOnTheFirstPoint)
{
    // The page opens on the given point at zoom 9; the theme's name is passed on as it is.
    EXPECT_EQ(JSONValue(Rules::initialValues({47.3, -3.2}, u"nightRed"_s)).data(),
              QByteArray(R"({"base":"standard","lat":47.3,"lon":-3.2,"theme":"nightRed","zoom":9})"));
}

struct MapMarkerCase
{
    const char *name;
    LogbookEntry entry;
    /** The marker's properties, or empty for no marker. */
    QByteArray properties;
};

class LogbookTraceMapMarkerTest : public ::testing::TestWithParam<MapMarkerCase>
{
};

// Each case is a journal of a single entry, so the result is either no feature or exactly one,
// whose properties are compared as text.
TEST_P(LogbookTraceMapMarkerTest, MarksLocatedLiveEntries)
{
    const std::vector<GeoFeature> features = Rules::entryFeatures(std::vector<LogbookEntry>{GetParam().entry});
    if (GetParam().properties.isEmpty()) {
        EXPECT_TRUE(features.empty());
        return;
    }
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].json()["properties"]->data(), GetParam().properties);
}

TEST(LogbookTraceMapRulesTest, MarkersArePlacedToAMillionthOfADegree)
{
    // The two numbers tell rounding from cutting off. 47.12345649 has 0.49 of a millionth left
    // over and goes down to 47.123456; -3.00000051 has 0.51 left over and goes to -3.000001, where
    // cutting off would give -3.
    const std::vector<GeoFeature> features =
        Rules::entryFeatures(std::vector<LogbookEntry>{mapEntry(u"a"_s, LogbookCategory::sails, u"reef"_s, 47.12345649, -3.00000051)});
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].json()["geometry"]->data(), QByteArray(R"({"coordinates":[-3.000001,47.123456],"type":"Point"})"));
}

// Takes the entry by value, so a case can build and delete it in one expression. The time itself
// does not matter here, only that there is one.
LogbookEntry mapDeleted(LogbookEntry entry)
{
    entry.deletedAt = 1;
    return entry;
}

// An empty text as the last value means that no marker is expected. The deleted entry has a full
// position, so its deletion alone keeps it off the map, and each half position is tried to show
// that both coordinates are needed. Man overboard is marked at 1.3 times the usual size.
INSTANTIATE_TEST_SUITE_P(
    Entries, LogbookTraceMapMarkerTest,
    ::testing::Values(
        MapMarkerCase{"Located", mapEntry(u"a"_s, LogbookCategory::sails, u"reef"_s, 47, -3),
                      R"({"color":"#4f46e5","icon":"entry","id":"a","label":"Prise de ris","size":1})"},
        MapMarkerCase{"ManOverboardIsLarger", mapEntry(u"m"_s, LogbookCategory::safety, u"mob"_s, 47, -3),
                      R"({"color":"#dc2626","icon":"entry","id":"m","label":"Homme à la mer","size":1.3})"},
        MapMarkerCase{"UnlistedActionTakesTheCategoryLabel", mapEntry(u"u"_s, LogbookCategory::engine, u"nope"_s, 47, -3),
                      R"({"color":"#d97706","icon":"entry","id":"u","label":"Moteur","size":1})"},
        MapMarkerCase{"LatitudeOnly", mapEntry(u"l"_s, LogbookCategory::sails, u"reef"_s, 47, std::nullopt), {}},
        MapMarkerCase{"LongitudeOnly", mapEntry(u"l"_s, LogbookCategory::sails, u"reef"_s, std::nullopt, -3), {}},
        MapMarkerCase{"DeletedWithAPosition", mapDeleted(mapEntry(u"d"_s, LogbookCategory::safety, u"mob"_s, 47, -3)), {}},
        MapMarkerCase{"NotFinite",
                      mapEntry(u"n"_s, LogbookCategory::sails, u"reef"_s, std::numeric_limits<double>::quiet_NaN(), -3), {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct MapTapCase
{
    const char *name;
    const char *type;
    const char *body;
    // No value means that the event says nothing about an entry, which the model treats
    // differently from an id it does not know.
    std::optional<QString> id;
};

class LogbookTraceMapTapTest : public ::testing::TestWithParam<MapTapCase>
{
};

TEST_P(LogbookTraceMapTapTest, ReadsTheFirstEntryHit)
{
    // The body is read without a check, so a case must hold valid JSON even when its shape is
    // wrong.
    const JSONValue body = *JSONValue::from(QByteArray(GetParam().body));
    EXPECT_EQ(Rules::tappedEntryId(QString::fromUtf8(GetParam().type), body), GetParam().id);
}

// Hits that are not objects or belong to another overlay are passed over. The first hit on the
// entries overlay settles the answer: in NoId it has no id, and the e1 behind it is not tried. An
// unknown id is still returned, because this rule does not see the journal.
INSTANTIATE_TEST_SUITE_P(
    Events, LogbookTraceMapTapTest,
    ::testing::Values(
        MapTapCase{"EntryHit", "tap", R"({"hits":[{"overlay":"logbook-entries","id":"e1"}]})", u"e1"_s},
        MapTapCase{"FirstEntryHitAfterOthers", "tap",
                   R"({"hits":[7,{"overlay":"logbook-trace"},{"overlay":"logbook-entries","id":"e2"},{"overlay":"logbook-entries","id":"e1"}]})",
                   u"e2"_s},
        MapTapCase{"UnknownIdIsStillRead", "tap", R"({"hits":[{"overlay":"logbook-entries","id":"zz"}]})", u"zz"_s},
        MapTapCase{"TrackOnly", "tap", R"({"hits":[{"overlay":"logbook-trace","id":"line"}]})", std::nullopt},
        MapTapCase{"Nothing", "tap", R"({"hits":[]})", std::nullopt},
        MapTapCase{"NoHits", "tap", R"({"lat":47})", std::nullopt},
        MapTapCase{"HitsNotAList", "tap", R"({"hits":{"overlay":"logbook-entries","id":"e1"}})", std::nullopt},
        MapTapCase{"NumberId", "tap", R"({"hits":[{"overlay":"logbook-entries","id":12}]})", std::nullopt},
        MapTapCase{"NoId", "tap", R"({"hits":[{"overlay":"logbook-entries"},{"overlay":"logbook-entries","id":"e1"}]})",
                   std::nullopt},
        MapTapCase{"OverlayNotText", "tap", R"({"hits":[{"overlay":3,"id":"e1"}]})", std::nullopt},
        MapTapCase{"AnotherEvent", "longPress", R"({"hits":[{"overlay":"logbook-entries","id":"e1"}]})", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the model on the real page -------------------------------------------------------------

class LogbookTraceMapPageTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        // The engine belongs to the test and not to the model, so a test can still ask it for its
        // listeners and received calls once its model is gone.
        engine = makeEngine(u"logbook"_s);
    }
    void TearDown() override
    {
        // The engine goes before the fixture that made it is torn down.
        engine.reset();
        MapEngineFixture::TearDown();
    }

    /** Posts a tap from the page, as a hand on its map would. */
    void tap(const char *hits)
    {
        JSONValue::Object body{{u"type"_s, "tap"}, {u"lat"_s, 47}, {u"lon"_s, -3}, {u"lng"_s, -3}};
        // The hits are given as raw JSON, so a test can also post something that is not a list.
        body[u"hits"_s] = *JSONValue::from(QByteArray(hits));
        (void)TestAsync::await(engine->call(u"emitTestEvent"_s, JSONValue(std::move(body))));
        // The call's answer and the event it causes are separate; the extra turns of the event
        // loop give the event time to reach the model before the test looks.
        TestAsync::spin();
    }
    /** The model shown on the engine, its first drawing over. */
    std::unique_ptr<LogbookTraceMapModel> shownModel(const QString &theme = u"light"_s)
    {
        // Showing comes last, so the theme, the track and the entries are all in place when the
        // first drawing starts.
        auto model = std::make_unique<LogbookTraceMapModel>(*engine);
        model->setTheme(theme);
        model->setTrace(kMapTrace);
        model->setEntries(mapEntries());
        model->setShown(true);
        waitDrawn();
        return model;
    }
    // One drawing sends two overlays, the track and the entries, so the tests expect this count to
    // grow by two for each drawing.
    int setOverlays() { return int(received(*engine).count(u"setOverlay"_s)); }
    /** Waits until the page has been asked to frame the map `times` times: the drawing is over. */
    void waitDrawn(int times = 1)
    {
        // The framing is the last call of a drawing, which makes it the sign that both overlays
        // have been sent. A failed assertion here leaves this helper only; the calling test goes
        // on.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return received(*engine).count(u"fitBounds"_s) >= times; }));
    }

    std::unique_ptr<MapEngine> engine;
};

TEST_F(LogbookTraceMapPageTest, ShownItSendsTheInitialValuesBothOverlaysAndTheFraming)
{
    auto model = std::make_unique<LogbookTraceMapModel>(*engine);
    model->setTheme(u"dark"_s);
    model->setTrace(kMapTrace);
    model->setEntries(mapEntries());
    model->setShown(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return received(*engine).contains(u"fitBounds"_s); }));
    EXPECT_TRUE(model->configured());
    // The whole list is compared, so the order counts and nothing may be sent twice: the overlays
    // follow the configuration, and the framing follows the overlays.
    EXPECT_EQ(received(*engine), (QStringList{u"init"_s, u"configure"_s, u"setOverlay"_s, u"setOverlay"_s, u"fitBounds"_s}));

    const JSONValue state = pageState(*engine);
    const JSONValue &init = *state["init"];
    // The initial values start on the track's first point; the framing moves the camera only
    // later.
    EXPECT_EQ(init["lat"]->asDouble(), 47.30);
    EXPECT_EQ(init["lon"]->asDouble(), -3.20);
    EXPECT_EQ(init["zoom"]->asDouble(), 9);
    EXPECT_EQ(init["base"]->asString(), u"standard"_s);
    EXPECT_EQ(init["theme"]->asString(), u"dark"_s);

    const JSONValue &trace = *mapMember(state, {"overlays", "logbook-trace"});
    // The entries have the higher z, 20 against 10, so their markers lie over the track.
    EXPECT_EQ(trace["z"]->asDouble(), 10);
    EXPECT_EQ(trace["data"]->data(), GeoFeature::collection(Rules::traceFeatures(kMapTrace)).data());
    const JSONValue &entries = *mapMember(state, {"overlays", "logbook-entries"});
    EXPECT_EQ(entries["z"]->asDouble(), 20);
    const JSONValue::Array &markers = *mapMember(entries, {"data", "features"})->asArray();
    ASSERT_EQ(markers.size(), 2u) << "the entry without a longitude has no marker";
    EXPECT_EQ(mapMember(markers[1], {"properties", "id"})->asString(), u"e2"_s);
    EXPECT_EQ(mapMember(markers[1], {"properties", "size"})->asDouble(), 1.3);

    // framed on the track: the e2 marker far to the north-east does not widen the box
    const JSONValue &camera = *state["camera"];
    // The middle of the track's box: halfway between -3.20 and -3.00, and between 47.25 and 47.35.
    // Had e2 at 47.60, -2.80 been counted, the centre would lie near 47.43, -3.00.
    EXPECT_NEAR(*(*camera["center"]->asArray())[0].asDouble(), -3.10, 1e-6);
    EXPECT_NEAR(*(*camera["center"]->asArray())[1].asDouble(), 47.30, 1e-3);
    EXPECT_LE(*camera["zoom"]->asDouble(), 12);
}

TEST_F(LogbookTraceMapPageTest, ATwoPointTrackIsFramedOnTheRectangleItSpans)
{
    LogbookTraceMapModel model(*engine);
    // Neither a theme nor entries are set: a track of two points is enough to draw.
    model.setTrace(std::vector<LogbookTracePoint>{{47.30, -3.20}, {47.40, -3.00}});
    model.setShown(true);
    waitDrawn();
    const JSONValue state = pageState(*engine);
    const JSONValue::Array &trace = *mapMember(state, {"overlays", "logbook-trace", "data", "features"})->asArray();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(mapMember(trace[0], {"geometry", "coordinates"})->data(), QByteArray("[[-3.2,47.3],[-3,47.4]]"));
    EXPECT_EQ(mapMember(trace[1], {"properties", "icon"})->asString(), u"start"_s);
    EXPECT_EQ(mapMember(trace[2], {"properties", "icon"})->asString(), u"finish"_s);
    // The entries overlay is sent even without entries, as an empty list.
    EXPECT_EQ(mapMember(state, {"overlays", "logbook-entries", "data", "features"})->data(), QByteArray("[]"));
    const JSONValue &camera = *state["camera"];
    EXPECT_NEAR(*(*camera["center"]->asArray())[0].asDouble(), -3.10, 1e-6);
    EXPECT_NEAR(*(*camera["center"]->asArray())[1].asDouble(), 47.35, 1e-3);
}

TEST_F(LogbookTraceMapPageTest, TwoIdenticalPointsAreFramedAtTheMaximumZoom)
{
    LogbookTraceMapModel model(*engine);
    model.setTrace(std::vector<LogbookTracePoint>{{47.30, -3.20}, {47.30, -3.20}});
    // Two points make a track even when they are the same; what counts is their number and not the
    // distance between them.
    EXPECT_TRUE(model.mapShown());
    model.setShown(true);
    waitDrawn();
    const JSONValue camera = *pageState(*engine)["camera"];
    // A box of no size would allow any zoom, so the camera stops at the maximum given with the
    // framing, 12.
    EXPECT_EQ(camera["zoom"]->asDouble(), 12);
    EXPECT_NEAR(*(*camera["center"]->asArray())[0].asDouble(), -3.20, 1e-9);
}

TEST_F(LogbookTraceMapPageTest, ATrackAcrossTheAntimeridianIsFramedWhereItWas)
{
    LogbookTraceMapModel model(*engine);
    // The second longitude unwraps to 180.2, so the box runs from 179.8 to 180.2 and its middle is
    // 180. The plain mean of the two raw values would be 0, on the other side of the world.
    model.setTrace(std::vector<LogbookTracePoint>{{-17.0, 179.8}, {-17.1, -179.8}});
    model.setShown(true);
    waitDrawn();
    const JSONValue camera = *pageState(*engine)["camera"];
    // the middle of a box of 0.4°, not of the whole world
    EXPECT_NEAR(std::abs(*(*camera["center"]->asArray())[0].asDouble()), 180, 1e-6);
}

// Taps come from the page; only an entries marker's text id selects, an unknown one clears.
TEST_F(LogbookTraceMapPageTest, TapsSelectTheEntryOfTheFirstMarkerHit)
{
    const auto model = shownModel();
    tap(R"([{"overlay":"logbook-entries","id":"e2"}])");
    ASSERT_TRUE(model->selected());
    EXPECT_EQ(model->selected()->id, u"e2"_s);
    // The summary carries the action's label from the catalogue, not its code.
    EXPECT_EQ(model->selectedSummary()[u"actionLabel"_s].toString(), u"Homme à la mer"_s);

    // None of these gives a text id from the entries overlay: another overlay, no hits, hits that
    // are not a list, a number as id, no id. The selection must stay as it was, so e2 is checked
    // after each one.
    for (const char *leftAlone : {R"([{"overlay":"logbook-trace"}])", "[]", R"({"overlay":"logbook-entries"})",
                                  R"([{"overlay":"logbook-entries","id":42}])", R"([{"overlay":"logbook-entries"}])"}) {
        tap(leftAlone);
        ASSERT_TRUE(model->selected()) << leftAlone;
        EXPECT_EQ(model->selected()->id, u"e2"_s) << leftAlone;
    }
    // This one does give a text id, but no entry has it, so the selection is cleared rather than
    // kept.
    tap(R"([{"overlay":"logbook-entries","id":"unknown"}])");
    EXPECT_FALSE(model->selected());
    tap(R"([{"overlay":"logbook-entries","id":"e1"}])");
    EXPECT_EQ(model->selected()->id, u"e1"_s);
    model->clearSelection();
    EXPECT_FALSE(model->hasSelection());
}

// A correction, a deletion or a new entry draws both overlays again and frames the map again;
// the same journal given again sends nothing.
TEST_F(LogbookTraceMapPageTest, OverlaysAreSentAgainOnlyWhenTheKeyChanges)
{
    const auto model = shownModel();
    ASSERT_EQ(setOverlays(), 2);
    const auto markers = [&] {
        return mapMember(pageState(*engine), {"overlays", "logbook-entries", "data", "features"})->asArray()->size();
    };
    const auto fits = [&] { return received(*engine).count(u"fitBounds"_s); };
    // Waits for the overlays and for the framing that ends their drawing: 4 overlays go with 2
    // framings, 6 with 3. Waiting for both keeps the next change from starting in the middle of a
    // drawing. The counts must match exactly, so a drawing too many fails as well.
    const auto redrawn = [&](int overlays) {
        return TestAsync::spinUntil([&] { return setOverlays() == overlays && fits() == overlays / 2; });
    };

    // Equal content in new containers: the key is the same, so the count must still be 2 after the
    // event loop has run.
    model->setEntries(mapEntries());
    model->setTrace(kMapTrace);
    TestAsync::spin();
    (void)pageState(*engine);
    EXPECT_EQ(setOverlays(), 2);

    std::vector<LogbookEntry> entries = mapEntries();
    // The key reads the revision and not the position, so the new revision is what makes the moved
    // marker reach the page.
    entries[0].revision = 2;
    entries[0].lat = 47.33;
    model->setEntries(entries);
    ASSERT_TRUE(redrawn(4)) << "corrected";
    entries[0].deletedAt = 1'750'000'500'000;
    model->setEntries(entries);
    ASSERT_TRUE(redrawn(6)) << "deleted";
    // e1 is deleted and e3 has no longitude, which leaves e2 alone.
    EXPECT_EQ(markers(), 1u);
    entries.push_back(mapEntry(u"e4"_s, LogbookCategory::radio, u"call"_s, 47.28, -3.05));
    model->setEntries(entries);
    ASSERT_TRUE(redrawn(8)) << "added";
    EXPECT_EQ(markers(), 2u);
}

TEST_F(LogbookTraceMapPageTest, FiveThousandEntriesAreOneOverlaySentOnce)
{
    std::vector<LogbookEntry> entries;
    // The remainder by 11 runs through the category values 0 to 10, and the positions are spread
    // over about a tenth of a degree. Every entry has both coordinates, so 5,000 markers are
    // expected.
    for (int i = 0; i < 5'000; ++i)
        entries.push_back(mapEntry(u"e%1"_s.arg(i), LogbookCategory(i % 11), u"x"_s, 47 + (i % 100) * 0.001, -3 + i * 1e-5));
    LogbookTraceMapModel model(*engine);
    model.setTrace(kMapTrace);
    model.setEntries(entries);
    model.setShown(true);
    waitDrawn();
    // The same journal again must not cause a second sending, which would be costly at this size;
    // the count at the end is still 2.
    model.setEntries(entries);
    TestAsync::spin();
    const JSONValue state = pageState(*engine);
    EXPECT_EQ(mapMember(state, {"overlays", "logbook-entries", "data", "features"})->asArray()->size(), 5'000u);
    EXPECT_EQ(mapMember(state, {"overlays", "logbook-entries", "data"})->data(), GeoFeature::collection(Rules::entryFeatures(entries)).data());
    EXPECT_EQ(received(*engine).count(u"setOverlay"_s), 2);
}

// Hidden, the map stops listening and drawing; shown again it listens and draws again, its
// initial values set once.
TEST_F(LogbookTraceMapPageTest, HiddenItListensToNothingAndShownAgainItDoes)
{
    const auto model = shownModel();
    // The model has one listener on the engine while it is shown. Hiding must remove it, and
    // showing again must add one, not two.
    EXPECT_EQ(engine->listenerCount(), 1);
    model->setShown(false);
    EXPECT_EQ(engine->listenerCount(), 0);
    tap(R"([{"overlay":"logbook-entries","id":"e1"}])");
    EXPECT_FALSE(model->selected());

    // a change while hidden is drawn once shown
    std::vector<LogbookEntry> entries = mapEntries();
    // Takes away e3, which had no marker. The key changes all the same, since it covers the whole
    // journal.
    entries.pop_back();
    model->setEntries(entries);
    TestAsync::spin();
    EXPECT_EQ(setOverlays(), 2);
    model->setShown(true);
    EXPECT_EQ(engine->listenerCount(), 1);
    // Two overlays from the first drawing and two from the one after the map is shown again.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return setOverlays() == 4; }));
    tap(R"([{"overlay":"logbook-entries","id":"e1"}])");
    EXPECT_EQ(model->selected()->id, u"e1"_s);
    EXPECT_EQ(received(*engine).count(u"init"_s), 1);
}

// A map that goes before its page is ready leaves no listener, and the page, once ready, gets
// nothing from it; a late tap finds nobody.
TEST_F(LogbookTraceMapPageTest, AMapThatGoesBeforeThePageIsReadyLeavesNothingBehind)
{
    // Held by pointer so that it can be destroyed while the page is still loading.
    auto model = std::make_unique<LogbookTraceMapModel>(*engine);
    model->setTrace(kMapTrace);
    model->setEntries(mapEntries());
    model->setShown(true);
    EXPECT_FALSE(engine->isReady());
    // Listening starts as soon as the map is shown and does not wait for the page, so the
    // destructor has a listener to remove.
    EXPECT_EQ(engine->listenerCount(), 1);
    model.reset();
    EXPECT_EQ(engine->listenerCount(), 0);
    TestAsync::await(engine->ready());
    tap(R"([{"overlay":"logbook-entries","id":"e1"}])");
    TestAsync::spin();
    // Nothing of a drawing arrives: no configuration, overlay or framing. The last call is the
    // test's own tap.
    EXPECT_EQ(received(*engine), (QStringList{u"init"_s, u"emitTestEvent"_s}));
}

TEST_F(LogbookTraceMapPageTest, UnderTwoPointsNothingIsConfiguredNorDrawn)
{
    // No point and a single point, each with a fresh model on the same engine.
    for (const std::vector<LogbookTracePoint> &trace : {std::vector<LogbookTracePoint>{}, {{47.3, -3.2}}}) {
        LogbookTraceMapModel model(*engine);
        model.setTrace(trace);
        model.setEntries(mapEntries());
        EXPECT_FALSE(model.mapShown());
        model.setShown(true);
        // Waits for the drawing itself, as no framing will ever come to wait for. It must finish
        // without sending anything.
        TestAsync::await(model.draw());
        EXPECT_FALSE(model.configured());
        // Although asked to show, the model does not listen as long as there is no track to draw.
        EXPECT_EQ(engine->listenerCount(), 0);
        tap(R"([{"overlay":"logbook-entries","id":"e1"}])");
        EXPECT_FALSE(model.selected());
        EXPECT_EQ(setOverlays(), 0);
    }
    EXPECT_FALSE(received(*engine).contains(u"fitBounds"_s));
}

// The page loaded again after its content process ended has lost the drawing: it gets it again.
TEST_F(LogbookTraceMapPageTest, APageLoadedAgainIsDrawnAgain)
{
    const auto model = shownModel();
    // The page's id tells one loading from the next. It has to be read before the process ends.
    const QString before = mapMember(pageState(*engine), {"pageId"})->asString().value_or(QString());
    engine->pageProcessEnded();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        // The page cannot be asked for its state until it is ready again, so the wait goes on
        // until then.
        if (!engine->isReady())
            return false;
        const JSONValue state = pageState(*engine);
        // Both conditions are needed: the page before also had the overlay, and a new page without
        // it has not been drawn yet.
        return state["pageId"]->asString() != before && mapMember(state, {"overlays", "logbook-entries"}) != nullptr;
    }));
}

// --- the view ---------------------------------------------------------------------------------

const QByteArray kTraceMapScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    color: Theme.palette.canvas
    property alias map: map
    LogbookTraceMap { id: map; x: 16; y: 16; width: parent.width - 32; height: parent.height - 32 }
}
)";

class LogbookTraceMapViewTest : public MapEngineFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        MapEngineFixture::TearDown();
    }
    // Opens the scene and fills the model of its map, or returns null when the scene does not
    // load. The model is reached through the item, so it is valid only while the scene is open.
    LogbookTraceMapModel *openMap(std::span<const LogbookTracePoint> trace)
    {
        QQuickItem *root = scene.open(kTraceMapScene, QSize(640, 420));
        if (!root)
            return nullptr;
        auto *map = root->property("map").value<QQuickItem *>();
        auto *model = map->property("model").value<LogbookTraceMapModel *>();
        model->setTrace(trace);
        model->setEntries(mapEntries());
        TestAsync::spin();
        return model;
    }

    TestQuick::ThemedScene scene;
};

TEST_P(LogbookTraceMapViewTest, AClickedMarkerShowsItsEntryOverTheMap)
{
    LogbookTraceMapModel *model = openMap(kMapTrace);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->engine(), nullptr);
    EXPECT_EQ(model->engine()->name(), u"logbook"_s);
    EXPECT_TRUE(model->shown());
    EXPECT_NE(scene.item(u"logbookTraceMapView"_s), nullptr);
    // The map and the static drawing exclude each other: with a track, the static one is not even
    // created.
    EXPECT_EQ(scene.item(u"logbookTraceStatic"_s), nullptr);
    TestAsync::await(model->engine()->ready());
    // The markers have to be on the page and the drawing over before the tap is posted.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return received(*model->engine()).contains(u"fitBounds"_s); }));
    // the program's theme, night red included, is the page's first look
    EXPECT_EQ(mapMember(pageState(*model->engine()), {"init", "theme"})->asString(), QString::fromStdString(GetParam().name));

    (void)TestAsync::await(model->engine()->call(
        u"emitTestEvent"_s, *JSONValue::from(R"({"type":"tap","hits":[{"overlay":"logbook-entries","id":"e1"}]})"_ba)));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"logbookEntryPopover"_s) != nullptr || scene.item(u"summaryAction"_s); }));
    EXPECT_EQ(scene.text(u"summaryAction"_s), u"Prise de ris"_s);
    scene.screenshot(u"logbook"_s, u"trace-map-popover"_s);

    // Escape is sent to the window as a key press, so this goes through the popover's own closing,
    // which must also clear the model's selection.
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->hasSelection(); }));
    // Lets the scene come to rest before looking, since the item may outlast the selection for a
    // moment.
    scene.settle();
    EXPECT_EQ(scene.item(u"summaryAction"_s), nullptr);
}

TEST_P(LogbookTraceMapViewTest, UnderTwoPointsTheStaticDrawingStandsIn)
{
    LogbookTraceMapModel *model = openMap(std::vector<LogbookTracePoint>{{47.3, -3.2}});
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->shown());
    EXPECT_EQ(scene.item(u"logbookTraceMapView"_s), nullptr);
    auto *canvas = qobject_cast<LogbookTraceCanvas *>(scene.item(u"logbookTraceStatic"_s));
    ASSERT_NE(canvas, nullptr);
    // The static drawing receives the model's track, even when it is a single point.
    EXPECT_EQ(canvas->trace().size(), 1u);
    scene.screenshot(u"logbook"_s, u"trace-map-one-point"_s);

    // the history brings the track: the map takes over
    model->setTrace(kMapTrace);
    TestAsync::spin();
    EXPECT_TRUE(model->shown());
    EXPECT_NE(scene.item(u"logbookTraceMapView"_s), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookTraceMapViewTest, TestQuick::kThemes, TestQuick::themeName);

// Opened and closed again and again, mid-load or drawn: every engine, web view and listener goes.
class LogbookTraceMapLifeTest : public MapEngineFixture
{
};

TEST_F(LogbookTraceMapLifeTest, OpenedAndClosedFiftyTimesLeavesNoEngine)
{
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    component.setData(R"(import QtQuick
import PelorinLink.Logbook
LogbookTraceMap { width: 320; height: 240 })",
                      QUrl(u"qrc:/LogbookTraceMapLife.qml"_s));
    QQuickWindow window;
    window.resize(320, 240);
    window.show();
    int engines = 0;
    for (int round = 0; round < 50; ++round) {
        // The pointer owns the item. Setting the parent item below only places it in the window
        // and does not hand over its ownership.
        std::unique_ptr<QQuickItem> map(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_NE(map, nullptr) << qPrintable(component.errorString());
        map->setParentItem(window.contentItem());
        auto *model = map->property("model").value<LogbookTraceMapModel *>();
        model->setTrace(kMapTrace);
        model->setEntries(mapEntries());
        ASSERT_TRUE(model->shown());
        // These pointers turn null by themselves when their object is destroyed, which is how its
        // end is seen without touching freed memory.
        QPointer<MapEngine> engine = model->engine();
        QPointer<QQuickItem> webView = engine->webView();
        ASSERT_TRUE(webView);
        // Counts the engines that end, so the total also shows that each round had its own.
        QObject::connect(engine.data(), &QObject::destroyed, [&engines] { ++engines; });
        // Rounds 9, 19, 29, 39 and 49 wait for a finished drawing before closing; the other 45
        // close without waiting for the page.
        if (round % 10 == 9) {
            TestAsync::await(engine->ready());
            ASSERT_TRUE(TestAsync::spinUntil([&] { return received(*engine).contains(u"fitBounds"_s); }));
        }
        map.reset();
        // Checked before the event loop runs again, so the engine and its web view must go
        // together with the item and not by a deferred deletion.
        EXPECT_FALSE(engine);
        EXPECT_FALSE(webView);
        // Gives whatever was still under way for the closed map a chance to run, so that a late
        // callback would show up here.
        TestAsync::spin();
    }
    EXPECT_EQ(engines, 50);
}

} // namespace
