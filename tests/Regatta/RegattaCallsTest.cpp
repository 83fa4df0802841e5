// The race calls against a scripted server: the exact requests (methods, paths with the race id
// as one segment, bodies, the "since" number), the replies unwrapped, the share link kept only
// as a web address, a tracks reply past its size limit, and the time limits on virtual time.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Regatta/RaceModels.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include "RegattaTestOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr char kEnvelope[] = R"({"regatta":{"id":"r-1","code":"AB12CD","name":"Glénan","createdAt":1,"startsAt":2}})";

class RegattaCallsTest : public ::testing::Test
{
protected:
    RegattaCallsTest() { EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }

    /** The request the last call sent. */
    [[nodiscard]] QByteArray lastTarget() const
    {
        return server.requests().isEmpty() ? QByteArray() : server.requests().back().target;
    }

    ScriptedHttpServer server;
    APIClient client;
};

} // namespace

TEST_F(RegattaCallsTest, EachCallSendsItsMethodPathAndBody)
{
    server.setDefaultReply(ScriptedReply::json(200, kEnvelope));
    RaceEdit edit;
    edit.notice = u"Bouée déplacée"_s;
    EXPECT_EQ(TestAsync::await(client.updateRace(u"r-1"_s, edit)).code, u"AB12CD"_s);
    EXPECT_EQ(TestAsync::await(client.joinRace(u" ab12cd "_s, u"v/1"_s)).id, u"r-1"_s);
    EXPECT_EQ(TestAsync::await(client.closeRace(u"r-1"_s)).name, u"Glénan"_s);
    server.setDefaultReply(ScriptedReply::json(204, ""));
    TestAsync::await(client.leaveRace(u"r-1"_s));
    TestAsync::await(client.deleteRaceLink(u"r-1"_s));
    const QList<RecordedRequest> &sent = server.requests();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0].method, "PATCH");
    EXPECT_EQ(sent[0].target, "/api/v1/account/regattas/r-1");
    EXPECT_EQ(sent[0].body, R"({"notice":"Bouée déplacée"})") << "only what the edit holds";
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].target, "/api/v1/account/regattas/join");
    EXPECT_EQ(*JSONValue::from(sent[1].body), *JSONValue::from(R"({"code":" ab12cd ","vesselId":"v/1"})"))
        << "both texts unchanged";
    EXPECT_EQ(sent[2].method, "POST");
    EXPECT_EQ(sent[2].target, "/api/v1/account/regattas/r-1/close");
    EXPECT_TRUE(sent[2].body.isEmpty()) << "a close carries no body";
    EXPECT_EQ(sent[3].method, "DELETE");
    EXPECT_EQ(sent[3].target, "/api/v1/account/regattas/r-1/membership");
    EXPECT_TRUE(sent[3].body.isEmpty());
    EXPECT_EQ(sent[4].method, "DELETE");
    EXPECT_EQ(sent[4].target, "/api/v1/account/regattas/r-1/share");
}

TEST_F(RegattaCallsTest, ARaceIdIsOneSegmentOfItsPaths)
{
    server.setDefaultReply(ScriptedReply::json(200, R"({"tracks":[]})"));
    for (const auto &[id, target] : std::vector<std::pair<QString, QByteArray>>{
             {u"a/b"_s, "/api/v1/account/regattas/a%2Fb/tracks?since=0"},
             {u"../profile"_s, "/api/v1/account/regattas/..%2Fprofile/tracks?since=0"},
             {u"%2E%2E"_s, "/api/v1/account/regattas/%252E%252E/tracks?since=0"},
             {u"a?b#c"_s, "/api/v1/account/regattas/a%3Fb%23c/tracks?since=0"},
             {u"é"_s, "/api/v1/account/regattas/%C3%A9/tracks?since=0"}}) {
        EXPECT_EQ(regattaOutcome(client.raceTracks(id, 0)), u"ok"_s) << id.toStdString();
        EXPECT_EQ(lastTarget(), target);
    }
    const qsizetype sent = server.requests().size();
    for (const QString &id : {u".."_s, u"."_s, u""_s}) {
        EXPECT_EQ(regattaOutcome(client.raceState(id)), u"Adresse du serveur invalide."_s) << id.toStdString();
        EXPECT_EQ(regattaOutcome(client.closeRace(id)), u"Adresse du serveur invalide."_s);
    }
    EXPECT_EQ(server.requests().size(), sent) << "nothing leaves for an id that would climb out of its race";
}

TEST_F(RegattaCallsTest, SinceIsAWholeNumberWithinSixtyFourBits)
{
    server.setDefaultReply(ScriptedReply::json(200, R"({"tracks":[]})"));
    for (const auto &[since, text] : std::vector<std::pair<double, QByteArray>>{
             {-5, "0"},
             {1500.7, "1500"},
             {1'783'238'400'000.9, "1783238400000"},
             {0, "0"},
             {-0.0, "0"},
             {1e300, "9223372036854775807"},
             {std::numeric_limits<double>::quiet_NaN(), "0"},
             {-std::numeric_limits<double>::infinity(), "0"}}) {
        (void)TestAsync::await(client.raceTracks(u"r-1"_s, since));
        EXPECT_EQ(lastTarget(), "/api/v1/account/regattas/r-1/tracks?since=" + text) << since;
    }
}

TEST_F(RegattaCallsTest, StateAndTracksAreUnwrapped)
{
    server.enqueue(ScriptedReply::json(
        200, R"({"tracks":[{"vesselId":"b","points":[[1,2,3,4,5],[2,null,3]]},{"vesselId":"a","points":[]}]})"));
    const auto tracks = TestAsync::await(client.raceTracks(u"r-1"_s, 0));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].points, (std::vector<RaceTrackPoint>{{1, 2, 3, 4.0, 5.0}}));
    EXPECT_TRUE(tracks[1].points.empty());
    server.enqueue(ScriptedReply::json(200, R"({"tracks":[{"vesselId":"b","points":[[1,2,"x"]]}]})"));
    EXPECT_EQ(regattaOutcome(client.raceTracks(u"r-1"_s, 0)), u"Réponse inattendue du serveur."_s);
    server.enqueue(ScriptedReply::json(200, R"({"regatta":{"id":"r-1"},"boats":[]})"));
    EXPECT_EQ(regattaOutcome(client.raceState(u"r-1"_s)), u"Réponse inattendue du serveur."_s);
    server.enqueue(ScriptedReply::json(403, R"({"error":"Seul l’organisateur peut clôturer la régate."})"));
    EXPECT_EQ(regattaOutcome(client.closeRace(u"r-1"_s)), u"Accès refusé."_s);
}

TEST_F(RegattaCallsTest, ATracksReplyPastItsLimitFailsBeforeItIsRead)
{
    server.enqueue(ScriptedReply::cutOff(200, R"({"tracks":[)", APIClient::kRaceTracksBodyLimit + 1));
    EXPECT_EQ(regattaOutcome(client.raceTracks(u"r-1"_s, 0)), APIClient::kTooLargeText);
}

namespace {

struct LinkCase
{
    const char *name;
    QString base;
    QByteArray path;
    std::optional<QString> link; // none: refused
    friend void PrintTo(const LinkCase &row, std::ostream *os) { *os << row.name; }
};

class RaceLinkTest : public ::testing::TestWithParam<LinkCase>
{
};

} // namespace

TEST_P(RaceLinkTest, TheLinkIsResolvedAgainstTheServerAndKeptOnlyAsAWebAddress)
{
    const LinkCase &row = GetParam();
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString() + row.base));
    const QString root = server.baseUrl().toString();
    server.setDefaultReply(ScriptedReply::json(201, "{\"path\":\"" + row.path + "\"}"));
    APIClient client;
    try {
        const QUrl link = TestAsync::await(client.createRaceLink(u"r-1"_s));
        ASSERT_TRUE(row.link) << "given out: " << link.toString().toStdString();
        EXPECT_EQ(link.toString(), QString(*row.link).replace(u"ROOT"_s, root));
    } catch (const APIError &error) {
        EXPECT_FALSE(row.link) << error.localizedDescription().toStdString();
        EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
    }
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].target, row.base.toUtf8() + "/api/v1/account/regattas/r-1/share");
    EXPECT_EQ(server.requests()[0].body, "{}");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RaceLinkTest,
    ::testing::Values(LinkCase{"RootedPath", u"/base"_s, "/regatta/abc", u"ROOT/regatta/abc"_s},
                      LinkCase{"RelativePath", u"/base/dir"_s, "regatta/abc", u"ROOT/base/regatta/abc"_s},
                      LinkCase{"Absolute", u"/base"_s, "https://example.org/r/abc", u"https://example.org/r/abc"_s},
                      LinkCase{"ScriptAddress", u"/base"_s, "javascript:alert(1)", std::nullopt},
                      LinkCase{"FileAddress", u"/base"_s, "file:///etc/passwd", std::nullopt},
                      LinkCase{"OtherScheme", u"/base"_s, "ftp://example.org/r", std::nullopt},
                      LinkCase{"NoHost", u"/base"_s, "http:///r", std::nullopt},
                      LinkCase{"Unparseable", u"/base"_s, "http://[::1", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct LimitCase
{
    const char *name;
    std::function<QCoro::Task<QString>(APIClient &)> call;
    qint64 limitMs;
    friend void PrintTo(const LimitCase &row, std::ostream *os) { *os << row.name; }
};

template<typename T>
QCoro::Task<QString> textOf(QCoro::Task<T> call)
{
    try {
        (void)co_await std::move(call);
        co_return u"ok"_s;
    } catch (const APIError &error) {
        co_return error.localizedDescription();
    }
}

QCoro::Task<QString> textOf(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
        co_return u"ok"_s;
    } catch (const APIError &error) {
        co_return error.localizedDescription();
    }
}

class RaceCallLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

} // namespace

TEST_P(RaceCallLimitTest, AStalledServerEndsTheCallAtItsLimit)
{
    const LimitCase &row = GetParam();
    TestAsync::VirtualTime time;
    ScriptedHttpServer server(time.clock());
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    server.setDefaultReply(ScriptedReply::stall());
    APIClient client(time.clock());
    auto text = std::make_shared<std::optional<QString>>();
    [](QCoro::Task<QString> call, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
        *out = co_await std::move(call);
    }(row.call(client), text);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    time.advance(std::chrono::milliseconds(row.limitMs - 1));
    TestAsync::spin();
    EXPECT_FALSE(text->has_value()) << "still waiting a millisecond before its limit";
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return text->has_value(); }));
    EXPECT_EQ(**text, u"Le serveur ne répond pas."_s);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RaceCallLimitTest,
    ::testing::Values(
        LimitCase{"Tracks", [](APIClient &c) { return textOf(c.raceTracks(u"r-1"_s, 0)); }, 45'000},
        LimitCase{"State", [](APIClient &c) { return textOf(c.raceState(u"r-1"_s)); }, 20'000},
        LimitCase{"Update", [](APIClient &c) { return textOf(c.updateRace(u"r-1"_s, RaceEdit{})); }, 20'000},
        LimitCase{"Join", [](APIClient &c) { return textOf(c.joinRace(u"AB12CD"_s, u"v-1"_s)); }, 20'000},
        LimitCase{"Leave", [](APIClient &c) { return textOf(c.leaveRace(u"r-1"_s)); }, 20'000},
        LimitCase{"Close", [](APIClient &c) { return textOf(c.closeRace(u"r-1"_s)); }, 20'000},
        LimitCase{"CreateLink", [](APIClient &c) { return textOf(c.createRaceLink(u"r-1"_s)); }, 20'000},
        LimitCase{"DeleteLink", [](APIClient &c) { return textOf(c.deleteRaceLink(u"r-1"_s)); }, 20'000}),
    [](const auto &info) { return std::string(info.param.name); });
