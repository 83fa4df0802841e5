// The banner's texts and the overlay's arithmetic: rounding, units, thresholds, the search circle.
#include "Anchor/MobOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Qt::StringLiterals;

struct MobRangeCase
{
    // Becomes part of the generated test's name, which GoogleTest limits to letters, digits and
    // underscores and needs unique within the suite; a space or hyphen here breaks registration.
    std::string name;
    std::optional<MobBannerText::RangeBearing> value;
    QString bearing;
    QString distance;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failures
    // instead of dumping the object's bytes.
    friend void PrintTo(const MobRangeCase &c, std::ostream *os) { *os << c.name; }
};

class MobRangeTextTest : public ::testing::TestWithParam<MobRangeCase>
{
};

TEST_P(MobRangeTextTest, BearingAndDistance)
{
    EXPECT_EQ(MobBannerText::bearing(GetParam().value), GetParam().bearing);
    EXPECT_EQ(MobBannerText::distance(GetParam().value), GetParam().distance);
}

// The rows pin the switch from metres to miles at 0.1 NM: 0.0994 × 1852 = 184.09 gives "184 m",
// while 0.1 keeps two decimals and 12.5 only one, with a decimal comma. Bearings round to whole
// degrees without wrapping, so 359.6 reads 360° and 0.4 reads 0°. An absent value gives a dash in
// both texts.
INSTANTIATE_TEST_SUITE_P(
    Rows, MobRangeTextTest,
    ::testing::Values(MobRangeCase{"JustUnderATenthInMetres", MobBannerText::RangeBearing{0.0994, 359.6}, u"360°"_s, u"184 m"_s},
                      MobRangeCase{"ATenthInMiles", MobBannerText::RangeBearing{0.1, 0.4}, u"0°"_s, u"0,10 NM"_s},
                      MobRangeCase{"FarAway", MobBannerText::RangeBearing{12.5, 180.5}, u"181°"_s, u"12,5 NM"_s},
                      MobRangeCase{"NoBoat", std::nullopt, u"—"_s, u"—"_s}),
    [](const auto &info) { return info.param.name; });

struct MobElapsedCase
{
    std::string name;
    double ms;
    QString text;
    friend void PrintTo(const MobElapsedCase &c, std::ostream *os) { *os << c.name; }
};

class MobElapsedTextTest : public ::testing::TestWithParam<MobElapsedCase>
{
};

TEST_P(MobElapsedTextTest, MinutesThenHours)
{
    EXPECT_EQ(MobBannerText::elapsed(GetParam().ms), GetParam().text);
}

// Seconds are cut, not rounded: 59'999 ms stays 00:59. Minutes run past 60 up to 99:59, and from
// 100 minutes the text changes to hours and minutes, so 7'265'000 ms (2 h 1 min 5 s) drops its
// seconds and reads 2h01. A negative time is held at 00:00.
INSTANTIATE_TEST_SUITE_P(Rows, MobElapsedTextTest,
                         ::testing::Values(MobElapsedCase{"LastSecondOfTheFirstMinute", 59'999, u"00:59"_s},
                                           MobElapsedCase{"OneMinute", 60'000, u"01:00"_s},
                                           MobElapsedCase{"LastMinuteClock", 5'999'999, u"99:59"_s},
                                           MobElapsedCase{"HundredMinutes", 6'000'000, u"1h40"_s},
                                           MobElapsedCase{"TwoHours", 7'265'000, u"2h01"_s},
                                           MobElapsedCase{"InTheFuture", -5'000, u"00:00"_s}),
                         [](const auto &info) { return info.param.name; });

TEST(MobBannerTextTest, DriftNeedsSpeedAndDirectionAndSourcesAreRenamed)
{
    MobEstimate estimate;
    estimate.speedKn = 1.26;
    EXPECT_EQ(MobBannerText::drift(estimate), u"—"_s) << "a speed without a direction";
    EXPECT_EQ(MobBannerText::heading(estimate), u"—"_s);
    // With both values set, each is rounded for display: 1.26 to 1,3 and 44.5 up to 45.
    estimate.direction = 44.5;
    EXPECT_EQ(MobBannerText::drift(estimate), u"1,3 kn · 45°"_s);
    EXPECT_EQ(MobBannerText::heading(estimate), u"45°"_s);
    EXPECT_EQ(MobBannerText::sources(estimate), u"Aucune source de dérive"_s);
    // Only the first name is shortened; the second passes through unchanged, and the order of the
    // list is kept in the joined text.
    estimate.sources = {u"Vent instruments"_s, u"Courant ECMWF"_s};
    EXPECT_EQ(MobBannerText::sources(estimate), u"Instruments + Courant ECMWF"_s);
    EXPECT_EQ(MobBannerText::sources(std::nullopt), u"Aucune source de dérive"_s);
}

TEST(MobBannerTextTest, RangeAndBearingOnTheSphere)
{
    // One degree along a meridian comes to slightly more than 60 NM because the distance follows a
    // sphere's radius, not the rule of one mile per minute of arc.
    const auto north = MobBannerText::rangeBearing({47, -3}, {48, -3});
    EXPECT_NEAR(north.rangeNm, 60.04, 0.01);
    EXPECT_NEAR(north.bearing, 0, 1e-9);
    // Due west must come out as 270, not -90, so bearings stay in the range the banner displays.
    const auto west = MobBannerText::rangeBearing({0, 10}, {0, 9});
    EXPECT_NEAR(west.bearing, 270, 1e-9);
}

TEST(MobOverlayTest, SearchSpacingAndTheCircleNearTheAntimeridian)
{
    // 50 m is about 0.027 NM, so this expects the lower bound of 0.05 NM; 1852 m lies above it and
    // converts exactly.
    EXPECT_DOUBLE_EQ(MobOverlay::searchSpacingNm(50), 0.05);
    EXPECT_DOUBLE_EQ(MobOverlay::searchSpacingNm(1852), 1);

    MobJournalEntry active;
    active.id = u"m1"_s;
    active.occurredAt = 1'700'000'000'000;
    MobEstimate estimate;
    estimate.origin = {10, 179.999};
    estimate.position = {10, 179.999};
    estimate.track = {estimate.origin};
    estimate.radiusM = 1852;
    const auto features = MobOverlay::activeFeatures(active, estimate, std::nullopt, false);
    ASSERT_EQ(features.size(), 4u) << "no boat-link without the boat, no sar unless shown";
    // The circle is expected at index 1, so the order of the returned features matters here. The
    // reference points into features, which must outlive it.
    const auto &ring = std::get<GeoFeature::Polygon>(features[1].geometry).ring;
    // 72 distinct points plus the first repeated, since a polygon ring has to be closed.
    ASSERT_EQ(ring.size(), 73u);
    EXPECT_EQ(ring.front(), ring.back());
    for (const GeoPosition &p : ring) {
        // At latitude 10, 1852 m spans about 0.017° of longitude, so the eastern edge reaches
        // roughly 180.016. Wrapped to -179.984 it would fail this check.
        EXPECT_NEAR(p.lon, 179.999, 0.05) << "one ring, running on past 180 rather than round the world";
        EXPECT_NEAR(MobBannerText::rangeBearing({10, 179.999}, {p.lat, p.lon}).rangeNm, 1852 / 1852.0, 0.005);
    }
    EXPECT_EQ(features[1].properties.at(u"label"_s), JSONValue(u"Zone de recherche · 1852 m"_s));
}

// At anchor the man overboard's marks lie by the anchor watch's symbol: both labels go on the side
// away from it (beside the 180th meridian, the short way), and the point of the fall is larger
// than the boat's dot (8 px) that sits on it, so it shows as a ring around the boat.
TEST(MobOverlayTest, AtAnchorTheLabelsKeepClearOfTheAnchorAndTheFallShowsAroundTheBoat)
{
    MobJournalEntry active;
    active.id = u"m1"_s;
    active.occurredAt = 1'700'000'000'000;
    const struct
    {
        const char *name;
        double lng;
        std::optional<AnchorPoint> anchor;
        // Empty means the labelSide property must be absent altogether, not set to some default
        // side.
        std::optional<QString> side;
    } cases[] = {
        {"anchor to the west", -3.2, AnchorPoint{47.5, -3.2003}, u"east"_s},
        {"anchor to the east", -3.2, AnchorPoint{47.5, -3.1997}, u"west"_s},
        {"anchor across 180° to the east", 179.9999, AnchorPoint{47.5, -179.9998}, u"west"_s},
        {"anchor across 180° to the west", -179.9999, AnchorPoint{47.5, 179.9998}, u"east"_s},
        {"no anchor watch", -3.2, std::nullopt, std::nullopt},
    };
    // Each anchor lies 0.0003° from the fall. For 179.9999 against -179.9998 the plain difference
    // is -359.9997, which would read as west; taken the short way it is +0.0003, east, so the
    // label goes west.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MobEstimate estimate;
        estimate.origin = {47.5, c.lng};
        estimate.position = {47.5, c.lng};
        estimate.track = {estimate.origin};
        estimate.radiusM = 40;
        int labelled = 0;
        for (const GeoFeature &feature : MobOverlay::activeFeatures(active, estimate, AnchorPoint{47.5, c.lng}, false, c.anchor)) {
            const QString id = *feature.properties.at(u"id"_s).asString();
            if (id != u"estimate"_s && id != u"origin"_s)
                continue;
            ++labelled;
            const auto side = feature.properties.find(u"labelSide"_s);
            if (c.side) {
                // A missing property is compared as an empty JSONValue, so the row fails with a
                // message instead of dereferencing the end iterator.
                EXPECT_EQ(side != feature.properties.end() ? side->second : JSONValue(), JSONValue(*c.side)) << id.toStdString();
            } else {
                EXPECT_EQ(side, feature.properties.end()) << id.toStdString();
            }
            if (id == u"origin"_s) {
                EXPECT_GT(*feature.properties.at(u"radius"_s).asDouble(), 8 + 1.5);
            }
        }
        // Guards the loop itself: if either id vanished or was renamed, its checks would be
        // skipped and the case would pass unnoticed.
        EXPECT_EQ(labelled, 2);
    }
}

} // namespace
