// The texts of the measurement card and the replay bar, and what their controls write into the
// navigation model.
#include "NavCardPoints.h"
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include "Navigation/BoatCard.h"
#include "Core/Fmt.h"
#include "Navigation/MapPointMenu.h"
#include "Navigation/MeasurementCard.h"
#include "Navigation/NavMath.h"
#include "Navigation/ReplayBar.h"
#include "Kpis/KpiCatalog.h"
#include "Waypoints/NavDataLayer.h"
#include "Navigation/NavigationMapModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using MeasureBlock = MeasurementCardRules::Block;

// One row of the table: the kind, the points placed and what is known of the boat, then the whole
// card expected from them. An empty hint, boatUnknown, blocks or total means that part of the card
// must be absent.
struct MeasureCardCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters and digits, or GoogleTest rejects the suite.
    std::string name;
    QString kind;
    // Separate optionals, so a case can give a latitude without a longitude; the card must then
    // treat the position as unknown.
    std::optional<double> lat, lon, sog;
    std::vector<NavPoint> points;
    QString hint;
    QString boatUnknown;
    std::vector<MeasureBlock> blocks;
    QString total;
    bool footer;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
    // not a dump of its bytes.
    friend void PrintTo(const MeasureCardCase &c, std::ostream *os) { *os << c.name; }
};

class MeasureCardRulesTest : public ::testing::TestWithParam<MeasureCardCase>
{
};

TEST_P(MeasureCardRulesTest, ShowsTheRowsOfItsKindPointsAndBoat)
{
    const MeasureCardCase &c = GetParam();
    BoatState boat;
    boat.lat = c.lat;
    boat.lon = c.lon;
    boat.sog = c.sog;
    const MeasurementCardRules::Card card = MeasurementCardRules::card(c.kind, c.points, boat);
    // Derived from the kind instead of being listed in the table: a kind other than "bearing",
    // such as "route", must give the distance card and its title.
    EXPECT_EQ(card.isBearing, c.kind == u"bearing");
    EXPECT_EQ(card.title, c.kind == u"bearing" ? u"Relèvement"_s : u"Mesure"_s);
    EXPECT_EQ(card.hint, c.hint);
    EXPECT_EQ(card.boatUnknown, c.boatUnknown);
    EXPECT_EQ(card.blocks, c.blocks);
    EXPECT_EQ(card.total, c.total);
    EXPECT_EQ(card.footer, c.footer);
}

// Both distances run from the boat, not from the previous point: B lies 2 NM east and C 2.5 NM
// east, so the legs are 2.0 and 0.5 NM and the total 2.5 NM. kBoat comes from a header included
// above, so it is initialised before this vector is built.
const std::vector<NavPoint> kMeasureChain{NavCardPoints::kBoat, NavCardPoints::away(90, 2), NavCardPoints::away(90, 2.5)};

// Worked values: 3 NM at 6 kn is 0.5 h, written 30 min; 13 NM at 6 kn is 2.167 h, written 2 h 10.
// At 0.4 kn or with no speed the time is dropped and only the reciprocal stays. Reciprocals wrap
// and keep three digits: 200 + 180 - 360 gives 020°. Half a mile has two decimals, 2 NM has one.
// The footer appears as soon as there is a point, even when no block can be computed, and the
// total needs at least two legs.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCardRulesTest,
    ::testing::Values(
        MeasureCardCase{"bearingEmptyBoatKnown", u"bearing"_s, 47.5, -3.2, 6.0, {},
                        u"Cliquez sur la carte : relèvement et distance depuis le bateau."_s, {}, {}, {}, false},
        MeasureCardCase{"bearingEmptyBoatWithoutLongitude", u"bearing"_s, 47.5, std::nullopt, 6.0, {},
                        u"Cliquez sur la carte. Position du bateau inconnue : relèvement indisponible."_s, {}, {}, {}, false},
        MeasureCardCase{"bearingPointBoatWithoutLongitude", u"bearing"_s, 47.5, std::nullopt, 6.0,
                        {NavCardPoints::away(45, 3)}, {}, u"Position du bateau inconnue."_s, {}, {}, true},
        MeasureCardCase{"bearingWithTimeAtSpeed", u"bearing"_s, 47.5, -3.2, 6.0, {NavCardPoints::away(45, 3)}, {}, {},
                        {{u"Bateau → A"_s, u"045°"_s, u"3,0 NM"_s, u"≈ 30 min à 6,0 kn · Réciproque 225°"_s}}, {}, true},
        MeasureCardCase{"bearingHoursAtSpeed", u"bearing"_s, 47.5, -3.2, 6.0, {NavCardPoints::away(45, 13)}, {}, {},
                        {{u"Bateau → A"_s, u"045°"_s, u"13,0 NM"_s, u"≈ 2 h 10 à 6,0 kn · Réciproque 225°"_s}}, {}, true},
        MeasureCardCase{"bearingTooSlowForATime", u"bearing"_s, 47.5, -3.2, 0.4, {NavCardPoints::away(45, 3)}, {}, {},
                        {{u"Bateau → A"_s, u"045°"_s, u"3,0 NM"_s, u"Réciproque 225°"_s}}, {}, true},
        MeasureCardCase{"bearingWithoutSpeed", u"bearing"_s, 47.5, -3.2, std::nullopt, {NavCardPoints::away(45, 3)}, {}, {},
                        {{u"Bateau → A"_s, u"045°"_s, u"3,0 NM"_s, u"Réciproque 225°"_s}}, {}, true},
        MeasureCardCase{"bearingUsesOnlyTheFirstPoint", u"bearing"_s, 47.5, -3.2, std::nullopt,
                        {NavCardPoints::away(200, 0.5), NavCardPoints::away(45, 3), NavCardPoints::away(90, 8)}, {}, {},
                        {{u"Bateau → A"_s, u"200°"_s, u"0,50 NM"_s, u"Réciproque 020°"_s}}, {}, true},
        MeasureCardCase{"distanceEmpty", u"distance"_s, std::nullopt, std::nullopt, std::nullopt, {},
                        u"Cliquez sur la carte pour poser A, puis B… Chaque point ajoute une branche."_s, {}, {}, {}, false},
        MeasureCardCase{"distanceOnePoint", u"distance"_s, 47.5, -3.2, 6.0, {NavCardPoints::kBoat}, {}, {}, {}, {}, true},
        MeasureCardCase{"distanceOneLegHasNoTotal", u"distance"_s, std::nullopt, std::nullopt, std::nullopt,
                        {NavCardPoints::kBoat, NavCardPoints::away(90, 2)}, {}, {},
                        {{u"A → B"_s, u"090°"_s, u"2,0 NM"_s, u"Réciproque 270°"_s}}, {}, true},
        MeasureCardCase{"distanceTwoLegsAndTotal", u"distance"_s, std::nullopt, std::nullopt, std::nullopt,
                        kMeasureChain, {}, {},
                        {{u"A → B"_s, u"090°"_s, u"2,0 NM"_s, u"Réciproque 270°"_s},
                         {u"B → C"_s, u"090°"_s, u"0,50 NM"_s, u"Réciproque 270°"_s}},
                        u"Total 2,5 NM"_s, true},
        MeasureCardCase{"distanceSamePointTwice", u"distance"_s, std::nullopt, std::nullopt, std::nullopt,
                        {NavCardPoints::kBoat, NavCardPoints::kBoat}, {}, {},
                        {{u"A → B"_s, u"000°"_s, u"0,00 NM"_s, u"Réciproque 180°"_s}}, {}, true},
        MeasureCardCase{"anyOtherKindMeasuresDistances", u"route"_s, 47.5, -3.2, 6.0, {},
                        u"Cliquez sur la carte pour poser A, puis B… Chaque point ajoute une branche."_s, {}, {}, {}, false}),
    [](const ::testing::TestParamInfo<MeasureCardCase> &info) { return info.param.name; });

// Covers the step from letters to numbers: the 26th point is Z, and the next one is named by its
// position counted from 1, hence 27.
TEST(MeasureCardRulesLongChain, LabelsPointsByLetterThenByPosition)
{
    // 28 points going north, 0.1 NM apart, give 27 legs and a total of 27 × 0.1 = 2.7 NM.
    std::vector<NavPoint> points;
    for (int i = 0; i < 28; ++i)
        points.push_back(NavCardPoints::away(0, 0.1 * i));
    // The empty boat state is enough here, since a distance chain is measured between its own
    // points.
    const MeasurementCardRules::Card card = MeasurementCardRules::card(u"distance"_s, points, {});
    // Must stop the test on failure, because the lines below index up to block 26.
    ASSERT_EQ(card.blocks.size(), 27u);
    EXPECT_EQ(card.blocks[0].title, u"A → B"_s);
    EXPECT_EQ(card.blocks[24].title, u"Y → Z"_s);
    EXPECT_EQ(card.blocks[25].title, u"Z → 27"_s);
    EXPECT_EQ(card.blocks[26].title, u"27 → 28"_s);
    EXPECT_EQ(card.total, u"Total 2,7 NM"_s);
}

// One state of the replay, playing or not and at a given speed, with the label it must produce.
struct ReplayLabelCase
{
    std::string name;
    bool playing;
    double speed;
    QString label;
    friend void PrintTo(const ReplayLabelCase &c, std::ostream *os) { *os << c.name; }
};

class ReplayLabelTest : public ::testing::TestWithParam<ReplayLabelCase>
{
};

TEST_P(ReplayLabelTest, WritesTheStateWithADecimalComma)
{
    EXPECT_EQ(ReplayBarRules::stateLabel(GetParam().playing, GetParam().speed), GetParam().label);
}

// The paused case has a speed of 1.5 on purpose: the label must leave it out. While playing, whole
// speeds lose their decimals (×1, ×2) and 1.5 is written with a comma.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayLabelTest,
                         ::testing::Values(ReplayLabelCase{"paused", false, 1.5, u"REPLAY EN PAUSE"_s},
                                           ReplayLabelCase{"normal", true, 1.0, u"REPLAY ×1"_s},
                                           ReplayLabelCase{"oneAndAHalf", true, 1.5, u"REPLAY ×1,5"_s},
                                           ReplayLabelCase{"double", true, 2.0, u"REPLAY ×2"_s}),
                         [](const ::testing::TestParamInfo<ReplayLabelCase> &info) { return info.param.name; });

// Epoch milliseconds of a Paris wall time on one fixed summer day, when Paris is at UTC+2:
// 09:05:07 here is 07:05:07 UTC. The expected clock texts repeat the wall time, so they hold only
// if the clock is written in that same zone.
qint64 replayParisMs(int h, int m, int s)
{
    return QDateTime(QDate(2026, 7, 14), QTime(h, m, s), QTimeZone("Europe/Paris")).toMSecsSinceEpoch();
}

// A track reduced to its timestamps, and the index to show, which may lie outside the track on
// purpose.
struct ReplayClockCase
{
    std::string name;
    std::vector<qint64> times;
    int index;
    QString clock;
    friend void PrintTo(const ReplayClockCase &c, std::ostream *os) { *os << c.name; }
};

class ReplayClockTest : public ::testing::TestWithParam<ReplayClockCase>
{
};

TEST_P(ReplayClockTest, ShowsTheShownPointsTimeOrADash)
{
    // The position is the same for each point because the clock depends on the timestamp alone.
    std::vector<NavTracePoint> points;
    for (qint64 t : GetParam().times)
        points.push_back(NavCardPoints::tracePoint(t, 47, -3));
    EXPECT_EQ(ReplayBarRules::clock(points, GetParam().index), GetParam().clock);
}

// A dash stands for each index without a usable time: an empty track, an index equal to the size,
// and -1. A timestamp of 0 also counts as no time, so the first point of "timeZero" must not show
// an hour of 1970.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayClockTest,
    ::testing::Values(ReplayClockCase{"noPoints", {}, 0, u"—"_s},
                      ReplayClockCase{"onePoint", {replayParisMs(9, 5, 7)}, 0, u"09:05:07"_s},
                      ReplayClockCase{"second", {replayParisMs(9, 5, 7), replayParisMs(21, 0, 59)}, 1, u"21:00:59"_s},
                      ReplayClockCase{"timeZero", {0, replayParisMs(9, 5, 7)}, 0, u"—"_s},
                      ReplayClockCase{"pastTheEnd", {replayParisMs(9, 5, 7)}, 1, u"—"_s},
                      ReplayClockCase{"negative", {replayParisMs(9, 5, 7)}, -1, u"—"_s}),
    [](const ::testing::TestParamInfo<ReplayClockCase> &info) { return info.param.name; });

// The slider's fractional position becomes a point index. The halves matter: rounding to even
// would turn 2.5 into 2 and 0.5 into 0, where 3 and 1 are expected.
TEST(ReplayBarRulesIndex, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(ReplayBarRules::index(2.5), 3);
    EXPECT_EQ(ReplayBarRules::index(2.49), 2);
    EXPECT_EQ(ReplayBarRules::index(0.5), 1);
    EXPECT_EQ(ReplayBarRules::index(0), 0);
}

// Gives each test its own model, wired to a recording engine instead of a real map page.
class NavCardsModelTest : public ::testing::Test
{
protected:
    NavModelHarness harness;
    NavRecordingEngine page;
    // Declared last because its initialiser uses harness and page; members are destroyed in
    // reverse order, so the model also goes before the engine it was built on.
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
};

// Seeking does two things, and their order is part of the contract: a listener told of the new
// index must already see the playback stopped.
TEST_F(NavCardsModelTest, SeekingPausesFirstThenShowsTheRoundedPoint)
{
    std::vector<NavTracePoint> points;
    // One point per second from 09:00:00, so the index can be read straight from the clock: point
    // 7 is 09:00:07.
    for (int i = 0; i < 10; ++i)
        points.push_back(NavCardPoints::tracePoint(replayParisMs(9, 0, i), 47 + 0.01 * i, -3));
    model->beginReplay(NavigationReplay::Request{QUuid::createUuid(), 1, 2, u"Sortie"_s, std::nullopt});
    // The points are handed over together with the replay just opened, so beginReplay has to come
    // first.
    model->setReplay(model->replay(), points, 0);
    ReplayBarModel bar;
    bar.setModel(model.get());
    EXPECT_TRUE(bar.canPlay());
    EXPECT_EQ(bar.lastIndex(), 9);
    bar.togglePlaying();
    ASSERT_TRUE(model->replayPlaying());
    EXPECT_EQ(bar.stateLabel(), u"REPLAY ×1"_s);
    // Records the playing flag and the index at the moment of each signal. It is connected after
    // playback starts, so the first entry comes from the seek.
    std::vector<std::pair<bool, int>> seen;
    QObject::connect(model.get(), &NavigationModel::replayIndexChanged, [&] {
        seen.emplace_back(model->replayPlaying(), model->replayIndex());
    });
    // Halfway between two points: 6.5 rounds up to 7.
    bar.seek(6.5);
    EXPECT_FALSE(model->replayPlaying());
    EXPECT_EQ(model->replayIndex(), 7);
    // front() on an empty vector is undefined behaviour, so the test has to stop here if no signal
    // came.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::make_pair(false, 7)) << "the playback stops before the index moves";
    EXPECT_EQ(bar.stateLabel(), u"REPLAY EN PAUSE"_s);
    EXPECT_EQ(bar.clock(), u"09:00:07"_s);
}

// Goes through both sizes too small to play: no points yet, where the clock is a dash, then a
// single point, where the clock has a time but playback still needs a second point.
TEST_F(NavCardsModelTest, AReplayOfOnePointCannotPlay)
{
    model->beginReplay(NavigationReplay::Request{QUuid::createUuid(), 1, 2, u"Sortie"_s, std::nullopt});
    ReplayBarModel bar;
    bar.setModel(model.get());
    EXPECT_FALSE(bar.canPlay());
    EXPECT_EQ(bar.clock(), u"—"_s);
    model->setReplay(model->replay(), {NavCardPoints::tracePoint(replayParisMs(10, 0, 0), 47, -3)}, 0);
    EXPECT_FALSE(bar.canPlay());
    EXPECT_EQ(bar.clock(), u"10:00:00"_s);
}

// The card has to recompute when the boat changes, not just when a point is added, and a reset
// clears the points without going back to distances.
TEST_F(NavCardsModelTest, MeasureCardFollowsTheBoatAndResetKeepsTheKind)
{
    model->setPanelId(u"measure"_s);
    model->setMeasureKind(u"bearing"_s);
    MeasurementCardModel card;
    card.setModel(model.get());
    // Set while the boat has no position yet, so the card can only say so; the point itself stays
    // and is used once the boat is placed.
    model->setMeasurePoints({NavCardPoints::away(45, 3)});
    EXPECT_EQ(card.boatUnknown(), u"Position du bateau inconnue."_s);
    harness.placeBoat(NavCardPoints::kBoat.lat, NavCardPoints::kBoat.lon, std::nullopt, std::nullopt);
    ASSERT_EQ(card.blocks().size(), 1);
    EXPECT_EQ(card.blocks().front().bearing, u"045°"_s)
        << "a moving boat changes the result without a new point";
    // With no points left the hint comes back, and its wording is the one for a bearing with a
    // known boat, which shows that both the kind and the position survived.
    card.reset();
    EXPECT_TRUE(model->measurePoints().empty());
    EXPECT_EQ(model->measureKind(), u"bearing"_s);
    EXPECT_EQ(card.hint(), u"Cliquez sur la carte : relèvement et distance depuis le bateau."_s);
}

// A fixed "now" passed to the rules, so ages and averaging windows are exact and do not depend on
// when the tests run.
const QDateTime kBoatCardNow = QDateTime(QDate(2026, 7, 14), QTime(12, 0), QTimeZone("Europe/Paris"));

struct BoatToneCase
{
    std::string name;
    bool live;
    // Seconds before kBoatCardNow. A negative value puts the date in the future, and nullopt means
    // the position has no date.
    std::optional<qint64> ageSeconds;
    QString tone;
    friend void PrintTo(const BoatToneCase &c, std::ostream *os) { *os << c.name; }
};

class BoatCardToneTest : public ::testing::TestWithParam<BoatToneCase>
{
};

TEST_P(BoatCardToneTest, ColoursTheDotByLivenessAndAge)
{
    const BoatToneCase &c = GetParam();
    std::optional<QDateTime> date;
    // An absent age must stay an absent date; replacing it with 0 would test a position dated now,
    // which is a different case.
    if (c.ageSeconds)
        date = kBoatCardNow.addSecs(-*c.ageSeconds);
    EXPECT_EQ(BoatCardRules::statusTone(c.live, date, kBoatCardNow), c.tone);
}

// A replay is "brand" with or without a date. Live, the limit is strict: 47 h is "ok", while
// exactly 48 h is already "danger", as is a missing date. A date ten minutes ahead gives a
// negative age and stays "ok".
INSTANTIATE_TEST_SUITE_P(Cases, BoatCardToneTest,
                         ::testing::Values(BoatToneCase{"replay", false, 60, u"brand"_s},
                                           BoatToneCase{"replayWithoutDate", false, std::nullopt, u"brand"_s},
                                           BoatToneCase{"fortySevenHours", true, 47 * 3600, u"ok"_s},
                                           BoatToneCase{"fortyNineHours", true, 49 * 3600, u"danger"_s},
                                           BoatToneCase{"exactlyFortyEightHours", true, 48 * 3600, u"danger"_s},
                                           BoatToneCase{"noDate", true, std::nullopt, u"danger"_s},
                                           BoatToneCase{"inTheFuture", true, -600, u"ok"_s}),
                         [](const ::testing::TestParamInfo<BoatToneCase> &info) { return info.param.name; });

// The origin held by the boat state, the optional server point that can refine it, and the full
// label expected, date included.
struct BoatSourceCase
{
    std::string name;
    std::optional<TelemetryOrigin> origin;
    // Used only when serverPoint is true; otherwise no server point exists to carry it.
    std::optional<QString> serverSource;
    bool serverPoint;
    bool dated;
    QString label;
    friend void PrintTo(const BoatSourceCase &c, std::ostream *os) { *os << c.name; }
};

class BoatCardSourceTest : public ::testing::TestWithParam<BoatSourceCase>
{
};

TEST_P(BoatCardSourceTest, NamesWhereThePositionComesFrom)
{
    const BoatSourceCase &c = GetParam();
    BoatState boat;
    boat.positionOrigin = c.origin;
    if (c.dated)
        boat.date = QDateTime(QDate(2026, 7, 14), QTime(9, 5), QTimeZone("Europe/Paris"));
    // Tells apart two cases that must end in the same label: no server point at all, and a server
    // point whose source is empty.
    std::optional<TelemetryPoint> server;
    if (c.serverPoint) {
        server = TelemetryPoint{};
        server->source = c.serverSource;
    }
    EXPECT_EQ(BoatCardRules::sourceLabel(boat, server), c.label);
}

// For a server position only the "ais" source has its own label; another source, no source or no
// point all fall back to the same one. A missing origin gives a dash. Without a date the separator
// still ends the text, trailing space included.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoatCardSourceTest,
    ::testing::Values(
        BoatSourceCase{"instruments", TelemetryOrigin::NMEA, std::nullopt, false, true,
                       u"Instruments du bord (NMEA) · 14 juil., 09:05"_s},
        BoatSourceCase{"thisComputer", TelemetryOrigin::Phone, std::nullopt, false, true,
                       u"GPS de l’appareil · 14 juil., 09:05"_s},
        BoatSourceCase{"serverFromAIS", TelemetryOrigin::Server, u"ais"_s, true, true, u"AIS · 14 juil., 09:05"_s},
        BoatSourceCase{"serverFromTracker", TelemetryOrigin::Server, u"tracker"_s, true, true,
                       u"Zav Aravori · 14 juil., 09:05"_s},
        BoatSourceCase{"serverWithoutSource", TelemetryOrigin::Server, std::nullopt, true, true,
                       u"Zav Aravori · 14 juil., 09:05"_s},
        BoatSourceCase{"serverWithoutPoint", TelemetryOrigin::Server, std::nullopt, false, true,
                       u"Zav Aravori · 14 juil., 09:05"_s},
        BoatSourceCase{"noOrigin", std::nullopt, std::nullopt, false, true, u"— · 14 juil., 09:05"_s},
        BoatSourceCase{"noDateEndsWithTheSeparator", TelemetryOrigin::NMEA, std::nullopt, false, false,
                       u"Instruments du bord (NMEA) · "_s}),
    [](const ::testing::TestParamInfo<BoatSourceCase> &info) { return info.param.name; });

// A sample taken the given number of minutes before kBoatCardNow. Either value can be left out, to
// check that each average skips only the samples lacking its own quantity.
BoatSample boatCardSample(int minutesAgo, std::optional<double> sog, std::optional<double> tws)
{
    BoatSample sample{kBoatCardNow.addSecs(-60 * qint64(minutesAgo)), {}};
    sample.state.sog = sog;
    sample.state.tws = tws;
    return sample;
}

// The member pointer picks the quantity, so one function averages both speed and wind. The
// expected means are exact in binary, which allows a plain equality.
TEST(BoatCardAverages, TakeTheWindowsSamplesThatHoldTheValue)
{
    const std::deque<BoatSample> samples{boatCardSample(55, 4, 10), boatCardSample(40, 5, std::nullopt),
                                         boatCardSample(20, std::nullopt, 12), boatCardSample(30, 6, 14),
                                         boatCardSample(1, 7, std::nullopt)};
    // Over 30 minutes the speeds are 6 (exactly 30 minutes old) and 7, hence 6.5. The winds are 12
    // and 14, hence 13. Over 60 minutes the speeds 4, 5, 6 and 7 give 5.5.
    EXPECT_EQ(BoatCardRules::average(samples, 30, kBoatCardNow, &BoatState::sog), 6.5)
        << "a sample just at the cutoff counts; one without SOG is left out of its mean";
    EXPECT_EQ(BoatCardRules::average(samples, 30, kBoatCardNow, &BoatState::tws), 13.0)
        << "the sample without SOG still counts for the wind";
    EXPECT_EQ(BoatCardRules::average(samples, 60, kBoatCardNow, &BoatState::sog), 5.5);
    const std::deque<BoatSample> older{boatCardSample(40, 5, std::nullopt)};
    // A window without a value gives nullopt, not 0, which would read as a boat at rest.
    EXPECT_EQ(BoatCardRules::average(older, 30, kBoatCardNow, &BoatState::sog), std::nullopt);
    EXPECT_EQ(BoatCardRules::average(older, 60, kBoatCardNow, &BoatState::sog), 5.0);
    EXPECT_EQ(BoatCardRules::average({}, 60, kBoatCardNow, &BoatState::sog), std::nullopt);
}

// Missing values become a dash or a default word, so the card never shows an empty cell for them.
TEST(BoatCardFigures, WriteNumbersCoursesAndTitles)
{
    EXPECT_EQ(BoatCardRules::figure(std::nullopt), u"—"_s);
    EXPECT_EQ(BoatCardRules::figure(6.04), u"6,0"_s);
    // The compass has eight sectors of 45°: SO is centred on 225° and reaches 247.5°, so 247° is
    // still inside it.
    EXPECT_EQ(BoatCardRules::course(247), u"247° SO"_s);
    // The degrees are rounded but not wrapped: 359.6 is written 360°, not 0°, while its sector is
    // still N. Unlike the bearings of the measurement card, courses are not padded to three
    // digits.
    EXPECT_EQ(BoatCardRules::course(359.6), u"360° N"_s);
    EXPECT_EQ(BoatCardRules::course(0.4), u"0° N"_s);
    EXPECT_EQ(BoatCardRules::course(std::nullopt), u"—"_s);
    EXPECT_EQ(BoatCardRules::title({}), u"Bateau"_s);
    EXPECT_EQ(BoatCardRules::title(u"Morgane"_s), u"Morgane"_s);
    EXPECT_EQ(BoatCardRules::timeText(false, std::nullopt), u"Replay"_s);
    EXPECT_EQ(BoatCardRules::timeText(true, std::nullopt), u"—"_s);
}

// The wind is complete only with both speed and direction. Speed alone raises the note in a mode
// that draws the wind, but never when the mode is "off".
TEST(BoatCardWindNote, ShowsOnlyWhenTheDrawnWindIsIncomplete)
{
    BoatState speedOnly;
    speedOnly.tws = 12;
    BoatState both = speedOnly;
    both.twd = 250;
    EXPECT_TRUE(BoatCardRules::windUnknown(u"arrow"_s, speedOnly));
    EXPECT_TRUE(BoatCardRules::windUnknown(u"bubble"_s, {}));
    EXPECT_FALSE(BoatCardRules::windUnknown(u"off"_s, speedOnly));
    EXPECT_FALSE(BoatCardRules::windUnknown(u"arrow"_s, both));
}

// The switch stays on in the model while the card reports the laylines as hidden, so the two must
// not be taken for the same value.
TEST_F(NavCardsModelTest, BoatCardKeepsLaylinesOffWithoutAGoto)
{
    BoatCardModel card;
    card.setModel(model.get());
    model->setShowLaylines(true);
    ASSERT_FALSE(card.hasActiveWaypoint());
    EXPECT_FALSE(card.laylinesShown()) << "no active waypoint: shown as hidden, whatever the switch holds";
    EXPECT_EQ(card.firstHead(), u"Dernier"_s);
    // Opening a replay is enough to change the heading, the tone and the live flag; no track
    // points have been given yet.
    model->beginReplay(NavigationReplay::Request{QUuid::createUuid(), 1, 2, u"Sortie"_s, std::nullopt});
    EXPECT_EQ(card.firstHead(), u"Replay"_s);
    EXPECT_EQ(card.tone(), u"brand"_s);
    EXPECT_FALSE(card.live());
}

// The filter goes by the "widget_" prefix of the id and keeps the catalogue's order: of three
// entries, the first and the third remain.
TEST(MapPointMenuRulesTest, LeavesTheBarWidgetsOutOfTheReadings)
{
    const std::vector<KpiDefinition> catalogue{{u"sog"_s, u"SOG"_s, u"kn"_s, u"g"_s},
                                               {u"widget_compass"_s, u"Compas"_s, {}, u"g"_s},
                                               {u"tws"_s, u"TWS"_s, u"kn"_s, u"g"_s}};
    const std::vector<KpiDefinition> entries = MapPointMenuRules::readingEntries(catalogue);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, u"sog"_s);
    EXPECT_EQ(entries[1].id, u"tws"_s);
    for (const NavKpiEntry &entry : MapPointMenuModel::readingEntries())
        EXPECT_FALSE(entry.id.startsWith(u"widget_"_s));
    // Without this check the loop above would also pass on an empty list.
    EXPECT_FALSE(MapPointMenuModel::readingEntries().isEmpty());
}

// 1400 / 1280 = 1.09375 and 300 / 800 = 0.375. The rule does not clamp, so a press beyond the
// width gives more than 1. A zero dimension means the map's size is unknown, and the result is
// empty instead of a division by zero.
TEST(MapPointMenuRulesTest, PlacesTheReadingAsFractionsOfAKnownMap)
{
    EXPECT_EQ(MapPointMenuRules::readingPosition(1400, 300, {1280, 800}), std::pair(1.09375, 0.375));
    EXPECT_EQ(MapPointMenuRules::readingPosition(0, 0, {1280, 800}), std::pair(0.0, 0.0));
    EXPECT_FALSE(MapPointMenuRules::readingPosition(100, 100, {0, 800}));
}

// The menu opens with its corner at the press, towards the lower right, turned where that side
// lacks room, and always inside the area (a 300 × 280 menu in 1280 × 718, 8 from the edges).
TEST(MapPointMenuRulesTest, TheMenuOpensAtThePressInsideTheArea)
{
    struct Case
    {
        const char *name;
        QPointF press;
        QSizeF area;
        QPointF origin;
    };
    // Near the right edge, 1200 + 300 goes past 1272, so the menu turns left to 1200 - 300 = 900;
    // near the bottom, 650 - 280 = 370. In the 200-high area, turning upwards would give 100 - 280
    // = -180, and the top margin of 8 wins over keeping the bottom inside.
    const Case cases[] = {
        {"room below and to the right", {400, 200}, {1280, 718}, {400, 200}},
        {"near the right edge: to the left", {1200, 200}, {1280, 718}, {900, 200}},
        {"near the bottom: upwards", {400, 650}, {1280, 718}, {400, 370}},
        {"the lower right corner", {1270, 710}, {1280, 718}, {970, 430}},
        {"at the top left edge", {2, 3}, {1280, 718}, {8, 8}},
        {"an area lower than the menu keeps its top in view", {400, 100}, {1280, 200}, {400, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapPointMenuRules::menuOrigin(c.press, {300, 280}, c.area, 8), c.origin);
    }
    EXPECT_EQ(MapPointMenuModel::positionText(47.5, -3.25), Fmt::coordinate(47.5, -3.25));
}

// Adds an open menu to the model fixture. The menu is a member of the derived class, so it is
// destroyed before the model it points to. Each test attaches it with setModel itself.
class MapPointMenuModelTest : public NavCardsModelTest
{
protected:
    // The context point is what keeps the menu open: a position on the chart, then the press in
    // view coordinates. Its x of 1400 lies beyond a 1280-wide map on purpose, for the clamping
    // check on readings.
    void SetUp() override { model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 1400, 300}); }
    MapPointMenuModel menu;
};

TEST_F(MapPointMenuModelTest, BearingReplacesADistanceChainWithThePoint)
{
    menu.setModel(model.get());
    // The measurement panel is already open with the other kind, so the action has to switch the
    // kind and leave the panel open, not toggle it shut.
    model->togglePanel(RailPanel::Measure);
    model->setMeasureKind(u"distance"_s);
    model->setMeasurePoints({{47, -3}, {47.1, -3}, {47.2, -3}});
    menu.bearingFromBoat();
    EXPECT_EQ(model->panelId(), u"measure"_s);
    EXPECT_EQ(model->measureKind(), u"bearing"_s);
    // The three old points must be gone: a bearing uses only the first point, so appending the
    // pressed one would measure to the wrong place.
    EXPECT_EQ(model->measurePoints(), (std::vector<NavPoint>{{47.6, -3.1}}));
    EXPECT_FALSE(model->contextPoint());
}

TEST_F(MapPointMenuModelTest, WeatherOpensThePanelAndMovesTheForecast)
{
    menu.setModel(model.get());
    model->togglePanel(RailPanel::Measure);
    // A witness point: it would disappear if opening the weather panel went through a path that
    // clears the measurement.
    model->setMeasurePoints({{47, -3}});
    menu.weatherHere();
    EXPECT_TRUE(model->showWeather());
    EXPECT_EQ(model->panelId(), u"weather"_s);
    EXPECT_EQ(model->pointQuery(), (NavPoint{47.6, -3.1}));
    EXPECT_EQ(model->measurePoints().size(), 1u) << "the panel is assigned with no side effect";
    EXPECT_FALSE(model->contextPoint());
}

TEST_F(MapPointMenuModelTest, ReadingsLandAtThePressedPlaceOnlyOnAKnownMap)
{
    menu.setModel(model.get());
    // Counts are compared with this starting value, because the list of readings may not be empty
    // at the outset.
    const size_t before = model->readings()->readings(MapOrientation::landscape).size();
    menu.addReading(u"sog"_s);
    EXPECT_EQ(model->readings()->readings(MapOrientation::landscape).size(), before) << "map size unknown";
    EXPECT_FALSE(model->contextPoint()) << "the menu closes all the same";

    // The map's size reaches the model through the engine's camera event; until then a reading has
    // no place to go.
    model->handle(EngineEvent{u"camera"_s, JSONValue::object({{"width", 1280}, {"height", 800}})});
    ASSERT_EQ(model->mapSize(), QSizeF(1280, 800));
    // Added twice at the same place to show that the same quantity may be repeated. The context
    // point is set again each time because adding a reading closes the menu.
    for (int i = 0; i < 2; ++i) {
        model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 1400, 300});
        menu.addReading(u"sog"_s);
    }
    const std::vector<MapReading> after = model->readings()->readings(MapOrientation::landscape);
    ASSERT_EQ(after.size(), before + 2);
    // The raw fraction is 1.09375, brought back to 1 so that the reading stays on the map; y is
    // already in range and keeps 0.375.
    EXPECT_EQ(after.back().x, 1);
    EXPECT_EQ(after.back().y, 0.375);
    EXPECT_EQ(after.back().kpi, u"sog"_s);
    // Identical readings still need distinct ids, or one could not be told from the other.
    EXPECT_NE(after[after.size() - 2].id, after.back().id);

    // From here the menu writes to the portrait list; the landscape count checked at the end must
    // not move.
    menu.setProperty("orientation", u"portrait"_s);
    const size_t portrait = model->readings()->readings(MapOrientation::portrait).size();
    model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 640, 400});
    menu.addReading(u"tws"_s);
    EXPECT_EQ(model->readings()->readings(MapOrientation::portrait).size(), portrait + 1) << "the view's orientation";
    EXPECT_EQ(model->readings()->readings(MapOrientation::landscape).size(), before + 2);
}

TEST_F(MapPointMenuModelTest, CancelOnlyClosesTheMenu)
{
    menu.setModel(model.get());
    const QString panel = model->panelId();
    menu.close();
    EXPECT_FALSE(model->contextPoint());
    EXPECT_EQ(model->panelId(), panel);
}

// The same call has two outcomes depending on the shared layer: a corner while a zone is being
// drawn, a position for the waypoint card otherwise.
TEST(MapPointMenuWaypoint, WhileAZoneIsDrawnThePointBecomesItsCorner)
{
    NavModelHarness harness;
    NavRecordingEngine page;
    NavigationMapModel model(NavDataLayer::shared(), harness.services(page.engine));
    NavDataLayer::shared().startZone(std::nullopt);
    model.addWaypointAt(47.6, -3.1);
    ASSERT_TRUE(NavDataLayer::shared().zoneDraft());
    EXPECT_EQ(NavDataLayer::shared().zoneDraft()->points.size(), 1u);
    EXPECT_FALSE(NavDataLayer::shared().longPress()) << "a corner, not a waypoint";
    // Ends the zone so that the next call takes the other branch.
    NavDataLayer::shared().cancelEditing();
    model.addWaypointAt(47.6, -3.1);
    EXPECT_TRUE(NavDataLayer::shared().longPress()) << "otherwise the waypoint card takes the position";
    // The layer is shared by the whole process; a position left here would break the next test,
    // which expects none.
    NavDataLayer::shared().setLongPress(std::nullopt);
}

// Follows a long press from the page to the model: it must stop at the context point, and the
// layer hears of it only if the user then picks a waypoint.
TEST(MapPointMenuWaypoint, ALongPressReachesTheLayerOnlyThroughTheMenu)
{
    NavModelHarness harness;
    NavRecordingEngine page;
    NavigationMapModel model(NavDataLayer::shared(), harness.services(page.engine));
    model.start(u"light"_s);
    TestAsync::spin();
    page.post({{u"type"_s, "longPress"}, {u"lat"_s, 47.5}, {u"lon"_s, -3.5}});
    // The page's message is handled asynchronously, so the test waits for the context point;
    // checking the layer any sooner would prove nothing.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model.contextPoint().has_value(); }));
    EXPECT_FALSE(NavDataLayer::shared().longPress()) << "the menu asks first";
    model.stop();
}

} // namespace
