#include "Core/BatteryMonitor.h"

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
