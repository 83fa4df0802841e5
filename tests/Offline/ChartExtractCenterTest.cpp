// The extract centre's jobs over a chart store of their own: one job per file, progress, cancel,
// failure texts, and the finished extract registered where the map page finds it.
#include "ExtractFixture.h"

#include "Offline/ChartExtractCenter.h"
#include "Offline/TestArchive.h"

#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Support/DevServer.h"

#include <QtCore/QFile>

namespace {

// Each case gets its own store and centre, while the base URL and the Wi-Fi setting are static and
// outlive a case. The cases start jobs on the centre, then read the outcome from its `jobs()` and
// `errors()` and from the store's extracts.
class ChartExtractCenterTest : public ExtractFixture
{
protected:
    void SetUp() override
    {
        ChartStore::setWifiOnly(false);
        // The store has to settle before the centre is built on it, so that no start-up work of
        // the store mixes with what a case waits for.
        store = std::make_unique<ChartStore>(ChartStore::Services{APIClient::shared(), offline, network});
        ASSERT_TRUE(TestAsync::spinUntil([this] { return store->isSettled(); }));
        center = std::make_unique<ChartExtractCenter>(
            ChartExtractCenter::Services{*store, APIClient::shared(), offline, Clock::shared()});
        // The centre is also the context object, so the connection goes with it and the lambda
        // cannot run after `center.reset()`.
        QObject::connect(center.get(), &ChartExtractCenter::jobEnded, center.get(), [this](const QString &file) { ended.append(file); });
    }
    // The loop walks a copy of the job map, because cancelling may remove entries from the
    // original.
    void TearDown() override
    {
        // A run uses the store and the storage root to its end: none outlives the case.
        for (const auto &[file, job] : std::map(center->jobs()))
            center->cancel(file);
        // An expectation rather than an assertion, so that a timeout still lets the resets below
        // run.
        EXPECT_TRUE(spinAdvancing([&] { return center->jobs().empty() && store->isSettled(); }));
        // The centre was given a reference to the store, so it goes first.
        center.reset();
        store.reset();
        AppConfig::resetBaseURL();
    }

    // The id is the file name without its last 8 characters, the length of ".pmtiles":
    // "ab.pmtiles" gives "ab". The name must carry that ending.
    static ChartArchive archiveNamed(const QString &pmtiles)
    {
        ChartArchive archive;
        archive.id = pmtiles.chopped(8);
        archive.pmtiles = pmtiles;
        archive.builtAt = QStringLiteral("2026-01-01T00:00:00Z");
        return archive;
    }

    // Runs the planning coroutine to its end, so that a case can use the plan as a plain value. On
    // a timeout the expectation fails and an empty plan is returned.
    ChartExtractPlan planOf(const ChartArchive &archive, const ZoneBounds &bounds, int minZoom, int maxZoom)
    {
        std::optional<ChartExtractPlan> plan;
        // The lambda captures nothing: the closure is gone after this statement, while parameters
        // are kept in the coroutine's frame across the suspension.
        [](ChartExtractCenter *center, ChartArchive archive, ZoneBounds bounds, int minZoom, int maxZoom,
           std::optional<ChartExtractPlan> *into) -> QCoro::Task<> {
            QCoro::Task<ChartExtractPlan> planning = center->plan(archive, bounds, minZoom, maxZoom);
            *into = co_await std::move(planning);
        }(center.get(), archive, bounds, minZoom, maxZoom, &plan);
        EXPECT_TRUE(spinAdvancing([&] { return plan.has_value(); }));
        return plan.value_or(ChartExtractPlan{});
    }

    /** Waits until the job of `file` started last has ended and the store has done its file work. */
    bool waitForEnd(const QString &file)
    {
        // `ended` is never cleared, so after a restart it still holds the name from the earlier
        // run. It is `isRunning` that makes the wait cover the new job.
        return spinAdvancing([&] { return !center->isRunning(file) && ended.contains(file) && store->isSettled(); });
    }

    NetworkMonitor network;
    std::unique_ptr<ChartStore> store;
    std::unique_ptr<ChartExtractCenter> center;
    // Files in the order their jobs ended, whether finished, cancelled or failed; a file run twice
    // appears twice.
    QStringList ended;
};

TEST_F(ChartExtractCenterTest, FinishedJobRegistersTheExtractWithTheZoneCutToTheChart)
{
    DevServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const ChartArchive coast = archiveNamed(QStringLiteral("essai-bretagne.pmtiles"));
    // A zone that passes the chart's north edge is registered with the chart's.
    const ZoneBounds zone{50.5, -3, 52, -2};
    const ChartExtractPlan plan = planOf(coast, zone, 10, 11);
    // A plan with no bytes would make the progress check below meaningless, and is also what a
    // timed-out `planOf` could give.
    ASSERT_GT(plan.tileBytes, 0u);

    const QString file = center->start(coast, QStringLiteral("Manche ouest"), plan);
    // The name is the archive id, two underscores and the zone name in lower case with a hyphen
    // for the space.
    EXPECT_EQ(file, u"essai-bretagne__manche-ouest.pmtiles");
    // The job is entered by `start` itself with nothing fetched yet; no event has been processed
    // in between.
    EXPECT_EQ(center->jobs().at(file), (ChartExtractCenter::Job{0, plan.tileBytes}));
    EXPECT_EQ(center->start(coast, QStringLiteral("Manche ouest"), plan), file) << "the running job goes on";
    EXPECT_EQ(center->jobs().size(), 1u);
    ASSERT_TRUE(waitForEnd(file));
    EXPECT_TRUE(center->jobs().empty());
    EXPECT_TRUE(center->errors().empty());
    ASSERT_EQ(store->extracts().size(), 1u);
    const ChartExtract &extract = store->extracts().front();
    EXPECT_EQ(extract.file, file);
    EXPECT_EQ(extract.archiveId, u"essai-bretagne");
    EXPECT_EQ(extract.parentFile, coast.pmtiles);
    EXPECT_EQ(extract.zoneName, u"Manche ouest");
    // The order changes here: the zone is south, west, north, east, the extract west, south, east,
    // north. North 52 becomes 51, the other three sides stay.
    EXPECT_EQ(extract.bounds, (std::vector<double>{-3, 50.5, -2, 51}));
    EXPECT_EQ(extract.minzoom, 10);
    EXPECT_EQ(extract.maxzoom, 11);
    EXPECT_EQ(extract.sourceBuiltAt, coast.builtAt);
    EXPECT_EQ(extract.bytes, qint64(readFile(store->files() + u'/' + file).size()));
    EXPECT_TRUE(store->downloaded().contains(file));
    EXPECT_TRUE(workFolders().isEmpty());

    // Another zone whose name gives the same slug gets a file of its own.
    const QString other = center->start(coast, QStringLiteral("Manche Ouest !"), plan);
    // Lower case and the dropped " !" lead to "manche-ouest" again, already held by a zone with
    // another exact name, hence the "-2".
    EXPECT_EQ(other, u"essai-bretagne__manche-ouest-2.pmtiles");
    ASSERT_TRUE(waitForEnd(other));
    EXPECT_EQ(store->extracts().size(), 2u);
    // The same zone again replaces its own extract.
    EXPECT_EQ(center->start(coast, QStringLiteral("Manche ouest"), plan), file);
    ASSERT_TRUE(waitForEnd(file));
    EXPECT_EQ(store->extracts().size(), 2u);
}

// One plan serves three starts of the same zone, and the flags, captured by reference, change how
// the server answers each: held back, then 412, then closed.
TEST_F(ChartExtractCenterTest, CancelAndFailuresLeaveTheirTextAndAFreshStartClearsIt)
{
    std::vector<TestArchive::Tile> tiles;
    for (std::uint64_t x = 0; x < 4; ++x)
        tiles.push_back({{2, x, 1}, std::to_string(x) + std::string(500, '#')});
    const std::string archive = TestArchive::write(tiles);
    ScriptedHttpServer server;
    bool stall = false;
    bool republished = false;
    bool dropped = false;
    server.setResponder([&](const RecordedRequest &asked) {
        if (stall)
            return ScriptedReply::stall();
        if (dropped)
            return ScriptedReply::close();
        // In HTTP, 412 means that a condition sent with the request, such as an expected ETag, no
        // longer holds.
        if (republished)
            return ScriptedReply::json(412, "");
        return rangeReply(archive, asked, "\"v1\"");
    });
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const ChartArchive chart = archiveNamed(QStringLiteral("a.pmtiles"));
    // Planning reads from the server too, so it is done while all three flags are still off.
    const ChartExtractPlan plan = planOf(chart, {-85, -180, 85, 180}, 0, 2);
    EXPECT_EQ(server.requests().front().target, "/charts/a.pmtiles");

    stall = true;
    const QString file = center->start(chart, QStringLiteral("Tout"), plan);
    // The total includes the requests sent by planning. If planning came to send more than two,
    // this would pass at once and the cancel would no longer meet a request in flight.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() > 2; }));
    center->cancel(file);
    ASSERT_TRUE(waitForEnd(file));
    ASSERT_TRUE(center->errors().contains(file)) << file.toStdString() << " " << ended.join(u',').toStdString();
    EXPECT_EQ(center->errors().at(file), ChartExtractCenter::kCancelledText);
    EXPECT_TRUE(center->jobs().empty());
    EXPECT_TRUE(store->extracts().empty());

    stall = false;
    republished = true;
    // The cancelled run registered nothing, and the same zone gets the same file name again,
    // without a suffix.
    EXPECT_EQ(center->start(chart, QStringLiteral("Tout"), plan), file);
    EXPECT_FALSE(center->errors().contains(file)) << "a new start clears the old text";
    ASSERT_TRUE(waitForEnd(file));
    ASSERT_TRUE(center->errors().contains(file));
    EXPECT_EQ(center->errors().at(file), PMTilesExtractor::kRepublishedText);
    EXPECT_TRUE(store->extracts().empty());
    EXPECT_TRUE(workFolders().isEmpty());

    // The connection lost on every read, past the reads sent again: the row says so in French.
    republished = false;
    dropped = true;
    EXPECT_EQ(center->start(chart, QStringLiteral("Tout"), plan), file);
    ASSERT_TRUE(waitForEnd(file));
    // One entry, not three: each start cleared the text of the run before it.
    ASSERT_EQ(center->failuresOf(chart).size(), 1u);
    EXPECT_EQ(center->failuresOf(chart).front().text.toStdString(), "Aucune connexion réseau.");
    EXPECT_TRUE(store->extracts().empty());
    EXPECT_TRUE(workFolders().isEmpty());
}

// Jobs are started in reverse order, "Zoulou" before "Alpha", so the expected order can only come
// from sorting.
TEST_F(ChartExtractCenterTest, JobsOfAnArchiveAreThoseOfItsFilesSorted)
{
    std::vector<TestArchive::Tile> tiles{{{0, 0, 0}, "monde"}};
    const std::string archive = TestArchive::write(tiles);
    ScriptedHttpServer server;
    bool stall = false;
    server.setResponder([&](const RecordedRequest &asked) { return stall ? ScriptedReply::stall() : rangeReply(archive, asked, {}); });
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const ChartArchive a = archiveNamed(QStringLiteral("a.pmtiles"));
    const ChartArchive ab = archiveNamed(QStringLiteral("ab.pmtiles"));
    const ChartExtractPlan plan = planOf(a, {-85, -180, 85, 180}, 0, 0);
    stall = true;
    const QString zulu = center->start(a, QStringLiteral("Zoulou"), plan);
    const QString alpha = center->start(a, QStringLiteral("Alpha"), plan);
    // "ab" begins with "a", so a match on the bare id would wrongly count this job among those of
    // `a`.
    const QString other = center->start(ab, QStringLiteral("Alpha"), plan);
    const auto jobs = center->jobsOf(a);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].first, alpha);
    EXPECT_EQ(jobs[1].first, zulu);
    for (const QString &file : {zulu, alpha, other})
        center->cancel(file);
    // `ended` is empty when the case begins, so three entries mean one end for each cancelled job.
    ASSERT_TRUE(spinAdvancing([&] { return ended.size() == 3; }));
    EXPECT_TRUE(center->jobs().empty());
}

TEST_F(ChartExtractCenterTest, WorkFoldersLeftByAKilledRunGoWhenTheCentreStarts)
{
    const QString left = offline.directory(QStringLiteral("charts")) + QStringLiteral("/extract-0000");
    ASSERT_TRUE(QDir().mkpath(left));
    // With a file inside, the folder can't be removed as an empty directory; its contents have to
    // go too.
    QFile tiles(left + QStringLiteral("/tiles.bin"));
    ASSERT_TRUE(tiles.open(QIODevice::WriteOnly));
    tiles.close();
    // The fixture's centre was built before the folder existed, so a second one is needed to see
    // the clean-up at start.
    ChartExtractCenter again({*store, APIClient::shared(), offline, Clock::shared()});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return workFolders().isEmpty(); }));
}

} // namespace
