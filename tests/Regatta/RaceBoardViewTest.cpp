// The leaderboard, the boat card and the replay bar in each theme over the devserver's seeded
// race: the fleet beside the map, a boat hidden and shown from its eye, the card during a
// replay (never LIVE) and the bar back to live. Screenshots go to the build folder.
#include "Regatta/UI/RaceBoardModel.h"

#include "Core/Fmt.h"

#include "RaceScreenHarness.h"
#include "Support/ThemedScene.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kScene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta

Rectangle {
    id: shown
    required property var board
    color: Theme.palette.canvas
    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.palette.panelAlt
            RaceBoatCard {
                board: shown.board
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 12
            }
            RaceReplayBar {
                board: shown.board
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
            }
        }
        Rectangle {
            Layout.preferredWidth: 340
            Layout.fillHeight: true
            radius: 12
            color: Theme.palette.panel
            RaceLeaderboard {
                board: shown.board
                anchors.fill: parent
                anchors.margins: 10
                onSelected: (vesselId) => shown.board.select(vesselId)
            }
        }
    }
}
)";

class RaceBoardViewTest : public RaceScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
        RaceScreenFixture::TearDown();
    }

    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(RaceBoardViewTest, TheSeededRacesBoardCardAndReplayBar)
{
    TestAsync::await(regattas->loadRaces());
    ASSERT_FALSE(regattas->races().empty());
    // The seeded race started 45 minutes before the server was seeded: both clocks move there.
    const double sailing = regattas->races().front().startsAt + 45 * 60'000.0;
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, sailing}});
    time.advance(std::chrono::milliseconds(qint64(sailing) - Clock::shared().now().toMSecsSinceEpoch()));
    signIn(server->demoEmail(), server->demoPassword()); // the session of months ago has lapsed
    regattas->open(regattas->races().front());
    TestAsync::await(regattas->refresh());
    ASSERT_TRUE(regattas->state()) << qPrintable(regattas->errorText());
    ASSERT_FALSE(regattas->state()->boats.empty());
    RaceBoardModel board(*screen, Clock::shared());
    board.refresh();

    QQuickItem *root = scene.open(QByteArray(kScene), QSize(1100, 700), {{u"board"_s, QVariant::fromValue(&board)}});
    ASSERT_TRUE(root);
    const RegattaBoat &first = regattas->state()->boats.front();
    EXPECT_EQ(scene.text(u"leaderboardHeader"_s),
              Fmt::count(qint64(regattas->state()->boats.size()), u"bateau en flotte"_s, u"bateaux en flotte"_s));
    ASSERT_FALSE(board.leaderboard()->waiting()) << "the seeded race has started";
    ASSERT_EQ(board.leaderboard()->rowCount(), int(regattas->state()->boats.size()));
    ASSERT_TRUE(scene.item(u"leaderboardRow-"_s + first.vesselId));
    EXPECT_EQ(scene.text(u"leaderboardFigures-"_s + first.vesselId), board.leaderboard()->rows().front().figures);

    scene.click(scene.item(u"leaderboardEye-"_s + first.vesselId));
    EXPECT_TRUE(regattas->hiddenVessels().contains(first.vesselId));
    EXPECT_EQ(scene.item(u"leaderboardRow-"_s + first.vesselId)->opacity(), 0.5);
    scene.click(scene.item(u"leaderboardEye-"_s + first.vesselId));
    EXPECT_FALSE(regattas->hiddenVessels().contains(first.vesselId));

    scene.click(scene.item(u"leaderboardSelect-"_s + first.vesselId));
    ASSERT_EQ(screen->selectedBoat(), first.vesselId);
    ASSERT_TRUE(scene.item(u"raceBoatCard"_s));
    EXPECT_EQ(scene.text(u"cardName"_s), first.name);
    EXPECT_EQ(scene.text(u"replayShown"_s), u"Direct"_s);
    scene.screenshot(u"regatta"_s, u"leaderboard"_s);

    if (scene.item(u"replayPlay"_s)->isEnabled()) {
        scene.click(scene.item(u"replayPlay"_s));
        EXPECT_TRUE(screen->playing());
        scene.click(scene.item(u"replayPlay"_s));
        EXPECT_FALSE(screen->playing());
        EXPECT_NE(scene.text(u"cardTime"_s), u"LIVE"_s) << "never LIVE in a replay";
        EXPECT_NE(scene.text(u"replayShown"_s), u"Direct"_s);
        scene.screenshot(u"regatta"_s, u"replay"_s);
        scene.click(scene.item(u"replayLive"_s));
        EXPECT_FALSE(regattas->playbackAt());
    } else {
        ADD_FAILURE() << "the seeded race should have track points after its start";
    }
    scene.click(scene.item(u"cardClose"_s));
    EXPECT_FALSE(screen->selectedBoat());
    regattas->close();
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceBoardViewTest, TestQuick::kThemes, TestQuick::themeName);
