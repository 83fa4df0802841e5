// The session start: telemetry, preferences and hooks, with the preferences served by a
// scripted loopback server.

#include "App/AppSession.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Two vessels make a switch possible. Once this account is restored the session starts on the
// first, v1.
constexpr char kUser[] = R"({"id":"u1","email":"a@b.c","firstName":"A","lastName":"B","displayName":"A B",)"
                         R"("vessels":[{"id":"v1","name":"Alizé"},{"id":"v2","name":"Belle-Île"}]})";
constexpr char kPreferences[] = R"({"preferences":{"settings":{"regattaModuleEnabled":true},"themeMode":"dark"}})";

class AppSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first so that the stores created below read no setting left by an earlier test.
        QSettings().clear();
        // Puts the account where AuthStore::restore() looks for it. Until a test calls
        // restoreCachedAccount(), the session has no vessel.
        Keychain::set(QString::fromUtf8(kUser), QString::fromUtf16(AuthStore::kUserKey));
        // Set before the client is made, so that requests go to the loopback server.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        client = std::make_unique<APIClient>();
        auth = std::make_unique<AuthStore>(AuthStore::Services{*client, Clock::shared(), network, {}});
        preferences = std::make_unique<PreferencesStore>(*client, Clock::shared());
        session = std::make_unique<AppSession>(*auth, telemetry, *preferences);
        // Notes whether the preferences are loaded at the moment the hook runs, so one string such
        // as "v1/loaded" proves both the vessel passed and the order of the steps.
        session->onStart([this](QString vesselId) -> QCoro::Task<> {
            hookCalls.append(vesselId + u'/' + (preferences->isLoaded() ? u"loaded"_qs : u"not loaded"_qs));
            co_return;
        });
    }

    void TearDown() override
    {
        Keychain::remove(QString::fromUtf16(AuthStore::kUserKey));
        QSettings().clear();
    }

    void restoreCachedAccount() { TestAsync::await(auth->restore()); }

    // Members are destroyed in reverse order: the session goes before the stores it refers to, and
    // those before the client, telemetry, network and server.
    ScriptedHttpServer server;
    NetworkMonitor network;
    TelemetryStore telemetry;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<AuthStore> auth;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<AppSession> session;
    QStringList hookCalls;
};

} // namespace

TEST_F(AppSessionTest, StartsTelemetryLoadsPreferencesThenRunsTheHooks)
{
    restoreCachedAccount();
    // Queued before start(), which sends the request and waits for the reply.
    server.enqueue(ScriptedReply::json(200, kPreferences));
    TestAsync::await(session->start());
    EXPECT_EQ(telemetry.vesselId(), QStringLiteral("v1"));
    EXPECT_TRUE(telemetry.isRunning());
    EXPECT_EQ(server.requests().constFirst().target, "/api/v1/account/preferences");
    EXPECT_EQ(preferences->settings().at(QStringLiteral("regattaModuleEnabled")), JSONValue(true));
    EXPECT_EQ(preferences->themeMode(), QStringLiteral("dark"));
    EXPECT_EQ(hookCalls, QStringList{QStringLiteral("v1/loaded")});
}

// A 500 on the preferences does not end the start: the hook still receives v1, and sees that
// nothing was loaded.
TEST_F(AppSessionTest, FailedPreferencesStillRunTheHooks)
{
    restoreCachedAccount();
    server.enqueue(ScriptedReply::json(500, "{}"));
    TestAsync::await(session->start());
    EXPECT_FALSE(preferences->isLoaded()); // nothing cached to show either
    EXPECT_TRUE(preferences->settings().empty());
    EXPECT_EQ(hookCalls, QStringList{QStringLiteral("v1/not loaded")});
}

TEST_F(AppSessionTest, WithoutVesselOnlyRegistersTheResetHandlerOnce)
{
    TestAsync::await(session->start()); // nothing restored yet: no vessel
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(hookCalls.isEmpty());
    restoreCachedAccount();
    // A default reply rather than a queued one, because both later starts fetch the preferences.
    server.setDefaultReply(ScriptedReply::json(200, kPreferences));
    TestAsync::await(session->start());

    // A vessel switch runs the handler once: telemetry and preferences are cleared.
    TestAsync::await(auth->selectVessel(auth->user()->vessels[1]));
    // The switch itself only clears. Telemetry gets v2 when start() is called again, not before.
    EXPECT_TRUE(telemetry.vesselId().isEmpty());
    EXPECT_FALSE(preferences->isLoaded());
    EXPECT_TRUE(preferences->settings().empty());
    TestAsync::await(session->start());
    EXPECT_EQ(telemetry.vesselId(), QStringLiteral("v2"));
    // One hook run for each start that had a vessel; the first start adds none.
    EXPECT_EQ(hookCalls, (QStringList{QStringLiteral("v1/loaded"), QStringLiteral("v2/loaded")}));
}

TEST_F(AppSessionTest, HookAddedDuringThePreferencesLoadRunsInThatSession)
{
    TestAsync::VirtualTime time;
    restoreCachedAccount();
    ScriptedReply slow = ScriptedReply::json(200, kPreferences);
    // Keeps the reply pending on the virtual clock, which leaves a window for adding a hook in the
    // middle of the load.
    slow.delay = std::chrono::seconds(1);
    server.enqueue(slow);
    // A QCoro task runs at once up to its first suspension, so the session is already waiting for
    // its preferences when the next hook is added.
    auto run = session->start();
    session->onStart([this](QString vesselId) -> QCoro::Task<> {
        hookCalls.append(u"late:"_qs + vesselId);
        co_return;
    });
    // The request must have arrived before the clock moves, or the second could pass before the
    // delayed reply is even pending.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty(); }));
    time.advance(std::chrono::seconds(1));
    TestAsync::await(std::move(run));
    EXPECT_EQ(hookCalls, (QStringList{QStringLiteral("v1/loaded"), QStringLiteral("late:v1")}));
}

// While the session lasts its preferences are fetched again on the clock, so that what another
// device changed shows here; the sign-out ends it.
TEST_F(AppSessionTest, TheSessionFetchesThePreferencesAgainOnTheClockUntilTheSignOut)
{
    TestAsync::VirtualTime time;
    restoreCachedAccount();
    server.setDefaultReply(ScriptedReply::json(200, kPreferences));
    TestAsync::await(session->start());
    // Counts only reads of the preferences, so that other requests, such as those of a sign-out,
    // do not disturb the figure.
    const auto fetches = [this] {
        const auto requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const RecordedRequest &request) {
            return request.method == "GET" && request.target == "/api/v1/account/preferences";
        });
    };
    ASSERT_EQ(fetches(), 1);
    // One second short of the interval nothing may be fetched; the remaining second, advanced
    // below, brings the second fetch.
    time.advance(PreferencesStore::kRefreshInterval - std::chrono::seconds(1));
    TestAsync::spin();
    EXPECT_EQ(fetches(), 1);

    server.setDefaultReply(ScriptedReply::json(200, R"({"preferences":{"settings":{},"themeMode":"light"}})"));
    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return preferences->themeMode() == QStringLiteral("light"); }))
        << "another device's change never showed";
    EXPECT_EQ(fetches(), 2);

    TestAsync::await(auth->logout());
    // Taken after the sign-out, so only fetches made later count against it. Three whole intervals
    // then pass, which also gives a timer that rearms itself time to show.
    const auto signedOut = fetches();
    for (int turn = 0; turn < 3; ++turn) {
        time.advance(PreferencesStore::kRefreshInterval);
        TestAsync::spin();
    }
    EXPECT_EQ(fetches(), signedOut) << "the preferences of an account signed out are still fetched";
}

// Each scheduleSave() restarts a 500 ms wait. The second call comes at 300 ms, so the save is due
// at 800: at 799 nothing has been sent, although the first call alone would have saved at 500. One
// millisecond more sends a single request carrying both changes.
TEST_F(AppSessionTest, PreferencesSaveOnceAfterTheLastChange)
{
    TestAsync::VirtualTime time;
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    preferences->setThemeMode(QStringLiteral("light"));
    preferences->scheduleSave();
    time.advance(std::chrono::milliseconds(300));
    preferences->setSettings({{QStringLiteral("routingModuleEnabled"), JSONValue(false)}});
    preferences->scheduleSave();
    time.advance(std::chrono::milliseconds(499));
    TestAsync::spin();
    EXPECT_TRUE(server.requests().isEmpty());
    time.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    const RecordedRequest &put = server.requests().constFirst();
    EXPECT_EQ(put.method, "PUT");
    // Compares the whole body, so a field added to or dropped from the saved preferences fails
    // here as well.
    EXPECT_EQ(JSONValue::from(put.body),
              JSONValue::object({{"preferences",
                                  JSONValue::object({{"settings", JSONValue::object({{"routingModuleEnabled", false}})},
                                                     {"themeMode", "light"},
                                                     {"isDarkMode", false}})}}));
}
