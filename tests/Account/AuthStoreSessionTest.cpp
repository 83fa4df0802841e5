// Sign-out, session expiry and the wipe of the device's data, against the devserver.

#include "AuthStoreFixture.h"

#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Keychain.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

namespace {

// Keeps its own copy of the vessels, because the store has no user left to list them once signed
// out, which is when their keychain items are checked.
class AuthStoreSessionTest : public AuthStoreFixture
{
protected:
    /** Signs in the demo account and fetches the keys of both its vessels. */
    void signInOnBothVessels(DevServer &devserver)
    {
        makeStore(devserver.baseUrl());
        signIn(devserver.demoEmail(), devserver.demoPassword());
        vessels = store->user()->vessels;
        forgetKeysAtEnd({vessels[0].id, vessels[1].id});
        // Choosing the second vessel brings in its key as well, and leaves that vessel selected
        // for the test.
        TestAsync::await(store->selectVessel(vessels[1]));
        // Both keys must exist first, or finding them gone later would prove nothing.
        ASSERT_FALSE(item(PLStorageKey::device(vessels[0].id)).isEmpty());
        ASSERT_FALSE(item(PLStorageKey::device(vessels[1].id)).isEmpty());
        resets = 0;
    }

    // Looks at the state in memory, the client's session, the keychain and the settings, since a
    // value cleared in one of them could come back from another at the next start.
    void expectEverySecretGone()
    {
        EXPECT_FALSE(store->user());
        EXPECT_FALSE(store->selectedVessel());
        EXPECT_FALSE(store->deviceKey());
        EXPECT_FALSE(client->isAuthenticated());
        EXPECT_TRUE(sessionItem().isEmpty());
        EXPECT_TRUE(userItem().isEmpty());
        EXPECT_TRUE(savedVesselId().isEmpty());
        for (const PLVessel &vessel : vessels)
            EXPECT_TRUE(item(PLStorageKey::device(vessel.id)).isEmpty()) << vessel.name.toStdString();
    }

    std::vector<PLVessel> vessels;
};

} // namespace

TEST_F(AuthStoreSessionTest, SignOutClearsTheSessionTheAccountAndEveryDeviceKey)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    // Read before the sign-out, which deletes the item.
    const QString cookie = sessionItem();
    TestAsync::await(store->logout());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(pageCalls, QStringList{QStringLiteral("offlineForget")});
    expectEverySecretGone();

    // The server closed the session too.
    APIClient stale;
    // A separate client presents the old cookie, so the refusal comes from the server having ended
    // the session, and the store under test, built on the other client, takes no part.
    stale.storeCookie(cookie);
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(stale.me()).kind(), APIError::Kind::Unauthorized);
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
}

TEST_F(AuthStoreSessionTest, SignOutDoesNotWaitForeverForTheMapPage)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    engine.setReady(false);
    // Created after the sign-in, so that the wait for the page moves only with the advance below.
    TestAsync::VirtualTime time;
    bool done = false;
    Async::spawn([](AuthStore *s, bool *flag) -> QCoro::Task<> {
        co_await s->logout();
        *flag = true;
    }(store.get(), &done));
    TestAsync::spin();
    EXPECT_FALSE(done);
    EXPECT_TRUE(store->user()); // still waiting for the page
    // At the limit the sign-out gives up on the page and clears the rest. The empty pageCalls
    // shows that the page was never asked, while every secret is gone all the same.
    time.advance(AuthStore::kEngineWaitLimit);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }));
    EXPECT_TRUE(pageCalls.isEmpty());
    expectEverySecretGone();
}

TEST_F(AuthStoreSessionTest, SignOutDoesNotWaitForAMapPageThatWasNeverStarted)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    engine.setReady(false);
    // Takes effect on the store already built, because its hook reads this pointer at sign-out.
    servicesEngine = nullptr; // nothing asked for the hidden map engine in this run
    TestAsync::VirtualTime time;
    bool done = false;
    Async::spawn([](AuthStore *s, bool *flag) -> QCoro::Task<> {
        co_await s->logout();
        *flag = true;
    }(store.get(), &done));
    // The virtual clock is never advanced in this test, so a sign-out that waited for the engine
    // could not end, and the three-second bound would report it.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return done; }, std::chrono::seconds(3))) << "the sign-out waited";
    EXPECT_TRUE(pageCalls.isEmpty());
    expectEverySecretGone();
}

TEST_F(AuthStoreSessionTest, BurstOf401GivesOneExpiryAndOneNotice)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    // One refusal for each of the three calls below.
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/auth/me"))
        .status(401)
        .body(QStringLiteral("{}"))
        .count(3));
    QSignalSpy notices(store.get(), &AuthStore::noticeChanged);
    int failures = 0;
    for (int i = 0; i < 3; ++i) {
        // The calls are started without waiting for one another, so the refusals overlap. Each
        // exception ends in the handler, which only counts it.
        Async::spawn([](APIClient *c) -> QCoro::Task<> { (void)co_await c->me(); }(client.get()),
                     [&failures](std::exception_ptr) { ++failures; });
    }
    // Waits for both, as the calls may fail before the expiry they set off has posted its notice.
    // The spin after it gives a second expiry time to show itself in the counts.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return failures == 3 && store->notice().has_value(); }));
    TestAsync::spin();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(store->notice(), QString::fromUtf16(AuthStore::kExpiredNotice));
    expectEverySecretGone();

    // Signed out, a further expiry does nothing; sign-out keeps the notice, the next sign-in clears it.
    TestAsync::await(store->expireSession());
    TestAsync::await(store->logout());
    EXPECT_EQ(notices.count(), 1);
    signIn(devserver.demoEmail(), devserver.demoPassword());
    EXPECT_FALSE(store->notice());
}

TEST_F(AuthStoreSessionTest, RevalidateOnlyAsksWhenSignedInAndOnline)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    // A successful reply without a user has to count as an expiry too, not only a 401.
    devserver.addFault(DevServerFault(QStringLiteral("/api/v1/auth/me"))
        .status(200)
        .body(QStringLiteral(R"({"user":null})")));
    NetworkReading offlineReading;
    offlineReading.reachability = QNetworkInformation::Reachability::Disconnected;
    network.apply(offlineReading);
    TestAsync::await(store->revalidate());
    EXPECT_TRUE(store->user()); // offline: no request, the fault is still pending

    NetworkReading online;
    online.reachability = QNetworkInformation::Reachability::Online;
    network.apply(online);
    // The same call now reaches the server and meets the fault, which shows that the offline state
    // alone held the first one back.
    TestAsync::await(store->revalidate());
    EXPECT_EQ(store->notice(), QString::fromUtf16(AuthStore::kExpiredNotice));
    expectEverySecretGone();
}

TEST_F(AuthStoreSessionTest, ForgetEverythingWipesTheProgramSettingsAndOfflineWeather)
{
    DevServer devserver;
    signInOnBothVessels(devserver);
    QSettings().setValue(QStringLiteral("pl.theme"), QStringLiteral("nightRed"));
    // Ten bytes of data, which is the size expected on the next line; without it the zero at the
    // end would mean nothing.
    TestAsync::await(offline->write(QStringLiteral("grids"), QStringLiteral("weather/grid"), "0123456789",
                                    QStringLiteral("grid"), QStringLiteral("identity")));
    ASSERT_EQ(offline->weatherBytes(), 10);

    TestAsync::await(store->forgetEverything());
    expectEverySecretGone();
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    // The address set by makeStore is forgotten with the other settings, so the program falls back
    // to its default.
    EXPECT_EQ(AppConfig::baseURL(), AppConfig::defaultBaseURL());
    // The entry is looked for by key, in the listing and in the byte count, so that a wipe which
    // cleared only one of these would fail.
    EXPECT_FALSE(TestAsync::await(offline->read(QStringLiteral("grids"), QStringLiteral("weather/grid"))));
    EXPECT_TRUE(TestAsync::await(offline->keys(QStringLiteral("grids"))).isEmpty());
    EXPECT_EQ(offline->weatherBytes(), 0);
}
