/*
 * These tests check how a boat's speed table becomes a RouterPolar, how speeds are interpolated
 * from it, and how the best progress up and down wind is found. A small hand-made boat gives
 * speeds that can be worked out by hand, while the routing boats cover the real tables. The lookup
 * tables inside a polar are tested by clearing them in a copy and demanding the same bits from
 * both. Tables or efficiencies that cannot be used must yield no polar at all.
 */
#include "Routing/Router/RouterPolar.h"

#include "Routing/RoutingCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The parameter is an index into both boat lists, so they must hold the same boats in the same
// order.
class RouterBoatTest : public ::testing::TestWithParam<size_t>
{
};

TEST_P(RouterBoatTest, HasAFullPolarMatchingTheCatalogue)
{
    const RtBoatPolarMetadata &boat = RouterPolars::routingBoats().at(GetParam());
    const RtBoatPolarMetadata &listed = RoutingCatalog::defaultBoats().at(GetParam());
    EXPECT_EQ(boat.id, listed.id);
    EXPECT_EQ(boat.name, listed.name);
    EXPECT_EQ(boat.lengthFt, listed.lengthFt);
    EXPECT_EQ(boat.type, listed.type);
    EXPECT_EQ(boat.examples, listed.examples);
    EXPECT_EQ(boat.minUpwindTwaDeg, listed.minUpwindTwaDeg);
    EXPECT_EQ(boat.motorSpeedKn, listed.motorSpeedKn);
    // The tables are optional members, so their presence is asserted before they are dereferenced
    // below.
    ASSERT_TRUE(boat.twsKn && boat.twaDeg && boat.speeds);
    EXPECT_EQ(boat.twsKn->front(), 4);
    EXPECT_EQ(boat.twsKn->back(), 30);
    EXPECT_EQ(boat.twaDeg->front(), 30);
    EXPECT_EQ(boat.twaDeg->back(), 180);

    // No custom speeds and an efficiency of 1 leave the boat's own table as it is.
    const std::optional<RouterPolar> polar = RouterPolars::polar(boat, std::nullopt, 1.0);
    ASSERT_TRUE(polar);
    for (double tws : {4.0, 12.0, 30.0}) {
        // The smallest upwind angle is itself sailable: at it the speed is positive, a tenth of a
        // degree closer it is exactly 0.
        EXPECT_EQ(polar->speedKn(tws, *boat.minUpwindTwaDeg - 0.1), 0) << tws;
        EXPECT_GT(polar->speedKn(tws, *boat.minUpwindTwaDeg), 0) << tws;
        const RouterBestVmg vmg = RouterPolars::bestVmg(*polar, tws);
        EXPECT_GE(vmg.upwindTwaDeg, *boat.minUpwindTwaDeg) << tws;
        // The bound is 46°, except for a boat that cannot sail that close: there its own limit is
        // the bound, and together with the check above the best angle must then equal it.
        EXPECT_LE(vmg.upwindTwaDeg, std::max(46.0, *boat.minUpwindTwaDeg)) << tws;
        EXPECT_NEAR(vmg.downwindTwaDeg, 150, 5) << tws;
    }
}

// The end of the range is left out, so the indices are 0 to 5. A boat added to the list is tested
// only once this end is raised.
INSTANTIATE_TEST_SUITE_P(Boats, RouterBoatTest, ::testing::Range(size_t(0), size_t(6)),
                         [](const auto &info) { return RouterPolars::routingBoats().at(info.param).id.toStdString(); });

/** A polar of two wind speeds (10 and 20 kn) and three angles (60, 90, 150°). */
RtBoatPolarMetadata polarSmallBoat()
{
    RtBoatPolarMetadata boat;
    boat.id = QStringLiteral("petit");
    boat.twsKn = std::vector<double>{10, 20};
    boat.twaDeg = std::vector<double>{60, 90, 150};
    // One row per wind speed, one column per angle: the first row is 10 kn with 4, 6 and 5 kn at
    // 60, 90 and 150°.
    boat.speeds = std::vector<std::vector<double>>{{4, 6, 5}, {6, 8, 7}};
    // Equal to the first angle of the table, so anything closer to the wind gives 0 rather than a
    // speed extended from the table.
    boat.minUpwindTwaDeg = 60;
    return boat;
}

struct PolarSpeedCase
{
    const char *name;
    double twsKn;
    double twaDeg;
    double expected;
};

// GoogleTest finds this by its name and prints the row's name in failures instead of its raw
// bytes.
void PrintTo(const PolarSpeedCase &row, std::ostream *os) { *os << row.name; }

class RouterPolarSpeedTest : public ::testing::TestWithParam<PolarSpeedCase>
{
};

TEST_P(RouterPolarSpeedTest, Interpolates)
{
    const std::optional<RouterPolar> polar = RouterPolars::polar(polarSmallBoat(), std::nullopt, 1.0);
    ASSERT_TRUE(polar);
    EXPECT_NEAR(polar->speedKn(GetParam().twsKn, GetParam().twaDeg), GetParam().expected, 1e-9);
}

// Speeds are linear in both wind and angle. For BetweenBoth, 75° gives 5 kn in 10 kn of wind and 7
// in 20, so 6 in 15. Below the first wind speed they fall in proportion to 0, 5 kn of wind giving
// half of 6; above the last wind speed or angle the last value holds. Angles fold onto one side,
// so -90 and 270 both read as 90.
INSTANTIATE_TEST_SUITE_P(
    Speeds, RouterPolarSpeedTest,
    ::testing::Values(PolarSpeedCase{"AtANode", 20, 90, 8}, PolarSpeedCase{"BetweenWindSpeeds", 15, 90, 7},
                      PolarSpeedCase{"BetweenAngles", 10, 120, 5.5}, PolarSpeedCase{"BetweenBoth", 15, 75, 6},
                      PolarSpeedCase{"PortTack", 10, -90, 6}, PolarSpeedCase{"AngleFolded", 10, 270, 6},
                      PolarSpeedCase{"LighterThanTheTable", 5, 90, 3}, PolarSpeedCase{"Calm", 0, 90, 0},
                      PolarSpeedCase{"StrongerThanTheTable", 40, 90, 8},
                      PolarSpeedCase{"PastTheLastAngle", 10, 170, 5},
                      PolarSpeedCase{"CloserThanTheBoatSails", 20, 59.9, 0},
                      PolarSpeedCase{"NotANumber", std::nan(""), 90, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The custom table takes the place of the boat's speeds but keeps its winds and angles, and the
// efficiency applies to it as well: 6 × 0.5 = 3 at 20 kn and 150°, 1 × 0.5 at 10 kn and 60°.
TEST(RouterPolarCustomTest, CustomSpeedsReplaceTheBoatsTimesTheEfficiency)
{
    const std::optional<RouterPolar> polar =
        RouterPolars::polar(polarSmallBoat(), std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}, 0.5);
    ASSERT_TRUE(polar);
    EXPECT_NEAR(polar->speedKn(20, 150), 3, 1e-9);
    EXPECT_NEAR(polar->speedKn(10, 60), 0.5, 1e-9);
}

struct BadPolarCase
{
    const char *name;
    // Empty means the boat's own speeds, so that the efficiency alone can be what is refused.
    std::optional<std::vector<std::vector<double>>> speeds;
    double efficiency;
};

void PrintTo(const BadPolarCase &row, std::ostream *os) { *os << row.name; }

class RouterBadPolarTest : public ::testing::TestWithParam<BadPolarCase>
{
};

TEST_P(RouterBadPolarTest, IsRefused)
{
    // A refusal is an empty optional, not an exception.
    EXPECT_FALSE(RouterPolars::polar(polarSmallBoat(), GetParam().speeds, GetParam().efficiency));
}

using PolarRows = std::vector<std::vector<double>>;

// The small boat needs two rows of three speeds. RowsFollowTheAnglesInstead has six numbers as
// well but in three rows of two, so a check of the total count would let it through. Each other
// speed table spoils one thing only, to tie the refusal to it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RouterBadPolarTest,
    ::testing::Values(BadPolarCase{"OneRowShort", PolarRows{{1, 2, 3}}, 1},
                      BadPolarCase{"RowsFollowTheAnglesInstead", PolarRows{{1, 2}, {3, 4}, {5, 6}}, 1},
                      BadPolarCase{"Empty", PolarRows{}, 1},
                      BadPolarCase{"NaNSpeed", PolarRows{{1, std::nan(""), 3}, {4, 5, 6}}, 1},
                      BadPolarCase{"NegativeSpeed", PolarRows{{1, -2, 3}, {4, 5, 6}}, 1},
                      BadPolarCase{"ImpossibleSpeed", PolarRows{{1, 2, 3}, {4, 5, 600}}, 1},
                      BadPolarCase{"ZeroEfficiency", std::nullopt, 0},
                      BadPolarCase{"NaNEfficiency", std::nullopt, std::nan("")},
                      BadPolarCase{"TenfoldEfficiency", std::nullopt, 10}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterPolarLookupTest, FindsItsPlaceAtOnceAsBySearchingToTheLastBit)
{
    // A polar with the tables of whole knots and degrees, and the same without them; angles and
    // winds on the table's own values, between them, below and beyond them, and a row worked out
    // for many angles or read from the table: every speed the same to the last bit.
    const RtBoatPolarMetadata &boat = RouterPolars::routingBoats().front();
    // An efficiency other than 1 puts a multiplication into every speed, so a different order of
    // operations in one of the paths would show in the last bits.
    const std::optional<RouterPolar> indexed = RouterPolars::polar(boat, std::nullopt, 0.93);
    ASSERT_TRUE(indexed);
    // If the tables were empty to begin with, the copy below would be the same polar and the
    // comparison would prove nothing.
    ASSERT_FALSE(indexed->twsBelow.empty());
    ASSERT_FALSE(indexed->twaBelow.empty());
    // Clearing the tables in a copy leaves the speeds alone and makes this polar search for its
    // place among winds and angles.
    RouterPolar searched = *indexed;
    searched.twsBelow.clear();
    searched.twaBelow.clear();
    // 0.5 and 45 kn lie outside the table's 4 to 30 kn, and 7.999 lies just under a whole knot,
    // where rounding could pick the wrong neighbour. The angles run past 180°, so folding is
    // covered too.
    for (double tws : {0.5, 4.0, 4.3, 6.0, 7.999, 12.5, 29.9, 30.0, 45.0})
        for (double twa = 0; twa <= 361; twa += 0.37) {
            const double expected = searched.atWind(tws, false).speedKn(twa);
            // Plain equality on doubles is intended here: a tolerance would hide the differences
            // this test looks for.
            EXPECT_EQ(indexed->atWind(tws).speedKn(twa), expected) << tws << " kn " << twa << "°";
            EXPECT_EQ(indexed->atWind(tws, false).speedKn(twa), expected) << tws << " kn " << twa << "°";
            EXPECT_EQ(searched.atWind(tws).speedKn(twa), expected) << tws << " kn " << twa << "°";
            EXPECT_EQ(indexed->speedKn(tws, twa), expected) << tws << " kn " << twa << "°";
        }
    // On the table's own wind and angles, its own speeds.
    for (size_t j = 0; j < boat.twaDeg->size(); ++j)
        EXPECT_DOUBLE_EQ(indexed->atWind(boat.twsKn->at(2)).speedKn(boat.twaDeg->at(j)), boat.speeds->at(2).at(j) * 0.93)
            << boat.twaDeg->at(j);
}

TEST(RouterBestVmgTest, StaysWithinTheAllowedAngles)
{
    const std::optional<RouterPolar> polar = RouterPolars::polar(*RouterPolars::boat(QStringLiteral("cruiser_40ft")),
                                                                 std::nullopt, 1.0);
    ASSERT_TRUE(polar);
    const RouterBestVmg free = RouterPolars::bestVmg(*polar, 12);
    // The last two arguments are the smallest and largest wind angles allowed.
    const RouterBestVmg bounded = RouterPolars::bestVmg(*polar, 12, 50, 140);
    // The free optimum lies outside both limits, nearer the wind than 50° and further off it than
    // 140°, so the bounded search ends exactly on each limit and makes less progress there.
    EXPECT_EQ(bounded.upwindTwaDeg, 50);
    EXPECT_EQ(bounded.downwindTwaDeg, 140);
    EXPECT_LT(bounded.upwindVmgKn, free.upwindVmgKn);
    EXPECT_LT(bounded.downwindVmgKn, free.downwindVmgKn);
    // The best VMG really is the best: no tenth of a degree around it does better.
    for (double a = 44; a <= 90; a += 0.1)
        EXPECT_LE(polar->speedKn(12, a) * std::cos(a * M_PI / 180), free.upwindVmgKn + 1e-12) << a;
}

// On every default boat at every wind, the best VMG is found to the tenth of a degree: nothing
// on a tenth-degree grid does better, up or down wind.
TEST(RouterBestVmgTest, IsTheSameToTheLastBitWithTheTenthsPlacedOnce)
{
    // The table of where each tenth of a degree lies among a polar's angles only saves the search:
    // without it, every angle looked up, the best angles and their progress are the same bits.
    // The six boats, and two whose tables have few angles, their best VMG well inside a stretch
    // of the table: one whose speed climbs steeply from 30° to the beam, one with a bump past it.
    std::vector<RtBoatPolarMetadata> boats = RouterPolars::routingBoats();
    // Starts from a complete boat and replaces just the tables and the limit, so the other fields
    // stay filled.
    RtBoatPolarMetadata coarse = boats.front();
    coarse.twsKn = std::vector<double>{4, 30};
    coarse.twaDeg = std::vector<double>{30, 90, 180};
    // At 4 kn of wind the best upwind angle falls between columns: 60° makes 3.25 × cos 60° = 1.63
    // kn to windward, against 0.43 at 30° and nothing at 90°.
    coarse.speeds = std::vector<std::vector<double>>{{0.5, 6, 3}, {1, 9, 5}};
    coarse.minUpwindTwaDeg = 30;
    boats.push_back(coarse);
    RtBoatPolarMetadata bumpy = coarse;
    bumpy.twaDeg = std::vector<double>{30, 90, 112, 127, 175, 180};
    // Both rows are alike, so the wind does not change the shape. Downwind progress peaks between
    // 112° and 127°: about 4.19 kn near 123.5°, against 3.71 and 4.15 at those two columns, before
    // the efficiency.
    bumpy.speeds = std::vector<std::vector<double>>{{1.0, 5.2, 9.9, 6.9, 2.0, 3.2}, {1.0, 5.2, 9.9, 6.9, 2.0, 3.2}};
    boats.push_back(bumpy);
    for (const RtBoatPolarMetadata &boat : boats) {
        const std::optional<RouterPolar> polar = RouterPolars::polar(boat, std::nullopt, 0.9);
        ASSERT_TRUE(polar);
        // One entry for each tenth from 0 to 180°, both ends included. It also proves the table is
        // there before the copy drops it.
        ASSERT_EQ(polar->twaTenths.size(), 1801U);
        RouterPolar searched = *polar;
        searched.twaTenths.clear();
        // The winds start below the first table speed and end above the last. The angle ranges are
        // the full half circle and two narrower ones, the last with limits between whole degrees.
        for (double tws = 0.5; tws <= 34; tws += 0.05)
            for (const auto &[low, high] : std::vector<std::pair<double, double>>{{0, 180}, {45, 175}, {50.5, 140.2}}) {
                const RouterBestVmg placed = RouterPolars::bestVmg(*polar, tws, low, high);
                const RouterBestVmg looked = RouterPolars::bestVmg(searched, tws, low, high);
                EXPECT_EQ(placed.upwindTwaDeg, looked.upwindTwaDeg) << boat.id.toStdString() << " " << tws;
                EXPECT_EQ(placed.upwindVmgKn, looked.upwindVmgKn) << boat.id.toStdString() << " " << tws;
                EXPECT_EQ(placed.downwindTwaDeg, looked.downwindTwaDeg) << boat.id.toStdString() << " " << tws;
                EXPECT_EQ(placed.downwindVmgKn, looked.downwindVmgKn) << boat.id.toStdString() << " " << tws;
            }
    }
}

// Compares bestVmg with a plain search over every tenth of a degree, for each routing boat and
// each quarter knot from 4 to 30.
TEST(RouterBestVmgTest, IsFoundToATenthOfADegree)
{
    int offWholeDegrees = 0;
    for (const RtBoatPolarMetadata &boat : RouterPolars::routingBoats()) {
        const std::optional<RouterPolar> polar = RouterPolars::polar(boat, std::nullopt, 1.0);
        ASSERT_TRUE(polar);
        for (double tws = 4; tws <= 30; tws += 0.25) {
            const RouterBestVmg vmg = RouterPolars::bestVmg(*polar, tws);
            double up = 0;
            double down = 0;
            for (int tenth = 0; tenth <= 1800; ++tenth) {
                // Derived from a whole number each time, so no rounding error builds up as it
                // would when adding 0.1 again and again.
                const double a = tenth / 10.0;
                // Progress to windward is positive and progress downwind negative, which is why
                // the downwind maximum takes it with the sign turned.
                const double made = polar->speedKn(tws, a) * std::cos(a * M_PI / 180);
                if (a <= 90)
                    up = std::max(up, made);
                if (a >= 90)
                    down = std::max(down, -made);
            }
            // Doing better than the grid is allowed, doing worse is not; the small slack covers
            // rounding.
            EXPECT_GE(vmg.upwindVmgKn, up - 1e-9) << boat.id.toStdString() << " " << tws;
            EXPECT_GE(vmg.downwindVmgKn, down - 1e-9) << boat.id.toStdString() << " " << tws;
            // Counts best angles with a fraction. A search in whole degrees would leave this at 0
            // and fail the last check.
            offWholeDegrees += vmg.upwindTwaDeg != std::round(vmg.upwindTwaDeg) ? 1 : 0;
            offWholeDegrees += vmg.downwindTwaDeg != std::round(vmg.downwindTwaDeg) ? 1 : 0;
        }
    }
    // The case matters: most best angles lie between whole degrees.
    EXPECT_GT(offWholeDegrees, 10);
}

} // namespace
