// The account preferences: module switches, and changes that reach the server even across a
// sign-out or a failed upload, against the devserver in virtual time.

#include "SyncAccount.h"

#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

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
    if (c.setting)
        store.setSettings({{c.module.rawValue() + u"ModuleEnabled"_qs, *c.setting}});
    EXPECT_EQ(store.isModuleEnabled(c.module), c.enabled);
}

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
    std::unique_ptr<PreferencesStore> makeStore(SyncAccount &owner)
    {
        return std::make_unique<PreferencesStore>(owner.client(), Clock::shared(),
                                                  CacheFile::dataFolder(QStringLiteral("preferences")));
    }

    /** The document the server holds, read by a client of its own. */
    JSONValue serverDocument()
    {
        SyncAccount reader(server);
        const JSONValue reply = TestAsync::await(reader.client().get<JSONValue>(QStringLiteral("account/preferences")));
        return *reply[u"preferences"];
    }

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
    time.advance(200ms);
    store->reset();
    EXPECT_FALSE(QFileInfo::exists(store->cachePath()));
    EXPECT_TRUE(store->settings().empty());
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
    elsewhere.reset();
    CacheFile::remove(CacheFile::dataFolder(QStringLiteral("preferences")) + u"/preferences.json");

    auto store = makeStore(account);
    (void)server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/api/v1/account/preferences")},
                                                         {QStringLiteral("method"), QStringLiteral("PUT")},
                                                         {QStringLiteral("status"), 503},
                                                         {QStringLiteral("body"), QStringLiteral("{}")}});
    store->set(QStringLiteral("favouriteBoats"), {QStringLiteral("Alizé")});
    time.advance(500ms);
    TestAsync::spin();
    store.reset(); // the program ends with the change still pending

    auto restarted = makeStore(account);
    EXPECT_TRUE(restarted->hasPendingChanges());
    EXPECT_EQ(restarted->strings(QStringLiteral("favouriteBoats")), QStringList{QStringLiteral("Alizé")});
    TestAsync::await(restarted->load());
    EXPECT_TRUE(restarted->isLoaded());
    EXPECT_EQ(restarted->strings(QStringLiteral("favouriteBoats")), QStringList{QStringLiteral("Alizé")});
    EXPECT_EQ(restarted->string(QStringLiteral("units"), {}), QStringLiteral("metric"));

    time.advance(500ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !restarted->hasPendingChanges(); }));
    const JSONValue document = serverDocument();
    const JSONValue *settings = document[u"settings"];
    ASSERT_TRUE(settings);
    EXPECT_TRUE((*settings)[u"favouriteBoats"]);
    EXPECT_TRUE((*settings)[u"units"]);
}

TEST_F(PreferencesStoreTest, AccessorsReadOnlyTheirOwnType)
{
    auto store = makeStore(account);
    store->setSettings({{u"list"_qs, JSONValue::array({"a", 1, "b"})}, {u"text"_qs, JSONValue("x")},
                        {u"number"_qs, JSONValue(3)}});
    EXPECT_EQ(store->strings(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(store->strings(QStringLiteral("text")).isEmpty());
    EXPECT_EQ(store->string(QStringLiteral("number"), QStringLiteral("défaut")), QStringLiteral("défaut"));
}
