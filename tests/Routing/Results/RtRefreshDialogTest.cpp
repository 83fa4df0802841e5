// The refresh dialog: its departures in virtual time, read when it opens and again once one has
// passed, the departure shown being the one routed, and its options and close button offscreen.
#include "Routing/Results/RtRefreshDialogModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/** The epoch milliseconds of a local time on 1 May 2026 (the tests run in Europe/Paris). */
qint64 localMs(int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 5, 1), QTime(hour, minute, second), Qt::LocalTime).toMSecsSinceEpoch();
}

// The store holds one computed route with the request it came from, and the dialog reads the
// harness clock, so no test waits in real time. The store's calls are recorded by the fixture
// below this one.
class RtRefreshDialogTest : public RoutingModelFixture
{
protected:
    RtRefreshDialogTest()
    {
        // The arrival comes first: the request built further down is dereferenced unchecked, so
        // the store must be able to make one by then.
        setArrival();
        RtOptimizedRoute route = serviceRoute(u"gfs-r1"_s, u"2026-05-01T16:00:00.000Z"_s);
        route.weatherModel = u"gfs"_s;
        model->result.set(serviceResult({route}));
        model->currentRequest.set(*model->buildRequest(std::nullopt));
        target = RtRefreshTarget{route, model->currentRequest.peek(), u"gfs-r1"_s, u"Vers Porquerolles"_s, false};
        // The answer takes two virtual seconds. Tests that expect a routing advance the clock by
        // as much before counting the calls.
        replies[u"gfs"_s] = {2s, serviceResult({serviceRoute(u"n1"_s, u"2026-05-01T15:00:00.000Z"_s)})};
        dialog = std::make_unique<RtRefreshDialogModel>(*model, time.clock());
    }
    // Steps the wall clock by the difference to the wanted time, in either direction. This is a
    // jump, unlike time.advance(), and an open dialog may still show its earlier offers after it.
    void moveClockTo(qint64 epochMs) { time.clock().stepWallClock(std::chrono::milliseconds(epochMs - time.clock().epochMs())); }
    // Publishes the target in the store and lets the dialog hear of it. Tests may call it again
    // with a changed target without closing first.
    void open()
    {
        model->refreshTarget.set(target);
        TestAsync::spin();
    }

    RtRefreshTarget target;
    std::unique_ptr<RtRefreshDialogModel> dialog;
};

TEST_F(RtRefreshDialogTest, OffersFifteenMinutesFromNowAndTheNextFullHour)
{
    struct Row
    {
        int hour, minute, second;
        const char *soon;
        const char *nextHour;
    };
    // "+15 min" shows no seconds: 14:50:30 gives 15:05. The next full hour is strictly later than
    // now, so 15:00:00 offers 16:00, and both offers may cross midnight.
    const Row rows[] = {
        {14, 50, 30, "15:05", "15:00"},
        {15, 0, 0, "15:15", "16:00"},
        {23, 50, 0, "00:05", "00:00"},
    };
    for (const Row &row : rows) {
        moveClockTo(localMs(row.hour, row.minute, row.second));
        open();
        EXPECT_EQ(dialog->soonSubtitle(), u"Remplace ce routage, départ à "_s + QLatin1String(row.soon) + u"."_s) << row.hour;
        EXPECT_EQ(dialog->hourSubtitle(), u"Remplace ce routage, départ à "_s + QLatin1String(row.nextHour) + u"."_s) << row.hour;
        // Closed between rows, so each row starts from a dialog opened at its own time.
        dialog->dismiss();
        TestAsync::spin();
    }
}

TEST_F(RtRefreshDialogTest, TheDepartureShownIsTheDepartureRouted)
{
    moveClockTo(localMs(10, 0, 0));
    open();
    EXPECT_EQ(dialog->soonDeparture(), QDateTime::fromMSecsSinceEpoch(localMs(10, 15, 0)));
    // ten minutes later "+15 min" still reads 10:15, and 10:15 is what is routed
    time.advance(10min);
    EXPECT_EQ(dialog->soonSubtitle(), u"Remplace ce routage, départ à 10:15."_s);
    // onChoose is left as it was built here, so the press goes all the way to the store and shows
    // up in the recorded calls.
    dialog->choose(0);
    time.advance(2s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().departure, RtISO8601::string(QDateTime::fromMSecsSinceEpoch(localMs(10, 15, 0))));
}

TEST_F(RtRefreshDialogTest, AnOfferMovesOnOnceItHasPassed)
{
    std::vector<std::pair<RtRefreshChoice, QDateTime>> chosen;
    // Replacing the callback keeps the store out of this test: presses are recorded and nothing is
    // routed.
    dialog->onChoose = [&](RtRefreshChoice choice, const QDateTime &offered) { chosen.emplace_back(choice, offered); };
    moveClockTo(localMs(14, 50, 30));
    open();
    EXPECT_EQ(dialog->hourDeparture(), QDateTime::fromMSecsSinceEpoch(localMs(15, 0, 0)));
    // left open past the full hour: neither offer lies in the past
    time.advance(10min);
    // At 15:00:30 the first offer, 15:05, has not passed yet, but it moves to 15:15 along with the
    // hour: both are read again together.
    EXPECT_EQ(dialog->soonDeparture(), QDateTime::fromMSecsSinceEpoch(localMs(15, 15, 0)));
    EXPECT_EQ(dialog->hourDeparture(), QDateTime::fromMSecsSinceEpoch(localMs(16, 0, 0)));
    EXPECT_EQ(dialog->hourSubtitle(), u"Remplace ce routage, départ à 16:00."_s);

    // the wall clock jumps past the offer: the press shows new times and routes nothing
    moveClockTo(localMs(16, 20, 0));
    // At 16:20 the 16:00 on offer is gone. Handing on a new time unseen would route a departure
    // the user never read, so this press only refreshes the texts; the next one sends 17:00.
    dialog->choose(1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(dialog->hourDeparture(), QDateTime::fromMSecsSinceEpoch(localMs(17, 0, 0)));
    dialog->choose(1);
    dialog->choose(2);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], std::pair(RtRefreshChoice::hour, QDateTime::fromMSecsSinceEpoch(localMs(17, 0, 0))));
    EXPECT_EQ(chosen[1].first, RtRefreshChoice::compare);
    // Comparing carries no departure of its own, so the date handed on is invalid and the receiver
    // must not use it.
    EXPECT_FALSE(chosen[1].second.isValid());
}

TEST_F(RtRefreshDialogTest, EachPressIsHandedOnAndTheStoreActsOnlyOnce)
{
    std::vector<RtRefreshChoice> chosen;
    // Passes each press to the store as well as recording it. The dialog itself does not hold back
    // a second press; it is the store that makes one routing out of two.
    dialog->onChoose = [&](RtRefreshChoice choice, const QDateTime &offered) {
        chosen.push_back(choice);
        model->chooseRefresh(choice, offered);
    };
    moveClockTo(localMs(14, 50, 30));
    open();
    dialog->choose(1);
    dialog->choose(1);
    EXPECT_EQ(chosen, (std::vector<RtRefreshChoice>{RtRefreshChoice::hour, RtRefreshChoice::hour}));
    time.advance(2s);
    EXPECT_EQ(calls.size(), 1u);
    // An index beyond the options is ignored and reaches no callback.
    dialog->choose(7);
    EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(RtRefreshDialogTest, TheCompareOptionNamesTheRoutesModel)
{
    open();
    EXPECT_EQ(dialog->compareSubtitle(), u"Garde celui-ci et ajoute un routage GFS avec la météo actuelle, pour comparer."_s);
    EXPECT_FALSE(dialog->newerWeather());
    // Without a weather model the sentence cannot name one. The second open() replaces the target
    // of a dialog that is already open, and both the text and the badge flag must follow.
    target.route.weatherModel.reset();
    target.newerWeather = true;
    open();
    EXPECT_TRUE(dialog->newerWeather());
    EXPECT_EQ(dialog->compareSubtitle(), RtRefreshTexts::compareSubtitle(std::nullopt));
    EXPECT_EQ(RtRefreshTexts::timeText(QDateTime()), u"—"_s);
}

class RtRefreshDialogViewTest : public RtRefreshDialogTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    // Runs before the fixture's members are destroyed, so the scene goes while the dialog model it
    // points to is still alive.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    // The default width is narrow on purpose: with 10 of margin on each side, the long route name
    // in the test below has to be cut.
    QQuickItem *show(QSize size = QSize(400, 420))
    {
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var dialog
    color: Theme.palette.canvas
    RtRefreshRoutingDialog {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10
        y: 10
        dialog: root.dialog
    }
}
)";
        // Handed over as a plain QObject pointer for the `var` property; the fixture's unique_ptr
        // remains the owner.
        return m_scene.open(scene, size, {{u"dialog"_s, QVariant::fromValue(static_cast<QObject *>(dialog.get()))}});
    }
    // The three options share the names of their inner items, such as "optionSubtitle", so a
    // lookup has to be limited to one option through `under`.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(RtRefreshDialogViewTest, OptionsReportTheirChoiceAndTheCloseButtonSendsNone)
{
    std::vector<RtRefreshChoice> chosen;
    dialog->onChoose = [&](RtRefreshChoice choice, const QDateTime &) { chosen.push_back(choice); };
    moveClockTo(localMs(14, 50, 30));
    target.name = u"Groix par la passe de l’Ouest, retour par les Birvideaux, Belle-Île et Houat"_s;
    open();
    ASSERT_TRUE(show());
    EXPECT_EQ(m_scene.text(u"optionSubtitle"_s, item(u"refreshSoon"_s)), u"Remplace ce routage, départ à 15:05."_s);
    EXPECT_EQ(m_scene.text(u"optionSubtitle"_s, item(u"refreshHour"_s)), u"Remplace ce routage, départ à 15:00."_s);
    // Without newer weather the badge item is not found at all, not just left blank.
    EXPECT_FALSE(item(u"optionBadge"_s, item(u"refreshCompare"_s)));
    QQuickItem *name = item(u"refreshRouteName"_s);
    EXPECT_TRUE(name->property("truncated").toBool());
    m_scene.screenshot(u"routing-refresh"_s, u"plain"_s);

    m_scene.click(item(u"refreshSoon"_s));
    m_scene.click(item(u"refreshHour"_s));
    m_scene.click(item(u"refreshCompare"_s));
    EXPECT_EQ(chosen, (std::vector<RtRefreshChoice>{RtRefreshChoice::soon, RtRefreshChoice::hour, RtRefreshChoice::compare}));
    EXPECT_TRUE(model->refreshTarget.peek()) << "a choice does not close the dialog by itself";

    // Changed while the scene is showing, so the badge must appear through the bindings and not
    // only on a fresh load.
    target.newerWeather = true;
    open();
    EXPECT_EQ(m_scene.text(u"optionBadgeText"_s, item(u"refreshCompare"_s)), u"NOUVELLE MÉTÉO"_s);
    m_scene.screenshot(u"routing-refresh"_s, u"newer"_s);

    m_scene.click(item(u"refreshClose"_s));
    EXPECT_FALSE(model->refreshTarget.peek());
    EXPECT_EQ(chosen.size(), 3u);
    // Longer than the two seconds of the prepared answer, so a routing started by mistake would
    // have had time to show.
    time.advance(3s);
    EXPECT_TRUE(calls.empty());
}

// Each view test runs once per theme, and its screenshots with it.
INSTANTIATE_TEST_SUITE_P(Themes, RtRefreshDialogViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
