// The best start card offscreen over a real routing store, in the three themes: the header
// opens the window's controls, the arrive-by picker follows the objective, a search's answer
// lists its departures with their bars (the longest full, a 4 % floor, none without a
// passage), greys the rows that cannot be used, and a row or the card's button calculates
// its departure; a failure is the routing error notice, its reference copied.
#include "Routing/UI/RtBestStartPanel.h"

#include "../Store/RoutingModelHarness.h"

#include "Design/Theme.h"
#include "Engine/MapEngine.h"
#include "Routing/Wire/RoutingWire.h"
#include "Routing/Wire/RtISO8601.h"
#include "Support/Contrast.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QTimeZone>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The card gets a width but no height, so its own implicit height decides how tall it is. The
// margins of 12 on both sides are the 24 that the fixture adds when it sizes the window.
const QByteArray kBestStartScene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    property QtObject store
    color: Theme.palette.canvas

    RtBestStartCard {
        objectName: "card"
        x: 12
        y: 12
        width: scene.width - 24
        model: scene.store
    }
}
)";

constexpr qint64 kViewHourMs = 3'600'000;

// Walks the tree depth first and adds matches in child order, which the tests then use as the row
// index. Hidden items are left out, but their children are still visited.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name && item->isVisible())
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, found);
}

// Looks at the address of the QML file behind each item and stops at the first one from Qt's own
// controls. It sees only items that exist at that moment, so tests call it with the parts in
// question open.
bool madeByStockStyle(QQuickItem *item)
{
    if (const QQmlContext *context = qmlContext(item))
        if (context->baseUrl().toString().contains(u"/QtQuick/Controls/"_s))
            return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), madeByStockStyle);
}

// Joins the real store to a scripted engine: the card's search reaches the native "bestStart"
// function registered here, which answers with reply_ after ten seconds of test time. Tests set
// reply_, press the button, look at the running state, then advance the clock. Each test runs once
// per theme.
class BestStartViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        model->loadPresets();
        model->departure.set(QDateTime::fromMSecsSinceEpoch(time.clock().epochMs() + kViewHourMs, QTimeZone::utc()));
        setArrival();
        engine.setReady(true);
        engine.registerNative(u"bestStart"_s, [this](JSONValue, CancelToken cancel) -> QCoro::Task<JSONValue> {
            // The reply is copied before the coroutine first waits. A test that changes reply_
            // during a search therefore affects the next one only, and nothing of the fixture is
            // touched after the wait.
            const JSONValue reply = reply_;
            // Holds the answer back until a test advances the clock by ten seconds, which leaves
            // time to check the card while it searches.
            co_await Clock::shared().sleep(10s, cancel);
            co_return reply;
        });
        root = m_scene.open(kBestStartScene, QSize(460, 1100), {{u"store"_s, QVariantMap()}});
        // A failed assertion here ends SetUp only; googletest then skips the test's body but still
        // runs TearDown.
        ASSERT_TRUE(root);
        // The panel is read from the card only after the store has been handed over.
        root->setProperty("store", QVariant::fromValue<QObject *>(model.get()));
        card = m_scene.item(u"card"_s);
        panel = card->property("panel").value<RtBestStartPanel *>();
        ASSERT_TRUE(panel);
    }
    void TearDown() override
    {
        // The scene goes first, since its items still refer to the store held by the base fixture.
        m_scene.close();
        m_scene.tearDown();
        // The engine is reached through a shared accessor and outlives the test, while the
        // registered function holds this fixture's address; replacing it keeps a later call from
        // reaching a dead object.
        engine.registerNative(u"bestStart"_s, {});
    }

    /** Thirteen hourly departures: the fourth the shortest, one skipped, one past the weather, one without a passage time. */
    void answerTwelveHours(std::optional<qint64> bestIndex = 3)
    {
        RtBestStartResult result;
        result.profile = RtRouteProfile::sailing;
        result.windModel = u"ecmwf_ifs"_s;
        result.scanMs = 3400;
        for (int i = 0; i < 13; ++i) {
            RtBestStartCandidate c;
            // Counted from the panel's own window start, so the departures agree with what the
            // tests expect the store to receive when a row is pressed.
            const qint64 at = qint64(panel->windowStart()) + i * kViewHourMs;
            c.departure = RtISO8601::string(at);
            c.status = u"ok"_s;
            // Index 7 lasts 0.1 h, which against 11 h is under 1 % and so needs the bar's floor.
            // The others take 8 to 11 h, apart from index 3 with 5.5 h.
            c.durationH = i == 3 ? 5.5 : i == 7 ? 0.1 : 8 + i % 4;
            c.arrival = RtISO8601::string(at + qint64(*c.durationH * double(kViewHourMs)));
            c.distanceNm = 38.2;
            // Rises by one knot per row: index 3 gets 17.8, shown as 17 kn.
            c.maxTwsKn = 14.8 + i;
            c.maxWaveM = 1.1;
            c.incomplete = false;
            result.candidates.push_back(c);
        }
        result.candidates[0].status = u"skipped"_s;
        result.candidates[0].durationH.reset();
        // This text replaces the row's usual tooltip.
        result.candidates[0].error = u"Départ passé."_s;
        result.candidates[12].incomplete = true;
        result.candidates[12].durationH = 11; // the longest
        // Passed on unchecked; 13 points just past the thirteen entries and so means no
        // recommendation.
        result.bestIndex = bestIndex;
        result.warnings = std::vector<QString>{u"Vent fort en fin de fenêtre."_s};
        // Goes through the wire form inside the ok/value envelope, so the card has to decode it as
        // it would an engine's reply.
        reply_ = JSONValue::object({{"ok", true}, {"value", RoutingWire::tree(result)}});
    }
    // The order matters: the search button belongs to the content the header opens, and the reply
    // must be in place before the press because the engine function copies it at once. Advancing
    // ten seconds delivers it.
    void openAndSearch(std::optional<qint64> bestIndex = 3)
    {
        press(m_scene.item(u"bestStartHeader"_s));
        answerTwelveHours(bestIndex);
        press(m_scene.item(u"searchButton"_s));
        time.advance(10s);
        laidOut();
    }
    // Grabbing renders a frame, which settles bindings and layout; sizes and positions read before
    // that may be stale. The image itself is not needed.
    void laidOut() { (void)m_scene.grab(); }
    void press(QQuickItem *target)
    {
        // The first pass makes the implicit height current for the comparison; the second, after a
        // possible resize, puts the target where the click will go.
        laidOut();
        // a screenshot fits the window to the card; a card grown since must still be reached
        if (m_scene.window()->height() < int(card->implicitHeight()) + 24)
            m_scene.resize(QSize(460, int(card->implicitHeight()) + 24));
        laidOut();
        m_scene.click(target);
    }
    // Lays the card out first, so rows the list has yet to create are there to be found. The
    // pointers belong to the scene and last only while those rows exist.
    QList<QQuickItem *> named(const QString &name)
    {
        laidOut();
        QList<QQuickItem *> found;
        collectNamed(card, name, found);
        return found;
    }
    // Fits the window to the card, which can also make it smaller; press enlarges it again when
    // the card has grown.
    void shot(const QString &view)
    {
        laidOut();
        m_scene.resize(QSize(460, int(card->implicitHeight()) + 24));
        m_scene.screenshot(u"routing-best-start"_s, view);
    }

    TestQuick::ThemedScene m_scene;
    MapEngine &engine = MapEngine::services();
    // A success without a value, replaced by the tests that search.
    JSONValue reply_ = JSONValue::object({{"ok", true}, {"value", JSONValue()}});
    // These three point into the open scene, which owns what they point to; they are not to be
    // used once it is closed.
    QQuickItem *root = nullptr;
    QQuickItem *card = nullptr;
    RtBestStartPanel *panel = nullptr;
};

TEST_P(BestStartViewTest, TheHeaderOpensTheWindowAndTheObjectiveItsPicker)
{
    // A null item means that the part does not exist, so the closed card has not built its
    // content.
    EXPECT_EQ(m_scene.item(u"bestStartContent"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"bestStartSubtitle"_s), u"Balayer une fenêtre et laisser la météo choisir l’heure"_s);
    shot(u"closed"_s);
    press(m_scene.item(u"bestStartHeader"_s));
    EXPECT_NE(m_scene.item(u"bestStartContent"_s), nullptr);
    // The window the card starts with gives 13 departures, the start and twelve more.
    EXPECT_EQ(m_scene.text(u"buttonLabel"_s, m_scene.item(u"searchButton"_s)), u"Chercher parmi 13 départs"_s);
    EXPECT_EQ(m_scene.item(u"arriveByRow"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"windowInvalid"_s), nullptr);
    // the end pickers allow nothing before the window's start, however the start moves
    panel->setWindowStart(panel->windowStart() + 5.0 * double(kViewHourMs));
    EXPECT_EQ(m_scene.item(u"windowEndPicker"_s)->property("minimum").toDouble(), panel->windowStart());
    panel->setObjective(u"arrive_by"_s);
    EXPECT_NE(m_scene.item(u"arriveByRow"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"arriveByPicker"_s)->property("minimum").toDouble(), panel->windowStart());
    EXPECT_NE(m_scene.item(u"arriveByHint"_s), nullptr);
    shot(u"arrive-by"_s);
    panel->setObjective(u"shortest"_s);
    EXPECT_EQ(m_scene.item(u"arriveByRow"_s), nullptr);
    // One hour over the 48 allowed: the warning appears, the button is disabled and the count
    // drops to 0.
    panel->setWindowEnd(panel->windowStart() + 49.0 * double(kViewHourMs));
    EXPECT_NE(m_scene.item(u"windowInvalid"_s), nullptr);
    EXPECT_FALSE(m_scene.item(u"searchButton"_s)->isEnabled());
    EXPECT_EQ(m_scene.text(u"buttonLabel"_s, m_scene.item(u"searchButton"_s)), u"Chercher parmi 0 départs"_s);
    EXPECT_FALSE(madeByStockStyle(card));
}

TEST_P(BestStartViewTest, TheAnswerListsItsDeparturesWithBarsAndRecommendsOne)
{
    openAndSearch();
    const QList<QQuickItem *> rows = named(u"candidateRow"_s);
    // Later checks index this list directly, so all thirteen rows must exist at once; an
    // assertion, since a shorter list would be read past its end.
    ASSERT_EQ(rows.size(), 13);
    const auto fill = [&](int i) { return TestQuick::findItem(rows[i], u"rowFill"_s); };
    const auto bar = [&](int i) { return TestQuick::findItem(rows[i], u"rowBar"_s); };
    const auto background = [&](int i) { return rows[i]->property("color").value<QColor>(); };
    EXPECT_DOUBLE_EQ(fill(12)->width(), bar(12)->width()); // the longest passage fills its track
    // 0.1 h of 11 h would be 0.9 % of the track; the floor makes it 4 %.
    EXPECT_NEAR(fill(7)->width(), 0.04 * bar(7)->width(), 0.01);
    EXPECT_FALSE(fill(0)->isVisible()); // no passage: the track alone
    // The night theme paints the bars in its own reds, so these fixed colours hold for the other
    // themes only.
    if (GetParam().theme != PLTheme::NightRed) {
        EXPECT_EQ(fill(3)->property("color").value<QColor>(), QColor(u"#8b5cf6"_s));
        EXPECT_EQ(fill(4)->property("color").value<QColor>(), QColor(u"#38bdf8"_s));
    }
    // Only the recommended row has a tinted background. The three compared with it are a skipped
    // row, an ordinary one and one past the weather.
    EXPECT_GT(background(3).alphaF(), 0);
    for (int i : {0, 1, 12})
        EXPECT_EQ(background(i).alphaF(), 0) << i;
    // Half opacity marks the rows that cannot be used, whether skipped or past the weather.
    EXPECT_DOUBLE_EQ(rows[0]->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(rows[12]->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(rows[1]->opacity(), 1);
    EXPECT_EQ(m_scene.text(u"rowStatus"_s, rows[0]), u"non calculé"_s);
    EXPECT_EQ(m_scene.text(u"rowStatus"_s, rows[3]), u"5 h 30 · 17 kn"_s);
    EXPECT_EQ(m_scene.text(u"rowStatus"_s, rows[12]), u"hors horizon"_s);
    EXPECT_EQ(rows[0]->property("tooltip").toString(), u"Départ passé."_s);
    EXPECT_EQ(m_scene.text(u"bestTitle"_s), u"Passage le plus court"_s);
    EXPECT_EQ(m_scene.item(u"noBest"_s), nullptr);
    EXPECT_TRUE(m_scene.text(u"bestStartSubtitle"_s).startsWith(u"Recommandé : "_s));
    EXPECT_FALSE(madeByStockStyle(card));
    shot(u"results"_s);

    // a row calculates its departure; while it runs the card's button waits, the rows do not
    replies[u"ecmwf_ifs"_s] = ScriptedRouteReply(30s, serviceResult({serviceRoute(u"r1"_s, u"2026-05-01T12:00:00.000Z"_s)}));
    press(rows[5]);
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + 5 * kViewHourMs);
    EXPECT_TRUE(model->isLoading());
    laidOut();
    EXPECT_FALSE(m_scene.item(u"applyBest"_s)->isEnabled());
    press(rows[1]); // a row starts another calculation meanwhile
    // The second press takes over while the first calculation is still running, so the departure
    // is now one hour after the window's start instead of five.
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + kViewHourMs);
    time.advance(30s);
    // Two calculations have been started so far. The count is compared after pressing both greyed
    // rows, which would show a request even if the departure happened to stay the same.
    const size_t before = calls.size();
    press(rows[0]); // greyed: the click goes nowhere
    press(rows[12]);
    EXPECT_EQ(calls.size(), before);
    EXPECT_FALSE(model->isLoading());
    press(m_scene.item(u"applyBest"_s));
    EXPECT_EQ(model->departure.get().toMSecsSinceEpoch(), qint64(panel->windowStart()) + 3 * kViewHourMs);
    // Rows 5 and 1 and the card's button made one call each; the greyed rows added none.
    EXPECT_EQ(calls.size(), 3u);
}

using TestQuick::contrast;
using TestQuick::over;

TEST_P(BestStartViewTest, TheRecommendedOnTimeAndLateBarsStandApartInEveryTheme)
{
    // The answer is then given straight to the panel, without a search, so no clock has to be
    // advanced.
    press(m_scene.item(u"bestStartHeader"_s));
    RtBestStartResult result;
    result.objective = RtBestStartObjective::arriveBy;
    for (int i = 0; i < 3; ++i) {
        RtBestStartCandidate c;
        c.departure = RtISO8601::string(qint64(panel->windowStart()) + i * kViewHourMs);
        c.status = u"ok"_s;
        // All three last equally long, so the bars differ in colour alone: index 0 is on time, 1
        // recommended, 2 late.
        c.durationH = 6;
        c.onTime = i < 2;
        result.candidates.push_back(c);
    }
    result.bestIndex = 1;
    panel->showResult(result);
    const QList<QQuickItem *> rows = named(u"candidateRow"_s);
    ASSERT_EQ(rows.size(), 3);
    const auto fill = [&](int i) { return TestQuick::findItem(rows[i], u"rowFill"_s)->property("color").value<QColor>(); };
    const QColor onTime = fill(0);
    const QColor best = fill(1);
    const QColor late = fill(2);
    EXPECT_NE(best, onTime);
    EXPECT_NE(best, late);
    EXPECT_NE(onTime, late);
    if (GetParam().theme == PLTheme::NightRed) {
        // one hue: brightness alone tells them apart, each a red of the palette
        const PLPalette &palette = Theme::shared().palette();
        for (const QColor &bar : {best, onTime, late})
            EXPECT_TRUE(bar == palette.brand || bar == palette.ok || bar == palette.violet) << bar.name().toStdString();
        EXPECT_GE(contrast(best, onTime), 1.5);
        EXPECT_GE(contrast(onTime, late), 1.5);
        // All three pairs are needed: the recommended and the late bar could both stand apart from
        // the middle one and still look alike.
        EXPECT_GE(contrast(best, late), 1.5);
    } else {
        // The other themes use the fixed rose for a late departure.
        EXPECT_EQ(late, QColor(u"#fb7185"_s));
    }
    shot(u"arrive-by-bars"_s);
}

TEST_P(BestStartViewTest, NoRecommendationAndAFailureAreShownInTheCard)
{
    // Index 13 lies just past the thirteen rows, so the answer has its list but no recommendation.
    openAndSearch(13);
    EXPECT_EQ(m_scene.item(u"bestCard"_s), nullptr);
    EXPECT_EQ(m_scene.text(u"noBest"_s), u"Aucun départ de la fenêtre ne convient."_s);
    for (QQuickItem *row : named(u"candidateRow"_s))
        EXPECT_EQ(row->property("color").value<QColor>().alphaF(), 0);
    shot(u"no-best"_s);

    // Set while no search is running; the press below copies it and the clock is left alone until
    // the running state has been checked.
    reply_ = JSONValue::object({{"ok", false},
                                {"code", u"SERVICE_UNAVAILABLE"_s},
                                {"error", u"Service indisponible."_s},
                                {"requestId", u"bs-2026-0501-7f3a"_s}});
    press(m_scene.item(u"searchButton"_s));
    EXPECT_EQ(m_scene.text(u"buttonLabel"_s, m_scene.item(u"searchButton"_s)), u"Routage de 13 départs…"_s);
    EXPECT_NE(m_scene.item(u"spinner"_s), nullptr);
    // The former results go as soon as a new search starts, and a failure does not bring them
    // back.
    EXPECT_EQ(m_scene.item(u"bestStartResults"_s), nullptr);
    {
        // the running search's line reads as well as the button at rest
        QQuickItem *button = m_scene.item(u"searchButton"_s);
        const double opacity = button->opacity();
        // The button may be dimmed while it works, so the colours are compared as seen: the fill
        // is blended over the canvas first, then the label over that fill with the same opacity.
        const QColor fill = over(button->property("tint").value<QColor>(), Theme::shared().palette().canvas, opacity);
        const QColor label = over(m_scene.item(u"buttonLabel"_s, button)->property("color").value<QColor>(), fill, opacity);
        EXPECT_GE(contrast(label, fill), 3.0);
    }
    time.advance(10s);
    EXPECT_EQ(m_scene.item(u"bestStartResults"_s), nullptr);

    // the failure is the program's routing notice, its support details folded
    QQuickItem *notice = m_scene.item(u"bestStartError"_s);
    ASSERT_NE(notice, nullptr);
    const RoutingErrorDescription &error = *panel->error();
    EXPECT_EQ(m_scene.text(u"errorTitle"_s, notice), error.title);
    EXPECT_EQ(m_scene.text(u"errorMessage"_s, notice), error.message);
    // The notice may come without suggestions; when there are some, the first one is compared.
    if (!error.suggestions.isEmpty()) {
        EXPECT_EQ(m_scene.text(u"errorWhatToDo"_s, notice), u"Que faire ?"_s);
        EXPECT_EQ(m_scene.text(u"errorSuggestion"_s, notice), u"• "_s + error.suggestions.front());
    }
    EXPECT_EQ(m_scene.item(u"supportDetails"_s, notice), nullptr);
    shot(u"error"_s);
    press(m_scene.item(u"supportToggle"_s, notice));
    EXPECT_EQ(m_scene.text(u"errorCode"_s, notice), u"Code : SERVICE_UNAVAILABLE"_s);
    EXPECT_EQ(m_scene.text(u"errorServerMessage"_s, notice), u"Message du serveur : Service indisponible."_s);
    EXPECT_EQ(m_scene.text(u"errorReference"_s, notice), u"bs-2026-0501-7f3a"_s);
    // Another text is put on the clipboard first, so the check below can only pass through the
    // press and not through something left there.
    QGuiApplication::clipboard()->setText(u"autre chose"_s);
    press(m_scene.item(u"copyReference"_s, notice));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"bs-2026-0501-7f3a"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s, notice), u"Référence copiée"_s);
    EXPECT_FALSE(madeByStockStyle(card));
    shot(u"error-support"_s);

    // the next search clears it; its failure is shown anew, folded
    press(m_scene.item(u"searchButton"_s));
    EXPECT_EQ(m_scene.item(u"bestStartError"_s), nullptr);
    time.advance(10s);
    // Looked up again: the earlier notice was gone during the search, so the old pointer must not
    // be used.
    notice = m_scene.item(u"bestStartError"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(m_scene.item(u"supportDetails"_s, notice), nullptr);
    press(m_scene.item(u"supportToggle"_s, notice));
    // The button offers to copy again, so the "copied" state did not survive into the new notice.
    EXPECT_EQ(m_scene.text(u"copyReference"_s, notice), u"Copier la référence"_s);
}

// Shows that the list creates rows only around what is in view, and that a row still applies its
// own departure after scrolling.
TEST_P(BestStartViewTest, TenThousandDeparturesScrollWithinTheCard)
{
    press(m_scene.item(u"bestStartHeader"_s));
    RtBestStartResult result;
    for (int i = 0; i < 10'000; ++i) {
        RtBestStartCandidate c;
        // The product is computed as an int: 9 999 times 60 000 is about 600 million, well within
        // range. A much longer list or a larger step would need a 64-bit factor.
        c.departure = RtISO8601::string(qint64(panel->windowStart()) + i * 60'000);
        c.status = u"ok"_s;
        c.durationH = 3 + i % 5;
        result.candidates.push_back(c);
    }
    // The last departure, far below the rows in view: the recommendation card must not depend on
    // that row having been created.
    result.bestIndex = 9'999;
    panel->showResult(result);
    laidOut();
    QQuickItem *list = m_scene.item(u"candidateRows"_s);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->property("interactive").toBool());
    EXPECT_LT(named(u"candidateRow"_s).size(), 100); // the rows in view and a few more, not ten thousand
    EXPECT_LT(card->implicitHeight(), 1800);
    EXPECT_NE(m_scene.item(u"bestCard"_s), nullptr);

    // scrolled far down, a click still applies the row under it
    list->setProperty("contentY", 5'000.0 * list->property("contentHeight").toDouble() / 10'000);
    laidOut();
    QQuickItem *clicked = nullptr;
    for (QQuickItem *row : named(u"candidateRow"_s)) {
        const QPointF at = row->mapToItem(list, QPointF(0, row->height() / 2));
        // The list may keep rows just outside its view, and a click on one of those would miss.
        // The row's middle has to lie at least 40 inside both edges.
        if (at.y() > 40 && at.y() < list->height() - 40) {
            clicked = row;
            break;
        }
    }
    ASSERT_TRUE(clicked);
    const int index = clicked->property("index").toInt();
    EXPECT_GT(index, 4'000);
    press(clicked);
    // The expected departure comes from the row's own index, not from the scroll position, and
    // both times are compared in the same text form.
    EXPECT_EQ(RtISO8601::string(model->departure.get()), result.candidates[size_t(index)].departure);
}

INSTANTIATE_TEST_SUITE_P(Themes, BestStartViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
