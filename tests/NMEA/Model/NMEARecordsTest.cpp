#include "NMEA/Model/AISTargetInfo.h"
#include "NMEA/Model/NMEAConnectionState.h"
#include "NMEA/Model/NMEAInstruments.h"
#include "NMEA/Model/PlotterWaypoint.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NMEAConnectionStateTest, LabelsAndConnectedFlag)
{
    EXPECT_EQ(NMEAConnectionState().label(), u"Déconnecté"_s);
    EXPECT_EQ(NMEAConnectionState::scanning().label(), u"Recherche\u2026"_s);
    EXPECT_EQ(NMEAConnectionState::connecting().label(), u"Connexion\u2026"_s);
    EXPECT_EQ(NMEAConnectionState::connected().label(), u"Connecté"_s);
    EXPECT_EQ(NMEAConnectionState::reconnecting().label(), u"Reconnexion\u2026"_s);
    EXPECT_EQ(NMEAConnectionState::error(u"Hôte introuvable"_s).label(), u"Hôte introuvable"_s);
    EXPECT_TRUE(NMEAConnectionState::connected().isConnected());
    EXPECT_FALSE(NMEAConnectionState::reconnecting().isConnected());
    EXPECT_FALSE(NMEAConnectionState::error(u"x"_s).isConnected());
}

TEST(NMEAConnectionStateTest, ErrorsAreEqualOnlyWithTheSameMessage)
{
    EXPECT_EQ(NMEAConnectionState::error(u"a"_s), NMEAConnectionState::error(u"a"_s));
    EXPECT_NE(NMEAConnectionState::error(u"a"_s), NMEAConnectionState::error(u"b"_s));
    EXPECT_NE(NMEAConnectionState::error(u""_s), NMEAConnectionState::disconnected());
    EXPECT_EQ(NMEAConnectionState(), NMEAConnectionState::disconnected());
}

TEST(AISTargetInfoTest, StartsFromEightValuesWithTheRestAbsent)
{
    const AISTargetInfo target(227006760, u"PELORIN"_s, 47.1, -3.2, 6.5, 270, std::nullopt, NMEAInstant{1000, 10});
    EXPECT_EQ(target.id(), 227006760u);
    EXPECT_FALSE(target.isClassB);
    EXPECT_FALSE(target.lastPositionAt);
    EXPECT_FALSE(target.callsign);
    EXPECT_FALSE(target.shipType);
    EXPECT_FALSE(target.heading);
    AISTargetInfo later = target;
    later.lastSeen = NMEAInstant{1001, 11};
    EXPECT_NE(later, target); // dates compare exactly
}

TEST(NMEAInstrumentsTest, EqualWhenValuesAndExtrasAreEqual)
{
    NMEAInstruments a;
    NMEAInstruments b;
    EXPECT_EQ(a, b);
    a.extras.depth = 12.0;
    EXPECT_NE(a, b);
    b.extras.depth = 12.0;
    EXPECT_EQ(a, b);
    PlotterWaypoint waypoint;
    EXPECT_FALSE(waypoint.arrived);
    PlotterWaypoint arrived = waypoint;
    arrived.arrived = true;
    EXPECT_NE(waypoint, arrived);
}
