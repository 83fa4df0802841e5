// The account and weather-catalogue records: strict decoding, round trips, coverage.

#include "Core/APIClient.h"
#include "Core/PLUser.h"
#include "Core/WeatherCatalog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The "extra" key matches no expected field and must be ignored, since strictness applies to the
// known fields only. The accented names also exercise UTF-8 in both directions.
const QByteArray kUser = R"({"id":"u1","email":"a@b.c","firstName":"Camille","lastName":"Marin",
    "displayName":"Camille M.","vessels":[{"id":"v1","name":"Alizé"},{"id":"v2","name":"Belle-Île"}],"extra":1})";
} // namespace

TEST(PLUserTest, RoundTripKeepsFieldsAndVesselOrder)
{
    const PLUser user = APIClient::decode<PLUser>(kUser);
    const PLUser again = APIClient::decode<PLUser>(user.toJSON().data());
    EXPECT_EQ(again.displayName, QStringLiteral("Camille M."));
    // Comparing the lists also checks their order. The literal check on the second vessel is still
    // needed, because two decodes that lost the same data would compare equal.
    EXPECT_EQ(again.vessels, user.vessels);
    EXPECT_EQ(again.vessels[1].name, QStringLiteral("Belle-Île"));
    // An empty vessel list is valid, unlike a missing or null field.
    EXPECT_EQ(APIClient::decode<PLUser>(R"({"id":"u","email":"e","firstName":"f","lastName":"l","displayName":"d","vessels":[]})")
                  .vessels.size(),
              0u);
}

TEST(PLUserTest, StrictDecodingFailsTheWholeUser)
{
    // In turn: displayName absent, displayName null, a vessel without a name, and a numeric id.
    // The third shows that one bad vessel rejects the user instead of being dropped from the list.
    for (const char *bad : {R"({"id":"u","email":"e","firstName":"f","lastName":"l","vessels":[]})",
                            R"({"id":"u","email":"e","firstName":"f","lastName":"l","displayName":null,"vessels":[]})",
                            R"({"id":"u","email":"e","firstName":"f","lastName":"l","displayName":"d","vessels":[{"id":"v"}]})",
                            R"({"id":1,"email":"e","firstName":"f","lastName":"l","displayName":"d","vessels":[]})"})
        EXPECT_THROW((void)APIClient::decode<PLUser>(bad), APIError) << bad;
}

TEST(PLVesselTest, EqualityAndHashUseIdAndName)
{
    const PLVessel a{QStringLiteral("1"), QStringLiteral("Alizé")};
    const PLVessel b{QStringLiteral("1"), QStringLiteral("Zéphyr")};
    // The same id with another name is a different vessel. Hashes are compared only for equal
    // values, because unequal values may legally collide.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (PLVessel{QStringLiteral("1"), QStringLiteral("Alizé")}));
    EXPECT_EQ(qHash(a), qHash(PLVessel{QStringLiteral("1"), QStringLiteral("Alizé")}));
}

namespace {
WeatherModel modelWith(std::optional<WeatherBounds> coverage)
{
    WeatherModel model;
    model.coverage = coverage;
    return model;
}
} // namespace

struct CoverCase
{
    std::string name;
    // The values run south, west, north, east, in degrees. No box means coverage without limits.
    std::optional<WeatherBounds> box;
    double lat;
    double lon;
    bool covered;
    friend void PrintTo(const CoverCase &c, std::ostream *os) { *os << c.name; }
};

class WeatherCoverTest : public ::testing::TestWithParam<CoverCase>
{
};

TEST_P(WeatherCoverTest, Covers)
{
    const auto &c = GetParam();
    EXPECT_EQ(modelWith(c.box).covers(c.lat, c.lon), c.covered);
}

// Limits are inclusive, and longitudes are compared modulo 360: 190 becomes -170, inside -175 to
// -165, and -540 is the same meridian as 180, the east limit of its box. When west is greater than
// east, as in 170 to -170, the box crosses the antimeridian, so 175 and -175 are in and 0 is out.
// A NaN latitude must give false inside a box, although NaN also fails every "is it outside"
// comparison. Without a box even NaN is covered, so the missing box has to be handled first.
INSTANTIATE_TEST_SUITE_P(
    Boxes, WeatherCoverTest,
    ::testing::Values(
        CoverCase{"NoCoverageCoversNaN", std::nullopt, NAN, NAN, true},
        CoverCase{"Inside", WeatherBounds{40, -10, 50, 10}, 45, 0, true},
        CoverCase{"OnEveryLimit", WeatherBounds{40, -10, 50, 10}, 50, -10, true},
        CoverCase{"NorthOfIt", WeatherBounds{40, -10, 50, 10}, 50.01, 0, false},
        CoverCase{"LongitudeWrapsFrom190", WeatherBounds{-10, -175, 10, -165}, 0, 190, true},
        CoverCase{"Longitude180OnAnEast180Box", WeatherBounds{-10, 170, 10, 180}, 0, 180, true},
        CoverCase{"LongitudeMinus540", WeatherBounds{-10, 170, 10, 180}, 0, -540, true},
        CoverCase{"AcrossTheAntimeridianEast", WeatherBounds{-10, 170, 10, -170}, 0, 175, true},
        CoverCase{"AcrossTheAntimeridianWest", WeatherBounds{-10, 170, 10, -170}, 0, -175, true},
        CoverCase{"AcrossTheAntimeridianOutside", WeatherBounds{-10, 170, 10, -170}, 0, 0, false},
        CoverCase{"NaNLatitude", WeatherBounds{40, -10, 50, 10}, NAN, 0, false}),
    [](const auto &info) { return info.param.name; });

TEST(WeatherCatalogTest, DecodesStrictlyAndLeavesAbsentCoverageOut)
{
    const QByteArray model = R"({"id":"arome","name":"AROME","provider":"MF","resolution":"1,3 km","attribution":"a",
        "licence":"l","runAt":1,"startAt":2,"endAt":3,"stepSeconds":3600,"fresh":true,"available":true,"coverage":null})";
    const auto catalog = APIClient::decode<WeatherCatalog>("{\"snapshot\":\"s\",\"models\":[" + model + "]}");
    // Stops the test here on a wrong count, because the lines below index the first model.
    ASSERT_EQ(catalog.models.size(), 1u);
    EXPECT_FALSE(catalog.models[0].coverage);
    // Missing coverage is written back as an explicit null, and the next check shows that this
    // form decodes to an equal model.
    EXPECT_EQ(catalog.models[0].toJSON()["coverage"], nullptr);
    EXPECT_EQ(APIClient::decode<WeatherModel>(catalog.models[0].toJSON().data()), catalog.models[0]);
    EXPECT_TRUE(APIClient::decode<WeatherCatalog>(R"({"snapshot":"s","models":[]})").models.empty());
    // Each bad variant edits its own copy, so it differs from the valid model in one field only.
    QByteArray textFresh = model;
    textFresh.replace("\"fresh\":true", "\"fresh\":\"true\"");
    EXPECT_THROW((void)APIClient::decode<WeatherCatalog>("{\"snapshot\":\"s\",\"models\":[" + textFresh + "]}"), APIError);
    QByteArray fractionalRun = model;
    // A fractional runAt must throw, not be cut down to 1.
    fractionalRun.replace("\"runAt\":1", "\"runAt\":1.5");
    EXPECT_THROW((void)APIClient::decode<WeatherModel>(fractionalRun), APIError);
}
