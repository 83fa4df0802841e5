// The zone editor over a page-less map engine that keeps what it is sent, and the weather store
// over a services engine of its own: taps that draw and select, drags of each handle, the
// overlays each gesture sends (one per drag event), and the page's malformed events.

#include "Offline/ZoneMapEditor.h"

#include "Core/JSONValue.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"

#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The fields run south, west, north, east. This zone is 2° tall and 3.5° wide with its centre at
// 48, -3.75, and the coordinates expected in the tests below follow from those figures.
const ZoneBounds kBrittany{47.0, -5.5, 49.0, -2.0};

// Builds the event as a caller of ZoneMapEvents::read() would hand it over: the type is copied out
// of the body, and a missing or non-string type becomes an empty string.
EngineEvent event(const QByteArray &json)
{
    // The parse result is dereferenced unchecked, so callers must pass well-formed JSON.
    // "Malformed" in these tests means wrong or absent fields, not broken syntax.
    const JSONValue body = *JSONValue::from(json);
    const JSONValue *type = body["type"];
    return EngineEvent{type && type->asString() ? *type->asString() : QString(), body};
}

class ZoneMapEditorTest : public ::testing::Test
{
protected:
    // The order matters: both engines must be ready and able to answer before the model loads, and
    // the model must have loaded before the editor is built over it.
    ZoneMapEditorTest()
    {
        services.setReady(true);
        // Each call to the services engine gets a refusal, so nothing in these tests depends on a
        // weather service answering.
        services.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
            co_return JSONValue::object({{"ok", false}, {"error", "Service indisponible."}});
        });
        map.setReady(true);
        // Each call is recorded before it is answered, so `calls` holds them in the order the page
        // would receive them. The tests compare these arguments, not a rendered map.
        map.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.push_back({name, arguments});
            co_return JSONValue(true);
        });
        model = std::make_unique<OfflineWeatherModel>(OfflineWeatherModel::Services{services, offline, network, time.clock(), nullptr});
        // The tests dereference settings() without a check, so loading has to be over before any
        // test body runs.
        TestAsync::await(model->load());
        settle();
        editor = std::make_unique<ZoneMapEditor>(map, *model);
    }
    ~ZoneMapEditorTest() override
    {
        // The editor goes first, while the model and the engines it refers to are alive. settle()
        // then lets remaining work finish, and it needs the model itself, so it cannot be left to
        // member destruction.
        editor.reset();
        settle();
    }
    void settle()
    {
        // A few turns of the loop let work that a test has just started get under way before the
        // model is asked whether it is settled.
        for (int i = 0; i < 5; ++i)
            TestAsync::spin();
        // On failure ASSERT_TRUE returns from settle() alone: the test is marked failed, but its
        // body carries on after the call.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
        (void)TestAsync::await(offline.keys(u"meta"_s));
        // The store read above is awaited for its completion, its result being dropped. This last
        // turn runs whatever that completion queued.
        TestAsync::spin();
    }
    // Sends the text through the map engine as the page would, so parsing, listeners and editor
    // all take part. The single spin lets the resulting page calls reach `calls`; work that goes
    // on to the store needs settle() as well.
    void post(const QByteArray &json)
    {
        map.postFromPage(QString::fromUtf8(json));
        TestAsync::spin();
    }
    // A tap on bare map: the hit list is empty. Tests that tap a zone write their own JSON with
    // post().
    void tap(double lat, double lon)
    {
        // Seventeen significant digits bring a double back unchanged from text, so any rounding
        // seen in the results comes from the code under test and not from this helper.
        post(R"({"type":"tap","lat":)" + QByteArray::number(lat, 'g', 17) + R"(,"lon":)" + QByteArray::number(lon, 'g', 17)
             + R"(,"hits":[]})");
    }
    // `type` is "dragging" for a move or "dragEnd" for the release. Both strings are pasted into
    // the JSON unescaped, so they must hold no quotes or backslashes.
    void drag(const char *type, const char *handle, double lat, double lon)
    {
        post(QByteArray(R"({"type":")") + type + R"(","overlay":"offline-zone-handles","id":")" + handle + R"(","lat":)"
             + QByteArray::number(lat, 'g', 17) + R"(,"lon":)" + QByteArray::number(lon, 'g', 17) + "}");
    }
    /** Draws the Brittany zone and returns its id; the calls so far are dropped. */
    QString drawBrittany()
    {
        // The editor must be attached already, or the two taps go unheard. They are the north-west
        // and then the south-east corner.
        editor->startDrawing();
        tap(kBrittany.north, kBrittany.west);
        tap(kBrittany.south, kBrittany.east);
        // Settling has to come before the clearing: a late overlay from the drawing would
        // otherwise be counted against the next gesture, and some tests compare calls.size()
        // exactly.
        settle();
        calls.clear();
        return model->settings()->zones.back().id;
    }
    // Returns copies in sending order. An empty `overlay` accepts every call of that name;
    // otherwise a call without an "id" argument is left out.
    [[nodiscard]] std::vector<std::pair<QString, JSONValue>> sent(const QString &name, const QString &overlay = {}) const
    {
        std::vector<std::pair<QString, JSONValue>> found;
        for (const auto &call : calls) {
            const JSONValue *id = call.second["id"];
            if (call.first == name && (overlay.isEmpty() || (id && id->asString() == overlay)))
                found.push_back(call);
        }
        return found;
    }
    /** The features of the last "setOverlay" of `overlay`. */
    [[nodiscard]] JSONValue::Array lastFeatures(const QString &overlay) const
    {
        // An empty array comes back both when the overlay was never sent and when it was sent
        // without features. A test that cares about the difference must check sent() too. A later
        // "clearOverlay" is not taken into account.
        const auto list = sent(u"setOverlay"_s, overlay);
        if (list.empty())
            return {};
        const JSONValue *features = (*list.back().second["data"])["features"];
        return *features->asArray();
    }
    // at() throws on an index past the last zone, so a zone that was not created shows up as a
    // failed test and not as a read out of bounds.
    [[nodiscard]] const OfflineZone &zoneAt(size_t index) const { return model->settings()->zones.at(index); }

    // The declaration order is also a lifetime rule. Members are destroyed in reverse, so the
    // store, the network monitor and the engines outlive the model and the editor that are built
    // on them, and the folder outlives the store that uses its path.
    TestAsync::VirtualTime time;
    QTemporaryDir folder;
    OfflineStore offline{folder.path()};
    NetworkMonitor network;
    MapEngine services{u"zones-services-test"_s};
    MapEngine map{u"zones-map-test"_s};
    std::vector<std::pair<QString, JSONValue>> calls;
    std::unique_ptr<OfflineWeatherModel> model;
    std::unique_ptr<ZoneMapEditor> editor;
};

} // namespace

TEST(ZoneMapEvents, MalformedEventsAreNothing)
{
    // The rejected cases differ from a good event by one thing at a time: a latitude that is text,
    // absent or null, then a drag whose overlay is another one or absent, or whose id is a number
    // or absent. The long press has valid coordinates and is still nothing, because its type is
    // not one that is read.
    const struct
    {
        const char *json;
        bool nothing;
    } cases[] = {
        {R"({"type":"tap","lat":47,"lon":-3})", false},
        {R"({"type":"tap","lat":"47","lon":-3})", true},
        {R"({"type":"tap","lon":-3})", true},
        {R"({"type":"tap","lat":null,"lon":-3})", true},
        {R"({"type":"dragging","overlay":"offline-zone-handles","id":"ne","lat":47,"lon":-3})", false},
        {R"({"type":"dragging","overlay":"offline-zones","id":"ne","lat":47,"lon":-3})", true},
        {R"({"type":"dragEnd","overlay":"offline-zone-handles","id":3,"lat":47,"lon":-3})", true},
        {R"({"type":"dragEnd","overlay":"offline-zone-handles","lat":47,"lon":-3})", true},
        {R"({"type":"dragEnd","id":"ne","lat":47,"lon":-3})", true},
        {R"({"type":"longPress","lat":47,"lon":-3})", true},
        {R"({"type":"camera"})", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::holds_alternative<std::monostate>(ZoneMapEvents::read(event(c.json))), c.nothing) << c.json;
    // Here the type is right but the body is a bare number, so looking up the coordinates must
    // cope with a value that is not an object.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ZoneMapEvents::read(EngineEvent{u"tap"_s, JSONValue(3)})));
    // a non-finite number reaches no record (the page's JSON cannot hold one; a native teller can)
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ZoneMapEvents::read(
        EngineEvent{u"tap"_s, JSONValue::object({{"lat", std::nan("")}, {"lon", 1.0}})})));
}

TEST(ZoneMapEvents, ATapNamesTheFirstZoneHit)
{
    // The first hit on the zones overlay decides, even if it has no id: the fourth case yields no
    // zone instead of moving on to "z2". Hits of other overlays and entries that are not objects
    // are skipped, and the id may stand on the hit or in its properties.
    const struct
    {
        const char *hits;
        std::optional<QString> zone;
    } cases[] = {
        {R"([])", std::nullopt},
        {R"([{"overlay":"ais","id":"b"},{"overlay":"offline-zones","id":"z1"},{"overlay":"offline-zones","id":"z2"}])", u"z1"_s},
        {R"([{"overlay":"offline-zones","properties":{"id":"z3"}}])", u"z3"_s},
        {R"([{"overlay":"offline-zones"},{"overlay":"offline-zones","id":"z2"}])", std::nullopt},
        {R"([7,"x",{"overlay":"offline-zones","id":"z4"}])", u"z4"_s},
    };
    for (const auto &c : cases) {
        const auto read = ZoneMapEvents::read(event(QByteArray(R"({"type":"tap","lat":1,"lon":2,"hits":)") + c.hits + "}"));
        // Hitting no zone still makes a Tap, with an empty zoneId. That is what lets a tap on bare
        // map place a corner.
        ASSERT_TRUE(std::holds_alternative<ZoneMapEvents::Tap>(read)) << c.hits;
        EXPECT_EQ(std::get<ZoneMapEvents::Tap>(read).zoneId, c.zone) << c.hits;
    }
}

TEST(ZoneMapEditorRules, TheAntimeridianLiesBetweenTapsOfTwoWorldCopies)
{
    // Longitudes may run past 180 when the map shows the next copy of the world. From 170 to 190
    // the line at 180 lies in between; from 190 to 200 both points are already beyond it. Width
    // does not count: -100 to 90 spans 190° and crosses nothing. Ending exactly on 180 is not a
    // crossing either.
    const struct
    {
        double a, b;
        bool crosses;
    } cases[] = {
        {-5, 3, false}, {170, 180, false}, {-180, -170, false}, {-100, 90, false},
        {170, 190, true}, {-170, -190, true}, {190, 200, false}, {179.9, 180.1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZoneMapEditor::crossesAntimeridian(c.a, c.b), c.crosses) << c.a << " " << c.b;
}

TEST_F(ZoneMapEditorTest, TwoTapsDrawAZoneThatIsSelectedWithItsHandles)
{
    editor->attach();
    EXPECT_FALSE(editor->hint());
    EXPECT_EQ(sent(u"setOverlay"_s, u"offline-zones"_s).size(), 1u); // drawn even with no zone
    EXPECT_TRUE(lastFeatures(u"offline-zones"_s).empty());

    editor->startDrawing();
    EXPECT_EQ(editor->hint(), u"Cliquez sur la carte pour poser un premier coin de la zone."_s);
    tap(48.999, -5.501);
    EXPECT_EQ(editor->hint(), u"Cliquez sur le coin opposé pour fermer la zone."_s);
    // The pending corner is a feature of the zones overlay, under an id of its own, so it
    // disappears when that overlay is next sent without it.
    const JSONValue::Array withCorner = lastFeatures(u"offline-zones"_s);
    ASSERT_EQ(withCorner.size(), 1u);
    EXPECT_EQ(*(*withCorner[0]["properties"])["id"], JSONValue("first-corner"));
    EXPECT_TRUE(sent(u"setOverlay"_s, u"offline-zone-handles"_s).empty());

    tap(47.004, -1.996);
    settle();
    ASSERT_EQ(model->settings()->zones.size(), 1u);
    // The bounds are rounded to hundredths of a degree: the taps at 48.999, -5.501 and 47.004,
    // -1.996 become 49, -5.5 and 47, -2.
    EXPECT_EQ(zoneAt(0).bounds, (ZoneBounds{47.0, -5.5, 49.0, -2.0}));
    EXPECT_EQ(zoneAt(0).name, u"Zone 1"_s);
    EXPECT_EQ(model->activeZoneId(), zoneAt(0).id);
    EXPECT_FALSE(editor->drawing());
    EXPECT_EQ(editor->hint(), u"Glissez les coins ou le centre pour ajuster la zone."_s);

    const JSONValue::Array zones = lastFeatures(u"offline-zones"_s);
    ASSERT_EQ(zones.size(), 2u); // the polygon and its label; the first corner is gone
    // The whole properties object is compared, so a property added to the style fails here as well
    // as a changed one.
    EXPECT_EQ(*zones[0]["properties"], JSONValue::object({{"id", zoneAt(0).id}, {"color", "#0072cc"}, {"width", 3},
                                                          {"fill", "#0072cc"}, {"fillOpacity", 0.16}, {"dashed", false}}));
    // GeoJSON puts longitude first and wants a closed ring, so the first corner, the north-west
    // one, is repeated at the end.
    EXPECT_EQ(*(*zones[0]["geometry"])["coordinates"],
              *JSONValue::from("[[[-5.5,49],[-2,49],[-2,47],[-5.5,47],[-5.5,49]]]"));
    EXPECT_EQ(*zones[1]["properties"], JSONValue::object({{"id", zoneAt(0).id}, {"label", "Zone 1"}, {"labelColor", "#0072cc"},
                                                          {"labelSize", 12}, {"radius", 0}}));
    // The label sits in the middle of the north side: (-5.5 + -2) / 2 = -3.75, at latitude 49.
    EXPECT_EQ(*(*zones[1]["geometry"])["coordinates"], *JSONValue::from("[-3.75,49]"));

    const JSONValue::Array handles = lastFeatures(u"offline-zone-handles"_s);
    ASSERT_EQ(handles.size(), 5u);
    // This order is relied on by other tests, which read feature 0 as the north-west handle and
    // feature 1 as the north-east one.
    const char *ids[] = {"nw", "ne", "se", "sw", "center"};
    const char *at[] = {"[-5.5,49]", "[-2,49]", "[-2,47]", "[-5.5,47]", "[-3.75,48]"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(*(*handles[i]["properties"])["id"], JSONValue(ids[i]));
        EXPECT_EQ(*(*handles[i]["properties"])["draggable"], JSONValue(true));
        // The centre handle alone carries a size; the corners must not have the property at all.
        EXPECT_EQ((*handles[i]["properties"])["size"] != nullptr, i == 4);
        EXPECT_EQ(*(*handles[i]["geometry"])["coordinates"], *JSONValue::from(at[i]));
    }
}

TEST_F(ZoneMapEditorTest, TapsThatCannotMakeAZoneKeepTheFirstCorner)
{
    editor->attach();
    // Each case gives two taps and either the message that refuses them or the zone they make. In
    // the second case the zone is 1° wide but only 0.02° tall, so one short side is enough for a
    // refusal. Latitudes stop at 84 either way, and a pair lying wholly in the next world copy is
    // brought back by 360°: 190 and 200 become -170 and -160.
    const struct
    {
        double lat1, lon1, lat2, lon2;
        std::optional<QString> message;
        std::optional<ZoneBounds> zone;
    } cases[] = {
        {47, -3, 47, -3, u"Zone trop petite : étirez-la davantage."_s, std::nullopt}, // the same point twice
        {47, -3, 47.02, -2, u"Zone trop petite : étirez-la davantage."_s, std::nullopt},
        {89.5, -10, 80, -5, std::nullopt, ZoneBounds{80, -10, 84, -5}}, // clamped at the pole
        {-90, 10, -83, 12, std::nullopt, ZoneBounds{-84, 10, -83, 12}},
        {60, 179, 62, 181, ZoneMapEditor::acrossAntimeridianText(), std::nullopt},
        {60, 179, 62, -179, std::nullopt, ZoneBounds{60, -179, 62, 179}}, // both in one world: a wide zone
        {60, 190, 62, 200, std::nullopt, ZoneBounds{60, -170, 62, -160}}, // the next copy of the world
        {60, 170, 62, 180, std::nullopt, ZoneBounds{60, 170, 62, 180}},
    };
    for (const auto &c : cases) {
        const size_t before = model->settings()->zones.size();
        // A refused case leaves its first corner in place, so starting again must forget it.
        // Otherwise the first tap of the next case would close a zone from the old corner.
        editor->startDrawing();
        tap(c.lat1, c.lon1);
        tap(c.lat2, c.lon2);
        settle();
        // The model is shared by all cases, so an empty message after a success also shows that an
        // earlier refusal does not linger.
        EXPECT_EQ(model->message(), c.message) << c.lat1 << " " << c.lon1;
        EXPECT_EQ(editor->drawing(), !c.zone);
        if (c.zone) {
            ASSERT_EQ(model->settings()->zones.size(), before + 1);
            EXPECT_EQ(model->settings()->zones.back().bounds, *c.zone);
        } else {
            EXPECT_EQ(model->settings()->zones.size(), before);
            // While the drawing is still open, the refusal takes the place of the usual
            // instruction.
            EXPECT_EQ(editor->hint(), c.message);
            EXPECT_TRUE(editor->hasFirstCorner());
        }
    }
    // a third tap far enough away closes the zone from the same first corner
    editor->startDrawing();
    tap(47, -3);
    // Only 0.01° from the first corner, so this tap is refused. It must not replace that corner
    // either: the zone closed by the next tap has its north at 47 and its east at -3, not 47.01
    // and -3.01.
    tap(47.01, -3.01);
    tap(46, -4);
    settle();
    EXPECT_EQ(model->settings()->zones.back().bounds, (ZoneBounds{46, -4, 47, -3}));
    EXPECT_FALSE(model->message());
    // no NaN ever reached the page
    for (const auto &call : calls)
        EXPECT_FALSE(call.second.isNull()) << call.first.toStdString();
}

TEST_F(ZoneMapEditorTest, TapsSelectZonesAndEmptyMapKeepsTheSelection)
{
    editor->attach();
    const QString first = drawBrittany();
    editor->startDrawing();
    tap(44, -2);
    tap(45, -1);
    settle();
    const QString second = model->settings()->zones.back().id;
    ASSERT_EQ(model->activeZoneId(), second);

    // The hit carries its id in the properties only, and the tap selects that zone without any
    // drawing in progress.
    post(QByteArray(R"({"type":"tap","lat":48,"lon":-3,"hits":[{"overlay":"offline-zones","properties":{"id":")") + first.toUtf8() + R"("}}]})");
    EXPECT_EQ(model->activeZoneId(), first);
    post(R"({"type":"tap","lat":30,"lon":-30,"hits":[]})");
    EXPECT_EQ(model->activeZoneId(), first);
    // A hit can name a zone the store does not have. It must leave the selection alone instead of
    // pointing it at nothing.
    post(R"({"type":"tap","lat":30,"lon":-30,"hits":[{"overlay":"offline-zones","id":"gone"}]})");
    EXPECT_EQ(model->activeZoneId(), first);
    // The handles follow the selection: the north-west one is back on the first zone's corner.
    EXPECT_EQ(*(*lastFeatures(u"offline-zone-handles"_s)[0]["geometry"])["coordinates"], *JSONValue::from("[-5.5,49]"));
}

TEST_F(ZoneMapEditorTest, EachHandleMovesItsOwnSides)
{
    editor->attach();
    // A corner handle moves the two sides that meet there, rounded to hundredths: 50.004 becomes
    // 50. The centre keeps the size of 2° by 3.5°. At 84, 179 the zone would reach 85 north and
    // 180.75 east, so it is pushed back whole to end at 84 and 180, giving 82 to 84 and 176.5 to
    // 180.
    const struct
    {
        const char *handle;
        double lat, lon;
        ZoneBounds bounds;
    } cases[] = {
        {"ne", 50.004, -1, {47, -5.5, 50, -1}},
        {"nw", 48, -6, {47, -6, 48, -2}},
        {"se", 46, -3, {46, -5.5, 49, -3}},
        {"sw", 49.5, -1, {48.95, -2.05, 49, -2}}, // past the opposite sides: 0.05° from them
        {"center", 40, -10, {39, -11.75, 41, -8.25}},
        {"center", 84, 179, {82, 176.5, 84, 180}}, // held within the map
    };
    for (const auto &c : cases) {
        // Each case draws its own zone and removes it at the end, so one case's result is never
        // the starting point of the next, and the zone is the last in the list.
        const QString id = drawBrittany();
        drag("dragging", c.handle, c.lat, c.lon);
        ASSERT_EQ(calls.size(), 1u) << c.handle; // the zones overlay alone
        EXPECT_EQ(zoneAt(model->settings()->zones.size() - 1).bounds, kBrittany); // the store waits for the release
        ASSERT_TRUE(editor->draft());
        EXPECT_EQ(editor->draft()->second, c.bounds) << c.handle;
        // The release is at the same point as the move, so the store must end up with exactly what
        // the preview showed.
        drag("dragEnd", c.handle, c.lat, c.lon);
        settle();
        EXPECT_EQ(model->settings()->zones.back().bounds, c.bounds) << c.handle;
        EXPECT_FALSE(editor->draft());
        EXPECT_EQ(model->activeZoneId(), id);
        model->removeZone(id);
        settle();
    }
}

TEST_F(ZoneMapEditorTest, ADragSendsOneOverlayPerEventAndWritesTheStoreOnce)
{
    editor->attach();
    drawBrittany();
    int writes = 0;
    // The signal stands in for writes: a preview must not emit it, and a release must emit it
    // once.
    QObject::connect(model.get(), &OfflineWeatherModel::settingsChanged, [&] { ++writes; });
    drag("dragging", "ne", 49.5, -1.5);
    drag("dragging", "ne", 49.6, -1.4);
    drag("dragging", "ne", 49.6, -1.4); // unchanged: the page already has it
    EXPECT_EQ(calls.size(), 2u);
    // The handles are not sent again during a drag; they follow after the release, as the last
    // check of this test shows.
    EXPECT_TRUE(sent(u"setOverlay"_s, u"offline-zone-handles"_s).empty());
    EXPECT_EQ(*(*lastFeatures(u"offline-zones"_s)[0]["geometry"])["coordinates"],
              *JSONValue::from("[[[-5.5,49.6],[-1.4,49.6],[-1.4,47],[-5.5,47],[-5.5,49.6]]]"));
    EXPECT_EQ(writes, 0);
    drag("dragEnd", "ne", 49.7, -1.3);
    // Checked without settling, so the change has to be announced within the single spin that
    // drag() makes.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(model->settings()->zones.back().bounds, (ZoneBounds{47, -5.5, 49.7, -1.3}));
    EXPECT_EQ(*(*lastFeatures(u"offline-zone-handles"_s)[1]["geometry"])["coordinates"], *JSONValue::from("[-1.3,49.7]"));
}

TEST_F(ZoneMapEditorTest, EachZonesOverlayDrawsTheStoreAsItNowIs)
{
    // A drag writes again only the zone it moves: whatever changed before, the overlay sent is
    // the whole drawing of the store, as it would be written from scratch.
    OfflineSettings settings = *model->settings();
    settings.zones = {{u"zone-a"_s, u"Zone 1"_s, kBrittany, u"coastal"_s},
                      {u"zone-b"_s, u"Zone 2"_s, {43, -9, 44, -8}, u"coastal"_s},
                      {u"zone-c"_s, u"Zone 3"_s, {40, -12, 41.5, -10}, u"offshore"_s}};
    model->replaceSettings(settings);
    // Several steps below change the model directly and not by a gesture, and the comparison needs
    // the overlay to keep up with those too.
    editor->setFollowsStore(true);
    editor->attach();
    settle();
    // The steps build on one another, so their order is part of the test: the draft left by one
    // drag is still there when another zone is selected or the first is removed. The release near
    // zero ends at longitude -0.001, which rounds to zero from below, where a negative zero might
    // be written differently.
    const struct
    {
        const char *what;
        std::function<void()> act;
    } steps[] = {
        {"select", [&] { model->setActiveZoneId(u"zone-b"_s); }},
        {"drag", [&] { drag("dragging", "ne", 44.5, -7.5); }},
        {"drag again", [&] { drag("dragging", "sw", 42.5, -9.5); }},
        {"release", [&] { drag("dragEnd", "sw", 42.5, -9.5); }},
        {"rename", [&] { model->updateZone(u"zone-a"_s, std::nullopt, u"Iroise"_s, std::nullopt); }},
        {"drag after the rename", [&] { drag("dragging", "center", 44, -8); }},
        {"select another mid-drag", [&] { model->setActiveZoneId(u"zone-c"_s); }},
        {"remove the first", [&] { model->removeZone(u"zone-a"_s); }},
        {"drag the last", [&] { drag("dragging", "nw", 42, -13); }},
        {"release near zero", [&] { drag("dragEnd", "ne", 42, -0.001); }},
        {"reorder",
         [&] {
             // The zones are drawn in their stored order, so reversing the list must change the
             // overlay although no single zone has changed.
             OfflineSettings reversed = *model->settings();
             std::reverse(reversed.zones.begin(), reversed.zones.end());
             model->replaceSettings(reversed);
         }},
        {"first corner", [&] {
             editor->startDrawing();
             tap(30, -20);
         }},
    };
    for (const auto &step : steps) {
        step.act();
        settle();
        // `calls` is not cleared between steps, so the last entry is the drawing the page now
        // shows. If a step sent nothing, the earlier drawing must still match the current state.
        const auto zonesSent = sent(u"setOverlay"_s, u"offline-zones"_s);
        ASSERT_FALSE(zonesSent.empty()) << step.what;
        // The expected drawing is built anew from everything it depends on: the stored zones, the
        // draft, the selection and the first corner. Both sides are compared as parsed JSON, so
        // the layout of the text does not matter.
        const QByteArray whole = MapEngine::overlayArguments(
            ZoneMapEditor::zonesOverlay(), ZoneMapEditor::kZonesZ,
            ZoneMapEditor::zoneFeatures(model->settings()->zones, editor->draft(), model->activeZoneId(), editor->firstCorner()));
        EXPECT_EQ(zonesSent.back().second, *JSONValue::from(whole)) << step.what;
    }
}

TEST_F(ZoneMapEditorTest, DragsThatCannotApplyChangeNothing)
{
    editor->attach();
    const QString id = drawBrittany();
    // a release without a drag before it moves the stored zone
    drag("dragEnd", "sw", 46, -6);
    settle();
    // The south-west handle sets the south and west sides, so 46 and -6 replace 47 and -5.5 while
    // north and east stay.
    EXPECT_EQ(zoneAt(0).bounds, (ZoneBounds{46, -6, 49, -2}));

    // released off the map: the preview goes, the zone stays
    drag("dragging", "ne", 50, -1);
    // Latitude 95 is off the globe. It is not clamped to the edge as a drag within range would be:
    // the whole drag is dropped.
    drag("dragEnd", "ne", 95, -1);
    settle();
    EXPECT_EQ(zoneAt(0).bounds, (ZoneBounds{46, -6, 49, -2}));
    EXPECT_FALSE(editor->draft());

    // another overlay, an unknown handle, no selection
    post(R"({"type":"dragEnd","overlay":"offline-zones","id":"ne","lat":50,"lon":0})");
    drag("dragEnd", "middle", 50, 0);
    // A handle event names a side or the centre but no zone. The zone comes from the selection, so
    // without one there is nothing to move.
    model->setActiveZoneId(std::nullopt);
    drag("dragEnd", "ne", 50, 0);
    settle();
    EXPECT_EQ(zoneAt(0).bounds, (ZoneBounds{46, -6, 49, -2}));

    // the zone removed mid-drag
    model->setActiveZoneId(id);
    drag("dragging", "ne", 50, 0);
    // The draft still refers to this zone when it goes. The release that follows must neither
    // bring the zone back nor leave the draft behind.
    model->removeZone(id);
    drag("dragEnd", "ne", 50, 0);
    settle();
    EXPECT_TRUE(model->settings()->zones.empty());
    EXPECT_FALSE(editor->draft());
}

TEST_F(ZoneMapEditorTest, AttachOnceDetachClearsAndAReloadedPageGetsEverythingAgain)
{
    editor->attach();
    const QString id = drawBrittany();
    // Counted after the first attach, so the checks below are relative and hold whatever else
    // listens to the map.
    const int listeners = map.listenerCount();
    editor->attach();
    EXPECT_EQ(map.listenerCount(), listeners);
    EXPECT_TRUE(calls.empty());

    // restyled mid-drag: both overlays go again, the preview with them
    drag("dragging", "ne", 50, -1);
    // Drops the preview's own call, so that the two overlays counted next are those sent for the
    // reloaded style.
    calls.clear();
    post(R"({"type":"styleLoaded"})");
    EXPECT_EQ(sent(u"setOverlay"_s).size(), 2u);

    // closed mid-drag: no handles, no preview on the next opening
    editor->detach();
    EXPECT_EQ(map.listenerCount(), listeners - 1);
    // One clearing for each overlay, the zones and the handles.
    EXPECT_EQ(sent(u"clearOverlay"_s).size(), 2u);
    // The selection belongs to the model, so closing the editor does not undo it.
    EXPECT_EQ(model->activeZoneId(), id);
    // Drawing is started while detached, and a second detach must still end it: no half-drawn zone
    // waits for the next opening.
    editor->startDrawing();
    editor->detach();
    EXPECT_FALSE(editor->drawing());
    calls.clear();
    drag("dragEnd", "ne", 50, -1); // not listening
    settle();
    EXPECT_EQ(zoneAt(0).bounds, kBrittany);
    editor->attach();
    EXPECT_TRUE(sent(u"setOverlay"_s, u"offline-zone-handles"_s).empty());
    // The ring is the stored zone again, not the preview that had reached 50, -1.
    EXPECT_EQ(*(*lastFeatures(u"offline-zones"_s)[0]["geometry"])["coordinates"],
              *JSONValue::from("[[[-5.5,49],[-2,49],[-2,47],[-5.5,47],[-5.5,49]]]"));
}

TEST_F(ZoneMapEditorTest, FramingGoesToTheZones)
{
    // The editor is never attached in this test: framing and focusing work without it. With no
    // zones there is nothing to frame, so no call is made.
    editor->fitAll();
    TestAsync::spin();
    EXPECT_TRUE(sent(u"fitBounds"_s).empty());
    model->addZone(kBrittany);
    model->addZone(ZoneBounds{43, -9, 44, -8});
    settle();
    editor->fitAll();
    TestAsync::spin();
    ASSERT_EQ(sent(u"fitBounds"_s).size(), 1u);
    // The frame is the union of both zones: south and west come from the second (43, -9), north
    // and east from Brittany (49, -2).
    EXPECT_EQ(sent(u"fitBounds"_s)[0].second, JSONValue::object({{"south", 43}, {"west", -9}, {"north", 49}, {"east", -2},
                                                                {"padding", 48}, {"maxZoom", 9}}));
    // Focusing does two things at once: it selects the zone and frames that zone alone.
    editor->focus(zoneAt(1).id);
    TestAsync::spin();
    EXPECT_EQ(model->activeZoneId(), zoneAt(1).id);
    EXPECT_EQ(sent(u"fitBounds"_s).back().second, JSONValue::object({{"south", 43}, {"west", -9}, {"north", 44}, {"east", -8},
                                                                     {"padding", 48}, {"maxZoom", 9}}));
    EXPECT_EQ(lastFeatures(u"offline-zone-handles"_s).size(), 5u);
    // Ends the selection, which takes the handles off the map and leaves no hint to show.
    editor->stopEditing();
    EXPECT_FALSE(model->activeZoneId());
    EXPECT_FALSE(editor->hint());
    EXPECT_EQ(sent(u"clearOverlay"_s, u"offline-zone-handles"_s).size(), 1u);
}
