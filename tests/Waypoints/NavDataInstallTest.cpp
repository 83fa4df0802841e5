// The navigation data's start-up: installed once, and closed down with the account at sign-out.
#include "Account/AuthStore.h"
#include "Core/Async.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

namespace {

TEST(NavDataInstallTest, InstallsOnceAndSignOutClosesTheNavigationState)
{
    TestAsync::VirtualTime time;
    int registered = 0;
    // Counts how often install passes on a start hook. The hook itself is ignored and never run.
    const auto onStart = [&registered](NavDataStore::StartHook) { ++registered; };
    NavDataStore::install(onStart);
    NavDataStore::install(onStart);
    EXPECT_EQ(registered, 1);

    NavRouteState &routes = NavRouteState::shared();
    NavDataLayer &layer = NavDataLayer::shared();
    // Every value checked after the sign-out is filled first; otherwise the checks would pass
    // without any reset.
    routes.setDetailRouteId(u"r"_qs);
    routes.setRelaunch(NavRouteState::Relaunch{u"r"_qs, NavRouteState::RelaunchStatus::failed(u"x"_qs)});
    layer.newWaypoint(47.0, -3.0);
    layer.setLongPress(NavDataLayerLongPress{1, 2});

    bool signedOut = false;
    // The flag is a parameter and not a capture: the lambda is a temporary that is gone after this
    // statement, while the coroutine may still be suspended and would lose its captures.
    Async::spawn([](bool &done) -> QCoro::Task<> {
        co_await AuthStore::shared().logout();
        done = true;
    }(signedOut));
    // the reset handlers run first, before the sign-out waits on anything
    EXPECT_FALSE(routes.detailRouteId());
    EXPECT_FALSE(routes.relaunch());
    EXPECT_FALSE(layer.waypointDraft());
    EXPECT_FALSE(layer.longPress());
    // Moves virtual time past the engine wait, so the sign-out can finish without a real delay.
    time.advance(AuthStore::kEngineWaitLimit);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return signedOut; }));
}

} // namespace
