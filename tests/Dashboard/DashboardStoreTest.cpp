// The dashboard store over the real synced UI state, against the devserver in virtual time:
// the user's keys, what a stored text reads as, saving, a pull from another device and the
// page kept on this device.

#include "Dashboard/DashboardStore.h"

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardScreenModel.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Kpis/UiStateSync.h"
#include "Shared/CacheFile.h"
#include "Shared/SyncDocument.h"

#include "../Kpis/KpiEngineFixture.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The account made from these two values exists only after signInAsSecond() has created it through
// the test hook. The login that follows uses the same pair, so both must stay the same in the two
// calls.
const QString kDashboardSecondEmail = QStringLiteral("barreur@pelorinlink.test");
const QString kDashboardSecondPassword = QStringLiteral("Noroit-frais");

/** A layout of one custom page holding one value tile. */
DashboardLayout dashboardOnePage(const QString &pageId, const QString &kpi)
{
    // The page starts with no instruments; the single tile is added below.
    DashboardPage page{pageId, QStringLiteral("Régate"), QStringLiteral("custom"), {}};
    DashboardInstrument tile = DashboardRules::newInstrument(InstrumentType::value, kpi);
    // A fixed id makes two layouts built from the same arguments compare equal. Tests rely on this
    // when they compare the layout the store returns with one built afresh.
    tile.id = QStringLiteral("tile");
    page.instruments.push_back(tile);
    return {1, {page}};
}

// Each test gets a client, a synced UI state and a store stacked on one another, all talking to a
// dev server and driven by virtual time. Tests change something through the store or the state,
// advance the clock by the save delay, call settle(), then look at the store, the state or the
// server.
class DashboardStoreTest : public ::testing::Test
{
protected:
    // The base URL must point at the dev server before the login, and the login must come before
    // the first signIn(), because the user id it returns goes into the keys. A fatal failure here
    // keeps the test body from running.
    void SetUp() override
    {
        // These folders outlive a test. Without this step a cached document or a copy set aside by
        // an earlier test would be found by the next one, and checks such as "nothing set aside"
        // would fail.
        for (const char *folder : {"dashboard-device", "dashboard-other", "dashboard-aside"})
            QDir(CacheFile::dataFolder(QString::fromUtf8(folder))).removeRecursively();
        // Active pages live in QSettings, which also outlives a test. Only keys with the store's
        // own prefix are removed. allKeys() returns a separate list, so removing while looping
        // over it is fine.
        QSettings settings;
        for (const QString &key : settings.allKeys()) {
            if (key.startsWith(DashboardStore::kActiveKeyPrefix))
                settings.remove(key);
        }
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        device = std::make_unique<APIClient>();
        first = TestAsync::await(device->login(server.demoEmail(), server.demoPassword())).id;
        uiState = std::make_unique<UiStateSync>(UiStateSync::Services{
            *device, time.clock(), CacheFile::dataFolder(QStringLiteral("dashboard-device"))});
        store = std::make_unique<DashboardStore>(*uiState, asideFolder);
        signIn(first);
    }

    /** What the program does when the account changes: both follow the user. */
    void signIn(const std::optional<QString> &user)
    {
        // The state changes user first, so that when the store takes the new user, the values
        // beneath it already belong to that user. No user means the anonymous dashboard.
        uiState->setUser(user);
        store->setUser(user);
    }

    // Creates the second account, moves the client to it and then moves the state and the store.
    // The client has changed account before signIn() runs, so a request made for the new user
    // carries the new login.
    QString signInAsSecond()
    {
        const QJsonObject created = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), kDashboardSecondEmail},
                                      {QStringLiteral("password"), kDashboardSecondPassword},
                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Noroit")}}});
        const QString second = created[u"user"].toObject()[u"id"].toString();
        TestAsync::await(device->logout());
        // EXPECT is used because an ASSERT cannot be placed in a function that returns a value.
        EXPECT_EQ(TestAsync::await(device->login(kDashboardSecondEmail, kDashboardSecondPassword)).id, second);
        signIn(second);
        return second;
    }

    // Asks the server directly instead of the synced state, so the answer shows what was really
    // stored there and not what this device believes it sent. An account with no document yet
    // gives 0, and the first upload gives 1.
    qint64 serverRevision()
    {
        const JSONValue reply = TestAsync::await(device->get<JSONValue>(QStringLiteral("account/sync/ui_state")));
        const JSONValue *document = reply[u"document"];
        return document && !document->isNull() ? qint64((*document)[u"revision"]->asDouble().value_or(0)) : 0;
    }

    // Waits for running requests to finish. Callers advance the clock by the save delay first,
    // because a save that is still waiting for its delay is not yet syncing and would not be
    // waited for. With no document there is nothing to wait for.
    void settle()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !uiState->document() || !uiState->document()->isSyncing(); }));
    }

    /** Saves `layout` from another device of the first account, as its own synced UI state does. */
    void saveFromOtherDevice(const DashboardLayout &layout)
    {
        // A client and state of its own, with a separate cache folder, keep this change out of the
        // tested device until that device pulls. The pull comes before the change, so the change
        // is made on top of what the server already holds.
        APIClient other;
        TestAsync::await(other.login(server.demoEmail(), server.demoPassword()));
        UiStateSync otherState(UiStateSync::Services{other, time.clock(),
                                                     CacheFile::dataFolder(QStringLiteral("dashboard-other"))});
        otherState.setUser(first);
        TestAsync::await(otherState.pull());
        time.advance(1s); // its change is newer than anything this device stamped
        // The text goes straight into the synced state under the layout key, with no store
        // involved on this side.
        otherState.set(DashboardStore::kLayoutKeyPrefix + first, QString::fromUtf8(layout.encoded()));
        time.advance(UiStateSync::kSaveDelay);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !otherState.document()->isSyncing(); }));
        // The upload must be over before these local objects are destroyed. If it had not gone
        // out, the caller's next pull would find nothing new and its checks would mean nothing.
        ASSERT_FALSE(otherState.document()->pendingUpload());
    }

    // The members below are destroyed in reverse order: the store goes before the state it was
    // built on, the state before its client, and the server and the clock last. Keep this order
    // when adding members.
    const QString asideFolder = CacheFile::dataFolder(QStringLiteral("dashboard-aside"));
    TestAsync::VirtualTime time;
    DevServer server;
    std::unique_ptr<APIClient> device;
    std::unique_ptr<UiStateSync> uiState;
    std::unique_ptr<DashboardStore> store;
    QString first;
};

TEST_F(DashboardStoreTest, KeysFollowTheUserAndEachUserReadsTheirOwnLayout)
{
    // Signed out, both keys end in "anonymous". The active page set here is looked for again near
    // the end of the test, to show that signing in and out leaves it alone.
    signIn(std::nullopt);
    EXPECT_EQ(store->layoutKey(), QStringLiteral("pelorin-dashboard-pages-v1:anonymous"));
    store->setActivePageId(QStringLiteral("p-anonymous"));
    EXPECT_TRUE(QSettings().contains(QStringLiteral("pelorin-dashboard-active-page-v1:anonymous")));

    signIn(first);
    EXPECT_EQ(store->layoutKey(), u"pelorin-dashboard-pages-v1:" + first);
    // The anonymous user already has an active page at this point, so finding none shows that the
    // page is looked up per user.
    EXPECT_EQ(store->activePageId(), std::nullopt);
    store->save(dashboardOnePage(QStringLiteral("p-first"), QStringLiteral("sog")));
    store->setActivePageId(QStringLiteral("p-first"));
    // The first account's layout is sent before the account changes, so no upload is left waiting
    // when the client logs out.
    time.advance(UiStateSync::kSaveDelay);
    settle();

    QSignalSpy changed(store.get(), &DashboardStore::layoutChanged);
    const QString second = signInAsSecond();
    // At least one announcement is required, since the layout shown changes with the user. The
    // exact number is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(store->layoutKey(), u"pelorin-dashboard-pages-v1:" + second);
    EXPECT_EQ(store->layout(), DashboardRules::defaultLayout());
    EXPECT_EQ(store->activePageId(), std::nullopt);
    store->save(dashboardOnePage(QStringLiteral("p-second"), QStringLiteral("tws")));
    EXPECT_EQ(store->layout().pages.at(0).id, QStringLiteral("p-second"));

    // Signing out: the anonymous dashboard again, the accounts' values left where they are.
    signIn(std::nullopt);
    EXPECT_EQ(store->layout(), DashboardRules::defaultLayout());
    EXPECT_EQ(store->activePageId(), QStringLiteral("p-anonymous"));
    // The store and the state are already anonymous here, so the client can change account before
    // they are handed the first user again.
    TestAsync::await(device->logout());
    TestAsync::await(device->login(server.demoEmail(), server.demoPassword()));
    signIn(first);
    EXPECT_EQ(store->layout(), dashboardOnePage(QStringLiteral("p-first"), QStringLiteral("sog")));
    EXPECT_EQ(store->activePageId(), QStringLiteral("p-first"));
}

// One stored text and the pages expected from it. PrintTo gives only the name, which keeps texts
// of more than a million characters out of the test output.
struct DashboardStoredCase
{
    std::string name;
    std::optional<QString> text;
    /** Page ids of the layout read; empty for the default layout. */
    QStringList pages;
    friend void PrintTo(const DashboardStoredCase &c, std::ostream *os) { *os << c.name; }
};

// The eleven broken pages have an id with a space, "mauvais 0" to "mauvais 10", and no name. Only
// "bon" is expected to remain, so bad pages are dropped one by one and do not turn the whole
// layout into the default.
QString dashboardOneGoodElevenBroken()
{
    QStringList pages{QStringLiteral(R"({"id":"bon","name":"Bon"})")};
    for (int i = 0; i < 11; ++i)
        pages.append(QStringLiteral(R"({"id":"mauvais %1"})").arg(i));
    return QStringLiteral(R"({"pages":[%1]})").arg(pages.join(u','));
}

// 600 × 1024 is 614,400 UTF-16 units, but "é" takes two bytes in UTF-8, which makes 1,228,800
// bytes against a limit of 1,048,576. A check on the string's length alone would let this text
// through.
QString dashboardOverOneMiBInUtf8()
{
    // Under the limit in UTF-16 units, over it in the UTF-8 bytes that count.
    return QStringLiteral(R"({"pages":[{"id":"gros","name":"Gros"}],"pad":")") + QString(600 * 1024, u'é')
           + QStringLiteral("\"}");
}

// The padding alone is exactly 1,048,576 bytes, so the JSON around it is what takes the text over
// the limit.
QString dashboardOverOneMiB()
{
    // Valid, but longer than the store reads: its one page would otherwise be kept.
    return QStringLiteral(R"({"pages":[{"id":"gros","name":"Gros"}],"pad":")") + QString(1024 * 1024, u'x')
           + QStringLiteral("\"}");
}

class DashboardStoredTextTest : public DashboardStoreTest, public ::testing::WithParamInterface<DashboardStoredCase> {};
// Puts the text under the layout key without going through save(), as a pull could, and then reads
// it. Only page ids and their order are compared. The last check holds for unreadable texts too:
// the synced value stays as it was.
TEST_P(DashboardStoredTextTest, ReadsAsTheRepairedLayoutOrTheDefault)
{
    const auto &c = GetParam();
    uiState->set(store->layoutKey(), c.text);
    const DashboardLayout layout = store->layout();
    if (c.pages.isEmpty()) {
        EXPECT_EQ(layout, DashboardRules::defaultLayout());
    } else {
        QStringList ids;
        for (const DashboardPage &page : layout.pages)
            ids.append(page.id);
        EXPECT_EQ(ids, c.pages);
    }
    EXPECT_EQ(uiState->value(store->layoutKey()), c.text) << "reading never writes";
}
// The array case is valid JSON whose root is not an object, and it still gives the default. The
// last case has 500 × 1024 "é", or 1,024,000 bytes, which leaves room for the JSON around it under
// 1,048,576, so its page is kept. The names become parts of test names and must stay unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, DashboardStoredTextTest,
    ::testing::Values(DashboardStoredCase{"Missing", std::nullopt, {}},
                      DashboardStoredCase{"Empty", QString(), {}},
                      DashboardStoredCase{"NotJSON", QStringLiteral("{\"pages\":["), {}},
                      DashboardStoredCase{"JSONArray", QStringLiteral(R"([{"id":"p","name":"P"}])"), {}},
                      DashboardStoredCase{"NestedTenThousandDeep",
                                          QString(10000, u'[') + QString(10000, u']'), {}},
                      DashboardStoredCase{"OneGoodPageElevenBroken", dashboardOneGoodElevenBroken(),
                                          {QStringLiteral("bon")}},
                      DashboardStoredCase{"OverOneMiB", dashboardOverOneMiB(), {}},
                      DashboardStoredCase{"OverOneMiBInUtf8", dashboardOverOneMiBInUtf8(), {}},
                      DashboardStoredCase{"UnderOneMiBInUtf8", QStringLiteral(R"({"pages":[{"id":"gros","name":"Gros"}],"pad":")")
                                                                   + QString(500 * 1024, u'é') + QStringLiteral("\"}"),
                                          {QStringLiteral("gros")}}),
    [](const auto &info) { return info.param.name; });

TEST_F(DashboardStoreTest, ASavedLayoutReadsBackAtOnceAndTheSameSaveSendsNothing)
{
    const DashboardLayout layout = dashboardOnePage(QStringLiteral("p-1"), QStringLiteral("aws"));
    store->save(layout);
    // No time has been advanced yet, so the layout can only come from the local state.
    EXPECT_EQ(store->layout(), layout) << "read back before any round trip";
    EXPECT_EQ(uiState->value(store->layoutKey()), QString::fromUtf8(layout.encoded()));
    time.advance(UiStateSync::kSaveDelay);
    settle();
    ASSERT_EQ(serverRevision(), 1);

    const double stamp = uiState->stamps().at(store->layoutKey());
    // Moves the clock so that a new stamp would differ from the old one. Without this, equal
    // stamps would prove nothing.
    time.advance(5s);
    QSignalSpy changed(store.get(), &DashboardStore::layoutChanged);
    store->save(layout);
    EXPECT_EQ(uiState->stamps().at(store->layoutKey()), stamp) << "no new stamp";
    // Twice the save delay gives a needless upload time to start, so an unchanged revision means
    // that none was made.
    time.advance(UiStateSync::kSaveDelay * 2);
    settle();
    EXPECT_EQ(serverRevision(), 1) << "nothing sent";
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DashboardStoreTest, AStoredTextIsReadOnceAndItsRepairsStayPut)
{
    // Instruments without a usable id get a random one when the text is repaired.
    uiState->set(store->layoutKey(),
                 QStringLiteral(R"({"pages":[{"id":"p","name":"P","instruments":[{"type":"value"},{"id":"é","type":"chart"}]}]})"));
    // The first instrument has no id and the second has one that is not usable, so both get random
    // ids. Repairing on every call would give new ids each time and make the layouts differ.
    const DashboardLayout once = store->layout();
    for (int render = 0; render < 5; ++render)
        EXPECT_EQ(store->layout(), once) << "the repaired ids changed between two reads";
    // Six calls to layout() so far, but the text was parsed once. The count rises only when the
    // text has changed.
    EXPECT_EQ(store->reads(), 1u);

    // A change of the text is read at once.
    uiState->set(store->layoutKey(), QStringLiteral(R"({"pages":[{"id":"q","name":"Q"}]})"));
    EXPECT_EQ(store->layout().pages.at(0).id, QStringLiteral("q"));
    EXPECT_EQ(store->reads(), 2u);
}

TEST_F(DashboardStoreTest, APullFromAnotherDeviceChangesTheLayoutRead)
{
    store->save(dashboardOnePage(QStringLiteral("p-here"), QStringLiteral("sog")));
    time.advance(UiStateSync::kSaveDelay);
    settle();
    ASSERT_EQ(store->layout().pages.at(0).id, QStringLiteral("p-here"));

    const DashboardLayout there = dashboardOnePage(QStringLiteral("p-there"), QStringLiteral("tws"));
    saveFromOtherDevice(there);
    // The spy is created after the first save and the other device's save, so it counts only what
    // the pull announces. One pull that changes the layout must give exactly one signal.
    QSignalSpy changed(store.get(), &DashboardStore::layoutChanged);
    TestAsync::await(uiState->pull());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store->layout(), there);
}

TEST_F(DashboardStoreTest, ChangesOfOtherKeysDoNotAnnounceALayout)
{
    QSignalSpy changed(store.get(), &DashboardStore::layoutChanged);
    // This key lives in the same synced state as the layout, so the store must look at which key
    // changed before it announces anything.
    uiState->set(QStringLiteral("pelorin-boat-wind-v1"), QStringLiteral("arrow"));
    EXPECT_EQ(changed.count(), 0);
    // The layout read was already the default, because nothing was stored. Saving it still counts
    // as a change, since the text under the key goes from missing to present.
    store->save(DashboardRules::defaultLayout());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DashboardStoreTest, ActivePageIsKeptOnTheDeviceAndRemovedWithNone)
{
    // Written out in full and not taken from the store's constant, so a changed prefix, which
    // would lose the pages users had active, fails here.
    const QString key = u"pelorin-dashboard-active-page-v1:" + first;
    QSignalSpy changed(store.get(), &DashboardStore::activePageIdChanged);
    store->setActivePageId(QStringLiteral("p-vent"));
    EXPECT_EQ(QSettings().value(key).toString(), QStringLiteral("p-vent"));
    EXPECT_EQ(store->activePageId(), QStringLiteral("p-vent"));
    // Setting the same page again must not signal, so the count stays at 1.
    store->setActivePageId(QStringLiteral("p-vent"));
    EXPECT_EQ(changed.count(), 1);

    store->setActivePageId(std::nullopt);
    EXPECT_FALSE(QSettings().contains(key));
    EXPECT_EQ(store->activePageId(), std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(uiState->values().contains(key)) << "the active page is not synced";
}

// Two screens on one account change pages in turn, with unsent local edits meeting pulled ones.
// Each step checks that the screen still shows a page that exists, and the end checks that both
// sides hold the same layout.
TEST_F(DashboardStoreTest, TwoInstancesOnOneAccountDeleteAndAddPagesAcrossEachOther)
{
    store->save(DashboardRules::defaultLayout());
    time.advance(UiStateSync::kSaveDelay);
    settle();
    KpiEngineStores kpis;
    DashboardScreenModel here({store.get(), uiState.get(), &kpis.engine, &time.clock(), QStringLiteral("com.pelorinlink.test.none")});
    // The second instance: its own client, synced state and store on the same account.
    APIClient other;
    TestAsync::await(other.login(server.demoEmail(), server.demoPassword()));
    UiStateSync otherState(UiStateSync::Services{other, time.clock(), CacheFile::dataFolder(QStringLiteral("dashboard-other"))});
    otherState.setUser(first);
    DashboardStore otherStore(otherState, asideFolder);
    otherStore.setUser(first);
    TestAsync::await(otherState.pull());
    DashboardScreenModel there({&otherStore, &otherState, &kpis.engine, &time.clock(), QStringLiteral("com.pelorinlink.test.none")});
    const auto settleOther = [&] {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !otherState.document() || !otherState.document()->isSyncing(); }));
    };
    // The rules a screen must keep after any merge: at least one page, no more than the maximum,
    // and an active index that is in range and matches the active id. The ASSERTs come before the
    // indexing and leave the lambda on failure, so a bad index is never used.
    const auto consistent = [](const DashboardScreenModel &screen) {
        const DashboardLayout &layout = screen.layout();
        ASSERT_FALSE(layout.pages.empty());
        ASSERT_LE(layout.pages.size(), size_t(DashboardRules::kMaxPages));
        ASSERT_GE(screen.activeIndex(), 0);
        ASSERT_LT(size_t(screen.activeIndex()), layout.pages.size());
        EXPECT_EQ(layout.pages[size_t(screen.activeIndex())].id, screen.activePageId());
    };

    for (int round = 0; round < 6; ++round) {
        // Here, pages are added and sent.
        here.addPage(DashboardScreenModel::PageTemplate::empty);
        here.addPage(DashboardScreenModel::PageTemplate::windDial);
        here.duplicatePage(here.activePageId());
        time.advance(UiStateSync::kSaveDelay);
        settle();
        // There, the page shown is deleted before and after the pull brings the new pages.
        there.select(there.layout().pages.back().id);
        // This deletion is not sent before the pull, so the pull has to combine it with the pages
        // added here. The second deletion, after the pull, works on the combined layout.
        there.deletePage(there.activePageId());
        TestAsync::await(otherState.pull());
        consistent(there);
        there.deletePage(there.activePageId());
        consistent(there);
        // Rounds 1, 3 and 5 take back the second deletion and rounds 0, 2 and 4 let it stand, so
        // both outcomes are sent to the other side.
        if (round % 2 == 1)
            there.undoToast();
        consistent(there);
        time.advance(UiStateSync::kSaveDelay);
        settleOther();
        TestAsync::await(uiState->pull());
        consistent(here);
        time.advance(1s);
    }
    // Both end on one layout.
    time.advance(UiStateSync::kSaveDelay);
    // Both sides finish their uploads before either one pulls. Otherwise one of them could read
    // the server before the other's last change had arrived.
    settle();
    settleOther();
    TestAsync::await(otherState.pull());
    TestAsync::await(uiState->pull());
    EXPECT_EQ(here.layout(), there.layout());
    time.advance(10s);
}

TEST_F(DashboardStoreTest, TheScreensUndoKeepsAChangePulledFromAnotherDevice)
{
    store->save(DashboardRules::defaultLayout());
    time.advance(UiStateSync::kSaveDelay);
    settle();
    KpiEngineStores kpis;
    DashboardScreenModel screen({store.get(), uiState.get(), &kpis.engine, &time.clock(), QStringLiteral("com.pelorinlink.test.none")});
    screen.deletePage(QStringLiteral("p-indicateurs"));
    ASSERT_TRUE(screen.toastHasUndo());
    // The deletion is sent first, so the other device starts from the layout that has only the
    // wind page.
    time.advance(UiStateSync::kSaveDelay);
    settle();

    // The other device renames the wind page meanwhile; this one pulls it before "Annuler".
    DashboardLayout renamed = store->layout();
    ASSERT_EQ(renamed.pages.size(), 1u);
    renamed.pages[0].name = QStringLiteral("Régate");
    saveFromOtherDevice(renamed);
    TestAsync::await(uiState->pull());
    ASSERT_EQ(screen.layout(), renamed);

    // Undo must put back the deleted page alone. Restoring the whole layout as it was before the
    // deletion would also bring back the old name of the wind page, which the next check would
    // catch. The page returns to its old place, index 1.
    screen.undoToast();
    ASSERT_EQ(screen.layout().pages.size(), 2u);
    EXPECT_EQ(screen.layout().pages[0].name, QStringLiteral("Régate"));
    EXPECT_EQ(screen.layout().pages[1], DashboardRules::defaultLayout().pages[1]);
    EXPECT_EQ(store->layout(), screen.layout());
}

// A page name cut in the middle of an emoji spoils that name alone.
TEST_F(DashboardStoreTest, ALoneSurrogateSpoilsOnlyItsOwnName)
{
    uiState->set(store->layoutKey(), QStringLiteral(R"({"pages":[{"id":"p","name":"Régate \ud83d"},{"id":"q","name":"Q"}]})"));
    const DashboardLayout layout = store->layout();
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(layout.pages[0].name, u"Régate \uFFFD");
    EXPECT_EQ(layout.pages[1].id, QStringLiteral("q"));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(QDir(asideFolder).exists()) << "nothing set aside";
}

TEST_F(DashboardStoreTest, AnUnreadableTextIsKeptAsideBeforeAnEditReplacesIt)
{
    // The text stops inside a key. Its first page is complete, yet the text as a whole is not
    // valid JSON, so the default is shown and no page is rescued from it.
    const QString truncated = QStringLiteral(R"({"pages":[{"id":"p","name":"P"},{"id":"q","na)");
    KpiEngineStores kpis;
    DashboardScreenModel screen({store.get(), uiState.get(), &kpis.engine, &time.clock(), QStringLiteral("com.pelorinlink.test.none")});
    QSignalSpy errors(store.get(), &DashboardStore::errorChanged);
    uiState->set(store->layoutKey(), truncated);
    EXPECT_EQ(screen.layout(), DashboardRules::defaultLayout());
    EXPECT_EQ(store->error(), DashboardStore::kSetAsideText);
    EXPECT_EQ(screen.storeError(), DashboardStore::kSetAsideText);
    // Both the screen and the test read the layout, but the error is announced once.
    EXPECT_EQ(errors.count(), 1);
    // The path is worked out from the text itself, so the same text leads to the same file. That
    // is why the text brought back at the end of the test still leaves a single file.
    const QString aside = store->asidePath(truncated);
    EXPECT_EQ(QFileInfo(aside).dir().path(), asideFolder);
    EXPECT_EQ(AtomicFile::read(aside), truncated.toUtf8());
    // Masks out the read and write bits of the owner and the current user. Anything left over,
    // such as group or other access or an execute bit, fails the check.
    EXPECT_EQ(QFileInfo(aside).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions()) << "the user's alone";

    // The user's edit replaces the stored text; the copy stays, and the message goes.
    screen.deletePage(QStringLiteral("p-indicateurs"));
    EXPECT_EQ(store->layout(), screen.layout());
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(AtomicFile::read(aside), truncated.toUtf8());

    // The same text brought back (a pull of an older copy) is kept once.
    uiState->set(store->layoutKey(), truncated);
    EXPECT_EQ(store->error(), DashboardStore::kSetAsideText);
    EXPECT_EQ(QDir(asideFolder).entryList(QDir::Files).size(), 1);
}

TEST_F(DashboardStoreTest, AnUnreadableTextThatCannotBeKeptAsideIsNotReplaced)
{
    const QString truncated = QStringLiteral(R"({"pages":[{"id":"p")");
    // A file where the folder should be: the copy cannot be written.
    QDir().mkpath(QFileInfo(asideFolder).path());
    // A plain file now takes the folder's path. Its parent had to be created first, or this write
    // could fail for lack of a directory.
    ASSERT_TRUE(AtomicFile::write(asideFolder, "not a folder"));
    uiState->set(store->layoutKey(), truncated);
    EXPECT_EQ(store->layout(), DashboardRules::defaultLayout());
    EXPECT_EQ(store->error(), DashboardStore::kNotSetAsideText);
    // The save is refused because no copy of the stored text exists yet, so replacing it would
    // lose it.
    store->save(dashboardOnePage(QStringLiteral("p-1"), QStringLiteral("sog")));
    EXPECT_EQ(uiState->value(store->layoutKey()), truncated) << "the only copy is never written over";

    // Once the copy can be written, the save goes through.
    ASSERT_TRUE(AtomicFile::remove(asideFolder));
    // Saving again tries the copy again and then replaces the text, with no new read or sign-in
    // needed in between. The error clears at the same time.
    store->save(dashboardOnePage(QStringLiteral("p-1"), QStringLiteral("sog")));
    EXPECT_EQ(store->layout().pages.at(0).id, QStringLiteral("p-1"));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(AtomicFile::read(store->asidePath(truncated)), truncated.toUtf8());
}

} // namespace
