// The preference bindings of the settings panes: what each kind reads from missing, wrong-typed
// and written entries (as tables), and, against the stand-in server in virtual time, that every
// write is saved once 0.5 s after the last and that a write made while the document is loading
// is kept and saved after the load.

#include "Settings/Pref.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The key says nothing about the kind of its value: the table below reads this same entry as a
// switch, a text and a number.
const QString kPrefKey = QStringLiteral("weatherWindFallbackEnabled");

// One stored entry and what the three kinds of binding read from it. A column that holds its
// binding's default, false, "glass" or 10, stands for an entry that is absent or of another kind.
struct PrefReadCase
{
    std::string name;
    // An empty optional means that the key is absent, which differs from a JSON null stored under
    // it; the Missing and Null rows cover both.
    std::optional<JSONValue> stored;
    bool asBool;       // Pref::boolean(key, false)
    QString asString;  // Pref::string(key, "glass")
    double asNumber;   // Pref::number(key, 10)
    friend void PrintTo(const PrefReadCase &c, std::ostream *os) { *os << c.name; }
};

class PrefReadTest : public ::testing::TestWithParam<PrefReadCase> {};

} // namespace

TEST_P(PrefReadTest, GivesTheEntryOfItsOwnKindElseTheDefaultAndWritesNothing)
{
    const PrefReadCase &c = GetParam();
    APIClient client;
    PreferencesStore store(client, Clock::shared(), CacheFile::dataFolder(u"pref-read"_qs));
    if (c.stored)
        store.setSettings({{kPrefKey, *c.stored}});
    // A copy taken before the reads, so that the comparison further down would show a default
    // written into the settings by reading.
    const PreferencesStore::Settings before = store.settings();
    EXPECT_EQ(Pref::boolean(store, kPrefKey, false).get(), c.asBool);
    EXPECT_EQ(Pref::string(store, kPrefKey, u"glass"_qs).get(), c.asString);
    EXPECT_EQ(Pref::number(store, kPrefKey, 10).get(), c.asNumber);
    EXPECT_EQ(store.settings(), before) << "reading writes nothing";
    // Holds for the rows that filled the store too, so setSettings by itself does not count as a
    // change waiting to be saved.
    EXPECT_FALSE(store.hasPendingChanges());
}

// No row converts between kinds: the number 1 is read as 1 but not as true, and the text "20"
// stays a text while the number binding falls back to 10.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefReadTest,
    ::testing::Values(PrefReadCase{"Missing", std::nullopt, false, u"glass"_qs, 10},
                      PrefReadCase{"Bool", JSONValue(true), true, u"glass"_qs, 10},
                      PrefReadCase{"Text", JSONValue(u"classic"_qs), false, u"classic"_qs, 10},
                      PrefReadCase{"Number", JSONValue(30.0), false, u"glass"_qs, 30},
                      PrefReadCase{"NumberOneIsNoBool", JSONValue(1.0), false, u"glass"_qs, 1},
                      PrefReadCase{"TextTrueIsNoBool", JSONValue(u"true"_qs), false, u"true"_qs, 10},
                      PrefReadCase{"DigitsAreNoNumber", JSONValue(u"20"_qs), false, u"20"_qs, 10},
                      PrefReadCase{"Null", JSONValue(), false, u"glass"_qs, 10},
                      PrefReadCase{"Array", JSONValue::array({JSONValue(true)}), false, u"glass"_qs, 10},
                      PrefReadCase{"Object", JSONValue::object({{"on", true}}), false, u"glass"_qs, 10}),
    [](const auto &info) { return info.param.name; });

TEST(PrefWriteTest, AWriteReplacesAnyKindAndFromThenOnEveryDefaultReadsIt)
{
    APIClient client;
    PreferencesStore store(client, Clock::shared(), CacheFile::dataFolder(u"pref-write"_qs));
    // The entry starts as the number 1, which a boolean binding does not take for true. The second
    // entry is there to show that a write leaves its neighbours alone.
    store.setSettings({{u"regattaModuleEnabled"_qs, JSONValue(1.0)}, {u"other"_qs, JSONValue(u"kept"_qs)}});
    const auto regatta = Pref::boolean(store, u"regattaModuleEnabled"_qs, false);
    EXPECT_FALSE(regatta.get());
    // Skipping a write that equals the binding's default would leave the number 1 in place, and a
    // reader with the default true would then see true instead of the user's choice.
    regatta.set(false); // the default, still written
    EXPECT_EQ(store.settings().at(u"regattaModuleEnabled"_qs), JSONValue(false));
    EXPECT_FALSE(Pref::boolean(store, u"regattaModuleEnabled"_qs, true).get()) << "the entry wins over any default";
    EXPECT_EQ(store.settings().at(u"other"_qs), JSONValue(u"kept"_qs));

    Pref::string(store, u"mapPanelStyle"_qs, u"glass"_qs).set(u"classic"_qs);
    EXPECT_EQ(store.settings().at(u"mapPanelStyle"_qs), JSONValue(u"classic"_qs));
    // Zero is a value like any other here and must be stored, not taken for an absent entry that
    // reads as 10.
    Pref::number(store, u"anchorGpsLostMin"_qs, 10).set(0);
    EXPECT_EQ(store.settings().at(u"anchorGpsLostMin"_qs), JSONValue(0.0));

    // a number that cannot be written in JSON would make the whole document "null"
    Pref::number(store, u"anchorGpsLostMin"_qs, 10).set(std::numeric_limits<double>::quiet_NaN());
    Pref::number(store, u"anchorGpsLostMin"_qs, 10).set(std::numeric_limits<double>::infinity());
    // Both refused writes leave the 0 stored before them, rather than removing the entry or
    // putting the default 10 there.
    EXPECT_EQ(store.settings().at(u"anchorGpsLostMin"_qs), JSONValue(0.0));
    EXPECT_NE(store.document().find(u"settings"_qs), store.document().end());
}

TEST(PrefTypedListTest, SplitsAtCommasSemicolonsAndWhiteSpace)
{
    EXPECT_EQ(Pref::typedList(u"one, two;;three\nfour"_qs), (QStringList{u"one"_qs, u"two"_qs, u"three"_qs, u"four"_qs}));
    // Separators in a row leave no empty texts behind: input made of separators alone gives an
    // empty list.
    EXPECT_EQ(Pref::typedList(u" ,; \t,;"_qs), QStringList());
    EXPECT_EQ(Pref::typedList(u"a@b.fr"_qs), QStringList{u"a@b.fr"_qs});
}

namespace {

class PrefSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(CacheFile::dataFolder(u"pref-save"_qs)).removeRecursively();
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        store = std::make_unique<PreferencesStore>(client, time.clock(), CacheFile::dataFolder(u"pref-save"_qs));
    }

    /** The settings the server holds, read by a client of its own. */
    JSONValue serverSettings()
    {
        // A client of its own asks the server afresh, so the answer cannot come from what the
        // store under test holds in memory.
        APIClient reader;
        TestAsync::await(reader.login(server.demoEmail(), server.demoPassword()));
        const JSONValue reply = TestAsync::await(reader.get<JSONValue>(u"account/preferences"_qs));
        // Indexing gives a pointer that is null for an absent key, so the outer key is checked
        // before it is followed. An account without saved settings gives a JSON null.
        const JSONValue *settings = reply[u"preferences"] ? (*reply[u"preferences"])[u"settings"] : nullptr;
        return settings ? *settings : JSONValue();
    }
    /** Lets the loopback upload that the clock started finish. */
    void settle()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !store->hasPendingChanges(); }));
    }

    // Members are destroyed in reverse order, so the store goes first, before the client and the
    // clock it was given. Keep it declared last.
    TestAsync::VirtualTime time;
    DevServer server;
    APIClient client;
    std::unique_ptr<PreferencesStore> store;
};

} // namespace

TEST_F(PrefSaveTest, EveryWriteEvenOfTheSameValueLeadsToOneSaveHalfASecondAfterTheLast)
{
    const auto wind = Pref::boolean(*store, kPrefKey, false);
    wind.set(true);
    // Counted from the first write, the second comes at 300 ms and moves the save from 500 to 800
    // ms. The next step stops at 799 ms, and the last millisecond starts the upload.
    time.advance(300ms);
    wind.set(true); // unchanged, still a change: the wait starts again
    time.advance(499ms);
    // Gives an upload sent too early the chance to reach the server, so that the check after it
    // could see it.
    TestAsync::spin();
    EXPECT_EQ(serverSettings()[kPrefKey], nullptr) << "sent before the wait after the last write";
    EXPECT_TRUE(store->hasPendingChanges());
    time.advance(1ms);
    settle();
    ASSERT_NE(serverSettings()[kPrefKey], nullptr);
    EXPECT_EQ(*serverSettings()[kPrefKey], JSONValue(true));
}

TEST_F(PrefSaveTest, AWriteMadeWhileTheDocumentLoadsIsKeptAndSavedAfterTheLoad)
{
    // the server already holds other settings
    {
        // The other store has a folder of its own, so its setting can reach the store under test
        // through the server alone and not through a shared file.
        PreferencesStore other(client, time.clock(), CacheFile::dataFolder(u"pref-save-other"_qs));
        Pref::string(other, u"mapPanelStyle"_qs, u"glass"_qs).set(u"classic"_qs);
        time.advance(500ms);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !other.hasPendingChanges(); }));
    }
    // The task is kept instead of awaited: the load has begun but not ended when the switch below
    // is written, which is the overlap to check.
    QCoro::Task<> loading = store->load();
    // the modules pane switches regatta on before the server's document has arrived
    Pref::boolean(*store, u"regattaModuleEnabled"_qs, false).set(true);
    TestAsync::await(std::move(loading));
    EXPECT_TRUE(Pref::boolean(*store, u"regattaModuleEnabled"_qs, false).get()) << "the load kept the write";
    EXPECT_EQ(Pref::string(*store, u"mapPanelStyle"_qs, u"glass"_qs).get(), u"classic"_qs) << "and took the server's";
    // The wait is run after the load, and the document then saved holds both entries; saving the
    // one written key alone would lose the map style the server had.
    time.advance(500ms);
    settle();
    const JSONValue saved = serverSettings();
    ASSERT_NE(saved[u"regattaModuleEnabled"], nullptr);
    EXPECT_EQ(*saved[u"regattaModuleEnabled"], JSONValue(true));
    ASSERT_NE(saved[u"mapPanelStyle"], nullptr);
    EXPECT_EQ(*saved[u"mapPanelStyle"], JSONValue(u"classic"_qs));
}
