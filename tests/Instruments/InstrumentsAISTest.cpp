// The AIS card's rows: distances the short way, the nearest eight of many targets, and
// targets or boat positions that cannot be used.

#include "Instruments/InstrumentsAIS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds a target from the fields these tests vary. Latitude and longitude are separate optionals,
// so a target can have one without the other, and the time stays a default NMEAInstant.
AISTargetInfo aisTarget(quint64 mmsi, std::optional<double> lat, std::optional<double> lon, std::optional<double> sog = {},
                        std::optional<QString> name = {})
{
    return AISTargetInfo(mmsi, std::move(name), lat, lon, sog, std::nullopt, std::nullopt, NMEAInstant{});
}

struct AISDistanceCase
{
    const char *name;
    std::optional<double> boatLat, boatLon, targetLat, targetLon;
    double expected; // +inf: no distance
};

class InstrumentsAISDistanceTest : public ::testing::TestWithParam<AISDistanceCase>
{
};

TEST_P(InstrumentsAISDistanceTest, GreatCircleOrUnknown)
{
    const AISDistanceCase &c = GetParam();
    const double d = InstrumentsAIS::distanceNm(c.boatLat, c.boatLon, aisTarget(1, c.targetLat, c.targetLon));
    // The difference of two infinities is not a number, so the no-distance cases are checked apart
    // from the tolerance.
    if (std::isinf(c.expected))
        EXPECT_TRUE(std::isinf(d)) << d;
    else
        EXPECT_NEAR(d, c.expected, 0.005);
}

constexpr double kAISNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAISInf = std::numeric_limits<double>::infinity();

// One degree of arc on a sphere of 6371 km is about 111.19 km, or 60.04 NM. Across180 must give
// that same figure: from 179.5 to -179.5 is one degree the short way, where plain subtraction
// would see 359. Missing, NaN and out-of-range coordinates all end as infinity, which sorts them
// behind every real distance.
INSTANTIATE_TEST_SUITE_P(Vectors, InstrumentsAISDistanceTest,
                         ::testing::Values(AISDistanceCase{"OneDegreeNorth", 0, 0, 1, 0, 60.04},
                                           AISDistanceCase{"Across180", 0, 179.5, 0, -179.5, 60.04},
                                           AISDistanceCase{"BoatUnknown", std::nullopt, std::nullopt, 1, 0, kAISInf},
                                           AISDistanceCase{"TargetUnknown", 0, 0, std::nullopt, 0, kAISInf},
                                           AISDistanceCase{"TargetNaN", 0, 0, kAISNaN, kAISNaN, kAISInf},
                                           AISDistanceCase{"TargetOutOfRange", 0, 0, 91, 181, kAISInf}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentsAISTest, RowsTellNameClassAndFigures)
{
    std::map<quint64, AISTargetInfo> targets;
    // Since one degree is 60.04 NM, 1.76 / 60.04 degrees north puts the target 1.76 NM from a boat
    // at 0, 0. The row rounds to one decimal and writes a comma: 1,8 NM, and 6.24 kn becomes 6,2.
    AISTargetInfo named = aisTarget(227000001, 1.76 / 60.04, 0, 6.24, QStringLiteral("Marie-Galante"));
    named.isClassB = true;
    targets.emplace(named.mmsi, named);
    targets.emplace(227000002, aisTarget(227000002, std::nullopt, std::nullopt));
    const auto rows = InstrumentsAIS::nearest(targets, 0.0, 0.0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (InstrumentsAIS::Row{227000001, QStringLiteral("Marie-Galante"), true, QStringLiteral("1,8 NM · 6,2 kn")}));
    // Without a name the title falls back to the MMSI, and without position or speed the figures
    // are empty rather than zero.
    EXPECT_EQ(rows[1], (InstrumentsAIS::Row{227000002, QStringLiteral("MMSI 227000002"), false, QString()}));
}

TEST(InstrumentsAISTest, WithoutBoatPositionOnlySpeedsShow)
{
    std::map<quint64, AISTargetInfo> targets;
    targets.emplace(5, aisTarget(5, 1, 1, 6.2));
    targets.emplace(6, aisTarget(6, 2, 2, kAISNaN));
    // With no boat position no target has a distance, yet the targets are still listed and the
    // figures shrink to the speed.
    const auto rows = InstrumentsAIS::nearest(targets, std::nullopt, std::nullopt);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].figures, QStringLiteral("6,2 kn"));
    EXPECT_EQ(rows[1].figures, QString()); // a speed that is not a number shows nothing
}

TEST(InstrumentsAISTest, NearestEightOfTenThousandNearestFirst)
{
    std::map<quint64, AISTargetInfo> targets;
    for (int i = 0; i < 10'000; ++i) {
        // 7919 and 10,000 share no factor, so the product modulo 10,000 takes each value from 0 to
        // 9,999 once and no two targets collide on an MMSI.
        const quint64 mmsi = 200'000'000 + quint64((i * 7919) % 10'000); // map order unlike distance order
        const double lat = (mmsi % 10'000) * 0.001;
        // 104 of the targets get a NaN latitude and so no distance. The first, i = 0, would
        // otherwise lie at latitude 0, right at the boat, so a list that ignored NaN would go
        // wrong at its very first place.
        if (i % 97 == 0)
            targets.emplace(mmsi, aisTarget(mmsi, kAISNaN, lat));
        else
            targets.emplace(mmsi, aisTarget(mmsi, lat, 0));
    }
    const auto rows = InstrumentsAIS::nearest(targets, 0.0, 0.0);
    ASSERT_EQ(rows.size(), InstrumentsAIS::kShownTargets);
    // Below any distance, so the first row passes the order check even at 0 NM.
    double previous = -1;
    for (const auto &row : rows) {
        const double d = InstrumentsAIS::distanceNm(0.0, 0.0, targets.at(row.mmsi));
        // Needed beside the order check, because infinity would also pass as "not nearer than the
        // previous one".
        ASSERT_TRUE(std::isfinite(d)) << row.mmsi;
        EXPECT_GE(d, previous);
        previous = d;
    }
    // No target with a distance is nearer than the last one listed and left out.
    int nearer = 0;
    // After the loop, previous holds the distance of the last row listed. The usable latitudes all
    // differ, so exactly as many targets as rows lie within that distance; one more would be a
    // target wrongly left out. Unusable targets are infinitely far and do not count.
    for (const auto &[mmsi, target] : targets)
        nearer += InstrumentsAIS::distanceNm(0.0, 0.0, target) <= previous ? 1 : 0;
    EXPECT_EQ(nearer, int(InstrumentsAIS::kShownTargets));
}

TEST(InstrumentsAISTest, FewTargetsAllListedUnknownDistancesLast)
{
    std::map<quint64, AISTargetInfo> targets;
    targets.emplace(1, aisTarget(1, std::nullopt, std::nullopt));
    targets.emplace(2, aisTarget(2, 0.5, 0));
    targets.emplace(3, aisTarget(3, 0.1, 0));
    const auto rows = InstrumentsAIS::nearest(targets, 0.0, 0.0);
    ASSERT_EQ(rows.size(), 3u);
    // The map runs 1, 2, 3 but the rows come out by distance: 0.1 degree, then 0.5, then the
    // target without a position, which comes first in the map.
    EXPECT_EQ(rows[0].mmsi, 3u);
    EXPECT_EQ(rows[1].mmsi, 2u);
    EXPECT_EQ(rows[2].mmsi, 1u);
}

} // namespace

namespace {

TEST(InstrumentsAISTest, TwentyDigitMMSIShowsInFull)
{
    std::map<quint64, AISTargetInfo> targets;
    // This number is above the signed 64-bit limit of 9223372036854775807, so a signed conversion
    // on the way to the title would turn it negative.
    targets.emplace(12345678901234567890u, aisTarget(12345678901234567890u, 0.1, 0));
    const auto rows = InstrumentsAIS::nearest(targets, 0.0, 0.0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("MMSI 12345678901234567890"));
}

} // namespace
