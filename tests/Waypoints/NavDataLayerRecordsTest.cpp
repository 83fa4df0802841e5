/*
 * Checks the small value types of the navigation layer: the text id of a long press and the
 * equality of long presses, popups and zone drafts. Equality goes by content, including kind and
 * order, so records with the same numbers or ids can still differ.
 */
#include "Waypoints/NavDataLayerLongPress.h"
#include "Waypoints/NavDataLayerPopup.h"
#include "Waypoints/ZoneDraft.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NavDataLayerLongPressTest, IdentifiedByItsShortestNumbers)
{
    EXPECT_EQ((NavDataLayerLongPress{43.5, -1.25}.id()), u"43.5,-1.25");
    EXPECT_EQ((NavDataLayerLongPress{0.1, 100}.id()), u"0.1,100");
    // The literal and the expected text, ending in 45 and 44, are the same double; the shortest
    // form that identifies it is printed. Small values switch to an exponent.
    EXPECT_EQ((NavDataLayerLongPress{47.123456789012345, -0.000001}.id()), u"47.123456789012344,-1e-06");
}

TEST(NavDataLayerLongPressTest, EqualWhenBothNumbersAre)
{
    EXPECT_EQ((NavDataLayerLongPress{0, 1}), (NavDataLayerLongPress{-0.0, 1}));
    EXPECT_NE((NavDataLayerLongPress{0, 1}), (NavDataLayerLongPress{0, 1.0000001}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, so a record holding one is unequal even to an identical record.
    EXPECT_NE((NavDataLayerLongPress{nan, 1}), (NavDataLayerLongPress{nan, 1}));
}

TEST(NavDataLayerPopupTest, EqualWhenKindAndPayloadAre)
{
    using Popup = NavDataLayerPopup;
    EXPECT_EQ(Popup::waypoint(QStringLiteral("a")), Popup::waypoint(QStringLiteral("a")));
    EXPECT_NE(Popup::waypoint(QStringLiteral("a")), Popup::zone(QStringLiteral("a")));
    EXPECT_NE(Popup::routePoint(QStringLiteral("r"), 1), Popup::routePoint(QStringLiteral("r"), 2));
    EXPECT_NE(Popup::routePoint(QStringLiteral("r"), 0), Popup::shadow(QStringLiteral("r")));
    EXPECT_EQ(Popup::shadow(QStringLiteral("r")).kind, Popup::Kind::Shadow);
}

TEST(ZoneDraftTest, ComparesCornersInOrder)
{
    ZoneDraft a;
    a.points = {{1, 2}, {3, 4}};
    ZoneDraft b = a;
    EXPECT_EQ(a, b);
    // The corners stay the same and only their order changes, which is enough to make the drafts
    // differ.
    std::swap(b.points[0], b.points[1]);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.id);
    EXPECT_FALSE(a.listId);
}

} // namespace
