#pragma once

#include "Core/Clock.h"
#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QString>

#include <cmath>

/** A local feed sailing north-east at 6 kn, its position moved on by one second's run. */
inline void benchSail(BoatDataStore &local, Clock &clock, int second)
{
    const NMEAInstant now = NMEAInstant::now(clock);
    local.markMessage(true, now);
    local.setLatitude(47.75 + second * 1.2e-5);
    local.setLongitude(-3.9 + second * 1.8e-5);
    local.adoptSource(BoatField::Position, {now, 3, QStringLiteral("GP"), QStringLiteral("RMC")});
    local.setSog(6 + 0.3 * std::sin(second * 0.01));
    local.setCog(40 + 5 * std::sin(second * 0.003));
    local.setSatelliteCount(11);
    local.setHdop(0.8);
    local.setHeadingMagnetic(41);
    local.setMagneticVariation(-0.8);
    local.refreshHeading();
    local.setStw(5.9);
    local.setApparentWindAngle(-45);
    local.setApparentWindSpeed(17);
    local.setDepth(22);
}
