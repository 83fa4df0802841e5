/*
 * Feeds the JSON reader replies that are very large, deeply nested, damaged or cut short, and pins
 * down which of them still give a record. A member of the wrong shape falls back to empty while
 * its neighbours survive, whereas text that cannot be parsed throws JSONDecodeError. The large
 * inputs come from encoding a built result, so those tests also depend on the encoder.
 */
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Wire/RtBestStart.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>

namespace {

/** A result of one route with `points` points and `fronts` isochrone fronts of 20 positions. */
QByteArray largeResultText(int points, int fronts)
{
    RoutingResult result;
    RtOptimizedRoute route;
    route.id = QStringLiteral("R");
    route.points.resize(size_t(points));
    for (int i = 0; i < points; ++i) {
        // Latitudes stay in range at the largest size used: point 99,999 gets 43.99999.
        route.points[size_t(i)].lat = 43 + i * 1e-5;
        route.points[size_t(i)].time = QStringLiteral("2025-06-01T08:00:00.000Z");
    }
    result.routes.push_back(std::move(route));
    for (int i = 0; i < fronts; ++i)
        result.isochrones.push_back({QStringLiteral("t"), std::vector<std::vector<double>>(20, {5.1, 43.2}), {}, {}});
    return RoutingWire::encode(result);
}

TEST(RoutingBadInputTest, HundredThousandPointsAndTwoThousandFrontsRead)
{
    const QByteArray text = largeResultText(100'000, 2'000);
    const RoutingResult result = JSONDecode::record<RoutingResult>(text);
    // ASSERT rather than EXPECT, because the next check indexes routes[0].
    ASSERT_EQ(result.routes.size(), 1u);
    EXPECT_EQ(result.routes[0].points.size(), 100'000u);
    EXPECT_EQ(result.isochrones.size(), 2'000u);

    // The last point spoilt: the whole point list falls back, the route and the fronts stay.
    QByteArray damaged = text;
    // Searching backwards from the end of the point list finds the last point's opening brace.
    // This relies on the encoder writing lat first in a point and explanation right after the
    // points.
    const qsizetype last = damaged.lastIndexOf(R"({"lat":)", damaged.indexOf(R"(],"explanation")"));
    ASSERT_GT(last, 0);
    // A bare number before the last object keeps the JSON well formed, so only the element's type
    // is wrong.
    damaged.insert(last, "7,");
    const RoutingResult fallen = JSONDecode::record<RoutingResult>(damaged);
    ASSERT_EQ(fallen.routes.size(), 1u);
    EXPECT_TRUE(fallen.routes[0].points.empty());
    EXPECT_EQ(fallen.isochrones.size(), 2'000u);
}

TEST(RoutingBadInputTest, NestingWithinTheReaderLimitReadsAndDeeperFailsAsAWhole)
{
    const auto nested = [](int depth) -> QByteArray {
        return R"({"forecast":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    };
    const RoutingResult within = JSONDecode::record<RoutingResult>(nested(1000));
    EXPECT_EQ(within.forecast.kind(), JSONValue::Kind::Array);
    EXPECT_THROW((void)JSONDecode::record<RoutingResult>(nested(100'000)), JSONDecodeError);
    // Positions nested deeper than the record expects are a damaged member, not a failure.
    const RoutingResult deepFront = JSONDecode::record<RoutingResult>(
        R"({"isochrones":[{"time":"t","points":)" + QByteArray(500, '[') + QByteArray(500, ']') + "}]}");
    ASSERT_EQ(deepFront.isochrones.size(), 1u);
    EXPECT_TRUE(deepFront.isochrones[0].points.empty());
}

TEST(RoutingBadInputTest, FiftyMegabyteReplyReads)
{
    QByteArray text = R"({"requestId":"q","warnings":[")";
    text.append(50 * 1024 * 1024, 'a');
    // The route after the huge string shows that reading carries on past it; its count of 2.5 is
    // read as 2.
    text.append(R"("],"routes":[{"id":"R","tackCount":2.5}]})");
    const RoutingResult result = JSONDecode::record<RoutingResult>(text);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].size(), 50 * 1024 * 1024);
    ASSERT_EQ(result.routes.size(), 1u);
    EXPECT_EQ(result.routes[0].tackCount, 2);
}

TEST(RoutingBadInputTest, TruncatedAndInvalidTextsFailWithoutACrash)
{
    const QByteArray text = largeResultText(50, 5);
    // Cut 0 is the empty text, and each later cut lacks at least the closing brace, so no prefix
    // is complete JSON.
    for (qsizetype cut = 0; cut < text.size(); cut += 97)
        EXPECT_THROW((void)JSONDecode::record<RoutingResult>(text.left(cut)), JSONDecodeError) << cut;
    // The byte 0xFF never occurs in valid UTF-8.
    EXPECT_THROW((void)JSONDecode::record<RtBestStartResult>(QByteArray("{\"candidates\":[\xff]}")), JSONDecodeError);
}

} // namespace
