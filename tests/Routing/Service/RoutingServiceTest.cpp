/*
 * Runs the calls of RoutingService against a scripted page on a virtual clock, and checks what the
 * caller gets from each kind of reply, delay and cancellation. A reply set in the fixture passes
 * through the engine as an envelope and comes out as a value, a reading error or a RoutingFailure.
 * The fixture works on the engine shared by the whole program, so what a case installs there must
 * be taken out again at its end. Cases about time start the call first and then advance the clock
 * by hand, to just before a limit and then onto it. The last test uses an engine of its own to
 * show how names are shared out between page and native services.
 */
#include "Core/APIError.h"
#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Service/RoutingService.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <ostream>

using namespace std::chrono_literals;

namespace {

// The text must be valid JSON, as the result is dereferenced unchecked. Bare values such as 1 or
// null are accepted too.
JSONValue jsonOf(const QByteArray &text)
{
    return *JSONValue::from(text);
}

// Built afresh at each call with fixed values, so two passages are equal and what was sent can be
// compared with a new one.
RoutingRequest passage()
{
    RoutingRequest request;
    request.origin = {47.5, -3.2, QStringLiteral("Groix")};
    request.destination = {47.3, -2.6, QStringLiteral("Le Croisic")};
    request.departure = QStringLiteral("2026-05-01T08:00:00Z");
    request.boat = QStringLiteral("first-36");
    return request;
}

/**
 * The services engine with a scripted page: every service answers `answer` after `delay` on the
 * program's clock, and the calls are kept in order. A native service registered by a case is
 * removed at its end.
 */
class ScriptedServices : public ::testing::Test
{
protected:
    ScriptedServices()
    {
        engine.setReady(true);
        engine.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            // Noted before any delay, so a call that times out or is given up is still in the
            // list.
            calls.emplace_back(name, arguments);
            // Copied before the sleep: a call answers with what was set when it was made, even if
            // the case changes `answer` meanwhile.
            const JSONValue reply = answer;
            if (delay > 0ms)
                co_await Clock::shared().sleep(delay);
            co_return reply;
        });
    }
    // The engine outlives the fixture, and the page call holds `this`. Left in place, it would
    // reach a destroyed object at the next call, and a native service left behind would answer for
    // the page in later cases.
    ~ScriptedServices() override
    {
        // Registering an empty service removes the name, as the last test shows.
        for (const QString &name : natives)
            engine.registerNative(name, {});
        engine.setPageCall({});
    }
    void registerNative(const QString &name, MapEngine::NativeService service)
    {
        natives << name;
        engine.registerNative(name, std::move(service));
    }

    TestAsync::VirtualTime time;
    // A reference to the one engine that RoutingService calls, not an engine of the fixture's own.
    MapEngine &engine = MapEngine::services();
    JSONValue answer = jsonOf(R"({"ok":true,"value":null})");
    std::chrono::milliseconds delay = 0ms;
    std::vector<std::pair<QString, JSONValue>> calls;
    QStringList natives;
};

// What the answer of the page makes of a "route": a result, a reading error, or a failure.
struct EnvelopeCase
{
    const char *name;
    QByteArray answer;
    // Failure alone makes use of the members below; the other two outcomes need only the answer.
    enum { Result, ReadingError, Failure } outcome;
    // The defaults stand for a failure without that member, so a case spells out only what it
    // expects to find.
    QString message = {};
    std::optional<QString> code = {};
    std::optional<QString> requestId = {};
    // JSON text, parsed before the comparison. None means no diagnostics at all, which differs
    // from the JSON value false.
    std::optional<QByteArray> diagnostics = {};
    std::optional<double> retryAfterSeconds = {};
};

// Lets GoogleTest show a failing case by its name instead of its bytes.
void PrintTo(const EnvelopeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoutingServiceEnvelopeTest : public ScriptedServices, public ::testing::WithParamInterface<EnvelopeCase>
{
};

TEST_P(RoutingServiceEnvelopeTest, RouteReadsTheAnswer)
{
    const EnvelopeCase &c = GetParam();
    // Must come before the call, since the page takes the answer at the moment it is asked.
    answer = jsonOf(c.answer);
    switch (c.outcome) {
    case EnvelopeCase::Result:
        EXPECT_EQ(TestAsync::await(RoutingService::route(passage())).requestId, QStringLiteral("q1"));
        return;
    case EnvelopeCase::ReadingError:
        // An envelope that says ok but holds no readable result is told apart from a refusal: the
        // error is a JSONDecodeError, not a RoutingFailure.
        TestAsync::awaitFailure<JSONDecodeError>(RoutingService::route(passage()));
        return;
    case EnvelopeCase::Failure:
        break;
    }
    const RoutingFailure failure = TestAsync::awaitFailure<RoutingFailure>(RoutingService::route(passage()));
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.requestId, c.requestId);
    EXPECT_EQ(failure.diagnostics, c.diagnostics ? std::optional(jsonOf(*c.diagnostics)) : std::nullopt);
    EXPECT_EQ(failure.retryAfterSeconds, c.retryAfterSeconds);
    // Neither member is set from the envelope in any of these cases, whatever else the page says.
    EXPECT_FALSE(failure.httpRequestId);
    EXPECT_FALSE(failure.isLocal);
}

// The message used when the envelope has no error text: the member is missing, is not text, or the
// reply is not an object.
const QString kImpossible = QStringLiteral("Opération impossible.");

// Success takes a true `ok`: 1 and "true" are both failures, even beside a value. Members of the
// wrong type are dropped one by one and the others kept, so OkOfOne still has its code. An empty
// error text stays empty and is not replaced by the default. Null diagnostics count as none, while
// false is kept. An envelope inside a list is not looked into.
INSTANTIATE_TEST_SUITE_P(
    Answers, RoutingServiceEnvelopeTest,
    ::testing::Values(
        EnvelopeCase{"ValueBesideAnErrorIsTheResult", R"({"ok":true,"value":{"requestId":"q1"},"error":"X"})",
                     EnvelopeCase::Result},
        EnvelopeCase{"OkWithoutValueIsAReadingError", R"({"ok":true})", EnvelopeCase::ReadingError},
        EnvelopeCase{"EveryMember",
                     R"({"ok":false,"error":"X","code":"C","requestId":"R","diagnostics":{"a":1},"retryAfterSeconds":30})",
                     EnvelopeCase::Failure, QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("R"),
                     QByteArray(R"({"a":1})"), 30.0},
        EnvelopeCase{"EmptyErrorTextStays", R"({"ok":false,"error":""})", EnvelopeCase::Failure, QString()},
        EnvelopeCase{"MembersOfTheWrongType",
                     R"({"ok":false,"error":{},"code":42,"requestId":7,"retryAfterSeconds":"30","diagnostics":null})",
                     EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"FalseDiagnosticsStay", R"({"ok":false,"diagnostics":false})", EnvelopeCase::Failure, kImpossible,
                     std::nullopt, std::nullopt, QByteArray("false")},
        EnvelopeCase{"ValueWithoutOk", R"({"value":{"requestId":"q1"}})", EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"OkOfOne", R"({"ok":1,"value":{"requestId":"q1"},"code":"C"})", EnvelopeCase::Failure,
                     kImpossible, QStringLiteral("C")},
        EnvelopeCase{"OkOfText", R"({"ok":"true","error":"E"})", EnvelopeCase::Failure, QStringLiteral("E")},
        EnvelopeCase{"EmptyObject", R"({})", EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"List", R"([{"ok":true,"error":"E","code":"C"}])", EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"Text", R"("ok")", EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"Number", R"(1)", EnvelopeCase::Failure, kImpossible},
        EnvelopeCase{"Null", R"(null)", EnvelopeCase::Failure, kImpossible}),
    [](const ::testing::TestParamInfo<EnvelopeCase> &info) { return std::string(info.param.name); });

using RoutingServiceCallTest = ScriptedServices;

TEST_F(RoutingServiceCallTest, ArgumentsGoAsDataUnderTheirNames)
{
    // The answer changes with the shape each call decodes: a list for places and boats, an object
    // for the next three, a result for the route.
    answer = jsonOf(R"({"ok":true,"value":[]})");
    // The spaces around the text must arrive as typed: the call does no trimming of its own.
    TestAsync::await(RoutingService::geocode(QStringLiteral("  Port-Tudy ")));
    TestAsync::await(RoutingService::boats());
    answer = jsonOf(R"({"ok":true,"value":{}})");
    TestAsync::await(RoutingService::weatherModelUpdates());
    TestAsync::await(RoutingService::offlineStatus());
    TestAsync::await(RoutingService::weatherCatalog());
    answer = jsonOf(R"({"ok":true,"value":{"requestId":"q1"}})");
    TestAsync::await(RoutingService::route(passage()));

    // Stops the test here if a call is missing, as the entries are then read by index.
    ASSERT_EQ(calls.size(), 6u);
    const std::vector<std::pair<QString, QByteArray>> expected{
        {QStringLiteral("geocode"), R"({"query":"  Port-Tudy "})"},
        {QStringLiteral("routingBoats"), "{}"},
        {QStringLiteral("weatherModelUpdates"), "{}"},
        {QStringLiteral("routingOfflineStatus"), "{}"},
        {QStringLiteral("weatherCatalog"), R"({"offlineFallback":true})"},
    };
    // Covers the first five calls; the sixth, the route, is compared below with the tree
    // RoutingWire makes of an equal passage.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].first, expected[i].first);
        EXPECT_EQ(calls[i].second, jsonOf(expected[i].second)) << calls[i].second.data().toStdString();
    }
    EXPECT_EQ(calls[5].first, QStringLiteral("route"));
    const JSONValue *request = calls[5].second["request"];
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, RoutingWire::tree(passage()));
}

TEST_F(RoutingServiceCallTest, BestStartSendsTheRequestAndTheQuery)
{
    // A refusal is enough here, as the arguments are already noted when it comes back. It also
    // shows that bestStart reads failures as route does.
    answer = jsonOf(R"({"ok":false,"error":"Balayage impossible.","code":"NO_WINDOW"})");
    RtBestStartQuery query;
    query.window.start = QStringLiteral("2026-05-01T06:00:00Z");
    query.window.end = QStringLiteral("2026-05-02T06:00:00Z");
    query.window.stepMinutes = 180;
    const RoutingFailure failure =
        TestAsync::awaitFailure<RoutingFailure>(RoutingService::bestStart(passage(), query));
    EXPECT_EQ(failure.code, QStringLiteral("NO_WINDOW"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, JSONValue::object({{"request", RoutingWire::tree(passage())},
                                                  {"query", RoutingWire::tree(query)}}));
}

TEST_F(RoutingServiceCallTest, AnUnwritableRequestAsksNothing)
{
    RoutingRequest request = passage();
    // JSON has no way to write NaN, so the request cannot be put into words for the page. The call
    // must fail with an APIError before the engine is asked.
    request.efficiency = std::numeric_limits<double>::quiet_NaN();
    TestAsync::awaitFailure<APIError>(RoutingService::route(request));
    EXPECT_TRUE(calls.empty());
}

TEST_F(RoutingServiceCallTest, TheTwoQuietCallsGiveNoneOnAnyFailure)
{
    // The same answer that is a reading error for a route gives no status here, and a JSON null
    // for the catalogue, which is a value and not none.
    answer = jsonOf(R"({"ok":true})");
    EXPECT_EQ(TestAsync::await(RoutingService::offlineStatus()), std::nullopt);
    EXPECT_EQ(TestAsync::await(RoutingService::weatherCatalog()), std::optional(JSONValue(nullptr)));
    for (const QByteArray &text : {QByteArray(R"({"ok":false,"error":"E"})"), QByteArray(R"({"ok":true,"value":7})"),
                                   QByteArray("[]")}) {
        answer = jsonOf(text);
        EXPECT_EQ(TestAsync::await(RoutingService::offlineStatus()), std::nullopt) << text.constData();
        // Leaves out the answer whose value is 7: it cannot be read as a status, but the catalogue
        // is handed over as it stands, so there it would not be a failure.
        if (text.contains("false") || text == "[]") {
            EXPECT_EQ(TestAsync::await(RoutingService::weatherCatalog()), std::nullopt) << text.constData();
        }
    }
    engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
        throw EngineError(QStringLiteral("La carte a été rechargée avant de répondre."));
        // Cannot be reached, but makes the lambda a coroutine. Without it the exception would
        // leave the plain call at once instead of coming out of the awaited task.
        co_return JSONValue();
    });
    EXPECT_EQ(TestAsync::await(RoutingService::offlineStatus()), std::nullopt);
    EXPECT_EQ(TestAsync::await(RoutingService::weatherCatalog()), std::nullopt);
}

// The page would answer after 200 s, well past the limit, so the failure must come from the limit
// itself: still waiting one millisecond before it, failed exactly on it.
TEST_F(RoutingServiceCallTest, ALateRouteFailsAtTheTimeLimit)
{
    delay = 200s;
    answer = jsonOf(R"({"ok":true,"value":{"requestId":"late"}})");
    const auto outcome = TestAsync::start<RoutingFailure>(RoutingService::route(passage()));
    time.advance(RoutingService::kTimeLimit - 1ms);
    EXPECT_FALSE(outcome->done);
    time.advance(1ms);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->message, RoutingService::kTimeoutText);
    EXPECT_EQ(outcome->error->code, RoutingService::kTimeoutCode);
    // Nothing of the page's reply has been read at this point, so the failure has neither request
    // id nor diagnostics.
    EXPECT_FALSE(outcome->error->requestId);
    EXPECT_FALSE(outcome->error->diagnostics);
    EXPECT_FALSE(outcome->error->isLocal);
    // Takes the clock past the page's 200 s, so its answer arrives at a call that has already
    // failed.
    time.advance(200s); // the late answer changes nothing
    EXPECT_EQ(outcome->error->code, RoutingService::kTimeoutCode);
}

// The limit runs from the call, not from the moment the page is ready. The page loads for 100 s
// and would answer at 130 s; at 118 s the call has already failed. Counted from the end of the
// load, only 18 s would have passed and the call would still be waiting.
TEST_F(RoutingServiceCallTest, ThePageLoadCountsAgainstTheLimit)
{
    engine.setReady(false);
    delay = 30s;
    answer = jsonOf(R"({"ok":true,"value":{"requestId":"q1"}})");
    const auto outcome = TestAsync::start<RoutingFailure>(RoutingService::route(passage()));
    time.advance(100s);
    engine.setReady(true);
    time.advance(18s);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, RoutingService::kTimeoutCode);
}

TEST_F(RoutingServiceCallTest, AnAnswerWithinTheLimitIsTheResult)
{
    // Together with the case above this holds the limit between two bounds: an answer at 117 s is
    // still in time, and by 118 s the call is over. Changing the limit means changing these
    // numbers.
    delay = 117s;
    answer = jsonOf(R"({"ok":true,"value":{"requestId":"q1"}})");
    auto result = std::make_shared<std::optional<RoutingResult>>();
    // The result goes through a shared pointer passed as a parameter, so the coroutine needs
    // nothing from the lambda, which is gone after this statement.
    [](std::shared_ptr<std::optional<RoutingResult>> out) -> QCoro::Task<> {
        *out = co_await RoutingService::route(passage());
    }(result);
    time.advance(117s);
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->requestId, QStringLiteral("q1"));
    // Moves the clock to 127 s, past the limit, with the call already finished.
    time.advance(10s);
}

/** A native service that waits until told to stop, and says when it was. */
MapEngine::NativeService endlessService(std::shared_ptr<bool> stopped)
{
    return [stopped](JSONValue, CancelToken cancel) -> QCoro::Task<JSONValue> {
        // Set before the sleep begins, so a cancellation during the wait is noted.
        const CancelToken::Registration registration = cancel.onCancel([stopped] { *stopped = true; });
        // The cancellation is swallowed and a good envelope returned after it. A caller that gave
        // up must still get its own timeout or cancellation, and not this late success.
        try {
            // Far longer than the limits tested, so the wait ends only through the token.
            co_await Clock::shared().sleep(24h, cancel);
        } catch (const CancelledError &) {
        }
        co_return JSONValue::object({{"ok", true}, {"value", JSONValue(JSONValue::Array{})}});
    };
}

TEST_F(RoutingServiceCallTest, GivingUpStopsTheNativeWork)
{
    auto routeStopped = std::make_shared<bool>(false);
    auto geocodeStopped = std::make_shared<bool>(false);
    registerNative(QStringLiteral("route"), endlessService(routeStopped));
    registerNative(QStringLiteral("geocode"), endlessService(geocodeStopped));

    // a timed call at its limit
    const auto timed = TestAsync::start<RoutingFailure>(RoutingService::route(passage()));
    time.advance(RoutingService::kTimeLimit);
    ASSERT_TRUE(timed->done);
    EXPECT_EQ(timed->error->code, RoutingService::kTimeoutCode);
    // The limit does not merely abandon the call: it must also cancel the token given to the
    // native service.
    EXPECT_TRUE(*routeStopped);

    // an untimed call at the engine's own call limit, with a French failure
    const auto untimed = TestAsync::start<EngineError>(RoutingService::geocode(QStringLiteral("Brest")));
    time.advance(MapEngine::kCallLimit - 1ms);
    EXPECT_FALSE(untimed->done);
    time.advance(1ms);
    ASSERT_TRUE(untimed->done);
    ASSERT_TRUE(untimed->error);
    EXPECT_EQ(untimed->error->message(), QStringLiteral("La carte ne répond pas."));
    EXPECT_TRUE(*geocodeStopped);
    EXPECT_TRUE(calls.empty()); // a native name never reaches the page
}

TEST_F(RoutingServiceCallTest, ACancelledCallerEndsTimedAndUntimedCallsAtOnce)
{
    // A route has the service's own limit around it and the boats do not, so the two take
    // different paths to the engine. Each pass has a fresh token and flag, as a cancelled token
    // would end the second call at its start.
    for (const bool timed : {true, false}) {
        auto stopped = std::make_shared<bool>(false);
        const QString name = timed ? QStringLiteral("route") : QStringLiteral("routingBoats");
        registerNative(name, endlessService(stopped));
        CancelToken cancel;
        // The wrappers drop the result, so both branches have the one type QCoro::Task<>, which
        // the conditional needs. The token is a parameter, so it lives in the coroutine and not in
        // the lambda.
        const auto outcome = TestAsync::start<CancelledError>(
            timed ? [](CancelToken c) -> QCoro::Task<> { co_await RoutingService::route(passage(), c); }(cancel)
                  : [](CancelToken c) -> QCoro::Task<> { co_await RoutingService::boats(c); }(cancel));
        // Puts the call well into its wait, yet far from either limit, so only the cancellation
        // can end it.
        time.advance(5s);
        cancel.cancel();
        // Runs the pending work without moving the clock: the call must end now and not at some
        // later timer.
        TestAsync::spin();
        EXPECT_TRUE(outcome->done) << timed;
        EXPECT_TRUE(outcome->error) << timed;
        EXPECT_TRUE(*stopped) << timed;
    }
}

TEST_F(RoutingServiceCallTest, ACancelledCallerLeavesTheSilentPageBehind)
{
    // The page call takes a name and arguments but no token, so it cannot be told to stop and
    // sleeps on. The caller must be released all the same, without waiting out the hour.
    delay = 1h;
    CancelToken cancel;
    const auto outcome = TestAsync::start<CancelledError>(
        [](CancelToken c) -> QCoro::Task<> { co_await RoutingService::weatherModelUpdates(c); }(cancel));
    cancel.cancel();
    TestAsync::spin();
    EXPECT_TRUE(outcome->done);
    EXPECT_TRUE(outcome->error);
}

/** A page-less engine of its own: which names reach its page, and which its native services answer. */
TEST(MapEngineNativeTest, ARegisteredNameNeverReachesThePage)
{
    MapEngine engine(QStringLiteral("native"));
    QStringList reached;
    engine.setPageCall([&reached](QString name, JSONValue) -> QCoro::Task<JSONValue> {
        reached << name;
        co_return JSONValue::object({{"ok", true}, {"value", QStringLiteral("page")}});
    });
    engine.setReady(true);
    JSONValue seen;
    engine.registerNative(QStringLiteral("routingBoats"), [&seen](JSONValue arguments, CancelToken) -> QCoro::Task<JSONValue> {
        seen = arguments;
        co_return JSONValue::object({{"ok", true}, {"value", QStringLiteral("native")}});
    });

    // The native reply is an envelope like the page's, and serviceValue opens both in the same
    // way. The arguments must reach the service unchanged.
    EXPECT_EQ(TestAsync::await(engine.serviceValue(QStringLiteral("routingBoats"), JSONValue::object({{"k", 1}}))),
              JSONValue(QStringLiteral("native")));
    EXPECT_EQ(seen, JSONValue::object({{"k", 1}}));
    EXPECT_EQ(TestAsync::await(engine.serviceValue(QStringLiteral("geocode"), JSONValue(JSONValue::Object{}))),
              JSONValue(QStringLiteral("page")));
    EXPECT_EQ(reached, QStringList{QStringLiteral("geocode")});

    // Once the name is removed, the next call under it goes to the page again. The fixture above
    // depends on this to clean the shared engine.
    engine.registerNative(QStringLiteral("routingBoats"), {});
    TestAsync::await(engine.call(QStringLiteral("routingBoats"), JSONValue(JSONValue::Object{})));
    EXPECT_EQ(reached, (QStringList{QStringLiteral("geocode"), QStringLiteral("routingBoats")}));
}

} // namespace
