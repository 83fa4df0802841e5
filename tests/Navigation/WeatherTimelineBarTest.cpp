// The weather timeline bar: its rules as tables, its presenter acting on a navigation model,
// and the bar offscreen in the three themes (forecast row, playing, history row), with
// screenshots in the build folder for a person to check.
#include "WeatherViewScene.h"

#include "Core/Fmt.h"
#include "Navigation/WeatherTimelineBar.h"

#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// --- rules ---

struct PresetTitleCase
{
    std::string name;
    int minutes;
    QString title;
};

class WeatherPresetTitleTest : public ::testing::TestWithParam<PresetTitleCase>
{
};

TEST_P(WeatherPresetTitleTest, MinutesUpToFiftyNineThenWholeHours)
{
    EXPECT_EQ(WeatherTimelineRules::presetTitle(GetParam().minutes), GetParam().title);
}

// Minutes are shown as they are up to 59. From 60 on they are divided by 60 and the remainder is
// dropped, so 119 reads -1 h and not -2 h.
INSTANTIATE_TEST_SUITE_P(Presets, WeatherPresetTitleTest,
                         ::testing::Values(PresetTitleCase{"quarter", 15, u"-15 min"_s},
                                           PresetTitleCase{"half", 30, u"-30 min"_s},
                                           PresetTitleCase{"under_an_hour", 59, u"-59 min"_s},
                                           PresetTitleCase{"hour", 60, u"-1 h"_s},
                                           PresetTitleCase{"just_over_an_hour", 61, u"-1 h"_s},
                                           PresetTitleCase{"under_two_hours", 119, u"-1 h"_s},
                                           PresetTitleCase{"three_hours", 180, u"-3 h"_s}),
                         [](const auto &info) { return info.param.name; });

struct HistorySliderCase
{
    std::string name;
    double value;
    int traceCount;
    // The index of the scrubbed point, or nothing when the slider position means live.
    std::optional<int> scrub;
};

class WeatherHistorySliderTest : public ::testing::TestWithParam<HistorySliderCase>
{
};

TEST_P(WeatherHistorySliderTest, RoundsHalvesUpAndTheLastPointIsLive)
{
    EXPECT_EQ(WeatherTimelineRules::scrubForSlider(GetParam().value, GetParam().traceCount), GetParam().scrub);
}

// With five points the last index is 4. A value of 2.5 rounds up to 3 and stays a scrubbed point,
// while 3.5 rounds up to 4, the end, and so means live. A value past the end is live too, and one
// just below zero gives the first point. With two points the switch to live comes at 0.5.
INSTANTIATE_TEST_SUITE_P(Values, WeatherHistorySliderTest,
                         ::testing::Values(HistorySliderCase{"first_point", 0, 5, 0},
                                           HistorySliderCase{"rounds_down", 2.4, 5, 2},
                                           HistorySliderCase{"half_rounds_up", 2.5, 5, 3},
                                           HistorySliderCase{"half_to_last_is_live", 3.5, 5, std::nullopt},
                                           HistorySliderCase{"last_is_live", 4, 5, std::nullopt},
                                           HistorySliderCase{"beyond_is_live", 9, 5, std::nullopt},
                                           HistorySliderCase{"below_is_first", -0.4, 5, 0},
                                           HistorySliderCase{"two_points_first", 0.49, 2, 0},
                                           HistorySliderCase{"two_points_second_is_live", 0.5, 2, std::nullopt}),
                         [](const auto &info) { return info.param.name; });

struct HistoryLabelCase
{
    std::string name;
    int traceCount;
    std::optional<int> scrub;
    // Where the slider stands. A scrub index outside the trace is passed through unchanged, not
    // brought back into range.
    int position;
    QString label;
};

class WeatherHistoryLabelTest : public ::testing::TestWithParam<HistoryLabelCase>
{
};

// points a minute apart ending at the virtual now, 23:13:20 in Paris
TEST_P(WeatherHistoryLabelTest, PositionAndTimeOfTheScrubbedPoint)
{
    const HistoryLabelCase &c = GetParam();
    std::vector<NavTracePoint> trace;
    for (int i = 0; i < c.traceCount; ++i) {
        NavTracePoint point;
        // The last point falls on the virtual now and each earlier one a minute before the next.
        // With five points, index 2 is two minutes back, at 23:11:20.
        point.ts = Clock::kDefaultVirtualEpochMs - qint64(c.traceCount - 1 - i) * 60'000;
        trace.push_back(point);
    }
    EXPECT_EQ(WeatherTimelineRules::historyPosition(c.traceCount, c.scrub), c.position);
    EXPECT_EQ(WeatherTimelineRules::historyTimeLabel(trace, c.scrub), c.label);
}

// Live puts the slider on the last index, 4 of five points, or on 0 when the trace is empty. An
// index the trace does not have, such as 9 or -1, keeps its position but has no point to take a
// time from, so the label reads Direct.
INSTANTIATE_TEST_SUITE_P(Traces, WeatherHistoryLabelTest,
                         ::testing::Values(HistoryLabelCase{"empty_live", 0, std::nullopt, 0, u"Direct"_s},
                                           HistoryLabelCase{"live_at_the_end", 5, std::nullopt, 4, u"Direct"_s},
                                           HistoryLabelCase{"scrubbed", 5, 2, 2, u"23:11:20"_s},
                                           HistoryLabelCase{"first_point", 5, 0, 0, u"23:09:20"_s},
                                           HistoryLabelCase{"outside_the_trace", 5, 9, 9, u"Direct"_s},
                                           HistoryLabelCase{"negative", 5, -1, -1, u"Direct"_s}),
                         [](const auto &info) { return info.param.name; });

struct BarShownCase
{
    std::string name;
    bool replaying;
    bool showWeather;
    bool historyMode;
    int traceCount;
    bool shown;
    // Separate from whether the bar is shown: it depends on the replay and on the trace having
    // points.
    bool historyEntry;
};

class WeatherBarShownTest : public ::testing::TestWithParam<BarShownCase>
{
};

TEST_P(WeatherBarShownTest, NoReplayAndTheLayerOrTheHistory)
{
    const BarShownCase &c = GetParam();
    EXPECT_EQ(WeatherTimelineRules::shown(c.replaying, c.showWeather, c.historyMode), c.shown);
    EXPECT_EQ(WeatherTimelineRules::showsHistoryEntry(c.replaying, c.traceCount), c.historyEntry);
}

// Either the layer or an open history is enough to show the bar, and a replay overrides both. In
// both_off the history entry is still allowed although the bar is hidden, because its rule does
// not look at the layer.
INSTANTIATE_TEST_SUITE_P(States, WeatherBarShownTest,
                         ::testing::Values(BarShownCase{"layer_on", false, true, false, 3, true, true},
                                           BarShownCase{"history_open_layer_off", false, false, true, 3, true, true},
                                           BarShownCase{"both_off", false, false, false, 3, false, true},
                                           BarShownCase{"replay_hides_it", true, true, true, 3, false, false},
                                           BarShownCase{"empty_trace_no_entry", false, true, false, 0, true, false}),
                         [](const auto &info) { return info.param.name; });

TEST(WeatherTimelineRulesTest, MissingDataShowsItsPlaceholders)
{
    EXPECT_EQ(WeatherTimelineRules::selectedTimeText(std::nullopt), u"—"_s);
    EXPECT_EQ(WeatherTimelineRules::chooserLabel(std::nullopt), u"Modèle"_s);
    EXPECT_EQ(WeatherTimelineRules::liveBadge(true), u"DIRECT"_s);
    EXPECT_EQ(WeatherTimelineRules::liveBadge(false), u"HISTORIQUE"_s);
}

// --- the presenter over a model ---

class WeatherTimelinePresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.load();
        bar.setModel(rig.model.get());
    }
    NavigationModel &model() { return *rig.model; }

    // Declared before the bar so that it is destroyed after it, as the bar is given a pointer to
    // the rig's model.
    WeatherViews::WeatherModelRig rig;
    WeatherTimelineBarModel bar;
};

TEST_F(WeatherTimelinePresenterTest, WithoutAModelShowsNothingAndDoesNothing)
{
    WeatherTimelineBarModel empty;
    EXPECT_FALSE(empty.shown());
    EXPECT_EQ(empty.chooserLabel(), u"Modèle"_s);
    EXPECT_EQ(empty.chooserSymbol(), u"wind"_s);
    EXPECT_EQ(empty.selectedTimeText(), u"—"_s);
    EXPECT_EQ(empty.selectedTimeAccessible(), QString());
    EXPECT_EQ(empty.timeCount(), 0);
    EXPECT_EQ(empty.historyTime(), u"Direct"_s);
    // These calls have no result to check: the test passes if they return without touching the
    // model that is not there.
    empty.togglePlaying();
    empty.closeHistory();
    empty.moveHistory(3);
}

TEST_F(WeatherTimelinePresenterTest, ChooserNamesTheModelOfTheLeadingField)
{
    EXPECT_EQ(bar.chooserLabel(), u"AROME"_s);
    EXPECT_EQ(bar.timeCount(), int(model().timeline().size()));
    EXPECT_EQ(bar.selectedTimeText(), Fmt::forecast(qint64(WeatherViews::kOpeningMs))) << "opened at now";
    // The order matters: the chooser follows the first field, so putting waves ahead of wind
    // switches the label, the symbol and the list of times to the marine model.
    model().setWeatherFields({NavWeatherField::Case::Waves, NavWeatherField::Case::Wind});
    EXPECT_EQ(bar.chooserLabel(), u"MFWAM"_s);
    EXPECT_EQ(bar.chooserSymbol(), u"water.waves"_s);
    // A field without any model must clear the time as well as the name, otherwise the bar would
    // go on showing the time of the previous field's model.
    model().setWeatherFields({NavWeatherField::Case::Current});
    EXPECT_EQ(bar.chooserLabel(), u"Modèle"_s) << "no current model in the catalogue";
    EXPECT_EQ(bar.selectedTimeText(), u"—"_s);
    EXPECT_EQ(bar.timeCount(), 0);
}

TEST_F(WeatherTimelinePresenterTest, ChooserOpensTheWeatherPanelAndNeverClosesIt)
{
    model().setPanel(RailPanel::Layers);
    bar.chooseModel();
    EXPECT_EQ(model().panel(), RailPanel::Weather);
    // The second call is the real check: a toggle would close the panel that is already open.
    bar.chooseModel();
    EXPECT_EQ(model().panel(), RailPanel::Weather) << "assigned, not toggled";
}

TEST_F(WeatherTimelinePresenterTest, ForecastSliderStopsPlaybackThenRoundsHalvesUp)
{
    // Playback is started first because a move of the slider has to stop it; otherwise the next
    // tick would carry the index away from where the user put it.
    bar.togglePlaying();
    ASSERT_TRUE(model().playing());
    bar.moveForecast(2.5);
    EXPECT_FALSE(model().playing());
    EXPECT_EQ(model().timeIndex(), 3);
    // 1.49 rounds down to 1, where 2.5 above rounded up to 3.
    bar.moveForecast(1.49);
    EXPECT_EQ(model().timeIndex(), 1);
}

TEST_F(WeatherTimelinePresenterTest, LoadingWhileTheLayerIsOnAndNotDrawn)
{
    model().setShowWeather(true);
    EXPECT_TRUE(bar.loading()) << "the page has not reported the layer drawn";
    model().setShowWeather(false);
    EXPECT_FALSE(bar.loading());

    // stored weather that does not read: the catalogue fails, and nothing is waited for
    model().setShowWeather(true);
    rig.catalog.reset();
    rig.failure = u"La météo téléchargée est endommagée sur cet ordinateur : téléchargez-la à nouveau."_s;
    // Created just before the failing load, so the count covers that load and shows the bar tells
    // its view to drop the spinner.
    QSignalSpy told(&bar, &WeatherTimelineBarModel::changed);
    rig.load();
    EXPECT_FALSE(bar.loading()) << "a catalogue it cannot have";
    EXPECT_GT(told.count(), 0);
    // Putting the catalogue back shows that the failure is not remembered: the layer is still on
    // and not drawn, so the bar waits again.
    rig.catalog = WeatherViews::fullCatalog();
    rig.load();
    EXPECT_TRUE(bar.loading()) << "a catalogue again: the layer is waited for";
}

TEST_F(WeatherTimelinePresenterTest, HistorySliderScrubsAndItsEndIsLive)
{
    rig.setTrace(5);
    bar.openHistory();
    EXPECT_TRUE(model().historyMode());
    // Five points and no scrub, so the slider rests on the last index, 4.
    EXPECT_EQ(bar.historyPosition(), 4);
    bar.moveHistory(1.4);
    EXPECT_EQ(model().scrubIndex(), 1);
    EXPECT_FALSE(model().follow()) << "a scrubbed point is not followed";
    EXPECT_EQ(bar.badge(), u"HISTORIQUE"_s);
    EXPECT_EQ(bar.historyPosition(), 1);
    // Index 4 is the last of the five points, so the scrub is cleared instead of being set to 4,
    // and the badge and the time both return to live.
    bar.moveHistory(4);
    EXPECT_EQ(model().scrubIndex(), std::nullopt);
    EXPECT_EQ(bar.badge(), u"DIRECT"_s);
    EXPECT_EQ(bar.historyTime(), u"Direct"_s);
}

TEST_F(WeatherTimelinePresenterTest, LiveKeepsTheHistoryRowAndCloseLeavesIt)
{
    rig.setTrace(5);
    bar.openHistory();
    bar.moveHistory(2);
    // goLive and closeHistory both clear the scrub and follow the boat again. The difference is
    // the history mode, which goLive keeps and closeHistory ends.
    bar.goLive();
    EXPECT_EQ(model().scrubIndex(), std::nullopt);
    EXPECT_TRUE(model().follow());
    EXPECT_TRUE(model().historyMode());
    // Scrubs again, so that closing has a scrub to clear and the checks below do not pass on the
    // state goLive left.
    bar.moveHistory(2);
    bar.closeHistory();
    EXPECT_EQ(model().scrubIndex(), std::nullopt);
    EXPECT_TRUE(model().follow());
    EXPECT_FALSE(model().historyMode());
}

TEST_F(WeatherTimelinePresenterTest, ScrubOutsideTheTraceReadsDirectUnderTheHistoryBadge)
{
    // Three points have the indexes 0 to 2, so 7 finds no point and the time reads Direct. The
    // badge looks at whether a scrub is set, not at whether it finds a point, so it still says
    // history.
    rig.setTrace(3, 7);
    EXPECT_EQ(bar.historyTime(), u"Direct"_s);
    EXPECT_EQ(bar.badge(), u"HISTORIQUE"_s);
}

TEST_F(WeatherTimelinePresenterTest, AReplayHidesTheBarAndTheHistoryEntry)
{
    rig.setTrace(3);
    model().setShowWeather(true);
    // Both are confirmed before the replay starts, so the false results afterwards can come from
    // nothing but the replay.
    ASSERT_TRUE(bar.shown());
    ASSERT_TRUE(bar.showsHistoryEntry());
    model().setReplay(NavigationReplay::Request{QUuid::createUuid(), 0, 1, u"Sortie"_s, std::nullopt}, {}, 0);
    EXPECT_FALSE(bar.shown());
    EXPECT_FALSE(bar.showsHistoryEntry());
}

// What the bar tells its view (`changed`) when the camera moves or the live trace grows, by what
// the bar shows: a change told to a hidden bar would still have the window draw a frame.
struct BarToldCase
{
    std::string name;
    bool showWeather;
    bool historyMode;
    int traceBefore;
    int traceAfter; // -1: the camera moves instead
    // Whether at least one change is signalled; the number of signals is not fixed.
    bool told;
};

class WeatherBarToldTest : public ::testing::TestWithParam<BarToldCase>
{
};

TEST_P(WeatherBarToldTest, OnlyWhatTheShownBarShows)
{
    const BarToldCase &c = GetParam();
    WeatherViews::WeatherModelRig rig;
    rig.load();
    rig.setTrace(c.traceBefore);
    rig.model->setShowWeather(c.showWeather);
    rig.model->setHistoryMode(c.historyMode);
    WeatherTimelineBarModel bar;
    bar.setModel(rig.model.get());
    // Attached after the state is set and the model is given to the bar, so signals caused by the
    // setup are not counted.
    QSignalSpy told(&bar, &WeatherTimelineBarModel::changed);
    if (c.traceAfter < 0) {
        // The camera move arrives the way the map engine would report it, as an event handled by
        // the model, and not through a call on the bar.
        rig.model->handle(EngineEvent{u"camera"_s, JSONValue::object({{"type", "camera"}, {"width", 800}, {"height", 600},
                                                                      {"south", 46.5}, {"west", -4}, {"north", 47.5},
                                                                      {"east", -2}})});
    } else {
        rig.setTrace(c.traceAfter);
        // The signal is emitted by hand once the new trace is in place, so the bar reacts to it
        // with the new number of points already readable.
        Q_EMIT rig.model->traceChanged();
    }
    EXPECT_EQ(!told.isEmpty(), c.told);
    // The bar may stay silent, but its getters must not return an old count: a view that reads it
    // gets the current one.
    EXPECT_EQ(bar.traceCount(), c.traceAfter < 0 ? c.traceBefore : c.traceAfter) << "read at once all the same";
}

// On the forecast row, a trace growing from 3 to 4 points changes nothing on screen and is not
// told. Going from 0 to 1 makes the history entry appear, and from 3 to 0 makes it vanish, so both
// are told. On the history row any growth moves the slider's range. A hidden bar tells nothing in
// all three of its cases.
INSTANTIATE_TEST_SUITE_P(
    States, WeatherBarToldTest,
    ::testing::Values(BarToldCase{"hidden_camera_moves", false, false, 3, -1, false},
                      BarToldCase{"hidden_trace_grows", false, false, 3, 4, false},
                      BarToldCase{"hidden_first_point", false, false, 0, 1, false},
                      BarToldCase{"forecast_row_camera_moves", true, false, 3, -1, true},
                      BarToldCase{"forecast_row_trace_grows", true, false, 3, 4, false},
                      BarToldCase{"forecast_row_first_point_shows_the_entry", true, false, 0, 1, true},
                      BarToldCase{"forecast_row_trace_emptied_hides_the_entry", true, false, 3, 0, true},
                      BarToldCase{"history_row_trace_grows", false, true, 3, 4, true},
                      BarToldCase{"history_row_camera_moves", false, true, 3, -1, true}),
    [](const auto &info) { return info.param.name; });

// A hidden bar that showed nothing of the trace's growth reads all of it once it shows.
TEST_F(WeatherTimelinePresenterTest, ABarShownAgainIsToldWhatChangedWhileHidden)
{
    model().setShowWeather(false);
    rig.setTrace(3);
    QSignalSpy told(&bar, &WeatherTimelineBarModel::changed);
    rig.setTrace(5);
    Q_EMIT model().traceChanged();
    // Must hold before the layer is switched on, or the signal seen next could be one left from
    // the trace's growth.
    ASSERT_TRUE(told.isEmpty());
    model().setShowWeather(true);
    ASSERT_FALSE(told.isEmpty()) << "shown: told";
    EXPECT_EQ(bar.traceCount(), 5);
    // Cleared so that the next check counts the signal for hiding and not the one for showing.
    told.clear();
    model().setShowWeather(false);
    // The one change a bar has to tell while it goes out of sight: without it the view would never
    // learn that it must hide.
    EXPECT_FALSE(told.isEmpty()) << "hidden: told once, that it hides";
    EXPECT_FALSE(bar.shown());
}

// --- the view ---

const QByteArray kTimelineScene = R"(
import QtQuick
import PelorinLink.Navigation
Item {
    property var navModel: null
    WeatherTimelineBar {
        x: 20
        y: 20
        width: parent.width - 40
        model: navModel
    }
}
)";

class WeatherTimelineViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
    }
    // Takes a plain QObject pointer so that a test can also pass null and see the bar without a
    // model.
    QQuickItem *open(QObject *navModel)
    {
        return scene.open(kTimelineScene, QSize(900, 130), {{u"navModel"_s, QVariant::fromValue(navModel)}});
    }

    WeatherViews::WeatherModelRig rig;
    TestQuick::ThemedScene scene;
};

TEST_P(WeatherTimelineViewTest, ForecastPlayingAndHistoryRows)
{
    rig.load();
    // Forty points and no scrub: enough for the fifteen minute preset used below to land inside
    // the trace.
    rig.setTrace(40, std::nullopt);
    rig.model->setShowWeather(true);
    ASSERT_NE(open(rig.model.get()), nullptr);

    EXPECT_EQ(scene.text(u"chooserLabel"_s), u"AROME"_s);
    EXPECT_EQ(scene.text(u"selectedTimeText"_s), Fmt::forecast(qint64(WeatherViews::kOpeningMs))) << "opened at now";
    ASSERT_NE(scene.item(u"forecastSlider"_s), nullptr);
    // The opening index depends on the catalogue's times, so it is read once and the later steps
    // are checked relative to it.
    const int opened = rig.model->timeIndex();
    EXPECT_EQ(scene.item(u"forecastSlider"_s)->property("value").toDouble(), opened);
    EXPECT_NE(scene.item(u"weatherSpinner"_s), nullptr) << "the page has not drawn the layer yet";
    EXPECT_EQ(scene.item(u"historyRow"_s), nullptr);
    scene.click(scene.item(u"nextTimeButton"_s));
    EXPECT_EQ(rig.model->timeIndex(), opened + 1);
    EXPECT_EQ(scene.item(u"forecastSlider"_s)->property("value").toDouble(), opened + 1);
    scene.screenshot(u"navweather"_s, u"timeline-forecast"_s);

    scene.click(scene.item(u"playButton"_s));
    EXPECT_TRUE(rig.model->playing());
    // Moves the virtual clock by exactly one playback interval, which is one step. With the
    // earlier click on next, the index is then two past the opening one.
    rig.harness.advance(NavigationModel::kPlaybackInterval);
    TestAsync::spin();
    EXPECT_EQ(rig.model->timeIndex(), opened + 2) << "playback moves the slider";
    EXPECT_EQ(scene.item(u"forecastSlider"_s)->property("value").toDouble(), opened + 2);
    scene.screenshot(u"navweather"_s, u"timeline-playing"_s);
    scene.click(scene.item(u"playButton"_s));
    EXPECT_FALSE(rig.model->playing());

    scene.click(scene.item(u"historyEntryButton"_s));
    ASSERT_NE(scene.item(u"historyRow"_s), nullptr);
    EXPECT_EQ(scene.item(u"forecastRow"_s), nullptr);
    EXPECT_EQ(scene.text(u"liveBadge"_s), u"DIRECT"_s);
    scene.click(scene.item(u"preset_15"_s));
    // The points are a minute apart, so fifteen minutes back from the last index, 39, is index 24.
    // Its time is 23:13:20 less fifteen minutes, 22:58:20, and the first point, 39 minutes back,
    // reads 22:34.
    EXPECT_EQ(rig.model->scrubIndex(), 39 - 15);
    EXPECT_EQ(scene.text(u"liveBadge"_s), u"HISTORIQUE"_s);
    EXPECT_EQ(scene.text(u"historyTimeText"_s), u"22:58:20"_s);
    EXPECT_EQ(scene.item(u"historySlider"_s)->property("value").toDouble(), 24);
    EXPECT_EQ(scene.text(u"traceStartText"_s), u"22:34"_s);
    EXPECT_EQ(scene.text(u"traceEndText"_s), u"23:13"_s);
    scene.screenshot(u"navweather"_s, u"timeline-history"_s);

    // Closing while a point is scrubbed must also drop the scrub, so that the forecast row does
    // not return with the boat held in the past.
    scene.click(scene.item(u"closeHistoryButton"_s));
    EXPECT_FALSE(rig.model->historyMode());
    EXPECT_EQ(rig.model->scrubIndex(), std::nullopt);
    EXPECT_NE(scene.item(u"forecastRow"_s), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherTimelineViewTest, TestQuick::kThemes, TestQuick::themeName);

// A suite of its own with the same fixture, so it can be instantiated with a different list of
// themes from the tests above.
class WeatherTimelineEmptyViewTest : public WeatherTimelineViewTest
{
};

TEST_P(WeatherTimelineEmptyViewTest, NoModelThenAnEmptyCatalogue)
{
    // A null model must still give a bar that draws, with placeholders and without the slider or
    // the history entry.
    ASSERT_NE(open(nullptr), nullptr);
    EXPECT_EQ(scene.text(u"chooserLabel"_s), u"Modèle"_s);
    EXPECT_EQ(scene.text(u"selectedTimeText"_s), u"—"_s);
    EXPECT_EQ(scene.item(u"forecastSlider"_s), nullptr);
    EXPECT_EQ(scene.item(u"historyEntryButton"_s), nullptr);
    // The same scene is opened a second time below, so the first view is closed before that.
    scene.close();

    rig.catalog.reset();
    rig.load();
    rig.model->setShowWeather(true);
    ASSERT_NE(open(rig.model.get()), nullptr);
    EXPECT_EQ(scene.text(u"chooserLabel"_s), u"Modèle"_s);
    EXPECT_EQ(scene.item(u"forecastSlider"_s), nullptr) << "no timeline";
    EXPECT_EQ(scene.item(u"weatherSpinner"_s), nullptr) << "a catalogue it could not have: nothing is waited for";
    scene.screenshot(u"navweather"_s, u"timeline-empty"_s);
    // With no times to go to, the button must leave the index at 0 rather than move it out of
    // range.
    scene.click(scene.item(u"nowButton"_s));
    EXPECT_EQ(rig.model->timeIndex(), 0);
}

// One theme is enough here, as the test is about which items exist and not about their colours.
INSTANTIATE_TEST_SUITE_P(Themes, WeatherTimelineEmptyViewTest,
                         ::testing::Values(TestQuick::ThemeCase{"light", ThemeStore::Preference::Light,
                                                                PLPalette::Theme::Light}),
                         TestQuick::themeName);

} // namespace
