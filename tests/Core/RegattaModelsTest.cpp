// The live race records: a boat's required fields, its identity, and target equality.

#include "Core/APIClient.h"
#include "Core/RegattaModels.h"

#include <gtest/gtest.h>

TEST(RegattaBoatTest, MinimalBoatDecodesAndBadOnesFail)
{
    // Just the four required fields; leaving out any other key is not an error.
    const QByteArray minimal = R"({"vesselId":"v1","name":"Alizé","online":true,"progressIndex":3})";
    const RegattaBoat boat = APIClient::decode<RegattaBoat>(minimal);
    EXPECT_EQ(boat.id(), QStringLiteral("v1"));
    // Tests whether each optional holds a value, not what the value is, so a speed of 0 would
    // count as present.
    EXPECT_FALSE(boat.skipper || boat.timestamp || boat.lat || boat.sog || boat.rank || boat.nextTarget);
    // Equality with the parsed source shows that absent fields are left out when written, rather
    // than written as null.
    EXPECT_EQ(boat.toJSON(), *JSONValue::from(minimal));

    EXPECT_THROW((void)APIClient::decode<RegattaBoat>(R"({"vesselId":"v1","name":"A","progressIndex":3})"), APIError);
    // An optional field may be missing but not malformed: a rank of 1.5 is no integer and fails
    // the whole boat. The target below, with only an id, does the same.
    EXPECT_THROW((void)APIClient::decode<RegattaBoat>(
                     R"({"vesselId":"v1","name":"A","online":true,"progressIndex":3,"rank":1.5})"),
                 APIError);
    EXPECT_THROW((void)APIClient::decode<RegattaBoat>(
                     R"({"vesselId":"v1","name":"A","online":true,"progressIndex":3,"nextTarget":{"id":"b1"}})"),
                 APIError);
}

TEST(RegattaBoatTest, FullBoatRoundTrips)
{
    const QByteArray full = R"({"vesselId":"v1","name":"Alizé","skipper":"Camille","timestamp":1700000000000,
        "lat":47.5,"lng":-3.1,"sog":6.4,"cog":215,"online":false,"progressIndex":7,"finishedAt":1700000100000,
        "rank":2,"gapToLeaderNm":0.35,"nextTarget":{"id":"b2","name":"Bouée 2","kind":"mark","distanceNm":1.2}})";
    const RegattaBoat boat = APIClient::decode<RegattaBoat>(full);
    // Compared as trees, because the source text holds line breaks and spaces that no output has
    // to repeat.
    EXPECT_EQ(boat.toJSON(), *JSONValue::from(full));
    ASSERT_TRUE(boat.nextTarget);
    EXPECT_EQ(boat.nextTarget->distanceNm, 1.2);
}

TEST(RegattaTargetTest, EqualityAndHashFollowTheDistance)
{
    const RegattaTarget a{QStringLiteral("b1"), QStringLiteral("Bouée"), QStringLiteral("mark"), 1.0};
    RegattaTarget b = a;
    b.distanceNm = 1.5;
    EXPECT_NE(a, b);
    RegattaTarget zero = a;
    zero.distanceNm = 0.0;
    RegattaTarget minusZero = a;
    minusZero.distanceNm = -0.0;
    EXPECT_EQ(zero, minusZero);
    // Values that compare equal must hash equally, or a QHash or QSet could miss one. 0.0 and -0.0
    // differ in their bits, so hashing the raw bits would break this.
    EXPECT_EQ(qHash(zero), qHash(minusZero));
    RegattaTarget none = a;
    none.distanceNm.reset();
    // No known distance is not a distance of zero.
    EXPECT_NE(none, zero);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(none, (RegattaTarget{a.id, a.name, a.kind, std::nullopt}));
}
