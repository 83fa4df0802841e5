// The account preferences: module switches, and changes that reach the server even across a
// sign-out or a failed upload, against the devserver in virtual time; the saving rules and
// the order of late replies against a scripted server.

#include "SyncAccount.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/FullDisk.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using namespace std::chrono_literals;

struct ModuleCase
{
    std::string name;
    AppModule module;
    std::optional<JSONValue> setting; // under the module's own key
    bool enabled;
    friend void PrintTo(const ModuleCase &c, std::ostream *os) { *os << c.name; }
};

class ModuleSwitchTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleSwitchTest, ReadsTheSwitch)
{
    const ModuleCase &c = GetParam();
    APIClient client;
    PreferencesStore store(client, Clock::shared(), CacheFile::dataFolder(QStringLiteral("modules")));
    // The key is the module's raw value plus a suffix, such as regattaModuleEnabled. Without a
    // setting the map is left alone, so the module's default decides.
    if (c.setting)
        store.setSettings({{c.module.rawValue() + u"ModuleEnabled"_qs, *c.setting}});
    EXPECT_EQ(store.isModuleEnabled(c.module), c.enabled);
}

// Only a JSON boolean counts as a switch. The two wrongly typed rows use modules whose default is
// the opposite of a loose conversion: the text "false" leaves Dashboard on, and the number 1
// leaves Regatta off. Navigation and Settings stay on even with a stored false.
INSTANTIATE_TEST_SUITE_P(
    Table, ModuleSwitchTest,
    ::testing::Values(ModuleCase{"RegattaOffByDefault", AppModule::Case::Regatta, std::nullopt, false},
                      ModuleCase{"RegattaOn", AppModule::Case::Regatta, JSONValue(true), true},
                      ModuleCase{"DashboardOnByDefault", AppModule::Case::Dashboard, std::nullopt, true},
                      ModuleCase{"DashboardOff", AppModule::Case::Dashboard, JSONValue(false), false},
                      ModuleCase{"TextCountsAsMissing", AppModule::Case::Dashboard, JSONValue("false"), true},
                      ModuleCase{"NumberCountsAsMissing", AppModule::Case::Regatta, JSONValue(1), false},
                      ModuleCase{"NavigationAlwaysOn", AppModule::Case::Navigation, JSONValue(false), true},
                      ModuleCase{"SettingsAlwaysOn", AppModule::Case::Settings, JSONValue(false), true}),
    [](const auto &info) { return info.param.name; });

namespace {

class PreferencesStoreTest : public ::testing::Test
{
protected:
    // Stores made here share one folder, so a second one picks up the cache the first left behind.
    // That is how a restart is played, and why leftovers must be removed when a test wants a new
    // device.
    std::unique_ptr<PreferencesStore> makeStore(SyncAccount &owner)
    {
        return std::make_unique<PreferencesStore>(owner.client(), Clock::shared(),
                                                  CacheFile::dataFolder(QStringLiteral("preferences")));
    }

    /** The document the server holds, read by a client of its own. */
    JSONValue serverDocument()
    {
        // A separate account with its own client asks the server directly, so the answer owes
        // nothing to the store under test. The reply must contain "preferences", since the result
        // is dereferenced unchecked.
        SyncAccount reader(server);
        const JSONValue reply = TestAsync::await(reader.client().get<JSONValue>(QStringLiteral("account/preferences")));
        return *reply[u"preferences"];
    }

    // Members are built in this order and destroyed in reverse: the account refers to the server
    // and must go first. Stores are locals of the tests and so end before the client they use.
    TestAsync::VirtualTime time;
    DevServer server;
    SyncAccount account{server};
};

} // namespace

TEST_F(PreferencesStoreTest, SignOutDuringTheSaveWaitStillSendsTheChange)
{
    auto store = makeStore(account);
    store->setThemeMode(QStringLiteral("night-red"));
    store->scheduleSave();
    // 200 ms lie within the 500 ms save wait, so the change has not been uploaded when the
    // sign-out comes.
    time.advance(200ms);
    store->reset();
    // Lets the queued cache work finish, so that the check for the file does not run ahead of it.
    CacheWriter::shared().flush();
    EXPECT_FALSE(QFileInfo::exists(store->cachePath()));
    EXPECT_TRUE(store->settings().empty());
    // The test does not advance the time after reset(), so the upload must not depend on the rest
    // of the save wait. The server is read again in each round until the change has arrived.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const JSONValue document = serverDocument();
        return document[u"isDarkMode"] && document == JSONValue::object({{"settings", JSONValue::object({})},
                                                                         {"themeMode", "night-red"},
                                                                         {"isDarkMode", true}});
    }));
}

TEST_F(PreferencesStoreTest, AChangeWhoseUploadFailedSurvivesARestartAndTheNextLoad)
{
    SyncAccount other(server);
    auto elsewhere = makeStore(other);
    elsewhere->setSettings({{u"units"_qs, JSONValue("metric")}});
    elsewhere->scheduleSave();
    time.advance(500ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !elsewhere->hasPendingChanges(); }));
    // Destroys the store through its unique_ptr; this is not PreferencesStore::reset(), which
    // signs out and clears the settings.
    elsewhere.reset();
    CacheWriter::shared().flush();
    // The next store uses the same folder. Without this removal it would find "units" in the
    // cache, and the test could not show that load() brings it from the server.
    CacheFile::remove(CacheFile::dataFolder(QStringLiteral("preferences")) + u"/preferences.json");

    auto store = makeStore(account);
    server.addFault(DevServerFault(QStringLiteral("/api/v1/account/preferences"))
        .method(QStringLiteral("PUT"))
        .status(503)
        .body(QStringLiteral("{}")));
    // set() schedules its own save, whereas setSettings() and setThemeMode() are followed by
    // scheduleSave() in these tests.
    store->set(QStringLiteral("favouriteBoats"), {QStringLiteral("Alizé")});
    time.advance(500ms);
    // the refusal must meet this store's upload, not the restarted store's
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return server.callTestHook(QStringLiteral("faults/pending")).value(QStringLiteral("pending")).toInt(-1) == 0; }));
    store.reset(); // the program ends with the change still pending

    // Nothing has been loaded yet, so both the pending mark and the boats can come only from the
    // cache file.
    auto restarted = makeStore(account);
    EXPECT_TRUE(restarted->hasPendingChanges());
    EXPECT_EQ(restarted->strings(QStringLiteral("favouriteBoats")), QStringList{QStringLiteral("Alizé")});
    // The server knows "units" but not the boats, as it refused that upload. The load must add the
    // former without dropping the pending change.
    TestAsync::await(restarted->load());
    EXPECT_TRUE(restarted->isLoaded());
    EXPECT_EQ(restarted->strings(QStringLiteral("favouriteBoats")), QStringList{QStringLiteral("Alizé")});
    EXPECT_EQ(restarted->string(QStringLiteral("units"), {}), QStringLiteral("metric"));

    // Neither set() nor scheduleSave() is called on this store: the change taken from the cache
    // must be uploaded by itself. The server must then hold both keys, which shows that the late
    // upload did not wipe out the other device's setting.
    time.advance(500ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->hasPendingChanges(); }));
    const JSONValue document = serverDocument();
    const JSONValue *settings = document[u"settings"];
    ASSERT_TRUE(settings);
    EXPECT_TRUE((*settings)[u"favouriteBoats"]);
    EXPECT_TRUE((*settings)[u"units"]);
}

// Two computers signed in to one account: a module switched off on one leaves the other's
// sidebar within a minute, while both run; a sign-out stops the fetching.
TEST_F(PreferencesStoreTest, AChangeMadeOnAnotherDeviceShowsWithinAMinute)
{
    SyncAccount second(server);
    // Separate folders keep the two devices from sharing a cache, so a change can travel between
    // them only through the server.
    PreferencesStore here(account.client(), Clock::shared(), CacheFile::dataFolder(u"prefs-here"_qs));
    PreferencesStore there(second.client(), Clock::shared(), CacheFile::dataFolder(u"prefs-there"_qs));
    here.setSettings({{u"regattaModuleEnabled"_qs, JSONValue(true)}});
    here.scheduleSave();
    time.advance(PreferencesStore::kSaveDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !here.hasPendingChanges(); }));
    TestAsync::await(there.load());
    there.follow();
    there.follow(); // once is enough
    ASSERT_TRUE(there.isModuleEnabled(AppModule::Case::Regatta));

    // setSettings() takes a whole map, so the change is made on a copy of the current one.
    // insert_or_assign is needed because a plain insert would leave the existing true in place.
    PreferencesStore::Settings changed = here.settings();
    changed.insert_or_assign(u"regattaModuleEnabled"_qs, JSONValue(false));
    here.setSettings(std::move(changed));
    here.scheduleSave();
    time.advance(PreferencesStore::kSaveDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !here.hasPendingChanges(); }));

    int seconds = 0;
    // Virtual time moves one second per round, up to 60. After each step the reply gets up to 50
    // ms to arrive; running out of that is no failure, the next round simply goes on.
    while (there.isModuleEnabled(AppModule::Case::Regatta) && seconds < 60) {
        time.advance(1s);
        TestAsync::spinUntil([&] { return !there.isModuleEnabled(AppModule::Case::Regatta); }, 50ms);
        ++seconds;
    }
    EXPECT_FALSE(there.isModuleEnabled(AppModule::Case::Regatta)) << "still shown after a minute";
    EXPECT_LE(seconds, 60);
    std::printf("the other device took the change after %d s\n", seconds);

    // signed out, it fetches no more: a fetch would show the account's settings again
    there.reset();
    // Changes the server's document once more, so that a fetch after the sign-out would have
    // something to show.
    here.setSettings({{u"regattaModuleEnabled"_qs, JSONValue(true)}});
    here.scheduleSave();
    time.advance(PreferencesStore::kSaveDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !here.hasPendingChanges(); }));
    // Two intervals, so at least one refresh would have fallen due if the fetching had gone on.
    time.advance(2 * PreferencesStore::kRefreshInterval);
    TestAsync::spin();
    EXPECT_TRUE(there.settings().empty());
}

TEST_F(PreferencesStoreTest, AccessorsReadOnlyTheirOwnType)
{
    // A list with a mixed content is filtered, not rejected: "a", 1, "b" reads as "a", "b". A text
    // asked for as a list gives an empty list, and a number asked for as text gives the fallback.
    auto store = makeStore(account);
    store->setSettings({{u"list"_qs, JSONValue::array({"a", 1, "b"})}, {u"text"_qs, JSONValue("x")},
                        {u"number"_qs, JSONValue(3)}});
    EXPECT_EQ(store->strings(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(store->strings(QStringLiteral("text")).isEmpty());
    EXPECT_EQ(store->string(QStringLiteral("number"), QStringLiteral("défaut")), QStringLiteral("défaut"));
}

namespace {

/** A store against a scripted server in virtual time: what each PUT carried, and when. */
class ScriptedPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server's address is known only at run time and must be set before the client is
        // made, which is why the client is held by a pointer.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        client = std::make_unique<APIClient>();
        // The default folder is shared by the tests of this fixture, so a cache left by an earlier
        // one would be read as this test's own. The temporary store serves only to name the file.
        CacheFile::remove(makeStore()->cachePath());
        // Requests without a queued reply succeed with an empty object, so an upload fails only
        // where a test queues a failure.
        server.setDefaultReply(ScriptedReply::json(200, "{}"));
    }

    std::unique_ptr<PreferencesStore> makeStore(const QString &folder = CacheFile::dataFolder(u"preferences-scripted"_qs))
    {
        return std::make_unique<PreferencesStore>(*client, Clock::shared(), folder);
    }

    /** The documents the PUTs carried, in order. */
    std::vector<JSONValue> sentDocuments() const
    {
        // Fetches, bodies that are not JSON and bodies without "preferences" are skipped, so
        // positions in the result count uploads and not requests.
        std::vector<JSONValue> documents;
        for (const RecordedRequest &request : server.requests()) {
            const std::optional<JSONValue> body = JSONValue::from(request.body);
            if (request.method == "PUT" && body && (*body)[u"preferences"])
                documents.push_back(*(*body)[u"preferences"]);
        }
        return documents;
    }

    // Counts from the start of the test and accepts more than asked for. A test that must rule out
    // an extra upload compares the whole list instead.
    bool sent(size_t count) const
    {
        return TestAsync::spinUntil([&] { return sentDocuments().size() >= count; });
    }

    /** The document the cache file holds. */
    static JSONValue cachedDocument(const PreferencesStore &store)
    {
        // The flush comes first, or the file could still hold the previous document. A missing
        // file, unreadable JSON or a missing "document" key gives a default JSONValue.
        CacheWriter::shared().flush();
        const std::optional<QByteArray> bytes = CacheFile::read(store.cachePath());
        const std::optional<JSONValue> cache = bytes ? JSONValue::from(*bytes) : std::nullopt;
        return cache && (*cache)[u"document"] ? *(*cache)[u"document"] : JSONValue();
    }

    TestAsync::VirtualTime time;
    ScriptedHttpServer server;
    std::unique_ptr<APIClient> client;
};

struct DarkModeCase
{
    std::string name;
    QString themeMode;
    bool isDarkMode;
    friend void PrintTo(const DarkModeCase &c, std::ostream *os) { *os << c.name; }
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DarkModeTest : public ScriptedPreferencesTest, public ::testing::WithParamInterface<DarkModeCase>
{
};

} // namespace

TEST_P(DarkModeTest, OnlyLightExactlyIsLight)
{
    const DarkModeCase &c = GetParam();
    auto store = makeStore();
    store->setThemeMode(c.themeMode);
    store->scheduleSave();
    time.advance(500ms);
    ASSERT_TRUE(sent(1));
    // The test sets only the theme, so isDarkMode must be worked out by the store. Comparing the
    // whole document also rules out extra keys.
    EXPECT_EQ(sentDocuments().front(), JSONValue::object({{"settings", JSONValue::object({})},
                                                          {"themeMode", c.themeMode},
                                                          {"isDarkMode", c.isDarkMode}}));
}

// Only the exact text "light" gives false; the comparison heeds case, so "Light" counts as dark.
INSTANTIATE_TEST_SUITE_P(Table, DarkModeTest,
                         ::testing::Values(DarkModeCase{"NightRed", u"night-red"_qs, true},
                                           DarkModeCase{"Dark", u"dark"_qs, true},
                                           DarkModeCase{"Light", u"light"_qs, false},
                                           DarkModeCase{"CapitalisedLight", u"Light"_qs, true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ScriptedPreferencesTest, ABurstOfChangesSendsOnePutWithTheLastDocument)
{
    auto store = makeStore();
    // The changes fall at 0, 100, 200, 300 and 400 ms, and each one restarts the 500 ms wait. The
    // upload is thus due at 900 ms and not at 500 ms.
    for (int i = 1; i <= 5; ++i) {
        if (i > 1)
            time.advance(100ms);
        store->setSettings({{u"step"_qs, JSONValue(i)}});
        store->scheduleSave();
    }
    const JSONValue last = JSONValue::object({{"settings", JSONValue::object({{"step", 5}})}});
    // The last change is in the cache before an upload has started, so ending the program during
    // the wait does not lose it.
    EXPECT_EQ(cachedDocument(*store), last);

    time.advance(499ms);
    // Lets a request sent too early reach the server; without it the list could be empty merely
    // because nothing had been processed yet. The clock stands at 899 ms here.
    TestAsync::spin();
    EXPECT_TRUE(sentDocuments().empty());
    time.advance(1ms);
    ASSERT_TRUE(sent(1));
    // Leaves time for timers of the first four changes to show up as a second upload, had they not
    // been replaced.
    time.advance(2s);
    TestAsync::spin();
    EXPECT_EQ(sentDocuments(), std::vector<JSONValue>{last});
}

TEST_F(ScriptedPreferencesTest, ASaveWithoutThemeModeKeepsWhatTheDocumentHeld)
{
    auto store = makeStore();
    // The theme is a number, so the accessor reports none, yet the raw 3 must go back to the
    // server unchanged, together with isDarkMode and the unknown key "extra".
    server.enqueue(ScriptedReply::json(
        200, R"({"preferences":{"settings":{},"themeMode":3,"isDarkMode":false,"extra":"x"}})"));
    TestAsync::await(store->load());
    ASSERT_FALSE(store->themeMode());
    store->set(u"boats"_qs, {u"Alizé"_qs});
    time.advance(500ms);
    ASSERT_TRUE(sent(1));

    // Another folder and no load give a store with nothing to preserve: its upload must carry the
    // settings alone, with no invented theme.
    auto fresh = makeStore(CacheFile::dataFolder(u"preferences-fresh"_qs));
    fresh->set(u"boats"_qs, {u"Alizé"_qs});
    time.advance(500ms);
    ASSERT_TRUE(sent(2));

    const JSONValue settings = JSONValue::object({{"boats", JSONValue::array({"Alizé"})}});
    EXPECT_EQ(sentDocuments().at(0),
              JSONValue::object({{"settings", settings}, {"themeMode", 3}, {"isDarkMode", false}, {"extra", "x"}}));
    EXPECT_EQ(sentDocuments().at(1), JSONValue::object({{"settings", settings}}));
}

struct FailedLoadCase
{
    std::string name;
    std::optional<PreferencesStore::Settings> cachedSettings; // none: no cache at all
    bool isLoaded;
    friend void PrintTo(const FailedLoadCase &c, std::ostream *os) { *os << c.name; }
};

class FailedLoadTest : public ScriptedPreferencesTest, public ::testing::WithParamInterface<FailedLoadCase>
{
};

TEST_P(FailedLoadTest, CountsAsLoadedOnlyWithCachedSettings)
{
    const FailedLoadCase &c = GetParam();
    if (c.cachedSettings) {
        auto earlier = makeStore();
        earlier->setSettings(*c.cachedSettings);
        earlier->setThemeMode(u"dark"_qs);
        earlier->scheduleSave(); // cached at once; the program ends before the upload
    }
    // Reads the cache the earlier store left in the same folder. The time has not moved since, so
    // that store's upload has not used up the reply queued next.
    auto store = makeStore();
    server.enqueue(ScriptedReply::json(503, R"({"error":"Indisponible."})"));
    TestAsync::await(store->load());
    EXPECT_EQ(store->isLoaded(), c.isLoaded);
    EXPECT_EQ(store->settings(), c.cachedSettings.value_or(PreferencesStore::Settings{}));
}

// The middle row does have a cache, holding the theme "dark", but its settings are empty, and that
// is not enough to count as loaded after a failed fetch.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedLoadTest,
    ::testing::Values(FailedLoadCase{"NoCache", std::nullopt, false},
                      FailedLoadCase{"CachedWithoutSettings", PreferencesStore::Settings{}, false},
                      FailedLoadCase{"CachedSettings", PreferencesStore::Settings{{u"units"_qs, JSONValue("metric")}}, true}),
    [](const auto &info) { return info.param.name; });

TEST_F(ScriptedPreferencesTest, AFetchOlderThanAnAcknowledgedSaveIsDropped)
{
    auto store = makeStore();
    ScriptedReply slowFetch =
        ScriptedReply::json(200, R"({"preferences":{"settings":{"units":"imperial"},"themeMode":"light"}})");
    slowFetch.delay = 2s;
    server.enqueue(slowFetch);
    // The coroutine starts at once and is awaited only at the end. Waiting for its request to
    // reach the server makes sure that the fetch is under way before the save begins.
    QCoro::Task<> loading = store->load();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));

    store->setThemeMode(u"dark"_qs);
    store->scheduleSave();
    time.advance(500ms);
    ASSERT_TRUE(sent(1));
    // The save must be acknowledged while the fetch is still held back for its 2 s; only then is
    // the fetched document the older of the two.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->hasPendingChanges(); }));

    time.advance(2s);
    TestAsync::await(std::move(loading));
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->themeMode(), u"dark"_qs);
    // Contains neither "units" nor the theme "light", so no part of the late reply may have
    // slipped into the document.
    const JSONValue saved = JSONValue::object({{"settings", JSONValue::object({})}, {"themeMode", "dark"}, {"isDarkMode", true}});
    EXPECT_EQ(cachedDocument(*store), saved);

    // A further save without a change sends what the store holds internally, which shows more than
    // the accessors do: the dropped reply must not come back this way either.
    store->scheduleSave();
    time.advance(500ms);
    ASSERT_TRUE(sent(2));
    EXPECT_EQ(sentDocuments().back(), saved);
}

TEST_F(ScriptedPreferencesTest, AChangeThatCouldNotBeCachedStaysPendingAndIsWrittenAgain)
{
    // A plain file stands where the folder should be, as the later QFile::remove shows, so the
    // cache cannot be written.
    const QString folder = blockedCacheFolder(u"preferences-blocked"_qs);

    auto store = makeStore(folder);
    store->set(u"boats"_qs, {u"Alizé"_qs});
    CacheWriter::shared().flush();
    EXPECT_EQ(store->saveError(), u"Impossible d'enregistrer les préférences sur cet appareil."_qs);
    EXPECT_TRUE(store->hasPendingChanges());

    // The path must be free before the save wait ends, because the failed upload is what leads to
    // the second attempt at the cache.
    ASSERT_TRUE(QFile::remove(folder));
    // The refusal keeps the change pending. Had the upload succeeded, the restarted store below
    // would have no pending change to find.
    server.enqueue(ScriptedReply::json(503, R"({"error":"Indisponible."})"));
    time.advance(500ms);
    ASSERT_TRUE(sent(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->saveError(); }));
    EXPECT_TRUE(store->hasPendingChanges());

    // A new store on the same folder proves that the change really reached the disk, beyond the
    // error having been cleared.
    auto restarted = makeStore(folder);
    EXPECT_TRUE(restarted->hasPendingChanges());
    EXPECT_EQ(restarted->strings(u"boats"_qs), QStringList{u"Alizé"_qs});
}

TEST_F(ScriptedPreferencesTest, AChangeTheFullDiskRefusesKeepsTheLastCacheAndIsWrittenOnceSpaceReturns)
{
    const QString folder = CacheFile::dataFolder(u"preferences-full"_qs);
    // Set up before the store so that its writes land on the limited disk, and destroyed after it.
    // Where such a disk cannot be mounted the test is skipped, not failed.
    FullDisk disk(folder);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    auto store = makeStore(folder);
    store->set(u"boats"_qs, {u"Alizé"_qs});
    CacheWriter::shared().flush();
    ASSERT_FALSE(store->saveError());
    // Taken while there is still space; the refused write of "Borée" must leave exactly this
    // document in the file.
    const JSONValue good = cachedDocument(*store);

    ASSERT_TRUE(disk.fill());
    store->set(u"boats"_qs, {u"Borée"_qs});
    CacheWriter::shared().flush();
    EXPECT_EQ(store->saveError(), u"Enregistrement impossible : disque plein."_qs);
    EXPECT_EQ(store->strings(u"boats"_qs), QStringList{u"Borée"_qs}) << "kept in memory";
    EXPECT_EQ(cachedDocument(*store), good) << "the last good cache stays whole";

    disk.free();
    // The time has not moved since the first change, so this refusal meets a single upload that
    // already carries "Borée".
    server.enqueue(ScriptedReply::json(503, R"({"error":"Indisponible."})"));
    time.advance(500ms); // the upload fails and the cache is written again
    ASSERT_TRUE(sent(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->saveError(); }));
    auto restarted = makeStore(folder);
    EXPECT_TRUE(restarted->hasPendingChanges());
    EXPECT_EQ(restarted->strings(u"boats"_qs), QStringList{u"Borée"_qs});
}
