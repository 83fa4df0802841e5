/*
 * Drives the store's upkeep on virtual time. The running watchdog ticks once a second, and on a
 * tick it calls an optional hook and has the store clear what has gone stale. Advancing the clock
 * fires the ticks that fall due, so the tests can look just before and just after one.
 */
#include "NMEA/Store/BoatDataWatchdog.h"

#include "Core/Clock.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using TestAsync::VirtualTime;

// The watchdog is built on the store and the clock, so it is declared after them and destroyed
// before them.
class BoatDataWatchdogTest : public ::testing::Test
{
protected:
    VirtualTime time;
    BoatDataStore store;
    BoatDataWatchdog watchdog{store, time.clock()};

    void acceptSog(double knots)
    {
        store.setSog(knots);
        store.adoptSource(BoatField::SOG, {NMEAInstant::now(time.clock()), 2, u"GP"_s, u"RMC"_s});
    }
};

TEST_F(BoatDataWatchdogTest, ClearsAFieldOnTheFirstTickPastItsLimit)
{
    watchdog.start();
    acceptSog(5.5);
    time.advance(15s);
    EXPECT_EQ(store.sog(), 5.5); // the tick at 15 s finds it exactly 15 s old
    // The value is past its limit from 15.001 s on, but nobody looks before the tick at 16 s. A
    // field can thus outlive its limit by up to one second.
    time.advance(999ms);
    EXPECT_EQ(store.sog(), 5.5);
    time.advance(1ms);
    EXPECT_FALSE(store.sog());
}

TEST_F(BoatDataWatchdogTest, FreshValuesKeepTheirFieldAlive)
{
    watchdog.start();
    // 40 s is well over the 15 s limit, but each round renews the source, so a tick never finds it
    // older than a second.
    for (int i = 0; i < 40; ++i) {
        acceptSog(5.0 + i * 0.1);
        time.advance(1s);
    }
    EXPECT_TRUE(store.sog());
}

TEST_F(BoatDataWatchdogTest, DropsSilentAISTargetsAndRunsTheTickHookFirst)
{
    int ticks = 0;
    watchdog.setOnTick([&] {
        ++ticks;
        store.setMessagesPerSecond(ticks);
    });
    watchdog.start();
    watchdog.start(); // already running: no second loop
    store.upsertAIS(AISTargetInfo(227006760, std::nullopt, 47.0, -3.0, std::nullopt, std::nullopt, std::nullopt,
                                  NMEAInstant::now(time.clock())));
    // Nothing renews the target. The 360th tick finds it exactly 360 s old, which is already
    // enough to drop it. A second loop would have brought the hook's count to 720.
    time.advance(359s);
    EXPECT_EQ(store.aisTargets().size(), 1u);
    time.advance(1s);
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_EQ(ticks, 360);
    EXPECT_EQ(store.messagesPerSecond(), 360);
}

TEST_F(BoatDataWatchdogTest, StopEndsTheTicks)
{
    int ticks = 0;
    watchdog.setOnTick([&] { ++ticks; });
    watchdog.start();
    time.advance(3s);
    watchdog.stop();
    time.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(watchdog.isRunning());
    // The hook survives a stop: after the restart it goes on from 3 to 4 without being set again.
    watchdog.start();
    time.advance(1s);
    EXPECT_EQ(ticks, 4);
}
