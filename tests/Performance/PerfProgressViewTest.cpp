/*
 * Checks the progress tab from its texts up to the rendered screen. The first tests call the text
 * and painting helpers directly, with no store behind them. The fixture then runs the stores and
 * the tab's model on demo sessions, with a clock the tests move by hand, and follows the analysis,
 * the date filter and a change of polar. The view test loads the QML screen in each theme and
 * compares what it shows with its own model. Work finishes on other threads and later event loop
 * turns, so the tests spin or settle before they read results.
 */
#include "PerfWorkspaceStoreFixture.h"

#include "Core/NetworkMonitor.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfProgressChart.h"
#include "Performance/PerfProgressModel.h"
#include "Performance/PerfProgressStore.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"

#include "Support/ThemedScene.h"

#include <QtCore/QSettings>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQuick/QQuickItem>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Taking optionals as parameters lets the table below write {} for an absent figure.
PerfTrend progressTrendOf(std::optional<double> current, std::optional<double> previous, std::optional<double> delta,
                          std::optional<QString> direction)
{
    return PerfTrend{current, previous, delta, std::move(direction)};
}

} // namespace

// Delta and message complement each other: a trend with a delta has no message, and one without
// says what is missing. The live period without a session is reported first, even when a current
// score exists. Deltas are shown with one decimal, a decimal comma and the true minus sign U+2212,
// so 2.34 reads +2,3 and -1.5 reads −1,5.
TEST(PerfProgressTexts, TrendTextsAndMessages)
{
    struct Case
    {
        const char *name;
        PerfTrend trend;
        PerfTrendPeriod period;
        bool live;
        QString delta;
        QString message;
    };
    const Case cases[] = {
        {"a gain", progressTrendOf(91, 88.66, 2.34, u"up"_s), PerfTrendPeriod::h24, false, u"+2,3 pts"_s, {}},
        {"a loss", progressTrendOf(88, 89.5, -1.5, u"down"_s), PerfTrendPeriod::d7, false, u"\u22121,5 pts"_s, {}},
        {"flat", progressTrendOf(90, 90.05, -0.05, u"flat"_s), PerfTrendPeriod::h48, false, u"Stable"_s, {}},
        {"no figure at all", progressTrendOf({}, {}, {}, {}), PerfTrendPeriod::h24, false, {},
         u"Pas assez de données avec vent sur cette période."_s},
        {"no previous period", progressTrendOf(90, {}, {}, {}), PerfTrendPeriod::h24, false, {},
         u"Pas assez de données sur la période précédente pour comparer."_s},
        {"live without a live session", progressTrendOf(90, {}, {}, {}), PerfTrendPeriod::live, false, {},
         u"Aucune séance en cours."_s},
        {"live with one", progressTrendOf({}, {}, {}, {}), PerfTrendPeriod::live, true, {},
         u"Pas assez de données avec vent sur cette période."_s},
        {"a delta that is not a number", progressTrendOf(90, 80, std::nan(""), u"up"_s), PerfTrendPeriod::h24, false,
         u"— pts"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PerfProgressTexts::delta(c.trend), c.delta);
        EXPECT_EQ(PerfProgressTexts::trendMessage(c.trend, c.period, c.live), c.message);
    }
}

// Only one state is shown at a time: loading hides the counter, and a given message hides the
// count of missing days. The singular and plural texts differ in more than the number.
TEST(PerfProgressTexts, BusyWarningAndCells)
{
    EXPECT_EQ(PerfProgressTexts::busy(true, std::pair{3, 12}), u"Chargement de l’historique…"_s);
    EXPECT_EQ(PerfProgressTexts::busy(false, std::pair{3, 12}), u"Calcul automatique · 3/12"_s);
    EXPECT_EQ(PerfProgressTexts::busy(false, std::nullopt), QString());
    EXPECT_EQ(PerfProgressTexts::warning(u"Hors ligne"_s, 2), u"Hors ligne"_s);
    EXPECT_EQ(PerfProgressTexts::warning({}, 2), u"2 journées indisponibles : les résultats sont partiels."_s);
    EXPECT_EQ(PerfProgressTexts::warning({}, 1), u"1 journée indisponible : les résultats sont partiels."_s);
    EXPECT_EQ(PerfProgressTexts::warning({}, 0), QString());

    // Each limit belongs to the better colour: 95 is still #84cc16 and 84.99 falls to #ef4444. A
    // NaN fails every comparison and so ends in the last colour.
    const std::pair<double, const char *> colours[] = {{100, "#10b981"}, {99.99, "#84cc16"}, {95, "#84cc16"},
                                                       {90, "#f59e0b"}, {85, "#f97316"},    {84.99, "#ef4444"},
                                                       {std::nan(""), "#ef4444"}};
    for (const auto &[pct, hex] : colours)
        EXPECT_STREQ(PerfProgressTexts::cellHex(pct), hex) << pct;
    EXPECT_DOUBLE_EQ(PerfProgressTexts::cellOpacity(100, 100), 1);
    // The opacity grows faster than the share of the maximum: a quarter gives 0.675, which matches
    // 0.35 + 0.65 × √0.25, where a linear scale would give 0.5125. The floor of 0.35 keeps a
    // barely sailed cell visible.
    EXPECT_DOUBLE_EQ(PerfProgressTexts::cellOpacity(25, 100), 0.675);
    EXPECT_DOUBLE_EQ(PerfProgressTexts::cellOpacity(0, 1), 0.35);
    EXPECT_DOUBLE_EQ(PerfProgressTexts::cellOpacity(std::nan(""), 1), 0.35);
}

// Has no expectations on pixels: it passes if painting returns. The inputs are the ones that could
// divide by zero or scale by NaN: one day alone, so no time span, no day at all, a day and a value
// that are NaN, and an area of 3 by 3.
TEST(PerfProgressChartPaint, PaintsDaysAndNothingOddWithoutAFigure)
{
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    const std::vector<PerfAllureRow> rows = {{1'800'000'000'000, {{u"upwind"_s, 91}, {u"reach"_s, 97}}, {}},
                                             {1'800'086'400'000, {{u"upwind"_s, 93}, {u"downwind"_s, 88}}, {}},
                                             {std::nan(""), {{u"upwind"_s, std::nan("")}}, {}}};
    for (const std::span<const PerfAllureRow> shown : {std::span<const PerfAllureRow>(rows), std::span(rows).first(1),
                                                       std::span<const PerfAllureRow>()}) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PerfProgressChart::paintChart(painter, image.size(), shown);
        // The painter has to release the image before the next round fills it and opens another
        // painter on it.
        painter.end();
    }
    QPainter tiny(&image);
    PerfProgressChart::paintChart(tiny, QSizeF(3, 3), rows);
}

/** The progress tab's model over both stores on the stand-in server, on the five demo sessions. */
class PerfProgressModelTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        PerfStoreServerTest::SetUp();
        // Removes the remembered tab so that a choice left in the settings by another run can't
        // decide which tab opens.
        QSettings().remove(QLatin1String(PerformanceScreenModel::kTabKey));
        // The spy has to exist before start, or a signal sent during that call would be missed.
        QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
        screen.start();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
        settle();
    }

    // Binds the model to the stores and waits for the analysis to end. Both recorders are
    // connected before bind, because the first count can be told while bind is still running. The
    // final settle and spin let the texts derived from the last store change arrive.
    void analyse()
    {
        QObject::connect(&progress, &PerfProgressStore::analyzingChanged, &model,
                         [this] { told.push_back(progress.analyzing()); });
        model.bind({store, sessions, time.clock(), &progress}, std::nullopt, {});
        QObject::connect(&model, &PerfProgressModel::changed, &model, [this] {
            // The model signals many kinds of change, so a text is recorded only when it differs
            // from the last one.
            if (busy.isEmpty() || busy.last() != model.busyText())
                busy << model.busyText();
        });
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !progress.running(); }));
        settle();
        TestAsync::spin();
    }

    // Sums the time over the cells now shown, which gives the filter tests a single figure to
    // compare.
    [[nodiscard]] double coveredSeconds() const
    {
        double total = 0;
        for (const PerfCoverageCell &cell : model.coverage())
            total += cell.seconds;
        return total;
    }

    // The inherited client, clock and file thread exist before this member and outlive it, since
    // base members are built first and destroyed last. File work goes through offline, so it
    // doesn't run on the test's own thread.
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerformanceScreenModel::Services services{store, sessions, NetworkMonitor::shared()};
    PerformanceScreenModel screen{services};
    PerfProgressStore progress{time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    // Declared after the stores it is bound to, so it is destroyed before them.
    PerfProgressModel model;
    /** The model's counter texts as they changed; several days may land within one turn. */
    QStringList busy;
    /** Every count the store told, in order. */
    std::vector<std::optional<PerfProgressCount>> told;
};

TEST_F(PerfProgressModelTest, AnalysesTheDemoSessionsAndDescribesTheirCells)
{
    analyse();
    // The store tells each day as it is done, then the end of the run.
    const std::vector<std::optional<PerfProgressCount>> expected = {
        PerfProgressCount{0, 5}, PerfProgressCount{1, 5}, PerfProgressCount{2, 5},
        PerfProgressCount{3, 5}, PerfProgressCount{4, 5}, PerfProgressCount{5, 5}, std::nullopt};
    EXPECT_EQ(told, expected);
    // The counter shows the counts it was given, never going back, then leaves. How many of
    // them it shows depends on how many days finish within one turn of the event loop.
    EXPECT_EQ(busy.last(), QString());
    EXPECT_EQ(model.busyText(), QString());
    // Starts below zero so that a first count of 0 is accepted. Equal counts are allowed, but a
    // lower one fails.
    int last = -1;
    for (const QString &text : busy.filter(u"Calcul automatique · "_s)) {
        // Skips the dot and the space after it, so "Calcul automatique · 3/5" leaves "3/5".
        const QStringList parts = text.mid(text.indexOf(u'·') + 2).split(u'/');
        ASSERT_EQ(parts.size(), 2) << qPrintable(text);
        EXPECT_EQ(parts[1], u"5"_s) << qPrintable(text);
        const int done = parts[0].toInt();
        EXPECT_GE(done, last) << qPrintable(busy.join(u'|'));
        last = done;
    }
    EXPECT_EQ(progress.entries().size(), 5U);
    EXPECT_TRUE(QFileInfo::exists(PerfFiles::progressPath(folder(), std::nullopt, u"demo"_s)));
    // The key joins the source, the signature of the polar and the number of sessions. A change in
    // any of these makes it a different analysis.
    EXPECT_EQ(model.analysisKey(), u"demo-"_s + PerfProgress::polarSignature(store.workspace().reference) + u"-5"_s);
    EXPECT_FALSE(model.chartEmpty());
    EXPECT_TRUE(model.warningText().isEmpty());

    const PerfPolar &polar = store.workspace().reference;
    const int grid = int(polar.tws.size() * polar.twa.size());
    ASSERT_EQ(model.cells().size(), grid);
    ASSERT_FALSE(model.coverage().empty());
    EXPECT_TRUE(model.detailMuted());
    EXPECT_EQ(model.detailText(), QString::number(model.coverage().size()) + u" zones naviguées sur "_s
                                      + QString::number(grid) + u". Sélectionnez une case pour le détail."_s);

    const PerfCoverageCell sailed = model.coverage().front();
    model.toggleCell(sailed.w, sailed.a);
    EXPECT_FALSE(model.detailMuted());
    EXPECT_TRUE(model.detailText().startsWith(PerfMath::js(polar.tws[size_t(sailed.w)]) + u" kn · "_s
                                              + PerfMath::js(polar.twa[size_t(sailed.a)]) + u"° — "_s))
        << qPrintable(model.detailText());
    EXPECT_TRUE(model.detailText().endsWith(u" kn)."_s));
    // The rows of the table are angles and the wind speed varies fastest, so the position is a ×
    // number of speeds + w. With three speeds, w 1 and a 2 would be entry 7.
    const PerfCoverageCellRow cell = model.cells().at(sailed.a * int(polar.tws.size()) + sailed.w);
    EXPECT_EQ(cell.w, sailed.w);
    EXPECT_EQ(cell.a, sailed.a);
    EXPECT_TRUE(cell.sailed);
    EXPECT_TRUE(cell.text.endsWith(u'%'));
    EXPECT_TRUE(cell.name.contains(u" nœuds : "_s));
    // Toggling the selected cell again clears the selection, and the general text returns.
    model.toggleCell(sailed.w, sailed.a);
    EXPECT_TRUE(model.detailMuted());

    // A second model over the same file and sessions analyses nothing again.
    PerfProgressStore again{time.clock(), folder(),
                            [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerfProgressModel reopened;
    // Counts are told only while sessions are being analysed, so an empty spy shows that the
    // records were read from the file. It is connected before bind to catch a count from the first
    // moment.
    QSignalSpy counts(&again, &PerfProgressStore::analyzingChanged);
    reopened.bind({store, sessions, time.clock(), &again}, std::nullopt, {});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !again.running(); }));
    TestAsync::spin(); // the texts are derived once the store's changes of this turn are in
    EXPECT_EQ(counts.size(), 0);
    EXPECT_EQ(reopened.coverage(), model.coverage());
}

TEST_F(PerfProgressModelTest, TheFilterNarrowsTodayAndRefusesAnEndBeforeTheStart)
{
    analyse();
    const double all = coveredSeconds();
    // Without any covered time at the outset, the later checks that the filter narrows it would
    // mean nothing.
    ASSERT_GT(all, 0);
    const double day = 86'400'000;

    // The demo days lie in the past: a start day after the first narrows, today keeps none of them.
    model.setFrom(model.now() - 2 * day);
    model.setUseFrom(true);
    EXPECT_FALSE(model.todayMode());
    EXPECT_LT(coveredSeconds(), all);
    model.showToday();
    EXPECT_TRUE(model.todayMode());
    EXPECT_TRUE(model.useFrom()) << "today leaves the switches as they are";
    EXPECT_EQ(model.tableTitle(), u"Table de performance · aujourd’hui"_s);
    model.setUseUntil(true);
    EXPECT_FALSE(model.todayMode()) << "a switch leaves today";
    EXPECT_EQ(model.tableTitle(), u"Votre vitesse selon l’angle et la force du vent"_s);

    // The end now lies before the chosen start. The tab then shows nothing, as if there were no
    // data, and doesn't ignore one of the two bounds.
    model.setUntil(model.now() - 3 * day);
    EXPECT_TRUE(model.invalidRange());
    EXPECT_TRUE(model.coverage().empty());
    EXPECT_TRUE(model.chartEmpty());
    EXPECT_EQ(model.scoreText(), u"—"_s);
    EXPECT_EQ(model.trendMessage(), u"Pas assez de données avec vent sur cette période."_s);
    model.setPeriod(u"live"_s);
    EXPECT_EQ(model.trendMessage(), u"Aucune séance en cours."_s);

    model.showAllDates();
    EXPECT_FALSE(model.useFrom());
    EXPECT_FALSE(model.useUntil());
    EXPECT_FALSE(model.invalidRange());
    // The full total comes back, so filtering only changes what is shown and leaves the stored
    // records alone.
    EXPECT_DOUBLE_EQ(coveredSeconds(), all);
}

// The model recomputes on a 15-second beat of the test clock: nothing after 14 s, exactly one pass
// at 15 s. The second half shows that only a change of analysis key starts the analysis again, not
// each change of the workspace.
TEST_F(PerfProgressModelTest, TheClockReadsEveryFifteenSecondsAndAKeyChangeRunsAgain)
{
    analyse();
    const int before = model.recomputations();
    const double then = model.now();
    time.advance(std::chrono::seconds(14));
    TestAsync::spin();
    EXPECT_EQ(model.recomputations(), before);
    time.advance(std::chrono::seconds(1));
    TestAsync::spin();
    EXPECT_EQ(model.recomputations(), before + 1);
    EXPECT_DOUBLE_EQ(model.now(), then + 15'000);

    // A polar renamed keeps the key; another grid runs the analysis again for every session.
    PerfWorkspace workspace = store.workspace();
    workspace.reference.name = u"Renommée"_s;
    // The signature ignores the name, so the key is unchanged and no run starts. The check comes
    // straight after the call, with no spinning, because the model reacts within it.
    store.change(workspace);
    EXPECT_FALSE(progress.running());
    // Any change to a speed gives another signature, so the percentages stored for the old grid no
    // longer apply.
    workspace.reference.speeds[0][0] += 0.25;
    store.change(workspace);
    EXPECT_TRUE(progress.running());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !progress.running(); }));
    EXPECT_EQ(progress.entries().size(), 5U); // one record per session, for the new grid
    EXPECT_EQ(progress.entries().front()->polarSig, PerfProgress::polarSignature(workspace.reference));
}

namespace {

const QByteArray kProgressScene = R"(
import QtQuick
import PelorinLink.Performance
PerformanceScreen {}
)";

} // namespace

/** The progress tab on the screen offscreen, in each theme, over the demo sessions. */
class PerfProgressViewTest : public PerfProgressModelTest, public testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The stores must be attached before the scene is prepared, because the screen model
        // handed to the scene reads from them.
        PerfProgressModelTest::SetUp();
        m_scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        m_scene.tearDown();
        // Drops the tab setting once more, so that the progress tab chosen here doesn't carry over
        // into the tests that follow.
        QSettings().remove(QLatin1String(PerformanceScreenModel::kTabKey));
    }

    TestQuick::ThemedScene m_scene;
};

TEST_P(PerfProgressViewTest, FillsItsThreeCardsAsTheDaysAreAnalysed)
{
    screen.setTab(u"progress"_s);
    ASSERT_TRUE(m_scene.open(kProgressScene, {1200, 2000}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    QQuickItem *place = m_scene.item(u"progressPlace"_s);
    ASSERT_TRUE(place);
    // The scene creates its own progress model under this item. The fixture's model is never bound
    // in this test, so every check has to go through this one.
    auto *tab = place->findChild<PerfProgressModel *>();
    ASSERT_TRUE(tab);
    // The store may not be set when the tab is first built, so the wait asks for its presence
    // before asking whether it still runs.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return tab->store() && !tab->store()->running(); }));
    settle();
    m_scene.settle();
    EXPECT_FALSE(m_scene.item(u"workspacePending"_s));
    for (const char *shown : {"progressBase", "progressFilter", "progressPeriod", "progressConditions", "progressTable",
                              "progressAllures", "progressChart"}) {
        QQuickItem *item = m_scene.item(QString::fromLatin1(shown));
        ASSERT_TRUE(item) << shown;
        EXPECT_TRUE(item->isVisible()) << shown;
    }
    EXPECT_FALSE(m_scene.item(u"progressChartEmpty"_s));
    EXPECT_FALSE(m_scene.item(u"progressInvalidRange"_s));
    EXPECT_EQ(m_scene.text(u"progressDetail"_s), tab->detailText());
    const PerfPolar &polar = store.workspace().reference;
    // One item per grid position is expected, cells never sailed included.
    EXPECT_EQ(m_scene.items(u"progressCell"_s).size(), polar.tws.size() * polar.twa.size());
    m_scene.screenshot(u"performance"_s, u"progress"_s);

    // A start day after today empties the tab and says so.
    tab->setUseFrom(true);
    // Only the start is moved, one day ahead, so it lies after the end day and the range becomes
    // invalid once both switches are on.
    tab->setFrom(tab->now() + 86'400'000);
    tab->setUseUntil(true);
    m_scene.settle();
    ASSERT_TRUE(m_scene.item(u"progressInvalidRange"_s));
    EXPECT_TRUE(m_scene.item(u"progressChartEmpty"_s));
    EXPECT_TRUE(m_scene.item(u"progressFrom"_s));
    EXPECT_TRUE(m_scene.item(u"progressUntil"_s));
    m_scene.close(); // before the screen's model goes
}

// Runs the whole view test once per theme, with the theme's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Themes, PerfProgressViewTest, TestQuick::kThemes, TestQuick::themeName);
