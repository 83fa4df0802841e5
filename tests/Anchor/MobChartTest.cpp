// The MOB button's model and the communication layer on a recording chart, over the devserver:
// what each draws and clears, the taps they take, and how they let go of a chart.
#include "MobJournalFixture.h"

#include "Anchor/CommunicationLayer.h"
#include "Anchor/MobButtonModel.h"
#include "Carnet/TrackPostStore.h"
#include "Engine/MapEngine.h"
#include "Engine/MapEngineBridge.h"

namespace {

using namespace Qt::StringLiterals;

/** A chart without a page: it records the page calls and takes events through its bridge. */
struct MobTestChart
{
    // The page-call lambda captures this, so a chart has to stay where it was built. The body runs
    // once the members exist, so calls can already take a request made when the engine turns
    // ready.
    MobTestChart()
    {
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.push_back({function, arguments});
            co_return JSONValue();
        });
        engine.setReady(true);
    }
    void post(const QString &event)
    {
        bridge.post(event);
        TestAsync::spin();
    }
    /** "setOverlay <id>" and "clearOverlay <id>" of the calls since the last take(). */
    QStringList take()
    {
        // Calls to the page are coroutines that may still be queued; without this spin a late one
        // would be counted in the next take().
        TestAsync::spin();
        QStringList out;
        for (const auto &[function, arguments] : calls) {
            // A call comes in two shapes: a wrapper holding "name" and "arguments", or a plain
            // function with its own arguments. The name setOverlay with the id mob-active reads as
            // "setOverlay mob-active"; a call without an id keeps the trailing space.
            const JSONValue *args = arguments["arguments"] ? arguments["arguments"] : &arguments;
            const JSONValue *name = arguments["name"];
            const QString command = name && name->asString() ? *name->asString() : function;
            const JSONValue *id = (*args)["id"];
            out << command + u" "_s + (id && id->asString() ? *id->asString() : QString());
        }
        // Emptying the record makes each list cover only what was sent since the previous take(),
        // which the exact comparisons in the tests rely on. It also leaves ids() nothing to find
        // until the overlay is sent again.
        calls.clear();
        return out;
    }
    /** The "id" properties of the last features sent to `overlay`. */
    QStringList ids(const QString &overlay)
    {
        TestAsync::spin();
        // Searches from the newest call and passes over those without data, so a later clear that
        // carries none does not hide the last drawing; take() is the way to see clears. The record
        // is left as it is.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            const JSONValue *args = it->second["arguments"] ? it->second["arguments"] : &it->second;
            if ((*args)["id"] && (*args)["id"]->asString() == overlay && (*args)["data"]) {
                QStringList out;
                for (const JSONValue &feature : *(*(*args)["data"])["features"]->asArray())
                    out << (*feature["properties"])["id"]->asString().value_or(QString());
                return out;
            }
        }
        return {};
    }
    MapEngine engine{u"mob-test"_s};
    MapEngineBridge bridge{&engine};
    std::vector<std::pair<QString, JSONValue>> calls;
};

class MobChartTest : public MobJournalFixture
{
protected:
    MobChartTest()
    {
        boat.lat = 47.5;
        boat.lon = -3.2;
        boat.date = time.clock().now();
    }
    std::unique_ptr<MobButtonModel> makeButton(MobJournal &journal)
    {
        // The position is read from boat at each request, and both coordinates must be set by
        // then, which the constructor sees to.
        return std::make_unique<MobButtonModel>(MobButtonModel::Services{
            journal, time.clock(), [this] { return std::optional(AnchorPoint{*boat.lat, *boat.lon}); }, {}});
    }
    std::unique_ptr<CommunicationLayer> makeLayer(MobJournal &journal)
    {
        return std::make_unique<CommunicationLayer>(CommunicationLayer::Services{
            time.clock(), journal, posts, [this] { return selected; }, {}, [this] { ++flushes; }});
    }
    /** Raises an alert and lets its post and the estimate settle. */
    MobJournalEntry raise(MobJournal &journal)
    {
        journal.trigger();
        // A function that returns a value cannot use ASSERT_, so a wait that runs out is recorded
        // here and the test goes on.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !journal.busy(); }));
        step(journal, 1);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return journal.estimate().has_value(); }));
        return *journal.activeMob();
    }
    TrackPostStore posts{*client};
    int flushes = 0;
};

TEST_F(MobChartTest, TheAlertsTargetIsThePointTheChartCallsGotoMobUntilTheRecovery)
{
    MobTargetStore store;
    // makeJournal() copies this pointer into the services, so it has to be set first. The store is
    // declared ahead of the journal and so outlives it.
    target = &store;
    // 1 kn towards 90°, valid for 24 h (86,400,000 ms) from virtual now, so it cannot expire
    // during the 60 s step below.
    weather.current = DriftVector{1, 90, u"Courant météo · TEST"_s, double(time.clock().epochMs()) + 86'400'000.0};
    auto journal = makeJournal();
    MobTestChart chart;
    auto button = makeButton(*journal);
    button->setEngine(&chart.engine);
    EXPECT_FALSE(store.target());

    raise(*journal);
    ASSERT_TRUE(store.target());
    // the estimate the chart last drew, labelled "Position estimée · GOTO MOB"
    const auto labelled = [&]() -> std::optional<MobTarget> {
        TestAsync::spin();
        for (auto it = chart.calls.rbegin(); it != chart.calls.rend(); ++it) {
            const JSONValue *args = it->second["arguments"] ? it->second["arguments"] : &it->second;
            if (!(*args)["id"] || (*args)["id"]->asString() != u"mob-active"_s || !(*args)["data"])
                continue;
            for (const JSONValue &feature : *(*(*args)["data"])["features"]->asArray()) {
                if ((*feature["properties"])["id"]->asString() != u"estimate"_s)
                    continue;
                // GeoJSON positions are longitude first, so index 1 is the latitude.
                const JSONValue::Array &at = *(*feature["geometry"])["coordinates"]->asArray();
                return MobTarget{at[1].asDouble().value_or(0), at[0].asDouble().value_or(0)};
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(labelled());
    EXPECT_NEAR(store.target()->lat, labelled()->lat, 1e-9) << "one point: the chart's GOTO MOB";
    EXPECT_NEAR(store.target()->lng, labelled()->lng, 1e-9);

    const MobTarget first = *store.target();
    step(*journal, 60);
    ASSERT_TRUE(store.target());
    // In one minute 1 kn covers 1/60 NM, about 0.0004° of longitude at 47.5° N.
    EXPECT_GT(store.target()->lng, first.lng) << "it drifts east with the current";

    journal->close(false);
    // Closing is asynchronous: both conditions are awaited so that neither a request under way nor
    // the old alert is left when the target is read.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    EXPECT_FALSE(store.target()) << "recovered: the boat's own target comes back";

    // a false alarm ends the one target as well
    raise(*journal);
    ASSERT_TRUE(store.target());
    journal->close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    EXPECT_FALSE(store.target()) << "a false alarm: the boat's own target comes back";
}

TEST_F(MobChartTest, TheButtonDrawsTheAlertAndLetsGoOfTheChart)
{
    auto journal = makeJournal();
    MobTestChart chart;
    auto button = makeButton(*journal);
    button->setEngine(&chart.engine);
    EXPECT_EQ(chart.take(), QStringList{u"clearOverlay mob-active"_s}) << "nothing to draw without an alert";

    const MobJournalEntry alert = raise(*journal);
    EXPECT_TRUE(button->disabled());
    // Lists compare in order, so this fixes the sequence of the features as well as their
    // presence. After setShowSar(true), "sar" comes just before "origin".
    EXPECT_EQ(chart.ids(u"mob-active"_s),
              (QStringList{u"boat-link"_s, u"drift"_s, u"area"_s, u"estimate"_s, u"origin"_s}));
    journal->setShowSar(true);
    EXPECT_EQ(chart.ids(u"mob-active"_s),
              (QStringList{u"boat-link"_s, u"drift"_s, u"area"_s, u"estimate"_s, u"sar"_s, u"origin"_s}));
    chart.take();

    // the alert ended: cleared; a tap on its point now asks whether to remove it
    journal->close(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    EXPECT_TRUE(chart.take().contains(u"clearOverlay mob-active"_s));
    // The first hit belongs to another overlay, so the button must look further down the hits to
    // find its own. The feature id is "mob-" followed by the entry's id.
    chart.post(uR"({"type":"tap","hits":[{"overlay":"track-posts","id":"post-x"},{"overlay":"mob-points","id":"mob-%1"}]})"_s.arg(alert.id));
    ASSERT_TRUE(button->confirmsDeletion());
    EXPECT_EQ(journal->pendingDeletion()->id, alert.id);
    button->cancelDeletion();
    EXPECT_FALSE(button->confirmsDeletion());

    // the view goes away: its drawing and its listener go with it
    button.reset();
    // The list runs from the take() after the close, so it also shows that the tap and the
    // cancelled question sent nothing to the chart.
    EXPECT_EQ(chart.take(), QStringList{u"clearOverlay mob-active"_s});
    chart.post(uR"({"type":"tap","hits":[{"overlay":"mob-points","id":"mob-%1"}]})"_s.arg(alert.id));
    EXPECT_FALSE(journal->pendingDeletion().has_value()) << "a chart tap no longer reaches a button that went away";
}

TEST_F(MobChartTest, SignOutClearsTheAlertFromTheChart)
{
    auto journal = makeJournal();
    MobTestChart chart;
    auto button = makeButton(*journal);
    button->setEngine(&chart.engine);
    raise(*journal);
    chart.take();
    journal->reset();
    const QStringList taken = chart.take();
    // Without this check the loop below would pass on an empty list; the number of clears is left
    // open.
    ASSERT_FALSE(taken.isEmpty());
    for (const QString &call : taken)
        EXPECT_EQ(call, u"clearOverlay mob-active"_s);
}

TEST_F(MobChartTest, TheLayerDrawsMomentsAndPastPointsOnlyWhenTheirIdsChange)
{
    auto journal = makeJournal();
    auto layer = makeLayer(*journal);
    MobTestChart chart;
    layer->attach(&chart.engine);
    ASSERT_TRUE(layer->isRunning());
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !posts.posts().empty(); })) << "the demo vessel's moments";
    TestAsync::spin();
    QStringList postIds;
    for (const TrackPost &post : posts.posts())
        postIds << u"post-"_s + post.id;
    EXPECT_EQ(chart.ids(u"track-posts"_s), postIds);
    EXPECT_EQ(flushes, 1) << "the outbox is let go after the reload";
    // No alert has been closed yet, and the key ends in its separator with nothing after it.
    EXPECT_TRUE(layer->lastKey().endsWith(u'|'));
    chart.take();

    // the active alert is the button's to draw; once recovered it is a past point
    const MobJournalEntry alert = raise(*journal);
    // An extra tick gives the layer a chance to redraw; without it the empty list could just mean
    // that it had not looked yet.
    step(*journal, 1);
    EXPECT_TRUE(chart.take().isEmpty()) << "the active alert changes nothing here";
    journal->close(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    step(*journal, 1);
    EXPECT_EQ(chart.ids(u"mob-points"_s), QStringList{u"mob-"_s + alert.id});
    chart.take();
    step(*journal, 2);
    EXPECT_TRUE(chart.take().isEmpty()) << "same ids: nothing sent again";

    // a tap on a moment selects it; an unknown one clears the selection
    chart.post(uR"({"type":"tap","hits":[{"overlay":"mob-points","id":"x"},{"overlay":"track-posts","id":"%1"}]})"_s.arg(postIds.front()));
    ASSERT_TRUE(layer->selectedPost().has_value());
    EXPECT_EQ(u"post-"_s + layer->selectedPost()->id, postIds.front());
    chart.post(uR"({"type":"tap","hits":[{"overlay":"track-posts","id":"post-gone"}]})"_s);
    EXPECT_FALSE(layer->selectedPost().has_value());

    layer->setShowsPostsOnMap(false);
    // The switch sends both overlays, in this order, so mob-points is set again although its own
    // ids stayed the same.
    EXPECT_EQ(chart.take(), (QStringList{u"clearOverlay track-posts"_s, u"setOverlay mob-points"_s}));
}

TEST_F(MobChartTest, AChartHasOneListenerAndLosesTheOverlaysWhenDetached)
{
    auto journal = makeJournal();
    auto layer = makeLayer(*journal);
    MobTestChart chart;
    layer->attach(&chart.engine);
    // Attaching twice must count once: had this call added a second listener, the single detach()
    // below would leave one behind and the tap would still select a post.
    layer->attach(&chart.engine);
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !posts.posts().empty(); }));
    // Built while the store holds the post, so the tap names a real moment and only the missing
    // listener can keep it from being selected.
    const QString tap = uR"({"type":"tap","hits":[{"overlay":"track-posts","id":"post-%1"}]})"_s.arg(posts.posts().front().id);
    chart.take();

    layer->detach(&chart.engine);
    EXPECT_EQ(chart.take(), (QStringList{u"clearOverlay track-posts"_s, u"clearOverlay mob-points"_s}));
    chart.post(tap);
    EXPECT_FALSE(layer->selectedPost().has_value()) << "no listener is left behind by the second attach";
    step(*journal, 16);
    EXPECT_TRUE(chart.take().isEmpty()) << "a detached chart is drawn on no more";
}

// A chart whose page loaded afresh (it rested while hidden, or its process ended) holds nothing:
// the alert, the moments and the past points are drawn on it again at once.
TEST_F(MobChartTest, AChartLoadedAfreshIsDrawnAgain)
{
    auto journal = makeJournal();
    MobTestChart chart;
    auto button = makeButton(*journal);
    button->setEngine(&chart.engine);
    auto layer = makeLayer(*journal);
    layer->attach(&chart.engine);
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !posts.posts().empty(); }));
    raise(*journal);
    ASSERT_FALSE(chart.ids(u"mob-active"_s).isEmpty());
    chart.take();
    // One more tick and an emptied record separate the ordinary drawing from the redraw. No time
    // passes between "styleLoaded" and the next take(), so the overlays must come back on the
    // event itself, not on a later tick.
    step(*journal, 1);
    chart.take();

    chart.post(uR"({"type":"styleLoaded"})"_s);
    const QStringList again = chart.take();
    EXPECT_TRUE(again.contains(u"setOverlay mob-active"_s)) << again.join(u", "_s).toStdString();
    EXPECT_TRUE(again.contains(u"setOverlay track-posts"_s)) << again.join(u", "_s).toStdString();
    EXPECT_TRUE(journal->activeMob().has_value()) << "the alert itself never depends on a page";
}

TEST_F(MobChartTest, SignOutStopsTheLayerAndClearsItsOverlays)
{
    auto journal = makeJournal();
    auto layer = makeLayer(*journal);
    MobTestChart chart;
    layer->attach(&chart.engine);
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !posts.posts().empty(); }));
    chart.take();

    // The layer is still attached, with no detach() before this, so the two clears come from
    // reset() itself. The store it was given is emptied too.
    layer->reset();
    EXPECT_FALSE(layer->isRunning());
    EXPECT_TRUE(posts.posts().empty());
    EXPECT_EQ(chart.take(), (QStringList{u"clearOverlay track-posts"_s, u"clearOverlay mob-points"_s}));
}

} // namespace
