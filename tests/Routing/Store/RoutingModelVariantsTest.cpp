// A route reworked from the map: a pivot inserted where it falls along the route, a dragged
// passage point, and the one-route recalculation both run through.
#include "RoutingModelHarness.h"

#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

using namespace std::chrono_literals;

namespace {

// The route on screen before each rework. The served route is called v1, so a new id ends with -v1
// while this one ends with -r1, and the two can't be confused when the selection, the name and the
// star are checked.
const QString kVariantOldId = QStringLiteral("gfs-aaaaaaaa-r1");
const QString kVariantName = QStringLiteral("Vers Porquerolles");

// The points lie on the route's own meridian and are soft with a radius of 0.5. A pivot is hard
// with no radius, so a point that took the other's kind or radius would show.
RouteWaypoint variantPoint(double lat, const char *name)
{
    return {lat, 5.0, QString::fromUtf8(name), QStringLiteral("soft"), 0.5};
}

/** A route due north along 5°E, one point every 0.1° from 43.0 to 43.8. */
RtOptimizedRoute northbound(const QString &id)
{
    RtOptimizedRoute route;
    route.id = id;
    route.profile = RtRouteProfile::fastest;
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    route.arrival = QStringLiteral("2026-05-01T16:00:00.000Z");
    route.weatherModel = QStringLiteral("gfs");
    // Point i lies at 43.0 + 0.1 × i, so a latitude gives the nearest point's index at a glance:
    // 43.52 is nearest to point 5 and 43.79 to point 8.
    for (int i = 0; i <= 8; ++i) {
        RtRoutePoint point;
        point.lat = 43.0 + 0.1 * i;
        point.lon = 5.0;
        route.points.push_back(point);
    }
    return route;
}

class RoutingVariantsTest : public RoutingModelFixture
{
protected:
    // Leaves the store as it is after a calculation: a request, one selected, named and starred
    // route, and a reply ready for its weather model. The arrival is set first because the
    // optional that buildRequest returns is dereferenced without a check.
    RoutingVariantsTest()
    {
        setArrival();
        // The departure is thirty minutes old, within the hour that a rework keeps, so the
        // departure doesn't move unless a case replaces it.
        RoutingRequest request = *model->buildRequest(time.clock().now().addSecs(-1800));
        request.waypoints = std::vector<RouteWaypoint>{variantPoint(43.1, "A"), variantPoint(43.4, "B"), variantPoint(43.7, "C")};
        // The request asks for two profiles and for ecmwf_ifs, while the route on screen is the
        // fastest one from gfs. A recalculation that copied the request as it stands, instead of
        // taking the route's own profile and model, would be caught.
        request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
        request.options.weatherModel = QStringLiteral("ecmwf_ifs");
        model->currentRequest.set(request);
        model->result.set(serviceResult({northbound(kVariantOldId)}));
        model->selectedRouteId.set(kVariantOldId);
        model->routeNames.set({{kVariantOldId, kVariantName}});
        model->starredRouteIds.set({{kVariantOldId, QStringLiteral("local-1-x")}});
        // Replies are looked up by weather model. This one takes two seconds of the harness clock,
        // which is why the tests advance by 2s before they look at the outcome.
        replies[QStringLiteral("gfs")] = {2s, serviceResult({serviceRoute(QStringLiteral("v1"), QStringLiteral("2026-05-01T15:00:00.000Z"),
                                                                          RtRouteProfile::fastest)})};
    }

    /** Runs the pivot to its end and returns the passage points of the request it sent. */
    std::vector<RouteWaypoint> pivotAt(double lat, double lon)
    {
        // The call runs up to its first wait, and only the advance brings the reply. When the
        // pivot was refused, no request went out and the list comes back empty, so reading
        // calls.back() has to be guarded.
        auto done = TestAsync::start<std::exception>(model->addPivot(lat, lon));
        time.advance(2s);
        EXPECT_TRUE(done->done);
        return calls.empty() ? std::vector<RouteWaypoint>{} : calls.back().passagePoints();
    }

    static std::vector<QString> names(const std::vector<RouteWaypoint> &points)
    {
        std::vector<QString> list;
        for (const RouteWaypoint &point : points)
            list.push_back(point.name);
        return list;
    }

    // Changes the points of the request the route came from and leaves the form's own list alone.
    // The value is copied, edited and set again, since peek only reads.
    void setSourcePoints(std::vector<RouteWaypoint> points)
    {
        RoutingRequest request = *model->currentRequest.peek();
        request.waypoints = std::move(points);
        model->currentRequest.set(request);
    }
};

// In the expected order, "P" stands for the pivot, whose real name is its coordinates and is
// worked out in the test body.
struct PivotCase
{
    const char *name;
    double lat;
    bool routeHasPoints;
    std::vector<const char *> order;
};

class RoutingPivotPlacementTest : public RoutingVariantsTest, public ::testing::WithParamInterface<PivotCase>
{
};

TEST_P(RoutingPivotPlacementTest, ThePivotGoesWhereItFallsAlongTheRoute)
{
    // Without points there is nothing to place the pivot against. The route itself stays, so the
    // recalculation still has something to rework.
    if (!GetParam().routeHasPoints)
        model->result.edit([](std::optional<RoutingResult> &current) { current->routes[0].points.clear(); });
    // For 43.52 this gives "43.5200, 5.0200". Latitude comes first, with four decimals, as the
    // store names a pivot.
    const QString pivot = QString::asprintf("%.4f, %.4f", GetParam().lat, 5.02);
    std::vector<QString> expected;
    for (const char *name : GetParam().order)
        expected.push_back(QString::fromUtf8(name) == u"P" ? pivot : QString::fromUtf8(name));
    const std::vector<RouteWaypoint> sent = pivotAt(GetParam().lat, 5.02);
    EXPECT_EQ(names(sent), expected);
    EXPECT_EQ(names(model->waypoints.peek()), expected) << "the form takes the reworked points";
}

// By nearest route point, A, B and C sit at 1, 4 and 7. A pivot at 43.52 sits at 5, so it goes
// between B and C. At 43.41 it shares point 4 with B and goes after it. At 43.02 it is at 0, ahead
// of A, and at 43.79 it is at 8, past C. The last row repeats 43.02 without route points, where
// the pivot goes last instead of first.
const PivotCase kPivotCases[] = {
    {"between_the_second_and_third_becomes_the_third", 43.52, true, {"A", "B", "P", "C"}},
    {"nearest_the_same_point_as_one_goes_after_it", 43.41, true, {"A", "B", "P", "C"}},
    {"before_every_passage_point_goes_first", 43.02, true, {"P", "A", "B", "C"}},
    {"after_every_passage_point_goes_last", 43.79, true, {"A", "B", "C", "P"}},
    {"on_a_route_without_points_goes_last", 43.02, false, {"A", "B", "C", "P"}},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingPivotPlacementTest, ::testing::ValuesIn(kPivotCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingVariantsTest, APivotIsAHardPointNamedLatitudeFirstWithFourDecimals)
{
    // The latitude has more decimals than the name keeps and the longitude is negative with only
    // one, so rounding, sign and padding zeros are all exercised. The pivot is level with the
    // start of the route and is expected first, ahead of A.
    const std::vector<RouteWaypoint> sent = pivotAt(43.012345, -4.5);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].name, QStringLiteral("43.0123, -4.5000"));
    EXPECT_EQ(sent[0].kind, QStringLiteral("hard"));
    EXPECT_FALSE(sent[0].radiusNm);
    EXPECT_EQ(sent[1].kind, QStringLiteral("soft")) << "the other points keep their kind and radius";
    EXPECT_EQ(sent[1].radiusNm, 0.5);
    // The passage points travel in the list, so the request's single waypoint member has to stay
    // empty.
    EXPECT_FALSE(calls.back().waypoint);
}

struct FullListCase
{
    const char *name;
    double pivotLat;
};

class RoutingPivotFullListTest : public RoutingVariantsTest, public ::testing::WithParamInterface<FullListCase>
{
};

TEST_P(RoutingPivotFullListTest, EightPassagePointsRefuseThePivotAndSaySo)
{
    // The eight points run from 43.00 to 43.35. A pivot at 43.8 would come after them all, and one
    // at 43.12 between the third and the fourth. Both are refused, so the limit doesn't depend on
    // the place the pivot would take.
    std::vector<RouteWaypoint> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(variantPoint(43.0 + 0.05 * i, "P"));
    setSourcePoints(eight);
    // Both are copied before the call, because a refusal must leave the form and the result
    // exactly as they were.
    const std::vector<RouteWaypoint> form = model->waypoints.peek();
    const std::optional<RoutingResult> before = model->result.peek();
    auto done = TestAsync::start<std::exception>(model->addPivot(GetParam().pivotLat, 5.0));
    // Two seconds are enough for a recalculation to be sent and answered, so the empty call list
    // below means that none was started, not that it was still on its way.
    time.advance(2s);
    EXPECT_TRUE(done->done);
    EXPECT_TRUE(calls.empty()) << "nothing is recalculated";
    EXPECT_EQ(model->status.peek(), RoutingModel::kTooManyPassagePointsText);
    EXPECT_EQ(model->waypoints.peek(), form);
    EXPECT_EQ(model->result.peek(), before);
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

const FullListCase kFullListCases[] = {
    {"all_eight_before_the_pivot", 43.8},
    {"the_pivot_among_them", 43.12},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingPivotFullListTest, ::testing::ValuesIn(kFullListCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The other side of the limit: seven points and the pivot make eight, which is still accepted. The
// points end at 43.30 and the pivot at 43.8 follows them.
TEST_F(RoutingVariantsTest, SevenPassagePointsTakeThePivotAsTheEighth)
{
    std::vector<RouteWaypoint> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(variantPoint(43.0 + 0.05 * i, "P"));
    setSourcePoints(seven);
    EXPECT_EQ(pivotAt(43.8, 5.0).size(), 8u);
}

TEST_F(RoutingVariantsTest, APivotDuringACalculationIsRefusedAndTheCalculationGoesOn)
{
    // a dragged point recalculates with the old route left on screen
    const RouteWaypoint moved{43.45, 5.1, QStringLiteral("43.4500, 5.1000"), QStringLiteral("soft"), 0.5};
    // The call returns at once with nothing to wait on, and loading is already true when it does.
    // The pivot asked for next therefore meets a running calculation without the clock having
    // moved.
    model->movePassagePoint(1, moved);
    ASSERT_TRUE(model->loading.peek());
    auto pivot = TestAsync::start<std::exception>(model->addPivot(43.5, 5.0));
    // The refusal is immediate: the task is over before any time has passed, so the pivot isn't
    // queued behind the running calculation.
    EXPECT_TRUE(pivot->done);
    EXPECT_EQ(model->status.peek(), RoutingModel::kBusyText);
    EXPECT_EQ(calls.size(), 1u) << "only the dragged point's";
    time.advance(2s);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage recalculé avec le point déplacé")) << "not superseded";
    EXPECT_EQ(model->waypoints.peek()[1], moved);
    // Still three points: the refused pivot didn't slip into the form.
    EXPECT_EQ(model->waypoints.peek().size(), 3u);
}

TEST_F(RoutingVariantsTest, ASuccessReplacesTheResultWithTheOneRouteUnderTheOldName)
{
    auto done = TestAsync::start<std::exception>(model->addPivot(43.5, 5.0));
    // From the call until the reply, this id names the route being reworked. It has to be cleared
    // at the end, on success as on failure, which the last line and the failure test check.
    EXPECT_EQ(model->recalculatingRouteId.peek(), kVariantOldId);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Ajout du pivot · recalcul en cours…"));
    EXPECT_EQ(model->result.peek()->routes.front().id, kVariantOldId) << "the old route stays while it runs";
    time.advance(2s);
    ASSERT_TRUE(done->done);
    ASSERT_EQ(calls.size(), 1u);
    const RoutingRequest &sent = calls.front();
    EXPECT_EQ(sent.options.weatherModel, QStringLiteral("gfs")) << "the route's own model";
    EXPECT_EQ(sent.profiles, std::vector<RtRouteProfile>{RtRouteProfile::fastest});
    EXPECT_EQ(sent.origin, model->currentRequest.peek()->origin);
    const std::vector<RtOptimizedRoute> &routes = model->result.peek()->routes;
    ASSERT_EQ(routes.size(), 1u);
    // The new id is made of the weather model, a part that belongs to the run, and the service's
    // own id, so only its two ends can be compared.
    EXPECT_TRUE(routes[0].id.startsWith(u"gfs-") && routes[0].id.endsWith(u"-v1"));
    EXPECT_EQ(model->selectedRouteId.peek(), routes[0].id);
    // The user's name for the route moves to the new id. The star doesn't, since it tied the old
    // id to a saved copy and the recalculated route isn't that copy.
    EXPECT_EQ(model->displayName(routes[0]), kVariantName);
    EXPECT_TRUE(model->starredRouteIds.peek().empty());
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage recalculé avec le point de pivot"));
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

// Two runs overlap. The pivot's answer is due after two seconds and the form's after one, so the
// form's result is in place when the older run ends. That older run must then stay silent: no
// result, no failure text and no busy state left behind.
TEST_F(RoutingVariantsTest, APivotOvertakenByACalculationFromTheFormSaysNoFailure)
{
    auto pivot = TestAsync::start<std::exception>(model->addPivot(43.5, 5.0));
    ASSERT_TRUE(model->loading.peek());
    for (const QString &weather : model->settings().selectedWeatherModels)
        replies[weather] = {1s, serviceResult({serviceRoute(QStringLiteral("f1"), QStringLiteral("2026-05-01T14:00:00.000Z"),
                                                            RtRouteProfile::fastest)})};
    auto form = TestAsync::start<std::exception>(model->calculate());
    time.advance(2s);
    // The overtaken run has to finish too. A task left waiting for ever would never clear the id
    // of the route being recalculated.
    ASSERT_TRUE(pivot->done && form->done);
    EXPECT_FALSE(model->status.peek().startsWith(u"Échec")) << model->status.peek().toStdString();
    EXPECT_FALSE(model->error.peek());
    EXPECT_FALSE(model->recalculatingRouteId.peek());
    EXPECT_FALSE(model->loading.peek());
    ASSERT_TRUE(model->result.peek());
    EXPECT_TRUE(model->result.peek()->routes.front().id.endsWith(u"-f1")) << "the form's run holds";
}

TEST_F(RoutingVariantsTest, AFailureKeepsTheResultAndTheReworkedForm)
{
    // The first field is the delay, the second the missing result and the third the failure given
    // in its place.
    replies[QStringLiteral("gfs")] = {1s, std::nullopt, failureWith(QStringLiteral("Pas de route."), QStringLiteral("NO_ROUTE"))};
    const std::optional<RoutingResult> before = model->result.peek();
    const std::vector<RouteWaypoint> sent = pivotAt(43.5, 5.0);
    EXPECT_EQ(model->result.peek(), before);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Échec du recalcul avec le point de pivot"));
    ASSERT_TRUE(model->error.peek());
    // After a failure the old routes stay on screen, but the request and the form both hold the
    // reworked points, pivot included, so the next attempt starts from what the user asked for.
    EXPECT_EQ(model->currentRequest.peek()->passagePoints(), sent);
    EXPECT_EQ(model->waypoints.peek(), sent);
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

struct PivotDepartureCase
{
    const char *name;
    // Without a value, the request gets a departure text that can't be read as a date.
    std::optional<int> minutesAgo;
    /** Expected: the request's own departure, the next hour, or now. */
    enum { same, nextHour, now } expect;
};

class RoutingVariantDepartureTest : public RoutingVariantsTest, public ::testing::WithParamInterface<PivotDepartureCase>
{
};

TEST_P(RoutingVariantDepartureTest, ARecentDepartureHoldsAnOlderOneMovesToTheNextHour)
{
    const QDateTime now = time.clock().now();
    RoutingRequest request = *model->currentRequest.peek();
    request.departure = GetParam().minutesAgo ? RtISO8601::string(now.addSecs(-60 * *GetParam().minutesAgo))
                                              : QStringLiteral("demain matin");
    model->currentRequest.set(request);
    pivotAt(43.5, 5.0);
    ASSERT_EQ(calls.size(), 1u);
    // The optional is dereferenced only in the branch for a kept departure, where the row has a
    // value. The row without one expects now and never reaches it.
    const QDateTime expected = GetParam().expect == PivotDepartureCase::same ? now.addSecs(-60 * *GetParam().minutesAgo)
                               : GetParam().expect == PivotDepartureCase::nextHour ? RoutingDeparture::nextHour(now)
                                                                              : now;
    // The departure chosen goes into the request sent and into the form, so the two can't disagree
    // after a rework.
    EXPECT_EQ(calls.front().departure, RtISO8601::string(expected));
    EXPECT_EQ(model->departure.peek(), expected);
}

// The limit is one hour, inclusive: 60 minutes ago is kept as it is, and 61 minutes ago moves to
// the next full hour.
const PivotDepartureCase kPivotDepartureCases[] = {
    {"thirty_minutes_ago_is_kept", 30, PivotDepartureCase::same},
    {"sixty_minutes_ago_is_kept", 60, PivotDepartureCase::same},
    {"sixty_one_minutes_ago_leaves_at_the_next_hour", 61, PivotDepartureCase::nextHour},
    {"an_unreadable_one_leaves_now", std::nullopt, PivotDepartureCase::now},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingVariantDepartureTest, ::testing::ValuesIn(kPivotDepartureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingVariantsTest, WithoutModelRequestOrPresetModelsTheRequestIsBuiltFromTheFormWithEcmwf)
{
    // Each source is emptied in turn: the request the route came from, the route's own model and
    // the selected models. What remains is the form, with ecmwf_ifs as the last resort for the
    // model.
    model->currentRequest.set(std::nullopt);
    model->result.edit([](std::optional<RoutingResult> &current) { current->routes[0].weatherModel.reset(); });
    selectModels({});
    model->waypoints.set({variantPoint(43.4, "B")});
    // The reply is copied under the other model's key, since a request for ecmwf_ifs would not
    // find the one stored under gfs.
    replies[QStringLiteral("ecmwf_ifs")] = replies[QStringLiteral("gfs")];
    const std::vector<RouteWaypoint> sent = pivotAt(43.6, 5.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().options.weatherModel, QStringLiteral("ecmwf_ifs"));
    EXPECT_EQ(calls.front().origin, model->origin.peek());
    EXPECT_EQ(calls.front().destination, *model->destination.peek());
    EXPECT_EQ(calls.front().boat, model->settings().boat);
    EXPECT_EQ(calls.front().constraints, model->currentConstraints());
    EXPECT_EQ(names(sent), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("43.6000, 5.0000")}));
}

TEST_F(RoutingVariantsTest, ARouteOfASavedRoutingIsReworkedFromItsRequestAndTheRoutingStays)
{
    RtSavedRoute saved;
    saved.id = QStringLiteral("sr-1");
    saved.name = QStringLiteral("Sortie du dimanche");
    saved.request = *model->currentRequest.peek();
    // The saved request differs from the current one in its points and its boat. Finding S and
    // first_31 in the request sent proves that it came from the saved routing, not from A, B and
    // C.
    saved.request.waypoints = std::vector<RouteWaypoint>{variantPoint(43.2, "S")};
    saved.request.boat = QStringLiteral("first_31");
    saved.result = serviceResult({northbound(QStringLiteral("r9"))});
    model->savedRoutes.set({saved});
    model->visibleSavedRouteIds.set({{saved.id, true}});
    // The display id joins the saved routing's id and the route's id. From this selection alone,
    // the store must find which saved routing to rework.
    model->selectedRouteId.set(RoutingModel::savedDisplayId(saved.id, QStringLiteral("r9")));

    const std::vector<RouteWaypoint> sent = pivotAt(43.5, 5.0);
    EXPECT_EQ(names(sent), (std::vector<QString>{QStringLiteral("S"), QStringLiteral("43.5000, 5.0000")}));
    EXPECT_EQ(calls.front().boat, QStringLiteral("first_31"));
    const std::vector<RtOptimizedRoute> &routes = model->result.peek()->routes;
    ASSERT_EQ(routes.size(), 1u) << "the current calculation's route left";
    EXPECT_EQ(model->displayName(routes[0]), QStringLiteral("Sortie du dimanche"));
    EXPECT_EQ(model->savedRoutes.peek(), std::vector<RtSavedRoute>{saved});
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().at(saved.id));
    EXPECT_EQ(model->selectedRouteId.peek(), routes[0].id);
}

TEST_F(RoutingVariantsTest, ADraggedPointRecalculatesTheRouteInATaskOfItsOwn)
{
    const RouteWaypoint moved{43.45, 5.1, QStringLiteral("43.4500, 5.1000"), QStringLiteral("soft"), 0.5};
    model->movePassagePoint(1, moved);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Point déplacé · recalcul en cours…"));
    // The constructor put the points in the request, not in the form. The form takes the request's
    // list with the second point replaced, before any reply has come.
    EXPECT_EQ(model->waypoints.peek()[1], moved);
    time.advance(2s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().passagePoints()[1], moved);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage recalculé avec le point déplacé"));
}

struct DragCase
{
    const char *name;
    // The first three values change the store before the drag. The two "outside" values change
    // nothing, as the index alone makes the case.
    enum { noRoute, noArrival, loading, outsideRequest, outsideForm } when;
    int index;
    bool formChanged;
};

class RoutingDragFallbackTest : public RoutingVariantsTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(RoutingDragFallbackTest, WithoutARouteToReworkOnlyTheFormIsEdited)
{
    const std::vector<RouteWaypoint> form{variantPoint(43.1, "A"), variantPoint(43.4, "B"), variantPoint(43.7, "C"),
                                          variantPoint(43.75, "D")};
    // The form has four points and the request only three, so index 3 exists in the form but not
    // in the request, and index 4 in neither.
    model->waypoints.set(form);
    switch (GetParam().when) {
    case DragCase::noRoute:
        model->result.set(std::nullopt);
        break;
    case DragCase::noArrival:
        model->destination.set(std::nullopt);
        break;
    case DragCase::loading:
        // The flag is set by hand with no run behind it, so any request counted below could only
        // come from the drag.
        model->loading.set(true);
        break;
    case DragCase::outsideRequest:
    case DragCase::outsideForm:
        break;
    }
    const RouteWaypoint moved{43.3, 5.2, QStringLiteral("43.3000, 5.2000"), QStringLiteral("hard"), std::nullopt};
    model->movePassagePoint(GetParam().index, moved);
    // Gives a recalculation started by mistake the time to show up in the calls.
    time.advance(2s);
    EXPECT_TRUE(calls.empty());
    if (GetParam().formChanged) {
        std::vector<RouteWaypoint> expected = form;
        // The cast is sound because the rows that change the form all have an index from 0 to 3.
        // The row with -1 takes the other branch.
        expected[size_t(GetParam().index)] = moved;
        EXPECT_EQ(model->waypoints.peek(), expected);
        EXPECT_FALSE(model->result.peek()) << "the routes no longer match the form";
    } else {
        // An index outside the form is ignored altogether: no point is written and the result
        // stays, since the form still matches it.
        EXPECT_EQ(model->waypoints.peek(), form);
        EXPECT_TRUE(model->result.peek());
    }
}

const DragCase kDragCases[] = {
    {"no_route_shown", DragCase::noRoute, 1, true},
    {"no_arrival", DragCase::noArrival, 0, true},
    {"a_calculation_running", DragCase::loading, 2, true},
    {"an_index_the_request_does_not_have", DragCase::outsideRequest, 3, true},
    {"an_index_outside_the_form", DragCase::outsideForm, 4, false},
    {"a_negative_index", DragCase::outsideForm, -1, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingDragFallbackTest, ::testing::ValuesIn(kDragCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingVariantsTest, WithoutARouteOrAnArrivalThePivotDoesNothingAndSaysNothing)
{
    const int stamp = model->statusStamp.peek();
    model->destination.set(std::nullopt);
    pivotAt(43.5, 5.0);
    // The arrival comes back before the result is removed, so the second pivot lacks only the
    // route, as the first lacked only the arrival. The request is there both times and isn't
    // enough by itself.
    model->setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false);
    model->result.set(std::nullopt);
    pivotAt(43.5, 5.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

} // namespace
