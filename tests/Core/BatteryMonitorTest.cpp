// The battery figures, and the low-power flag against a power-profiles daemon of the test's own
// on the session bus: read at start, followed through PropertiesChanged, dropped when the daemon
// goes, and false when none answers or only the older name does not.

#include "Core/BatteryMonitor.h"

#include "Support/FakePowerProfiles.h"
#include "Support/TestAsync.h"

#include <QtDBus/QDBusConnection>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

TEST(BatteryMonitorTest, StartReportsAFullChargingBatteryOnce)
{
    BatteryMonitor monitor;
    EXPECT_FALSE(monitor.isCharging());
    QSignalSpy charging(&monitor, &BatteryMonitor::isChargingChanged);
    monitor.start();
    monitor.start();
    EXPECT_EQ(charging.count(), 1);
    EXPECT_TRUE(monitor.isCharging());
    EXPECT_DOUBLE_EQ(monitor.level(), 1.0);
    EXPECT_FALSE(monitor.drainPerHour().has_value());
    EXPECT_FALSE(monitor.timeToEmpty().has_value());
    EXPECT_TRUE(monitor.property("drainPerHour").isNull()); // QML sees absent as null
    EXPECT_FALSE(monitor.isLowPowerMode());
}

TEST(BatteryMonitorTest, OnlyThePowerSaverProfileCountsAsLowPower)
{
    EXPECT_TRUE(BatteryMonitor::isPowerSaver(QStringLiteral("power-saver")));
    EXPECT_FALSE(BatteryMonitor::isPowerSaver(QStringLiteral("balanced")));
    EXPECT_FALSE(BatteryMonitor::isPowerSaver(QStringLiteral("performance")));
    EXPECT_FALSE(BatteryMonitor::isPowerSaver(QStringLiteral("Power-Saver")));
    EXPECT_FALSE(BatteryMonitor::isPowerSaver(QVariant(3)));
    EXPECT_FALSE(BatteryMonitor::isPowerSaver(QVariant()));
}

namespace {

class BatteryPowerProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!daemon.registerOnBus())
            GTEST_SKIP() << "no session bus";
        bus = daemon.bus();
    }
    void TearDown() override { daemon.unregisterFromBus(); }

    void announce(const QString &profile, bool withValue = true) { ASSERT_TRUE(daemon.announce(profile, withValue)); }
    [[nodiscard]] static BatteryMonitor::ProfileService service(const char *suffix = "")
    {
        return FakePowerProfiles::service(suffix);
    }

    QDBusConnection bus{QString()};
    FakePowerProfiles daemon;
};

} // namespace

TEST_F(BatteryPowerProfileTest, ReadsThePowerSaverProfileAtStart)
{
    daemon.profile = QStringLiteral("power-saver");
    BatteryMonitor monitor(bus, {service()});
    EXPECT_FALSE(monitor.isLowPowerMode()); // the call is asynchronous: nothing waits for it
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
}

TEST_F(BatteryPowerProfileTest, FollowsTheProfileAsTheDaemonAnnouncesIt)
{
    BatteryMonitor monitor(bus, {service()});
    QSignalSpy changes(&monitor, &BatteryMonitor::isLowPowerModeChanged);
    for (int i = 0; i < 10; ++i)
        TestAsync::spin();
    EXPECT_FALSE(monitor.isLowPowerMode());
    EXPECT_EQ(changes.count(), 0);

    announce(QStringLiteral("power-saver"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
    announce(QStringLiteral("performance"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !monitor.isLowPowerMode(); }));
    // a change named without its value is read again
    announce(QStringLiteral("power-saver"), false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(BatteryPowerProfileTest, TheFirstNameThatAnswersIsRead)
{
    daemon.profile = QStringLiteral("power-saver");
    // the current name is absent here: the older one answers
    BatteryMonitor monitor(bus, {service("Absent"), service()});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
}

TEST_F(BatteryPowerProfileTest, WithoutTheDaemonItIsNeverLowPower)
{
    BatteryMonitor monitor(bus, {service("Absent"), service("AlsoAbsent")});
    for (int i = 0; i < 20; ++i)
        TestAsync::spin();
    EXPECT_FALSE(monitor.isLowPowerMode());
}

TEST_F(BatteryPowerProfileTest, TheDaemonLeavingEndsLowPower)
{
    daemon.profile = QStringLiteral("power-saver");
    BatteryMonitor monitor(bus, {service()});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
    bus.unregisterService(FakePowerProfiles::serviceName());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !monitor.isLowPowerMode(); }));
    ASSERT_TRUE(bus.registerService(FakePowerProfiles::serviceName()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return monitor.isLowPowerMode(); }));
}

