// The race screen's state: its initial values, panels, width rule and owner test; the boats it
// shows live and at a replay time; the replay loop in virtual time; and the local wind, its
// model chosen by coverage, its time clamped, and the last switch winning.
#include "RaceScreenHarness.h"

#include "Regatta/RaceReplay.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// ---- Displayed boats ----

struct PlacedCase
{
    const char *name;
    std::optional<double> playbackAt; // none: live
    // Vessel ids left out of the list, live and in a replay alike.
    QSet<QString> hidden;
    // per boat of the fleet (a: track of three points 60 s apart from 1000; b: no track), its
    // expected time and latitude; none: left out of the list
    std::optional<std::optional<qint64>> aTime;
    // None with `aTime` set means the boat is listed but has no position, which differs from being
    // left out.
    std::optional<double> aLat;
    bool bShown;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// `PlacedCase`. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const PlacedCase &c, std::ostream *os)
{
    *os << c.name;
}

class DisplayedBoatsTest : public ::testing::TestWithParam<PlacedCase>
{
};

TEST_P(DisplayedBoatsTest, EachBoatStandsWhereItsTrackWasAtTheReplayTime)
{
    const PlacedCase &c = GetParam();
    // The live latitudes, 47.9 and 47.95, differ from every latitude of the track below, so a live
    // position leaking into a replay shows up as a wrong number.
    RaceState state = raceStateOf({raceBoat(u"a"_s, 47.9, -3.5, 45), raceBoat(u"b"_s, 47.95, -3.6, 10)});
    // A track point carries no rank, so finding it again proves that a replay changes the boat of
    // the state rather than building a new one.
    state.boats[0].rank = 1;
    const RaceTrack a{u"a"_s, {{1000, 47.1, -4.1, 5.0, 90}, {61000, 47.2, -4.2, 6.0, 95}, {121000, 47.3, -4.3, std::nullopt, 100}}};
    const std::vector<RegattaBoat> shown = RaceReplay::displayedBoats(state, {a}, c.playbackAt, c.hidden);

    // Gives a pointer into `shown`, or null for a boat left out. It stays valid because `shown` is
    // const and outlives every use.
    const auto find = [&](const QString &id) {
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const RegattaBoat &b) { return b.vesselId == id; });
        return it == shown.end() ? nullptr : &*it;
    };
    const RegattaBoat *boatA = find(u"a"_s);
    // Checks presence both ways, so a hidden boat that appears fails just as a missing one does.
    // The `if` after it is then only entered when `c.aTime` can be read.
    ASSERT_EQ(boatA != nullptr, c.aTime.has_value());
    if (boatA) {
        // Both sides are optionals: before the first point, an empty time has to equal an empty
        // time.
        EXPECT_EQ(boatA->timestamp, *c.aTime);
        EXPECT_EQ(boatA->lat, c.aLat);
        EXPECT_EQ(boatA->rank, 1) << "the server's other figures stay";
        EXPECT_EQ(boatA->online, !c.playbackAt) << "a replayed boat is offline";
        // Before the first point, the boat's live longitude, speed and course must go along with
        // its latitude, or the screen would mix live figures into a replay.
        if (c.playbackAt && !c.aLat) {
            EXPECT_FALSE(boatA->lng || boatA->sog || boatA->cog);
        }
    }
    const RegattaBoat *boatB = find(u"b"_s);
    ASSERT_EQ(boatB != nullptr, c.bShown);
    if (boatB && c.playbackAt) {
        EXPECT_FALSE(boatB->lat || boatB->lng || boatB->timestamp || boatB->online) << "no track: no position in a replay";
    }
    if (boatA && boatB) {
        EXPECT_EQ(shown.front().vesselId, u"a"_s) << "the server's order";
    }
}

// A replay takes the last point at or before its time, without interpolating: 60999 lies between
// the points at 1000 and 61000 and gives 47.1, while 61000 gives 47.2. In the `aTime` column
// `std::optional<qint64>()` is a listed boat without a time, whereas `std::nullopt` is a boat left
// out. The two look alike but fill different levels of the nested optional.
INSTANTIATE_TEST_SUITE_P(
    RaceReplay, DisplayedBoatsTest,
    ::testing::Values(PlacedCase{"LiveAsReported", std::nullopt, {}, std::optional<qint64>(kRaceScreenNow), 47.9, true},
                      PlacedCase{"OnAPointAtItsTime", 61000.0, {}, std::optional<qint64>(61000), 47.2, true},
                      PlacedCase{"AMillisecondBeforeKeepsThePointBefore", 60999.0, {}, std::optional<qint64>(1000), 47.1, true},
                      PlacedCase{"BeforeTheFirstPointWithoutPosition", 999.0, {}, std::optional<qint64>(), std::nullopt, true},
                      PlacedCase{"AfterTheLastPointStaysOnIt", 1e9, {}, std::optional<qint64>(121000), 47.3, true},
                      PlacedCase{"HiddenLive", std::nullopt, {u"a"_s}, std::nullopt, std::nullopt, true},
                      PlacedCase{"HiddenInAReplay", 61000.0, {u"b"_s}, std::optional<qint64>(61000), 47.2, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RaceReplayTest, ABoatTimeDropsTheFractionAndSkipsUnusableTimes)
{
    // The boat has no live position, so whatever position appears below can only come from a
    // track.
    const RaceState state = raceStateOf({raceBoat(u"a"_s)});
    const RaceTrack fraction{u"a"_s, {{1'700'000'000'123.9, 47, -3, std::nullopt, std::nullopt}}};
    // The .9 is cut off, not rounded up to 124. The replay time, 1.8e12, lies after the point, so
    // the point is the one in force.
    EXPECT_EQ(RaceReplay::displayedBoats(state, {fraction}, 1.8e12, {}).front().timestamp, 1'700'000'000'123);

    // A time no boat can have (beyond the 64-bit range, or no number) is passed over for the
    // point before it: it never becomes a boat's time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A signed 64-bit integer ends near 9.2e18, so converting 1e19, an infinity or a NaN to one is
    // undefined behaviour in C++. Such a time has to be refused before the conversion.
    for (const double bad : {1e19, -1e19, nan, std::numeric_limits<double>::infinity()}) {
        const RaceTrack track{u"a"_s, {{1000, 47.1, -3, 5.0, 10}, {bad, 47.2, -3, 6.0, 20}}};
        // The replay time is beyond 1e19 on purpose: a plain "latest point not after now" would
        // pick the bad point and give 47.2 instead of 47.1.
        const std::vector<RegattaBoat> at = RaceReplay::displayedBoats(state, {track}, 1.9e19, {});
        EXPECT_EQ(at.front().timestamp, 1000) << bad;
        EXPECT_EQ(at.front().lat, 47.1) << bad;
    }
    const RaceTrack onlyBad{u"a"_s, {{1e19, 47.2, -3, 6.0, 20}}};
    // With its only point refused, the boat is still listed, which is why `front()` can be read,
    // but it has no position.
    EXPECT_FALSE(RaceReplay::displayedBoats(state, {onlyBad}, 2e19, {}).front().lat);
    // The first argument is the start of the race, and it is what comes back when no track has a
    // usable point.
    EXPECT_EQ(RaceReplay::end(500, {onlyBad}), 500) << "nor the end of the replay";
    EXPECT_TRUE(RaceReplay::displayedBoats(std::nullopt, {fraction}, 1.0, {}).empty()) << "no race, no boats";
}

// ---- The replay's steps ----

struct StepCase
{
    const char *name;
    double start;
    double end;
    // None is a replay that has not moved yet, so its first tick counts from `start`.
    std::optional<double> playbackAt;
    double step;
    std::optional<double> next; // none: back to live
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplayStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(ReplayStepTest, ATickMovesOnAStepOrReturnsToLive)
{
    const StepCase &c = GetParam();
    // The step is a 600th of the span, rounded up to a whole millisecond and never under a second.
    // An hour gives 3,600,000 / 600 = 6000, a minute gives 100 and is raised to 1000, and 600,001
    // gives 1000.002 and becomes 1001.
    EXPECT_EQ(RaceReplay::step(c.start, c.end), c.step);
    // Exact comparison of doubles is sound here, as whole milliseconds of this size have no
    // rounding error.
    EXPECT_EQ(RaceReplay::nextTick(c.start, c.end, c.playbackAt), c.next);
}

// Reaching the end already counts as live: 59,000 + 1000 = 60,000 stops with an end of 60,000 but
// is kept with an end of 60,001. In the NaN case every ordered comparison is false, so a test
// written as "stop if next >= end" would never stop. The replay must instead go on only if next <
// end.
INSTANTIATE_TEST_SUITE_P(
    RaceReplay, ReplayStepTest,
    ::testing::Values(StepCase{"AnHourIn6SecondSteps", 0, 3'600'000, std::nullopt, 6000, 6000.0},
                      StepCase{"AMinuteInSecondSteps", 0, 60'000, std::nullopt, 1000, 1000.0},
                      StepCase{"RoundedUp", 0, 600'001, 12'000.0, 1001, 13'001.0},
                      StepCase{"NextOnTheEndIsLive", 0, 60'000, 59'000.0, 1000, std::nullopt},
                      StepCase{"NextAMillisecondBeforeTheEnd", 0, 60'001, 59'000.0, 1000, 60'000.0},
                      StepCase{"NoPointIsLiveAtOnce", 5000, 5000, std::nullopt, 1000, std::nullopt},
                      StepCase{"ASpanThatIsNoNumber", 0, std::numeric_limits<double>::quiet_NaN(), std::nullopt, 1000,
                               std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The local wind's place and model ----

struct PlaceCase
{
    const char *name;
    std::vector<RegattaBoat> boats;
    RaceReplay::Place place;
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindPlaceTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(WindPlaceTest, TheFirstBoatWithALatitudeGivesThePlace)
{
    // the wrapping's arithmetic moves a longitude by a few units of its last place
    const RaceReplay::Place place = RaceReplay::referencePoint(GetParam().boats);
    EXPECT_EQ(place.lat, GetParam().place.lat);
    EXPECT_NEAR(place.lon, GetParam().place.lon, 1e-12);
    // The range is half open, so each meridian has one single value: 180 itself must come out as
    // -180.
    EXPECT_GE(place.lon, -180);
    EXPECT_LT(place.lon, 180);
}

// Latitude and longitude fall back separately: a boat with latitude 47.7 alone keeps it and takes
// only the default longitude, -1.15. Wrapping takes a full turn off, as in 190 - 360 = -170. In
// "TheFirstPlaced" the boat without a position is passed over, and the third boat is never
// averaged in.
INSTANTIATE_TEST_SUITE_P(
    RaceReplay, WindPlaceTest,
    ::testing::Values(PlaceCase{"NoBoatOffLaRochelle", {}, {46.16, -1.15}},
                      PlaceCase{"NoPlacedBoat", {raceBoat(u"a"_s)}, {46.16, -1.15}},
                      PlaceCase{"TheFirstPlaced", {raceBoat(u"a"_s), raceBoat(u"b"_s, 47.7, -3.9), raceBoat(u"c"_s, 43, 5)}, {47.7, -3.9}},
                      PlaceCase{"ALatitudeAlone", {raceBoat(u"a"_s, 47.7)}, {47.7, -1.15}},
                      PlaceCase{"East190IsWest170", {raceBoat(u"a"_s, -17, 190)}, {-17, -170}},
                      PlaceCase{"East180IsWest180", {raceBoat(u"a"_s, -17, 180)}, {-17, -180}},
                      PlaceCase{"West180Stays", {raceBoat(u"a"_s, -17, -180)}, {-17, -180}}),
    [](const auto &info) { return std::string(info.param.name); });

// Without `coverage` the model counts as covering every place. The forecast's span is the same for
// all models here, from 1,000,000 to 2,000,000, and the clamping test below relies on these two
// numbers.
WeatherModel windModel(const char *id, bool available, std::optional<WeatherBounds> coverage)
{
    WeatherModel model;
    model.id = QString::fromLatin1(id);
    model.available = available;
    model.coverage = coverage;
    model.startAt = 1'000'000;
    model.endAt = 2'000'000;
    return model;
}

struct CoverageCase
{
    const char *name;
    std::vector<WeatherModel> models;
    RaceReplay::Place place;
    const char *chosen; // nullptr: none
};

void PrintTo(const CoverageCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindModelTest : public ::testing::TestWithParam<CoverageCase>
{
};

TEST_P(WindModelTest, TheFirstAvailableModelCoveringThePlace)
{
    const CoverageCase &c = GetParam();
    // The catalogue is a named local so that it is still alive when the chosen model is read
    // through its pointer.
    const WeatherCatalog catalog{u"snap"_s, c.models};
    const WeatherModel *model = RaceReplay::chooseModel(catalog, c.place);
    // An assertion rather than an expectation, because the id is only compared when both pointers
    // are set.
    ASSERT_EQ(model != nullptr, c.chosen != nullptr);
    if (model) {
        EXPECT_EQ(model->id, QString::fromLatin1(c.chosen));
    }
}

// The order is south, west, north, east.
const WeatherBounds kBiscay{43, -6.5, 51.5, 2.5};
// West, 170, is greater than east, -170, and that is how a box across the antimeridian is told
// from an ordinary one. Inside it a longitude satisfies either bound, not both: 178 is at least
// 170, -178 is at most -170, and 160 is neither.
const WeatherBounds kAcross180{-25, 170, -10, -170};

// The catalogue's order decides between models that both cover the place, so the same two models
// give "coast" or "global" depending on which is first. When none is both available and covering,
// the first of the list is taken whatever its state. Only an empty catalogue gives no model.
INSTANTIATE_TEST_SUITE_P(
    RaceReplay, WindModelTest,
    ::testing::Values(
        CoverageCase{"EmptyCatalogue", {}, {47, -3}, nullptr},
        CoverageCase{"TheCoastalModelInside", {windModel("coast", true, kBiscay), windModel("global", true, {})}, {47, -3}, "coast"},
        CoverageCase{"BoundsIncluded", {windModel("coast", true, kBiscay), windModel("global", true, {})}, {51.5, 2.5}, "coast"},
        CoverageCase{"OutsideTheGlobalOne", {windModel("coast", true, kBiscay), windModel("global", true, {})}, {40, -3}, "global"},
        CoverageCase{"NoCoverageMatchesEverywhere", {windModel("global", true, {}), windModel("coast", true, kBiscay)}, {47, -3}, "global"},
        CoverageCase{"AnUnavailableOneIsPassed", {windModel("coast", false, kBiscay), windModel("global", true, {})}, {47, -3}, "global"},
        CoverageCase{"NoneAvailableTakesTheFirst", {windModel("a", false, kBiscay), windModel("b", false, {})}, {10, 10}, "a"},
        CoverageCase{"NoneCoveringTakesTheFirst", {windModel("coast", true, kBiscay)}, {10, 10}, "coast"},
        // the box across 180° holds the races east and west of it
        CoverageCase{"AcrossTheAntimeridianEast", {windModel("fiji", true, kAcross180), windModel("global", true, {})}, {-17, 178}, "fiji"},
        CoverageCase{"AcrossTheAntimeridianWest", {windModel("fiji", true, kAcross180), windModel("global", true, {})}, {-17, -178}, "fiji"},
        CoverageCase{"AcrossTheAntimeridianOnIt", {windModel("fiji", true, kAcross180), windModel("global", true, {})}, {-17, -180}, "fiji"},
        CoverageCase{"AcrossTheAntimeridianOutside", {windModel("fiji", true, kAcross180), windModel("global", true, {})}, {-17, 160}, "global"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RaceReplayTest, TheWindTimeIsKeptWithinTheForecast)
{
    const WeatherModel model = windModel("m", true, {});
    // Within the span the time passes through untouched, fraction included. Only the two ends
    // replace it.
    EXPECT_EQ(RaceReplay::weatherTime(model, 1'500'000.5), 1'500'000.5);
    EXPECT_EQ(RaceReplay::weatherTime(model, 3'000'000), 2'000'000) << "after the end: the end";
    EXPECT_EQ(RaceReplay::weatherTime(model, 10), 1'000'000) << "before the start: the start";
}

// ---- The screen's state ----

class RaceScreenModelTest : public RaceScreenFixture
{
protected:
    /** Publishes `state` and `tracks` as a refresh of the followed race does. */
    void publish(RaceState state, const std::vector<RaceTrack> &tracks = {})
    {
        regattas->adoptRefresh(std::move(state), tracks);
    }

    /** Advances a tick at a time until the replay stops; the number of ticks. */
    int ticksUntilLive(int limit = 2000)
    {
        // The limit keeps a replay that never ends from hanging the test. It is well above the 600
        // ticks of the longest case, so reaching it shows up as a wrong count.
        int ticks = 0;
        while (screen->playing() && ticks < limit) {
            time.advance(RaceReplay::kTick);
            ++ticks;
        }
        return ticks;
    }

    /** Fault of the next weather catalogue request: answered once the server's clock moves on `delayMs`. */
    void holdCatalogue(int delayMs)
    {
        // Only the GET of the catalogue is held. Time here is the server's own clock, moved by the
        // "clock" hook, and not the virtual time that drives the replay.
        server->addFault(DevServerFault(u"/api/v1/weather/map/models"_s).method(u"GET"_s).delayMs(delayMs));
    }
};

TEST_F(RaceScreenModelTest, ANewScreenStartsWithNothingChosen)
{
    EXPECT_FALSE(screen->selectedBoat());
    EXPECT_FALSE(screen->panel());
    EXPECT_FALSE(screen->playing());
    EXPECT_FALSE(screen->showWeather());
    EXPECT_FALSE(screen->editing());
    EXPECT_FALSE(screen->confirmLeave());
    EXPECT_TRUE(screen->fittedSignature().isEmpty());
    EXPECT_TRUE(screen->wide()) << "no width known yet counts as wide";
    EXPECT_FALSE(screen->isOwner()) << "no race selected";

    EXPECT_EQ(RaceScreenModel::panelFrom(u"chat"_s), RaceScreenModel::Panel::chat);
    // An unknown name gives no panel rather than a default one.
    EXPECT_FALSE(RaceScreenModel::panelFrom(u"map"_s));
    for (const char *name : {"leaderboard", "chat", "info", "share"})
        EXPECT_EQ(RaceScreenModel::text(*RaceScreenModel::panelFrom(QString::fromLatin1(name))), QString::fromLatin1(name));

    // The limit is 700, included. From the initial wide state, 699 and 700 each flip the value and
    // signal it, while 900 leaves it wide and must not signal, hence two changes in all.
    int wideChanges = 0;
    QObject::connect(screen.get(), &RaceScreenModel::wideChanged, [&] { ++wideChanges; });
    screen->setWidth(699);
    EXPECT_FALSE(screen->wide());
    screen->setWidth(700);
    EXPECT_TRUE(screen->wide());
    screen->setWidth(900);
    EXPECT_EQ(wideChanges, 2);
}

TEST_F(RaceScreenModelTest, TheOwnerIsTheSelectedRacesOwnerFlag)
{
    TestAsync::await(regattas->loadRaces());
    ASSERT_FALSE(regattas->races().empty()) << "the list's load ended with: " << regattas->error().value_or(u"no error"_s).toStdString();
    // A copy, so that its owner flag can be altered without touching the store's list.
    RaceSummary race = regattas->races().front();
    for (const std::optional<bool> owner : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
        regattas->close();
        race.owner = owner;
        regattas->open(race);
        // A summary without the flag counts as not owned: an empty optional compared with `true`
        // is false.
        EXPECT_EQ(screen->isOwner(), owner == true);
    }
    regattas->close();
}

struct LoopCase
{
    const char *name;
    double spanMs;
    int points;
    int ticks; // until it is back to live
    double firstStep;
};

void PrintTo(const LoopCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplayLoopTest : public RaceScreenModelTest, public ::testing::WithParamInterface<LoopCase>
{
};

TEST_P(ReplayLoopTest, TheReplayRunsToTheTracksEndThenGoesLive)
{
    const LoopCase &c = GetParam();
    // Two hours back, so that even the hour-long track ends before the present.
    const double start = double(kRaceScreenNow - 7'200'000);
    std::vector<RaceTrack> tracks;
    if (c.points > 0) {
        // `points` points leave `points - 1` gaps: 121 points over an hour are 30 s apart. The
        // check on `c.points` above keeps the case without points away from this division.
        tracks.push_back(raceTrackOf(u"a"_s, start, c.points, c.spanMs / (c.points - 1)));
        // This track stops about half way, so the first one alone sets the end. Were the hidden
        // boat ignored, the hour case would end at 1,770,000 and step by 2950 instead of 6000, and
        // the minute case would be over after 29 ticks.
        tracks.push_back(raceTrackOf(u"b"_s, start, c.points / 2, c.spanMs / (c.points - 1)));
    }
    publish(raceStateOf({raceBoat(u"a"_s, 47.7, -4), raceBoat(u"b"_s, 47.7, -4)}, start), tracks);
    // a hidden boat's track counts for the end
    regattas->setHiddenVessels({u"a"_s});
    // The loop needs both the screen shown and playing set.
    screen->setShown(true);
    screen->setPlaying(true);
    EXPECT_FALSE(regattas->playbackAt()) << "the first tick comes after a quarter second";
    time.advance(249ms);
    EXPECT_FALSE(regattas->playbackAt());
    time.advance(1ms);
    // A case of one tick is already live again at this point and has no replay time to compare.
    if (c.ticks > 1) {
        EXPECT_EQ(regattas->playbackAt(), start + c.firstStep);
    }
    // The first tick was spent above, in 249 ms and 1 ms, so it is added to those counted here. In
    // the hour case the 600th tick lands on 600 x 6000 = 3,600,000, which is the end.
    const int ticks = 1 + ticksUntilLive();
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_FALSE(screen->playing());
    EXPECT_FALSE(regattas->playbackAt()) << "back to live";
}

INSTANTIATE_TEST_SUITE_P(RaceScreenModel, ReplayLoopTest,
                         ::testing::Values(LoopCase{"AnHourIn600Ticks", 3'600'000, 121, 600, 6000},
                                           LoopCase{"AMinuteIn60Ticks", 60'000, 61, 60, 1000},
                                           LoopCase{"WithoutPointsLiveAtTheFirstTick", 0, 0, 1, 1000}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RaceScreenModelTest, PauseHidingAndTheRaceGoingStopTheReplayAsEachShould)
{
    const double start = double(kRaceScreenNow - 3'600'000);
    // 61 points a minute apart span an hour, so each tick moves the replay 6000 ms.
    publish(raceStateOf({raceBoat(u"a"_s, 47.7, -4)}, start), {raceTrackOf(u"a"_s, start, 61, 60'000)});
    screen->setShown(true);
    screen->setPlaying(true);
    // Three ticks of 250 ms.
    time.advance(750ms);
    EXPECT_EQ(regattas->playbackAt(), start + 3 * 6000.0);

    // pause: the replay time stays where it is
    screen->setPlaying(false);
    time.advance(1s);
    EXPECT_EQ(regattas->playbackAt(), start + 3 * 6000.0);

    // the screen leaves in the middle of a tick: that tick still moves, then the loop ends with
    // playing still true; shown again, it goes on from there
    screen->setPlaying(true);
    time.advance(100ms);
    screen->setShown(false);
    TestAsync::spin();
    // Only 100 of the tick's 250 ms were advanced, so hiding cuts the wait short and the move is
    // made at once instead of being dropped.
    EXPECT_EQ(regattas->playbackAt(), start + 4 * 6000.0);
    EXPECT_TRUE(screen->playing());
    // Four more ticks would fit in this second if the loop were still alive.
    time.advance(1s);
    EXPECT_EQ(regattas->playbackAt(), start + 4 * 6000.0);
    // Showing the screen is enough to restart the loop, since playing was never cleared.
    screen->setShown(true);
    time.advance(250ms);
    EXPECT_EQ(regattas->playbackAt(), start + 5 * 6000.0);

    // the race goes (closed, left): the replay ends and says so
    regattas->close();
    // The running loop notices the missing race at its next tick, hence the wait before the
    // checks.
    time.advance(250ms);
    EXPECT_FALSE(screen->playing());
    EXPECT_FALSE(regattas->playbackAt());
}

// The server's own catalogue: its global model has no coverage and comes first, so every race
// gets it; its Mediterranean model is unavailable.
TEST_F(RaceScreenModelTest, TheWindOfTheServersCatalogueAndItsSwitchingOff)
{
    // Read separately from the screen, so that the expected message can be built from the same
    // catalogue.
    const WeatherCatalog catalog = TestAsync::await(client->weatherModels());
    ASSERT_GE(catalog.models.size(), 2u);
    publish(raceStateOf({raceBoat(u"a"_s), raceBoat(u"b"_s, 47.7, -3.9)}));
    screen->setShowWeather(true);
    // The screen has to read the catalogue from the server before it can send anything, so the
    // call arrives some time after the switch.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !callsOf(u"weather"_s).empty(); }));
    const WeatherModel &global = catalog.models.front();
    // In this test `time` is the wind's time and hides the fixture's virtual clock of the same
    // name.
    const double time = RaceReplay::weatherTime(global, double(kRaceScreenNow));
    EXPECT_EQ(callsOf(u"weather"_s).back(), RaceReplay::weatherOn(catalog, global, time));
    EXPECT_EQ(*callsOf(u"weather"_s).back()["layer"], JSONValue("wind"));

    screen->setShowWeather(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return callsOf(u"weather"_s).size() == 2; }));
    EXPECT_EQ(callsOf(u"weather"_s).back(), RaceReplay::weatherOff());

    // a failed catalogue sends nothing, and the switch keeps the user's value; off is sent alone
    server->addFault(DevServerFault(u"/api/v1/weather/map/models"_s).status(500));
    // Called directly because it returns a task: once awaited, the failed request is over, and an
    // unchanged count means that nothing was sent. `setShowWeather` gives nothing to await.
    TestAsync::await(screen->toggleWeather(true));
    EXPECT_EQ(callsOf(u"weather"_s).size(), 2u);
    screen->setShowWeather(true);
    screen->setShowWeather(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return callsOf(u"weather"_s).size() >= 3; }));
    // The condition is never true, so this is a plain wait of 300 ms that gives a late "on" the
    // chance to arrive and fail the check below.
    TestAsync::spinUntil([] { return false; }, 300ms);
    const std::vector<JSONValue> weather = callsOf(u"weather"_s);
    EXPECT_EQ(weather.back(), RaceReplay::weatherOff());
    EXPECT_TRUE(screen->showWeather() == false);
}

// Quick switches: an "on" still reading the catalogue when "off" came shows nothing once it
// has it, whichever of their requests ends first.
TEST_F(RaceScreenModelTest, TheLastSwitchOfTheWindWins)
{
    publish(raceStateOf({raceBoat(u"a"_s, 47.7, -3.9)}));
    holdCatalogue(1000);
    screen->setShowWeather(true);
    // The "on" must already be waiting for its catalogue before "off" is sent, or the overlap
    // under test would not happen.
    ASSERT_TRUE(server->holds(1));
    screen->setShowWeather(false);
    // "Off" needs no catalogue and gets through while the other request is still held.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return callsOf(u"weather"_s).size() == 1; }));
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(kRaceScreenNow + 1000)}});
    // The server's clock has moved the full 1000 ms, so the held reply is out and the stale "on"
    // now has its catalogue.
    ASSERT_TRUE(server->holds(0));
    TestAsync::spinUntil([] { return false; }, 300ms);
    ASSERT_EQ(callsOf(u"weather"_s).size(), 1u);
    EXPECT_EQ(callsOf(u"weather"_s).front(), RaceReplay::weatherOff());

    // on, off, on: the last "on" shows the wind, the first one nothing
    holdCatalogue(1000);
    screen->setShowWeather(true);
    ASSERT_TRUE(server->holds(1));
    screen->setShowWeather(false);
    screen->setShowWeather(true);
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(kRaceScreenNow + 2000)}});
    // Counted from the start of the test: the "off" of the first part, then "off" and "on" of this
    // one. A fourth call would be the stale first "on".
    ASSERT_TRUE(TestAsync::spinUntil([&] { return callsOf(u"weather"_s).size() == 3; }));
    TestAsync::spinUntil([] { return false; }, 300ms);
    const std::vector<JSONValue> weather = callsOf(u"weather"_s);
    ASSERT_EQ(weather.size(), 3u);
    EXPECT_EQ(weather[1], RaceReplay::weatherOff());
    EXPECT_EQ(*weather[2]["active"], JSONValue(true));
}

} // namespace
