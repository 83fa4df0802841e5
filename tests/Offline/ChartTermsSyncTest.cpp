// The accepted chart terms between the chart store, its device setting and the synced UI state,
// on the account of the devserver in virtual time: the union rules, and two devices that each
// accept terms and end up holding both.
#include "Offline/ChartTermsSync.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"
#include "Kpis/UiStateSync.h"
#include "Shared/SyncDocument.h"
#include "Shared/CacheFile.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kTermsKey = UiStateSync::kChartTermsKey;

/** One device: its API session, chart store and synced UI state, on the devserver's demo account. */
struct TermsDevice
{
    TermsDevice(DevServer &server, TestAsync::VirtualTime &time, const QString &name)
        : offline(folder.path()), charts(ChartStore::Services{api, offline, network}),
          synced(UiStateSync::Services{api, time.clock(), CacheFile::dataFolder(u"terms-" + name)})
    {
        QDir(CacheFile::dataFolder(u"terms-" + name)).removeRecursively();
        const QString user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword())).id;
        synced.setUser(user);
    }

    APIClient api;
    QTemporaryDir folder;
    OfflineStore offline;
    NetworkMonitor network;
    ChartStore charts;
    UiStateSync synced;
};

class ChartTermsSyncTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }
    void TearDown() override
    {
        QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
        AppConfig::resetBaseURL();
    }

    static QStringList deviceSetting() { return QSettings().value(QString::fromUtf16(ChartStore::kTermsKey)).toStringList(); }

    /** Lets the saving delay pass and waits until the device's synced state is sent. */
    void upload(TermsDevice &device)
    {
        time.advance(UiStateSync::kSaveDelay);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !device.synced.document() || !device.synced.document()->isSyncing(); }));
    }

    TestAsync::VirtualTime time;
    DevServer server;
};

struct PullCase
{
    std::string name;
    QStringList local;
    std::optional<QString> synced; ///< the key's text; none: absent
    QStringList merged;
    std::optional<QString> syncedAfter; ///< none: the key is not written
    friend void PrintTo(const PullCase &c, std::ostream *os) { *os << c.name; }
};

class ChartTermsPullTest : public ChartTermsSyncTest, public ::testing::WithParamInterface<PullCase>
{
};

TEST_P(ChartTermsPullTest, AddsTheSyncedEntriesAndPushesTheLocalOnes)
{
    const PullCase &row = GetParam();
    TermsDevice device(server, time, QStringLiteral("pull"));
    device.charts.setAcceptedTerms(row.local);
    if (row.synced)
        device.synced.set(kTermsKey, *row.synced);
    const auto stamp = [&] { return device.synced.stamps().contains(kTermsKey) ? device.synced.stamps().at(kTermsKey) : -1.0; };
    const double before = stamp();
    time.advance(1s);

    ChartTermsSync::pull(device.charts, device.synced);
    EXPECT_EQ(device.charts.acceptedTerms(), row.merged);
    EXPECT_EQ(deviceSetting(), row.merged);
    if (row.syncedAfter) {
        EXPECT_EQ(device.synced.value(kTermsKey), row.syncedAfter);
        EXPECT_GT(stamp(), before) << "written now";
    } else {
        EXPECT_EQ(device.synced.value(kTermsKey), row.synced);
        EXPECT_EQ(stamp(), before) << "not written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pulls, ChartTermsPullTest,
    ::testing::Values(
        PullCase{"EachHasOne", {u"a"_qs}, u"[\"b\"]"_qs, {u"a"_qs, u"b"_qs}, u"[\"a\",\"b\"]"_qs},
        PullCase{"SameSetOtherOrder", {u"a"_qs, u"b"_qs}, u"[\"b\",\"a\"]"_qs, {u"a"_qs, u"b"_qs}, std::nullopt},
        PullCase{"OnlySynced", {}, u"[\"a\"]"_qs, {u"a"_qs}, std::nullopt},
        PullCase{"SyncedAbsent", {u"a"_qs}, std::nullopt, {u"a"_qs}, u"[\"a\"]"_qs},
        PullCase{"SyncedRepeats", {u"a"_qs}, u"[\"b\",\"b\"]"_qs, {u"a"_qs, u"b"_qs, u"b"_qs}, u"[\"a\",\"b\",\"b\"]"_qs},
        PullCase{"SyncedUndecodable", {u"a"_qs}, u"a,b"_qs, {u"a"_qs}, u"[\"a\"]"_qs},
        PullCase{"NeitherHasAny", {}, std::nullopt, {}, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(ChartTermsSyncTest, AcceptingAHeldEntryChangesNothingAndPullsNothing)
{
    TermsDevice device(server, time, QStringLiteral("held"));
    device.charts.setAcceptedTerms({u"a"_qs});
    device.synced.set(kTermsKey, u"[\"b\"]"_qs);
    ChartTermsSync::accept(u"a"_qs, device.charts, device.synced);
    EXPECT_EQ(device.charts.acceptedTerms(), QStringList{u"a"_qs}) << "no pull brought b in";
    EXPECT_EQ(device.synced.value(kTermsKey), u"[\"b\"]"_qs);
}

TEST_F(ChartTermsSyncTest, AcceptingANewEntryLeavesTheThreePlacesEqual)
{
    TermsDevice device(server, time, QStringLiteral("new"));
    device.charts.setAcceptedTerms({u"a"_qs});
    ChartTermsSync::accept(u"https://cartes.test/conditions"_qs, device.charts, device.synced);
    const QStringList expected{u"a"_qs, u"https://cartes.test/conditions"_qs};
    EXPECT_EQ(device.charts.acceptedTerms(), expected);
    EXPECT_EQ(deviceSetting(), expected);
    EXPECT_EQ(device.synced.decode<std::vector<QString>>(kTermsKey), std::vector<QString>(expected.cbegin(), expected.cend()));
}

// Terms accepted on each of two devices of one account reach the other through the server.
TEST_F(ChartTermsSyncTest, TwoDevicesEndWithBothAcceptedTerms)
{
    TermsDevice first(server, time, QStringLiteral("first"));
    TermsDevice second(server, time, QStringLiteral("second"));
    first.charts.setAcceptedTerms({});
    second.charts.setAcceptedTerms({});

    ChartTermsSync::accept(u"t-premier"_qs, first.charts, first.synced);
    upload(first);
    ChartTermsSync::accept(u"t-second"_qs, second.charts, second.synced);
    upload(second); // merged on the server with the first device's list
    TestAsync::await(second.synced.pull());
    ChartTermsSync::pull(second.charts, second.synced);
    EXPECT_EQ(second.charts.acceptedTerms(), (QStringList{u"t-second"_qs, u"t-premier"_qs}));

    TestAsync::await(first.synced.pull());
    ChartTermsSync::pull(first.charts, first.synced);
    EXPECT_EQ(first.charts.acceptedTerms(), (QStringList{u"t-premier"_qs, u"t-second"_qs}));
}

} // namespace
