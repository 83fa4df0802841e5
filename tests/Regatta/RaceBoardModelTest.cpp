// The race screen's leaderboard, card and bar over a signed-in regatta store in virtual time:
// drawn again at each change of the store and the screen, and their actions written back.
#include "Regatta/UI/RaceBoardModel.h"

#include "RaceScreenHarness.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RaceBoardModelTest : public RaceScreenFixture
{
protected:
    void publish(RaceState state, const std::vector<RaceTrack> &tracks = {})
    {
        regattas->adoptRefresh(std::move(state), tracks);
    }
};

} // namespace

TEST_F(RaceBoardModelTest, TheBoardFollowsTheStoreAndTheScreen)
{
    RaceBoardModel board(*screen, Clock::shared());
    EXPECT_FALSE(board.hasState());
    EXPECT_TRUE(board.bar().isEmpty());

    const double start = double(kRaceScreenNow - 3'600'000);
    publish(raceStateOf({raceBoat(u"a"_s, 47.7, -4.0, 359.6), raceBoat(u"b"_s)}),
            {raceTrackOf(u"a"_s, start, 60, 60'000)});
    ASSERT_TRUE(board.hasState());
    EXPECT_EQ(board.leaderboard()->rowCount(), 2);
    EXPECT_EQ(board.leaderboard()->rows()[0].figures, u"— / 6,5 kn / 360°"_s);
    EXPECT_EQ(board.leaderboard()->rows()[0].color, regattas->colorHex(u"a"_s));
    EXPECT_FALSE(board.hasCard());
    EXPECT_EQ(board.bar().value(u"centreText"_s), u"Direct"_s);
    EXPECT_TRUE(board.bar().value(u"enabled"_s).toBool());

    board.select(u"a"_s);
    ASSERT_TRUE(board.hasCard());
    EXPECT_EQ(board.card().value(u"time"_s), u"LIVE"_s);
    EXPECT_EQ(board.card().value(u"cogNow"_s), u"0°"_s);

    board.toggleHidden(u"b"_s);
    EXPECT_EQ(regattas->hiddenVessels(), (QSet<QString>{u"b"_s}));
    EXPECT_TRUE(board.leaderboard()->rows()[1].hidden);
    board.toggleHidden(u"b"_s);
    EXPECT_TRUE(regattas->hiddenVessels().isEmpty());

    // Play from live starts the replay at the start; the card is no more LIVE.
    board.playPause();
    EXPECT_TRUE(screen->playing());
    EXPECT_EQ(regattas->playbackAt(), start);
    EXPECT_EQ(board.card().value(u"time"_s), u"09:00"_s) << "the first fix, in Paris";
    EXPECT_FALSE(board.card().value(u"live"_s).toBool());
    board.playPause();
    EXPECT_FALSE(screen->playing());

    // A slide while a poll replaces the tracks with none: shown at the start, controls off.
    board.slide(start + 600'000);
    EXPECT_EQ(regattas->playbackAt(), start + 600'000);
    publish(raceStateOf({raceBoat(u"a"_s, 47.7, -4.0), raceBoat(u"b"_s)}), {});
    EXPECT_EQ(board.bar().value(u"shown"_s).toDouble(), start + 600'000) << "the tracks held stay merged";

    board.backToLive();
    EXPECT_FALSE(regattas->playbackAt());
    EXPECT_EQ(board.bar().value(u"live"_s).toBool(), true);

    board.closeCard();
    EXPECT_FALSE(board.hasCard());
    EXPECT_FALSE(screen->selectedBoat());
}

TEST_F(RaceBoardModelTest, BeforeTheStartTheListWaitsAndTheControlsAreOff)
{
    RaceBoardModel board(*screen, Clock::shared());
    publish(raceStateOf({raceBoat(u"a"_s)}, double(kRaceScreenNow + 60'000)));
    EXPECT_TRUE(board.leaderboard()->waiting());
    EXPECT_EQ(board.leaderboard()->header(), u"1 bateau en flotte"_s);
    EXPECT_FALSE(board.bar().value(u"enabled"_s).toBool());
    board.playPause();
    EXPECT_FALSE(screen->playing()) << "no track point after the start: play does nothing";
    time.advance(std::chrono::minutes(2));
    board.refresh();
    EXPECT_FALSE(board.leaderboard()->waiting());
    EXPECT_EQ(board.leaderboard()->rowCount(), 1);
}
