// The routing map's page events read into records, the feature ids read back, the position
// label and the pivot's identity.
#include "Core/Fmt.h"
#include "Routing/Map/RtMapEvents.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace RtMapEvents;

EngineEvent mapEvent(const char *type, const char *body)
{
    return {QString::fromLatin1(type), JSONValue::from(QByteArray(body)).value_or(JSONValue())};
}

TEST(RtMapEventsTest, EventsAreReadOnlyWithMembersOfTheirKind)
{
    struct Case
    {
        const char *type;
        const char *body;
        Event read;
    };
    const Case cases[] = {
        {"tap", R"({"lat":43,"lon":5,"hits":[{"id":"route:r1"},{"x":1},{"id":7},"route:r9",{"id":"lib:w"}]})",
         Tap{43, 5, {u"route:r1"_s, u"lib:w"_s}}},
        {"tap", R"({"lon":5,"hits":[{"id":"route:r1"}]})", {}},
        {"tap", R"({"lat":"43","lon":5})", {}},
        {"tap", R"({"lat":43,"lon":5,"hits":{"id":"route:r1"}})", Tap{43, 5, {}}},
        {"longPress", R"({"lat":43.5,"lon":5.5})", LongPress{43.5, 5.5}},
        {"dragEnd", R"({"id":"wp:1","lat":43,"lon":5})", DragEnd{u"wp:1"_s, 43, 5}},
        {"dragEnd", R"({"id":1,"lat":43,"lon":5})", {}},
        {"camera", R"({"user":true,"lat":43,"lon":5,"zoom":9})", Camera{43, 5, 9}},
        {"camera", R"({"user":false,"lat":43,"lon":5,"zoom":9})", {}},
        {"camera", R"({"user":"true","lat":43,"lon":5,"zoom":9})", {}},
        {"camera", R"({"user":true,"lat":43,"lon":5})", {}},
        {"styleLoaded", R"({"lat":43,"lon":5})", {}},
        {"tap", R"([1,2])", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(mapEvent(c.type, c.body)), c.read) << c.type << ' ' << c.body;
}

TEST(RtMapEventsTest, FeatureIdsNameRoutesTimesAndWaypoints)
{
    struct Case
    {
        QString id;
        Hit hit;
    };
    const Case cases[] = {
        {u"route:r2"_s, {Hit::Kind::Route, u"r2"_s}},
        {u"man:2025-06-01T10:00:00Z"_s, {Hit::Kind::Time, u"2025-06-01T10:00:00Z"_s}},
        {u"time:2025-06-01T10:00:00Z"_s, {Hit::Kind::Time, u"2025-06-01T10:00:00Z"_s}},
        {u"time:"_s, {Hit::Kind::Time, u"time"_s}},
        {u"lib:w1"_s, {Hit::Kind::Library, u"w1"_s}},
        {u"origin"_s, {}},
        {u"wp:0"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hit(c.id), c.hit) << qPrintable(c.id);

    EXPECT_EQ(passageIndex(u"wp:1"_s), 1);
    EXPECT_EQ(passageIndex(u"wp:-1"_s), -1) << "read, then refused as out of range";
    EXPECT_EQ(passageIndex(u"wp:x"_s), std::nullopt);
    EXPECT_EQ(passageIndex(u"wp:"_s), std::nullopt);
    EXPECT_EQ(passageIndex(u"wp:1 "_s), std::nullopt);
    EXPECT_EQ(passageIndex(u"wp:99999999999"_s), std::nullopt);
    EXPECT_EQ(passageIndex(u"origin"_s), std::nullopt);
}

TEST(RtMapEventsTest, LabelsAndPivotIdsWriteTheirNumbersPlainly)
{
    EXPECT_EQ(positionLabel(43.29512, 5.37441), Fmt::coordinate(43.29512, 5.37441));
    EXPECT_EQ(positionLabel(-0.5, -179.99999), Fmt::coordinate(-0.5, -179.99999));
    EXPECT_EQ(pivotId(43, 5.25), u"43.0,5.25"_s);
    EXPECT_EQ(pivotId(43.1, -0.000001), u"43.1,-0.000001"_s);
}

} // namespace
