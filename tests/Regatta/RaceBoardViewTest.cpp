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

// Two QML scenes and a fixture run once per theme drive the race board from both ends: clicks on
// rendered items are checked on the store and the screen, and what those hold is read back from
// the items. Each test builds a RaceBoardModel over the fixture's screen and hands it to its scene
// as the required property board. followTheSeededRace opens the race and waits for its first
// refresh, so it has to run before the fleet's state is read. The store and the screen outlive a
// scene, so a replay left on would still be on in the next one.
constexpr auto kScene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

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

// The test's parameter is the theme. What is used here without being declared, such as the store,
// the screen, the server and the virtual time, comes from the base fixture.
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
        // The reverse of SetUp: the window and its items go while the store and the screen they
        // show still exist.
        scene.close();
        scene.tearDown();
        RaceScreenFixture::TearDown();
    }

    /** Follows the devserver's seeded race 45 minutes after its start, its first poll done. */
    void followTheSeededRace();

    TestQuick::ThemedScene scene;
};

// The bar alone, its width set from the test. It starts at x 10 and the window is made 20 wider
// than the bar, so 10 points stay free on each side.
constexpr auto kBarScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

Rectangle {
    id: shown
    required property var board
    required property real barWidth
    color: Theme.palette.canvas
    RaceReplayBar {
        board: shown.board
        x: 10
        y: 10
        width: shown.barWidth
    }
}
)";

/** Where `item` lies in `frame`'s coordinates. */
QRectF rectIn(QQuickItem *item, QQuickItem *frame)
{
    // The rectangle starts at 0,0 because it is given in the item's own coordinates; the mapping
    // adds the item's x and y, which would count twice if they were put in here.
    return item->mapRectToItem(frame, QRectF(0, 0, item->width(), item->height()));
}

/** The first visible text under `item` that shows `text`. */
QQuickItem *shownText(QQuickItem *item, const QString &text)
{
    // Depth first, in child order. A hidden child is passed over with all that lies under it, and
    // `item` itself is not tested, so a caller that needs it visible has to check that apart.
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        // The class is matched by name, since QQuickText has no public C++ header; types derived
        // from it match too. The text must be equal, not just contained.
        if (child->inherits("QQuickText") && child->property("text").toString() == text)
            return child;
        if (QQuickItem *found = shownText(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

void RaceBoardViewTest::followTheSeededRace()
{
    // The list comes first, as the start time that both clocks are moved to is read from its first
    // race.
    TestAsync::await(regattas->loadRaces());
    // A failed ASSERT returns from this function alone, which is why the tests call it inside
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_FALSE(regattas->races().empty());
    // The seeded race started 45 minutes before the server was seeded: both clocks move there.
    const double sailing = regattas->races().front().startsAt + 45 * 60'000.0;
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, sailing}});
    // The server takes an instant but the virtual time takes a duration, so the step is the target
    // less the current reading: with the clock 10 minutes before the start, it advances by 55
    // minutes.
    time.advance(std::chrono::milliseconds(qint64(sailing) - Clock::shared().now().toMSecsSinceEpoch()));
    signIn(server->demoEmail(), server->demoPassword()); // the session of months ago has lapsed
    regattas->open(regattas->races().front());
    // Waiting for this refresh is what makes the state and its boats available to the caller on
    // return.
    TestAsync::await(regattas->refresh());
    ASSERT_TRUE(regattas->state()) << qPrintable(regattas->errorText());
    ASSERT_FALSE(regattas->state()->boats.empty());
}

TEST_P(RaceBoardViewTest, TheSeededRacesBoardCardAndReplayBar)
{
    ASSERT_NO_FATAL_FAILURE(followTheSeededRace());
    RaceBoardModel board(*screen, Clock::shared());
    // Done before the scene opens, so that the items bind to a board that already has the fleet.
    board.refresh();

    QQuickItem *root = scene.open(QByteArray(kScene), QSize(1100, 700), {{u"board"_s, QVariant::fromValue(&board)}});
    ASSERT_TRUE(root);
    const RegattaBoat &first = regattas->state()->boats.front();
    EXPECT_EQ(scene.text(u"leaderboardHeader"_s),
              Fmt::count(qint64(regattas->state()->boats.size()), u"bateau en flotte"_s, u"bateaux en flotte"_s));
    ASSERT_FALSE(board.leaderboard()->waiting()) << "the seeded race has started";
    ASSERT_EQ(board.leaderboard()->rowCount(), int(regattas->state()->boats.size()));
    ASSERT_TRUE(scene.item(u"leaderboardRow-"_s + first.vesselId));
    // The model's first row is compared with the state's first boat, so the test also counts on
    // the leaderboard putting that boat at the top.
    EXPECT_EQ(scene.text(u"leaderboardFigures-"_s + first.vesselId), board.leaderboard()->rows().front().figures);

    scene.click(scene.item(u"leaderboardEye-"_s + first.vesselId));
    EXPECT_TRUE(regattas->hiddenVessels().contains(first.vesselId));
    // A hidden boat keeps its row, at half opacity, so that its eye is still there for the next
    // click to bring it back.
    EXPECT_EQ(scene.item(u"leaderboardRow-"_s + first.vesselId)->opacity(), 0.5);
    scene.click(scene.item(u"leaderboardEye-"_s + first.vesselId));
    EXPECT_FALSE(regattas->hiddenVessels().contains(first.vesselId));

    scene.click(scene.item(u"leaderboardSelect-"_s + first.vesselId));
    // An ASSERT, since the card and its texts looked up next depend on this selection.
    ASSERT_EQ(screen->selectedBoat(), first.vesselId);
    ASSERT_TRUE(scene.item(u"raceBoatCard"_s));
    EXPECT_EQ(scene.text(u"cardName"_s), first.name);
    EXPECT_EQ(scene.text(u"replayShown"_s), u"Direct"_s);
    scene.screenshot(u"regatta"_s, u"leaderboard"_s);

    // With nothing to replay the button is disabled and a click would prove nothing. The other
    // branch records a failure instead of passing silently, and the card's closing is still
    // tested.
    if (scene.item(u"replayPlay"_s)->isEnabled()) {
        scene.click(scene.item(u"replayPlay"_s));
        EXPECT_TRUE(screen->playing());
        // The second click pauses without leaving the replay, so the two texts checked below
        // belong to a replay at rest.
        scene.click(scene.item(u"replayPlay"_s));
        EXPECT_FALSE(screen->playing());
        EXPECT_NE(scene.text(u"cardTime"_s), u"LIVE"_s) << "never LIVE in a replay";
        EXPECT_NE(scene.text(u"replayShown"_s), u"Direct"_s);
        scene.screenshot(u"regatta"_s, u"replay"_s);
        scene.click(scene.item(u"replayLive"_s));
        // An empty playbackAt is how the store says live, whereas a pause keeps an instant in it.
        EXPECT_FALSE(regattas->playbackAt());
    } else {
        ADD_FAILURE() << "the seeded race should have track points after its start";
    }
    scene.click(scene.item(u"cardClose"_s));
    EXPECT_FALSE(screen->selectedBoat());
    regattas->close();
}

// The bar at its narrowest (300 points, narrower than a compact race screen gives it) and at
// the width it asks for: "Direct" (the button, live and in a replay), the times and the
// controls all lie inside its frame, whole, none over another.
TEST_P(RaceBoardViewTest, TheReplayBarKeepsItsTextsInsideWhenNarrow)
{
    RaceBoardModel board(*screen, Clock::shared());
    board.refresh();
    for (const double width : {300.0, 420.0, 700.0}) {
        SCOPED_TRACE(width);
        QQuickItem *root = scene.open(QByteArray(kBarScene), QSize(int(width) + 20, 120),
                                      {{u"board"_s, QVariant::fromValue(&board)}, {u"barWidth"_s, width}});
        ASSERT_TRUE(root);
        // True in the first pass alone, at 300: the race followed here stays open for 420 and 700.
        // The same scene goes from hidden to shown, so a layout worked out while the bar was
        // hidden must be redone.
        if (!regattas->state()) {
            // first laid out hidden, as on the race screen until the fleet's first state
            EXPECT_FALSE(scene.item(u"raceReplayBar"_s));
            (void)scene.grab();
            ASSERT_NO_FATAL_FAILURE(followTheSeededRace());
            board.refresh();
        }
        QQuickItem *bar = scene.item(u"raceReplayBar"_s);
        ASSERT_TRUE(bar);
        // Live comes first, because the replay pass is entered by a click and is left only after
        // this loop.
        for (const bool replay : {false, true}) {
            SCOPED_TRACE(replay ? "replay" : "live");
            if (replay)
                scene.click(scene.item(u"replayStart"_s));
            (void)scene.grab(); // laid out again for the new texts
            // The frame is drawn in by 4 points on each side: in a bar 300 wide, a control has to
            // lie between 4 and 296.
            const QRectF inside = QRectF(0, 0, bar->width(), bar->height()).adjusted(4, 4, -4, -4);
            QQuickItem *live = scene.item(u"replayLive"_s);
            QQuickItem *caption = shownText(live, u"Direct"_s);
            ASSERT_TRUE(caption) << "the live button shows its text";
            EXPECT_TRUE(inside.contains(rectIn(caption, bar))) << "the button's text lies in the bar";
            EXPECT_TRUE(inside.contains(rectIn(live, bar)));
            // An empty QRectF has its right edge at 0, so the first control passes from there on;
            // one that ends at 40 then obliges the next to start at 40 or later.
            QRectF before;
            for (const auto *name : {"replayStart", "replayPlay", "replaySlider", "replayLive"}) {
                const QRectF control = rectIn(scene.item(QString::fromLatin1(name)), bar);
                EXPECT_TRUE(inside.contains(control)) << name;
                EXPECT_GE(control.left(), before.right()) << name << " stands after the previous control";
                before = control;
            }
            // The texts form a sequence of their own. Without this reset the first would be
            // measured against the right edge of the live button.
            before = {};
            for (const auto *name : {"replayStartTime", "replayShown", "replayEndTime"}) {
                QQuickItem *text = scene.item(QString::fromLatin1(name));
                const QRectF shown = rectIn(text, bar);
                EXPECT_TRUE(inside.contains(shown)) << name;
                // The implicit width is what the whole text asks for, even when it is elided. Half
                // a point is left for rounding: 52.3 wanted in 52 passes, 53 does not.
                EXPECT_LE(text->property("implicitWidth").toDouble(), text->width() + 0.5) << name << " is shown whole";
                EXPECT_GE(shown.left(), before.right()) << name;
                before = shown;
            }
            // One check for both passes: the text has to be "Direct" when live and anything else
            // in a replay.
            EXPECT_EQ(scene.text(u"replayShown"_s) == u"Direct"_s, !replay);
        }
        // Leaves the replay before the next width, whose first pass expects to be live.
        scene.click(scene.item(u"replayLive"_s));
        scene.screenshot(u"regatta"_s, u"replay-bar-%1"_s.arg(int(width)));
        scene.close();
    }
    regattas->close();
}

// Runs each test above once per entry of kThemes, with themeName giving the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Themes, RaceBoardViewTest, TestQuick::kThemes, TestQuick::themeName);
