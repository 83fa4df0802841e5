// The logbook's calls as sent and read, against the scripted server, and the retry rule.

#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Logbook/LogbookAPI.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sends logbook calls through an APIClient to a scripted HTTP server, then compares the recorded
// request and the decoded result with what is expected. The fixture points the application's base
// URL at the server before a test and resets it afterwards; a test scripts a reply, awaits a call
// and reads back the last request. Calls that must fail are awaited as an APIError, whose kind is
// compared. Two parameterised tables cover the fallback of the position source and the errors
// worth another try; the second needs no server.
const QByteArray kEntryReply = R"({"entry":{"id":"e1","occurredAt":5,"revision":2}})";

class LogbookAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes any session stored by an earlier run, so that it cannot carry over into this
        // test.
        Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no call goes to some
        // other base URL.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Serves the tests that script no reply of their own: creating, correcting and archiving
        // all read an entry wrapped in "entry".
        server.setDefaultReply(ScriptedReply::json(200, kEntryReply));
    }
    // The base URL is set through a static call and would otherwise outlive the fixture.
    void TearDown() override { AppConfig::resetBaseURL(); }

    // Needs at least one recorded request, so call it only after awaiting a call.
    [[nodiscard]] const RecordedRequest &last() const { return server.requests().back(); }
    // A body that does not parse becomes a default JSONValue, so the comparison in the test
    // reports it.
    [[nodiscard]] JSONValue lastBody() const { return JSONValue::from(last().body).value_or(JSONValue()); }

    // Declared before the client, so it is built first and destroyed last: the server is still
    // there while the client is torn down.
    ScriptedHttpServer server;
    APIClient client;
};

TEST_F(LogbookAPITest, DayRangesAreClampedAndIdsStayOneSegment)
{
    server.setDefaultReply(ScriptedReply::json(200, "[]"));
    // The day count is held to 1 to 4000: 0 and -5 go out as 1, 30 is unchanged and 4001 becomes
    // 4000.
    for (const auto &[days, sent] : std::vector<std::pair<int, QByteArray>>{{0, "1"}, {-5, "1"}, {30, "30"}, {4001, "4000"}}) {
        (void)TestAsync::await(LogbookAPI::days(client, u"v/../x"_s, days));
        // The slashes of the id are percent-encoded, so "v/../x" cannot split into further
        // segments or climb the path.
        EXPECT_EQ(last().target, "/api/v1/vessels/v%2F..%2Fx/logbook?days=" + sent);
    }
    (void)TestAsync::await(LogbookAPI::navigations(client, u"v1"_s, 90));
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/navigations?days=90");
}

TEST_F(LogbookAPITest, AListThatIsNotAnArrayDoesNotDecode)
{
    // Valid JSON of the wrong shape: the failure must come from decoding, not from parsing or from
    // the status.
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    const auto error = TestAsync::awaitFailure<APIError>(LogbookAPI::navigations(client, u"v1"_s, 90));
    EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
}

TEST_F(LogbookAPITest, CreatingSendsOneFlatObjectWithTheId)
{
    LogbookEntryDraft draft;
    draft.category = LogbookCategory::sails;
    draft.action = u"reef"_s;
    draft.occurredAt = 42;
    const LogbookEntry entry = TestAsync::await(LogbookAPI::postEntry(client, u"v1"_s, {u"id-1"_s, draft}));
    // The returned entry is the one in the reply, "e1", and not a copy of what was sent under
    // "id-1".
    EXPECT_EQ(entry.id, u"e1"_s);
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/entries");
    const JSONValue body = lastBody();
    EXPECT_EQ(*body[u"id"], JSONValue(u"id-1"_s));
    EXPECT_EQ(*body[u"category"], JSONValue(u"sails"_s));
    // A latitude left unset in the draft is still sent, as an explicit null.
    EXPECT_TRUE(body[u"lat"]->isNull());

    // Even with a success status, an entry at the top level, without its "entry" wrapper, is
    // refused.
    server.setDefaultReply(ScriptedReply::json(201, R"({"id":"e1","occurredAt":5})"));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(LogbookAPI::postEntry(client, u"v1"_s, {u"id-1"_s, draft})).kind(),
              APIError::Kind::Decoding);
}

TEST_F(LogbookAPITest, CorrectingSendsTheExpectedRevisionBesideTheDraft)
{
    LogbookEntry entry;
    entry.id = u"e/1"_s;
    // The revision of the entry passed in is what goes out as expectedRevision; the draft carries
    // none.
    entry.revision = 3;
    LogbookEntryDraft draft;
    draft.note = u"corrigé"_s;
    (void)TestAsync::await(LogbookAPI::updateEntry(client, u"v1"_s, entry, draft));
    EXPECT_EQ(last().method, "PUT");
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/entries/e%2F1");
    EXPECT_EQ(*lastBody()[u"expectedRevision"], JSONValue(3));
    // The note sits at the same level as expectedRevision, so the draft's members are not nested
    // under a key of their own.
    EXPECT_EQ(*lastBody()[u"note"], JSONValue(u"corrigé"_s));
}

TEST_F(LogbookAPITest, ArchivingSendsOnlyTheReasonEvenEmpty)
{
    LogbookEntry entry;
    entry.id = u"e1"_s;
    (void)TestAsync::await(LogbookAPI::deleteEntry(client, u"v1"_s, entry, QString()));
    EXPECT_EQ(last().method, "DELETE");
    // Compares the whole object, so any further member in the body would fail the test. The reason
    // is present even when it is empty.
    EXPECT_EQ(lastBody(), JSONValue::object({{u"reason", JSONValue(QString())}}));
}

TEST_F(LogbookAPITest, DeletingANavigationSendsNoBodyAndReadsNone)
{
    // The await below would throw if the reply were parsed, so unreadable text shows that a
    // success status is enough.
    server.setDefaultReply(ScriptedReply::json(200, "not json"));
    TestAsync::await(LogbookAPI::deleteNavigation(client, u"v1"_s, u"n1"_s));
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/navigations/n1");
    EXPECT_TRUE(last().body.isEmpty());
}

TEST_F(LogbookAPITest, JournalQueryItemsInOrder)
{
    server.setDefaultReply(ScriptedReply::json(200, R"({"start":1,"end":2})"));
    (void)TestAsync::await(LogbookAPI::journal(client, u"v1"_s, 1, 2, 6, std::nullopt, std::nullopt));
    // The two optional arguments leave no trace in the query when they are nullopt, not even an
    // empty item.
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/journal?start=1&end=2&cadence=6");
    const auto [journal, bytes] =
        TestAsync::await(LogbookAPI::journal(client, u"v1"_s, 1, 2, 12, u"auto"_s, u"day:2025-03-03"_s));
    // The colon of the scope is encoded as %3A while its hyphens stay as they are.
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/journal?start=1&end=2&cadence=12&source=auto&scope=day%3A2025-03-03");
    // The call also hands back the reply's bytes unchanged, beside the decoded journal.
    EXPECT_EQ(bytes, R"({"start":1,"end":2})");
    EXPECT_EQ(journal.end, 2);

    // A journal without its end does not decode; no default is filled in.
    server.setDefaultReply(ScriptedReply::json(200, R"({"start":1})"));
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(
                  LogbookAPI::journal(client, u"v1"_s, 1, 2, 6, std::nullopt, std::nullopt)).kind(),
              APIError::Kind::Decoding);
}

// One scripted reply and the source it must give. The name also becomes the test's suffix, so it
// must be unique and made of letters and digits.
struct SourceCase
{
    std::string name;
    ScriptedReply reply;
    QString source;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.name; }
};

// Inherits the server and client set-up and adds the parameter, so each case runs against a fresh
// fixture.
class LogbookSourceTest : public LogbookAPITest, public ::testing::WithParamInterface<SourceCase>
{
};

TEST_P(LogbookSourceTest, NeverFails)
{
    server.setDefaultReply(GetParam().reply);
    EXPECT_EQ(TestAsync::await(LogbookAPI::positionSource(client, u"v1"_s)), GetParam().source);
}

// An absent or null source, an error status (500 or 401) and an unreadable body all give "auto".
// An empty text is a value the server did send, so it is passed on and not replaced.
INSTANTIATE_TEST_SUITE_P(Replies, LogbookSourceTest,
                         ::testing::Values(SourceCase{"EmptyObject", ScriptedReply::json(200, "{}"), u"auto"_s},
                                           SourceCase{"Null", ScriptedReply::json(200, R"({"positionSource":null})"), u"auto"_s},
                                           SourceCase{"EmptyText", ScriptedReply::json(200, R"({"positionSource":""})"), QString()},
                                           SourceCase{"Named", ScriptedReply::json(200, R"({"positionSource":"nmea"})"), u"nmea"_s},
                                           SourceCase{"ServerError", ScriptedReply::json(500, "{}"), u"auto"_s},
                                           SourceCase{"NotJSON", ScriptedReply::json(200, "<html>"), u"auto"_s},
                                           SourceCase{"SessionEnded", ScriptedReply::json(401, "{}"), u"auto"_s}),
                         [](const auto &info) { return info.param.name; });

TEST_F(LogbookAPITest, ProfileAndVoyageAreSentBare)
{
    server.setDefaultReply(ScriptedReply::json(200, R"({"profile":{"name":"Alizé"}})"));
    LogbookVesselProfile profile;
    profile.name = u"Alizé"_s;
    EXPECT_EQ(TestAsync::await(LogbookAPI::putProfile(client, u"v1"_s, profile)).name, u"Alizé"_s);
    // The request has the name at the top level, whereas the reply wraps the profile in "profile".
    EXPECT_EQ(*lastBody()[u"name"], JSONValue(u"Alizé"_s));

    const QByteArray voyage = R"({"sheet":{"skipper":"Ana"},"saved":true,"extra":1})";
    server.setDefaultReply(ScriptedReply::json(200, voyage));
    LogbookVoyageSheet sheet;
    sheet.skipper = u"Ana"_s;
    const auto [state, raw] = TestAsync::await(LogbookAPI::putVoyage(client, u"v1"_s, u"nav:n1"_s, sheet));
    EXPECT_EQ(last().target, "/api/v1/vessels/v1/logbook/voyage?scope=nav%3An1");
    EXPECT_EQ(*lastBody()[u"skipper"], JSONValue(u"Ana"_s));
    EXPECT_TRUE(state.saved);
    // The raw value keeps members the decoded state may not know, here "extra", so it is compared
    // with the complete reply.
    EXPECT_EQ(raw, *JSONValue::from(voyage));
}

struct RetryCase
{
    std::string name;
    APIError error;
    bool retryable;
    friend void PrintTo(const RetryCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookRetryRuleTest : public ::testing::TestWithParam<RetryCase>
{
};

TEST_P(LogbookRetryRuleTest, DecidesAnotherTry)
{
    EXPECT_EQ(LogbookErrors::isRetryable(std::make_exception_ptr(GetParam().error)), GetParam().retryable);
}

// Conflict, refused content, not found and undecodable replies would fail again, so they are
// final. Timeouts, throttling, server errors, lost connections and cancellation may pass. 401 and
// 403 also count as retryable, unlike 400, so the rule is not simply "4xx is final".
INSTANTIATE_TEST_SUITE_P(
    Errors, LogbookRetryRuleTest,
    ::testing::Values(RetryCase{"Conflict", APIError::server(409, u"x"_s), false},
                      RetryCase{"Unprocessable", APIError::server(422, u"x"_s), false},
                      RetryCase{"BadRequest", APIError::server(400, u"x"_s), false},
                      RetryCase{"NotFoundWithText", APIError::server(404, u"x"_s), false},
                      RetryCase{"NotFound", APIError::notFound(), false},
                      RetryCase{"Decoding", APIError::decoding(u"x"_s), false},
                      RetryCase{"ServerError", APIError::server(500, u"x"_s), true},
                      RetryCase{"Unavailable", APIError::server(503, u"x"_s), true},
                      RetryCase{"RequestTimeout", APIError::server(408, u"x"_s), true},
                      RetryCase{"TooMany", APIError::server(429, u"x"_s), true},
                      RetryCase{"Unauthorized", APIError::unauthorized(), true},
                      RetryCase{"Forbidden", APIError::forbidden(), true},
                      RetryCase{"Offline", APIError::offline(), true},
                      RetryCase{"Cancelled", APIError::cancelled(), true},
                      RetryCase{"Transport", APIError::transport(u"Le serveur ne répond pas."_s), true}),
    [](const auto &info) { return info.param.name; });

// An exception that is not an APIError does not escape or count as final: a plain runtime_error
// comes out as retryable.
TEST(LogbookRetryRuleTest, AnyOtherErrorIsMappedFirst)
{
    EXPECT_TRUE(LogbookErrors::isRetryable(std::make_exception_ptr(std::runtime_error("connection lost"))));
}

} // namespace
