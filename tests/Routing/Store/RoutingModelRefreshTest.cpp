// Newer weather for a route on screen, and its recalculation from the refresh dialog: soon, at
// the next hour, or beside the routes shown for comparison.
#include "RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"

using namespace std::chrono_literals;

namespace {

// The one route on screen when a test starts. Recalculated routes get an id ending in "-n1", so
// comparing with this id tells whether the old route was kept or replaced.
const QString kRefreshRouteId = QStringLiteral("gfs-aaaaaaaa-r1");

/** The epoch milliseconds of a local time on 1 May 2026. */
qint64 localMs(int hour, int minute, int second)
{
    // Both the clock and the expected departures are built through this function, so "the next
    // hour" means a full hour of local time whatever zone the machine is in.
    return QDateTime(QDate(2026, 5, 1), QTime(hour, minute, second), Qt::LocalTime).toMSecsSinceEpoch();
}

// Each test starts with a named and starred gfs route on screen, a refresh target pointing at it
// and a prepared gfs reply. Requests that reach the calculation are collected in calls, where the
// tests inspect them.
class RoutingRefreshTest : public RoutingModelFixture
{
protected:
    RoutingRefreshTest()
    {
        setArrival();
        RtOptimizedRoute route = serviceRoute(kRefreshRouteId, QStringLiteral("2026-05-01T16:00:00.000Z"), RtRouteProfile::fastest);
        route.weatherModel = QStringLiteral("gfs");
        route.weatherModelRunAt = QStringLiteral("2026-05-01T00:00:00Z");
        model->result.set(serviceResult({route}));
        model->selectedRouteId.set(kRefreshRouteId);
        model->routeNames.set({{kRefreshRouteId, QStringLiteral("Vers Porquerolles")}});
        model->starredRouteIds.set({{kRefreshRouteId, QStringLiteral("local-1-x")}});
        // The optional is dereferenced unchecked, so the model must be able to build a request by
        // now; the arrival is set at the top for that reason.
        RoutingRequest request = *model->buildRequest(std::nullopt);
        request.exclusionZones = std::vector<RoutingExclusionZone>{{QStringLiteral("Parc"), {{43.1, 5.1}, {43.2, 5.2}, {43.1, 5.3}}}};
        // The request deliberately differs from the route: two profiles and ecmwf_ifs, against one
        // fastest route from gfs. A refresh that merely resent the request would be caught by
        // these differences.
        request.profiles = {RtRouteProfile::sailing, RtRouteProfile::fastest};
        request.options.weatherModel = QStringLiteral("ecmwf_ifs");
        model->currentRequest.set(request);
        target = RtRefreshTarget{route, request, kRefreshRouteId, QStringLiteral("Vers Porquerolles"), true};
        // Replies are looked up by weather model. This one takes 2 s, arrives at 15:00, an hour
        // before the old route, and carries the 06:00 run where the old route had the 00:00 run.
        replies[QStringLiteral("gfs")] = {2s, serviceResult({serviceRoute(QStringLiteral("n1"), QStringLiteral("2026-05-01T15:00:00.000Z"),
                                                                          RtRouteProfile::fastest)},
                                                            QStringLiteral("2026-05-01T06:00:00Z"))};
    }

    // The clock moves by durations, so the absolute time is turned into the difference from its
    // present reading.
    void moveClockTo(qint64 epochMs) { time.advance(std::chrono::milliseconds(epochMs - time.clock().epochMs())); }

    /** Opens the dialog on the target and answers it; the recalculation is given time to end. */
    void choose(RtRefreshChoice choice)
    {
        // Choosing empties the model's target, so it is set again on every call. That lets a test
        // call choose() several times in a row.
        model->refreshTarget.set(target);
        model->chooseRefresh(choice);
        EXPECT_FALSE(model->refreshTarget.peek()) << "the dialog closes";
        // Two seconds is the delay of the prepared reply, so the recalculation has ended when this
        // returns. A test that needs to see it running calls chooseRefresh() itself.
        time.advance(2s);
    }

    // The fixture's own copy, handed to the model by choose(). Tests change it first to refresh a
    // saved routing or to leave out the request.
    RtRefreshTarget target;
};

// The clock time at which the dialog is answered, the answer, and the departure expected from it.
// Expected seconds are always zero.
struct DepartureChoiceCase
{
    const char *name;
    int hour, minute, second;
    RtRefreshChoice choice;
    int departHour, departMinute;
};

class RoutingRefreshDepartureTest : public RoutingRefreshTest, public ::testing::WithParamInterface<DepartureChoiceCase>
{
};

TEST_P(RoutingRefreshDepartureTest, TheChoiceGivesTheDeparture)
{
    const DepartureChoiceCase &row = GetParam();
    moveClockTo(localMs(row.hour, row.minute, row.second));
    choose(row.choice);
    ASSERT_EQ(calls.size(), 1u);
    const QDateTime expected = QDateTime::fromMSecsSinceEpoch(localMs(row.departHour, row.departMinute, 0));
    // The departure is kept twice, as text in the request sent and as a date in the model. Both
    // must give the same moment, or the screen would show another departure than the one
    // calculated.
    EXPECT_EQ(calls.front().departure, RtISO8601::string(expected));
    EXPECT_EQ(model->departure.peek(), expected);
}

// "Soon" adds 15 minutes and drops the seconds: 10:07:42 becomes 10:22:42, then 10:22. "The hour"
// is strictly later than now, so exactly 10:00:00 gives 11:00 and not 10:00. A comparison follows
// the same rule, even at 10:59:59 when that hour is one second away.
const DepartureChoiceCase kDepartureChoiceCases[] = {
    {"soon_at_10_07_42_leaves_at_10_22", 10, 7, 42, RtRefreshChoice::soon, 10, 22},
    {"the_hour_at_10_07_42_leaves_at_11", 10, 7, 42, RtRefreshChoice::hour, 11, 0},
    {"the_hour_at_10_00_00_leaves_at_11", 10, 0, 0, RtRefreshChoice::hour, 11, 0},
    {"soon_at_10_00_00_leaves_at_10_15", 10, 0, 0, RtRefreshChoice::soon, 10, 15},
    {"compare_leaves_at_the_next_hour", 10, 59, 59, RtRefreshChoice::compare, 11, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingRefreshDepartureTest, ::testing::ValuesIn(kDepartureChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct NewerWeatherCase
{
    const char *name;
    /** The model's entry: none loaded at all when `loaded` is false. */
    bool loaded;
    // The key under which the entry is stored. It may differ from the route's model, as in the row
    // that loads icon for a gfs route and expects no newer weather.
    const char *entryModel;
    // When false, the key exists but holds no value, which is a different case from a missing key.
    bool entryPresent;
    // Seconds since the epoch, while the route's own run is ISO text; the comparison has to bring
    // the two to one unit.
    std::optional<double> runTime;
    std::optional<QString> routeModel;
    std::optional<QString> routeRun;
    bool newer;
};

class RoutingNewerWeatherTest : public RoutingRefreshTest, public ::testing::WithParamInterface<NewerWeatherCase>
{
};

// The route's run is 1777636800 s. A latest run of 1777636801 is one second newer and doesn't
// count, while 1777636802 does. The rows with 1777640400 are a full hour newer, so where they
// expect false the reason is a missing entry or an unreadable or absent route run, not the margin.
TEST_P(RoutingNewerWeatherTest, OnlyARunMoreThanASecondNewerCounts)
{
    const NewerWeatherCase &row = GetParam();
    if (row.loaded) {
        RtWeatherModelUpdates updates;
        if (row.entryPresent) {
            RtWeatherModelUpdate update;
            update.runTime = row.runTime;
            updates[QString::fromUtf8(row.entryModel)] = update;
        } else {
            updates[QString::fromUtf8(row.entryModel)] = std::nullopt;
        }
        model->weatherModelUpdates.set(updates);
    }
    // Works on a copy of the fixture's route, changing just the model and the run. Without a model
    // the route is looked up as best_match.
    RtOptimizedRoute route = target.route;
    route.weatherModel = row.routeModel;
    route.weatherModelRunAt = row.routeRun;
    EXPECT_EQ(model->isNewerWeatherAvailable(route), row.newer);
}

// 2026-05-01T12:00:00Z is 1777636800 s
const NewerWeatherCase kNewerWeatherCases[] = {
    {"one_second_newer_is_not_enough", true, "gfs", true, 1777636801.0, u"gfs"_qs, u"2026-05-01T12:00:00.000Z"_qs, false},
    {"two_seconds_newer_is", true, "gfs", true, 1777636802.0, u"gfs"_qs, u"2026-05-01T12:00:00.000Z"_qs, true},
    {"a_route_without_model_reads_best_match", true, "best_match", true, 1777640400.0, std::nullopt,
     u"2026-05-01T12:00:00Z"_qs, true},
    {"nothing_loaded", false, "gfs", true, 1777640400.0, u"gfs"_qs, u"2026-05-01T12:00:00Z"_qs, false},
    {"no_entry_for_the_model", true, "icon", true, 1777640400.0, u"gfs"_qs, u"2026-05-01T12:00:00Z"_qs, false},
    {"an_empty_entry", true, "gfs", false, std::nullopt, u"gfs"_qs, u"2026-05-01T12:00:00Z"_qs, false},
    {"an_entry_without_run_time", true, "gfs", true, std::nullopt, u"gfs"_qs, u"2026-05-01T12:00:00Z"_qs, false},
    {"an_unreadable_route_run", true, "gfs", true, 1777640400.0, u"gfs"_qs, u"midi"_qs, false},
    {"a_route_without_run", true, "gfs", true, 1777640400.0, u"gfs"_qs, std::nullopt, false},
    {"an_older_latest_run", true, "gfs", true, 1777633200.0, u"gfs"_qs, u"2026-05-01T12:00:00Z"_qs, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingNewerWeatherTest, ::testing::ValuesIn(kNewerWeatherCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingRefreshTest, ARefreshReplacesTheResultWithTheRequestOfThatTime)
{
    choose(RtRefreshChoice::hour);
    ASSERT_EQ(calls.size(), 1u);
    const RoutingRequest &sent = calls.front();
    // Model and profile come from the route being refreshed, not from its request, which named
    // ecmwf_ifs and two profiles. Zones, origin and constraints are taken from the request
    // unchanged.
    EXPECT_EQ(sent.options.weatherModel, QStringLiteral("gfs"));
    EXPECT_EQ(sent.profiles, std::vector<RtRouteProfile>{RtRouteProfile::fastest});
    EXPECT_EQ(sent.exclusionZones, target.request->exclusionZones);
    EXPECT_EQ(sent.origin, target.request->origin);
    EXPECT_EQ(sent.constraints, target.request->constraints);
    const std::vector<RtOptimizedRoute> &routes = model->result.peek()->routes;
    ASSERT_EQ(routes.size(), 1u);
    // The service's id n1 is kept as the ending of a longer id, so the test compares the ending
    // alone.
    EXPECT_TRUE(routes[0].id.endsWith(u"-n1"));
    EXPECT_EQ(routes[0].weatherModelRunAt, QStringLiteral("2026-05-01T06:00:00Z"));
    // The new route has a new id, so the name must be carried over to it. The star isn't: the old
    // route's entry goes away with the route.
    EXPECT_EQ(model->displayName(routes[0]), QStringLiteral("Vers Porquerolles"));
    EXPECT_TRUE(model->starredRouteIds.peek().empty());
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage actualisé"));
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

TEST_F(RoutingRefreshTest, WhileItRunsTheRowIsBusyAndTheRoutesStay)
{
    model->refreshTarget.set(target);
    model->chooseRefresh(RtRefreshChoice::soon);
    // The clock hasn't moved since the choice, so this is the state during the calculation: the
    // row is marked busy and the old route is still drawn until the reply comes.
    EXPECT_EQ(model->recalculatingRouteId.peek(), kRefreshRouteId);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Actualisation du routage en cours…"));
    EXPECT_EQ(model->result.peek()->routes.front().id, kRefreshRouteId);
    time.advance(2s);
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

TEST_F(RoutingRefreshTest, AComparisonAddsTheNewRoutesBesideTheOthers)
{
    // Added at the end of the result although it arrives first, at 14:00, so finding it at the
    // front later proves that the routes were sorted.
    RtOptimizedRoute late = serviceRoute(QStringLiteral("ecmwf_ifs-bbbbbbbb-r2"), QStringLiteral("2026-05-01T14:00:00.000Z"));
    model->result.edit([&late](std::optional<RoutingResult> &current) { current->routes.push_back(late); });
    choose(RtRefreshChoice::compare);
    std::vector<QString> ids;
    for (const RtOptimizedRoute &route : model->result.peek()->routes)
        ids.push_back(route.id);
    // By arrival the order is 14:00 for the added route, 15:00 for the new one and 16:00 for the
    // refreshed one. The new route thus lands in the middle, and its selection can't come from
    // being first or last.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], late.id) << "ordered by arrival";
    EXPECT_TRUE(ids[1].endsWith(u"-n1"));
    EXPECT_EQ(ids[2], kRefreshRouteId);
    EXPECT_EQ(model->selectedRouteId.peek(), ids[1]) << "the new route is selected";
    EXPECT_EQ(model->routeNames.peek().at(ids[1]), QStringLiteral("Vers Porquerolles · nouvelle météo"));
    EXPECT_EQ(model->routeNames.peek().at(kRefreshRouteId), QStringLiteral("Vers Porquerolles"));
    EXPECT_EQ(model->starredRouteIds.peek().size(), 1u);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Nouvelle version météo ajoutée pour comparaison"));
}

// "Remplace ce routage" on a saved routing: its new calculation takes its row, and the
// saved copy stays as it was saved; a comparison keeps it beside the new one.
TEST_F(RoutingRefreshTest, ARoutingSavedAndRefreshedIsReplacedOnTheListAndStaysAsItWasSaved)
{
    // The saved routing holds the same route as the latest result, so the list starts with two
    // rows: the current route and its saved copy.
    RtSavedRoute saved;
    saved.id = QStringLiteral("sr-1");
    saved.name = QStringLiteral("Sortie du dimanche");
    saved.request = *target.request;
    saved.result = serviceResult({target.route});
    model->savedRoutes.set({saved});
    model->visibleSavedRouteIds.set({{saved.id, true}});
    ASSERT_EQ(model->listItems().size(), 2u);
    // the list's row of a saved routing names it by its display id
    const QString rowId = RoutingModel::savedDisplayId(saved.id, target.route.id);
    // The target now names the saved row by its display id and carries the saved name. Its last
    // flag is false, where the fixture's target for a current route has true.
    target = RtRefreshTarget{target.route, saved.request, rowId, saved.name, false};

    // The comparison leaves two current routes beside the saved row, which makes three.
    choose(RtRefreshChoice::compare);
    EXPECT_EQ(model->listItems().size(), 3u) << "a comparison keeps the saved row";

    // The same saved target is now replaced. Both current routes give way to the new one and the
    // saved row leaves the list, yet savedRoutes still equals what was stored: the row disappears
    // without the saved data being touched.
    choose(RtRefreshChoice::hour);
    const std::vector<RtOptimizedRoute> &routes = model->result.peek()->routes;
    ASSERT_EQ(routes.size(), 1u) << "the other current routes left";
    EXPECT_EQ(model->displayName(routes[0]), QStringLiteral("Sortie du dimanche"));
    EXPECT_EQ(model->savedRoutes.peek(), std::vector<RtSavedRoute>{saved});
    ASSERT_EQ(model->listItems().size(), 1u) << "one row of that name: the new calculation";
    EXPECT_FALSE(model->listItems().front().saved);
}

TEST_F(RoutingRefreshTest, AFailureKeepsTheResultAndTheDepartureTried)
{
    // A reply without a result stands for a failed calculation. It comes after 1 s, within the
    // time choose() waits.
    replies[QStringLiteral("gfs")] = {1s, std::nullopt};
    const std::optional<RoutingResult> before = model->result.peek();
    moveClockTo(localMs(10, 7, 42));
    choose(RtRefreshChoice::compare);
    EXPECT_EQ(model->result.peek(), before);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Échec du calcul avec la nouvelle météo"));
    EXPECT_TRUE(model->error.peek());
    // The attempt started at 10:07:42 with a comparison, so the departure tried is 11:00. It stays
    // in the model with the request sent, although the routes shown are still those from before.
    EXPECT_EQ(model->departure.peek(), QDateTime::fromMSecsSinceEpoch(localMs(11, 0, 0)));
    EXPECT_EQ(model->currentRequest.peek(), calls.front());
    EXPECT_FALSE(model->recalculatingRouteId.peek());
}

TEST_F(RoutingRefreshTest, NoTargetOrNoRequestDoesNothingVisible)
{
    // The stamp is compared at the end to check that none of the three calls announced anything in
    // the status.
    const int stamp = model->statusStamp.peek();
    model->chooseRefresh(RtRefreshChoice::hour); // the dialog was closed without a choice
    // Without its request the target can't be recalculated. choose() still expects the dialog to
    // close, but no request may be sent.
    target.request.reset();
    choose(RtRefreshChoice::soon);
    choose(RtRefreshChoice::compare);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
    EXPECT_FALSE(model->recalculatingRouteId.peek());
    EXPECT_EQ(model->result.peek()->routes.front().id, kRefreshRouteId);
}

TEST_F(RoutingRefreshTest, ARefreshDuringACalculationIsRefusedAndTheDialogCloses)
{
    model->refreshTarget.set(target);
    model->chooseRefresh(RtRefreshChoice::hour);
    ASSERT_TRUE(model->loading.peek());
    // The dialog is opened a second time while the first reply is pending. The refused choice must
    // close it, show the busy text and send nothing.
    model->refreshTarget.set(target);
    model->chooseRefresh(RtRefreshChoice::compare);
    EXPECT_FALSE(model->refreshTarget.peek());
    EXPECT_EQ(model->status.peek(), RoutingModel::kBusyText);
    EXPECT_EQ(calls.size(), 1u);
    time.advance(2s);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage actualisé")) << "the first one was not superseded";
    // One route means that the first refresh replaced the result as usual; a comparison that had
    // slipped through would have left two.
    EXPECT_EQ(model->result.peek()->routes.size(), 1u);
}

} // namespace
