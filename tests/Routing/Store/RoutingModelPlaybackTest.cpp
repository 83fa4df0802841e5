// Playback of the selected route on the virtual clock, seeking by time, and the result and
// isochrone step the map draws with.

#include "RoutingModelHarness.h"

using namespace std::chrono_literals;

namespace {

// Tests here put routes into the model, move the virtual clock by hand and read the state back
// with peek(). Playback therefore advances only when a test calls time.advance(), and a step that
// is one millisecond early or late shows up.
class RoutingModelPlaybackTest : public RoutingModelFixture
{
protected:
    /** A route whose points carry these times ("" for none), 1 km apart. */
    static RtOptimizedRoute timedRoute(const QString &id, const QString &arrival, const std::vector<QString> &times)
    {
        // The route comes from the harness, but its points are dropped, so the number of points
        // equals the number of times given. Point 0 lies at latitude 43.0 and point 2 at 43.02,
        // which lets a test recognise a point by its position.
        RtOptimizedRoute route = serviceRoute(id, arrival);
        route.points.clear();
        for (size_t i = 0; i < times.size(); ++i) {
            RtRoutePoint point;
            point.lat = 43.0 + 0.01 * double(i);
            point.lon = 5.0;
            point.time = times[i];
            route.points.push_back(point);
        }
        return route;
    }

    static std::vector<QString> hourly(int count)
    {
        std::vector<QString> times;
        // The hour is padded to two digits, so hourly(3) gives 08:00, 09:00 and 10:00. Counts
        // above 16 would run past hour 23 and stop being valid times.
        for (int i = 0; i < count; ++i)
            times.push_back(QStringLiteral("2026-05-01T%1:00:00Z").arg(8 + i, 2, 10, QLatin1Char('0')));
        return times;
    }

    /** The latest result holds these routes; the first is selected. */
    void show(std::vector<RtOptimizedRoute> routes)
    {
        model->result.set(serviceResult(std::move(routes)));
        // Clearing the id also drops a selection left by an earlier step of the same test, so a
        // test that wants another route has to select it after show().
        model->selectedRouteId.set(std::nullopt);
    }

    // The step is stored in the saved request and not in the result, because the interval tests
    // check which request is consulted. The id doubles as the name.
    static RtSavedRoute savedWith(const QString &id, RtOptimizedRoute route, int isochroneMinutes)
    {
        RtSavedRoute saved;
        saved.id = id;
        saved.name = id;
        saved.request.options.isochroneIntervalMinutes = isochroneMinutes;
        saved.result = serviceResult({std::move(route)});
        return saved;
    }
};

TEST_F(RoutingModelPlaybackTest, WithNothingShownThereIsNothingToPlayOrSeek)
{
    EXPECT_TRUE(model->displayRoutes().empty());
    EXPECT_FALSE(model->selected());
    EXPECT_EQ(model->displayResult(), nullptr);
    EXPECT_FALSE(model->playbackPoint());
    // Neither call has a route to work on, so both must leave the state alone. The timer count
    // below checks that no step was scheduled for a playback that never began.
    model->togglePlayback();
    model->seek(QStringLiteral("2026-05-01T09:00:00Z"));
    EXPECT_FALSE(model->playing.peek());
    EXPECT_EQ(model->playbackIndex.peek(), 0);
    EXPECT_EQ(time.clock().pendingTimers(), 0);
}

TEST_F(RoutingModelPlaybackTest, ARouteOfOnePointDoesNotPlay)
{
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T10:00:00Z"), hourly(1))});
    model->togglePlayback();
    EXPECT_FALSE(model->playing.peek());
    // Refusing to play doesn't hide the marker: the single point is still returned, recognised by
    // its latitude.
    EXPECT_EQ(model->playbackPoint()->lat, 43.0);
}

TEST_F(RoutingModelPlaybackTest, TheMarkerMovesAPointEverySixTenthsAndStopsOnTheLast)
{
    // Three points give the indexes 0 to 2. At 599 ms the marker is still on 0, at 600 ms it is on
    // 1, and at 1200 ms it reaches 2, where playing goes off in the same step instead of one
    // period later.
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T10:00:00Z"), hourly(3))});
    model->togglePlayback();
    EXPECT_TRUE(model->playing.peek());
    time.advance(599ms);
    EXPECT_EQ(model->playbackIndex.peek(), 0);
    time.advance(1ms);
    EXPECT_EQ(model->playbackIndex.peek(), 1);
    EXPECT_TRUE(model->playing.peek());
    time.advance(600ms);
    EXPECT_EQ(model->playbackIndex.peek(), 2);
    EXPECT_FALSE(model->playing.peek());
    EXPECT_EQ(model->playbackPoint()->time, QStringLiteral("2026-05-01T10:00:00Z"));
    // Five seconds would hold eight more steps, so a timer still running after the last point
    // would be noticed here.
    time.advance(5s);
    EXPECT_EQ(model->playbackIndex.peek(), 2);

    // from the last point it plays again from the start
    model->togglePlayback();
    EXPECT_EQ(model->playbackIndex.peek(), 0);
    EXPECT_TRUE(model->playing.peek());
}

TEST_F(RoutingModelPlaybackTest, APauseKeepsThePointAndPlayingAgainGoesOnFromIt)
{
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(5))});
    model->togglePlayback();
    // Two periods of 600 ms bring the marker to index 2 before the pause.
    time.advance(1200ms);
    model->togglePlayback();
    EXPECT_FALSE(model->playing.peek());
    // Had the timer outlived the pause, these three seconds would have carried the marker to the
    // last point, index 4.
    time.advance(3s);
    EXPECT_EQ(model->playbackIndex.peek(), 2);
    model->togglePlayback();
    time.advance(600ms);
    EXPECT_EQ(model->playbackIndex.peek(), 3);
}

TEST_F(RoutingModelPlaybackTest, TheStepsFollowTheRouteSelectedMeanwhile)
{
    // The long route ends at index 4 and the short one at index 1. The selection changes while the
    // marker is on 1, with no syncPlayback() in between, so the next step itself must look up the
    // current route. It then finds no further point and stops, where the long route would have
    // gone on to 2.
    show({timedRoute(QStringLiteral("r-long"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(5)),
          timedRoute(QStringLiteral("r-short"), QStringLiteral("2026-05-01T13:00:00Z"), hourly(2))});
    model->togglePlayback();
    time.advance(600ms);
    model->selectedRouteId.set(QStringLiteral("r-short"));
    time.advance(600ms);
    EXPECT_EQ(model->playbackIndex.peek(), 1);
    EXPECT_FALSE(model->playing.peek());
}

TEST_F(RoutingModelPlaybackTest, AClosedScreenEndsItsPlayback)
{
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(5))});
    model->togglePlayback();
    // The model is destroyed while a step is due. Advancing the clock afterwards must not call
    // back into it, and nothing may stay scheduled. The model can't be used in the rest of this
    // test.
    model.reset();
    time.advance(5s);
    EXPECT_EQ(time.clock().pendingTimers(), 0);
}

// One row is a route given by its point times, the time sought and the index the marker must land
// on. The texts become QString in the test body.
struct SeekCase
{
    const char *name;
    std::vector<const char *> times;
    const char *target;
    int index;
};

class RoutingModelSeekTest : public RoutingModelPlaybackTest, public ::testing::WithParamInterface<SeekCase>
{
};

TEST_P(RoutingModelSeekTest, SeekingStopsOnTheNearestPointTheEarlierOnATie)
{
    std::vector<QString> times;
    for (const char *text : GetParam().times)
        times.push_back(QString::fromUtf8(text));
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), times)});
    // Playback is started first so that the row also checks that a successful seek stops it. The
    // later advance of five seconds confirms that the marker isn't carried off the point found.
    model->togglePlayback();
    model->seek(QString::fromUtf8(GetParam().target));
    EXPECT_FALSE(model->playing.peek());
    EXPECT_EQ(model->playbackIndex.peek(), GetParam().index);
    time.advance(5s);
    EXPECT_EQ(model->playbackIndex.peek(), GetParam().index);
}

// At 09:30 the points 1 and 2 are both 30 minutes away, and the earlier index wins. 08:40 is 40
// minutes from the first point but about 20 from the second. With unsorted times, 11:10 is 10
// minutes from index 2 and 50 from index 1, so the search can't rely on order. The 10:00 point is
// 4 hours from 06:00 and beats the unreadable ones around it. When no time is readable, the points
// tie and index 0 is taken.
const SeekCase kSeekCases[] = {
    {"before_every_point", {"2026-05-01T08:00:00Z", "2026-05-01T09:00:00Z", "2026-05-01T10:00:00Z"}, "2026-04-30T20:00:00Z", 0},
    {"after_every_point", {"2026-05-01T08:00:00Z", "2026-05-01T09:00:00Z", "2026-05-01T10:00:00Z"}, "2026-05-03T00:00:00Z", 2},
    {"halfway_takes_the_earlier", {"2026-05-01T08:00:00Z", "2026-05-01T09:00:00Z", "2026-05-01T10:00:00Z"}, "2026-05-01T09:30:00Z", 1},
    {"nearest_with_fractional_seconds", {"2026-05-01T08:00:00.000Z", "2026-05-01T09:00:00.500Z"}, "2026-05-01T08:40:00Z", 1},
    {"times_out_of_order", {"2026-05-01T08:00:00Z", "2026-05-01T12:00:00Z", "2026-05-01T11:00:00Z", "2026-05-01T09:00:00Z"}, "2026-05-01T11:10:00Z", 2},
    {"a_time_repeated_takes_the_first", {"2026-05-01T09:00:00Z", "2026-05-01T10:00:00Z", "2026-05-01T09:00:00Z"}, "2026-05-01T09:00:00Z", 0},
    {"unreadable_times_stand_in_the_distant_past", {"", "plus tard", "2026-05-01T10:00:00Z", "2026-05-01"}, "2026-05-01T06:00:00Z", 2},
    {"no_readable_time_at_all", {"", "x", "demain"}, "2026-05-01T06:00:00Z", 0},
};
// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelSeekTest, ::testing::ValuesIn(kSeekCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelPlaybackTest, AnUnreadableSeekTimeLeavesThePlaybackGoing)
{
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(5))});
    model->togglePlayback();
    time.advance(600ms);
    // Unlike a readable time, this text neither stops playback nor moves the marker: it stays on 1
    // and the next period takes it to 2.
    model->seek(QStringLiteral("bientôt"));
    EXPECT_TRUE(model->playing.peek());
    time.advance(600ms);
    EXPECT_EQ(model->playbackIndex.peek(), 2);
}

TEST_F(RoutingModelPlaybackTest, AnIndexPastTheEndShowsTheLastPoint)
{
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(3))});
    // The index is set directly and can exceed the route. With three points, 40 is read as index
    // 2, the 10:00 point, instead of reaching outside the list.
    model->playbackIndex.set(40);
    EXPECT_EQ(model->playbackPoint()->time, QStringLiteral("2026-05-01T10:00:00Z"));
}

TEST_F(RoutingModelPlaybackTest, AnotherSelectedRouteRewindsAndStopsOnceAtTheRedraw)
{
    show({timedRoute(QStringLiteral("r-a"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(5)),
          timedRoute(QStringLiteral("r-b"), QStringLiteral("2026-05-01T13:00:00Z"), hourly(5))});
    // This first sync lets the model take note of r-a. The one after 1200 ms then meets the same
    // route and leaves index 2 and the playback as they are.
    model->syncPlayback();
    model->togglePlayback();
    time.advance(1200ms);
    model->syncPlayback();
    EXPECT_EQ(model->playbackIndex.peek(), 2);
    EXPECT_TRUE(model->playing.peek());

    model->selectedRouteId.set(QStringLiteral("r-b"));
    model->syncPlayback();
    EXPECT_EQ(model->playbackIndex.peek(), 0);
    EXPECT_FALSE(model->playing.peek());

    // the same route at the next redraw, the marker moved by the step buttons meanwhile
    model->playbackIndex.set(3);
    // The change to r-b was already handled by the previous sync. Rewinding again here would undo
    // the user's move to index 3 at every redraw.
    model->syncPlayback();
    EXPECT_EQ(model->playbackIndex.peek(), 3);
}

TEST_F(RoutingModelPlaybackTest, WithoutALatestResultTheFirstVisibleSavedRoutingIsDrawnWhicheverIsSelected)
{
    const RtSavedRoute first = savedWith(QStringLiteral("sr-1"), timedRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T15:00:00Z"), hourly(2)), 30);
    const RtSavedRoute second = savedWith(QStringLiteral("sr-2"), timedRoute(QStringLiteral("b"), QStringLiteral("2026-05-01T09:00:00Z"), hourly(2)), 30);
    const RtSavedRoute hidden = savedWith(QStringLiteral("sr-0"), timedRoute(QStringLiteral("c"), QStringLiteral("2026-05-01T09:00:00Z"), hourly(2)), 30);
    // The hidden routing stands first, so skipping it depends on its visibility flag. sr-1
    // precedes sr-2 but arrives later, and sr-2 is the one selected, so neither arrival nor
    // selection can explain why sr-1 is drawn.
    model->savedRoutes.set({hidden, first, second});
    model->visibleSavedRouteIds.set({{QStringLiteral("sr-0"), false}, {QStringLiteral("sr-1"), true}, {QStringLiteral("sr-2"), true}});
    model->selectedRouteId.set(RoutingModel::savedDisplayId(QStringLiteral("sr-2"), QStringLiteral("b")));
    ASSERT_NE(model->displayResult(), nullptr);
    EXPECT_EQ(*model->displayResult(), first.result);

    // a latest result is drawn even while a saved route is selected
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(2))});
    // show() has cleared the selection, so the saved route is selected again before the check.
    model->selectedRouteId.set(RoutingModel::savedDisplayId(QStringLiteral("sr-2"), QStringLiteral("b")));
    // Addresses are compared here, not values: the pointer must lead to the result held by the
    // model and not to a copy.
    EXPECT_EQ(model->displayResult(), &*model->result.peek());
}

struct IntervalCase
{
    const char *name;
    /** The saved routing's request step; none selects the latest result's route. */
    std::optional<int> savedMinutes;
    /** The latest request's step; none for no request. */
    std::optional<int> currentMinutes;
    int expected;
};

class RoutingModelIntervalTest : public RoutingModelPlaybackTest, public ::testing::WithParamInterface<IntervalCase>
{
};

TEST_P(RoutingModelIntervalTest, TheStepOfTheSelectedRoutesRequestWhenItIsOneOfTheSix)
{
    // The setting is 15, a value that the request steps in the table don't use, so an answer of 15
    // can only mean the fallback.
    RoutingUserPresets presets = model->settings();
    presets.isochroneIntervalMinutes = 15;
    model->setSettings(presets);
    show({timedRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00Z"), hourly(2))});
    if (GetParam().currentMinutes) {
        RoutingRequest request;
        request.options.isochroneIntervalMinutes = *GetParam().currentMinutes;
        model->currentRequest.set(request);
    }
    if (GetParam().savedMinutes) {
        // The saved routing is made visible and selected by its display id, while the latest
        // result stays in place. The row therefore decides whose request counts.
        model->savedRoutes.set({savedWith(QStringLiteral("sr-1"), timedRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T15:00:00Z"), hourly(2)),
                                          *GetParam().savedMinutes)});
        model->visibleSavedRouteIds.set({{QStringLiteral("sr-1"), true}});
        model->selectedRouteId.set(RoutingModel::savedDisplayId(QStringLiteral("sr-1"), QStringLiteral("a")));
    }
    EXPECT_EQ(model->selectedIsochroneInterval(), GetParam().expected);
}

// A saved step of 90 wins over the latest request's 45. A saved step of 10 isn't accepted and
// falls back to the setting, 15, without trying the 45 of the latest request. Zero is treated the
// same way and doesn't mean "no isochrones".
const IntervalCase kIntervalCases[] = {
    {"no_request_takes_the_setting", std::nullopt, std::nullopt, 15},
    {"the_latest_request", std::nullopt, 45, 45},
    {"the_saved_routings_own_request", 90, 45, 90},
    {"ten_minutes_is_not_a_step", 10, 45, 15},
    {"zero_is_not_a_step", std::nullopt, 0, 15},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelIntervalTest, ::testing::ValuesIn(kIntervalCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
