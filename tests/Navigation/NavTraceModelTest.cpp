// The live trace, the replay of a past outing and the history scrub of the navigation
// model, in virtual time, against the recording engine and a loopback server.
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"
#include "Core/StorageRoot.h"
#include "Navigation/NavTrace.h"
#include "Shared/PreferencesStore.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <cmath>

namespace {

using namespace std::chrono_literals;

/** The stores a trace and a replay read, over one server at `base`, and a model wired to them. */
struct TraceRig
{
    explicit TraceRig(const QUrl &base)
    {
        // QSettings outlives a test, so a heading-up choice left by an earlier one would change
        // how the model starts.
        QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
        // The base URL is shared by the whole process; each rig must point it at its own server
        // before any request leaves.
        EXPECT_TRUE(AppConfig::setBaseURL(base.toString()));
    }

    // The services are plain pointers to this rig's members, so the rig has to outlive each model
    // made from it. A second call gives a new model over the same page, preferences and storage,
    // as after a restart.
    std::unique_ptr<NavigationModel> makeModel()
    {
        NavigationModel::Services services;
        services.engine = &page.engine;
        services.telemetry = &harness.telemetry;
        services.boatData = &harness.boatData;
        services.replay = &harness.replay;
        services.clock = &Clock::shared();
        services.network = &harness.network;
        services.api = &client;
        services.preferences = &preferences;
        services.storage = &offline;
        services.fileWork = fileWork;
        return std::make_unique<NavigationModel>(services);
    }

    /** The commands named `name` (for one overlay id when given). */
    [[nodiscard]] std::vector<JSONValue> sent(const QString &name, const QString &overlay = {}) const
    {
        // Kept in the order of sending, so back() is the latest command. The arguments are copied,
        // so a result stays valid after page.commands is cleared.
        std::vector<JSONValue> found;
        for (const auto &[function, arguments] : page.commands) {
            // Null for a command without an id; such a command matches only when no overlay is
            // asked for.
            const JSONValue *id = arguments["id"];
            if (function == name && (overlay.isEmpty() || (id && id->asString() == overlay)))
                found.push_back(arguments);
        }
        return found;
    }

    /** The ids of the features of the last "nav-trace" drawing. */
    [[nodiscard]] QStringList lastTraceIds() const
    {
        QStringList ids;
        const std::vector<JSONValue> drawings = sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace"));
        // Tells a track that was never drawn from one drawn with no features, which gives an empty
        // list.
        if (drawings.empty())
            return {QStringLiteral("<none>")};
        for (const JSONValue &feature : *(*drawings.back()["data"])["features"]->asArray())
            ids << (*feature["properties"])["id"]->asString().value_or(QString());
        return ids;
    }

    NavModelHarness harness;
    NavRecordingEngine page;
    APIClient client;
    QTemporaryDir folder;
    // Built from client and folder, so both must stay declared above it.
    PreferencesStore preferences{client, Clock::shared(), folder.filePath(QStringLiteral("prefs"))};
    StorageRoot offline{folder.filePath(QStringLiteral("offline"))};
    // Null unless a test sets its own pool. makeModel() copies the pointer, so it must be set
    // before the model is made.
    QThreadPool *fileWork = nullptr;
};

// The virtual clock's starting time, also given to the server so that its history ends at the
// model's "now".
constexpr qint64 kTraceVoyageNow = Clock::kDefaultVirtualEpochMs;

class NavTraceDevServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kTraceVoyageNow)}});
        // The vessel's id comes with the account, so login goes first. Starting telemetry on that
        // vessel is what tells a model whose track to load.
        const PLUser user = TestAsync::await(rig.client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_FALSE(user.vessels.empty());
        vesselId = user.vessels[0].id;
        rig.harness.telemetry.start(vesselId);
    }

    // Changes one key in a copy of the current settings, so the other preferences survive. The
    // window counts both ends at one point per 10 s: 30 minutes give 181 points, 10 give 61.
    void setMinutes(double minutes)
    {
        PreferencesStore::Settings settings = rig.preferences.settings();
        settings[QStringLiteral("traceHistoryMinutes")] = JSONValue(minutes);
        rig.preferences.setSettings(settings);
    }

    // Makes the next `count` history requests answer 503 and lets later ones through, so the count
    // must match the loads the test goes on to make.
    void failHistory(int count)
    {
        server.addFault(DevServerFault(QStringLiteral("/api/v1/vessels/%1/history").arg(vesselId))
            .status(503)
            .body(QStringLiteral("{}"))
            .count(count));
    }

    // Declared before the rig, which takes its address, and therefore destroyed after it.
    DevServer server;
    TraceRig rig{server.baseUrl()};
    QString vesselId;
};

TEST_F(NavTraceDevServerTest, LoadsTheWindowDrawsItAndCachesTheServersRecords)
{
    setMinutes(30);
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    // Attached before the load, or the first of the two changes would be missed.
    QSignalSpy loading(model.get(), &NavigationModel::traceLoadingChanged);
    TestAsync::await(model->loadTrace());
    EXPECT_EQ(loading.count(), 2) << "on, then off";
    EXPECT_FALSE(model->traceLoading());
    ASSERT_EQ(model->trace().size(), 181u) << "half an hour at 10 s";
    EXPECT_EQ(model->trace().front().ts, kTraceVoyageNow - 30 * 60'000);
    EXPECT_EQ(model->trace().back().ts, kTraceVoyageNow);
    EXPECT_EQ(rig.lastTraceIds(), QStringList{QStringLiteral("trace-0")});
    // Number of points, time of the last one, then the replay's id, which is empty for the live
    // track.
    EXPECT_EQ(model->traceSignature(), QStringLiteral("181-%1-").arg(kTraceVoyageNow));

    const QString cache = NavTrace::cachePath(rig.offline.directory(QStringLiteral("navigation")), vesselId);
    QFile file(cache);
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
        << "positions are the user's alone";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(NavTrace::decodeCache(file.readAll())->size(), 181u);

    // the server is down: a model with a trace keeps it and redraws it …
    failHistory(2);
    const size_t drawings = rig.sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace")).size();
    // Each of the two loads from here on uses up one of the two faults: this one, and the new
    // model's below.
    TestAsync::await(model->loadTrace());
    EXPECT_EQ(model->trace().size(), 181u);
    EXPECT_EQ(model->traceSignature(), QStringLiteral("181-%1-").arg(kTraceVoyageNow));
    // … and a new one shows the cached copy
    rig.page.commands.clear();
    // Shares only the storage and the page with the first model, so its 181 points can come from
    // nowhere but the file.
    std::unique_ptr<NavigationModel> fresh = rig.makeModel();
    TestAsync::await(fresh->loadTrace());
    EXPECT_EQ(fresh->trace().size(), 181u);
    EXPECT_EQ(rig.lastTraceIds(), QStringList{QStringLiteral("trace-0")});
    EXPECT_GE(drawings, 1u);
}

TEST_F(NavTraceDevServerTest, TheTrackIsDrawnWhileItsCopyWaitsForTheDisk)
{
    setMinutes(30);
    QThreadPool disk;
    // With a single thread, the job held on the semaphore keeps every later job of this pool
    // waiting.
    disk.setMaxThreadCount(1);
    QSemaphore busy;
    QFuture<void> held = PoolWork::start([&busy] { busy.acquire(); }, &disk);
    // Has to precede makeModel(), which reads it.
    rig.fileWork = &disk;
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    // Started, not awaited: the load finishes only after the copy is written, and that waits for
    // the semaphore released below. Awaiting here would never return.
    const auto loading = TestAsync::start<APIError>(model->loadTrace());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->trace().empty() && !model->traceLoading(); }));
    EXPECT_EQ(rig.lastTraceIds(), QStringList{QStringLiteral("trace-0")});
    const QString cache = NavTrace::cachePath(rig.offline.directory(QStringLiteral("navigation")), vesselId);
    EXPECT_FALSE(QFile::exists(cache)) << "the copy is written off the main thread, after the drawing";
    // The track is shown and the loading flag is off while the load itself is still pending,
    // because it also covers the write.
    EXPECT_FALSE(loading->done);

    busy.release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loading->done; }));
    held.waitForFinished();
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(NavTrace::decodeCache(file.readAll())->size(), 181u);
}

TEST_F(NavTraceDevServerTest, ACorruptCacheLeavesTheTrackEmptyAndTheOverlayCleared)
{
    const QString cache = NavTrace::cachePath(rig.offline.directory(QStringLiteral("navigation")), vesselId);
    // No load has run yet, so the cache's folder has to be made by the test.
    ASSERT_TRUE(AtomicFile::makeFolder(QFileInfo(cache).path()));
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // JSON cut off in the middle of an object, as an interrupted write would leave it.
    file.write("[{\"ts\": 1, \"lat\": ");
    file.close();
    // The only history request fails, which sends the load to the damaged file.
    failHistory(1);
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    TestAsync::await(model->loadTrace());
    EXPECT_TRUE(model->trace().empty());
    EXPECT_TRUE(rig.lastTraceIds().isEmpty()) << "an empty drawing";
    EXPECT_FALSE(model->traceLoading());
}

TEST_F(NavTraceDevServerTest, StartLoadsTheTrackAndTheFrameExtendsItFromTheBoat)
{
    setMinutes(10);
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    model->start(QStringLiteral("light"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->traceCount() == 61; }));
    // Taken before any live point arrives; the first one added is checked against it.
    const qint64 last = model->trace().back().ts;
    const size_t drawings = rig.sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace")).size();
    for (int i = 0; i < 60; ++i) { // twelve seconds of a boat moving north, a point every 0.2 s
        TelemetryPoint point;
        point.ts = Clock::shared().epochMs();
        point.lat = 47.6 + i * 1e-5;
        point.lng = -3.9;
        rig.harness.telemetry.takePoint(point);
        rig.harness.step();
    }
    ASSERT_GT(model->trace().size(), 61u);
    // Starts at the first live point, so the gap to the end of the history is held to the same
    // minimum as the gaps between live points. Points that come too soon are not added.
    for (size_t i = 61; i < model->trace().size(); ++i)
        EXPECT_GT(model->trace()[i].ts, model->trace()[i - 1].ts + NavTrace::kLiveSpacingMs);
    EXPECT_GT(model->trace()[61].ts, last + NavTrace::kLiveSpacingMs);
    EXPECT_EQ(model->traceSignature(),
              QStringLiteral("%1-%2-").arg(model->trace().size()).arg(model->trace().back().ts));
    // the page gets only what each live point adds, never the whole track again
    EXPECT_EQ(rig.sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace")).size(), drawings);
    // 62 is the 61 points of history plus the first live one. A track grown to 65 points has 4
    // live points and so 3 extensions.
    const std::vector<JSONValue> extensions = rig.sent(QStringLiteral("extendOverlay"), QStringLiteral("nav-trace"));
    // the first live point after the history's end begins a line of one position: nothing to draw yet
    EXPECT_EQ(extensions.size(), model->trace().size() - 62);
    for (const JSONValue &extension : extensions) {
        const JSONValue::Array &features = *(*extension["data"])["features"]->asArray();
        ASSERT_EQ(features.size(), 1u);
        EXPECT_EQ((*features[0]["geometry"])["coordinates"]->asArray()->size(), 2u) << "the last drawn position and the new one";
    }
    model->stop();
}

// The default track is drawn in the theme's ink, and drawn again when the theme changes.
TEST_F(NavTraceDevServerTest, TheDefaultTrackFollowsTheTheme)
{
    setMinutes(10);
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    // The placeholders separate "never drawn" and "drawn empty" from a real colour, so a failure
    // says which of them happened.
    const auto lastColor = [&] {
        const std::vector<JSONValue> drawings = rig.sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace"));
        if (drawings.empty())
            return std::string("<none>");
        const JSONValue::Array &features = *(*drawings.back()["data"])["features"]->asArray();
        return features.empty() ? std::string("<empty>")
                                : (*features[0]["properties"])["color"]->asString().value_or(QString()).toStdString();
    };
    model->start(QStringLiteral("dark"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->traceCount() == 61; }));
    EXPECT_EQ(lastColor(), "#e3e8ec");
    // Called on a model already running. The new colour is checked without waiting, so the track
    // must be redrawn within the call.
    model->start(QStringLiteral("light"));
    EXPECT_EQ(lastColor(), "#011632");
    model->start(QStringLiteral("nightRed"));
    EXPECT_EQ(lastColor(), "#ff6b5e");
    model->stop();
}

// The colour chosen in the settings draws the track again at once; other preferences leave it.
TEST_F(NavTraceDevServerTest, TheChosenColourRedrawsTheTrack)
{
    setMinutes(10);
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    const auto drawings = [&] { return rig.sent(QStringLiteral("setOverlay"), QStringLiteral("nav-trace")); };
    // Reads the latest drawing, so at least one must have been sent before it is called.
    const auto firstProperty = [&](const char *name) {
        const std::vector<JSONValue> all = drawings();
        const JSONValue::Array &features = *(*all.back()["data"])["features"]->asArray();
        return features.empty() ? JSONValue() : *(*features[0]["properties"])[QString::fromUtf8(name)];
    };
    // Writes over a copy of the settings, leaving the history window set above in place.
    const auto setPreference = [&](const QString &key, const QString &value) {
        PreferencesStore::Settings settings = rig.preferences.settings();
        settings.insert_or_assign(key, JSONValue(value));
        rig.preferences.setSettings(settings);
    };
    model->start(QStringLiteral("light"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->traceCount() == 61; }));
    const size_t before = drawings().size();
    setPreference(QStringLiteral("traceColor"), QStringLiteral("#ff8000"));
    // No event loop runs between the change and this check: the redraw has to follow from
    // setSettings itself, and only once.
    ASSERT_EQ(drawings().size(), before + 1);
    EXPECT_EQ(firstProperty("color"), JSONValue(QStringLiteral("#ff8000")));
    setPreference(QStringLiteral("navigationVectorSource"), QStringLiteral("ground"));
    EXPECT_EQ(drawings().size(), before + 1) << "another key leaves the track as drawn";
    setPreference(QStringLiteral("traceColor"), QStringLiteral("#011632"));
    ASSERT_EQ(drawings().size(), before + 2);
    EXPECT_EQ(firstProperty("color"), JSONValue(QStringLiteral("#011632"))) << "the default is the theme's ink";
    model->stop();
}

// A session restored at launch: the screen starts before the vessel is known; its track comes
// once it is, and another vessel's track replaces it.
TEST_F(NavTraceDevServerTest, AVesselChosenAfterTheStartLoadsItsTrack)
{
    setMinutes(10);
    rig.harness.telemetry.reset(); // no vessel yet: a stopped store would still name the last one
    std::unique_ptr<NavigationModel> model = rig.makeModel();
    model->start(QStringLiteral("light"));
    EXPECT_FALSE(model->traceLoading()) << "no vessel, no track to load";
    // Lets queued work run, so that the zero below means no load was started and not merely that
    // none has finished.
    TestAsync::spin();
    EXPECT_EQ(model->traceCount(), 0);

    rig.harness.telemetry.start(vesselId);
    // Nothing is called on the model here: the change of vessel alone must bring the load.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->traceCount() == 61; }));
    EXPECT_EQ(rig.lastTraceIds(), QStringList{QStringLiteral("trace-0")});

    rig.harness.telemetry.start(QStringLiteral("v-unknown")); // not the account's: no history
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->traceLoading(); }));
    EXPECT_EQ(model->traceCount(), 0) << "the other vessel's track is gone";
    EXPECT_TRUE(rig.lastTraceIds().isEmpty());
    model->stop();
}

/** A replay against a scripted server, so that the history may come late, out of order or not at all. */
class NavReplayTest : public ::testing::Test
{
protected:
    // Leaves the model live, with an empty track and an empty command list, so a test counts only
    // what its own calls send. The responder is set before the model starts, since starting
    // already asks for the history.
    void SetUp() override
    {
        rig.harness.telemetry.start(QStringLiteral("v1"));
        rig.harness.placeBoat(47, -3, 90, 85);
        // the queue answers the history only: the model's other calls at start get the default answer
        server.setResponder([this](const RecordedRequest &request) {
            return request.target.contains("/history") ? server.takeReply() : ScriptedReply::json(404, "{}");
        });
        model = rig.makeModel();
        model->start(QStringLiteral("light"));
        // the live track's load meets the default answer (404): the track stays empty
        ASSERT_TRUE(TestAsync::spinUntil([&] { return historyRequests() == 1 && !model->traceLoading(); }));
        TestAsync::spin();
        // Drops what the start itself sent to the page.
        rig.page.commands.clear();
    }
    // Stops the model while the rig and the server it uses are still there.
    void TearDown() override { model->stop(); }
    // The live load of SetUp is already the first, so a test's first replay brings this to 2.
    [[nodiscard]] qsizetype historyRequests() const
    {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const RecordedRequest &request) { return request.target.contains("/history"); });
    }
    // Searches from the newest request back; if none asked for the history, an empty request is
    // returned.
    [[nodiscard]] RecordedRequest lastHistoryRequest() const
    {
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
            if (it->target.contains("/history"))
                return *it;
        return {};
    }

    // Builds the page from pairs of time and latitude, kept in the order given, so a test can
    // shuffle or repeat times. All points lie on longitude -3.5, and the null cursor says that no
    // page follows.
    static QByteArray historyPage(const std::vector<std::pair<qint64, double>> &points)
    {
        JSONValue::Array items;
        for (const auto &[ts, lat] : points)
            items.push_back(JSONValue::object({{"ts", ts}, {"lat", lat}, {"lng", -3.5}, {"sog", 5.0}}));
        return JSONValue::object({{"points", JSONValue(std::move(items))}, {"nextCursor", JSONValue()}}).data();
    }

    // Each call makes a new id, so two requests over the same times are two different replays. To
    // ask for the replay already shown, pass the same object again.
    static NavigationReplay::Request request(qint64 start, qint64 end)
    {
        return {QUuid::createUuid(), start, end, QStringLiteral("Sortie du matin"), std::nullopt};
    }

    // The loading flag is common to the live track and the replay. The extra spin runs whatever
    // was queued when the flag went off.
    void awaitLoaded()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->traceLoading(); }));
        TestAsync::spin();
    }

    ScriptedHttpServer server;
    TraceRig rig{server.baseUrl()};
    std::unique_ptr<NavigationModel> model;
};

TEST_F(NavReplayTest, LoadsInTimeOrderFramesAndPlaysAtTheChosenSpeed)
{
    // Out of order on purpose, with time 2000 twice: the sort must put 47.2 before 47.25, as they
    // were sent.
    server.enqueue(ScriptedReply::json(200, historyPage({{3000, 47.3}, {1000, 47.1}, {2000, 47.2}, {2000, 47.25},
                                                        {4000, 47.4}, {5000, 47.5}})));
    const NavigationReplay::Request outing = request(1000, 5000);
    model->beginReplay(outing);
    EXPECT_FALSE(model->isLive());
    EXPECT_EQ(model->displayedBoat().lat, 47) << "the live boat while loading";
    awaitLoaded();
    ASSERT_EQ(model->replayCount(), 6) << model->replayError().toStdString();
    std::vector<double> lats;
    for (const NavTracePoint &point : model->replayPoints())
        lats.push_back(point.lat);
    EXPECT_EQ(lats, (std::vector<double>{47.1, 47.2, 47.25, 47.3, 47.4, 47.5})) << "equal times keep their order";
    EXPECT_TRUE(lastHistoryRequest().target.contains("start=1000&end=5000&resolution=raw"));
    // Once loaded, the replay's first point stands in for the live boat.
    EXPECT_EQ(model->displayedBoat().lat, 47.1);
    const std::vector<JSONValue> fits = rig.sent(QStringLiteral("fitBounds"));
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0], JSONValue::object({{"south", 47.1}, {"west", -3.5}, {"north", 47.5}, {"east", -3.5},
                                          {"padding", 60}, {"maxZoom", 13}}));
    EXPECT_FALSE(model->follow());
    // The id is what sets a replay's signature apart from a live track with the same count and
    // last time.
    EXPECT_EQ(model->traceSignature(),
              QStringLiteral("6-5000-") + outing.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(model->replayError().isEmpty());

    // The interval is 100 ms divided by the speed, in whole milliseconds: 100 at 1, 50 at 2, and
    // 66 at 1.5, from 66.7. Each pair of advances stops 1 ms short, then crosses it.
    model->setReplayPlaying(true);
    rig.harness.advance(99ms);
    EXPECT_EQ(model->replayIndex(), 0);
    rig.harness.advance(1ms);
    EXPECT_EQ(model->replayIndex(), 1) << "one interval after the start";
    model->setReplaySpeed(2);
    rig.harness.advance(49ms);
    EXPECT_EQ(model->replayIndex(), 1) << "the new speed counts from the current point";
    rig.harness.advance(1ms);
    EXPECT_EQ(model->replayIndex(), 2);
    model->setReplaySpeed(1.5);
    rig.harness.advance(65ms);
    EXPECT_EQ(model->replayIndex(), 2);
    rig.harness.advance(1ms);
    EXPECT_EQ(model->replayIndex(), 3) << "66 ms at 1.5";
    model->setReplayPlaying(false);
    model->setReplaySpeed(2);
    rig.harness.advance(1s);
    EXPECT_EQ(model->replayIndex(), 3) << "paused, and a speed change does not play";
    EXPECT_FALSE(model->replayPlaying());
    model->setReplayPlaying(true);
    // Far more time than needed: from index 3, two steps of 50 ms reach the last point, and the
    // rest must change nothing.
    rig.harness.advance(1s);
    EXPECT_EQ(model->replayIndex(), 5) << "stops on the last point";
    EXPECT_FALSE(model->replayPlaying());
    model->setReplayPlaying(true);
    EXPECT_EQ(model->replayIndex(), 0) << "playing from the end starts again";
    // Same object, same id: no new load, and the playback just restarted goes on.
    model->beginReplay(outing);
    EXPECT_TRUE(model->replayPlaying()) << "the replay already shown is left as it is";

    model->endReplay();
    EXPECT_TRUE(model->isLive());
    EXPECT_FALSE(model->replayPlaying());
    EXPECT_EQ(model->replayCount(), 0);
    EXPECT_TRUE(model->follow());
    // The live track is empty because SetUp's load was answered with 404, hence no points and no
    // last time.
    EXPECT_EQ(model->traceSignature(), QStringLiteral("0-0-"));
    const size_t steps = rig.page.commands.size();
    rig.harness.advance(1s);
    TestAsync::spin();
    EXPECT_EQ(rig.sent(QStringLiteral("fitBounds")).size(), 1u);
    EXPECT_EQ(model->replayIndex(), 0) << "no step after the end: " << steps;
}

TEST_F(NavReplayTest, AFailedLoadSaysSoInFrench)
{
    server.enqueue(ScriptedReply::json(500, R"({"error": "Panne du serveur."})"));
    model->beginReplay(request(1000, 5000));
    awaitLoaded();
    // Only the French opening is fixed; what follows it is left free.
    EXPECT_TRUE(model->replayError().startsWith(u"Impossible de charger cette sortie : ")) << model->replayError().toStdString();
    EXPECT_EQ(model->replayCount(), 0);
    EXPECT_TRUE(rig.sent(QStringLiteral("fitBounds")).empty());
    // The camera lets go of the boat only to frame a loaded outing, so a failed load leaves it
    // following.
    EXPECT_TRUE(model->follow());
    model->setReplayPlaying(true);
    EXPECT_FALSE(model->replayPlaying()) << "nothing to play";
    model->endReplay();
    EXPECT_TRUE(model->replayError().isEmpty());

    // A valid page without points: the outcome to tell apart from the failure above, since both
    // show nothing.
    server.enqueue(ScriptedReply::json(200, historyPage({})));
    model->beginReplay(request(1000, 5000));
    awaitLoaded();
    EXPECT_TRUE(model->replayError().isEmpty()) << "an outing without points is no failure";
}

TEST_F(NavReplayTest, ALoadOvertakenByANewRequestOrTheEndIsDropped)
{
    ScriptedReply late = ScriptedReply::json(200, historyPage({{1000, 10}, {2000, 11}}));
    // Counted on the virtual clock, so the answer is held until the test advances the time.
    late.delay = 5s;
    // Replies go out in the order requests arrive: the late one to the first replay, the next to
    // the second.
    server.enqueue(late);
    server.enqueue(ScriptedReply::json(200, historyPage({{7000, 47.7}, {8000, 47.8}})));
    model->beginReplay(request(1000, 2000));
    // the first load's request takes the late answer: it must reach the server before the second's
    ASSERT_TRUE(TestAsync::spinUntil([&] { return historyRequests() == 2; }));
    model->beginReplay(request(7000, 8000));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->replayCount() == 2; }));
    EXPECT_EQ(model->replayPoints().front().ts, 7000);
    // Now the overtaken answer falls due, after the second outing is already on show.
    rig.harness.advance(5s);
    // Three requests: the live track's and one for each replay. Waiting for the flag makes sure
    // the late answer had its chance to do harm.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return historyRequests() == 3 && !model->traceLoading(); }));
    TestAsync::spin();
    EXPECT_EQ(model->replayPoints().front().ts, 7000) << "the first load's points never show";
    // One framing, for the second outing; the dropped load must not move the camera either.
    EXPECT_EQ(rig.sent(QStringLiteral("fitBounds")).size(), 1u);

    late.delay = 3s;
    // The same reply again, this time for a load cut short by the end of the replay and not by
    // another request.
    server.enqueue(late);
    model->endReplay();
    model->beginReplay(request(1000, 2000));
    // its answer waits 3 s from the request's arrival: the clock moves only once it is there
    ASSERT_TRUE(TestAsync::spinUntil([&] { return historyRequests() == 4; }));
    // Ended with the answer still on its way, so what arrives after the advance belongs to no
    // replay.
    model->endReplay();
    rig.harness.advance(3s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->traceLoading(); }));
    EXPECT_EQ(model->replayCount(), 0);
    EXPECT_EQ(model->traceSignature(), QStringLiteral("0-0-")) << "the live track stays drawn";
}

TEST_F(NavReplayTest, ScrubShowsTheTrackPointNearestTheMinutesAsked)
{
    const qint64 now = Clock::shared().epochMs();
    // Three points, 31, 29 and 1 minutes old, in time order, spaced to make ties between
    // neighbours.
    std::vector<NavTracePoint> trace(3);
    trace[0].ts = now - 31 * 60'000;
    trace[0].lat = 47.31;
    trace[1].ts = now - 29 * 60'000;
    trace[1].lat = 47.29;
    trace[2].ts = now - 60'000;
    trace[2].lat = 47.01;
    for (NavTracePoint &point : trace)
        point.lon = -3;
    // Puts the track in place directly, with no server involved; the second argument is the
    // starting index, here none.
    model->setScrub(trace, std::nullopt);
    rig.page.commands.clear();

    model->jump(30);
    EXPECT_EQ(model->scrubIndex(), 0) << "29 and 31 minutes back: the lower index";
    EXPECT_FALSE(model->follow());
    EXPECT_FALSE(model->isLive());
    ASSERT_EQ(rig.sent(QStringLiteral("camera")).size(), 1u);
    EXPECT_EQ(*rig.sent(QStringLiteral("camera")).back()["lat"], JSONValue(47.31));
    EXPECT_EQ(*rig.sent(QStringLiteral("camera")).back()["animate"], JSONValue(true));
    model->setScrubIndex(0);
    EXPECT_EQ(rig.sent(QStringLiteral("camera")).size(), 2u) << "the same index centres again";
    model->setScrubIndex(std::nullopt);
    EXPECT_EQ(rig.sent(QStringLiteral("camera")).size(), 2u) << "none leaves the camera where it is";
    EXPECT_FALSE(model->follow());
    // Another tie: 15 minutes back is 14 from both the 29-minute and the 1-minute point, and the
    // lower index, 1, wins again.
    model->jump(15);
    EXPECT_EQ(model->scrubIndex(), 1);
    // 2147483647 minutes are about 1.3e14 ms, far beyond 32 bits, so the conversion must be done
    // in 64 bits or the target time would wrap.
    model->jump(std::numeric_limits<int>::max());
    EXPECT_EQ(model->scrubIndex(), 0) << "far past the track: its oldest point";

    // No minutes means back to live: the index is cleared, following resumes and the camera
    // returns to the boat.
    model->jump(std::nullopt);
    EXPECT_FALSE(model->scrubIndex());
    EXPECT_TRUE(model->follow());
    EXPECT_EQ(*rig.sent(QStringLiteral("camera")).back()["lat"], JSONValue(47)) << "the live boat";
    EXPECT_TRUE(model->isLive());

    model->setScrub({}, std::nullopt);
    model->jump(30);
    EXPECT_FALSE(model->scrubIndex()) << "no track, nothing to show";

    // Starts from the last point, so there is an index for the replay to clear.
    model->setScrub(trace, 2);
    server.enqueue(ScriptedReply::json(200, historyPage({})));
    model->beginReplay(request(0, 1));
    EXPECT_FALSE(model->scrubIndex()) << "a replay clears the scrub";
    // Lets the replay's load finish before TearDown stops the model.
    awaitLoaded();
}

} // namespace
