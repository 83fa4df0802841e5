// The routes list, the analysis panel and the action bar offscreen in the three themes, over a
// store holding a calculation of two models and saved routings: driven by clicks and a long
// press, wide and narrow. Screenshots go to the build folder for a person to check.
#include "Routing/Results/RoutingResultTexts.h"
#include "Routing/Results/RoutingRouteAnalysisModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QColor>
#include <QtQuick/QQuickItem>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** The harness's route maker, for the rows built before a fixture exists. */
struct ViewRouteMaker : RoutingModelFixture
{
    using RoutingModelFixture::serviceRoute;
};

RtOptimizedRoute viewRoute(const QString &id, const QString &model, const QString &arrival, bool engine)
{
    RtOptimizedRoute route = ViewRouteMaker::serviceRoute(id, arrival);
    route.weatherModel = model;
    route.distanceNm = model == u"gfs"_s ? 27.1 : 29.1;
    route.durationH = model == u"gfs"_s ? 7.39 : 9.89;
    route.averageSogKn = 3.7;
    route.maxTwsKn = 18;
    route.maxGustKn = 24;
    route.maxWaveM = 1.4;
    route.engineH = engine ? 1.2 : 0;
    route.tackCount = 3;
    route.gybeCount = 1;
    route.comfortScore = 72;
    route.riskScore = 18;
    for (int i = 1; i < 4; ++i) {
        RtRoutePoint point = route.points.front();
        point.sogKn = 4 + i;
        point.engine = engine && i == 2;
        route.points.push_back(point);
    }
    route.waypointPassages = std::vector<RtWaypointPassage>{{47.6, -3.4, u"Pointe des Chats"_s, u"soft"_s, 0.5, 0.26,
                                                             u"2026-05-01T10:30:00Z"_s},
                                                            {47.5, -3.3, std::nullopt, std::nullopt, 0, 0, u"2026-05-01T11:10:00Z"_s}};
    RtRouteAnalysis &a = route.analysis;
    a.sailPercent = engine ? 84 : 100;
    a.motorPercent = engine ? 16 : 0;
    a.averageTwsKn = 12.4;
    a.averageGustKn = 16.2;
    a.averageWaveM = 0.9;
    a.averageCurrentKn = 0.4;
    a.pointOfSail = {{u"close_hauled"_s, u"Près"_s, 1.2, 16}, {u"beam_reach"_s, u"Travers"_s, 4.1, 56}, {u"running"_s, u"Vent"_s, 0, 0}};
    a.windBands = {{u"moderate"_s, u"Modéré"_s, 5.3, 72}, {u"fresh"_s, u"Soutenu"_s, 2.1, 28}};
    a.sogBands = {{u"sog_4_6"_s, u"4-6"_s, 6, 81}, {u"sog_6_8"_s, u"6-8"_s, 1.4, 19}};
    a.sailUsage = std::vector<RouteDistributionItem>{{u"sail:Génois"_s, u"Génois"_s, 5, 68}, {u"sail:Hors plage"_s, u"Hors plage"_s, 0.4, 6}};
    return route;
}

class RoutingResultsViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    RoutingResultsViewTest()
    {
        setArrival();
        model->currentRequest.set(*model->buildRequest(std::nullopt));
        model->result.set(serviceResult({viewRoute(u"gfs-r1"_s, u"gfs"_s, u"2026-05-01T14:23:34Z"_s, false),
                                         viewRoute(u"ecmwf-r1"_s, u"ecmwf_ifs"_s, u"2026-05-01T16:53:35Z"_s, true)}));
        model->routeNames.set({{u"gfs-r1"_s, u"GFS - Polaire 80%"_s}, {u"ecmwf-r1"_s, u"ECMWF - Polaire 80%"_s}});
        RtSavedRoute groix;
        groix.id = u"local-1"_s;
        groix.name = u"Groix par la passe de l’Ouest, retour par les Birvideaux et Belle-Île"_s;
        groix.result.routes = {viewRoute(u"s1"_s, u"arome"_s, u"2026-05-02T09:00:00Z"_s, false)};
        groix.result.routes.front().incomplete = true;
        groix.result.routes.front().remainingDistanceNm = 4.25;
        RtSavedRoute palais;
        palais.id = u"local-2"_s;
        palais.name = u"Le Palais"_s;
        palais.result.routes = {viewRoute(u"s2"_s, u"gfs"_s, u"2026-05-03T09:00:00Z"_s, true)};
        model->savedRoutes.set({groix, palais});
        RtWindyConfig windy;
        windy.enabled = true;
        model->windyConfig.set(windy);
        list = std::make_unique<RoutingRoutesListModel>(*model);
        analysis = std::make_unique<RoutingRouteAnalysisModel>(*model);
    }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    /** The list's rows from top to bottom. */
    std::vector<QQuickItem *> rows() const
    {
        TestAsync::spin();
        std::vector<QQuickItem *> found;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *under) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName() == u"routeRow"_s && child->isVisible())
                    found.push_back(child);
                visit(child);
            }
        };
        visit(m_scene.window()->contentItem());
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return found;
    }
    QQuickItem *openList(QSize size)
    {
        // the list draws no background of its own: the sheet that holds it does
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var list
    color: Theme.palette.panel
    RoutingRoutesList {
        anchors.fill: parent
        anchors.margins: 12
        list: root.list
    }
}
)";
        return m_scene.open(scene, size, {{u"list"_s, QVariant::fromValue(static_cast<QObject *>(list.get()))}});
    }
    void longPress(QQuickItem *target)
    {
        const QPoint at = target->mapToScene(QPointF(4, target->height() / 2)).toPoint();
        QTest::mousePress(m_scene.window(), Qt::LeftButton, {}, at);
        // the handler's own timer decides the long press; the event loop runs meanwhile
        EXPECT_TRUE(TestAsync::spinUntil([this] { return !list->editingId().isEmpty(); }, std::chrono::seconds(3)));
        QTest::mouseRelease(m_scene.window(), Qt::LeftButton, {}, at);
        TestAsync::spin();
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"routing-results"_s, view); }
    /** A route's own colour as the theme draws it, as the map does. */
    QColor drawn(const QString &hex) const
    {
        const QColor colour(hex);
        return GetParam().theme == PLPalette::Theme::NightRed ? PLPalette::resolve(GetParam().theme).nightOf(colour) : colour;
    }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<RoutingRoutesListModel> list;
    std::unique_ptr<RoutingRouteAnalysisModel> analysis;
};

TEST_P(RoutingResultsViewTest, TheListRenamesStarsHidesShowsAndDeletesByClicksAndALongPress)
{
    ASSERT_TRUE(openList(QSize(440, 560)));
    std::vector<QQuickItem *> shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    // the two routes of the calculation in their map colours, earliest arrival first
    const bool dark = GetParam().theme != PLPalette::Theme::Light;
    EXPECT_EQ(item(u"routeDot"_s, shown[0])->property("color").value<QColor>(), drawn(model->routeColor(u"gfs-r1"_s, dark)));
    EXPECT_EQ(item(u"routeDot"_s, shown[1])->property("color").value<QColor>(), drawn(model->routeColor(u"ecmwf-r1"_s, dark)));
    EXPECT_NE(model->routeColor(u"gfs-r1"_s, dark), model->routeColor(u"ecmwf-r1"_s, dark));
    EXPECT_EQ(m_scene.text(u"routeName"_s, shown[0]), u"GFS - Polaire 80%"_s);
    EXPECT_TRUE(item(u"subtitleEngine"_s, shown[1]));
    EXPECT_FALSE(item(u"subtitleEngine"_s, shown[0]));
    EXPECT_EQ(m_scene.text(u"subtitleArrival"_s, shown[2]), u"Prévisions jusqu’au 02/05/26 - 11h00 · reste 4,3 NM"_s);
    screenshot(u"list-wide"_s);
    m_scene.resize(QSize(300, 560));
    screenshot(u"list-narrow"_s);
    m_scene.resize(QSize(440, 560));

    // a long press on the second route's name renames it
    longPress(item(u"routeName"_s, rows()[1]));
    QQuickItem *field = item(u"renameField"_s);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), u"ECMWF - Polaire 80%"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Cap Groix"))
        QTest::keyClick(m_scene.window(), key);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    TestAsync::spin();
    EXPECT_EQ(model->routeNames.peek().at(u"ecmwf-r1"_s), u"Cap Groix"_s);
    EXPECT_EQ(m_scene.text(u"routeName"_s, rows()[1]), u"Cap Groix"_s);

    // starred: it becomes a saved routing of this computer
    m_scene.click(item(u"saveButton"_s, rows()[1]));
    TestAsync::spin();
    EXPECT_EQ(model->status.peek(), u"Routage enregistré sur cet appareil"_s);
    ASSERT_EQ(rows().size(), 4u);

    // a saved routing hidden, then shown again
    QQuickItem *groix = nullptr;
    for (QQuickItem *r : rows())
        if (item(u"routeName"_s, r)->property("text").toString().startsWith(u"Groix"_s))
            groix = r;
    ASSERT_TRUE(groix);
    m_scene.click(item(u"routeInfo"_s, groix));
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().at(u"local-1"_s));
    m_scene.click(item(u"visibilityButton"_s, groix));
    EXPECT_FALSE(model->visibleSavedRouteIds.peek().at(u"local-1"_s));
    EXPECT_EQ(item(u"visibilityButton"_s, groix)->property("symbol").toString(), u"eye.slash"_s);
    m_scene.click(item(u"visibilityButton"_s, groix));
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().at(u"local-1"_s));

    // deleted after the confirmation
    m_scene.click(item(u"deleteButton"_s, groix));
    QQuickItem *dialog = item(u"deleteConfirm"_s);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("isPresented").toBool());
    EXPECT_EQ(dialog->property("message").toString(), u"Groix par la passe de l’Ouest, retour par les Birvideaux et Belle-Île"_s);
    screenshot(u"list-delete"_s);
    m_scene.click(item(u"confirmButton"_s));
    m_scene.settle();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(std::none_of(model->savedRoutes.peek().begin(), model->savedRoutes.peek().end(),
                             [](const RtSavedRoute &s) { return s.id == u"local-1"_s; }));
}

TEST_P(RoutingResultsViewTest, TheDeleteConfirmationCoversTheWindowWhenTheListIsShort)
{
    // in the sidebar the list is only as tall as its rows, inside a clipped column
    const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var list
    color: Theme.palette.panel
    Item {
        x: 12; y: 40; width: 300; height: 150
        clip: true
        RoutingRoutesList {
            anchors.fill: parent
            list: root.list
        }
    }
}
)";
    model->result.set(std::nullopt); // the saved routings come first
    ASSERT_TRUE(m_scene.open(scene, QSize(900, 700), {{u"list"_s, QVariant::fromValue(static_cast<QObject *>(list.get()))}}));
    ASSERT_FALSE(rows().empty());
    m_scene.click(item(u"deleteButton"_s, rows().front()));
    m_scene.settle();
    QQuickItem *dialog = item(u"deleteConfirm"_s);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->property("isPresented").toBool());
    EXPECT_EQ(dialog->mapToScene({0, 0}), QPointF(0, 0));
    EXPECT_EQ(dialog->size(), QSizeF(900, 700)) << "the card is drawn over the window, not inside the list";
    screenshot(u"list-delete-short"_s);
    m_scene.click(item(u"cancelButton"_s));
    m_scene.settle();
    EXPECT_FALSE(dialog->property("isPresented").toBool());
}

TEST_P(RoutingResultsViewTest, CompareModeTicksTwoRoutesAndOpensTheComparison)
{
    ASSERT_TRUE(openList(QSize(440, 560)));
    m_scene.click(item(u"compareButton"_s));
    EXPECT_TRUE(item(u"compareHint"_s));
    EXPECT_FALSE(item(u"compareButton"_s)->isEnabled());
    m_scene.click(item(u"compareCheck"_s, rows()[0]));
    m_scene.click(item(u"compareCheck"_s, rows()[3]));
    EXPECT_EQ(item(u"compareButton"_s)->property("text").toString(), u"Comparer (2)"_s);
    screenshot(u"list-compare"_s);
    // the sheet is the screen's: the list only says it is wanted
    m_scene.click(item(u"compareButton"_s));
    EXPECT_TRUE(list->comparisonOpen());
    EXPECT_FALSE(item(u"placeholderSheet"_s)) << "the list shows a sheet of its own";
    list->setComparisonOpen(false);
    m_scene.click(item(u"cancelCompare"_s));
    EXPECT_FALSE(item(u"compareHint"_s));
}

TEST_P(RoutingResultsViewTest, ARefusedDeleteShowsTheStoresWordsAndKeepsTheRow)
{
    model->savedRoutes.edit([](std::vector<RtSavedRoute> &routes) { routes.front().id = u"sr-9"_s; });
    removeAnswer.value.reset();
    ASSERT_TRUE(openList(QSize(440, 560)));
    m_scene.click(item(u"deleteButton"_s, rows()[2]));
    m_scene.click(item(u"confirmButton"_s));
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"listNoticeText"_s), u"Suppression du routage impossible"_s);
    EXPECT_EQ(rows().size(), 4u);
    screenshot(u"list-refused"_s);
}

TEST_P(RoutingResultsViewTest, TheAnalysisPanelOpensItsCardsAndTheBarsFollowTheRoute)
{
    const QByteArray scene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var analysis
    color: Theme.palette.canvas
    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: column.implicitHeight
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10
            RtRouteAnalysisPanel {
                objectName: "analysisPanel"
                Layout.fillWidth: true
                analysis: root.analysis
                showActions: true
            }
            RoutingActionBar {
                objectName: "fullActions"
                Layout.fillWidth: true
                analysis: root.analysis
            }
        }
    }
    RoutingSheetPlaceholder {
        objectName: "roadbookSheet"
        title: "Roadbook"
        open: root.analysis.roadbookOpen
        onClosed: root.analysis.roadbookOpen = false
    }
}
)";
    ASSERT_TRUE(m_scene.open(scene, QSize(420, 1000), {{u"analysis"_s, QVariant::fromValue(static_cast<QObject *>(analysis.get()))}}));
    EXPECT_EQ(m_scene.text(u"panelName"_s), u"GFS - Polaire 80%"_s);
    EXPECT_EQ(m_scene.text(u"panelDistance"_s), u"27,1 NM · 7 h 23"_s);
    EXPECT_TRUE(item(u"routeDetails"_s));
    EXPECT_FALSE(item(u"distribution-wind"_s));
    EXPECT_TRUE(item(u"section-sails"_s));
    EXPECT_TRUE(item(u"windyTile"_s));
    EXPECT_TRUE(item(u"saveTile"_s, item(u"fullActions"_s)));
    EXPECT_FALSE(item(u"saveTile"_s, item(u"compactActions"_s))) << "the compact bar has no save element";

    m_scene.click(item(u"disclosure-wind"_s));
    m_scene.click(item(u"disclosure-sails"_s));
    EXPECT_TRUE(item(u"distribution-wind"_s));
    EXPECT_EQ(item(u"chevron"_s, item(u"disclosure-wind"_s))->property("rotation").toDouble(), 180);
    screenshot(u"analysis-wide"_s);
    m_scene.resize(QSize(280, 1000));
    screenshot(u"analysis-narrow"_s);

    m_scene.click(item(u"routeDisclosure"_s));
    EXPECT_FALSE(item(u"routeDetails"_s));
    EXPECT_TRUE(item(u"compactActions"_s)) << "closing the header card hides only the details";
    m_scene.click(item(u"disclosure-wind"_s));
    EXPECT_FALSE(item(u"distribution-wind"_s));

    // the roadbook opens its sheet's place
    m_scene.click(item(u"roadbookTile"_s, item(u"fullActions"_s)));
    EXPECT_TRUE(item(u"roadbookSheet"_s));
    m_scene.click(item(u"placeholderClose"_s));
    EXPECT_FALSE(analysis->roadbookOpen());

    // without its actions the header card has no bar
    item(u"analysisPanel"_s)->setProperty("showActions", false);
    EXPECT_FALSE(item(u"compactActions"_s));
    EXPECT_TRUE(item(u"panelDistance"_s));

    // a partial saved route: the GPX tile is disabled, the bar ends with the badge
    list->tap(2);
    TestAsync::spin();
    EXPECT_FALSE(item(u"gpxTile"_s)->isEnabled());
    EXPECT_EQ(analysis->gpxHelp(), u"GPX indisponible : routage partiel"_s);
    EXPECT_TRUE(item(u"savedBadge"_s));
    EXPECT_FALSE(item(u"saveTile"_s));
}

TEST_P(RoutingResultsViewTest, TheMenuOfASavedRoutingRenamesFromItsStoredName)
{
    model->savedRoutes.edit([](std::vector<RtSavedRoute> &routes) { routes.back().name = u"Best Match Le Palais"_s; });
    ASSERT_TRUE(openList(QSize(440, 560)));
    QQuickItem *palais = rows()[3];
    EXPECT_EQ(m_scene.text(u"routeName"_s, palais), u"GFS Le Palais"_s) << "the model's short name in place of Best Match";
    m_scene.click(item(u"routeInfo"_s, palais), Qt::RightButton);
    QQuickItem *rename = item(u"menuRename"_s);
    ASSERT_TRUE(rename);
    m_scene.click(rename);
    EXPECT_EQ(list->editingId(), u"local-2"_s);
    EXPECT_EQ(item(u"renameField"_s)->property("text").toString(), u"Best Match Le Palais"_s);
    screenshot(u"list-rename"_s);
}

TEST_P(RoutingResultsViewTest, ARowBeingRecalculatedTurnsItsSymbolAndACalculationDisablesRefreshAndRemove)
{
    ASSERT_TRUE(openList(QSize(440, 560)));
    model->recalculatingRouteId.set(u"ecmwf-r1"_s);
    model->loading.set(true);
    m_scene.settle(300);
    QQuickItem *refresh = item(u"refreshButton"_s, rows()[1]);
    EXPECT_EQ(refresh->property("label").toString(), u"Recalcul du routage en cours"_s);
    EXPECT_EQ(refresh->property("help").toString(), u"Recalcul en cours"_s);
    // an animator writes the rotation back only when it stops: its running state is what shows
    const auto spinning = [](QQuickItem *button) {
        QObject *spin = button->findChild<QObject *>(u"refreshSpin"_s);
        return spin && spin->property("running").toBool();
    };
    EXPECT_TRUE(spinning(refresh));
    EXPECT_FALSE(spinning(item(u"refreshButton"_s, rows()[0])));
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(item(u"removeButton"_s, rows()[0])->isEnabled());
    EXPECT_TRUE(item(u"saveButton"_s, rows()[0])->isEnabled());
    EXPECT_TRUE(item(u"visibilityButton"_s, rows()[2])->isEnabled());
    EXPECT_TRUE(item(u"deleteButton"_s, rows()[2])->isEnabled());

    model->recalculatingRouteId.set(std::nullopt);
    model->loading.set(false);
    m_scene.settle(100);
    EXPECT_FALSE(spinning(item(u"refreshButton"_s, rows()[1])));
    EXPECT_EQ(item(u"refreshButton"_s, rows()[1])->property("glyph").value<QQuickItem *>()->rotation(), 0);
    EXPECT_TRUE(item(u"refreshButton"_s, rows()[1])->isEnabled());
}

TEST_P(RoutingResultsViewTest, EveryTileDrawsItsSymbolWithinItselfWhenWindyArrivesWhileTheBarIsHidden)
{
    // the screen opens before the account's Windy configuration has answered, and the bars wait
    // hidden for a route to show
    model->windyConfig.set(std::nullopt);
    const QByteArray scene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var analysis
    property bool shown: true
    color: Theme.palette.canvas
    // as in the screen's analysis column: hidden, the column is given no width
    ColumnLayout {
        objectName: "bars"
        visible: root.shown
        x: 12
        y: 12
        width: (root.shown ? root.width : 0) - 24
        height: root.height - 24
        RoutingActionBar {
            objectName: "fullActions"
            Layout.fillWidth: true
            analysis: root.analysis
        }
        RoutingActionBar {
            objectName: "compactActions"
            Layout.fillWidth: true
            analysis: root.analysis
            compact: true
        }
        Item { Layout.fillHeight: true }
    }
}
)";
    QQuickItem *root =
        m_scene.open(scene, QSize(420, 200), {{u"analysis"_s, QVariant::fromValue(static_cast<QObject *>(analysis.get()))}});
    ASSERT_TRUE(root);
    (void)m_scene.grab();
    EXPECT_FALSE(item(u"windyTile"_s));
    root->setProperty("shown", false);
    (void)m_scene.grab();
    RtWindyConfig windy;
    windy.enabled = true;
    model->windyConfig.set(windy);
    TestAsync::spin();
    (void)m_scene.grab();
    root->setProperty("shown", true);
    (void)m_scene.grab();
    screenshot(u"actions-windy-late"_s);

    for (const QString &bar : {u"fullActions"_s, u"compactActions"_s}) {
        QStringList names{u"roadbookTile"_s, u"navigationTile"_s, u"gpxTile"_s, u"windyTile"_s};
        if (bar == u"fullActions"_s)
            names.append(u"saveTile"_s);
        std::vector<QQuickItem *> tiles;
        for (const QString &name : names) {
            QQuickItem *tile = item(name, item(bar));
            ASSERT_TRUE(tile) << bar.toStdString() << " " << name.toStdString();
            tiles.push_back(tile);
        }
        // side by side in order, each drawing its symbol within itself, the last within the bar
        double previousRight = -1;
        const QRectF barBox = item(bar)->mapRectToScene(QRectF(0, 0, item(bar)->width(), item(bar)->height()));
        EXPECT_LE(tiles.back()->mapRectToScene(QRectF(0, 0, tiles.back()->width(), 1)).right(), barBox.right() + 0.5);
        for (QQuickItem *tile : tiles) {
            const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            EXPECT_GT(box.width(), 20) << bar.toStdString() << " " << tile->objectName().toStdString();
            EXPECT_GE(box.left(), previousRight) << bar.toStdString() << " " << tile->objectName().toStdString();
            previousRight = box.right();
            QQuickItem *symbol = item(u"tileSymbol"_s, tile);
            ASSERT_TRUE(symbol);
            const QRectF glyph = symbol->mapRectToScene(QRectF(0, 0, symbol->width(), symbol->height()));
            EXPECT_TRUE(box.contains(glyph.center()) && glyph.left() >= box.left() && glyph.right() <= box.right())
                << bar.toStdString() << " " << tile->objectName().toStdString() << ": symbol at " << glyph.left() << "–"
                << glyph.right() << ", tile " << box.left() << "–" << box.right();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingResultsViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
