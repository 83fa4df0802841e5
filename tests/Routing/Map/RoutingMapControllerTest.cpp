// The routing map controller against a page-less engine that records every call: when the
// renders run and what they send, the events turned into store changes, the search animation
// on the virtual clock, a page that reloads or restyles, and bad input.
#include "Core/Fmt.h"
#include "RoutingMapHarness.h"

#include "Routing/Map/RtMapOverlays.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Render = RoutingMapController::Render;

// Gives the tests their two ways in: results put in the store, which the controller's renders
// read, and events posted as the page would send them. Every test then judges the controller by
// the calls the engine recorded, its run counts and the store.
class RoutingMapControllerTest : public RoutingMapFixture
{
protected:
    // Only the store changes here. The renders that read the result run again from posted work, so
    // a test must call `settle()` or `take()` before it looks at what was sent.
    void showResult(std::vector<RtOptimizedRoute> routes)
    {
        RoutingResult result = serviceResult(std::move(routes));
        model->result.set(result);
    }

    // The list must stay in the order of the enumerators' values, since tests index the returned
    // vector with `size_t(Render::Static)` and the like to say which count should grow.
    std::vector<int> allRuns() const
    {
        std::vector<int> runs;
        for (Render render : {Render::Static, Render::Endpoints, Render::Playback, Render::Fit, Render::Search, Render::Weather})
            runs.push_back(controller->runs(render));
        return runs;
    }

    /** The page posts an event of `type` with the members of `body`. */
    void post(const char *type, const JSONValue &body)
    {
        // A body that is not an object becomes an empty one, and the type is written last, so it
        // replaces a "type" member the body may already hold.
        JSONValue::Object message = body.asObject() ? *body.asObject() : JSONValue::Object{};
        message[u"type"_s] = type;
        engine.postFromPage(QString::fromUtf8(JSONValue(std::move(message)).data()));
    }
};

TEST_F(RoutingMapControllerTest, StartsOnceAndRendersInOrderOnceThePageIsReady)
{
    makeController();
    controller->start();
    controller->start();
    // The second `start()` must not subscribe again, or each page event would be handled twice.
    EXPECT_EQ(engine.listenerCount(), 1);
    EXPECT_TRUE(take().empty()) << "nothing before the page is ready";
    engine.setReady(true);
    const std::vector<RoutingMapCall> first = take();
    // The comparison covers order as well as content: zones and fronts come first, the routes and
    // their markers after them, and the boat and the search last.
    EXPECT_EQ(overlays(first), (std::vector<QString>{u"rt-zones"_s, u"rt-iso"_s, u"rt-preview"_s, u"rt-routes"_s,
                                                     u"rt-vectors"_s, u"rt-markers"_s, u"rt-library"_s, u"rt-soft"_s,
                                                     u"rt-endpoints"_s, u"rt-boat"_s, u"rt-search"_s}));
    ASSERT_EQ(named(first, u"fitBounds"_s).size(), 1u) << "the first fit frames the form's points";
    ASSERT_EQ(named(first, u"weather"_s).size(), 1u);
    EXPECT_EQ(catalogCalls, 1);
    EXPECT_EQ(allRuns(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // The fixture's catalogue is empty unless a test fills it, so the load ends with nothing. The
    // weather render still runs once and sends an inactive layer with a null time.
    EXPECT_EQ(controller->weatherMessage(), u"Chargement des modèles…"_s) << "no catalogue: the layer waits";
    EXPECT_EQ(named(first, u"weather"_s)[0].arguments,
              JSONValue::object({{"snapshot", ""}, {"layer", "wind"}, {"time", nullptr}, {"active", false}}));
}

TEST_F(RoutingMapControllerTest, AControllerReleasedBeforeThePageSendsNothing)
{
    makeController();
    controller->start();
    controller.reset();
    engine.setReady(true);
    EXPECT_TRUE(take().empty());
    // Destroying the controller has to remove its listener, otherwise the page becoming ready
    // would call into a freed object.
    EXPECT_EQ(engine.listenerCount(), 0);
}

TEST_F(RoutingMapControllerTest, ARememberedCameraIsRestoredAndKeepsTheFirstFitAway)
{
    // The three numbers are latitude, longitude and zoom, in that order. The next test shows that
    // a shorter vector counts as no camera, so the first fit happens after all.
    model->savedCamera.set(std::vector<double>{43.3, 5.37, 9});
    startReady();
    const std::vector<RoutingMapCall> log = take();
    ASSERT_FALSE(log.empty());
    // The camera must precede the overlays. `front()` on an empty log would be undefined, hence
    // the fatal check just before.
    EXPECT_EQ(log.front().name, u"camera"_s);
    EXPECT_EQ(log.front().arguments, JSONValue::object({{"lat", 43.3}, {"lon", 5.37}, {"zoom", 9}, {"animate", false}}));
    EXPECT_TRUE(named(log, u"fitBounds"_s).empty());
}

TEST_F(RoutingMapControllerTest, ACameraOfTwoNumbersIsIgnored)
{
    model->savedCamera.set(std::vector<double>{43.3, 5.37});
    startReady();
    const std::vector<RoutingMapCall> log = take();
    EXPECT_TRUE(named(log, u"camera"_s).empty());
    EXPECT_EQ(named(log, u"fitBounds"_s).size(), 1u);
}

TEST_F(RoutingMapControllerTest, EachRenderRunsAgainOnlyForWhatItRead)
{
    startReady();
    take();
    // The counts are read after `take()`, which settles first, so no run still pending from the
    // start can be mistaken for one caused by the changes below.
    const std::vector<int> before = allRuns();
    controller->setDark(false);
    controller->setInsets(300, 10, 20);
    settle();
    EXPECT_EQ(allRuns(), before) << "an equal theme and the insets start nothing";

    controller->setDark(true);
    settle();
    std::vector<int> expected = before;
    // The theme is read by the static and search renders alone; a count that grew elsewhere would
    // mean a render tracks something it has no use for.
    expected[size_t(Render::Static)] += 1;
    expected[size_t(Render::Search)] += 1;
    EXPECT_EQ(allRuns(), expected);

    // two changes in one turn: one run of each render that read them; the first fit read the
    // form's points, its re-run only the token
    model->origin.set(RouteLocation{43.1, 5.1, u"a"_s});
    model->waypoints.set({RouteWaypoint{43.2, 5.2, u"p"_s, std::nullopt, std::nullopt}});
    settle();
    expected[size_t(Render::Static)] += 1;
    expected[size_t(Render::Endpoints)] += 1;
    // The fit runs once more because its first run read the form's points. Finding its token
    // unchanged it sends nothing, and from then on it no longer depends on those points, which is
    // why the next origin change leaves this count alone.
    expected[size_t(Render::Fit)] += 1;
    EXPECT_EQ(allRuns(), expected);
    model->origin.set(RouteLocation{43.2, 5.1, u"b"_s});
    settle();
    expected[size_t(Render::Static)] += 1;
    expected[size_t(Render::Endpoints)] += 1;
    EXPECT_EQ(allRuns(), expected) << "a fit with an unchanged token tracks the token alone";
    EXPECT_TRUE(named(take(), u"fitBounds"_s).empty());

    // Asking for a fit changes the token, so this time the render does send bounds.
    model->requestMapFit();
    const std::vector<RoutingMapCall> fit = named(take(), u"fitBounds"_s);
    ASSERT_EQ(fit.size(), 1u);
    // The insets set earlier started no render but are read when the fit is made: 300 + 24 gives
    // 324 at the bottom, 10 + 24 gives 34 on the left and 20 + 24 gives 44 on the right. No inset
    // is given for the top, which stays at 60.
    EXPECT_EQ(*fit[0].arguments["padding"], JSONValue::object({{"top", 60}, {"bottom", 324}, {"left", 34}, {"right", 44}}));
}

TEST_F(RoutingMapControllerTest, OnlyChangedOverlaysGoToThePage)
{
    catalog = rangeCatalog();
    showResult({eastRoute(u"r1"_s, 300), eastRoute(u"r2"_s, 200, RtRouteProfile::fastest)});
    startReady();
    take();
    // Route points are ten minutes apart from 08:00, so index 2 is 08:20, within the hour already
    // sent, while index 30 below is 13:00.
    model->playbackIndex.set(2); // twenty minutes on: the same hour
    const std::vector<RoutingMapCall> step = take();
    EXPECT_EQ(overlays(step), std::vector<QString>{u"rt-boat"_s}) << "a playback step moves the marker only";
    EXPECT_TRUE(named(step, u"weather"_s).empty()) << "the same hour's frame is not sent again";
    model->playbackIndex.set(30);
    EXPECT_EQ(named(take(), u"weather"_s).size(), 1u) << "five hours later: a new frame";
}

TEST_F(RoutingMapControllerTest, AReloadedOrRestyledPageGetsEveryOverlayAgain)
{
    showResult({eastRoute(u"r1"_s, 100)});
    startReady();
    take();
    engine.setReady(false);
    model->selectedRouteId.set(u"r1"_s); // a change while the page is away
    // Becoming ready again counts as a fresh page that has lost everything, so all eleven overlays
    // go out, not just those the selection touched.
    engine.setReady(true);
    const std::vector<RoutingMapCall> reload = take();
    EXPECT_EQ(overlays(reload).size(), 11u);
    EXPECT_EQ(named(reload, u"weather"_s).size(), 1u);
    EXPECT_TRUE(named(reload, u"fitBounds"_s).empty()) << "a fit is acted on once";

    // A style change drops the overlays while the page stays ready, so this event alone has to
    // trigger the full resend.
    post("styleLoaded", JSONValue(JSONValue::Object{}));
    EXPECT_EQ(overlays(take()).size(), 11u);
}

TEST_F(RoutingMapControllerTest, TheWeatherLayerWaitsForTheCatalogue)
{
    catalog = rangeCatalog();
    catalogDelay = 2s;
    showResult({eastRoute(u"r1"_s, 100)});
    startReady();
    EXPECT_TRUE(named(take(), u"weather"_s).empty());
    EXPECT_EQ(controller->weatherMessage(), QString());
    // A catalogue still loading holds the render back entirely, unlike one that loaded empty,
    // which lets it run and report a message.
    EXPECT_EQ(controller->runs(Render::Weather), 0);
    time.advance(2s);
    const std::vector<RoutingMapCall> weather = named(take(), u"weather"_s);
    ASSERT_EQ(weather.size(), 1u);
    // The value is 2026-05-01T08:00Z, eight hours (28,800,000 ms) after the model's start in
    // `rangeCatalog()`, so it falls inside the range the model covers.
    EXPECT_EQ(*weather[0].arguments["time"], JSONValue(1777622400000.0)) << "the first point's hour";
    EXPECT_EQ(*weather[0].arguments["active"], JSONValue(true));
    EXPECT_EQ(controller->weatherModelName(), u"ECMWF IFS 0,25°"_s);
    EXPECT_TRUE(controller->weatherDisplayed());
    model->showWeather.set(false);
    // Hiding the layer is itself a message: the page keeps what it shows until told otherwise.
    EXPECT_EQ(*named(take(), u"weather"_s).at(0).arguments["visible"], JSONValue(false));
}

TEST_F(RoutingMapControllerTest, TheSearchAnimatesWhileTheCalculationRuns)
{
    setArrival();
    startReady();
    take();
    // The start time is set before the flag and taken from the virtual clock, so the animation's
    // elapsed time begins at zero and moves only with `time.advance()`.
    model->loadingStartedAt.set(time.clock().now());
    model->loading.set(true);
    settle();
    EXPECT_TRUE(controller->isSearching());
    // Advancing by nothing lets work due at this very instant run, which yields the first frame
    // without any time passing.
    time.advance(0ms);
    ASSERT_EQ(features(take(), u"rt-search"_s).value_or(JSONValue::Array{}).size(), 2u) << "one arc and the dot";
    time.advance(7s);
    const std::vector<RoutingMapCall> later = take();
    // 7 s divided by 0.45 s is 15.5, so at least fifteen whole frames fit in.
    EXPECT_GE(named(later, u"setOverlay"_s).size(), 15u) << "a frame every 0.45 s";
    EXPECT_GT(features(later, u"rt-search"_s)->size(), 2u);
    // `loading` is still true from here on; a result arriving is enough to end the search.
    showResult({eastRoute(u"r1"_s, 10)});
    settle();
    EXPECT_FALSE(controller->isSearching());
    // An empty array means the overlay was sent with no features, which wipes the drawing. Below,
    // no value at all means the overlay was not sent.
    EXPECT_EQ(features(take(), u"rt-search"_s), JSONValue::Array{});
    time.advance(2s);
    EXPECT_FALSE(features(take(), u"rt-search"_s)) << "a cancelled animation sends nothing more";
}

TEST_F(RoutingMapControllerTest, TapsSelectRoutesSeekAndOfferLibraryWaypoints)
{
    showResult({eastRoute(u"r1"_s, 10), eastRoute(u"r2"_s, 10)});
    SavedWaypoint held;
    held.id = u"w1"_s;
    held.name = u"Frioul"_s;
    library.waypoints = {held};
    startReady();
    const auto tap = [&](JSONValue hits) {
        post("tap", JSONValue::object({{"lat", 43}, {"lon", 5}, {"hits", std::move(hits)}}));
    };
    // Hits are tried in order and one that leads nowhere is passed over: the library has no
    // "nope", so the route behind it is selected. With two valid routes, the first wins.
    tap(JSONValue::array({JSONValue::object({{"id", "lib:nope"}}), JSONValue::object({{"id", "route:r2"}})}));
    EXPECT_EQ(model->selectedRouteId.peek(), u"r2"_s);
    tap(JSONValue::array({JSONValue::object({{"id", "route:r1"}}), JSONValue::object({{"id", "route:r2"}})}));
    EXPECT_EQ(model->selectedRouteId.peek(), u"r1"_s);
    // The time holds colons of its own, so only the prefix up to the first colon may be cut off.
    tap(JSONValue::array({JSONValue::object({{"id", "man:2025-06-01T10:00:00Z"}})}));
    tap(JSONValue::array({JSONValue::object({{"id", "time:"}})}));
    EXPECT_EQ(seeks, (std::vector<QString>{u"2025-06-01T10:00:00Z"_s, u"time"_s}));
    tap(JSONValue::array({JSONValue::object({{"id", "lib:w1"}})}));
    ASSERT_TRUE(controller->libraryHit());
    EXPECT_EQ(controller->libraryHit()->id(), u"w1"_s);
    post("tap", JSONValue::object({{"lon", 5}, {"hits", JSONValue::array({JSONValue::object({{"id", "route:r2"}})})}}));
    tap(JSONValue::object({{"id", "route:r2"}}));
    EXPECT_EQ(model->selectedRouteId.peek(), u"r1"_s) << "no position, or hits that are no list: nothing";

    // An active pick takes precedence over whatever lies under the finger: the tap's position
    // becomes the destination although a route was hit.
    model->pickMode.set(RoutingPickMode::destination);
    tap(JSONValue::array({JSONValue::object({{"id", "route:r2"}})}));
    EXPECT_FALSE(model->result.peek()) << "the pick clears the result rather than select";
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->lat, 43);
}

TEST_F(RoutingMapControllerTest, LongPressesOfferAPivotOnlyOnARouteAtRest)
{
    startReady();
    const JSONValue at = JSONValue::object({{"lat", 43}, {"lon", 5.25}});
    post("longPress", at);
    EXPECT_FALSE(controller->pivotHit()) << "no route shown";
    showResult({eastRoute(u"r1"_s, 10)});
    // Each condition is broken alone and then restored, so every refusal has a single cause and
    // the last press succeeds with all of them met.
    model->loading.set(true);
    post("longPress", at);
    EXPECT_FALSE(controller->pivotHit()) << "during a calculation";
    model->loading.set(false);
    model->pickMode.set(RoutingPickMode::waypoint);
    post("longPress", at);
    EXPECT_FALSE(controller->pivotHit()) << "during a pick";
    model->pickMode.set(std::nullopt);
    post("longPress", at);
    ASSERT_TRUE(controller->pivotHit());
    // The id is built from the pressed position, not from the route's nearest point, as the route
    // starts at 43.2, 5.3. A whole number keeps one decimal, so 43 becomes "43.0".
    EXPECT_EQ(controller->pivotHit()->id(), u"43.0,5.25"_s);
}

TEST_F(RoutingMapControllerTest, DragsMoveTheEndsAndPassagePoints)
{
    model->waypoints.set({RouteWaypoint{43.1, 5.1, u"a"_s, u"soft"_s, 0.5}, RouteWaypoint{43.2, 5.2, u"b"_s, u"soft"_s, 1.5}});
    showResult({eastRoute(u"r1"_s, 10)});
    // A result and a selection are in place beforehand so that the drag can be seen to clear both:
    // a route computed from the old origin no longer applies.
    model->selectedRouteId.set(u"r1"_s);
    startReady();
    post("dragEnd", JSONValue::object({{"id", "origin"}, {"lat", 43.29512}, {"lon", 5.37441}}));
    EXPECT_EQ(model->origin.peek(), (RouteLocation{43.29512, 5.37441, Fmt::coordinate(43.29512, 5.37441)}));
    EXPECT_FALSE(model->originFollowsBoat.peek());
    EXPECT_FALSE(model->result.peek());
    EXPECT_FALSE(model->selectedRouteId.peek());

    const std::vector<RouteWaypoint> before = model->waypoints.peek();
    // Passage indexes count from zero, so with two points "wp:2" is one past the end. The others
    // are not a number, negative, too large for a 32-bit int, and an unknown id.
    for (const char *id : {"wp:2", "wp:x", "wp:-1", "wp:99999999999", "elsewhere"})
        post("dragEnd", JSONValue::object({{"id", id}, {"lat", 40}, {"lon", 4}}));
    // A latitude given as text is refused, not converted.
    post("dragEnd", JSONValue::object({{"id", "wp:1"}, {"lat", "40"}, {"lon", 4}}));
    EXPECT_EQ(model->waypoints.peek(), before);
    post("dragEnd", JSONValue::object({{"id", "wp:1"}, {"lat", 40}, {"lon", 4}}));
    // Only the position and the name derived from it change; the "soft" kind and the 1.5 stay with
    // the point.
    EXPECT_EQ(model->waypoints.peek()[1], (RouteWaypoint{40, 4, u"40°00,000 N  004°00,000 E"_s, u"soft"_s, 1.5}));
    EXPECT_EQ(model->waypoints.peek()[0], before[0]);
}

TEST_F(RoutingMapControllerTest, UserCamerasAreRememberedAndPersisted)
{
    startReady();
    take();
    post("camera", JSONValue::object({{"user", false}, {"lat", 44}, {"lon", 6}, {"zoom", 8}}));
    // The flag must be a real boolean, and the next event lacks its zoom; neither may overwrite
    // the remembered camera.
    post("camera", JSONValue::object({{"user", "true"}, {"lat", 44}, {"lon", 6}, {"zoom", 8}}));
    post("camera", JSONValue::object({{"user", true}, {"lat", 44}, {"lon", 6}}));
    EXPECT_EQ(persists, 0);
    EXPECT_FALSE(model->savedCamera.peek());
    for (int i = 0; i < 500; ++i)
        post("camera", JSONValue::object({{"user", true}, {"lat", 44}, {"lon", 6 + i * 1e-4}, {"zoom", 8}}));
    // Repeats the loop's last position, making 500 + 1 persists. They are counted without
    // settling, so each is made while its event is handled.
    post("camera", JSONValue::object({{"user", true}, {"lat", 44}, {"lon", 6 + 499 * 1e-4}, {"zoom", 8}}));
    EXPECT_EQ(persists, 501) << "an unchanged camera is persisted too";
    EXPECT_EQ(model->savedCamera.peek(), (std::vector<double>{44, 6 + 499 * 1e-4, 8}));
    EXPECT_TRUE(take().empty()) << "the camera changes no overlay";
}

TEST_F(RoutingMapControllerTest, BadInputNeverSendsANumberThatIsNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RtOptimizedRoute broken = eastRoute(u"r1"_s, 20);
    broken.points[3].lat = nan;
    broken.points[4].lon = std::numeric_limits<double>::infinity();
    broken.points[5].twdFromDeg = nan;
    broken.points[0].cogDeg = nan;
    showResult({broken});
    model->waypoints.set({RouteWaypoint{nan, 5, u"p"_s, u"soft"_s, nan}});
    model->destination.set(RouteLocation{43.5, nan, u"A"_s});
    startReady();
    // The hits are a number, a string and a null, none of which has an id to read.
    post("tap", JSONValue::object({{"lat", 43}, {"lon", 5}, {"hits", JSONValue::array({1, "x", JSONValue()})}}));
    post("dragEnd", JSONValue::object({{"id", JSONValue()}, {"lat", 1}, {"lon", 2}}));
    post("unknown", JSONValue::object({}));
    // Null arguments are taken as the sign that a number in the message was not finite, so every
    // recorded call is checked, whatever its name.
    for (const RoutingMapCall &call : take())
        EXPECT_FALSE(call.arguments.isNull()) << qPrintable(call.name) << " sent a number that is not finite";
}

TEST_F(RoutingMapControllerTest, HugeResultsAndLibrariesStayBounded)
{
    std::vector<RtOptimizedRoute> routes;
    for (int r = 0; r < 20; ++r)
        routes.push_back(eastRoute(u"r"_s + QString::number(r), 10'000, r % 2 ? RtRouteProfile::fastest : RtRouteProfile::sailing));
    RoutingResult result = serviceResult(std::move(routes));
    result.isochrones.assign(2'000, result.isochrones.front());
    model->result.set(result);
    ExclusionZone zone;
    zone.name = u"Réserve"_s;
    // The angle runs to about 10 radians, so the outline goes round its circle more than once; it
    // must still come out as one feature.
    for (int i = 0; i < 10'000; ++i)
        zone.points.push_back({43 + 0.1 * std::sin(i * 0.001), 5 + 0.1 * std::cos(i * 0.001)});
    library.zones = std::vector<ExclusionZone>{zone};
    for (int i = 0; i < 1'000; ++i) {
        SavedWaypoint waypoint;
        waypoint.id = u"w"_s + QString::number(i);
        waypoint.lat = 42 + i * 1e-3;
        waypoint.lng = 4;
        library.waypoints.push_back(waypoint);
    }
    startReady();
    const std::vector<RoutingMapCall> log = take();
    // `eastRoute()` switches the engine flag every 50 points, so 10,000 points make 200 segments;
    // with 19 other routes and one casing that is 220 features.
    EXPECT_EQ(features(log, u"rt-routes"_s)->size(), 19u + 1u + 200u) << "other routes, the casing, one segment per 50 points";
    EXPECT_EQ(features(log, u"rt-iso"_s)->size(), 2'000u);
    EXPECT_EQ(features(log, u"rt-zones"_s)->size(), 1u);
    EXPECT_EQ(features(log, u"rt-library"_s)->size(), 1'000u);
    // 10,000 points span 9,999 steps of ten minutes, or 99,990 minutes, which gives 3,333 markers.
    EXPECT_EQ(features(log, u"rt-markers"_s)->size(), 9'999u * 10 / 30) << "one time marker every 30 minutes";
    for (const RoutingMapCall &call : log)
        EXPECT_FALSE(call.arguments.isNull()) << qPrintable(call.name);
}

} // namespace
