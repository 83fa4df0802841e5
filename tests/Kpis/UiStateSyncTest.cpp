// The synced UI state against the devserver in virtual time: when a change is saved, what a
// pull applies, the poll loop, and that two accounts signing in one after the other on the
// same device never see or upload each other's values.

#include "Kpis/UiStateSync.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/SyncDocument.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/** Where virtual time starts: every local change of these tests is stamped from it. */
constexpr double kUiStateStart = double(Clock::kDefaultVirtualEpochMs);

// The expected documents spell this key out inside their JSON text, so a new name has to be
// changed there too.
const QString kUiWindKey = QStringLiteral("pelorin-boat-wind-v1");
const QString kUiSecondEmail = QStringLiteral("second@pelorinlink.test");
const QString kUiSecondPassword = QStringLiteral("Vent-de-galerne");

// Text that does not parse gives a null JSON value, so a slip in a literal comes to light in the
// comparison that uses it.
JSONValue uiStateDocument(const char *text)
{
    return JSONValue::from(QByteArray(text)).value_or(JSONValue());
}

/** The compact text of a document, for comparisons that print what differs. */
std::string uiStateText(const std::optional<JSONValue> &json)
{
    // Keeps the absence of a value apart from a JSON null, which prints as null. The table of JSON
    // reads relies on the difference.
    return json ? json->data().toStdString() : std::string("(none)");
}

// `device` is the client of the store under test, on which accounts sign in and out. `otherDevice`
// is a second client of the first account, through which the server's document is changed without
// the store knowing.
class UiStateSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache folders are on disk and outlive a test. Values or a pending upload left in
        // them would come back as soon as a store is given the same account.
        for (const char *folder : {"uistate-device", "uistate-other"})
            QDir(CacheFile::dataFolder(QString::fromUtf8(folder))).removeRecursively();
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        device = std::make_unique<APIClient>();
        // The id that setUser() is given later; the store is told its account by the test and does
        // not learn it from this login.
        first = TestAsync::await(device->login(server.demoEmail(), server.demoPassword())).id;
    }

    // The store comes without an account until setUser() is called. A second store made on the
    // same folder plays the app after a restart: it has nothing but the cache of the first to go
    // by.
    std::unique_ptr<UiStateSync> makeStore(const QString &folder = QStringLiteral("uistate-device"))
    {
        return std::make_unique<UiStateSync>(
            UiStateSync::Services{*device, time.clock(), CacheFile::dataFolder(folder)});
    }

    /** Signs the device out and in as another account, made on first use; its id. */
    QString signInAsSecond()
    {
        if (second.isEmpty()) {
            const QJsonObject created = server.callTestHook(
                QStringLiteral("users"), {{QStringLiteral("email"), kUiSecondEmail},
                                          {QStringLiteral("password"), kUiSecondPassword},
                                          {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Galerne")}}});
            // Kept for the rest of the test, so a second call signs in again without creating the
            // account twice.
            second = created[u"user"].toObject()[u"id"].toString();
        }
        // Changes the account of the client alone. The tests reset the store before this and give
        // it the returned id afterwards, so that it never works for one account while the client
        // is signed in as another.
        TestAsync::await(device->logout());
        EXPECT_EQ(TestAsync::await(device->login(kUiSecondEmail, kUiSecondPassword)).id, second);
        return second;
    }

    void signInAsFirst()
    {
        TestAsync::await(device->logout());
        TestAsync::await(device->login(server.demoEmail(), server.demoPassword()));
    }

    /** The "ui_state" document the server holds for the account signed in on `client`; none without one. */
    static std::optional<JSONValue> serverDocument(APIClient &client)
    {
        // Asks the server directly and not the store, so the answer shows what really arrived
        // there.
        const JSONValue reply = TestAsync::await(client.get<JSONValue>(QStringLiteral("account/sync/ui_state")));
        const JSONValue *document = reply[u"document"];
        // A missing member and a null one both mean that the account has no document yet.
        if (!document || document->isNull())
            return std::nullopt;
        return *(*document)[u"json"];
    }

    /** The server's revision of the document of the account signed in on the device; 0 without one. */
    qint64 serverRevision()
    {
        const JSONValue reply = TestAsync::await(device->get<JSONValue>(QStringLiteral("account/sync/ui_state")));
        const JSONValue *document = reply[u"document"];
        // The first save makes this 1, so the tests can use it to count the saves that reached the
        // server.
        return document && !document->isNull() ? qint64((*document)[u"revision"]->asDouble().value_or(0)) : 0;
    }

    /** Writes `json` as the server's document of the first account, from another device of it. */
    void writeFromOtherDevice(const JSONValue &json)
    {
        if (!otherDevice) {
            otherDevice = std::make_unique<APIClient>();
            TestAsync::await(otherDevice->login(server.demoEmail(), server.demoPassword()));
            // Has a folder of its own, so its cache and pending uploads do not mix with those of
            // the store under test.
            otherDocument = std::make_unique<SyncDocument>(UiStateSync::kKind, *otherDevice,
                                                           CacheFile::dataFolder(QStringLiteral("uistate-other")));
        }
        // Pulled before the save, so that the write starts from the document the server holds now,
        // which the store may have changed since the last call.
        TestAsync::await(otherDocument->pull());
        otherDocument->save(json);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !otherDocument->isSyncing(); }));
        // isSyncing() turns false after a failed upload as well, so this flag is what tells that
        // the document has arrived.
        ASSERT_FALSE(otherDocument->pendingUpload());
    }

    // Matches only PUT, so pulls still work, and only once, so the next upload goes through.
    void failNextUpload()
    {
        server.addFault(DevServerFault(QStringLiteral("/api/v1/account/sync/ui_state"))
            .method(QStringLiteral("PUT"))
            .status(503)
            .body(QStringLiteral(R"({"error":"Indisponible."})"))
            .count(1));
    }

    // Waits for traffic already under way and does not move the clock: the delay before a save has
    // to be run out first with time.advance(). A store that has no document counts as settled.
    static void settle(UiStateSync &store)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.document() || !store.document()->isSyncing(); }));
    }

    TestAsync::VirtualTime time;
    DevServer server;
    std::unique_ptr<APIClient> device;
    QString first;
    QString second;
    std::unique_ptr<APIClient> otherDevice;
    // Declared after `otherDevice`, whose client it uses, so that it is destroyed first.
    std::unique_ptr<SyncDocument> otherDocument;
};

} // namespace

// Each change starts the delay of 1500 ms again. The changes come at 0, 400 and 900 ms, so the one
// save is due at 900 + 1500 = 2400 ms; a delay counted from the first change would end at 1500,
// from the second at 1900.
TEST_F(UiStateSyncTest, ChangesWithinTheDelayMakeOneSaveAfterTheLast)
{
    auto store = makeStore();
    store->setUser(first);
    store->set(kUiWindKey, QStringLiteral("arrow"));
    time.advance(400ms);
    store->set(QStringLiteral("pelorin-weather-vector-mode"), QStringLiteral("barbs"));
    time.advance(500ms);
    store->set(kUiWindKey, QStringLiteral("bubble"));
    time.advance(1499ms);
    EXPECT_FALSE(store->document()->json()) << "saved before the delay after the last change";

    time.advance(1ms);
    settle(*store);
    // A stamp is the time of the key's own last change and not of the save: 900 ms after the start
    // for the wind key, which was set twice, and 400 ms for the other.
    const JSONValue expected = uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"bubble",)"
                                               R"("pelorin-weather-vector-mode":"barbs"},)"
                                               R"("stamps":{"pelorin-boat-wind-v1":1700000000900,)"
                                               R"("pelorin-weather-vector-mode":1700000000400}})");
    EXPECT_EQ(uiStateText(serverDocument(*device)), uiStateText(expected));
    EXPECT_EQ(serverRevision(), 1) << "one save for the burst";
    EXPECT_FALSE(store->document()->pendingUpload());
}

TEST_F(UiStateSyncTest, AnEqualValueChangesNothingAndAClearingIsStampedAndSynced)
{
    auto store = makeStore();
    store->setUser(first);
    store->set(kUiWindKey, QStringLiteral("arrow"));
    time.advance(2s);
    settle(*store);
    ASSERT_EQ(serverRevision(), 1);

    // Made after the first save, so it counts only what the next two calls do.
    QSignalSpy stamps(store.get(), &UiStateSync::stampsChanged);
    store->set(kUiWindKey, QStringLiteral("arrow"));
    // Clearing a key that the store does not hold is no change: it must leave no entry behind,
    // unlike the clearing of the wind key below.
    store->set(QStringLiteral("pelorin-logbook-on-map"), std::nullopt);
    time.advance(2s);
    settle(*store);
    EXPECT_EQ(stamps.count(), 0);
    EXPECT_FALSE(store->values().contains(QStringLiteral("pelorin-logbook-on-map")));
    EXPECT_EQ(serverRevision(), 1) << "nothing to save";

    store->set(kUiWindKey, std::nullopt);
    // A cleared key stays in the map with an empty value. Its entry can then carry a stamp and win
    // over an older value held elsewhere; a key simply removed could not.
    ASSERT_TRUE(store->values().contains(kUiWindKey));
    EXPECT_EQ(store->values().at(kUiWindKey), std::nullopt);
    // The two advances of 2 s put the clearing 4000 ms after the start.
    EXPECT_EQ(store->stamps().at(kUiWindKey), kUiStateStart + 4000);
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(uiStateText(serverDocument(*device)),
              uiStateText(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":null},"stamps":{"pelorin-boat-wind-v1":1700000004000}})")));
}

namespace {

struct UiStatePullCase
{
    std::string name;
    /** The server's document; the device set "pelorin-boat-wind-v1" to "arrow" at 1700000000000. */
    const char *document;
    // The value after the pull. None means a cleared key and not a missing one, since the test
    // first checks that the key is there.
    std::optional<QString> wind;
    double windStamp;
    /** Another key that the document brings, with its value; none when it must stay absent. */
    std::optional<QString> other;
    // How much appliedRevision() goes up during the pull: 1 when a value changed, 0 when nothing
    // was applied or just a stamp moved.
    int raised;
    friend void PrintTo(const UiStatePullCase &c, std::ostream *os) { *os << c.name; }
};

// Joins the parameter to the fixture, since the rows need its server and both devices.
class UiStatePullTest : public UiStateSyncTest, public ::testing::WithParamInterface<UiStatePullCase>
{
};

} // namespace

// A tie goes to the server here: an entry stamped 1700000000000, as the local one is, replaces
// "arrow" with "bubble". This is the reverse of the merge after a refused upload, where the local
// side keeps a tie.
TEST_P(UiStatePullTest, APullAppliesEachEntryNotOlderThanTheLocalOne)
{
    const UiStatePullCase &c = GetParam();
    auto store = makeStore();
    store->setUser(first);
    store->set(kUiWindKey, QStringLiteral("arrow"));
    time.advance(1500ms);
    // The local change has to be on the server before the other device writes, so that the pull
    // has nothing to upload and its effect is that of the row's document alone.
    settle(*store);
    writeFromOtherDevice(uiStateDocument(c.document));

    // Read just before the pull and compared by difference, so that what the local change did to
    // the number does not matter.
    const int revision = store->appliedRevision();
    TestAsync::await(store->pull());
    ASSERT_TRUE(store->values().contains(kUiWindKey));
    EXPECT_EQ(store->values().at(kUiWindKey), c.wind);
    EXPECT_EQ(store->stamps().at(kUiWindKey), c.windStamp);
    const QString otherKey = QStringLiteral("pelorin-weather-map-model");
    if (c.other)
        EXPECT_EQ(store->value(otherKey), c.other);
    else
        EXPECT_FALSE(store->values().contains(otherKey));
    EXPECT_EQ(store->appliedRevision(), revision + c.raised);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UiStatePullTest, ::testing::Values(
    UiStatePullCase{"AnOlderEntryIsNotApplied",
        R"({"values":{"pelorin-boat-wind-v1":"bubble"},"stamps":{"pelorin-boat-wind-v1":1699999999999}})",
        QStringLiteral("arrow"), 1700000000000, std::nullopt, 0},
    UiStatePullCase{"AnEntryOfTheSameStampIsApplied",
        R"({"values":{"pelorin-boat-wind-v1":"bubble"},"stamps":{"pelorin-boat-wind-v1":1700000000000}})",
        QStringLiteral("bubble"), 1700000000000, std::nullopt, 1},
    UiStatePullCase{"ANewerClearingIsApplied",
        R"({"values":{"pelorin-boat-wind-v1":null},"stamps":{"pelorin-boat-wind-v1":1700000000001}})",
        std::nullopt, 1700000000001, std::nullopt, 1},
    UiStatePullCase{"NewStampsAloneRaiseNothing",
        R"({"values":{"pelorin-boat-wind-v1":"arrow"},"stamps":{"pelorin-boat-wind-v1":1700000000500}})",
        QStringLiteral("arrow"), 1700000000500, std::nullopt, 0},
    UiStatePullCase{"EntriesOfWrongKindsAreSkippedAndTheOthersApplied",
        R"({"values":{"pelorin-boat-wind-v1":5,"pelorin-weather-map-model":"arome","pelorin-logbook-on-map":"1"},)"
        R"("stamps":{"pelorin-boat-wind-v1":1700000009000,"pelorin-weather-map-model":1700000009000}})",
        QStringLiteral("arrow"), 1700000000000, QStringLiteral("arome"), 1},
    UiStatePullCase{"ADocumentWithoutStampsIsIgnoredWhole",
        R"({"values":{"pelorin-boat-wind-v1":"off","pelorin-weather-map-model":"arome"}})",
        QStringLiteral("arrow"), 1700000000000, std::nullopt, 0},
    UiStatePullCase{"ADocumentThatIsNoObjectIsIgnored",
        R"(["pelorin-boat-wind-v1","off"])",
        QStringLiteral("arrow"), 1700000000000, std::nullopt, 0}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST_F(UiStateSyncTest, ThePollLoopPullsAtOnceThenAMinuteAfterEachPullUntilSignOut)
{
    // The stamps 1, 2 and 3 of this test are tiny but rising. The store never sets the key itself,
    // so each document is newer than what it holds and is applied.
    writeFromOtherDevice(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"off"},"stamps":{"pelorin-boat-wind-v1":1}})"));
    auto store = makeStore();
    store->setUser(first);
    store->start();
    // A second start() while the loop runs: the pulls below must keep to the same times.
    store->start();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->value(kUiWindKey) == u"off"_qs; }));

    writeFromOtherDevice(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"bubble"},"stamps":{"pelorin-boat-wind-v1":2}})"));
    // One second short of the minute after the first pull, so the new document must not be seen
    // yet; the next second brings it.
    time.advance(59s);
    TestAsync::spin();
    EXPECT_EQ(store->value(kUiWindKey), u"off"_qs);
    time.advance(1s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->value(kUiWindKey) == u"bubble"_qs; }));

    // Ends the loop together with the session. setUser() alone brings back the cached values but
    // does not start the loop again.
    store->reset();
    store->setUser(first);
    EXPECT_EQ(store->value(kUiWindKey), u"bubble"_qs) << "the account's cached state comes back";
    writeFromOtherDevice(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"arrow"},"stamps":{"pelorin-boat-wind-v1":3}})"));
    // Long enough for two polls of a minute each, had the loop gone on.
    time.advance(121s);
    TestAsync::spin();
    EXPECT_EQ(store->value(kUiWindKey), u"bubble"_qs) << "the loop went on after sign-out";
    // The clock does not move after this, so "arrow" can only come from the pull that start()
    // makes at once.
    store->start();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return store->value(kUiWindKey) == u"arrow"_qs; }));
}

TEST_F(UiStateSyncTest, AChangeNotYetSavedAtSignOutNeverReachesTheNextAccount)
{
    auto store = makeStore();
    store->setUser(first);
    store->set(kUiWindKey, QStringLiteral("bubble"));
    // Within the delay of 1500 ms, so the change is still waiting for its save when the store is
    // reset.
    time.advance(1s);

    store->reset();
    EXPECT_TRUE(store->values().empty());
    const QString next = signInAsSecond();
    store->setUser(next);
    store->start();
    // Runs past the end of the first account's delay, 500 ms from here, so a save left over from
    // it would now go out under the second account.
    time.advance(2s);
    settle(*store);
    TestAsync::spin();

    EXPECT_FALSE(store->value(kUiWindKey));
    // The second account may have no document at all, which is just as good, so each level is
    // looked for before it is read.
    const std::optional<JSONValue> seen = serverDocument(*device);
    EXPECT_FALSE(seen && (*seen)[u"values"] && (*(*seen)[u"values"])[kUiWindKey])
        << "the first account's change reached the second one's document: " << seen->data().toStdString();
}

// A change of vessel resets the store and takes the same account up again at once: a change
// made just before it is kept and sent, not dropped with its waiting save.
TEST_F(UiStateSyncTest, AChangeJustBeforeAVesselChangeIsKeptAndSent)
{
    auto store = makeStore();
    store->setUser(first);
    store->set(kUiWindKey, QStringLiteral("bubble"));
    time.advance(1s);

    store->reset();
    store->setUser(first);
    EXPECT_EQ(store->value(kUiWindKey), u"bubble"_qs);
    // The delay had 500 ms left at the reset. The change has not been lost with it, but waits as
    // an upload in the account's own cached document.
    ASSERT_TRUE(store->document()->pendingUpload());
    // The pull sends the waiting upload itself, without the clock moving. The stamp stays
    // 1700000000000, the time of the change, although it is sent a second later.
    TestAsync::await(store->pull());
    EXPECT_EQ(uiStateText(serverDocument(*device)),
              uiStateText(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"bubble"},"stamps":{"pelorin-boat-wind-v1":1700000000000}})")));
    EXPECT_FALSE(store->document()->pendingUpload());
}

TEST_F(UiStateSyncTest, AnUploadLeftPendingGoesToItsOwnAccountOnly)
{
    auto store = makeStore();
    store->setUser(first);
    failNextUpload();
    store->set(kUiWindKey, QStringLiteral("bubble"));
    time.advance(1500ms);
    settle(*store);
    // The 503 used up the fault and left the change in the first account's cache, waiting for an
    // upload. This is the state that the change of account must not carry over.
    ASSERT_TRUE(store->document()->pendingUpload());

    store->reset();
    const QString next = signInAsSecond();
    store->setUser(next);
    EXPECT_FALSE(store->value(kUiWindKey)) << "the first account's value is shown to the second";
    // The pull is the moment when a waiting upload would be sent, so it is made under the second
    // account before that account changes anything.
    TestAsync::await(store->pull());
    store->set(QStringLiteral("pelorin-waypoints-on-map"), QStringLiteral("0"));
    time.advance(1500ms);
    settle(*store);
    // The whole document is compared: it must hold the second account's own key, stamped at 1500
    // ms, and no trace of the wind key.
    EXPECT_EQ(uiStateText(serverDocument(*device)),
              uiStateText(uiStateDocument(R"({"values":{"pelorin-waypoints-on-map":"0"},"stamps":{"pelorin-waypoints-on-map":1700000001500}})")));

    // The first account signs in again after a restart: its change, kept in its own cache, is
    // shown before any traffic and reaches its own document.
    store->reset();
    // With a dot this destroys the store, whereas `store->reset()` only takes its account away.
    // The store made next has just the cache folder to start from.
    store.reset();
    signInAsFirst();
    auto restarted = makeStore();
    restarted->setUser(first);
    // Checked before the pull, so the value comes from the cache and not from the server, which
    // never received it.
    EXPECT_EQ(restarted->value(kUiWindKey), u"bubble"_qs);
    EXPECT_FALSE(restarted->value(QStringLiteral("pelorin-waypoints-on-map")));
    TestAsync::await(restarted->pull());
    EXPECT_EQ(uiStateText(serverDocument(*device)),
              uiStateText(uiStateDocument(R"({"values":{"pelorin-boat-wind-v1":"bubble"},"stamps":{"pelorin-boat-wind-v1":1700000000000}})")));
    EXPECT_FALSE(restarted->document()->pendingUpload());
}

TEST(UiStateSyncRecords, RecordsAndFlagsReadBackOrFallBack)
{
    APIClient client;
    // No account is set: reading and writing values work without one, and no upload is at stake
    // here.
    UiStateSync store(UiStateSync::Services{client, Clock::shared(), CacheFile::dataFolder(u"uistate-records"_qs)});
    const QString models = QStringLiteral("pelorin-weather-models-v1");
    // The value is kept as compact JSON text under the key, so value() gives that text and
    // decode() reads it back into a type.
    store.setEncodable(models, std::map<QString, std::vector<QString>>{{u"arome"_qs, {u"arome-hd"_qs}}});
    EXPECT_EQ(store.value(models), u"{\"arome\":[\"arome-hd\"]}"_qs);
    EXPECT_EQ((store.decode<std::map<QString, std::vector<QString>>>(models)),
              (std::map<QString, std::vector<QString>>{{u"arome"_qs, {u"arome-hd"_qs}}}));
    // Text that is valid JSON but of another shape than the type asked for gives no value, just
    // like the cut-off text, the cleared key and the absent key below.
    EXPECT_FALSE(store.decode<std::vector<QString>>(models)) << "an object read as a list";

    const QString terms = UiStateSync::kChartTermsKey;
    store.set(terms, QStringLiteral("[\"a\","));
    EXPECT_FALSE(store.decode<std::vector<QString>>(terms));
    store.set(terms, std::nullopt);
    EXPECT_FALSE(store.decode<std::vector<QString>>(terms));
    EXPECT_FALSE(store.decode<std::vector<QString>>(u"absent"_qs));

    const QString flag = QStringLiteral("pelorin-waypoints-on-map");
    // The fallback serves only for a key that is absent or cleared. Any text present decides by
    // itself: "1" is true even against a fallback of false, and "true" is false even against a
    // fallback of true.
    EXPECT_TRUE(store.flag(flag, true));
    store.set(flag, QStringLiteral("1"));
    EXPECT_TRUE(store.flag(flag, false));
    store.set(flag, QStringLiteral("true"));
    EXPECT_FALSE(store.flag(flag, true));
    store.set(flag, std::nullopt);
    EXPECT_TRUE(store.flag(flag, true));
}

namespace {

struct UiJsonReadCase
{
    std::string name;
    std::optional<QString> stored; // none: the key is cleared
    std::optional<const char *> expected; // the value's compact text; none: no value
    friend void PrintTo(const UiJsonReadCase &c, std::ostream *os) { *os << c.name; }
};

class UiStateJsonReadTest : public ::testing::TestWithParam<UiJsonReadCase> {};

} // namespace

// A JSON null is a value and prints as null, whereas broken JSON, an empty text and a cleared key
// print "(none)". No fixture with a server is needed, since the store is only written and read on
// the device.
TEST_P(UiStateJsonReadTest, ReadsTheTextAsOneValueOrNone)
{
    const UiJsonReadCase &c = GetParam();
    APIClient client;
    UiStateSync store(UiStateSync::Services{client, Clock::shared(), CacheFile::dataFolder(u"uistate-json"_qs)});
    const QString key = QStringLiteral("pelorin-weather-appearance-v1");
    store.set(key, QStringLiteral("{}")); // so that a clearing below is a change
    store.set(key, c.stored);
    const std::optional<JSONValue> read = store.json(key);
    EXPECT_EQ(uiStateText(read), c.expected ? std::string(*c.expected) : std::string("(none)"));
    EXPECT_EQ(store.value(key), c.stored) << "reading leaves the text as it was";
}

// In the Object row the members come back sorted by name, "n" before "wind", while value() must
// still give the text in the order it was written.
INSTANTIATE_TEST_SUITE_P(
    Table, UiStateJsonReadTest,
    ::testing::Values(UiJsonReadCase{"Object", u"{\"wind\":{\"mode\":\"barbs\"},\"n\":2}"_qs, R"({"n":2,"wind":{"mode":"barbs"}})"},
                      UiJsonReadCase{"BareTrue", u"true"_qs, "true"},
                      UiJsonReadCase{"NullIsAValue", u"null"_qs, "null"},
                      UiJsonReadCase{"BareNumber", u"1.5"_qs, "1.5"},
                      UiJsonReadCase{"NotJSON", u"{\"wind\":"_qs, std::nullopt},
                      UiJsonReadCase{"EmptyText", u""_qs, std::nullopt},
                      UiJsonReadCase{"Cleared", std::nullopt, std::nullopt}),
    [](const auto &info) { return info.param.name; });

// A key that was never set reads like a cleared one. Its name is used by no other test here.
TEST(UiStateSyncJson, AbsentKeyReadsAsNone)
{
    APIClient client;
    UiStateSync store(UiStateSync::Services{client, Clock::shared(), CacheFile::dataFolder(u"uistate-json"_qs)});
    EXPECT_FALSE(store.json(u"never-written"_qs));
}

TEST(UiStateSyncJson, AWrittenValueReadsBackEqualAndANonFiniteNumberIsStoredAsNull)
{
    APIClient client;
    UiStateSync store(UiStateSync::Services{client, Clock::shared(), CacheFile::dataFolder(u"uistate-json"_qs)});
    const QString key = QStringLiteral("pelorin-weather-models-v1");
    // Mixes a list, a number, a boolean and a null, so that each of these kinds has to survive the
    // way to text and back.
    const JSONValue models = JSONValue::object(
        {{"wind", JSONValue::array({JSONValue("arome"), JSONValue("ecmwf")})}, {"step", 3.0}, {"on", true}, {"none", JSONValue()}});
    store.setJSON(key, models);
    EXPECT_EQ(store.value(key), QString::fromUtf8(models.data())) << "compact text";
    ASSERT_TRUE(store.json(key));
    EXPECT_EQ(*store.json(key), models);

    // JSON has no infinity, and the whole value becomes null rather than the one member: {"step":
    // infinity} is stored as the text null, which reads back as a JSON null and not as a missing
    // value.
    store.setJSON(key, JSONValue::object({{"step", std::numeric_limits<double>::infinity()}}));
    EXPECT_EQ(store.value(key), u"null"_qs);
    ASSERT_TRUE(store.json(key));
    EXPECT_TRUE(store.json(key)->isNull());
}

TEST_F(UiStateSyncTest, AValueWrittenTwiceAsTheSameTextIsStampedAndSavedOnce)
{
    auto store = makeStore();
    store->setUser(first);
    const QString key = QStringLiteral("pelorin-weather-models-v1");
    store->setJSON(key, JSONValue::object({{"wind", JSONValue::array({JSONValue("arome")})}}));
    // Kept for the comparison after the clock has moved. If the equal text were stamped again, the
    // new stamp would be 1000 higher.
    const double stamp = store->stamps().at(key);
    time.advance(1s);
    QSignalSpy stamps(store.get(), &UiStateSync::stampsChanged);
    store->setJSON(key, JSONValue::object({{"wind", JSONValue::array({JSONValue("arome")})}}));
    EXPECT_EQ(stamps.count(), 0);
    EXPECT_EQ(store->stamps().at(key), stamp);
    // 1000 + 1500 = 2500 ms after the first write, so its save is over, and one wrongly caused by
    // the second write would be due as well.
    time.advance(1500ms);
    settle(*store);
    EXPECT_EQ(serverRevision(), 1) << "one save";
}
