// The account settings' own calls: the vessel identity read tolerantly and written as its
// six keys, and the account export's bytes, against the scripted server and the devserver.

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace {

struct IdentityReplyCase
{
    std::string name;
    QByteArray reply;
    std::optional<VesselIdentity> identity; // none: a decoding error
    friend void PrintTo(const IdentityReplyCase &c, std::ostream *os) { *os << c.name; }
};

/** A client signed out, over a scripted server that answers each case's reply. */
template<typename Case>
class ScriptedReplyTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    }
    void TearDown() override { AppConfig::resetBaseURL(); }

    ScriptedHttpServer server;
    APIClient client;
};

using IdentityReplyTest = ScriptedReplyTest<IdentityReplyCase>;

TEST_P(IdentityReplyTest, ReadsTheProfileMembersThatAreTexts)
{
    server.enqueue(ScriptedReply::json(200, GetParam().reply));
    if (GetParam().identity) {
        EXPECT_EQ(TestAsync::await(client.vesselIdentity(QStringLiteral("v1"))), *GetParam().identity);
    } else {
        const APIError error = TestAsync::awaitFailure<APIError>(client.vesselIdentity(QStringLiteral("v1")));
        EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
        EXPECT_EQ(error.errorDescription(), std::optional(QStringLiteral("Réponse inattendue du serveur.")));
    }
}

const VesselIdentity kFullIdentity{QStringLiteral("LR 123456"), QStringLiteral("FAB1234"), QStringLiteral("La Rochelle"),
                                   QStringLiteral("France"),    QStringLiteral("Voilier"), QStringLiteral("11,2")};

INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityReplyTest,
    ::testing::Values(
        IdentityReplyCase{"EmptyProfile", R"({"profile":{}})", VesselIdentity{}},
        IdentityReplyCase{"Full",
                          R"({"profile":{"registration":"LR 123456","callSign":"FAB1234","homePort":"La Rochelle",)"
                          R"("flag":"France","vesselType":"Voilier","lengthM":"11,2","name":"Alizé","mmsi":"227000000"}})",
                          kFullIdentity},
        IdentityReplyCase{"LengthAsNumber",
                          R"({"profile":{"registration":"LR 123456","callSign":"FAB1234","homePort":"La Rochelle",)"
                          R"("flag":"France","vesselType":"Voilier","lengthM":11.2}})",
                          VesselIdentity{QStringLiteral("LR 123456"), QStringLiteral("FAB1234"),
                                         QStringLiteral("La Rochelle"), QStringLiteral("France"),
                                         QStringLiteral("Voilier"), QString()}},
        IdentityReplyCase{"NullAndOtherKinds",
                          R"({"profile":{"registration":null,"callSign":true,"homePort":["x"],"flag":{"a":1},)"
                          R"("vesselType":" Voilier \n","extra":"drop"}})",
                          VesselIdentity{{}, {}, {}, {}, QStringLiteral(" Voilier \n"), {}}},
        IdentityReplyCase{"NoProfile", R"({"identity":{}})", std::nullopt},
        IdentityReplyCase{"NullProfile", R"({"profile":null})", std::nullopt},
        IdentityReplyCase{"ProfileNotAnObject", R"({"profile":"LR 123456"})", std::nullopt},
        IdentityReplyCase{"NotJSON", "<html>", std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(IdentityReplyTest, PutSendsTheSixKeysAtTheTopAndReadsTheStoredProfile)
{
    server.enqueue(ScriptedReply::json(200, R"({"profile":{"registration":"stored","lengthM":7}})"));
    server.enqueue(ScriptedReply::json(200, R"({"profile":{}})"));
    const VesselIdentity stored =
        TestAsync::await(client.putVesselIdentity(QStringLiteral("v/1"), kFullIdentity));
    EXPECT_EQ(stored, (VesselIdentity{QStringLiteral("stored"), {}, {}, {}, {}, {}}));
    (void)TestAsync::await(client.putVesselIdentity(QStringLiteral("v1"), VesselIdentity{}));

    const RecordedRequest &put = server.requests()[0];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.target, "/api/v1/vessels/v%2F1/logbook/profile"); // the id stays one path segment
    EXPECT_EQ(put.header("Content-Type"), "application/json");
    EXPECT_FALSE(put.header("Origin").isNull());
    const auto body = JSONValue::from(put.body);
    ASSERT_TRUE(body && body->asObject());
    EXPECT_EQ(*body, kFullIdentity.toJSON());
    EXPECT_EQ(body->asObject()->size(), 6u);
    EXPECT_FALSE((*body)["profile"]);

    const auto empty = JSONValue::from(server.requests()[1].body);
    ASSERT_TRUE(empty && empty->asObject());
    ASSERT_EQ(empty->asObject()->size(), 6u);
    for (const auto &[key, value] : *empty->asObject())
        EXPECT_EQ(value, JSONValue(QString())) << key.toStdString();
}

TEST_F(IdentityReplyTest, AccountExportReturnsTheBodyUnchanged)
{
    const QByteArray body = "{\"a\":1}\n\xff not even JSON";
    server.enqueue(ScriptedReply::json(200, body));
    server.enqueue(ScriptedReply::json(200, ""));
    EXPECT_EQ(TestAsync::await(client.accountExport()), body);
    EXPECT_TRUE(TestAsync::await(client.accountExport()).isEmpty());
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/api/v1/account/export");
    EXPECT_EQ(server.requests()[0].header("Accept"), "application/json");
}

TEST(IdentityRoadTest, SavedIdentityReadsBackAndKeepsTheLogbookFields)
{
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    DevServer devserver;
    ASSERT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    APIClient client;
    const PLUser user = TestAsync::await(client.login(devserver.demoEmail(), devserver.demoPassword()));
    const QString vesselId = user.vessels.front().id;

    // The logbook's own fields, put there as the logbook does.
    const JSONValue logbookFields = JSONValue::object(
        {{u"name", JSONValue(QStringLiteral("Alizé"))}, {u"mmsi", JSONValue(QStringLiteral("227000000"))}});
    TestAsync::await(client.call("PUT", QStringLiteral("vessels/") + vesselId + QStringLiteral("/logbook/profile"),
                                 logbookFields));
    const VesselIdentity stored = TestAsync::await(client.putVesselIdentity(vesselId, kFullIdentity));
    EXPECT_EQ(stored, kFullIdentity);
    EXPECT_EQ(TestAsync::await(client.vesselIdentity(vesselId)), kFullIdentity);
    const JSONValue reply = TestAsync::await(
        client.get<JSONValue>(QStringLiteral("vessels/") + vesselId + QStringLiteral("/logbook/profile")));
    const JSONValue *profile = reply["profile"];
    ASSERT_TRUE(profile);
    ASSERT_TRUE((*profile)["mmsi"] && (*profile)["name"]);
    EXPECT_EQ(*(*profile)["mmsi"], JSONValue(QStringLiteral("227000000")));
    EXPECT_EQ(*(*profile)["name"], JSONValue(QStringLiteral("Alizé")));

    // A text the server refuses comes back as its French message; nothing is stored.
    VesselIdentity bad = kFullIdentity;
    bad.flag = QStringLiteral("Fr\x01");
    const APIError refused = TestAsync::awaitFailure<APIError>(client.putVesselIdentity(vesselId, bad));
    EXPECT_EQ(refused.kind(), APIError::Kind::Server);
    EXPECT_TRUE(refused.errorDescription().value_or(QString()).contains(QStringLiteral("flag")));
    EXPECT_EQ(TestAsync::await(client.vesselIdentity(vesselId)), kFullIdentity);

    // Another account's vessel is closed, and a signed-out client is refused.
    const QJsonObject other = devserver.callTestHook(
        QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("autre@example.test")},
                                  {QStringLiteral("password"), QStringLiteral("Marée-haute-42")},
                                  {QStringLiteral("displayName"), QStringLiteral("Lou")},
                                  {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Fleur de sel")}}});
    const QString otherVessel =
        other[QStringLiteral("user")].toObject()[QStringLiteral("vessels")].toArray().at(0).toObject()[QStringLiteral("id")].toString();
    ASSERT_FALSE(otherVessel.isEmpty());
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.vesselIdentity(otherVessel)).status(), 404) << "as an unknown one";
    TestAsync::await(client.logout());
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.vesselIdentity(vesselId)).kind(), APIError::Kind::Unauthorized);
    AppConfig::resetBaseURL();
}

} // namespace

namespace {

struct TrackerReplyCase
{
    std::string name;
    QByteArray reply;
    std::optional<TrackerConfig> config; // none: a decoding error
    friend void PrintTo(const TrackerReplyCase &c, std::ostream *os) { *os << c.name; }
};

using TrackerReplyTest = ScriptedReplyTest<TrackerReplyCase>;

TEST_P(TrackerReplyTest, DecodesStrictly)
{
    server.enqueue(ScriptedReply::json(200, GetParam().reply));
    if (GetParam().config) {
        EXPECT_EQ(TestAsync::await(client.trackerConfig(QStringLiteral("v1"))), *GetParam().config);
    } else {
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.trackerConfig(QStringLiteral("v1"))).kind(),
                  APIError::Kind::Decoding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TrackerReplyTest,
    ::testing::Values(
        TrackerReplyCase{"Empty", "{}", TrackerConfig{}},
        TrackerReplyCase{"Nulls", R"({"recording":null,"smsPhone":null,"revision":null})", TrackerConfig{}},
        TrackerReplyCase{"Full",
                         R"({"sampleIntervalSec":5,"sendIntervalSec":60.5,"cacheMaxPoints":5000,"recording":false,)"
                         R"("gnssMode":5,"smsPhone":"+33612345678","revision":7,"other":"x"})",
                         TrackerConfig{5, 60.5, 5000, false, 5, QStringLiteral("+33612345678"), 7}},
        TrackerReplyCase{"NumberAsText", R"({"sampleIntervalSec":"5"})", std::nullopt},
        TrackerReplyCase{"BooleanAsNumber", R"({"recording":1})", std::nullopt},
        TrackerReplyCase{"PhoneAsNumber", R"({"smsPhone":33612345678})", std::nullopt},
        TrackerReplyCase{"NotAnObject", "[]", std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(TrackerReplyTest, PatchSendsOnlyItsKeysAndUsageAsksForThirtyOneDays)
{
    server.enqueue(ScriptedReply::json(200, R"({"recording":false,"revision":8})"));
    JSONValue::Object patch;
    patch.emplace(QStringLiteral("recording"), JSONValue(false));
    patch.emplace(QStringLiteral("revision"), JSONValue(3.0));
    const TrackerConfig after = TestAsync::await(client.putTrackerConfig(QStringLiteral("v/1"), patch));
    EXPECT_EQ(after.revision, 8.0);
    const RecordedRequest &put = server.requests()[0];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.target, "/api/v1/vessels/v%2F1/config");
    EXPECT_EQ(JSONValue::from(put.body), JSONValue::object({{u"recording", JSONValue(false)}}));

    const QByteArray period = R"({"txBytes":1,"rxBytes":2,"totalBytes":4})";
    server.enqueue(ScriptedReply::json(200, R"({"today":)" + period + R"(,"last7Days":)" + period + R"(,"currentMonth":)"
                                                + period + R"(,"daily":[{"txBytes":1,"rxBytes":2,"totalBytes":3,)"
                                                + R"("otaBytes":1,"day":"2026-12-28"}]})"));
    server.enqueue(ScriptedReply::json(200, R"({"today":)" + period + R"(,"last7Days":)" + period + R"(,"currentMonth":)"
                                                + period + R"(,"daily":[]})"));
    server.enqueue(ScriptedReply::json(200, R"({"today":)" + period + R"(,"last7Days":)" + period + R"(,"currentMonth":)"
                                                + period + "}"));
    server.enqueue(ScriptedReply::json(200, R"({"today":{"rxBytes":2,"totalBytes":4},"last7Days":)" + period
                                                + R"(,"currentMonth":)" + period + R"(,"daily":[]})"));
    const CellularUsage usage = TestAsync::await(client.cellularUsage(QStringLiteral("abc")));
    EXPECT_EQ(usage.today.totalBytes, 4); // as the server counts it
    ASSERT_EQ(usage.daily.size(), 1u);
    EXPECT_EQ(usage.daily[0].day, QStringLiteral("2026-12-28"));
    EXPECT_EQ(usage.daily[0].otaBytes, 1.0);
    EXPECT_FALSE(usage.today.day);
    EXPECT_TRUE(TestAsync::await(client.cellularUsage(QStringLiteral("abc"))).daily.empty());
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.cellularUsage(QStringLiteral("abc"))).kind(), APIError::Kind::Decoding);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.cellularUsage(QStringLiteral("abc"))).kind(), APIError::Kind::Decoding);
    EXPECT_EQ(server.requests()[1].method, "GET");
    EXPECT_EQ(server.requests()[1].target, "/api/v1/vessels/abc/cellular-usage?days=31");
}

struct PositionReplyCase
{
    std::string name;
    QByteArray reply;
    std::optional<VesselPositionConfig> config; // none: a decoding error
    friend void PrintTo(const PositionReplyCase &c, std::ostream *os) { *os << c.name; }
};

using PositionReplyTest = ScriptedReplyTest<PositionReplyCase>;

TEST_P(PositionReplyTest, DecodesStrictly)
{
    server.enqueue(ScriptedReply::json(200, GetParam().reply));
    if (GetParam().config) {
        EXPECT_EQ(TestAsync::await(client.positionConfig(QStringLiteral("v1"))), *GetParam().config);
    } else {
        EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.positionConfig(QStringLiteral("v1"))).kind(),
                  APIError::Kind::Decoding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PositionReplyTest,
    ::testing::Values(
        PositionReplyCase{"WithoutAIS", R"({"positionSource":"tracker","fallbackAgeSec":300})",
                          VesselPositionConfig{std::nullopt, QStringLiteral("tracker"), 300, std::nullopt}},
        PositionReplyCase{"EmptyAISAndNullMMSI", R"({"mmsi":null,"positionSource":"auto","fallbackAgeSec":60,"ais":{}})",
                          VesselPositionConfig{std::nullopt, QStringLiteral("auto"), 60, VesselPositionConfig::AIS{}}},
        PositionReplyCase{"Full",
                          R"({"mmsi":"227123456","positionSource":"pelyr","fallbackAgeSec":600.5,"other":1,)"
                          R"("ais":{"available":true,"lastPositionAt":1.7e12,"pelyrAvailable":true,)"
                          R"("aisstreamAvailable":false,"attributions":["A","B"]}})",
                          VesselPositionConfig{QStringLiteral("227123456"), QStringLiteral("pelyr"), 600.5,
                                               VesselPositionConfig::AIS{true, 1.7e12, true, false,
                                                                         std::vector<QString>{QStringLiteral("A"),
                                                                                              QStringLiteral("B")}}}},
        PositionReplyCase{"WithoutFreshness", R"({"positionSource":"tracker"})", std::nullopt},
        PositionReplyCase{"WithoutSource", R"({"fallbackAgeSec":300})", std::nullopt},
        PositionReplyCase{"MMSIAsNumber", R"({"mmsi":227123456,"positionSource":"ais","fallbackAgeSec":300})",
                          std::nullopt},
        PositionReplyCase{"AvailableAsNumber", R"({"positionSource":"ais","fallbackAgeSec":300,"ais":{"available":1}})",
                          std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(PositionReplyTest, WritesItsThreeMembersAndPrimesWithAnEmptyObject)
{
    server.enqueue(ScriptedReply::json(200, R"({"positionSource":"tracker","fallbackAgeSec":300})"));
    server.enqueue(ScriptedReply::json(200, ""));
    const VesselPositionConfig stored =
        TestAsync::await(client.putPositionConfig(QStringLiteral("abc"), std::nullopt, QStringLiteral("tracker"), 300));
    EXPECT_EQ(stored.positionSource, QStringLiteral("tracker"));
    TestAsync::await(client.primePositionConfig(QStringLiteral("abc")));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].method, "PUT");
    EXPECT_EQ(server.requests()[0].target, "/api/v1/vessels/abc/position-config");
    EXPECT_EQ(JSONValue::from(server.requests()[0].body),
              JSONValue::object({{u"mmsi", JSONValue()},
                                 {u"positionSource", JSONValue(QStringLiteral("tracker"))},
                                 {u"fallbackAgeSec", JSONValue(300)}}));
    EXPECT_EQ(server.requests()[1].method, "POST");
    EXPECT_EQ(server.requests()[1].target, "/api/v1/vessels/abc/position-config/prime");
    EXPECT_EQ(JSONValue::from(server.requests()[1].body), JSONValue(JSONValue::Object{}));
}

TEST_F(PositionReplyTest, AUsageReplyWithANegativeCountIsRefused)
{
    const QByteArray period = R"({"txBytes":1,"rxBytes":2,"totalBytes":3})";
    server.enqueue(ScriptedReply::json(200, R"({"today":{"txBytes":-1,"rxBytes":2,"totalBytes":1},"last7Days":)" + period
                                                + R"(,"currentMonth":)" + period + R"(,"daily":[]})"));
    server.enqueue(ScriptedReply::json(200, R"({"today":)" + period + R"(,"last7Days":)" + period
                                                + R"(,"currentMonth":)" + period
                                                + R"(,"daily":[{"txBytes":1,"rxBytes":1,"totalBytes":2,"otaBytes":-5}]})"));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.cellularUsage(QStringLiteral("abc"))).kind(), APIError::Kind::Decoding);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(client.cellularUsage(QStringLiteral("abc"))).kind(), APIError::Kind::Decoding);
}

} // namespace
