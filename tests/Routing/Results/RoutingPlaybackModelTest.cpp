// The playback model over the store: controls on the virtual clock, the position that follows
// the store, seeks by slider, instant and timeline, and a route replaced while it plays.
#include "Routing/Results/RoutingPlaybackModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"

#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives a playback over the routing model and checks the index, texts, cards and timeline shapes
// it derives from the route on show. A test builds a route of a chosen length and spacing and puts
// it into the model's result; the virtual clock makes the playback step when a test advances it.
// Seeks and steps get a spin of the event loop before their effect is read. The base fixture
// supplies the model and the clock, and the playback is a member built over that model, so it is
// destroyed first.
class RoutingPlaybackModelTest : public RoutingModelFixture
{
protected:
    static RtOptimizedRoute route(const QString &id, int count, int minutesApart = 10)
    {
        RtOptimizedRoute r = serviceRoute(id, u"2026-05-01T20:00:00.000Z"_s);
        r.points.clear();
        const qint64 base = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);
        for (int i = 0; i < count; ++i) {
            RtRoutePoint p;
            p.lat = 47.0 + 0.001 * i;
            p.lon = -3.0;
            p.time = RtISO8601::string(base + qint64(i) * minutesApart * 60000);
            p.sogKn = 5 + i % 3;
            p.twsKn = 12;
            // Integer halving puts the change of sail at point count / 2: of seven points, three
            // have Génois and four Spi, and a single point has Spi.
            p.sail = i < count / 2 ? u"Génois"_s : u"Spi"_s;
            r.points.push_back(p);
        }
        return r;
    }
    void show(std::vector<RtOptimizedRoute> routes)
    {
        model->result.set(serviceResult(std::move(routes)));
        TestAsync::spin();
    }
    RoutingPlaybackModel playback{*model};
};

TEST_F(RoutingPlaybackModelTest, NothingShownWithoutARouteOrPoints)
{
    TestAsync::spin();
    EXPECT_FALSE(playback.hasRoute());
    // An id and a departure are not enough to play: without points the playback has no route and
    // the index stays at 0.
    RtOptimizedRoute empty = route(u"r0"_s, 0);
    show({empty});
    EXPECT_FALSE(playback.hasRoute());
    EXPECT_TRUE(playback.cards().isEmpty());
    playback.seekTimeline(10, 100); // nothing to seek, no crash
    EXPECT_EQ(model->playbackIndex.peek(), 0);
}

TEST_F(RoutingPlaybackModelTest, PlaysOnTheClockStopsAtTheEndAndRestartsFromTheDeparture)
{
    show({route(u"r1"_s, 3)});
    EXPECT_EQ(playback.counter(), u"1 / 3"_s);
    EXPECT_EQ(playback.playLabel(), u"Lire le routage"_s);
    // The spy starts after show() has spun, so the signal for the first route is not counted and
    // the 0 below is about the steps alone.
    QSignalSpy rebuilt(&playback, &RoutingPlaybackModel::routeChanged);
    playback.togglePlayback();
    TestAsync::spin();
    EXPECT_TRUE(playback.playing());
    EXPECT_EQ(playback.playLabel(), u"Mettre en pause"_s);
    time.advance(600ms);
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 1);
    EXPECT_EQ(playback.elapsedLine().left(7), u"+0 h 10"_s);
    time.advance(600ms);
    TestAsync::spin();
    EXPECT_EQ(playback.counter(), u"3 / 3"_s);
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.playLabel(), u"Relire le routage"_s);
    EXPECT_EQ(rebuilt.count(), 0) << "steps redraw the position, not the route";
    playback.togglePlayback();
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 0) << "play at the arrival starts again";
    EXPECT_TRUE(playback.playing());
    time.advance(600ms);
    playback.previous(); // stops, then one point back
    TestAsync::spin();
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.index(), 0);
}

TEST_F(RoutingPlaybackModelTest, ButtonsAndSliderSeekWithinTheRoute)
{
    show({route(u"r1"_s, 6)});
    struct Row { std::function<void()> act; int expected; };
    // The rows share one playback and run in order, each starting where the one before ended: next
    // at 5 stays at 5, previous at 0 stays at 0. The slider goes to the nearest point, 2.5 up to
    // 3, and 99 is cut to the last index.
    const Row rows[] = {
        {[&] { playback.last(); }, 5},
        {[&] { playback.next(); }, 5},
        {[&] { playback.first(); }, 0},
        {[&] { playback.previous(); }, 0},
        {[&] { playback.seekSlider(2.5); }, 3},
        {[&] { playback.seekSlider(2.49); }, 2},
        {[&] { playback.seekSlider(99); }, 5},
    };
    for (const Row &row : rows) {
        row.act();
        TestAsync::spin();
        EXPECT_EQ(playback.index(), row.expected);
    }
    EXPECT_DOUBLE_EQ(playback.sliderTo(), 5);
    // With one point the last index is 0, so the slider's upper end is held at 1. There is a lane
    // for the one sail but no period, as a period needs a stretch between two points.
    show({route(u"r2"_s, 1)});
    EXPECT_EQ(playback.counter(), u"1 / 1"_s);
    EXPECT_DOUBLE_EQ(playback.sliderTo(), 1) << "never an empty range";
    EXPECT_EQ(playback.lanes().size(), 1);
    EXPECT_TRUE(playback.periods().isEmpty());
}

TEST_F(RoutingPlaybackModelTest, SeeksByInstantAndTimelineAndTheCardsFollow)
{
    show({route(u"r1"_s, 7)}); // 08:00 … 09:00, every 10 min
    const double base = double(*RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s));
    // 24 min lies between points 2 and 3 and goes to the nearer, point 2, whose speed is 5 + 2 % 3
    // = 7.
    playback.seekInstant(base + 24 * 60000.0);
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 2);
    EXPECT_EQ(playback.cursorMs().toDouble(), base + 20 * 60000.0);
    EXPECT_EQ(playback.cards().value(0).value, u"7,0"_s);
    playback.seekInstant(base - 1e7);
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 0) << "before the first point";
    // 150 of 200 is 0.75 of the 60 minutes, so 45 min, halfway between points 4 and 5; the tie
    // goes to the earlier one.
    playback.seekTimeline(150, 200);
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 4) << "45 min is nearest 40";
    EXPECT_DOUBLE_EQ(playback.progress(), 40.0 / 60.0);
    EXPECT_EQ(playback.emphasisedLane(), 1);
    // A stretch takes the sail of the point it ends at. The stretches ending at points 1 and 2 are
    // under Génois, the four ending at 3 to 6 under Spi, so the second period starts at 2/6 and is
    // 4/6 wide.
    ASSERT_EQ(playback.periods().size(), 2) << "six stretches, two sails";
    EXPECT_NEAR(playback.periods().value(1).x, 2.0 / 6, 1e-12) << "the change of sail at point 3";
    EXPECT_NEAR(playback.periods().value(1).width, 4.0 / 6, 1e-12);
    playback.togglePlayback();
    playback.seekTimeline(500, 200);
    TestAsync::spin();
    EXPECT_FALSE(playback.playing()) << "a seek stops the playback";
    EXPECT_EQ(playback.index(), 6);
    playback.seekInstant(std::numeric_limits<double>::quiet_NaN());
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 6);
}

TEST_F(RoutingPlaybackModelTest, MetricAndEyesChangeOnlyWhatTheyName)
{
    show({route(u"r1"_s, 4)});
    EXPECT_EQ(playback.metric(), u"sog"_s);
    EXPECT_EQ(playback.valueLine().size(), 3) << "from the second point";
    playback.setMetric(u"wind"_s);
    EXPECT_EQ(playback.chartTitle(), u"Évolution · TWS"_s);
    EXPECT_EQ(playback.valueLine().size(), 4);
    EXPECT_TRUE(playback.compareLine().isEmpty());
    // Card 1 shows two separate states: toggleOn follows the arrows on the map, selected follows
    // the metric.
    const bool wind = model->showWindVectors.peek();
    playback.toggleWindVectors();
    TestAsync::spin();
    EXPECT_EQ(model->showWindVectors.peek(), !wind);
    EXPECT_EQ(playback.metric(), u"wind"_s);
    EXPECT_EQ(playback.cards().value(1).toggleOn, !wind);
    EXPECT_TRUE(playback.cards().value(1).selected);
    playback.setMetric(u"nonsense"_s);
    EXPECT_EQ(playback.metric(), u"wind"_s);
}

TEST_F(RoutingPlaybackModelTest, ARouteReplacedWhilePlayingStartsAgainStopped)
{
    // Fifty points let the index stand at 31, which would be past the end of the five-point route
    // that follows if it were kept.
    show({route(u"r1"_s, 50)});
    playback.seekSlider(30);
    playback.togglePlayback();
    time.advance(600ms);
    TestAsync::spin();
    EXPECT_EQ(playback.index(), 31);
    show({route(u"r2"_s, 5, 60)});
    EXPECT_EQ(playback.routeId(), u"r2"_s);
    EXPECT_EQ(playback.index(), 0);
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.counter(), u"1 / 5"_s);
}

} // namespace
