#include "Anchor/AnchorAPI.h"
#include "Anchor/AnchorRecords.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kRecordsView = R"({"serverTime":1700000000000,"vesselName":"Aile","watch":{"id":"w1","code":"ABC123",
"anchor":{"lat":47.8,"lng":-3.9},"settings":{"radiusM":40,"confirmFixes":2,"gpsLostMin":10,"logStepMin":30},
"evaluation":{"alarm":{"kind":"outside","since":5,"distanceM":57}},"startedAt":1},
"track":[[10,47.8,-3.9],[20,null,-3.9],[null,47.8,-3.9,1,2,3],[40,47.8]],"online":true,"events":[]})";

TEST(AnchorRecords, ViewDecodesAndRoundTrips)
{
    const auto view = JSONDecode::decode<AnchorView>(kRecordsView);
    ASSERT_TRUE(view.watch);
    EXPECT_EQ(view.watch->evaluation.alarm->kind, AnchorAlarmKind::Outside);
    EXPECT_FALSE(view.watch->settings.windAlarmKn);
    EXPECT_FALSE(view.watch->settings.alertEmails);
    EXPECT_FALSE(view.watch->settings.fastTracking);
    ASSERT_EQ(view.track.size(), 4U);
    EXPECT_TRUE(view.track[0].fix());
    EXPECT_FALSE(view.track[0].fix()->sog);
    EXPECT_FALSE(view.track[1].fix());
    EXPECT_EQ(view.track[2].fix()->ts, 0);
    EXPECT_EQ(view.track[2].fix()->twd, 3);
    EXPECT_FALSE(view.track[3].fix());
    // absent fast tracking is written as false, so the second writing is the stable one
    EXPECT_EQ(JSONDecode::decode<AnchorView>(view.toJSON()).toJSON(), view.toJSON());
}

TEST(AnchorRecords, EvaluationTolerancesAndFailures)
{
    EXPECT_EQ(JSONDecode::decode<AnchorEvaluation>(QByteArray("{}")), AnchorEvaluation());
    EXPECT_FALSE(JSONDecode::decode<AnchorEvaluation>(QByteArray(R"({"warning":"storm"})")).warning);
    EXPECT_FALSE(JSONDecode::decode<AnchorEvaluation>(QByteArray(R"({"warning":7})")).warning);
    EXPECT_EQ(JSONDecode::decode<AnchorEvaluation>(QByteArray(R"({"warning":"dragging"})")).warning,
              AnchorWarningKind::Dragging);
    EXPECT_THROW((void)JSONDecode::decode<AnchorEvaluation>(QByteArray(R"({"alarm":{"kind":"fire","since":1}})")),
                 JSONDecodeError);
}

TEST(AnchorRecords, SettingsWriteExplicitNullsAndPatchLeavesOutAbsentParts)
{
    const QByteArray draft = AnchorWatchSettings::draftDefault().toJSON().data();
    EXPECT_EQ(draft, QByteArray(R"({"alertEmails":[],"chainM":null,"confirmFixes":2,"depthM":null,"fastTracking":false,)"
                                R"("gpsLostMin":10,"logStepMin":30,"radiusM":20,"windAlarmKn":null})"));
    AnchorWatchSettings noEmails = AnchorWatchSettings::draftDefault();
    noEmails.alertEmails.reset();
    noEmails.fastTracking.reset();
    EXPECT_FALSE(noEmails.toJSON()["alertEmails"]);
    EXPECT_EQ(noEmails.toJSON()["fastTracking"]->asBool(), false);
    EXPECT_EQ(AnchorPatch({1, 2, std::nullopt}).toJSON().data(), QByteArray(R"({"lat":1,"lng":2})"));
}

// Each row: a status reply body and whether it gives a view, none, or a decoding failure.
struct StatusCase
{
    std::string name;
    QByteArray body;
    enum { View, None, Fails } outcome;
    friend void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorStatusTest : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(AnchorStatusTest, ReadsTheReply)
{
    const auto &c = GetParam();
    if (c.outcome == StatusCase::Fails) {
        try {
            (void)AnchorAPI::statusView(c.body);
            ADD_FAILURE() << "no failure";
        } catch (const APIError &error) {
            EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
        }
        return;
    }
    EXPECT_EQ(AnchorAPI::statusView(c.body).has_value(), c.outcome == StatusCase::View);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnchorStatusTest,
    ::testing::Values(StatusCase{"View", kRecordsView, StatusCase::View},
                      StatusCase{"Null", "null", StatusCase::None},
                      StatusCase{"EmptyObject", "{}", StatusCase::None},
                      StatusCase{"UnknownAlarmKind", QByteArray(kRecordsView).replace("outside", "tsunami"), StatusCase::Fails},
                      StatusCase{"MissingField", R"({"serverTime":1})", StatusCase::Fails},
                      StatusCase{"NotJSON", "<html>", StatusCase::Fails}),
    [](const auto &info) { return info.param.name; });

std::vector<AnchorTrackRow> rowsAt(std::initializer_list<std::optional<double>> times)
{
    std::vector<AnchorTrackRow> rows;
    for (const auto &t : times)
        rows.push_back({{t, 1, 2}});
    return rows;
}

TEST(AnchorTrackMerge, AppendsOnlyRowsNewerThanTheLast)
{
    EXPECT_EQ(mergeAnchorTrack(rowsAt({10, 20}), rowsAt({10, 20, 30})), rowsAt({10, 20, 30}));
    EXPECT_EQ(mergeAnchorTrack({}, rowsAt({0, std::nullopt, 5})), rowsAt({0, std::nullopt, 5}));
    EXPECT_EQ(mergeAnchorTrack(rowsAt({10, 20}), rowsAt({30, 15, 40})), rowsAt({10, 20, 30, 40}));
    EXPECT_EQ(mergeAnchorTrack(rowsAt({10, 20}), {}), rowsAt({10, 20}));
    EXPECT_EQ(mergeAnchorTrack(rowsAt({10, 20}), rowsAt({5, 20})), rowsAt({10, 20}));
}

TEST(AnchorAPIPaths, SinceDropsTheFractionAndIdsStayOneSegment)
{
    EXPECT_TRUE(AnchorAPI::sinceQuery(std::nullopt).isEmpty());
    EXPECT_EQ(AnchorAPI::sinceQuery(12.9).first().second, QStringLiteral("12"));
    EXPECT_EQ(AnchorAPI::path(QStringLiteral("../x/y"), QStringLiteral("/code")), QStringLiteral("vessels/..%2Fx%2Fy/anchor/code"));
}

} // namespace

TEST(AnchorRecords, StartingAWatchSendsItsAlertAddressesAndKeepsThem)
{
    // The start command carries heap-held settings (the alert addresses) through the request;
    // they are sent whole and freed once (a sanitised or checking allocator reports a double free).
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    server.setDefaultReply(ScriptedReply::json(200, kRecordsView));
    APIClient api;
    AnchorWatchSettings settings = AnchorWatchSettings::draftDefault();
    settings.alertEmails = QStringList{QStringLiteral("equipage@example.fr"), QStringLiteral("port@example.fr")};
    const QStringList kept = *settings.alertEmails;
    for (int round = 0; round < 3; ++round) {
        const AnchorView view = TestAsync::await(
            AnchorAPI::startAnchorWatch(api, QStringLiteral("v1"), AnchorPoint{47.8, -3.9}, settings));
        EXPECT_TRUE(view.watch);
    }
    AppConfig::resetBaseURL();
    ASSERT_EQ(server.requests().size(), 3);
    for (const auto &request : server.requests())
        EXPECT_EQ(JSONDecode::decode<AnchorStart>(request.body).settings.alertEmails, kept);
    EXPECT_EQ(*settings.alertEmails, kept);
}
