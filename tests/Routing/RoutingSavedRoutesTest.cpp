// The routings saved on the account: the four calls against the stand-in server (two accounts,
// unknown ids, ids that would leave their path), and against a scripted server for the exact
// requests, the strict replies and the time limits on virtual time.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Routing/RoutingCompaction.h"
#include "Routing/RoutingFailure.h"
#include "Routing/RoutingSavedRoutes.h"
#include "Routing/RoutingWindy.h"
#include "Routing/Wire/RtISO8601.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <set>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Gives the same value at each call, so tests call it again to get the expected request instead of
// keeping a copy.
RoutingRequest savedPassage()
{
    RoutingRequest request;
    request.origin = {47.87, -3.91, u"Concarneau"_s};
    request.destination = {47.72, -4.0, u"Glénan"_s};
    request.departure = u"2026-07-05T08:00:00.000Z"_s;
    request.profiles = {RtRouteProfile::sailing};
    return request;
}

/** A result of one route of `count` points, a minute apart. */
RoutingResult savedResult(int count)
{
    RoutingResult result;
    result.requestId = u"req-1"_s;
    RtOptimizedRoute route;
    route.id = u"sailing"_s;
    route.departure = u"2026-07-05T08:00:00.000Z"_s;
    for (int i = 0; i < count; ++i) {
        RtRoutePoint point;
        // Moving every point a little makes a lost or swapped point visible when results are
        // compared.
        point.lat = 47.87 - i * 1e-4;
        point.lon = -3.91 - i * 1e-4;
        // The base is the route's departure, 2026-07-05T08:00Z, in milliseconds, so point 2 is at
        // 08:02. `i` is widened before the product, which would overflow an int from point 35,792
        // on.
        point.time = RtISO8601::string(qint64(1'783'238'400'000) + qint64(i) * 60'000);
        route.points.push_back(point);
    }
    result.routes.push_back(route);
    return result;
}

/** The French text of an API failure, or "ok" when the call succeeded. */
template<typename T>
QString savedOutcome(QCoro::Task<T> task)
{
    // Only an APIError becomes text; an exception of another type leaves the function and fails
    // the test.
    try {
        (void)TestAsync::await(std::move(task));
        return u"ok"_s;
    } catch (const APIError &error) {
        return error.localizedDescription();
    }
}

// Taken for calls without a value: on an equal match, a plain function wins over the template.
QString savedOutcome(QCoro::Task<> task)
{
    try {
        TestAsync::await(std::move(task));
        return u"ok"_s;
    } catch (const APIError &error) {
        return error.localizedDescription();
    }
}

/** One signed-in account of the stand-in server. */
struct SavedAccount
{
    // One client per account, so that both stay signed in side by side.
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
};

class SavedRoutesServerTest : public ::testing::Test
{
protected:
    // The order matters: the base URL comes first because the logins go to it, and the second
    // account has to exist before it can sign in. The check is an EXPECT, since a fatal assertion
    // cannot be used in a constructor.
    SavedRoutesServerTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(owner.client->login(server.demoEmail(), server.demoPassword()));
        (void)server.callTestHook(u"users"_s, {{u"email"_s, u"voisin@example.test"_s},
                                               {u"password"_s, u"Brise-de-mer-1"_s},
                                               {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
        (void)TestAsync::await(other.client->login(u"voisin@example.test"_s, u"Brise-de-mer-1"_s));
    }

    // Declared before the accounts, so it is destroyed after them and outlives their clients.
    DevServer server;
    SavedAccount owner;
    SavedAccount other;
};

} // namespace

TEST_F(SavedRoutesServerTest, CreateListRenameAndRemoveKeepTheServersRecord)
{
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, 1'783'238'400'000.0}});
    // 1,500 points are more than a saved result keeps, so the reply shows whether compaction took
    // place.
    const RtSavedRoute named = TestAsync::await(
        RoutingService::createSavedRoute(*owner.client, u"Glénan"_s, savedPassage(), savedResult(1'500)));
    EXPECT_TRUE(named.id.startsWith(u"sr-"_s)) << named.id.toStdString();
    // An id is used as one segment of a path, where a slash would start another.
    EXPECT_FALSE(named.id.contains(u'/'));
    EXPECT_EQ(named.name, u"Glénan"_s);
    EXPECT_EQ(named.createdAt, 1'783'238'400'000.0) << "times in milliseconds";
    EXPECT_EQ(named.updatedAt, named.createdAt);
    EXPECT_EQ(named.request, savedPassage());
    ASSERT_EQ(named.result.routes.size(), 1u);
    EXPECT_EQ(named.result.routes[0].points.size(), 1'200u) << "the result is saved compacted";
    // Compaction has to keep the last point, or the saved route would end before its arrival.
    EXPECT_EQ(named.result.routes[0].points.back(), savedResult(1'500).routes[0].points.back());

    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 1'000}});
    // The clock moved on by a second, so creation times alone decide the order of the list below.
    const RtSavedRoute unnamed = TestAsync::await(
        RoutingService::createSavedRoute(*owner.client, std::nullopt, savedPassage(), savedResult(3)));
    // Without a name the request carries no `name` member, as the scripted create test checks, so
    // this default is not something the client sends.
    EXPECT_EQ(unnamed.name, u"Routage"_s);
    EXPECT_NE(unnamed.id, named.id);

    std::vector<RtSavedRoute> listed = TestAsync::await(RoutingService::savedRoutes(*owner.client));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], unnamed) << "newest first";
    EXPECT_EQ(listed[1], named);

    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 5'000}});
    const RtSavedRoute renamed =
        TestAsync::await(RoutingService::renameSavedRoute(*owner.client, named.id, u"Glénan par l’ouest"_s));
    EXPECT_EQ(renamed.id, named.id);
    EXPECT_EQ(renamed.name, u"Glénan par l’ouest"_s);
    EXPECT_EQ(renamed.createdAt, named.createdAt);
    // The two advances of 1,000 and 5,000 ms add up. Renaming moves `updatedAt` and leaves
    // `createdAt` and the result alone.
    EXPECT_EQ(renamed.updatedAt, named.createdAt + 6'000);
    EXPECT_EQ(renamed.result, named.result);

    TestAsync::await(RoutingService::removeSavedRoute(*owner.client, unnamed.id));
    listed = TestAsync::await(RoutingService::savedRoutes(*owner.client));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], renamed);
    // Removing twice is an error, not a silent success.
    EXPECT_EQ(savedOutcome(RoutingService::removeSavedRoute(*owner.client, unnamed.id)), u"Ressource introuvable."_s)
        << "a removed route is gone";
}

TEST_F(SavedRoutesServerTest, ARouteIsReachedOnlyByItsOwnAccount)
{
    const RtSavedRoute mine = TestAsync::await(
        RoutingService::createSavedRoute(*owner.client, u"Glénan"_s, savedPassage(), savedResult(3)));
    EXPECT_TRUE(TestAsync::await(RoutingService::savedRoutes(*other.client)).empty());
    // The id is a real one, so the reply must not differ from the one for an unknown id, or it
    // would reveal that the route exists.
    EXPECT_EQ(savedOutcome(RoutingService::renameSavedRoute(*other.client, mine.id, u"Volé"_s)),
              u"Ressource introuvable."_s)
        << "another account's route answers as an unknown one";
    EXPECT_EQ(savedOutcome(RoutingService::removeSavedRoute(*other.client, mine.id)), u"Ressource introuvable."_s);
    // Apart from the first, these ids would change the path if they went into it as they are.
    // Several hold the real id, so a rename or removal that got through would hit the route and
    // show in the list below.
    for (const QString &id : {u"sr-0000000000000000"_s, QString(mine.id + u"/x"_s), QString(mine.id + u"/.."_s),
                              QString(u"../"_s + mine.id), u"%2E%2E"_s, QString(mine.id + u"%2F"_s)}) {
        EXPECT_EQ(savedOutcome(RoutingService::renameSavedRoute(*owner.client, id, u"Autre"_s)), u"Ressource introuvable."_s)
            << id.toStdString();
        EXPECT_EQ(savedOutcome(RoutingService::removeSavedRoute(*owner.client, id)), u"Ressource introuvable."_s)
            << id.toStdString();
    }
    // The id is the account's own here, so the blank name is what gets refused, with a text of its
    // own.
    EXPECT_EQ(savedOutcome(RoutingService::renameSavedRoute(*owner.client, mine.id, u"  "_s)),
              u"Le nom du routage est vide."_s);
    const std::vector<RtSavedRoute> kept = TestAsync::await(RoutingService::savedRoutes(*owner.client));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], mine) << "nothing above reached the route";
}

TEST_F(SavedRoutesServerTest, TheListIsPagedSummariesAndABodyIsReadByItsId)
{
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, 1'783'238'400'000.0}});
    // Kept in order of creation, the reverse of the order in which the list gives them.
    std::vector<RtSavedRoute> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(TestAsync::await(RoutingService::createSavedRoute(*owner.client, u"Glénan"_s, savedPassage(),
                                                                         savedResult(3 + i))));
        // two of them at the same millisecond: the cursor orders them by id
        if (i == 0)
            (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 1'000}});
    }
    // Asks for a page directly, because `savedRoutes` follows the pages itself and hides where one
    // ends. Without a cursor, `after` is left out of the query.
    const auto page = [this](std::optional<QString> after) {
        APIClient::Query query{{u"pageSize"_s, u"2"_s}};
        if (after)
            query.append({u"after"_s, *after});
        return TestAsync::await(owner.client->get<JSONValue>(u"account/routes"_s, query));
    };
    // Three routes at two a page make a page of two with a cursor, then a page of one without.
    const JSONValue first = page(std::nullopt);
    ASSERT_EQ((*first["routes"]).asArray()->size(), 2u);
    for (const JSONValue &summary : *(*first["routes"]).asArray()) {
        EXPECT_FALSE(summary["request"]) << "a summary holds no body";
        EXPECT_FALSE(summary["result"]);
    }
    const std::optional<QString> cursor = (*first["nextCursor"]).asString();
    ASSERT_TRUE(cursor);
    // The second page starts after the cursor. The cut falls between routes next to each other in
    // the list, so the cursor has to place them exactly, or one would be repeated or skipped.
    const JSONValue second = page(cursor);
    ASSERT_EQ((*second["routes"]).asArray()->size(), 1u);
    EXPECT_TRUE((*second["nextCursor"]).isNull()) << "the last page";
    std::vector<QString> ids;
    for (const JSONValue *list : {&first, &second})
        for (const JSONValue &summary : *(*(*list)["routes"]).asArray())
            ids.push_back(*summary["id"]->asString());
    // `made[0]` alone has the older time, so its place is certain. The other two share a
    // millisecond, and their order between themselves is not asserted.
    EXPECT_EQ(ids.back(), made[0].id) << "newest first";
    EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), 3u) << "each once across the pages";

    // Summaries hold no request or result, so equality with the created record shows that the full
    // body was read.
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoute(*owner.client, made[1].id)), made[1]);
    EXPECT_EQ(savedOutcome(RoutingService::savedRoute(*other.client, made[1].id)), u"Ressource introuvable."_s)
        << "another account's body answers as an unknown one";
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*owner.client)).size(), 3u);

    // Bad values are refused with a 400 and not corrected: sizes of 0 and 101, a number with a
    // letter behind it, and cursors that are cut short or start with another letter.
    for (const auto &[key, value] : {std::pair{u"pageSize"_s, u"0"_s}, std::pair{u"pageSize"_s, u"101"_s},
                                     std::pair{u"pageSize"_s, u"2x"_s}, std::pair{u"after"_s, u"c-"_s},
                                     std::pair{u"after"_s, u"c-12"_s}, std::pair{u"after"_s, u"x-1-sr"_s}}) {
        const APIError refused = TestAsync::awaitFailure<APIError>(
            owner.client->get<JSONValue>(u"account/routes"_s, APIClient::Query{{key, value}}));
        EXPECT_EQ(refused.status(), 400) << key.toStdString() << '=' << value.toStdString();
    }
}

namespace {

// Replies are queued by the test and requests are recorded, so what the client sends can be
// checked to the byte.
class SavedRoutesScriptedTest : public ::testing::Test
{
protected:
    SavedRoutesScriptedTest() { EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }

    [[nodiscard]] QByteArray savedRecord(const char *id) const
    {
        // Tests rely on these values: two points, and an `updatedAt` of 2. Callers wrap the record
        // in `{"route":...}`, the form in which a single routing is answered.
        RtSavedRoute record{QString::fromUtf8(id), u"Glénan"_s, savedPassage(), savedResult(2), 1.0, 2.0};
        return RoutingWire::encode(record);
    }

    // Declared before the client, so that it outlives it.
    ScriptedHttpServer server;
    APIClient client;
};

/** Where an id sends a rename and a removal: the exact target, or none when it never leaves. */
struct SavedIdCase
{
    const char *name;
    QString id;
    // The target as sent, still escaped and with the API's prefix.
    std::optional<QByteArray> target;

    friend void PrintTo(const SavedIdCase &row, std::ostream *os) { *os << row.name; }
};

// The parameter comes through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class SavedRouteIdTest : public SavedRoutesScriptedTest, public ::testing::WithParamInterface<SavedIdCase>
{
};

} // namespace

TEST_P(SavedRouteIdTest, AnIdIsOneSegmentOfTheRoutesPath)
{
    const SavedIdCase &row = GetParam();
    // One reply serves both calls: the rename reads the route in it, and the removal goes by the
    // status.
    server.setDefaultReply(ScriptedReply::json(200, "{\"route\":" + savedRecord("sr-1") + "}"));
    const QString renamed = savedOutcome(RoutingService::renameSavedRoute(client, row.id, u"Nouveau"_s));
    const QString removed = savedOutcome(RoutingService::removeSavedRoute(client, row.id));
    // These ids are refused before a connection is used, which the empty request log proves.
    if (!row.target) {
        EXPECT_EQ(renamed, u"Adresse du serveur invalide."_s);
        EXPECT_EQ(removed, u"Adresse du serveur invalide."_s);
        EXPECT_TRUE(server.requests().isEmpty()) << "nothing is sent";
        return;
    }
    EXPECT_EQ(renamed, u"ok"_s);
    EXPECT_EQ(removed, u"ok"_s);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].method, "PATCH");
    // Compared in its escaped form, since decoding would make `%2F` and a real slash look the
    // same.
    EXPECT_EQ(server.requests()[0].target, *row.target);
    EXPECT_EQ(server.requests()[0].body, R"({"name":"Nouveau"})");
    EXPECT_EQ(server.requests()[1].method, "DELETE");
    EXPECT_EQ(server.requests()[1].target, *row.target);
    EXPECT_TRUE(server.requests()[1].body.isEmpty());
}

// An id is escaped exactly once: `%2E%2E` is sent as `%252E%252E`, so decoding it gives back the
// same text, and `é` goes out as its two UTF-8 bytes. Escaping leaves dots as they are, so `.` and
// `..` would still move within the path, and an empty id would address the list itself; those
// three are not sent.
INSTANTIATE_TEST_SUITE_P(
    Ids, SavedRouteIdTest,
    ::testing::Values(SavedIdCase{"Plain", u"sr-1a2b"_s, "/api/v1/account/routes/sr-1a2b"},
                      SavedIdCase{"Slash", u"a/b"_s, "/api/v1/account/routes/a%2Fb"},
                      SavedIdCase{"ClimbsWithASlash", u"../profile"_s, "/api/v1/account/routes/..%2Fprofile"},
                      SavedIdCase{"EscapedDots", u"%2E%2E"_s, "/api/v1/account/routes/%252E%252E"},
                      SavedIdCase{"QueryAndFragment", u"a?b#c"_s, "/api/v1/account/routes/a%3Fb%23c"},
                      SavedIdCase{"Unicode", u"é"_s, "/api/v1/account/routes/%C3%A9"},
                      SavedIdCase{"Dot", u"."_s, std::nullopt}, SavedIdCase{"DotDot", u".."_s, std::nullopt},
                      SavedIdCase{"Empty", u""_s, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SavedRoutesScriptedTest, CreateSendsTheNameFirstAndTheResultCompacted)
{
    server.setDefaultReply(ScriptedReply::json(201, "{\"route\":" + savedRecord("sr-1") + "}"));
    // 1,201 points are one more than the 1,200 the other create test gets back, the smallest
    // excess that compaction has to remove.
    const RtSavedRoute stored =
        TestAsync::await(RoutingService::createSavedRoute(client, u"Glénan"_s, savedPassage(), savedResult(1'201)));
    EXPECT_EQ(stored.id, u"sr-1"_s);
    (void)TestAsync::await(RoutingService::createSavedRoute(client, std::nullopt, savedPassage(), savedResult(2)));
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest &named = server.requests()[0];
    EXPECT_EQ(named.method, "POST");
    EXPECT_EQ(named.target, "/api/v1/account/routes");
    EXPECT_EQ(named.header("Content-Type"), "application/json");
    // Checked on the raw bytes, because the order of the members is no longer visible once the
    // body is parsed.
    EXPECT_TRUE(named.body.startsWith(R"({"name":"Glénan","request":{)")) << named.body.left(80).toStdString();
    EXPECT_LT(named.body.indexOf("\"request\""), named.body.indexOf("\"result\""));
    const JSONValue sent = *JSONValue::from(named.body);
    EXPECT_EQ(JSONDecode::decode<RoutingRequest>((*sent["request"]).data()), savedPassage()) << "the request as it is";
    EXPECT_EQ(JSONDecode::decode<RoutingResult>((*sent["result"]).data()), RoutingService::compact(savedResult(1'201)));
    EXPECT_TRUE(server.requests()[1].body.startsWith(R"({"request":{)")) << "no name member without a name";
}

/** A page of the list, and how many routes it gives (none: the whole list fails). */
struct SavedListCase
{
    const char *name;
    // The word SUMMARY stands for a valid summary and is replaced by the test before the reply is
    // queued.
    QByteArray body;
    std::optional<size_t> count;

    friend void PrintTo(const SavedListCase &row, std::ostream *os) { *os << row.name; }
};

class SavedRoutesListTest : public SavedRoutesScriptedTest, public ::testing::WithParamInterface<SavedListCase>
{
};

TEST_P(SavedRoutesListTest, OneUnreadableSummaryFailsTheWholeList)
{
    const SavedListCase &row = GetParam();
    QByteArray body = row.body;
    // Replaces every occurrence, so the row `Two` lists the same route twice; a row without the
    // word is sent unchanged.
    body.replace("SUMMARY", R"({"id":"sr-1","name":"Glénan","createdAt":1,"updatedAt":2})");
    server.enqueue(ScriptedReply::json(200, body));
    if (row.count) {
        // Listing takes one request for the page and one more per summary for its body, so `Two`
        // needs three replies in all.
        for (size_t i = 0; i < *row.count; ++i)
            server.enqueue(ScriptedReply::json(200, "{\"route\":" + savedRecord("sr-1") + "}"));
        EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(client)).size(), *row.count);
        return;
    }
    // The failure must be of the decoding kind, whose text tells the user nothing about which
    // summary was at fault.
    const APIError error = TestAsync::awaitFailure<APIError>(RoutingService::savedRoutes(client));
    EXPECT_EQ(error.kind(), APIError::Kind::Decoding) << error.payload().toStdString();
    EXPECT_EQ(error.localizedDescription(), u"Réponse inattendue du serveur."_s);
    EXPECT_EQ(server.requests().size(), 1) << "no body is asked for";
}

// A missing `nextCursor` ends the list like a null one, and an unknown member such as `next` is
// not followed. A cursor that is a number fails the list instead of ending it early, which would
// hide the remaining routes.
INSTANTIATE_TEST_SUITE_P(
    Replies, SavedRoutesListTest,
    ::testing::Values(
        SavedListCase{"Empty", R"({"routes":[],"nextCursor":null})", 0},
        SavedListCase{"Two", R"({"routes":[SUMMARY,SUMMARY]})", 2},
        SavedListCase{"OtherMembersIgnored", R"({"routes":[SUMMARY],"next":"c-1"})", 1},
        SavedListCase{"OneWithoutCreatedAt", R"({"routes":[SUMMARY,{"id":"b","name":"n","updatedAt":1}]})", std::nullopt},
        SavedListCase{"OneWithATextTime", R"({"routes":[{"id":"b","name":"n","createdAt":"1","updatedAt":1}]})",
                      std::nullopt},
        SavedListCase{"OneNull", R"({"routes":[SUMMARY,null]})", std::nullopt},
        SavedListCase{"ACursorNotText", R"({"routes":[SUMMARY],"nextCursor":2})", std::nullopt},
        SavedListCase{"RoutesNull", R"({"routes":null})", std::nullopt},
        SavedListCase{"NoRoutes", R"({})", std::nullopt}, SavedListCase{"NotJSON", "<html>", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SavedRoutesScriptedTest, TheListFollowsItsPagesAndFetchesOnlyTheBodiesItLacks)
{
    // `sr-1` comes with the `updatedAt` of the cached copy below and another name; `sr-2` comes
    // with 9 where the cached copy has 4.
    server.enqueue(ScriptedReply::json(
        200, R"({"routes":[{"id":"sr-1","name":"Renommé","createdAt":1,"updatedAt":2},)"
             R"({"id":"sr-2","name":"Glénan","createdAt":1,"updatedAt":9}],"nextCursor":"c-1-sr-2"})"));
    server.enqueue(ScriptedReply::json(
        200, R"({"routes":[{"id":"sr-3","name":"Glénan","createdAt":0,"updatedAt":2}],"nextCursor":null})"));
    // Replies go out in the order they were queued, so this test also fixes the order of the
    // requests: both pages first, then the bodies of `sr-2` and `sr-3`.
    server.enqueue(ScriptedReply::json(200, "{\"route\":" + savedRecord("sr-2") + "}"));
    server.enqueue(ScriptedReply::json(404, R"({"error":"Ressource introuvable."})"));
    // The cached results have three points and the served record has two, so the result tells
    // where a body came from.
    RtSavedRoute cached{u"sr-1"_s, u"Glénan"_s, savedPassage(), savedResult(3), 1.0, 2.0};
    RtSavedRoute stale{u"sr-2"_s, u"Glénan"_s, savedPassage(), savedResult(3), 1.0, 4.0};

    const std::vector<RtSavedRoute> listed = TestAsync::await(RoutingService::savedRoutes(client, {cached, stale}));
    ASSERT_EQ(listed.size(), 2u) << "sr-3, gone before its body was read, is left out";
    EXPECT_EQ(listed[0].result, cached.result) << "a cached body of the same change is kept";
    EXPECT_EQ(listed[0].name, u"Renommé"_s) << "under the list's name";
    EXPECT_EQ(listed[1].result, savedResult(2)) << "a cached body of an older change is fetched again";

    // Two pages and two bodies: nothing is asked about `sr-1`, whose cached body is reused.
    ASSERT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests()[0].target, "/api/v1/account/routes");
    EXPECT_EQ(server.requests()[1].target, "/api/v1/account/routes?after=c-1-sr-2");
    EXPECT_EQ(server.requests()[2].target, "/api/v1/account/routes/sr-2");
    EXPECT_EQ(server.requests()[3].target, "/api/v1/account/routes/sr-3");

    // a body the server refuses otherwise fails the list, as a page that names itself again
    server.enqueue(ScriptedReply::json(200, R"({"routes":[{"id":"sr-4","name":"n","createdAt":1,"updatedAt":1}]})"));
    // Unlike the 404 above, which just drops its route, this status ends the listing with the
    // server's own text.
    server.enqueue(ScriptedReply::json(500, R"({"error":"Panne du serveur."})"));
    EXPECT_EQ(savedOutcome(RoutingService::savedRoutes(client)), u"Panne du serveur."_s);
    // Cursor `c-1` is given by the first page and again by the page it led to. Following it once
    // more would go round for ever, so it counts as an unreadable reply.
    server.enqueue(ScriptedReply::json(200, R"({"routes":[],"nextCursor":"c-1"})"));
    server.enqueue(ScriptedReply::json(200, R"({"routes":[],"nextCursor":"c-1"})"));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(RoutingService::savedRoutes(client)).kind(), APIError::Kind::Decoding);
}

TEST_F(SavedRoutesScriptedTest, AListCutShortFailsWithoutARoute)
{
    const QByteArray whole = R"({"routes":[{"id":"sr-1","name":"Glénan","createdAt":1,"updatedAt":2}],"nextCursor":null})";
    // Sends half of the body while the full size is announced, so the missing bytes are noticed by
    // the transfer itself and the failure is one of the network.
    server.enqueue(ScriptedReply::cutOff(200, whole.left(whole.size() / 2), whole.size()));
    const APIError cut = TestAsync::awaitFailure<APIError>(RoutingService::savedRoutes(client));
    EXPECT_TRUE(cut.isNetworkFailure()) << cut.localizedDescription().toStdString();
    // No size is announced here, so the closed connection looks like a normal end. The last two
    // characters are gone and the text stops at `nul`, which only the JSON reader can notice.
    server.enqueue(ScriptedReply::untilClose(200, whole.left(whole.size() - 2)));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(RoutingService::savedRoutes(client)).kind(), APIError::Kind::Decoding)
        << "a body that ends early without saying so does not read";
    const QByteArray body = "{\"route\":" + savedRecord("sr-1") + "}";
    // The list page arrives whole, so the failure can come only from the body fetched after it.
    server.enqueue(ScriptedReply::json(200, whole));
    server.enqueue(ScriptedReply::cutOff(200, body.left(body.size() / 2), body.size()));
    EXPECT_TRUE(TestAsync::awaitFailure<APIError>(RoutingService::savedRoutes(client)).isNetworkFailure())
        << "a routing's body cut short fails the list";
}

TEST_F(SavedRoutesScriptedTest, RemoveTakesAnySuccessWhateverItsBody)
{
    // The status alone decides: an empty body, one that is not JSON and a bare null all pass.
    for (ScriptedReply reply : {ScriptedReply::json(200, ""), ScriptedReply::json(204, ""),
                                ScriptedReply::json(200, "pas du JSON"), ScriptedReply::json(202, "null")}) {
        server.enqueue(reply);
        EXPECT_EQ(savedOutcome(RoutingService::removeSavedRoute(client, u"sr-1"_s)), u"ok"_s) << reply.status;
    }
    // For a failure the body does count, as the error text is taken from it.
    server.enqueue(ScriptedReply::json(500, R"({"error":"Panne du serveur."})"));
    EXPECT_EQ(savedOutcome(RoutingService::removeSavedRoute(client, u"sr-1"_s)), u"Panne du serveur."_s);
}

namespace {

/** A call of the account's routing services and the time limit it keeps, in milliseconds. */
struct AccountCallLimitCase
{
    const char *name;
    // Takes the client as an argument because the test makes its own, on its virtual clock, after
    // the row was built.
    std::function<QCoro::Task<QString>(APIClient &)> call;
    qint64 limitMs;
    // What the call gives once its limit has passed, either an error text or `absent`.
    QString timedOut;

    friend void PrintTo(const AccountCallLimitCase &row, std::ostream *os) { *os << row.name; }
};

/** Runs a call to its end and tells how it ended: "ok", "absent", or the French text of its failure. */
template<typename T>
QCoro::Task<QString> accountCallText(QCoro::Task<T> call)
{
    // Turns both failure types into text so that a row needs a single string to compare. The task
    // is taken by value and so lives in this coroutine's frame until it has finished.
    try {
        (void)co_await std::move(call);
        co_return u"ok"_s;
    } catch (const APIError &error) {
        co_return error.localizedDescription();
    } catch (const RoutingFailure &failure) {
        co_return failure.message;
    }
}

// For calls without a value; here APIError is the one type turned into text.
QCoro::Task<QString> accountCallText(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
        co_return u"ok"_s;
    } catch (const APIError &error) {
        co_return error.localizedDescription();
    }
}

RtOptimizedRoute limitRoute()
{
    // `savedResult` returns a temporary; the route is copied out of it before it goes away.
    return savedResult(2).routes[0];
}

class AccountCallLimitTest : public ::testing::TestWithParam<AccountCallLimitCase>
{
};

} // namespace

TEST_P(AccountCallLimitTest, AStalledServerEndsTheCallAtItsLimit)
{
    const AccountCallLimitCase &row = GetParam();
    // Declared first because the server and the client both use its clock, which has to outlive
    // them. With one shared clock, no real time has to pass before a limit is reached.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server(time.clock());
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    server.setDefaultReply(ScriptedReply::stall());
    APIClient client(time.clock());
    // Shared with the coroutine below, which may still be waiting when an ASSERT ends the test
    // early; a reference to a local would then dangle.
    auto text = std::make_shared<std::optional<QString>>();
    // Started without being awaited, because the test has to move the clock while the call waits.
    // The lambda captures nothing on purpose: the closure is gone after this statement, whereas
    // arguments taken by value stay in the coroutine's frame.
    [](QCoro::Task<QString> call, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
        *out = co_await std::move(call);
    }(row.call(client), text);
    // The clock must not move before the request has arrived, or time could pass that the call's
    // limit does not count.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    // With a limit of 20,000 ms this stops at 19,999; the single millisecond added below must then
    // end the call.
    time.advance(std::chrono::milliseconds(row.limitMs - 1));
    // Lets pending events run, so that a limit set too short would show in the next check.
    TestAsync::spin();
    EXPECT_FALSE(text->has_value()) << "still waiting a millisecond before its limit";
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return text->has_value(); }));
    // The first star goes through the shared pointer, the second through the optional.
    EXPECT_EQ(**text, row.timedOut);
}

// The limits differ by call: 60 s to create, 30 s to publish to Windy and 20 s for the others. A
// changed limit fails its row in either direction, as the test looks just before it and right at
// it.
INSTANTIATE_TEST_SUITE_P(
    Calls, AccountCallLimitTest,
    ::testing::Values(
        AccountCallLimitCase{"List",
                             [](APIClient &api) { return accountCallText(RoutingService::savedRoutes(api)); }, 20'000,
                             u"Le serveur ne répond pas."_s},
        AccountCallLimitCase{"Create",
                             [](APIClient &api) {
                                 return accountCallText(RoutingService::createSavedRoute(api, u"Glénan"_s, savedPassage(),
                                                                                          savedResult(2)));
                             },
                             60'000, u"Le serveur ne répond pas."_s},
        AccountCallLimitCase{"Rename",
                             [](APIClient &api) {
                                 return accountCallText(RoutingService::renameSavedRoute(api, u"sr-1"_s, u"Glénan"_s));
                             },
                             20'000, u"Le serveur ne répond pas."_s},
        AccountCallLimitCase{"Remove",
                             [](APIClient &api) { return accountCallText(RoutingService::removeSavedRoute(api, u"sr-1"_s)); },
                             20'000, u"Le serveur ne répond pas."_s},
        AccountCallLimitCase{"WindyShare",
                             [](APIClient &api) {
                                 return accountCallText(
                                     RoutingService::publishWindy(api, limitRoute(), u"Glénan"_s, 30, std::nullopt));
                             },
                             30'000, u"Le serveur ne répond pas."_s},
        AccountCallLimitCase{"WindyConfig",
                             [](APIClient &api) -> QCoro::Task<QString> {
                                 // This call does not report a timeout as an error: it gives no
                                 // value, which the row expects as `absent`. Nothing is caught
                                 // here, so if it threw, the text would stay unset and the test
                                 // would fail.
                                 const auto config = co_await RoutingService::windyConfig(api);
                                 co_return config ? u"ok"_s : u"absent"_s;
                             },
                             20'000, u"absent"_s}),
    [](const auto &info) { return std::string(info.param.name); });
