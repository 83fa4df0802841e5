// The roadbook sheet offscreen in the three themes: the table when the sheet is 700 points wide
// or more, the list of opening rows below, a switch between them in the middle of an export,
// "CSV" through the save panel, the error of a refused write, and "Fermer".
#include "Routing/Results/RtRoadbook.h"
#include "Routing/Results/RtRoadbookModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Support/ThemedScene.h"

#include <QtGui/QColor>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Must be the same instant as the route's departure below, because the points' times are counted
// from it.
const qint64 kViewDepartureMs = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

/** Three hours ten minutes, a point every ten: sails, the engine, a tack on a step, no gust at the end. */
RtOptimizedRoute roadbookViewRoute()
{
    // At the default 30-minute step, row r of the roadbook is point 3 * (r + 1): rows 0 to 5 are
    // points 3, 6, 9, 12, 15 and 18. The features below are placed by that rule, so moving one to
    // another point can take it out of the table.
    RtOptimizedRoute route;
    route.id = u"gfs-r1"_s;
    route.departure = u"2026-05-01T08:00:00.000Z"_s;
    route.arrival = u"2026-05-01T11:10:00.000Z"_s;
    for (int i = 0; i <= 19; ++i) {
        RtRoutePoint p;
        p.time = RtISO8601::string(kViewDepartureMs + qint64(i) * 10 * 60'000);
        // Row 0 is point 3: 47.6 - 0.06 = 47.54, which reads 47°32,400 N.
        p.lat = 47.6 - 0.02 * i;
        p.lon = -3.4 - 0.01 * i;
        p.headingDeg = 200 + 2 * i;
        p.cogDeg = 203 + 2 * i;
        p.stwKn = 4.2 + 0.2 * i;
        p.sogKn = 4.6 + 0.2 * i;
        p.twsKn = 8 + i;
        // Empty from point 16 on, which among the rows touches only the last, point 18.
        p.gustKn = i > 15 ? std::nullopt : std::optional(12.0 + i);
        p.twdFromDeg = 300;
        p.twaDeg = 45 + 7 * i;
        p.waveM = 0.6 + 0.05 * i;
        p.currentKn = i % 4 ? std::optional(0.3) : std::nullopt;
        // Of points 7 to 9 only the last falls on a step, as row 2.
        p.engine = i >= 7 && i <= 9;
        p.sail = i < 4 ? u"Génois"_s : i < 13 ? u"Spi asymétrique"_s : u"Hors plage"_s;
        // Point 6 is the step at +1 h, row 1. On a point between two steps the tack would not
        // show.
        p.manoeuvre = i == 6 ? std::optional(u"tack"_s) : std::nullopt;
        route.points.push_back(p);
    }
    return route;
}

// Walks the visual tree depth first and collects the URL of each item whose QML context comes from
// Qt Quick Controls, so that a test can require that none is used. The item must not be null.
void roadbookStockItems(QQuickItem *item, QStringList &stock)
{
    // Null for an item that has no QML context. Its children are still visited.
    if (const QQmlContext *context = qmlContext(item)) {
        const QString url = context->baseUrl().toString();
        if (url.contains(u"/QtQuick/Controls/"_s))
            stock.append(url);
    }
    for (QQuickItem *child : item->childItems())
        roadbookStockItems(child, stock);
}

// Puts a roadbook model over the routing model and stands in for both of its services, the save
// panel and the file writer, so an export can be held open, completed or refused without touching
// the disk. Each test runs once per theme.
class RtRoadbookViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    RtRoadbookViewTest()
    {
        model->result.set(serviceResult({roadbookViewRoute()}));
        roadbook = std::make_unique<RtRoadbookModel>(
            *model, RtRoadbookModel::Services{
                        [this](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
                            // The panel's callback is kept and not called, which leaves the export
                            // pending until answerPanel runs.
                            proposedName = name;
                            answer = std::move(done);
                        },
                        [this](const QString &, const QByteArray &bytes) {
                            // Counts characters of the decoded text, not bytes, and does so for a
                            // refused write as well.
                            written = QString::fromUtf8(bytes).size();
                            return !refuse;
                        }});
        roadbook->setActive(true);
    }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    // The scene shows the roadbook through a plain pointer, and roadbook is declared after
    // m_scene, so it would be destroyed first. Closing the scene here, before the members go,
    // keeps the view from outliving its model.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    QQuickItem *open(QSize size)
    {
        // The wrapper counts the close requests in a property, which the test reads back from the
        // root item.
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Routing
RtRoadbookView {
    property int closes: 0
    onCloseRequested: closes += 1
}
)";
        return m_scene.open(scene, size, {{u"roadbook"_s, QVariant::fromValue(static_cast<QObject *>(roadbook.get()))}});
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    // Plays the user's answer to the save panel and waits for the export to end. An ASSERT in here
    // leaves only this helper, so the calling test carries on after a failure.
    void answerPanel(const std::optional<QString> &path)
    {
        ASSERT_TRUE(answer);
        // Taken out and cleared before it runs, so one answer cannot be given twice, and a panel
        // opened from within the callback would keep its own.
        FileDialogs::Done done = std::move(answer);
        answer = nullptr;
        done(path);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !roadbook->exporting(); }));
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"routing-roadbook"_s, view); }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<RtRoadbookModel> roadbook;
    QString proposedName;
    // Set from the opening of the panel until answerPanel takes it.
    FileDialogs::Done answer;
    // Atomic, like the flag below, so that the writer may run on another thread than the test.
    std::atomic<qsizetype> written = 0;
    std::atomic<bool> refuse = false;
};

// One long scenario whose steps build on each other: the export started in the table is answered
// only after two trips to the list, and the row opened in between has to stay open.
TEST_P(RtRoadbookViewTest, WideTableNarrowListAndTheExportAcrossTheSwitch)
{
    QQuickItem *root = open(QSize(1100, 640));
    ASSERT_TRUE(root);
    QStringList stock;
    roadbookStockItems(m_scene.window()->contentItem(), stock);
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));

    EXPECT_EQ(m_scene.text(u"roadbookTitle"_s), u"Roadbook"_s);
    EXPECT_EQ(m_scene.text(u"roadbookSubtitle"_s), u"Une ligne par isochrone · pas de 30 min · 6 points"_s);
    ASSERT_TRUE(item(u"roadbookTable"_s));
    EXPECT_FALSE(item(u"roadbookList"_s));
    EXPECT_EQ(m_scene.text(u"roadbookCell_0_0"_s), u"+30 min"_s);
    EXPECT_EQ(m_scene.text(u"roadbookCell_5_0"_s), u"+3 h"_s);
    EXPECT_EQ(m_scene.text(u"roadbookCell_0_2"_s), u"47°32,400 N  003°25,800 W"_s);
    // the last columns lie beyond the viewport by as much as the faces are wide: the table
    // shows what its model holds there
    EXPECT_EQ(roadbook->index(5, 12).data(Qt::DisplayRole).toString(), u"—"_s) << "no gust at the arrival";
    // Row 2 is the step at +1 h 30 min, the one under engine.
    QQuickItem *engine = item(u"roadbookCell_2_3"_s);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->property("text").toString(), u"Moteur"_s);
    // The exact colour is not required in the night red theme.
    if (GetParam().theme != PLPalette::Theme::NightRed) {
        EXPECT_EQ(engine->property("color").value<QColor>(), QColor(u"#8b5cf6"_s));
    }
    screenshot(u"table"_s);

    // the table scrolls sideways, its header with it
    QQuickItem *table = item(u"roadbookRows"_s);
    QQuickItem *header = item(u"roadbookHeader"_s);
    ASSERT_TRUE(table && header);
    // Read before scrolling, as the reference for how far the header moves.
    const double headerX = header->x();
    // Still above 700, so the table stays, but too narrow for its columns.
    m_scene.resize(QSize(760, 640));
    ASSERT_GT(table->property("contentWidth").toDouble(), table->width()) << "the columns fit: nothing to scroll";
    // The furthest the content can scroll sideways, which brings the last column into view.
    const double end = table->property("contentWidth").toDouble() - table->width();
    table->setProperty("contentX", end);
    TestAsync::spin();
    EXPECT_DOUBLE_EQ(header->x(), headerX - end) << "the header stayed behind its columns";
    EXPECT_EQ(m_scene.text(u"roadbookCell_1_15"_s), u"Virement"_s) << "the tack at +1 h";
    screenshot(u"table-narrower"_s);
    // Back to the left edge, so the later steps do not start from a scrolled table.
    table->setProperty("contentX", 0.0);

    // an export waiting for its panel lives through the switch to the list and back
    m_scene.click(item(u"roadbookExport"_s));
    // The name carries the day of the route's departure.
    EXPECT_EQ(proposedName, u"pelorin-route-sailing-2026-05-01.csv"_s);
    EXPECT_FALSE(item(u"roadbookExport"_s)->isEnabled());
    m_scene.resize(QSize(560, 760));
    EXPECT_FALSE(item(u"roadbookTable"_s));
    ASSERT_TRUE(item(u"roadbookList"_s));
    EXPECT_TRUE(roadbook->exporting());
    EXPECT_FALSE(item(u"roadbookExport"_s)->isEnabled());

    // the rows open on a click, and stay open across a switch
    EXPECT_FALSE(item(u"roadbookDetails"_s)) << "rows start closed";
    m_scene.click(item(u"roadbookRow_1"_s));
    QQuickItem *details = item(u"roadbookDetails"_s);
    ASSERT_TRUE(details);
    // The first value of the opened row is its position. Row 1 is point 6, at 47.48 and -3.46, and
    // 0.48 * 60 gives 28,800.
    EXPECT_EQ(m_scene.text(u"rowValue"_s, details), u"47°28,800 N  003°27,600 W"_s);
    EXPECT_EQ(m_scene.text(u"roadbookElapsed"_s, item(u"roadbookRow_0"_s)), u"+30 min"_s);
    screenshot(u"list"_s);
    m_scene.resize(QSize(1100, 640));
    ASSERT_TRUE(item(u"roadbookTable"_s));
    m_scene.resize(QSize(560, 760));
    EXPECT_TRUE(item(u"roadbookDetails"_s)) << "the opened row closed in the switch";

    answerPanel(u"/tmp/ignored.csv"_s);
    EXPECT_GT(written.load(), 0);
    EXPECT_TRUE(item(u"roadbookExport"_s)->isEnabled());
    EXPECT_FALSE(item(u"roadbookError"_s));

    // a refused write says so, and the sheet stays
    refuse = true;
    // The refusal is set before this click, so the second export is sure to meet it.
    m_scene.click(item(u"roadbookExport"_s));
    answerPanel(u"/tmp/ignored.csv"_s);
    ASSERT_TRUE(item(u"roadbookError"_s));
    EXPECT_EQ(m_scene.text(u"roadbookErrorText"_s), RtRoadbookModel::kWriteFailedText);
    screenshot(u"list-error"_s);
    m_scene.click(item(u"roadbookErrorDismiss"_s));
    EXPECT_FALSE(item(u"roadbookError"_s));

    m_scene.click(item(u"roadbookClose"_s));
    EXPECT_EQ(root->property("closes").toInt(), 1);
}

TEST_P(RtRoadbookViewTest, WithoutRowsTheTableKeepsItsHeaderAndTheListIsEmpty)
{
    // An interval other than 30 shows in the subtitle that the step comes from the current
    // request.
    RoutingRequest request;
    request.options.isochroneIntervalMinutes = 5;
    model->currentRequest.set(request);
    RtOptimizedRoute shortRoute = roadbookViewRoute();
    // With the departure alone there is no later step, hence no row.
    shortRoute.points.resize(1);
    model->result.set(serviceResult({shortRoute}));
    ASSERT_TRUE(open(QSize(1100, 500)));
    EXPECT_EQ(m_scene.text(u"roadbookSubtitle"_s), u"Une ligne par isochrone · pas de 5 min · 0 point"_s);
    EXPECT_TRUE(item(u"roadbookHeader"_s));
    EXPECT_TRUE(item(u"roadbookDivider"_s));
    EXPECT_FALSE(item(u"roadbookCell_0_0"_s));
    EXPECT_TRUE(item(u"roadbookExport"_s)->isEnabled()) << "the whole route still exports";
    screenshot(u"empty"_s);
    m_scene.resize(QSize(500, 500));
    EXPECT_FALSE(item(u"roadbookRow_0"_s));
}

// 50,000 points a minute apart at a 5-minute step: 10,000 rows, of which only those in sight are made.
// At the sheet's 1180 points every column shows without scrolling sideways; narrower, the
// columns scroll and the scroll bar keeps to a strip of its own below the last row.
TEST_P(RtRoadbookViewTest, EveryColumnAt1180PointsAndTheScrollBarClearOfTheFigures)
{
    ASSERT_TRUE(open(QSize(1180, 640)));
    QQuickItem *table = item(u"roadbookRows"_s);
    ASSERT_TRUE(table);
    (void)m_scene.grab();
    EXPECT_LE(table->property("contentWidth").toDouble(), table->width());
    // 6 is the least spacing. Any room left over at this width may widen it, while the narrow
    // table below must come down to exactly 6.
    EXPECT_GE(table->property("columnSpacing").toDouble(), 6);
    // and whole: no figure, date or position is cut
    for (int column = 0; column < RtRoadbook::kColumnCount; ++column) {
        QQuickItem *cell = item(u"roadbookCell_0_"_s + QString::number(column));
        ASSERT_TRUE(cell) << column;
        // A text's implicit width is what it would need uncut, so a larger value than the cell's
        // width means it is clipped. The half point allows for rounding.
        EXPECT_LE(cell->implicitWidth(), cell->width() + 0.5)
            << column << ": " << qPrintable(cell->property("text").toString());
    }
    screenshot(u"table-1180"_s);

    m_scene.resize(QSize(760, 640));
    (void)m_scene.grab();
    ASSERT_TRUE(item(u"roadbookTable"_s));
    EXPECT_GT(table->property("contentWidth").toDouble(), table->width());
    EXPECT_EQ(table->property("columnSpacing").toDouble(), 6) << "the columns as close as they come";
    QQuickItem *bar = item(u"roadbookColumnsBar"_s);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GE(table->property("bottomMargin").toDouble(), bar->height());
    // The last of the six rows.
    QQuickItem *lastRow = item(u"roadbookCell_5_0"_s);
    ASSERT_TRUE(lastRow);
    // The cell's own rectangle starts at 0, 0, so it is mapped into the table before it is
    // compared with the bar.
    const QRectF cell = lastRow->mapRectToItem(table, QRectF(0, 0, lastRow->width(), lastRow->height()));
    EXPECT_LE(cell.bottom(), bar->y()) << "the last row lies above the scroll bar";
    screenshot(u"table-narrow-scrolled"_s);
}

TEST_P(RtRoadbookViewTest, ALongRouteScrollsToItsLastRow)
{
    RoutingRequest request;
    request.options.isochroneIntervalMinutes = 5;
    model->currentRequest.set(request);
    RtOptimizedRoute longRoute = roadbookViewRoute();
    // A copy, because the points it comes from are cleared on the next line.
    const RtRoutePoint sample = longRoute.points.front();
    longRoute.points.clear();
    // The last point lies at 49,999 minutes, so at 5 minutes there are 9999 steps and not 10,000.
    // The last is 49,995 minutes, +833 h 15 min, in row 9998.
    for (int i = 0; i < 50'000; ++i) {
        RtRoutePoint p = sample;
        p.time = RtISO8601::string(kViewDepartureMs + qint64(i) * 60'000);
        p.lat = 40 + i * 1e-4;
        longRoute.points.push_back(p);
    }
    model->result.set(serviceResult({longRoute}));
    ASSERT_TRUE(open(QSize(1100, 640)));
    EXPECT_EQ(m_scene.text(u"roadbookSubtitle"_s), u"Une ligne par isochrone · pas de 5 min · 9999 points"_s);
    QQuickItem *table = item(u"roadbookRows"_s);
    ASSERT_TRUE(table);
    for (int step = 0; step < 3; ++step) { // the height is an estimate until the last rows are in sight
        table->setProperty("contentY", table->property("contentHeight").toDouble() - table->height());
        (void)m_scene.grab(); // the table lays its rows out when the window draws
    }
    EXPECT_EQ(m_scene.text(u"roadbookCell_9998_0"_s), u"+833 h 15 min"_s);
    EXPECT_FALSE(item(u"roadbookCell_0_0"_s)) << "rows out of sight stay unmade";
    screenshot(u"long-route-end"_s);
    m_scene.resize(QSize(560, 640));
    QQuickItem *list = item(u"roadbookList"_s);
    ASSERT_TRUE(list);
    // The list counts all its rows, whether or not their items have been made.
    EXPECT_EQ(list->property("count").toInt(), 9999);
}

// Runs every test of the fixture once for each theme, with the theme in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, RtRoadbookViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
