// The wind station sheet's model against a loopback history server in virtual time: the first
// load, a change of span while a chart shows, and answers that arrive after the span or the
// station changed.
#include "NavModelScenario.h"

#include "Core/AppConfig.h"
#include "Navigation/StationSheetModel.h"
#include "Support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QtCore/QPointF>
#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

NavWindStation sheetStation(const QString &id)
{
    NavWindStation station;
    station.provider = u"meteo"_s;
    station.id = id;
    station.name = u"Station "_s + id;
    station.speedMs = 5;
    return station;
}

/** The history of `station` over `hours`: one point per 6 h, the speed telling the station ("a" 1 m/s, else 2). */
QByteArray sheetHistoryBody(const QString &station, int hours)
{
    // One point per six hours: 12 h gives 2 points, 24 h gives 4 and 48 h gives 8. The count tells
    // which span a chart came from, as the speed tells the station.
    QByteArray points;
    for (int i = 0; i < hours / 6; ++i)
        points += QByteArray(i ? "," : "") + R"({"at":)" + QByteArray::number(1000 * (i + 1)) + R"(,"speedMs":)"
                  + (station == u"a"_s ? "1" : "2") + "}";
    return R"({"hours":)" + QByteArray::number(hours) + R"(,"points":[)" + points + "]}";
}

// Runs the sheet over real sockets to a loopback server while reply delays run on the harness's
// virtual clock. That is why waiting takes two tools: requestsReach() spins until a request is in,
// and settle() also moves the clock. Member order matters: the model is built from harness and
// engine, and the sheet, declared after the model, is destroyed before it.
class StationSheetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Reads `answer` and `delays` anew for each request, so a test can change them between two
        // loads.
        server.setResponder([this](const RecordedRequest &request) {
            const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
            const QString station = query.queryItemValue(u"station"_s);
            const int hours = query.queryItemValue(u"hours"_s).toInt();
            ScriptedReply reply = answer ? answer(station, hours) : ScriptedReply::json(200, sheetHistoryBody(station, hours));
            if (const auto late = delays.find(station + u'/' + QString::number(hours)); late != delays.end())
                reply.delay = late->second;
            return reply;
        });
        sheet.setModel(model.get());
    }
    // The base URL is static state and would otherwise point later tests at a server that is gone.
    void TearDown() override { AppConfig::resetBaseURL(); }

    bool requestsReach(qsizetype count)
    {
        // True means the server has the request, not that the sheet has its answer.
        return TestAsync::spinUntil([&] { return server.requests().size() >= count; });
    }
    /** Lets replies arrive: a few turns of real time, and `by` of virtual time. */
    void settle(Clock::Duration by = 0s)
    {
        // Twenty turns of up to 10 ms, about 200 ms of real time. The clock moves after the sixth
        // turn, which gives a request time to reach the server and start its delay; the other
        // fourteen carry the reply back.
        for (int i = 0; i < 20; ++i) {
            TestAsync::spinUntil([] { return false; }, 10ms);
            if (i == 5)
                harness.advance(by);
        }
    }
    /** The speed (knots) of the chart's first point and the number of points; 0/0 without a chart. */
    [[nodiscard]] std::pair<double, qsizetype> chart() const
    {
        const QVariantList points = sheet.windPoints();
        // 1 m/s is 1.94 kn and rounds to 2, 2 m/s is 3.89 kn and rounds to 4, so the first number
        // names the station.
        return {points.isEmpty() ? 0 : std::round(points.front().toPointF().y()), points.size()};
    }

    NavModelHarness harness;
    MapEngine engine{u"navigation"_s};
    std::unique_ptr<NavigationModel> model = harness.makeModel(engine);
    ScriptedHttpServer server;
    StationSheetModel sheet;
    std::map<QString, Clock::Duration> delays; ///< "station/hours" answered that late
    std::function<ScriptedReply(const QString &, int)> answer;
};

TEST_F(StationSheetModelTest, OpensOnTwelveHoursAndShowsTheHistory)
{
    EXPECT_TRUE(sheet.showEmpty()) << "no station, nothing loading";
    sheet.setStation(sheetStation(u"b"_s));
    EXPECT_EQ(sheet.hours(), 12);
    EXPECT_TRUE(sheet.loading());
    EXPECT_FALSE(sheet.showEmpty()) << "nothing loaded yet: neither chart nor empty text";
    ASSERT_TRUE(requestsReach(1));
    EXPECT_EQ(server.requests()[0].target.toStdString(),
              "/api/v1/weather/observations/wind/history?provider=meteo&station=b&hours=12");
    settle();
    EXPECT_FALSE(sheet.loading());
    EXPECT_TRUE(sheet.hasChart());
    EXPECT_EQ(chart(), (std::pair<double, qsizetype>(4, 2)));
    EXPECT_EQ(sheet.title(), u"Station b"_s);
}

struct SpanAnswerCase
{
    const char *name;
    std::function<ScriptedReply(const QString &, int)> answer;
    bool chart;
};

class StationSheetSpanTest : public StationSheetModelTest, public ::testing::WithParamInterface<SpanAnswerCase>
{
};

TEST_P(StationSheetSpanTest, TheEarlierChartStaysUntilTheNewSpansAnswer)
{
    sheet.setStation(sheetStation(u"b"_s));
    settle();
    ASSERT_TRUE(sheet.hasChart());
    // Set after the first load, so the 12-hour chart comes from the default history and the case's
    // answer meets the 48-hour request.
    answer = GetParam().answer;
    delays[u"b/48"_s] = 1s;
    sheet.setHours(48);
    ASSERT_TRUE(requestsReach(2));
    // Moves no virtual time, so the answer due after 1 s is still held back.
    settle();
    EXPECT_TRUE(sheet.loading());
    EXPECT_TRUE(sheet.hasChart()) << "the 12-hour chart shows under the spinner";
    settle(1s);
    EXPECT_FALSE(sheet.loading());
    EXPECT_EQ(sheet.hasChart(), GetParam().chart);
    EXPECT_EQ(sheet.showEmpty(), !GetParam().chart);
    if (GetParam().chart) {
        // 48 / 6; the 12-hour chart would have 2.
        EXPECT_EQ(chart().second, 8);
    }
}

// An empty function means the default history. A failed request, an empty history and a point
// without its speed end alike: the earlier chart goes and the empty text shows.
INSTANTIATE_TEST_SUITE_P(
    Answers, StationSheetSpanTest,
    ::testing::Values(SpanAnswerCase{"history", {}, true},
                      SpanAnswerCase{"serverError", [](const QString &, int) { return ScriptedReply::json(500, "{}"); }, false},
                      SpanAnswerCase{"noPoints", [](const QString &, int) { return ScriptedReply::json(200, R"({"points":[]})"); }, false},
                      SpanAnswerCase{"unreadable", [](const QString &, int) { return ScriptedReply::json(200, R"({"points":[{"at":1}]})"); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StationSheetModelTest, AnAnswerForAnEarlierSpanNeverReplacesTheLaterOne)
{
    delays[u"b/12"_s] = 2s;
    sheet.setStation(sheetStation(u"b"_s));
    ASSERT_TRUE(requestsReach(1));
    sheet.setHours(48);
    ASSERT_TRUE(requestsReach(2));
    // Both requests have reached the server and no virtual time has passed, so a count of one
    // means a connection closed before the 2 s delay ran out.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return server.openConnections() == 1; }))
        << "the 12-hour request is let go, not left waiting";
    settle();
    EXPECT_EQ(chart().second, 8);
    // Passes the moment the 12-hour answer was due; were it shown, the chart would fall from 8
    // points to 2.
    settle(2s);
    EXPECT_FALSE(sheet.loading());
    EXPECT_EQ(chart().second, 8) << "the 12-hour answer came last and is not shown";
}

TEST_F(StationSheetModelTest, AnotherStationStartsAgainAndTheFirstStationsLateAnswerIsDropped)
{
    delays[u"a/24"_s] = 2s;
    sheet.setStation(sheetStation(u"a"_s));
    settle();
    ASSERT_EQ(chart().first, 2) << "station a's own history";
    sheet.setHours(24);
    // The request has to be at the server before the station changes, or there would be no late
    // answer to drop.
    ASSERT_TRUE(requestsReach(2));
    sheet.setStation(sheetStation(u"b"_s));
    EXPECT_EQ(sheet.hours(), 12);
    EXPECT_FALSE(sheet.hasChart()) << "station a's chart is not shown for b";
    settle();
    // Station a's 24-hour history would read 2 kn and 4 points.
    EXPECT_EQ(chart(), (std::pair<double, qsizetype>(4, 2)));
    settle(2s);
    EXPECT_EQ(chart(), (std::pair<double, qsizetype>(4, 2))) << "a's late answer does not reach b's sheet";
    EXPECT_FALSE(sheet.loading());

    NavWindStation fresher = sheetStation(u"b"_s);
    fresher.speedMs = 9;
    sheet.setStation(fresher);
    EXPECT_EQ(sheet.rows().front().value, u"17 kn"_s);
    EXPECT_TRUE(sheet.hasChart()) << "newer readings of the same station keep its history";
    // The three are a/12, a/24 and b/12; setting b again with a new speed asks for nothing.
    EXPECT_EQ(server.requests().size(), 3);
}

} // namespace
