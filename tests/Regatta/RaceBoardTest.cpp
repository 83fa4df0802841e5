// The leaderboard, the boat card and the replay bar as texts and states: the row texts as tables
// (courses at the half degree, gaps, speeds, finish and status times, absent values), the
// card's means against RaceMath on hand-made tracks, the bar's three states and its controls,
// and the list model keeping its rows when the same boats come back in another order.
#include "Regatta/RaceMath.h"
#include "Regatta/UI/RaceBoatCard.h"
#include "Regatta/UI/RaceLeaderboardModel.h"
#include "Regatta/UI/RaceReplayBar.h"
#include "Regatta/UI/RaceTexts.h"

#include "Core/Fmt.h"
#include "Design/Color.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 2026-07-05 10:00:00 UTC: 12:00 in Paris, the tests' zone.
constexpr double kStart = 1'783'245'600'000;
// Instants here are doubles in milliseconds since the epoch, so a time is written as kStart plus a
// number of minutes times this. A double holds whole milliseconds of this size exactly, which lets
// the tests compare instants with plain equality.
constexpr double kMinute = 60'000;

// Sets the id, name and rank and leaves the other fields at their defaults. A test that expects a
// dash relies on that, and the eye labels further down rely on the name being "Bateau " and the
// id.
RegattaBoat boat(const QString &id, std::optional<qint64> rank = {})
{
    RegattaBoat made;
    made.vesselId = id;
    made.name = u"Bateau "_s + id;
    made.rank = rank;
    return made;
}

// The start is fixed at kStart, so a test chooses between waiting and racing through the time it
// hands to the model alone. The boats keep the order given here, which the row order tests depend
// on.
RaceState stateOf(std::vector<RegattaBoat> boats)
{
    RaceState state;
    state.regatta.id = u"r1"_s;
    state.regatta.startsAt = kStart;
    state.boats = std::move(boats);
    return state;
}

// Reads the ids in row order, so one comparison checks order, duplicates and count together.
std::vector<QString> ids(const RaceLeaderboardModel &model)
{
    std::vector<QString> list;
    for (const RaceLeaderboardRow &row : model.rows())
        list.push_back(row.vesselId);
    return list;
}

} // namespace

// The two modes differ only once the rounded value reaches a full turn. asRounded keeps 360° and
// 370°, while withinTurn brings them to 0° and 10°. Rounding comes first: 359.6 becomes 360 and
// only then 0.
TEST(RaceBoardTest, CoursesInWholeDegrees)
{
    using RaceTexts::Turn;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::optional<double> degrees;
        QString asRounded;
        QString withinTurn;
    };
    // Halves round away from zero, so 12.5 gives 13 and -12.5 gives -13. Negative courses keep
    // their sign in both modes (-10 is not turned into 350), and -0.4 must come out as 0° without
    // a minus sign. The last value is 2 to the power 63, the first double too large for a signed
    // 64-bit integer; it gives the dash, as do 1e19, the infinities and NaN.
    const Case cases[] = {
        {359.6, u"360°"_s, u"0°"_s},      {359.5, u"360°"_s, u"0°"_s},     {359.4, u"359°"_s, u"359°"_s},
        {214.5, u"215°"_s, u"215°"_s},    {12.5, u"13°"_s, u"13°"_s},      {-12.5, u"-13°"_s, u"-13°"_s},
        {-10, u"-10°"_s, u"-10°"_s},      {370, u"370°"_s, u"10°"_s},      {360, u"360°"_s, u"0°"_s},
        {-0.4, u"0°"_s, u"0°"_s},         {std::nullopt, u"—"_s, u"—"_s}, {nan, u"—"_s, u"—"_s},
        {inf, u"—"_s, u"—"_s},            {-inf, u"—"_s, u"—"_s},          {1e19, u"—"_s, u"—"_s},
        {9.2233720368547758e18, u"—"_s, u"—"_s},
    };
    for (const Case &c : cases) {
        // Seventeen significant digits tell any two doubles apart, so a failure message names the
        // exact input, even for values next to a half degree.
        const QString shown = c.degrees ? QString::number(*c.degrees, 'g', 17) : u"absent"_s;
        EXPECT_EQ(RaceTexts::course(c.degrees, Turn::asRounded), c.asRounded) << qPrintable(shown);
        EXPECT_EQ(RaceTexts::course(c.degrees, Turn::withinTurn), c.withinTurn) << qPrintable(shown);
    }
}

TEST(RaceBoardTest, RowTexts)
{
    struct Case
    {
        const char *what;
        RegattaBoat boat;
        QString figures;
    };
    // Builds on boat() and takes each figure as an optional, so a case can leave out any one of
    // them; an empty pair of braces means absent.
    const auto with = [](std::optional<qint64> rank, std::optional<double> gap, std::optional<double> sog,
                         std::optional<double> cog) {
        RegattaBoat made = boat(u"a"_s, rank);
        made.gapToLeaderNm = gap;
        made.sog = sog;
        made.cog = cog;
        return made;
    };
    // Rank 1 replaces the gap by the word Leader, even though this boat carries a gap of 0.4. A
    // gap without a rank is still shown. A speed of 0 is a real value and reads 0,0 kn, not a
    // dash, and a gap that is NaN counts as absent.
    const Case cases[] = {
        {"every field absent", boat(u"a"_s), u"— / — / —"_s},
        {"leader with a gap", with(1, 0.4, 6.25, 359.6), u"Leader / 6,3 kn / 360°"_s},
        {"second", with(2, 1.234, 0, 214.5), u"+1,23 NM / 0,0 kn / 215°"_s},
        {"no rank, a gap", with(std::nullopt, 0.5, 7, 10), u"+0,50 NM / 7,0 kn / 10°"_s},
        {"negative gap", with(3, -0.3, {}, {}), u"+-0,30 NM / — / —"_s},
        {"huge gap", with(4, 1e9, {}, {}), u"+1000000000,00 NM / — / —"_s},
        {"gap beyond any", with(4, 1e308, {}, {}), u"+— NM / — / —"_s},
        {"gap not a number", with(4, std::numeric_limits<double>::quiet_NaN(), {}, {}), u"— / — / —"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RaceLeaderboardRow::of(c.boat, false, u"#112233"_s).figures, c.figures) << c.what;
}

TEST(RaceBoardTest, RowBadgeStatusAndFinish)
{
    // The finish is 90 minutes after 12:00 and the last position 30 minutes after it, hence the
    // 13:30 and 12:30 expected below. The two differ so that a mix-up of the fields would show.
    RegattaBoat finished = boat(u"a"_s, 1);
    finished.skipper = u"Anne"_s;
    finished.finishedAt = qint64(kStart + 90 * kMinute);
    finished.timestamp = qint64(kStart + 30 * kMinute);
    RaceLeaderboardRow row = RaceLeaderboardRow::of(finished, false, u"#de8173"_s);
    EXPECT_EQ(row.rank, 1);
    EXPECT_TRUE(row.leader);
    EXPECT_EQ(row.skipper, u"Anne"_s);
    EXPECT_EQ(row.finish, u"Arrivé à 13:30"_s);
    EXPECT_EQ(row.status, u"12:30"_s) << "offline: the time of the last position";
    EXPECT_EQ(row.color, u"#de8173"_s);

    // The same boat is changed in place and keeps its timestamp, so the Live status below proves
    // that being online wins over a known last position.
    finished.online = true;
    finished.finishedAt = qint64(kStart - 60 * kMinute);
    row = RaceLeaderboardRow::of(finished, true, u"rouge"_s);
    EXPECT_EQ(row.status, u"Live"_s) << "online whatever its timestamp";
    EXPECT_EQ(row.finish, u"Arrivé à 11:00"_s) << "a finish before the start is written as sent";
    EXPECT_EQ(row.color, Color::fallback().name()) << "a text that is no colour";
    EXPECT_TRUE(row.hidden);

    // In the row an absent rank becomes 0, so real ranks start at 1 and 0 has to be read as no
    // rank. An absent finish or skipper gives an empty text, whereas an absent status gives a
    // dash.
    const RaceLeaderboardRow bare = RaceLeaderboardRow::of(boat(u"b"_s), false, {});
    EXPECT_EQ(bare.rank, 0);
    EXPECT_FALSE(bare.leader);
    EXPECT_EQ(bare.status, u"—"_s);
    EXPECT_TRUE(bare.finish.isEmpty());
    EXPECT_TRUE(bare.skipper.isEmpty());
}

TEST(RaceBoardTest, TheListWaitsForTheStartAndCountsEveryBoat)
{
    RaceLeaderboardModel model;
    // The tester listens to the model's signals and checks the model's consistency at each change;
    // in Fatal mode a breach aborts the run. It is declared after the model so that it is
    // destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const RaceState state = stateOf({boat(u"a"_s, 1), boat(u"b"_s, 2)});
    // One millisecond before the start the model holds no rows, yet the header counts both boats:
    // it is taken from the state, not from the rows.
    model.update(state, {u"b"_s}, {}, kStart - 1);
    EXPECT_TRUE(model.waiting());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.header(), u"2 bateaux en flotte"_s) << "hidden boats counted";
    model.update(state, {u"b"_s}, {}, kStart);
    EXPECT_FALSE(model.waiting()) << "at the very millisecond of the start";
    EXPECT_EQ(ids(model), (std::vector<QString>{u"a"_s, u"b"_s})) << "a hidden boat keeps its row";
    // The label names what a press would do, so the hidden boat b offers to be shown and the
    // visible boat a offers to be hidden.
    EXPECT_EQ(model.data(model.index(1), RaceLeaderboardModel::EyeLabelRole), u"Afficher Bateau b"_s);
    EXPECT_EQ(model.data(model.index(0), RaceLeaderboardModel::EyeLabelRole), u"Masquer Bateau a"_s);
    // French uses the singular for zero as well as for one, so the plural begins at two boats.
    model.update(stateOf({}), {}, {}, kStart);
    EXPECT_EQ(model.header(), u"0 bateau en flotte"_s);
    EXPECT_EQ(model.rowCount(), 0);

    // The toggle returns a new set: an id that is missing is added, one that is present is taken
    // out, and the others stay.
    EXPECT_EQ(toggledHidden({}, u"a"_s), (QSet<QString>{u"a"_s}));
    EXPECT_EQ(toggledHidden({u"a"_s, u"b"_s}, u"a"_s), (QSet<QString>{u"b"_s}));
}

TEST(RaceBoardTest, APollMovesRowsInsteadOfMakingThemAgain)
{
    RaceLeaderboardModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.update(stateOf({boat(u"a"_s, 1), boat(u"b"_s, 2), boat(u"c"_s, 3)}), {}, {}, kStart);
    // The spies are made after the first fill, so its insertions are not counted and the totals
    // below belong to the later updates only.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Qt carries a persistent index along only when the model announces its moves properly; a
    // reset would not keep it on its boat. It therefore shows whether the row of c kept its
    // identity.
    QPersistentModelIndex rowOfC = model.index(2);

    model.update(stateOf({boat(u"c"_s, 1), boat(u"a"_s, 2), boat(u"b"_s, 3)}), {}, {}, kStart);
    EXPECT_EQ(ids(model), (std::vector<QString>{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
    // Moving c from last to first is enough here, but the number of moves is left open; only the
    // absence of resets, insertions and removals is fixed.
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(rowOfC.row(), 0) << "the item of c moved with it";
    EXPECT_TRUE(model.rows()[0].leader);

    // A boat leaves, one joins, and one is named twice: each gives its row.
    model.update(stateOf({boat(u"d"_s), boat(u"c"_s, 1), boat(u"d"_s), boat(u"b"_s, 3)}), {}, {}, kStart);
    // Rows follow the order of the state and are not sorted by rank: d has no rank and still
    // stands before c with rank 1. From c, a, b the update removes a and inserts d twice, while c
    // and b keep their rows. An id that occurs twice must not be merged into one row.
    EXPECT_EQ(ids(model), (std::vector<QString>{u"d"_s, u"c"_s, u"d"_s, u"b"_s}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(rowOfC.row(), 1);
}

TEST(RaceBoardTest, AHundredAndThirtyThreeBoatsWithEveryFieldAbsent)
{
    std::vector<RegattaBoat> boats;
    for (int i = 0; i < 133; ++i)
        boats.push_back(boat(QString::number(i)));
    RaceLeaderboardModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.update(stateOf(boats), {}, {}, kStart);
    // A full reversal displaces every row but the middle one, which puts the move logic under load
    // while the tester watches. stateOf takes the boats by value, so the vector is still whole
    // after the first update.
    std::reverse(boats.begin(), boats.end());
    model.update(stateOf(boats), {}, {}, kStart);
    ASSERT_EQ(model.rowCount(), 133);
    EXPECT_EQ(model.rows().front().vesselId, u"132"_s);
    EXPECT_EQ(model.header(), u"133 bateaux en flotte"_s);
    EXPECT_EQ(model.rows().back().figures, u"— / — / —"_s);
}

TEST(RaceBoardTest, TheCardsMeansAreThoseOfRaceMath)
{
    // One fix a minute over 90 minutes up to the card time: speeds rising, courses across north.
    RaceTrack track{u"a"_s, {}};
    // Minutes 0 to 90 give 91 fixes. Odd ones head 350° and even ones 10°, and each third fix has
    // no speed, so the speed mean must skip gaps instead of counting them as zero.
    for (int i = 0; i <= 90; ++i) {
        std::optional<double> cog = (i % 2) ? 350.0 : 10.0;
        track.points.push_back({kStart + i * kMinute, 47, -3, i % 3 ? std::optional<double>(i * 0.1) : std::nullopt, cog});
    }
    // a fix after the card time, as in a replay, counts in no mean
    track.points.push_back({kStart + 100 * kMinute, 47, -3, 99.0, 180.0});
    // Given to the card as the replay time, this ends the averaging windows. The current time
    // passed beside it is 0, so a card that used it instead would find no fix to average.
    const double at = kStart + 90 * kMinute;

    RegattaBoat shown = boat(u"a"_s);
    // The current figures come from the boat, not from the track, whose fix at this time has no
    // speed. The course 359.6 reads 0° on the card, although a leaderboard row writes the same
    // course as 360°.
    shown.sog = 5.04;
    shown.cog = 359.6;
    const RaceBoatCard card = RaceBoatCard::of(shown, &track, {}, at, 0);
    EXPECT_EQ(card.sogNow, u"5,0"_s);
    EXPECT_EQ(card.cogNow, u"0°"_s);
    EXPECT_EQ(card.sog30, RaceTexts::figure(RaceMath::averageSog(&track, 30, at)));
    EXPECT_EQ(card.sog60, RaceTexts::figure(RaceMath::averageSog(&track, 60, at)));
    // The courses have to be averaged as directions: a plain mean of the 31 values from minute 60
    // to 90 would be about 175°, almost due south.
    EXPECT_EQ(card.cog30, u"0°"_s) << "350° and 10° average to north";
    EXPECT_EQ(card.cog60, u"0°"_s);
    // by hand: the 30 minutes from fix 60 to 90 (both ends) carrying a speed, those not a multiple of 3
    double sum = 0;
    int n = 0;
    for (int i = 60; i <= 90; ++i)
        if (i % 3) {
            sum += i * 0.1;
            ++n;
        }
    // Twenty of the 31 fixes carry a speed. They add up to 150, so the mean is 7.5 and the text
    // 7,5. Had the later fix of 99 been counted, it would be about 11.9. This checks the figure
    // independently of RaceMath, which the comparisons above cannot do.
    EXPECT_EQ(card.sog30, Fmt::decimal(sum / n, 1));

    const RaceBoatCard bare = RaceBoatCard::of(boat(u"b"_s), nullptr, {}, std::nullopt, at);
    for (const QString &cell : {bare.sogNow, bare.sog30, bare.sog60, bare.cogNow, bare.cog30, bare.cog60})
        EXPECT_EQ(cell, u"—"_s);
    EXPECT_EQ(bare.time, u"—"_s);
    EXPECT_TRUE(bare.nextMark.isEmpty());
}

TEST(RaceBoardTest, TheCardsTimeAndNextMark)
{
    RegattaBoat online = boat(u"a"_s);
    online.online = true;
    online.timestamp = qint64(kStart + 5 * kMinute);
    online.lat = 47;
    online.lng = -3;
    online.nextTarget = RegattaTarget{u"m1"_s, u"Bouée 1"_s, u"mark"_s, 3.0};
    // the mark 1.5 minutes of arc north of the boat: 1.5 × 6,371,008.8 m × π / 10,800 / 1,852 m = 1.501 NM
    RaceCourse course;
    course.marks = {{u"m1"_s, u"Bouée 1"_s, 47.025, -3, u"port"_s}};
    // The line runs east to west at 46.9, so its middle is at longitude -3, due south of the boat.
    // With finishUsesStart set, this middle also serves as the finish.
    course.startLine = {{46.9, -3.01}, {46.9, -2.99}};
    course.finishUsesStart = true;
    RaceBoatCard card = RaceBoatCard::of(online, nullptr, course, std::nullopt, kStart);
    EXPECT_EQ(card.time, u"LIVE"_s);
    EXPECT_TRUE(card.live);
    EXPECT_EQ(card.nowColumn, u"LIVE"_s);
    EXPECT_EQ(card.nextMark, u"Bouée 1 · 3,00 NM"_s) << "live: the server's distance";

    // a replay: its time heads the column, and the distance is the replayed position's
    card = RaceBoatCard::of(online, nullptr, course, kStart + 2 * kMinute, kStart);
    EXPECT_EQ(card.time, u"12:05"_s) << "never LIVE in a replay";
    EXPECT_FALSE(card.live);
    // The column is headed by the replay time, 12:02, while the card's own time is that of the
    // boat's position, 12:05. The two are set apart on purpose so that neither can stand in for
    // the other.
    EXPECT_EQ(card.nowColumn, u"12:02"_s);
    EXPECT_EQ(card.nextMark, u"Bouée 1 · 1,50 NM"_s);
    // heading for the finish: the middle of the start line, 0.1° south = 6 minutes of arc
    online.nextTarget = RegattaTarget{u"finish"_s, u"Arrivée"_s, u"finish"_s, 9.0};
    // The server's 9.0 is ignored in a replay; the distance is worked out from the boat's position
    // to the middle of the line.
    EXPECT_EQ(RaceBoatCard::of(online, nullptr, course, kStart, kStart).nextMark, u"Arrivée · 6,00 NM"_s);
    // Back to a mark with known coordinates, so that the distance missing below can only come from
    // the boat's missing position.
    online.nextTarget = RegattaTarget{u"m1"_s, u"Bouée 1"_s, u"mark"_s, 3.0};

    // no replayed position: the time and the distance are not told
    online.timestamp.reset();
    online.lat.reset();
    online.lng.reset();
    card = RaceBoatCard::of(online, nullptr, course, kStart, kStart);
    // The boat is still marked online here, yet a replay without a timestamp gives a dash and not
    // LIVE. The mark keeps its name and loses only the distance.
    EXPECT_EQ(card.time, u"—"_s);
    EXPECT_EQ(card.nextMark, u"Bouée 1"_s);
}

TEST(RaceBoardTest, TheReplayBarsStates)
{
    using Mode = RaceReplayBar::Mode;
    using Move = RaceReplayBar::Move;
    const std::vector<RaceTrack> none;
    // Without a track point the end falls back to the start. The slider's upper bound is then set
    // one millisecond further, while the end itself stays at the start.
    RaceReplayBar bar = RaceReplayBar::of(kStart, none, std::nullopt, false);
    EXPECT_EQ(bar.mode, Mode::live);
    EXPECT_EQ(bar.end, kStart);
    EXPECT_EQ(bar.sliderTo, kStart + 1) << "never an empty range";
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.centreText, u"Direct"_s);
    EXPECT_EQ(bar.startText, u"12:00"_s);
    EXPECT_EQ(bar.endText, u"12:00"_s);

    const std::vector<RaceTrack> early{{u"a"_s, {{kStart - kMinute, 47, -3, {}, {}}}}};
    EXPECT_EQ(RaceReplayBar::of(kStart, early, std::nullopt, false).end, kStart) << "a latest point before the start";

    // The end is the latest point over all tracks: 45 minutes from b, not the 30 of a.
    const std::vector<RaceTrack> tracks{{u"a"_s, {{kStart, 47, -3, {}, {}}, {kStart + 30 * kMinute, 47, -3, {}, {}}}},
                                        {u"b"_s, {{kStart + 45 * kMinute, 47, -3, {}, {}}}}};
    const double end = kStart + 45 * kMinute;
    bar = RaceReplayBar::of(kStart, tracks, std::nullopt, false);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.shown, end);
    EXPECT_EQ(bar.endText, u"12:45"_s);
    // A Move holds the replay time to store and whether to play; an absent time means live.
    // playPause takes the stored time as its argument, because the bar itself keeps the time it
    // shows, which may have been clamped.
    EXPECT_EQ(bar.playPause(std::nullopt), (Move{kStart, true})) << "play while live starts at the start";

    bar = RaceReplayBar::of(kStart, tracks, kStart + 10 * kMinute, false);
    EXPECT_EQ(bar.mode, Mode::paused);
    EXPECT_EQ(bar.centreText, u"05/07/2026 12:10:00"_s);
    EXPECT_EQ(bar.playPause(kStart + 10 * kMinute), (Move{kStart + 10 * kMinute, true})) << "on from where it stands";
    EXPECT_EQ(bar.backToStart(), (Move{kStart, false}));
    // A slide also pauses. A position that is not a number leaves the stored time as it was.
    EXPECT_EQ(bar.slide(kStart + 20 * kMinute, kStart + 10 * kMinute), (Move{kStart + 20 * kMinute, false}));
    EXPECT_EQ(bar.slide(std::numeric_limits<double>::quiet_NaN(), kStart + 10 * kMinute),
              (Move{kStart + 10 * kMinute, false}));
    EXPECT_EQ(RaceReplayBar::backToLive(), (Move{std::nullopt, false}));

    bar = RaceReplayBar::of(kStart, tracks, kStart - kMinute, true);
    EXPECT_EQ(bar.mode, Mode::playing);
    EXPECT_EQ(bar.shown, kStart) << "before the start shows the start";
    // Only the shown time is clamped to the range. Pausing hands back the stored time unchanged,
    // here one minute before the start.
    EXPECT_EQ(bar.playPause(kStart - kMinute), (Move{kStart - kMinute, false})) << "pause";

    bar = RaceReplayBar::of(kStart, tracks, end + kMinute, false);
    EXPECT_EQ(bar.shown, end) << "after the end shows the end";
    EXPECT_EQ(bar.playPause(end + kMinute), (Move{kStart, true})) << "at the end, play starts again";

    // A poll that replaced the tracks with shorter ones while the slider stood further on.
    bar = RaceReplayBar::of(kStart, none, end, false);
    // With no points the range shrinks to the start, so a stored time of 12:45 is shown as 12:00
    // and the controls go off.
    EXPECT_EQ(bar.shown, kStart);
    EXPECT_FALSE(bar.enabled);
}
