// The race maths against hand-worked values: merging and thinning (the indexes with halves),
// the fix at a replay time, the means over a window (the circular one across north), the
// colours of the first ids and of known HSL colours, and race times.
#include "Regatta/RaceMath.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

RaceTrackPoint fix(double t, std::optional<double> sog = {}, std::optional<double> cog = {}, double lat = 47.8)
{
    return {t, lat, -3.9, sog, cog};
}

/** A track of `count` fixes a second apart from `from`. */
RaceTrack track(const QString &id, int count, double from = 0)
{
    RaceTrack made{id, {}};
    for (int i = 0; i < count; ++i)
        made.points.push_back(fix(from + i * 1000));
    return made;
}

std::vector<double> times(const RaceTrack &track)
{
    std::vector<double> list;
    for (const RaceTrackPoint &point : track.points)
        list.push_back(point.timestamp);
    return list;
}

} // namespace

TEST(RaceMathTest, AFreshPointReplacesTheHeldOneOfTheSameTime)
{
    const std::vector<RaceTrack> held{{u"A"_s, {fix(1), fix(2, 4.0)}}};
    const std::vector<RaceTrack> fresh{{u"A"_s, {fix(2, 6.0), fix(3)}}};
    const auto merged = RaceMath::merge(held, fresh);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(times(merged[0]), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(merged[0].points[1].sog, 6.0) << "the fresh point wins";
}

TEST(RaceMathTest, MergingSortsEveryTrackAndKeepsTheLastOfEqualTimes)
{
    const std::vector<RaceTrack> held{{u"A"_s, {fix(5), fix(1), fix(3)}}, {u"B"_s, {}}};
    const std::vector<RaceTrack> fresh{{u"C"_s, {fix(2)}}, {u"A"_s, {fix(4, 1.0), fix(2), fix(4, 2.0), fix(0)}}};
    const auto merged = RaceMath::merge(held, fresh);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].vesselId, u"A"_s) << "vessels in order of first appearance";
    EXPECT_EQ(merged[1].vesselId, u"B"_s);
    EXPECT_EQ(merged[2].vesselId, u"C"_s);
    EXPECT_EQ(times(merged[0]), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(merged[0].points[4].sog, 2.0) << "of two fresh points at one time, the later";
    EXPECT_TRUE(merged[1].points.empty()) << "a vessel without points is still returned";
    EXPECT_TRUE(RaceMath::merge({}, {}).empty());
    const auto zeroes = RaceMath::merge({{u"A"_s, {fix(0.0, 1.0)}}}, {{u"A"_s, {fix(-0.0, 2.0)}}});
    ASSERT_EQ(zeroes[0].points.size(), 1u) << "0 and -0 are one time";
    EXPECT_EQ(zeroes[0].points[0].sog, 2.0);
}

TEST(RaceMathTest, TheCapFollowsTheFleetSize)
{
    for (const auto &[vessels, cap] : std::vector<std::pair<qsizetype, qsizetype>>{
             {0, 1200}, {1, 1200}, {33, 1200}, {34, 1176}, {40, 1000}, {100, 400}, {133, 300}, {134, 300}, {200, 300}})
        EXPECT_EQ(RaceMath::pointCap(vessels), cap) << vessels << " vessels";
    const auto two = RaceMath::merge({track(u"A"_s, 1500), track(u"B"_s, 10)}, {});
    ASSERT_EQ(two[0].points.size(), 1200u);
    EXPECT_EQ(two[0].points.front().timestamp, 0);
    EXPECT_EQ(two[0].points.back().timestamp, 1499 * 1000.0);
    EXPECT_EQ(two[1].points.size(), 10u);
    std::vector<RaceTrack> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(track(u"V"_s + QString::number(i), 1100));
    EXPECT_EQ(RaceMath::merge(forty, {})[0].points.size(), 1000u);
    std::vector<RaceTrack> twoHundred;
    for (int i = 0; i < 200; ++i)
        twoHundred.push_back(track(u"V"_s + QString::number(i), 301));
    const auto thinned = RaceMath::merge(twoHundred, {});
    EXPECT_EQ(thinned[199].points.size(), 300u);
    EXPECT_EQ(thinned[199].points.back().timestamp, 300'000);
}

TEST(RaceMathTest, ThinningKeepsTheNearestIndexesWithHalvesAwayFromZero)
{
    using Indexes = std::vector<qsizetype>;
    EXPECT_EQ(RaceMath::thinnedIndexes(5, 3), (Indexes{0, 2, 4}));
    EXPECT_EQ(RaceMath::thinnedIndexes(4, 3), (Indexes{0, 2, 3})) << "step 1.5: 1.5 rounds up";
    EXPECT_EQ(RaceMath::thinnedIndexes(6, 3), (Indexes{0, 3, 5})) << "step 2.5: 2.5 rounds up";
    EXPECT_EQ(RaceMath::thinnedIndexes(8, 3), (Indexes{0, 4, 7})) << "step 3.5";
    EXPECT_EQ(RaceMath::thinnedIndexes(7, 5), (Indexes{0, 2, 3, 5, 6})) << "step 1.5: 1.5 → 2, 4.5 → 5";
    EXPECT_EQ(RaceMath::thinnedIndexes(3, 5), (Indexes{0, 1, 2})) << "under the cap nothing goes";
    const Indexes wide = RaceMath::thinnedIndexes(1500, 1200);
    EXPECT_EQ(wide.size(), 1200u);
    EXPECT_TRUE(std::adjacent_find(wide.begin(), wide.end(), std::greater_equal<>()) == wide.end()) << "distinct, ascending";
}

TEST(RaceMathTest, ThePointAtATimeIsTheLastFixAtOrBeforeIt)
{
    const RaceTrack three{u"A"_s, {fix(1000, {}, {}, 1), fix(2000, {}, {}, 2), fix(3000, {}, {}, 3)}};
    EXPECT_FALSE(RaceMath::point(&three, 999));
    EXPECT_EQ(RaceMath::point(&three, 1000)->lat, 1);
    EXPECT_EQ(RaceMath::point(&three, 1999.9)->lat, 1) << "no interpolation";
    EXPECT_EQ(RaceMath::point(&three, 2000)->lat, 2);
    EXPECT_EQ(RaceMath::point(&three, 1e12)->lat, 3);
    EXPECT_FALSE(RaceMath::point(nullptr, 2000));
    const RaceTrack none{u"A"_s, {}};
    EXPECT_FALSE(RaceMath::point(&none, 2000));
    const RaceTrack one{u"A"_s, {fix(1000, {}, {}, 7)}};
    EXPECT_EQ(RaceMath::point(&one, 1000)->lat, 7);
}

TEST(RaceMathTest, MeansCoverTheWindowWithBothEnds)
{
    const double until = 10 * 60'000;
    const RaceTrack speeds{u"A"_s, {fix(until - 30 * 60'000 - 1, 100.0), fix(until - 30 * 60'000, 4.0), fix(until - 1, {}),
                                    fix(until, 6.0), fix(until + 1, 100.0)}};
    EXPECT_EQ(RaceMath::averageSog(&speeds, 30, until), 5.0) << "the window's start is counted, its neighbours are not";
    const RaceTrack noSpeed{u"A"_s, {fix(until), fix(until - 1)}};
    EXPECT_FALSE(RaceMath::averageSog(&noSpeed, 30, until));
    EXPECT_FALSE(RaceMath::averageSog(nullptr, 30, until));
    EXPECT_FALSE(RaceMath::averageCog(&noSpeed, 30, until));

    const auto courses = [until](std::vector<double> values) {
        RaceTrack made{u"A"_s, {}};
        for (const double value : values)
            made.points.push_back(fix(until, {}, value));
        return RaceMath::averageCog(&made, 60, until);
    };
    EXPECT_NEAR(*courses({90, 180}), 135, 1e-9);
    EXPECT_NEAR(*courses({10, 20, 30}), 20, 1e-9);
    const double north = *courses({350, 10});
    EXPECT_TRUE(north == 0 || north < 1e-9) << north << ": north, never 360";
    EXPECT_GE(north, 0);
    EXPECT_NEAR(*courses({359, 358}), 358.5, 1e-9);
}

TEST(RaceMathTest, HSLColoursAreTheStandardOnes)
{
    for (const auto &[hue, saturation, lightness, text] : std::vector<std::tuple<double, double, double, QString>>{
             {8, 0.62, 0.66, u"#de8173"_s},
             {120, 1, 0.5, u"#00ff00"_s},
             {0, 1, 0.5, u"#ff0000"_s},
             {240, 1, 0.5, u"#0000ff"_s},
             {60, 1, 0.5, u"#ffff00"_s},
             {300, 1, 0.25, u"#800080"_s},
             {200, 0, 0.5, u"#808080"_s},
             {17, 0, 0.5, u"#808080"_s},
             {0, 0, 1, u"#ffffff"_s},
             {0, 0, 0, u"#000000"_s}})
        EXPECT_EQ(RaceMath::hslHex(hue, saturation, lightness), text) << hue << " " << saturation << " " << lightness;
}

TEST(RaceMathTest, ABoatsColourDependsOnItsPlaceAmongTheSortedIds)
{
    const QStringList ids{u"c"_s, u"a"_s, u"b"_s};
    EXPECT_EQ(RaceMath::color(u"a"_s, ids), u"#de8173"_s);
    EXPECT_EQ(RaceMath::color(u"b"_s, ids), u"#73dea0"_s);
    EXPECT_EQ(RaceMath::color(u"c"_s, ids), u"#c073de"_s);
    EXPECT_EQ(RaceMath::color(u"z"_s, ids), u"#de8173"_s) << "an id not in the list takes the first colour";
    EXPECT_EQ(RaceMath::color(u"a"_s, {}), u"#de8173"_s);
    EXPECT_EQ(RaceMath::color(u"b"_s, {u"b"_s, u"a"_s, u"c"_s}), RaceMath::color(u"b"_s, ids)) << "whatever the order";
    // By Unicode scalar values U+FF61 comes before U+1F600, though its UTF-16 unit is the larger.
    const QString halfwidth = QString(QChar(0xFF61)), emoji = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(RaceMath::color(halfwidth, {emoji, halfwidth}), u"#de8173"_s);
    EXPECT_EQ(RaceMath::color(emoji, {emoji, halfwidth}), u"#73dea0"_s);
}

TEST(RaceMathTest, RaceTimesFollowTheLocaleAndZone)
{
    // 2026-07-05 10:00:20 UTC is 12:00 in Paris, the tests' zone, written the French way (no seconds).
    const double instant = 1'783'245'620'000;
    EXPECT_EQ(RaceMath::dateTime(instant), u"05/07 12:00"_s);
    EXPECT_EQ(RaceMath::time(instant), u"12:00"_s);
}
