// The analysis model against the stand-in server and its fault switches (the load paths, the
// cache file and its mends, overlapping loads) and against a scripted server (the speed
// records, their device copy, a change of vessel while they load), in virtual time.

#include "Analytics/AnalyticsModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"

#include "AnalyticsWorld.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Set on both the virtual clock and the devserver so that their windows end at the same instant.
// It is divisible by 5,000 and 10,000 ms, so a series sampled every 5 s or 10 s can end exactly on
// it, as the load tests expect.
constexpr qint64 kAnalyticsNow = 1'705'658'400'000;

// Sets the speed alone, to 4.2, which differs from the 5, 6 and 7 of the cached points, so local
// and cached samples cannot be mistaken for each other.
KpiSample localAt(qint64 t)
{
    KpiSample s;
    s.t = t;
    s.sog = 4.2;
    return s;
}

std::vector<qint64> timesOf(const std::vector<KpiSample> &samples)
{
    std::vector<qint64> out;
    for (const KpiSample &s : samples)
        out.push_back(s.t);
    return out;
}

/** The demo account signed in on a stand-in server at kAnalyticsNow: one vessel sailing, one in port. */
class AnalyticsServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the login: the client is built from a clock alone and takes its address
        // from AppConfig.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kAnalyticsNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
        // One local sample is older than the newest cached point (90 s against 60 s before now)
        // and one is newer (30 s). The merge of cache and local history is told apart by which of
        // the two survives.
        world.local = {localAt(kAnalyticsNow - 90'000), localAt(kAnalyticsNow - 30'000)};
    }

    // Queues one fault for the history route of a vessel. The overlap tests pass status 0 with a
    // delay to hold the reply without turning it into an error.
    void failHistory(const QString &vesselId, int status, int delayMs = 0)
    {
        const QString path = QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/history");
        server.addFault(DevServerFault(path).status(status).delayMs(delayMs));
    }

    // Calls the clock hook without arguments, which leaves the time alone and reports how many
    // replies are waiting on it. Polling this count tells a test that a request has really reached
    // the server. The result is nodiscard because a wait that ran out must fail the test.
    [[nodiscard]] bool waitForRequestsHeld(int count)
    {
        return TestAsync::spinUntil([&] {
            return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt() == count;
        });
    }

    /** Three cached points a minute apart, the last one a minute before now. */
    static QByteArray cachedPoints()
    {
        std::vector<TelemetryPoint> points(3);
        // For i = 0, 1, 2 the times are 180, 120 and 60 s before now and the speeds 5, 6 and 7, in
        // the ascending order in which the merged points are later compared.
        for (int i = 0; i < 3; ++i) {
            points[size_t(i)].ts = kAnalyticsNow - (3 - i) * 60'000;
            points[size_t(i)].lat = 47.7;
            points[size_t(i)].lng = -3.9;
            points[size_t(i)].sog = 5 + i;
        }
        return JSONEncode::text(points);
    }

    // Each model is built on the same world, so a second call acts like a restart of the program:
    // settings and cache files carry over, state in memory does not.
    std::unique_ptr<AnalyticsModel> makeModel() { return std::make_unique<AnalyticsModel>(world.services()); }

    DevServer server;
    // The order of these members counts: the client takes the clock, and the world takes both, so
    // each must be declared after what it uses. Destruction then runs the other way round.
    TestAsync::VirtualTime time{kAnalyticsNow};
    APIClient client{time.clock()};
    AnalyticsWorld world{client, time.clock()};
    QString sailing;
    QString inPort;
};

enum class Vessel { Sailing, InPort, None };
// Truncated cuts the JSON in the middle, and Huge is an array left open in a file of 100 MB.
// Neither may be shown, so both must end like a missing copy.
enum class Cache { None, Points, Truncated, Huge };
enum class Shown { Server, Local, CacheThenLocal };

struct LoadCase
{
    std::string name;
    Vessel vessel;
    bool failing;
    Cache cache;
    Shown shown;
    bool offline;
    // Googletest prints a parameter through this function when a case fails; without it the
    // message would list the raw bytes of the struct.
    friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

class AnalyticsLoadTest : public AnalyticsServerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AnalyticsLoadTest, ShowsTheServerTheCacheOrTheLocalHistory)
{
    const LoadCase &c = GetParam();
    // With Vessel::None this still gives the id of the vessel in port. It then serves only to name
    // a cache file, so the test can check that a load without a vessel did not write one.
    const QString vesselId = c.vessel == Vessel::Sailing ? sailing : inPort;
    if (c.vessel != Vessel::None)
        world.vessel = vesselId;
    const auto model = makeModel();
    const QString path = model->cacheURL(vesselId, 60);
    if (c.cache == Cache::Points) {
        ASSERT_TRUE(AtomicFile::write(path, cachedPoints()));
    }
    if (c.cache == Cache::Truncated) {
        ASSERT_TRUE(AtomicFile::write(path, cachedPoints().left(150)));
    }
    if (c.cache == Cache::Huge) {
        // Replaces the closing bracket with a comma, so the file starts like a good list of
        // points, and the resize below only makes it longer.
        ASSERT_TRUE(AtomicFile::write(path, cachedPoints().chopped(1) + ','));
        QFile file(path);
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024)); // 100 MB, sparse: never read whole
    }
    const QByteArray before = AtomicFile::read(path).value_or(QByteArray());
    if (c.failing)
        failHistory(vesselId, 503);
    QSignalSpy loading(model.get(), &AnalyticsModel::loadingChanged);

    TestAsync::await(model->load());

    EXPECT_EQ(world.activations, 1);
    EXPECT_FALSE(model->loading());
    // One load raises the flag and lowers it again, hence two signals. Without a vessel no request
    // is made, so the flag does not move at all.
    EXPECT_EQ(loading.count(), c.vessel == Vessel::None ? 0 : 2);
    EXPECT_EQ(model->offline(), c.offline);
    const std::optional<QByteArray> after = AtomicFile::read(path);
    switch (c.shown) {
    case Shown::Server: {
        ASSERT_TRUE(after) << "the reply is kept";
        // Reads the file the load has just written and converts it as the model does, so one
        // comparison covers both the samples shown and the copy kept.
        const std::vector<KpiSample> expected = AnalyticsSeries::samplesOf(JSONDecode::list<TelemetryPoint>(*after));
        EXPECT_EQ(model->points(), expected);
        // An hour holds 3600 / 5 = 720 steps, and both ends are included, which makes 721 points.
        EXPECT_EQ(expected.size(), 721u) << "raw, every 5 s of the hour";
        EXPECT_EQ(expected.back().t, kAnalyticsNow);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask leaves the permission bits only. The file holds the boat's positions, so it is
        // readable and writable by its owner and nobody else.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        break;
    }
    case Shown::Local:
        EXPECT_EQ(model->points(), world.local);
        break;
    case Shown::CacheThenLocal:
        // The cache gives the samples at 180, 120 and 60 s before now. Of the local ones only that
        // at 30 s is added, because the one at 90 s falls inside the time the cache already
        // covers.
        EXPECT_EQ(timesOf(model->points()), (std::vector<qint64>{kAnalyticsNow - 180'000, kAnalyticsNow - 120'000,
                                                                 kAnalyticsNow - 60'000, kAnalyticsNow - 30'000}));
        break;
    }
    if (c.vessel == Vessel::None || c.failing) {
        EXPECT_EQ(after.value_or(QByteArray()), before) << "the copy is written on success only";
    }
    if (c.vessel == Vessel::InPort && !c.failing) {
        // The vessel in port has no history, so the server answers with an empty list. With no
        // copy on disk that becomes "[]"; a copy that has points stays byte for byte as it was,
        // ready for a later failure.
        EXPECT_EQ(after.value_or(QByteArray()), c.cache == Cache::Points ? before : QByteArray("[]"))
            << "an empty reply keeps a copy with points";
    }
}

// The columns are name, vessel, failing, cache, shown and offline. Offline goes with the failing
// request and not with what is shown: an empty reply also falls back to the local history, yet the
// screen stays online. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Analytics, AnalyticsLoadTest, ::testing::Values(
    LoadCase{"Success", Vessel::Sailing, false, Cache::None, Shown::Server, false},
    LoadCase{"SuccessReplacesTheCopy", Vessel::Sailing, false, Cache::Points, Shown::Server, false},
    LoadCase{"EmptyReplyShowsTheLocalHistory", Vessel::InPort, false, Cache::None, Shown::Local, false},
    LoadCase{"EmptyReplyKeepsACopyWithPoints", Vessel::InPort, false, Cache::Points, Shown::Local, false},
    LoadCase{"FailureWithACopy", Vessel::Sailing, true, Cache::Points, Shown::CacheThenLocal, true},
    LoadCase{"FailureWithoutACopy", Vessel::Sailing, true, Cache::None, Shown::Local, true},
    LoadCase{"FailureWithATruncatedCopy", Vessel::Sailing, true, Cache::Truncated, Shown::Local, true},
    LoadCase{"FailureWithAHugeCopy", Vessel::Sailing, true, Cache::Huge, Shown::Local, true},
    LoadCase{"NoVessel", Vessel::None, false, Cache::None, Shown::Local, false}),
    [](const auto &row) { return row.param.name; });

TEST_F(AnalyticsServerTest, TheCacheFileNameHoldsNoRawVesselId)
{
    const auto model = makeModel();
    // The id contains "../" and slashes. Used as it stands it would lead out of the cache folder,
    // so the check is on the folder of the finished path. An ordinary id, tested next, does appear
    // unchanged in the name.
    const QString path = model->cacheURL(QStringLiteral("../../evil/boat"), 240);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(world.cache.path() + QStringLiteral("/caches")).absolutePath());
    EXPECT_EQ(QFileInfo(model->cacheURL(sailing, 0)).fileName(), QStringLiteral("analytics-") + sailing + QStringLiteral("-0.json"));
}

TEST_F(AnalyticsServerTest, TheStoredWindowAndSelectionSurviveAndBadOnesFallBack)
{
    world.settings.insert(AnalyticsModel::kWindowKey, QStringLiteral("abc"));
    // A text that is no number and a number that is no offered window both give 60 minutes.
    // Nothing has been stored for the selection, so it shows the default pair.
    EXPECT_EQ(makeModel()->window(), 60);
    EXPECT_EQ(makeModel()->selectedRaw(), QStringLiteral("sog,tws"));
    world.settings.insert(AnalyticsModel::kWindowKey, 17);
    auto model = makeModel();
    EXPECT_EQ(model->window(), 60);
    model->setWindow(240);
    // A refused value must neither change the window nor reach the settings; the 240 set just
    // before is still what a new model reads.
    model->setWindow(17); // no such window: refused
    model->setSelectedRaw(QStringLiteral("cog"));
    EXPECT_EQ(world.settings.value(AnalyticsModel::kWindowKey).toInt(), 240);
    model = makeModel();
    EXPECT_EQ(model->window(), 240);
    EXPECT_EQ(model->selected(), std::set<QString>{QStringLiteral("cog")});
}

// The window changes while the first load waits on the server: the first is cancelled and
// only the newest is adopted; the older one neither marks the screen offline nor writes.
TEST_F(AnalyticsServerTest, OverlappingLoadsAdoptOnlyTheNewest)
{
    world.vessel = sailing;
    const auto model = makeModel();
    // Holds the first reply for one second of server time. The request for the new window is not
    // caught by it and is answered at once, so the two replies arrive in reverse order.
    failHistory(sailing, 0, 1000);
    model->start();
    ASSERT_TRUE(waitForRequestsHeld(1));
    QSignalSpy offline(model.get(), &AnalyticsModel::offlineChanged);
    model->setWindow(240);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->loading() && !model->points().empty(); }));
    const std::vector<KpiSample> points = model->points();
    EXPECT_EQ(points.front().t, kAnalyticsNow - 240 * 60'000) << "the four hours, every 10 s";
    // Four hours hold 14,400 / 10 = 1,440 steps, plus one for the closing end. An hour at 5 s
    // would give 721, so the count also tells which load was adopted.
    EXPECT_EQ(points.size(), 1441u);
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1000}});
    // The clock has moved past the delay, so the held reply is released. Waiting for the count to
    // reach 0 and then spinning gives that reply its chance to do harm before the checks.
    ASSERT_TRUE(waitForRequestsHeld(0));
    TestAsync::spin();
    EXPECT_EQ(model->points(), points);
    EXPECT_FALSE(model->offline());
    EXPECT_EQ(offline.count(), 0);
    EXPECT_FALSE(QFile::exists(model->cacheURL(sailing, 60))) << "the cancelled load wrote nothing";
    // The file may be written a little after the points are shown, so its presence is waited for,
    // while the absence of the other file is checked directly.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return QFile::exists(model->cacheURL(sailing, 240)); }));
}

// Builds a summary around one speed, used both as the all-time record and as the only daily one.
// The tests pass a different speed to each source, so the value on screen tells where it came
// from.
SpeedRecordsSummary summary(double sog)
{
    SpeedRecordsSummary s;
    s.allTime = SpeedRecord{sog, 1'700'000'000'000, QStringLiteral("2023-11-14")};
    s.daily = {*s.allTime};
    return s;
}

// The same encoding serves as the server's reply and as the stored device copy, so either can be
// compared with a summary after decoding.
QByteArray bytes(const SpeedRecordsSummary &s)
{
    return APIClient::encode(s.toJSON());
}

TEST_F(AnalyticsServerTest, ALoadDroppedForNoVesselLeavesNothingLoading)
{
    world.vessel = sailing;
    const auto model = makeModel();
    failHistory(sailing, 0, 1000);
    model->start();
    ASSERT_TRUE(waitForRequestsHeld(1));
    EXPECT_TRUE(model->loading());
    // Goes through selectVessel, which tells the model of the change; the plain assignment above
    // was enough only because no model existed yet.
    world.selectVessel(std::nullopt);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->points() == world.local; }));
    // The server clock is not advanced, so the reply is still held here. The flag must be lowered
    // by dropping the load itself, or it would stay up with nothing left to finish.
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->offline());
    EXPECT_FALSE(model->records());
}

/** The records against a scripted server, whose delays run on the virtual clock. */
class AnalyticsRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Looks the reply up by request target when the request arrives, so a test can fill the
        // table after SetUp. A path that is not in the table gets a 404 and shows up as an error
        // instead of a hang.
        server.setResponder([this](const RecordedRequest &request) {
            const auto reply = replies.find(QString::fromUtf8(request.target));
            return reply == replies.end() ? ScriptedReply::json(404, "{}") : *reply;
        });
    }

    static QString path(const QString &vessel) { return QStringLiteral("/api/v1/vessels/") + vessel + QStringLiteral("/speed-records"); }

    TestAsync::VirtualTime time{kAnalyticsNow};
    // Given the virtual clock, so a reply with a delay is held until a test advances the time.
    ScriptedHttpServer server{time.clock()};
    APIClient client{time.clock()};
    AnalyticsWorld world{client, time.clock()};
    QHash<QString, ScriptedReply> replies;
};

TEST_F(AnalyticsRecordsTest, ARepliedSummaryIsShownAndKeptAsTheDeviceCopy)
{
    world.vessel = QStringLiteral("v1");
    replies.insert(path(QStringLiteral("v1")), ScriptedReply::json(200, bytes(summary(7.25))));
    const auto model = std::make_unique<AnalyticsModel>(world.services());
    TestAsync::await(model->loadRecords());
    EXPECT_EQ(model->records(), summary(7.25));
    EXPECT_FALSE(model->recordsError());
    // The copy is stored under the key prefix followed by the vessel id, one entry for each
    // vessel, so records of one boat are not read back for another.
    const QVariant copy = world.settings.value(AnalyticsModel::kRecordsKeyPrefix + QStringLiteral("v1"));
    EXPECT_EQ(SpeedRecordsSummary::fromBytes(copy.toByteArray()), summary(7.25));
}

struct CopyCase
{
    std::string name;
    // No value means nothing is stored at all, which differs from stored bytes that fail to
    // decode.
    std::optional<QByteArray> copy;
    ScriptedReply reply;
    bool shown; ///< the copy stays on screen
};

class AnalyticsRecordsCopyTest : public AnalyticsRecordsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(AnalyticsRecordsCopyTest, AFailedRequestLeavesTheDeviceCopyShown)
{
    const CopyCase &c = GetParam();
    world.vessel = QStringLiteral("v1");
    if (c.copy)
        world.settings.insert(AnalyticsModel::kRecordsKeyPrefix + QStringLiteral("v1"), *c.copy);
    replies.insert(path(QStringLiteral("v1")), c.reply);
    const auto model = std::make_unique<AnalyticsModel>(world.services());
    TestAsync::await(model->loadRecords());
    // All rows report the error, even those that keep a copy on screen: old records may be shown,
    // but the user is told that they could not be refreshed.
    EXPECT_TRUE(model->recordsError());
    EXPECT_EQ(model->records().has_value(), c.shown);
    if (c.shown) {
        EXPECT_EQ(model->records(), summary(6));
    }
}

// A 200 reply without "daily" counts as a failure and does not replace the good copy. In the last
// row the copy itself lacks fields, so it is treated as absent and nothing is shown.
INSTANTIATE_TEST_SUITE_P(Analytics, AnalyticsRecordsCopyTest, ::testing::Values(
    CopyCase{"ServerDownWithACopy", bytes(summary(6)), ScriptedReply::json(503, R"({"error":"x"})"), true},
    CopyCase{"ReplyWithoutDailyWithACopy", bytes(summary(6)), ScriptedReply::json(200, R"({"allTime":null})"), true},
    CopyCase{"ServerDownWithoutACopy", std::nullopt, ScriptedReply::json(503, "{}"), false},
    CopyCase{"ACopyThatNoLongerDecodes", QByteArray(R"({"allTime":{"sog":1}})"), ScriptedReply::json(503, "{}"), false}),
    [](const auto &row) { return row.param.name; });

// The records of the boat selected before are gone the moment another is selected, and its
// late reply never shows under the new one.
TEST_F(AnalyticsRecordsTest, AChangeOfVesselMidLoadClearsTheRecordsAndDropsTheLateReply)
{
    world.vessel = QStringLiteral("a");
    world.settings.insert(AnalyticsModel::kRecordsKeyPrefix + QStringLiteral("a"), bytes(summary(6)));
    ScriptedReply slow = ScriptedReply::json(200, bytes(summary(9)));
    slow.delay = 5s;
    replies.insert(path(QStringLiteral("a")), slow);
    replies.insert(path(QStringLiteral("b")), ScriptedReply::json(200, bytes(summary(4))));
    const auto model = std::make_unique<AnalyticsModel>(world.services());
    // Started without waiting, so that the vessel can change while the reply for a is held for
    // five virtual seconds.
    const auto first = TestAsync::start<std::exception>(model->loadRecords());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(model->records(), summary(6)) << "the device copy while the request runs";

    world.selectVessel(QStringLiteral("b"));
    EXPECT_FALSE(model->records()) << "at once";
    EXPECT_FALSE(model->recordsError());
    // The time has not moved, so the reply for a is still held; the load can end here only because
    // the change of vessel cancelled it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->done; }));
    EXPECT_FALSE(model->records()) << "the cancelled load of a changes nothing";
    TestAsync::await(model->loadRecords());
    EXPECT_EQ(model->records(), summary(4));
    // Lets the delay of the first reply run out after b is shown. Its speed is 9, so 4 on screen
    // and 6 in a's stored copy prove that it reached neither.
    time.advance(5s);
    TestAsync::spin();
    EXPECT_EQ(model->records(), summary(4));
    EXPECT_FALSE(model->recordsError());
    EXPECT_EQ(SpeedRecordsSummary::fromBytes(world.settings.value(AnalyticsModel::kRecordsKeyPrefix + QStringLiteral("a")).toByteArray()),
              summary(6)) << "a's copy untouched";
}

TEST_F(AnalyticsRecordsTest, OverlappingRecordLoadsAdoptOnlyTheNewest)
{
    world.vessel = QStringLiteral("v1");
    ScriptedReply slow = ScriptedReply::json(200, bytes(summary(9)));
    slow.delay = 5s;
    // Removes the responder so that the queued replies are used in order: the first request gets
    // the slow 9 and the second gets 5. Both go to the same path, so a table by target could not
    // tell them apart.
    server.setResponder({});
    server.enqueue(slow);
    server.enqueue(ScriptedReply::json(200, bytes(summary(5))));
    const auto model = std::make_unique<AnalyticsModel>(world.services());
    const auto first = TestAsync::start<std::exception>(model->loadRecords());
    // The first request must have taken the slow reply from the queue before the second load
    // starts, or the two could swap replies.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; }));
    TestAsync::await(model->loadRecords());
    time.advance(5s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->done; }));
    EXPECT_EQ(model->records(), summary(5));
    EXPECT_FALSE(model->recordsError());
}

} // namespace
