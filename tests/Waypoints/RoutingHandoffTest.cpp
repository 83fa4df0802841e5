/*
 * Checks a holder that keeps one routing relaunch and, apart from it, one route plan until another
 * part of the program collects them. A relaunch goes in through setPending and comes out through
 * take, which empties the slot and refuses a relaunch that is too old. Signals are counted with
 * spies, since listeners should hear only of real changes. Times are passed in, so no test waits
 * on the clock.
 */
#include "Waypoints/RoutingHandoff.h"

#include "Core/JSONDecode.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QDateTime kHandoffNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// Two calls with the same date give equal relaunches, which the comparisons below rely on.
RoutingRelaunch handoffRelaunch(const QDateTime &at)
{
    RouteWaypoint passage;
    passage.lat = 47.2;
    passage.lon = -3.1;
    passage.name = QStringLiteral("Belle-Île");
    return {RouteLocation{46.15, -1.15, QStringLiteral("La Rochelle")}, {passage}, QStringLiteral("Lorient → La Rochelle"), at};
}

TEST(RoutingHandoffTest, TakeWithNothingPendingNotifiesNoOne)
{
    RoutingHandoff handoff;
    QSignalSpy spy(&handoff, &RoutingHandoff::pendingChanged);
    EXPECT_FALSE(handoff.take(kHandoffNow));
    EXPECT_EQ(spy.count(), 0);
}

TEST(RoutingHandoffTest, ARelaunchExactlyTenMinutesOldIsHandedOut)
{
    RoutingHandoff handoff;
    handoff.setPending(handoffRelaunch(kHandoffNow.addSecs(-600)));
    // Created after setPending, so the single signal counted is the one from take emptying the
    // slot.
    QSignalSpy spy(&handoff, &RoutingHandoff::pendingChanged);
    EXPECT_EQ(handoff.take(kHandoffNow), handoffRelaunch(kHandoffNow.addSecs(-600)));
    EXPECT_FALSE(handoff.pending());
    EXPECT_EQ(spy.count(), 1);
}

TEST(RoutingHandoffTest, AnOlderRelaunchIsDropped)
{
    RoutingHandoff handoff;
    // Half a second past the ten-minute limit. The age has to be compared in milliseconds: in
    // whole seconds it would read 600 and still pass.
    handoff.setPending(handoffRelaunch(kHandoffNow.addMSecs(-600'500)));
    EXPECT_FALSE(handoff.take(kHandoffNow));
    EXPECT_FALSE(handoff.pending());
}

TEST(RoutingHandoffTest, ARelaunchFromTheFutureIsHandedOut)
{
    RoutingHandoff handoff;
    // The age is negative here, -3600 s, which counts as recent enough.
    handoff.setPending(handoffRelaunch(kHandoffNow.addSecs(3600)));
    EXPECT_TRUE(handoff.take(kHandoffNow));
}

TEST(RoutingHandoffTest, AnEqualRelaunchNotifiesNothingAndANewDateDoes)
{
    RoutingHandoff handoff;
    QSignalSpy spy(&handoff, &RoutingHandoff::pendingChanged);
    handoff.setPending(handoffRelaunch(kHandoffNow));
    handoff.setPending(handoffRelaunch(kHandoffNow));
    EXPECT_EQ(spy.count(), 1);
    // The date is part of the equality, so one millisecond makes this a new relaunch and a second
    // signal. Clearing then adds a third, and clearing an empty slot adds none.
    handoff.setPending(handoffRelaunch(kHandoffNow.addMSecs(1)));
    EXPECT_EQ(spy.count(), 2);
    handoff.setPending(std::nullopt);
    handoff.setPending(std::nullopt);
    EXPECT_EQ(spy.count(), 3);
}

TEST(RoutingHandoffTest, TakeLeavesThePendingPlan)
{
    RoutingHandoff handoff;
    WaypointRoutePlan plan;
    plan.id = QStringLiteral("plan-1");
    plan.name = QStringLiteral("Glénan");
    QSignalSpy spy(&handoff, &RoutingHandoff::pendingPlanChanged);
    handoff.setPendingPlan(plan);
    handoff.setPendingPlan(plan);
    EXPECT_EQ(spy.count(), 1);
    handoff.setPending(handoffRelaunch(kHandoffNow));
    (void)handoff.take(kHandoffNow);
    EXPECT_EQ(handoff.pendingPlan(), plan);
}

TEST(RoutingRelaunchTest, ReadsBackWhatItWrites)
{
    // The 123 ms would expose a JSON date written in whole seconds, because the relaunch read back
    // would no longer be equal.
    const RoutingRelaunch relaunch = handoffRelaunch(kHandoffNow.addMSecs(123));
    EXPECT_EQ(JSONDecode::decode<RoutingRelaunch>(relaunch.toJSON()), relaunch);
}

} // namespace
