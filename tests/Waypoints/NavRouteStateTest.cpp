// The route state of navigation: its stored part, its rules for the followed route and the
// next point, and a recalculation that always ends, however its run behaves.
#include "NavLayerFixture.h"

#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QSettings>

using namespace std::chrono_literals;

namespace {

// Builds further route states over the fixture's store and clock and the same saved settings, so a
// test can compare the live state with what a restart would read. The boat is fetched through
// `this` at each call, so moving `boat` after a state is built still affects that state.
class NavRouteStateTest : public NavLayerFixture
{
protected:
    /** A route state built afresh, reading what is stored now. */
    std::unique_ptr<NavRouteState> reopened()
    {
        // The last two services stay empty: a state built here has no recalculation to run and no
        // callback for opening routing, so it serves only to read stored values and to choose
        // points.
        return std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); }, {}, {}});
    }
    // Returns the raw saved bytes, so tests can compare the exact text. A key that was never
    // written gives an empty array, which is how a test sees that nothing was saved.
    static QByteArray stored() { return QSettings().value(NavRouteState::kSettingsKey).toByteArray(); }
    static void writeStored(const QByteArray &json) { QSettings().setValue(NavRouteState::kSettingsKey, json); }

    /** A route state whose recalculation runs `run`. */
    std::unique_ptr<NavRouteState> withRun(NavRouteState::RelaunchRun run)
    {
        return std::make_unique<NavRouteState>(NavRouteState::Services{
            *store, Clock::shared(), [this] { return boat; }, [] { return JSONValue(); }, std::move(run), {}});
    }
};

// One row: the text placed in the settings and what a state built from it must report.
struct StoredStateCase
{
    const char *name;
    QByteArray json;
    // No value means that no route is followed, which is not the same as following a route with an
    // empty id.
    std::optional<QString> selected;
    QSet<QString> hidden;
    bool metrics;
};

class NavRouteStoredStateTest : public NavLayerFixture, public ::testing::WithParamInterface<StoredStateCase>
{
};

TEST_P(NavRouteStoredStateTest, StartsFromWhatIsStoredOrFromNothing)
{
    // The text must be in the settings before the next line, because the state is expected to have
    // read it by the end of its construction.
    QSettings().setValue(NavRouteState::kSettingsKey, GetParam().json);
    const NavRouteState state(NavRouteState::Services{*store, Clock::shared(), {}, {}, {}, {}});
    EXPECT_EQ(state.selectedRouteId(), GetParam().selected);
    EXPECT_EQ(state.hiddenRouteIds(), GetParam().hidden);
    EXPECT_EQ(state.metricsOpen(), GetParam().metrics);
    // applying the stored state writes nothing back
    EXPECT_EQ(QSettings().value(NavRouteState::kSettingsKey).toByteArray(), GetParam().json);
}

// Only `selected` may be absent. Otherwise the stored object is taken whole or dropped whole: the
// row without `metrics` has a usable `selected` and `hidden`, yet both come out empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavRouteStoredStateTest,
    ::testing::Values(
        StoredStateCase{"Full", R"({"selected":"a","hidden":["b","c"],"next":{"a":2},"metrics":false})", u"a"_qs,
                        {u"b"_qs, u"c"_qs}, false},
        StoredStateCase{"WithoutSelected", R"({"hidden":[],"next":{},"metrics":true})", std::nullopt, {}, true},
        StoredStateCase{"WithoutMetricsIgnored", R"({"selected":"a","hidden":["b"],"next":{}})", std::nullopt, {},
                        false},
        StoredStateCase{"WrongTypeIgnored", R"({"hidden":"b","next":{},"metrics":true})", std::nullopt, {}, false},
        StoredStateCase{"NotJSON", "{hidden", std::nullopt, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavRouteStateTest, AFreshStateWritesNothingUntilAPersistedFieldIsAssigned)
{
    EXPECT_FALSE(routes->selectedRouteId());
    EXPECT_TRUE(routes->hiddenRouteIds().isEmpty());
    EXPECT_TRUE(routes->nextSelections().empty());
    EXPECT_FALSE(routes->metricsOpen());
    // The instant and the open detail belong to the current session, so assigning them leaves the
    // settings untouched.
    routes->setInstant(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    routes->setDetailRouteId(u"a"_qs);
    EXPECT_TRUE(stored().isEmpty());

    routes->setMetricsOpen(false); // unchanged, yet saved
    // The expected text fixes the saved form: keys in alphabetical order, empty collections
    // written out, and `selected` left out while no route is followed.
    EXPECT_EQ(stored(), R"({"hidden":[],"metrics":false,"next":{}})");
}

// The route goes to the store, not to the state, so the state has to learn of it from there.
// Renaming also changes the store, but must not move the follow from b back to a.
TEST_F(NavRouteStateTest, ARouteSentToNavigationIsTheOneFollowed)
{
    store->sendRoute(eastboundRoute(u"a"_qs, 3));
    EXPECT_EQ(routes->selectedRouteId(), u"a"_qs);
    EXPECT_EQ(reopened()->selectedRouteId(), u"a"_qs) << "and it is remembered";
    store->sendRoute(eastboundRoute(u"b"_qs, 3));
    EXPECT_EQ(routes->selectedRouteId(), u"b"_qs);
    store->renameRoute(u"a"_qs, u"Autre"_qs); // an edit of another route hands nothing over
    EXPECT_EQ(routes->selectedRouteId(), u"b"_qs);
}

TEST_F(NavRouteStateTest, TargetsRemovalAndVisibilitySurviveARestart)
{
    const ActiveNavigationRoute a = eastboundRoute(u"a"_qs, 5);
    // Five points have indexes 0 to 4, so 5 is refused as a whole: the route isn't followed and
    // nothing is saved.
    routes->setTarget(5, a); // outside the route
    EXPECT_FALSE(routes->selectedRouteId());
    EXPECT_TRUE(stored().isEmpty());

    routes->setTarget(3, a);
    routes->toggleVisible(u"b"_qs);
    // Two toggles of c cancel out, so only b is still hidden after the restart.
    routes->toggleVisible(u"c"_qs);
    routes->toggleVisible(u"c"_qs);
    const auto again = reopened();
    EXPECT_EQ(again->selectedRouteId(), u"a"_qs);
    EXPECT_EQ(again->nextSelections(), (std::map<QString, int>{{u"a"_qs, 3}}));
    EXPECT_EQ(again->hiddenRouteIds(), QSet<QString>{u"b"_qs});
    EXPECT_EQ(again->targetIndex(a), 3);

    routes->setTarget(std::nullopt, a); // back to automatic, still followed
    EXPECT_EQ(routes->selectedRouteId(), u"a"_qs);
    EXPECT_TRUE(routes->nextSelections().empty());

    // Route a is given a target, a visibility toggle, an open detail and a place in the store, so
    // that a single removal has to clear its traces in both live and saved state while b stays
    // hidden.
    routes->setTarget(2, a);
    routes->toggleVisible(u"a"_qs);
    routes->setDetailRouteId(u"a"_qs);
    store->sendRoute(a);
    routes->removeRoute(u"a"_qs);
    EXPECT_FALSE(routes->selectedRouteId());
    EXPECT_FALSE(routes->detailRouteId());
    EXPECT_TRUE(store->activeRoutes().empty());
    const auto afterRemoval = reopened();
    EXPECT_FALSE(afterRemoval->selectedRouteId());
    EXPECT_EQ(afterRemoval->hiddenRouteIds(), QSet<QString>{u"b"_qs});
    EXPECT_TRUE(afterRemoval->nextSelections().empty());
}

TEST_F(NavRouteStateTest, AStoredChoiceOutsideTheRouteFallsBackToTheAutomaticPoint)
{
    // Index 7 is well formed but too large for the five-point route below. Loading can't know
    // that, because the route is only supplied to `targetIndex`, so the range has to be checked
    // there.
    writeStored("{\"hidden\":[],\"next\":{\"a\":7},\"metrics\":false}");
    const auto state = reopened();
    const ActiveNavigationRoute a = eastboundRoute(u"a"_qs, 5);
    EXPECT_EQ(state->targetIndex(a), 0); // no boat position
    boat.lat = 47;
    boat.lon = -3.69; // nearest to point 3
    EXPECT_EQ(state->targetIndex(a), 3);
    // A route without points has no valid index at all, so the answer is no value rather than the
    // 0 used when the boat position is missing.
    EXPECT_EQ(state->targetIndex(eastboundRoute(u"e"_qs, 0)), std::nullopt);
}

TEST_F(NavRouteStateTest, OpenInRoutingHandsOverThePassagePointsAhead)
{
    bool shown = false;
    NavRouteState state(NavRouteState::Services{*store, Clock::shared(), [this] { return boat; }, {}, {},
                                                [&shown] { shown = true; }});
    ActiveNavigationRoute a = eastboundRoute(u"a"_qs, 5);
    // With point 2 as the target, the passage point at longitude -3.9 is already behind and is
    // dropped, while the one at -3.61 is still ahead and is handed over.
    a.passagePoints = std::vector<RouteWaypoint>{{47, -3.9, u"Avant"_qs, {}, {}}, {47, -3.61, u"Après"_qs, {}, {}}};
    state.setTarget(2, a);
    state.setDetailRouteId(u"a"_qs);
    state.openInRouting(a);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(state.detailRouteId());
    // The request travels through a shared handoff object, not through the callback, which only
    // reports that routing should be shown.
    const auto pending = RoutingHandoff::shared().take(Clock::shared().now());
    ASSERT_TRUE(pending);
    ASSERT_EQ(pending->waypoints.size(), 1u);
    EXPECT_EQ(pending->waypoints[0].name, u"Après"_qs);
    EXPECT_EQ(pending->routeName, a.name);
}

TEST_F(NavRouteStateTest, RelaunchNeedsTheBoatAndRunsOneAtATime)
{
    const ActiveNavigationRoute a = eastboundRoute(u"a"_qs, 5);
    // Without a boat position the call must still finish and leave a failed status, without ever
    // starting the run.
    TestAsync::await(routes->relaunchNow(a));
    ASSERT_TRUE(routes->relaunch());
    EXPECT_EQ(routes->relaunch()->status, NavRouteState::RelaunchStatus::failed(NavRouteState::kNoBoatText));
    EXPECT_TRUE(relaunchCalls.empty());

    boat.lat = 47.01;
    boat.lon = -3.95;
    // A chosen point is set first so that the check after the run can show it being cleared: an
    // index into the old route would mean nothing in the new one.
    routes->setTarget(2, a);
    TestAsync::await(routes->relaunchNow(a));
    ASSERT_EQ(relaunchCalls.size(), 1u);
    EXPECT_EQ(routes->relaunch()->status, NavRouteState::RelaunchStatus::done(std::nullopt));
    EXPECT_TRUE(routes->nextSelections().empty()); // the new route starts afresh
    EXPECT_EQ(*relaunchCalls[0].second["origin"], JSONValue::object({{"lat", 47.01}, {"lon", -3.95},
                                                                     {"name", NavRouteState::kBoatName}}));

    // The running entry belongs to route b, yet the call for a is turned away. The limit is one
    // recalculation for the whole state, not one per route, and the refused call returns at once
    // instead of waiting.
    routes->setRelaunch(NavRouteState::Relaunch{u"b"_qs, NavRouteState::RelaunchStatus::running()});
    TestAsync::await(routes->relaunchNow(a));
    EXPECT_EQ(relaunchCalls.size(), 1u);
}

struct RelaunchOutcomeCase
{
    const char *name;
    // A shift of 0 is reported as no shift at all, so the status holds no value rather than zero.
    double shift;
    bool saved;
    NavRouteState::RelaunchStatus status;
};

class NavRouteRelaunchOutcomeTest : public NavRouteStateTest, public ::testing::WithParamInterface<RelaunchOutcomeCase>
{
};

TEST_P(NavRouteRelaunchOutcomeTest, TheStatusTellsHowTheRouteWasMade)
{
    boat.lat = 47;
    boat.lon = -4;
    const RelaunchOutcomeCase row = GetParam();
    const auto state = withRun([row](ActiveNavigationRoute route, JSONValue, QString, CancelToken)
                                   -> QCoro::Task<RouteRelauncher::Outcome> {
        co_return RouteRelauncher::Outcome{route, row.shift, row.saved, {}};
    });
    TestAsync::await(state->relaunchNow(eastboundRoute(u"a"_qs, 3)));
    EXPECT_EQ(state->relaunch(), (NavRouteState::Relaunch{u"a"_qs, GetParam().status}));
}

// The saved flag takes priority over the shift: the last row has a shift of 3, but its status only
// tells that saving failed.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavRouteRelaunchOutcomeTest,
    ::testing::Values(RelaunchOutcomeCase{"FromTheBoat", 0, true, NavRouteState::RelaunchStatus::done(std::nullopt)},
                      RelaunchOutcomeCase{"Shifted", 1.5, true, NavRouteState::RelaunchStatus::done(1.5)},
                      RelaunchOutcomeCase{"NotSaved", 3, false, NavRouteState::RelaunchStatus::saveFailed()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavRouteStateTest, ARelaunchWhoseRunNeverReturnsFailsAtItsLimitAndFreesTheNext)
{
    boat.lat = 47;
    boat.lon = -4;
    bool lateAnswerAllowed = false;
    int runs = 0;
    // The run captures locals by reference and stays suspended across most of the test, so those
    // locals have to outlive it. They are declared before the state for that reason, and the clock
    // is moved past the sleep before the test ends.
    const auto state = withRun([&](ActiveNavigationRoute route, JSONValue, QString, CancelToken cancel)
                                   -> QCoro::Task<RouteRelauncher::Outcome> {
        ++runs;
        if (runs == 1) {
            co_await Clock::shared().sleep(24h); // a page that never answers in time
            lateAnswerAllowed = !cancel.isCancelled();
        }
        co_return RouteRelauncher::Outcome{route, 0, true, {}};
    });
    const ActiveNavigationRoute a = eastboundRoute(u"a"_qs, 3);
    bool ended = false;
    // The lambda has no captures and takes what it needs as parameters. The lambda object is a
    // temporary that is gone after this statement, while its coroutine is still suspended;
    // parameters are kept in the coroutine frame, captures would not be.
    Async::spawn([](NavRouteState &s, ActiveNavigationRoute r, bool &e) -> QCoro::Task<> {
        co_await s.relaunchNow(r);
        e = true;
    }(*state, a, ended));
    EXPECT_EQ(state->relaunch()->status, NavRouteState::RelaunchStatus::running());
    // Stops one millisecond short of the limit and then lands exactly on it, which pins the limit
    // as the first moment at which the recalculation has ended.
    time.advance(NavRouteState::kRelaunchLimit - 1ms);
    EXPECT_FALSE(ended);
    time.advance(1ms);
    TestAsync::spin();
    EXPECT_TRUE(ended);
    EXPECT_EQ(state->relaunch()->status, NavRouteState::RelaunchStatus::failed(NavRouteState::kRelaunchTooLongText));

    // The first run is still asleep here. The second can only start if reaching the limit released
    // the single slot without waiting for that run to return.
    TestAsync::await(state->relaunchNow(a));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(state->relaunch()->status, NavRouteState::RelaunchStatus::done(std::nullopt));

    time.advance(24h); // the first run's answer arrives at last and is told it is no longer wanted
    TestAsync::spin();
    EXPECT_FALSE(lateAnswerAllowed);
}

TEST_F(NavRouteStateTest, ARunThatThrowsAnythingLeavesRunning)
{
    boat.lat = 47;
    boat.lon = -4;
    const auto engineFailure = withRun([](ActiveNavigationRoute, JSONValue, QString, CancelToken)
                                           -> QCoro::Task<RouteRelauncher::Outcome> {
        // The `co_return` after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of arriving through the
        // awaited task.
        throw EngineError(RouteRelauncher::kNoRouteText, RouteRelauncher::kNoFeasibleCode);
        co_return RouteRelauncher::Outcome{};
    });
    TestAsync::await(engineFailure->relaunchNow(eastboundRoute(u"a"_qs, 3)));
    EXPECT_EQ(engineFailure->relaunch()->status, NavRouteState::RelaunchStatus::failed(RouteRelauncher::kNoRouteText));

    const auto oddFailure = withRun([](ActiveNavigationRoute, JSONValue, QString, CancelToken)
                                        -> QCoro::Task<RouteRelauncher::Outcome> {
        // An int doesn't derive from `std::exception`, so only a catch-all handler can turn it
        // into a failed status. It carries no text either, hence the check for some message rather
        // than a given one.
        throw 42;
        co_return RouteRelauncher::Outcome{};
    });
    TestAsync::await(oddFailure->relaunchNow(eastboundRoute(u"a"_qs, 3)));
    ASSERT_TRUE(oddFailure->relaunch());
    EXPECT_EQ(oddFailure->relaunch()->status.kind, NavRouteState::RelaunchStatus::Kind::Failed);
    EXPECT_FALSE(oddFailure->relaunch()->status.message.isEmpty());
}

} // namespace
