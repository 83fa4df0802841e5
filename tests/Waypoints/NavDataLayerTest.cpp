// The navigation data layer: its five overlays as GeoJSON, what it sends to each map and when,
// and the taps, drags and long presses of the map turned into selections and edits.
#include "NavLayerFixture.h"

#include <QtCore/QFile>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The order matters: tests compare this list with the overlays an engine received, in sequence.
const QStringList kAllOverlays{u"nav-zones"_qs, u"nav-routes"_qs, u"nav-route-shadow"_qs, u"nav-waypoints"_qs,
                               u"nav-edit"_qs};

// One entry of a tap's hit list: the overlay that was touched and the id of the feature in it.
JSONValue hit(const char *overlay, const QString &id)
{
    return JSONValue::object({{"overlay", overlay}, {"id", id}});
}

class NavDataLayerTest : public NavLayerFixture
{
protected:
    /** The overlay's collection as the layer builds it now. */
    JSONValue overlay(const QString &id) const
    {
        // Overlays are built afresh on each call, so this shows the layer's present state without
        // waiting for a render or needing an engine. An unknown id gives an empty value.
        for (const NavDataLayer::OverlayContent &content : layer->buildOverlays()) {
            if (content.id == id)
                return GeoFeature::collection(content.features);
        }
        return JSONValue();
    }
    /** The "id" properties of the overlay's features, in order. */
    QStringList ids(const QString &overlayId) const
    {
        // A feature without an id adds an empty string, so the length of the list is always the
        // number of features. The overlay id must be one the layer builds, since the collection is
        // dereferenced unchecked.
        QStringList list;
        const JSONValue collection = overlay(overlayId);
        for (const JSONValue &feature : *collection["features"]->asArray())
            list.append((*feature["properties"])["id"]->asString().value_or(QString()));
        return list;
    }
    // The file is parsed and later written out again by the same code as the overlay, so its own
    // line breaks and indentation play no part in the comparison. A file that cannot be parsed
    // gives an empty value and fails as a difference.
    static JSONValue fixture(const QString &name)
    {
        QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/data/navlayer/") + name + u".json"_qs);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return JSONValue::from(file.readAll()).value_or(JSONValue());
    }
    void tap(RecordingEngine &map, double lat, double lon, JSONValue::Array hits)
    {
        map.post(u"tap"_qs, {{u"lat"_qs, lat}, {u"lon"_qs, lon}, {u"hits"_qs, JSONValue(std::move(hits))}});
    }
    void drag(RecordingEngine &map, const QString &id, double lat, double lon)
    {
        map.post(u"dragEnd"_qs, {{u"id"_qs, id}, {u"lat"_qs, lat}, {u"lon"_qs, lon}});
    }
    // The pointer leads into the store's own list, so it is good only until the library changes;
    // tests call this again after each edit. Null means the waypoint is gone.
    [[nodiscard]] const SavedWaypoint *waypoint(const QString &id) const
    {
        for (const SavedWaypoint &w : store->library().waypoints) {
            if (w.id == id)
                return &w;
        }
        return nullptr;
    }

    /** Two zones, two routes (one followed), three waypoints (one active, one hidden), a boat. */
    void stageScene()
    {
        addZone(u"z1"_qs, u"Banc"_qs);
        addZone(u"z2"_qs, u"Parc"_qs);
        addWaypoint(u"w1"_qs, 47.1, -3.9, true);
        addWaypoint(u"w2"_qs, 47.2, -3.8);
        addWaypoint(u"w3"_qs, 47.3, -3.7);
        // Index 2 is w3, the last waypoint added.
        store->updateLibrary([](WaypointLibrary &library) { library.waypoints[2].visible = false; });
        // Both routes start 1,800,000 ms, or 30 minutes, before the current clock, so they are
        // already under way. r2 is sent first and is also the one followed.
        store->sendRoute(eastboundRoute(u"r2"_qs, 3, Clock::shared().epochMs() - 1'800'000));
        store->sendRoute(eastboundRoute(u"r1"_qs, 4, Clock::shared().epochMs() - 1'800'000));
        routes->setSelectedRouteId(u"r2"_qs);
        boat.lat = 47.0;
        boat.lon = -4.0;
    }
};

TEST_F(NavDataLayerTest, TheOverlaysOfASceneAreTheFixtures)
{
    stageScene();
    for (const QString &id : kAllOverlays)
        EXPECT_EQ(overlay(id).data().toStdString(), fixture(id).data().toStdString()) << id.toStdString();

    // editing: the zone and the waypoint being edited move to "nav-edit"
    layer->editZone(store->library().zones->at(0));
    // Adds a corner to the zone under edit, so the draft differs from the stored zone and the
    // fixture shows the draft's shape.
    layer->addZonePoint(47.1, -3.2);
    // Each zone is drawn as two features with the same id, so z2 appears twice and z1 not at all.
    EXPECT_EQ(ids(u"nav-zones"_qs), (QStringList{u"zone:z2"_qs, u"zone:z2"_qs}));
    EXPECT_EQ(overlay(u"nav-edit"_qs).data().toStdString(), fixture(u"nav-edit-zone"_qs).data().toStdString())
        << "nav-edit-zone";
    // Only w2 remains: w1 is being edited and w3 is hidden. The features that mark w1 as the
    // active waypoint leave this overlay as well.
    layer->edit(store->library().waypoints[0]);
    EXPECT_EQ(ids(u"nav-waypoints"_qs), QStringList{u"wp:w2"_qs});
    // A draft is replaced as a whole, so the lambda copies the current one, changes a field and
    // returns it.
    layer->setWaypointDraft([&] {
        WaypointDraft draft = *layer->waypointDraft();
        draft.name.clear();
        return draft;
    }());
    EXPECT_EQ(overlay(u"nav-edit"_qs).data().toStdString(), fixture(u"nav-edit-waypoint"_qs).data().toStdString())
        << "nav-edit-waypoint";
}

TEST_F(NavDataLayerTest, RouteMarkersZoneShapesAndHiddenRoutes)
{
    // a route not followed shows every point up to 60, only its last from 61
    store->sendRoute(eastboundRoute(u"big"_qs, 61));
    store->sendRoute(eastboundRoute(u"small"_qs, 60));
    // Each route is one line plus its markers. The route of 60 points gives 1 + 60, the one of 61
    // gives 1 + 1, together 63 features.
    EXPECT_EQ(ids(u"nav-routes"_qs).size(), (1 + 60) + (1 + 1));
    routes->setSelectedRouteId(u"big"_qs);
    // Following the long route brings back all its markers, 1 + 61, beside the 1 + 60 of the
    // other. Point indexes start at 0, so its last marker is 60.
    EXPECT_EQ(ids(u"nav-routes"_qs).size(), (1 + 60) + (1 + 61));
    EXPECT_EQ(ids(u"nav-routes"_qs).last(), u"rp:big:60"_qs); // the followed route last, on top
    routes->toggleVisible(u"big"_qs);
    // Hiding the followed route removes its line, its markers and its shadow, and leaves the 61
    // features of the other route.
    EXPECT_EQ(ids(u"nav-routes"_qs).size(), 1 + 60);
    EXPECT_EQ(ids(u"nav-route-shadow"_qs), QStringList{});

    layer->startZone(ZonePoint{47, -3});
    // A single corner has a handle but no shape yet. The second adds the "zd" feature, still a
    // line because two corners enclose no area.
    EXPECT_EQ(ids(u"nav-edit"_qs), QStringList{u"zh:0"_qs});
    layer->addZonePoint(47.1, -3);
    EXPECT_EQ(ids(u"nav-edit"_qs), (QStringList{u"zd"_qs, u"zh:0"_qs, u"zh:1"_qs}));
    const JSONValue side = overlay(u"nav-edit"_qs)["features"]->asArray()->front();
    EXPECT_EQ(*(*side["geometry"])["type"], JSONValue("LineString"));

    layer->newWaypoint(91.0, 0.0); // out of range: not drawn
    // Starting a waypoint also replaced the zone draft, so its handles are gone too and the
    // overlay is empty.
    EXPECT_EQ(ids(u"nav-edit"_qs), QStringList{});
    layer->setShowWaypoints(false);
    addWaypoint(u"w1"_qs, 47.1, -3.9);
    addWaypoint(u"w2"_qs, 47.2, -3.8, true);
    // With waypoints switched off the active one is still drawn, with its two features, while w1
    // is left out.
    EXPECT_EQ(ids(u"nav-waypoints"_qs), (QStringList{u"wpa:w2"_qs, u"wp:w2"_qs})); // no boat: no line
}

TEST_F(NavDataLayerTest, SendsEachOverlayOnlyWhenItChanged)
{
    RecordingEngine first(u"first"_qs);
    RecordingEngine second(u"second"_qs);
    // Attaching the same engine again must not double the sends: the list below holds each overlay
    // once.
    layer->attach(&first.engine);
    layer->attach(&first.engine);
    flush();
    EXPECT_EQ(first.sent, kAllOverlays);
    first.sent.clear();
    // A render that finds the same content sends nothing, so asking for one without need costs no
    // traffic to the map.
    layer->scheduleRender();
    flush();
    EXPECT_TRUE(first.sent.isEmpty());

    // What was sent is remembered per engine: the new one needs all five overlays, while the first
    // needs just the one that changed.
    layer->attach(&second.engine);
    addZone(u"z1"_qs, u"Banc"_qs);
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    layer->setShowWaypoints(true);
    flush();
    EXPECT_EQ(first.sent, QStringList{u"nav-zones"_qs}); // many changes, one render
    EXPECT_EQ(second.sent, kAllOverlays);

    first.sent.clear();
    second.sent.clear();
    // A map that reports ready is taken to hold nothing, so it gets every overlay again. The other
    // engine's record is untouched.
    second.post(u"ready"_qs, {});
    flush();
    EXPECT_TRUE(first.sent.isEmpty());
    EXPECT_EQ(second.sent, kAllOverlays);

    // only the boat moves: the line to the active waypoint is sent again, nothing else
    addWaypoint(u"w1"_qs, 47.1, -3.9, true);
    // Sends the new waypoint first and clears the list afterwards, so the next render differs by
    // the boat's position alone.
    flush();
    first.sent.clear();
    boat.lat = 47;
    boat.lon = -4;
    layer->scheduleRender();
    flush();
    EXPECT_EQ(first.sent, QStringList{u"nav-waypoints"_qs});

    // the followed route's shadow moves with time alone, refreshed by the 30 s loop
    store->sendRoute(eastboundRoute(u"r"_qs, 5, Clock::shared().epochMs()));
    routes->setSelectedRouteId(u"r"_qs);
    // Clears the instant fixed earlier, so the shadow follows the clock again and can move when
    // time advances.
    routes->setInstant(std::nullopt);
    flush();
    first.sent.clear();
    time.advance(NavDataLayer::kRefreshInterval);
    flush();
    EXPECT_EQ(first.sent, QStringList{u"nav-route-shadow"_qs});
}

TEST_F(NavDataLayerTest, AnEngineEndedMidRenderIsDroppedAndNothingBreaks)
{
    // Held by pointer so that either engine can be destroyed in the middle of a render.
    auto first = std::make_unique<RecordingEngine>(u"first"_qs);
    auto second = std::make_unique<RecordingEngine>(u"second"_qs);
    layer->attach(&first->engine);
    layer->attach(&second->engine);
    // whichever engine is drawn first ends the other one while it is sent an overlay
    first->onSend = [&](const QString &overlayId) {
        // nav-routes is the second of the five overlays, so the other engine disappears while
        // three are still to be sent.
        if (overlayId == u"nav-routes"_qs)
            second.reset();
    };
    second->onSend = [&](const QString &overlayId) {
        if (overlayId == u"nav-routes"_qs)
            first.reset();
    };
    flush();
    // At least one engine must be left before the line below dereferences it; the next check
    // requires that exactly one is.
    ASSERT_TRUE(first || second);
    RecordingEngine &survivor = first ? *first : *second;
    EXPECT_FALSE(first && second);
    // The survivor receives all five overlays in order: the loss of the other engine neither cuts
    // its render short nor starts it again.
    EXPECT_EQ(survivor.sent, kAllOverlays);
    survivor.onSend = {};
    survivor.sent.clear();
    addZone(u"z"_qs, u"Z"_qs);
    flush();
    EXPECT_EQ(survivor.sent, QStringList{u"nav-zones"_qs});

    // thousands of features render and are sent once
    RecordingEngine third(u"third"_qs);
    layer->attach(&third.engine);
    store->updateLibrary([](WaypointLibrary &library) {
        // Latitudes run from 47 to 47.4999, so each waypoint is within range and gives one
        // feature, 5000 in all.
        for (int i = 0; i < 5000; ++i)
            library.waypoints.push_back({QString::number(i), u"W"_qs, 47 + i * 1e-4, -4});
    });
    flush();
    EXPECT_EQ(third.data[u"nav-waypoints"_qs]["features"]->asArray()->size(), 5000u);
    third.sent.clear();
    layer->scheduleRender();
    flush();
    EXPECT_TRUE(third.sent.isEmpty());
}

TEST_F(NavDataLayerTest, TapsSelectWhatTheyHit)
{
    RecordingEngine map;
    layer->attach(&map.engine);
    layer->setLongPress(NavDataLayerLongPress{1, 2});
    // A tap that hits nothing closes the card of the long press and opens no popup.
    tap(map, 47, -4, {});
    EXPECT_FALSE(layer->longPress());
    EXPECT_FALSE(layer->popup());

    // Hits are tried in order until one can be used. The "goto" feature selects nothing, so the
    // waypoint behind it is taken.
    tap(map, 47, -4, {hit("nav-waypoints", u"goto:w1"_qs), hit("nav-waypoints", u"wp:w1"_qs)});
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::waypoint(u"w1"_qs));
    tap(map, 47, -4, {hit("nav-routes", u"route:r1"_qs)});
    EXPECT_EQ(routes->selectedRouteId(), u"r1"_qs);
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::waypoint(u"w1"_qs)); // left open
    // A route point needs a numeric index: the first hit has none and the second has "x", so both
    // are passed over. "+3" is read as 3.
    tap(map, 47, -4, {hit("nav-routes", u"rp:r1"_qs), hit("nav-routes", u"rp:r1:x"_qs), hit("nav-routes", u"rp:r1:+3"_qs)});
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::routePoint(u"r1"_qs, 3));
    // An index too large for an integer is passed over like any other unreadable one, and the next
    // hit counts. Of "zone:z:1" the part between the colons is the zone's id.
    tap(map, 47, -4, {hit("nav-routes", u"rp:r1:99999999999999999999"_qs), hit("nav-zones", u"zone:z:1"_qs)});
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::zone(u"z"_qs));
    // A hit that is not an object is skipped without spoiling the rest of the list.
    tap(map, 47, -4, {JSONValue(3), hit("nav-route-shadow", u"shadow:r1"_qs)});
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::shadow(u"r1"_qs));
    // a tap without a position, or with hits for things that no longer exist, harms nothing
    map.post(u"tap"_qs, {{u"lat"_qs, u"47"_qs}, {u"lon"_qs, 1}});
    // The latitude came as text, not as a number, so the whole tap was ignored and the popup
    // stayed as it was.
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::shadow(u"r1"_qs));
    tap(map, 47, -4, {hit("nav-waypoints", u"wp:gone"_qs)});
    // The popup takes the id from the hit without looking it up in the store, so whoever shows it
    // must cope with a waypoint that is not there.
    EXPECT_EQ(layer->popup(), NavDataLayerPopup::waypoint(u"gone"_qs));
    EXPECT_TRUE(store->library().waypoints.empty());
}

TEST_F(NavDataLayerTest, EditingWaypointsThroughMapEvents)
{
    RecordingEngine map;
    layer->attach(&map.engine);
    addWaypoint(u"w1"_qs, 47.1, -3.9);
    addWaypoint(u"w2"_qs, 47.2, -3.8);
    addWaypoint(u"w3"_qs, 47.3, -3.7);
    addWaypoint(u"w4"_qs, 47.4, -3.6);

    // a new waypoint placed by a tap, then dragged, saved as the target
    layer->newWaypoint(std::nullopt, std::nullopt);
    EXPECT_TRUE(layer->picking());
    EXPECT_TRUE(layer->isCapturingTaps());
    // Saving returns a message when it is refused and nullopt when it succeeds. Here the draft has
    // no position yet.
    EXPECT_EQ(layer->saveWaypointDraft(false), NavDataLayer::kPlaceText);
    // While a place is being picked, the tap sets the position even on top of a marker; w1 is not
    // selected and no popup opens.
    tap(map, 47.5, -3.5, {hit("nav-waypoints", u"wp:w1"_qs)});
    EXPECT_FALSE(layer->picking());
    EXPECT_FALSE(layer->popup());
    EXPECT_EQ(layer->waypointDraft()->lat, u"47.5"_qs);
    // The marker of the draft has the id "draft", so this changes the unsaved text fields and not
    // a stored waypoint.
    drag(map, u"draft"_qs, 47.55, -3.45);
    EXPECT_EQ(layer->waypointDraft()->lng, u"-3.45"_qs);
    // Passing true also makes the saved waypoint the active one.
    EXPECT_EQ(layer->saveWaypointDraft(true), std::nullopt);
    ASSERT_EQ(store->library().waypoints.size(), 5u);
    const SavedWaypoint made = store->library().waypoints.back();
    // No name was given, so it is made from the count: four waypoints were there, and this is the
    // fifth.
    EXPECT_EQ(made.name, u"Waypoint 5"_qs);
    EXPECT_EQ(made.lat, 47.55);
    EXPECT_EQ(store->activeWaypointId(), made.id);
    // The length of a UUID written with its four hyphens and without braces.
    EXPECT_EQ(made.id.size(), 36);
    EXPECT_FALSE(layer->waypointDraft());

    // a marker dragged moves that waypoint only; drags of things gone or out of the world harm nothing
    drag(map, u"wp:w2"_qs, 46.5, -5.25);
    EXPECT_EQ(waypoint(u"w2"_qs)->lat, 46.5);
    EXPECT_EQ(waypoint(u"w1"_qs)->lat, 47.1);
    // A full copy, so the comparison below would notice any change the bad events made, not just
    // one to w2.
    const WaypointLibrary before = store->library();
    drag(map, u"wp:gone"_qs, 1, 1);
    drag(map, u"zh:0"_qs, 1, 1);
    map.post(u"dragEnd"_qs, {{u"id"_qs, u"wp:w2"_qs}, {u"lat"_qs, u"x"_qs}, {u"lon"_qs, 1}});
    // NaN and infinity cannot be spelled in JSON text, so these events are handed straight to the
    // layer as values.
    layer->handle(EngineEvent{u"dragEnd"_qs, JSONValue::object({{"id", "wp:w2"}, {"lat", std::nan("")}, {"lon", 1}})},
                  &map.engine);
    layer->handle(EngineEvent{u"dragEnd"_qs, JSONValue::object({{"id", "draft"}, {"lat", 1}, {"lon", INFINITY}})},
                  &map.engine);
    EXPECT_EQ(store->library(), before);
    EXPECT_FALSE(store->saveError());

    // an edited waypoint keeps its flags; its name is trimmed
    layer->edit(*waypoint(u"w3"_qs));
    layer->setWaypointDraft([&] {
        WaypointDraft draft = *layer->waypointDraft();
        // A no-break space in front and a tab behind: both must be trimmed, not just ordinary
        // spaces.
        draft.name = u"\u00a0Roche\t"_qs;
        draft.lat = u"91"_qs;
        return draft;
    }());
    // The refused draft stays open, which is why the next step can correct its latitude and save
    // again.
    EXPECT_EQ(layer->saveWaypointDraft(false), NavDataLayer::kRangeText);
    layer->setWaypointDraft([&] {
        WaypointDraft draft = *layer->waypointDraft();
        // The form accepts a decimal comma and spaces around the number, so this reads as 47.25;
        // the GPX reader refuses such a comma.
        draft.lat = u" 47,25 "_qs;
        return draft;
    }());
    EXPECT_EQ(layer->saveWaypointDraft(false), std::nullopt);
    EXPECT_EQ(waypoint(u"w3"_qs)->name, u"Roche"_qs);
    EXPECT_EQ(waypoint(u"w3"_qs)->lat, 47.25);
    // Exclusive or with true inverts the flag, so this passes only while the waypoint is visible.
    EXPECT_FALSE(waypoint(u"w3"_qs)->visible ^ true);

    // deleting the one shown in the popup closes it; another one leaves the draft open
    layer->setPopup(NavDataLayerPopup::waypoint(u"w4"_qs));
    layer->edit(*waypoint(u"w1"_qs));
    // Set again after edit, so the popup is certain to be open on w4 when that waypoint is
    // deleted.
    layer->setPopup(NavDataLayerPopup::waypoint(u"w4"_qs));
    layer->deleteWaypoint(u"w4"_qs);
    EXPECT_FALSE(layer->popup());
    EXPECT_TRUE(layer->waypointDraft());
    // Deleting the waypoint under edit drops its draft too; otherwise a later save would work on
    // something already deleted.
    layer->deleteWaypoint(u"w1"_qs);
    EXPECT_FALSE(layer->waypointDraft());
    EXPECT_FALSE(waypoint(u"w1"_qs));
    // A deletion is also recorded by id, besides removing the waypoint from the library.
    EXPECT_TRUE(store->deletedWaypoints().contains(u"w1"_qs));
}

TEST_F(NavDataLayerTest, EditingZonesThroughMapEvents)
{
    RecordingEngine map;
    layer->attach(&map.engine);
    addZone(u"z1"_qs, u"Banc"_qs);
    addZone(u"z2"_qs, u"Parc"_qs);

    layer->startZone(std::nullopt);
    EXPECT_TRUE(layer->isCapturingTaps());
    tap(map, 47, -3, {});
    // The hit is a handle of the draft itself. Adding a corner there would put two on nearly the
    // same spot.
    tap(map, 47.1, -3, {hit("nav-edit", u"zh:0"_qs)}); // on the draft: no corner
    // During zone drawing a long press places a corner like a tap and opens no card. It also
    // records which map was used last.
    layer->handleLongPress(47.1, -3, &map.engine);
    EXPECT_FALSE(layer->longPress());
    EXPECT_EQ(layer->lastEngine(), &map.engine);
    // An area needs three corners. With two the save does nothing, and the draft stays open for
    // more.
    layer->saveZoneDraft(); // two corners: nothing
    EXPECT_EQ(store->library().zones->size(), 2u);
    // A tap beyond 85 degrees of latitude is refused, and exactly 85 is accepted, so only the
    // second of these two taps adds the third corner.
    tap(map, 85.01, -3.2, {});
    tap(map, 85, -3.2, {});
    ASSERT_EQ(layer->zoneDraft()->points.size(), 3u);
    // A dragged corner is held at the limit instead of being refused: 89.2 becomes 85 and, below,
    // -87 becomes -85. The longitude is kept as given.
    drag(map, u"zh:1"_qs, 89.2, -2.9);
    EXPECT_EQ(layer->zoneDraft()->points[1], (ZonePoint{85, -2.9}));
    drag(map, u"zh:2"_qs, -87, -3.3);
    EXPECT_EQ(layer->zoneDraft()->points[2], (ZonePoint{-85, -3.3}));
    // The draft has corners 0 to 2. Indexes past the end or below zero must be ignored, not used
    // to reach into the list.
    drag(map, u"zh:5"_qs, 1, 1);
    drag(map, u"zh:-1"_qs, 1, 1);
    EXPECT_EQ(layer->zoneDraft()->points.size(), 3u);
    layer->saveZoneDraft();
    ASSERT_EQ(store->library().zones->size(), 3u);
    const ExclusionZone made = store->library().zones->back();
    // Named after the count, two stored zones plus this one, and put in the default list because
    // the draft names none.
    EXPECT_EQ(made.name, u"Zone 3"_qs);
    EXPECT_EQ(made.listId, u"default"_qs);
    EXPECT_EQ(made.updatedAt, Clock::shared().epochMs());
    EXPECT_FALSE(layer->zoneDraft());

    // an edited zone whose name was emptied is named after the count; a long name is cut
    ExclusionZone first = store->library().zones->front();
    layer->editZone(first);
    layer->setZoneDraft([&] {
        ZoneDraft draft = *layer->zoneDraft();
        draft.name = QString(100, u'x');
        // A draft without a list must not move the zone: saving keeps the list it already had, as
        // checked below. The name of 100 characters is cut to 80.
        draft.listId.reset();
        return draft;
    }());
    layer->saveZoneDraft();
    EXPECT_EQ(store->library().zones->front().name, QString(80, u'x'));
    EXPECT_EQ(store->library().zones->front().listId, first.listId);

    // a corner beyond 100 is refused
    layer->startZone(std::nullopt);
    // Makes 101 attempts, of which the last is dropped without disturbing the 100 corners already
    // there.
    for (int i = 0; i < 101; ++i)
        layer->addZonePoint(10, i);
    EXPECT_EQ(layer->zoneDraft()->points.size(), 100u);
    layer->cancelEditing();
    EXPECT_FALSE(layer->zoneDraft());
}

TEST_F(NavDataLayerTest, LongPressesOpenTheCardOrPlaceTheDraft)
{
    RecordingEngine map;
    layer->setPopup(NavDataLayerPopup::zone(u"z"_qs));
    // Opening the long-press card closes the popup, so the two are not shown together.
    layer->handleLongPress(43.5, -1.25, &map.engine);
    EXPECT_EQ(layer->longPress(), (NavDataLayerLongPress{43.5, -1.25}));
    EXPECT_FALSE(layer->popup());
    // A position that is not a number is ignored, and the card already open keeps its place.
    layer->handleLongPress(std::nan(""), 1, &map.engine);
    EXPECT_EQ(layer->longPress(), (NavDataLayerLongPress{43.5, -1.25}));

    // One coordinate without the other is no position: the latitude field stays empty, and this
    // form does not start picking either. Only the call without both coordinates does, as the next
    // steps show.
    layer->newWaypoint(43.0, std::nullopt);
    EXPECT_FALSE(layer->picking());
    EXPECT_EQ(layer->waypointDraft()->lat, QString());
    layer->newWaypoint(std::nullopt, std::nullopt);
    // In picking mode a long press fills in the draft and ends the picking, just as a tap does.
    layer->handleLongPress(43.5, -1.25, &map.engine);
    EXPECT_EQ(layer->waypointDraft()->lat, u"43.5"_qs);
    EXPECT_FALSE(layer->picking());
    EXPECT_TRUE(layer->sheetEditing());
    // The number of open panels cannot fall below zero, so an unbalanced count of closings has no
    // lasting effect.
    layer->setPanelsOpen(-2);
    EXPECT_EQ(layer->panelsOpen(), 0);
}

TEST_F(NavDataLayerTest, AttachingTheSameEngineTwiceHandlesEachEventOnce)
{
    RecordingEngine map;
    layer->attach(&map.engine);
    layer->attach(&map.engine);
    // Each tap adds a corner while a zone is drawn, so an event handled twice would show up as a
    // second corner.
    layer->startZone(std::nullopt);
    tap(map, 1, 1, {});
    EXPECT_EQ(layer->zoneDraft()->points.size(), 1u);
}

} // namespace
