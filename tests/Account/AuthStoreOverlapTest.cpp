// Restore, sign-out and sign-in overlapping: a server reply held back on the virtual clock
// arrives after the user moved on, and a second sign-out comes while the first one waits.

#include "AuthStoreFixture.h"

#include "Core/Async.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The two accounts share no id, address or vessel, so any mix of old and new state shows up in a
// comparison.
constexpr char kUserA[] = R"({"id":"u1","email":"a@b.c","firstName":"A","lastName":"B","displayName":"A B",)"
                          R"("vessels":[{"id":"v1","name":"Alizé"}]})";
constexpr char kUserB[] = R"({"id":"u2","email":"c@d.e","firstName":"C","lastName":"D","displayName":"C D",)"
                          R"("vessels":[{"id":"w1","name":"Zéphyr"}]})";

// Splices the text in unparsed, so `user` must itself be valid JSON: kUserA gives
// {"user":{"id":"u1",...}}.
QByteArray envelope(const char *user)
{
    return QByteArray(R"({"user":)") + user + '}';
}

/** Starts `task` without waiting; `done` becomes true when it ends. */
void start(QCoro::Task<> task, bool &done)
{
    // The task and the flag go in as parameters because a coroutine keeps those in its own frame,
    // while captures would die with this temporary lambda. `done` must outlive the task, and stays
    // false if the task throws.
    Async::spawn([](QCoro::Task<> inner, bool *flag) -> QCoro::Task<> {
        co_await std::move(inner);
        *flag = true;
    }(std::move(task), &done));
}

bool asksForADeviceKey(const ScriptedHttpServer &server)
{
    for (const RecordedRequest &request : server.requests()) {
        if (request.target.endsWith("/device-key"))
            return true;
    }
    return false;
}

/** A store whose restore finds a cached account and a session, and whose check of it is held back. */
class RestoreOverlapTest : public AuthStoreFixture
{
protected:
    // Leaves the restore suspended on its first request. The cached user is stored before the
    // restore reads it, and the late reply is queued first so that the check, the first request
    // made, is the one to receive it.
    void startRestore(ScriptedReply lateCheck)
    {
        Keychain::set(QString::fromUtf8(kUserA), QString::fromUtf16(AuthStore::kUserKey));
        makeStore(server.baseUrl());
        client->storeCookie(QStringLiteral("pelorin_session=old"));
        lateCheck.delay = kCheckDelay;
        server.enqueue(std::move(lateCheck));
        // Answers requests for which a test queued nothing, such as the one a sign-out sends.
        server.setDefaultReply(ScriptedReply::json(200, "{}"));
        start(store->restore(), restored);
        // The check must have reached the server before the test goes on; otherwise a sign-out or
        // sign-in could come first and take the delayed reply.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
        ASSERT_TRUE(store->user()) << "the cached account is on screen while the check waits";
        ASSERT_TRUE(store->isRestoring());
    }

    /** The next sign-in opens a session of the account B, whose vessel then gets its key. */
    void scriptSignInAsB()
    {
        // Replies are handed out in order, so call this just before the login: after the check was
        // received, and after any sign-out, whose request would otherwise take the sign-in reply.
        forgetKeysAtEnd({QStringLiteral("w1")});
        ScriptedReply signedIn = ScriptedReply::json(200, envelope(kUserB));
        // The new cookie takes the place of pelorin_session=old, so a late reply that cleared the
        // session would now hit the wrong one.
        signedIn.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("pelorin_session=new; Path=/; HttpOnly")));
        server.enqueue(signedIn);
        server.enqueue(ScriptedReply::json(200, R"({"deviceKey":"key-w1"})"));
    }

    /** Lets the held-back check arrive and the restore end. */
    void answerTheCheck()
    {
        // Advances by the whole delay, 2 s, at which the reply falls due. The last spin lets work
        // that the reply set off finish before the test looks at the state.
        time.advance(kCheckDelay);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return restored; }));
        TestAsync::spin();
    }

    static constexpr std::chrono::milliseconds kCheckDelay = 2s;
    // Declared before the server, which is constructed with this clock and so must also be
    // destroyed first.
    TestAsync::VirtualTime time;
    ScriptedHttpServer server{time.clock()};
    bool restored = false;
};

// The name serves as test-name suffix, so it may hold only letters and digits; PrintTo makes
// failure messages show it instead of the raw bytes of the reply.
struct LateCheckCase
{
    std::string name;
    ScriptedReply reply;
    friend void PrintTo(const LateCheckCase &c, std::ostream *os) { *os << c.name; }
};

class LateCheckTest : public RestoreOverlapTest, public ::testing::WithParamInterface<LateCheckCase>
{
};

} // namespace

TEST_P(LateCheckTest, ReplyAfterSignOutIsDropped)
{
    startRestore(GetParam().reply);
    TestAsync::await(store->logout());
    EXPECT_FALSE(store->user());
    EXPECT_FALSE(store->isRestoring()) << "signed out, the state is known: no splash until the reply";
    // Counted once the sign-out is over, so the equality below proves that the dropped reply led
    // to no further request, for a device key or anything else.
    const int requestsAfterSignOut = int(server.requests().size());

    answerTheCheck();
    EXPECT_FALSE(store->user());
    EXPECT_FALSE(store->selectedVessel());
    EXPECT_TRUE(userItem().isEmpty());
    EXPECT_TRUE(savedVesselId().isEmpty());
    EXPECT_FALSE(asksForADeviceKey(server));
    EXPECT_EQ(server.requests().size(), requestsAfterSignOut);
    EXPECT_EQ(resets, 1) << "the late reply signs nobody out a second time";
    EXPECT_FALSE(store->isRestoring());
}

// Each reply would do its own damage if it were acted on: the account would come back on screen,
// while a null user or a 401 would end a session already closed.
INSTANTIATE_TEST_SUITE_P(
    Replies, LateCheckTest,
    ::testing::Values(LateCheckCase{"Account", ScriptedReply::json(200, envelope(kUserA))},
                      LateCheckCase{"NoAccount", ScriptedReply::json(200, R"({"user":null})")},
                      LateCheckCase{"Refused", ScriptedReply::json(401, "{}")}),
    [](const auto &info) { return info.param.name; });

TEST_F(RestoreOverlapTest, ReplyAfterSignOutAndSignInLeavesTheNewAccount)
{
    // The late reply names account A while B is signed in, so it must be recognised as belonging
    // to an earlier session, not merely dropped because nobody is signed in.
    startRestore(ScriptedReply::json(200, envelope(kUserA)));
    TestAsync::await(store->logout());
    scriptSignInAsB();
    ASSERT_TRUE(TestAsync::await(store->login(QStringLiteral("c@d.e"), QStringLiteral("secret"))))
        << store->lastErrorText().toStdString();
    ASSERT_EQ(store->user()->id, QStringLiteral("u2"));

    answerTheCheck();
    ASSERT_TRUE(store->user());
    EXPECT_EQ(store->user()->id, QStringLiteral("u2"));
    EXPECT_EQ(store->selectedVesselId(), QStringLiteral("w1"));
    EXPECT_EQ(store->deviceKey(), QStringLiteral("key-w1"));
    EXPECT_TRUE(userItem().contains(QStringLiteral("u2")));
    EXPECT_EQ(savedVesselId(), QStringLiteral("w1"));
    // The session of B is still held by the client, so the late end of the restore did not clear
    // the new cookie.
    EXPECT_TRUE(client->isAuthenticated());
}

TEST_F(RestoreOverlapTest, SignInDuringTheCheckKeepsTheNewAccount)
{
    // The cached account shown, the user signs in as another one before the check answers.
    startRestore(ScriptedReply::json(200, envelope(kUserA)));
    // No sign-out comes between here: the login alone has to make the pending check obsolete.
    scriptSignInAsB();
    ASSERT_TRUE(TestAsync::await(store->login(QStringLiteral("c@d.e"), QStringLiteral("secret"))));

    answerTheCheck();
    EXPECT_EQ(store->user()->id, QStringLiteral("u2"));
    EXPECT_EQ(store->selectedVesselId(), QStringLiteral("w1"));
    EXPECT_TRUE(userItem().contains(QStringLiteral("u2")));
    EXPECT_FALSE(store->isRestoring());
}

namespace {

class SignOutOverlapTest : public AuthStoreFixture
{
};

} // namespace

TEST_F(SignOutOverlapTest, SecondSignOutDuringTheFirstRunsNothingMore)
{
    DevServer devserver;
    makeStore(devserver.baseUrl());
    signIn(devserver.demoEmail(), devserver.demoPassword());
    forgetKeysAtEnd({store->selectedVesselId()});
    // Counts from here, so that only the sign-outs below show in the total.
    resets = 0;
    engine.setReady(false); // the first sign-out waits for the map page
    TestAsync::VirtualTime time;
    QSignalSpy signingOut(store.get(), &AuthStore::isSigningOutChanged);

    bool firstDone = false;
    start(store->logout(), firstDone);
    TestAsync::spin();
    EXPECT_TRUE(store->isSigningOut());
    // Stops 2 s short of the limit, so the first sign-out is still waiting when the second is
    // asked for.
    time.advance(AuthStore::kEngineWaitLimit - 2s);
    bool secondDone = false;
    start(store->logout(), secondDone); // the second click, while the first waits
    TestAsync::spin();
    EXPECT_FALSE(secondDone) << "the second request ends with the first";

    // The first wait reaches its limit here, but the second request is only 2 s old. That it ends
    // too shows it joined the first instead of starting a wait of its own.
    time.advance(2s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return firstDone; }));
    TestAsync::spin();
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(store->user());
    EXPECT_FALSE(store->isSigningOut());
    // One change to true and one back to false; a second run would add two more.
    EXPECT_EQ(signingOut.count(), 2);
    EXPECT_EQ(resets, 1);

    // The next session is not touched by anything left of the sign-out.
    signIn(devserver.demoEmail(), devserver.demoPassword());
    // A wait begun by the second click, at the limit less 2 s, would fall due at twice the limit
    // less 2 s. The clock now stands at twice the limit, so such a leftover would have struck this
    // session.
    time.advance(AuthStore::kEngineWaitLimit);
    TestAsync::spin();
    EXPECT_TRUE(store->user());
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_FALSE(userItem().isEmpty());
    EXPECT_EQ(resets, 1);
}
