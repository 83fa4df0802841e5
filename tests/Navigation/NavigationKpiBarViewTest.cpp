// The instrument bar, the readings placed on the map and the trend sheet offscreen in the
// three themes, in one scene each: the tiles and dials of a set bar, a tap opening the trend
// sheet of the course with its figures across north, readings of the map with their colours,
// and the refused move onto a full map. Screenshots go to the build folder for a person to check.
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiCatalog.h"
#include "Navigation/NavigationModel.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryModels.h"
#include "Shared/TelemetryStore.h"

#include "Support/ThemedScene.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The scene stands in for the page around the bar. KpiColumn does not change its own show and
// wide: it asks through its signals and the scene writes the values back, so without the two
// handlers its buttons would have no effect. The trend sheet follows navigation.trendKpi, which is
// the single state for open, closed and which KPI. The map is 1000 wide, and the size of the
// readings' text is worked out from that.
const char kBarScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Navigation

Rectangle {
    id: scene
    required property var navigation
    property bool show: true
    property bool wide: true
    width: 1000
    height: 700
    color: Theme.palette.canvas

    Rectangle {
        id: map
        objectName: "map"
        x: 0; y: 0; width: 1000; height: 700
        color: Theme.dark ? "#10202c" : "#b8d4e6"
        MapReadingsLayer {
            anchors.fill: parent
            navigation: scene.navigation
            mapSize: Qt.size(width, height)
            orientation: "landscape"
        }
    }
    KpiColumn {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        navigation: scene.navigation
        show: scene.show
        wide: scene.wide
        mapHeight: 700
        onShowRequested: value => scene.show = value
        onWideRequested: value => scene.wide = value
    }
    KpiTrendSheet {
        visible: scene.navigation.trendKpi !== ""
        kpi: scene.navigation.trendKpi
        x: 16
        y: parent.height - height - 16
        onDismissed: scene.navigation.trendKpi = ""
    }
}
)";

// Each case runs once per theme. The stores it touches are shared by the whole process, so SetUp()
// and TearDown() bracket the theme, the telemetry and the map readings, while each test resets the
// preferences it needs at its start.
class NavigationKpiBarViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        ThemeStore::shared().setReduceMotion(true);
        ThemeStore::shared().setPreference(GetParam().preference);
        // Lets the engine resolve the PelorinLink modules the scenes import from the program's
        // resources.
        m_engine.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    void TearDown() override
    {
        // The window goes first, while the driver is still installed and before the stores are
        // reset, so no item on screen reacts to the changes below.
        m_window.reset();
        m_driver.uninstall();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
        TelemetryStore::shared().reset(); // sail() fed the program's store
        // The readings placed on the map live in the program's synced interface state, which
        // the next case of this process reads: take them all off.
        MapReadingsStore readings;
        // Landscape is enough because the tests place their readings in that orientation only.
        for (const MapReading &reading : readings.readings(MapOrientation::landscape))
            readings.remove(reading.id, MapOrientation::landscape);
    }
    QQuickItem *item(const QString &name) const
    {
        // Pending events run before the search, so the item found reflects what the test has just
        // changed. Look an item up again after a change that may rebuild it, rather than keeping
        // the pointer.
        TestAsync::spin();
        return TestQuick::findItem(m_window->contentItem(), name, true);
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : u"<none>"_s;
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        // This assertion leaves click() only, not the calling test, which goes on to its next line
        // with the failure recorded.
        ASSERT_TRUE(target);
        // The click is sent in window coordinates, so the centre is mapped through whatever
        // parents, offsets and scrolling the item has.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), button, {}, centre.toPoint());
        TestAsync::spin();
    }
    /** A property of the item named `name` under `under`; invalid, and a failure, when there is none. */
    static QVariant childProperty(QQuickItem *under, const QString &name, const char *property)
    {
        // A null parent is reported the same way as a missing child, so lookups can be nested
        // without a check in between.
        QQuickItem *found = under ? TestQuick::findItem(under, name) : nullptr;
        if (!found) {
            ADD_FAILURE() << "no " << name.toStdString();
            return {};
        }
        return found->property(property);
    }
    QImage grab()
    {
        TestAsync::spin();
        // Animations advance by the driver's steps and not by real time: 63 steps of 16 ms make
        // 1008 ms, enough to pass one second. The spin before lets waiting changes start their
        // animations, and the one after lets their results reach the items before the window is
        // grabbed.
        for (int elapsed = 0; elapsed < 1000; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
        return m_window->grabWindow();
    }
    void save(const QImage &image, const QString &view)
    {
        ASSERT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // The theme is part of the file name, so the runs of one test do not overwrite each
        // other's pictures.
        const QString file = dir + u"/kpibar-"_s + view + u'-' + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }
    /** Twenty minutes of the boat every ten seconds, course and wind swinging across north. */
    static void sail()
    {
        TelemetryStore &telemetry = TelemetryStore::shared();
        // 120 points ten seconds apart make the twenty minutes. The clock moves after each point
        // is taken, so the last one is ten seconds old when the function returns.
        for (int i = 0; i < 120; ++i) {
            TelemetryPoint point;
            point.ts = Clock::shared().epochMs();
            point.lat = 47.8;
            point.lng = -3.9;
            point.sog = 6 + (i % 10) * 0.1;
            // The last index, 119, is odd, so the boat ends on 350; the compass checks rely on
            // this. The two courses lie 20 degrees apart across north, where a plain average would
            // give 180.
            point.cog = i % 2 ? 350 : 10;
            point.heading = 7.4;
            point.tws = 14 + (i % 7) * 0.3;
            point.twd = i % 2 ? 355 : 5;
            point.awa = 35;
            point.aws = 12.34;
            telemetry.takePoint(point);
            Clock::shared().advance(10s);
        }
    }

    // Members are destroyed in reverse order, so the window goes before the driver and the engine
    // its items need, and the virtual time outlasts them all. Keep this order when adding a
    // member.
    TestAsync::VirtualTime m_time;
    QQmlEngine m_engine;
    TestQuick::SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
};

// The preference lists what is hidden, not what is shown. Building it from the whole catalogue
// keeps a KPI added there later from slipping into a test's bar.
QStringList hiddenExcept(const QStringList &kept)
{
    QStringList hidden;
    for (const KpiDefinition &definition : KpiCatalog::all()) {
        if (!kept.contains(definition.id))
            hidden.append(definition.id);
    }
    return hidden;
}

} // namespace

TEST_P(NavigationKpiBarViewTest, BarReadingsAndTrendSheetInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    const QStringList bar{u"widget_wind"_s, u"widget_compass"_s, u"cog"_s, u"sog"_s, u"tws"_s, u"twd"_s, u"widget_wind_chart"_s};
    PreferencesStore &preferences = PreferencesStore::shared();
    // Starts from empty settings, because the previous case of this process left its own in the
    // shared store.
    preferences.setSettings({});
    preferences.set(u"kpiOrder"_s, bar);
    preferences.set(u"hiddenKpis"_s, hiddenExcept(bar));
    // setSettings() takes the complete settings, so the order and hidden list just stored are read
    // back and the colour is added to them.
    PreferencesStore::Settings settings = preferences.settings();
    settings.insert_or_assign(u"kpiColors"_s, JSONValue::object({{"tws", "#e8590c"}}));
    preferences.setSettings(settings);
    sail();

    NavigationModel navigation;
    MapReadingsStore &readings = *navigation.readings();
    readings.setHidden(false);
    for (const MapReading &reading : readings.readings(MapOrientation::landscape))
        readings.remove(reading.id, MapOrientation::landscape);
    // Positions are fractions of the map and the last argument is the text size before scaling to
    // the map. The order of these three calls matters, as the readings are fetched below by index.
    ASSERT_TRUE(readings.add(u"sog"_s, 0.3, 0.2, MapOrientation::landscape, 52));
    ASSERT_TRUE(readings.add(u"tws"_s, 0.55, 0.4, MapOrientation::landscape, 36));
    // No KPI has the id "zz"; the store accepts it all the same, and the layer has to show
    // something for it.
    ASSERT_TRUE(readings.add(u"zz"_s, 0.5, 0.15, MapOrientation::landscape, 24));
    // This is the id of the "tws" reading, the second one added. It has no colour set on the
    // reading, so it must take the one from kpiColors; the "sog" reading is the one recoloured on
    // the next line.
    const QString ownColour = readings.readings(MapOrientation::landscape).at(1).id;
    readings.recolor(readings.readings(MapOrientation::landscape).front().id, u"#2f9e44"_s, MapOrientation::landscape);

    // Declared after the navigation model, so it runs before that model is destroyed, also when an
    // ASSERT leaves the test early. TearDown() would be too late, since the items bound to the
    // model would outlive it.
    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });
    QQmlComponent component(&m_engine);
    component.setData(kBarScene, QUrl(u"qrc:/scene/KpiBarScene.qml"_s));
    auto *view = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"navigation"_s, QVariant::fromValue(&navigation)}}));
    ASSERT_NE(view, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 700);
    // The two parents do different work: the QObject parent makes the window's content item own
    // the view and delete it, and the parent item on the next line puts it in the drawn tree.
    view->setParent(m_window->contentItem());
    view->setParentItem(m_window->contentItem());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    // The bar: its tiles in order, two columns, the dials from the live boat.
    for (const QString &key : bar)
        EXPECT_NE(item(u"barTile_"_s + key), nullptr) << key.toStdString();
    EXPECT_EQ(childProperty(m_window->contentItem(), u"barGrid"_s, "width").toDouble(), 274);
    EXPECT_EQ(text(u"dialCaption"_s), u"TWA"_s);
    // The dials name their parts alike, so the compass is searched under its own tile; a search
    // from the window found the wind dial's caption above.
    QQuickItem *compass = item(u"barTile_widget_compass"_s);
    EXPECT_EQ(childProperty(compass, u"dialValue"_s, "text").toString(), u"350°"_s) << "the last course";
    EXPECT_EQ(childProperty(compass, u"dialCaption"_s, "color").value<QColor>(), palette.inkMuted);

    // The readings: the catalogue label or the id in capitals, the own colour, the KPI's colour.
    EXPECT_EQ(childProperty(item(u"reading_"_s + ownColour), u"readingValue"_s, "color").value<QColor>(),
              QColor(u"#e8590c"_s));
    QQuickItem *unknown = item(u"reading_"_s + readings.readings(MapOrientation::landscape).at(2).id);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(childProperty(unknown, u"readingLabel"_s, "text").toString(), u"ZZ"_s);
    EXPECT_EQ(childProperty(unknown, u"readingValue"_s, "font").value<QFont>().pixelSize(), 19)
        << "24 × 1000 / 1280 = 18.75, drawn at whole pixels";

    // A tap on the course opens its trend: the figures go across north.
    click(item(u"barTile_cog"_s));
    EXPECT_EQ(navigation.trendKpiText(), u"cog"_s);
    EXPECT_EQ(text(u"trendTitle"_s), KpiCatalog::definition(u"cog").value().label);
    // The courses alternate between 10 and 350, so the mean is taken round the circle and comes to
    // 0. The lowest and highest follow the arc across north, from 350 up to 10, which is why the
    // minimum is the larger number. Figures carry a decimal comma.
    EXPECT_EQ(childProperty(m_window->contentItem(), u"trendMean"_s, "value").toString(), u"0,0"_s);
    EXPECT_EQ(childProperty(m_window->contentItem(), u"trendMin"_s, "value").toString(), u"350,0"_s);
    EXPECT_EQ(childProperty(m_window->contentItem(), u"trendMax"_s, "value").toString(), u"10,0"_s);
    EXPECT_EQ(childProperty(m_window->contentItem(), u"kpiTrendSheet"_s, "color").value<QColor>(), palette.panel);
    EXPECT_EQ(childProperty(item(u"barTile_cog"_s), u"tileHighlight"_s, "color").value<QColor>(),
              [&] {
                  QColor c = palette.brand;
                  c.setAlphaF(0.12);
                  return c;
              }());

    const QImage shot = grab();
    save(shot, u"scene"_s);
    // QImage::copy() counts the image's own pixels, so the 300 units of the bar are scaled by the
    // screen's ratio: at a ratio of 2 the image is 2000 wide and the crop starts at 1400.
    save(shot.copy(QRect(shot.width() - 300 * shot.devicePixelRatio(), 0, 300 * shot.devicePixelRatio(),
                         shot.height())),
         u"bar"_s);
    save(shot.copy(QRect(0, 0, 650, 420)), u"readings"_s);
    save(shot.copy(QRect(0, 280, 460, 420)), u"trend"_s);

    // A full map refuses the move from the bar and says why; the KPI stays in the bar.
    for (int i = 0; i < 21; ++i)
        readings.add(u"sog"_s, 0.9, 0.9, MapOrientation::landscape, 16);
    // The loop above does not check its results, as it only has to bring the map to its limit on
    // top of the three readings already there. The refusal has three visible effects, checked in
    // turn: the return value, the tile still in the bar, and the notice on the map.
    EXPECT_FALSE(readings.placeFromBar(u"sog"_s, 0.5, 0.4, MapOrientation::landscape));
    EXPECT_NE(item(u"barTile_sog"_s), nullptr);
    EXPECT_EQ(childProperty(m_window->contentItem(), u"readingsNotice"_s, "message").toString(), MapReadingsStore::kFullText);
    save(grab().copy(QRect(0, 0, 650, 200)), u"full"_s);

    // A second tap closes the sheet; hiding the readings empties the layer.
    click(item(u"barTile_cog"_s));
    EXPECT_TRUE(navigation.trendKpiText().isEmpty());
    // Hiding acts on the layer alone: the readings stay in the store, and only their items go.
    readings.setHidden(true);
    EXPECT_EQ(item(u"reading_"_s + ownColour), nullptr);
    // TearDown() removes the readings but does not touch this flag, so the test puts it back
    // itself.
    readings.setHidden(false);
}

// A bar longer than the map shows only tiles that are whole: the grid ends under the last row
// that fits, and the others come whole into view when scrolled to.
TEST_P(NavigationKpiBarViewTest, ALongBarShowsEveryTileWholeOrScrolledTo)
{
    // Ten plain tiles and no wide widgets, so rows follow one another evenly. The check of the
    // last tile below names "avg_sog" and must change with the end of this list.
    const QStringList bar{u"sog"_s, u"stw"_s, u"cog"_s, u"heading"_s, u"tws"_s, u"twd"_s, u"twa"_s, u"awa"_s, u"aws"_s, u"avg_sog"_s};
    PreferencesStore &preferences = PreferencesStore::shared();
    preferences.setSettings({});
    preferences.set(u"kpiOrder"_s, bar);
    preferences.set(u"hiddenKpis"_s, hiddenExcept(bar));
    sail();
    NavigationModel navigation;

    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });
    QQmlComponent component(&m_engine);
    component.setData(R"(
import QtQuick
import PelorinLink.Navigation
Item {
    required property var navigation
    property real mapHeight: 700
    width: 400
    height: mapHeight
    KpiColumn {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        navigation: parent.navigation
        mapHeight: parent.mapHeight
    }
}
)", QUrl(u"qrc:/scene/LongKpiBarScene.qml"_s));
    auto *view = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"navigation"_s, QVariant::fromValue(&navigation)}}));
    ASSERT_NE(view, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    // As tall as the largest map height tried below, so the scene can grow inside the window
    // without the window being resized.
    m_window->resize(400, 1000);
    view->setParentItem(m_window->contentItem());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    for (const double mapHeight : {420.0, 560.0, 700.0, 830.0, 1000.0}) {
        SCOPED_TRACE(mapHeight);
        view->setProperty("mapHeight", mapHeight);
        // item() spins the event loop, so the layout has settled on the new height before anything
        // is measured.
        QQuickItem *grid = item(u"barGrid"_s);
        ASSERT_NE(grid, nullptr);
        QQuickItem *flickable = item(u"barScroller"_s);
        ASSERT_NE(flickable, nullptr);
        // The cue is fetched whether or not it is showing, with false where item() passes true,
        // because its visibility is weighed later, tile by tile.
        QQuickItem *cue = TestQuick::findItem(grid, u"barGridMore"_s, false);
        ASSERT_NE(cue, nullptr);
        const double contentHeight = flickable->property("contentHeight").toDouble();
        const double viewHeight = flickable->height();
        // Tries the top and the end of the scroll. When the content is shorter than the view the
        // difference is negative and is raised to 0 below, so both passes then look at the top.
        for (const double contentY : {0.0, contentHeight - viewHeight}) {
            flickable->setProperty("contentY", std::max(contentY, 0.0));
            TestAsync::spin();
            // The height was measured before scrolling. The cue may come and go with the position,
            // but it must not take room from the grid, or rows would be cut again.
            EXPECT_EQ(flickable->height(), viewHeight) << "the cue's strip moved the grid's edge";
            const QRectF cueRect = cue->mapRectToItem(flickable, QRectF(0, 0, cue->width(), cue->height()));
            int whole = 0;
            for (const QString &key : bar) {
                QQuickItem *tile = item(u"barTile_"_s + key);
                ASSERT_NE(tile, nullptr) << key.toStdString();
                // Mapping to the flickable takes the scroll position into account, so 0 is the top
                // edge of what is seen.
                const QRectF shown = tile->mapRectToItem(flickable, QRectF(0, 0, tile->width(), tile->height()));
                const bool inside = shown.top() >= 0 && shown.bottom() <= flickable->height();
                // A tile that only touches an edge counts as whole or as out of view. In a view
                // 300 high, 200 to 300 is inside, 300 to 400 is outside, and 250 to 350 is neither
                // and fails.
                const bool outside = shown.bottom() <= 0 || shown.top() >= flickable->height();
                EXPECT_TRUE(inside || outside) << key.toStdString() << " cut at the grid's edge, from " << shown.top()
                                               << " to " << shown.bottom() << " in " << flickable->height();
                whole += inside;
                // the cue to the tiles below covers none of those shown, the last row's texts included
                EXPECT_FALSE(cue->isVisible() && inside && cueRect.intersects(shown))
                    << key.toStdString() << " under the scroll cue";
            }
            // Without this a grid that showed no tile would pass, since each tile would count as
            // outside.
            EXPECT_GT(whole, 0);
        }
        // Runs after the pass at the end of the scroll, so the last tile must have come up into
        // the grid. Only its top edge matters, hence the one-unit rectangle.
        const QRectF last = item(u"barTile_avg_sog"_s)->mapRectToItem(grid, QRectF(0, 0, 1, 1));
        EXPECT_LT(last.top(), grid->height()) << "the last tile comes into view";
        // The view sits at the window's origin, so scene coordinates can be compared with the map
        // height directly.
        EXPECT_LE(grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height())).bottom(), mapHeight);
    }
}

// Behind another module the bar and its trend sheet stay made: while hidden they draw
// nothing new from the boat (each change would have the whole window drawn again), and show
// the boat as it is once shown again.
TEST_P(NavigationKpiBarViewTest, AHiddenBarAndTrendSheetKeepWhatTheyShowUntilShownAgain)
{
    const QStringList bar{u"widget_compass"_s, u"cog"_s};
    PreferencesStore &preferences = PreferencesStore::shared();
    preferences.setSettings({});
    preferences.set(u"kpiOrder"_s, bar);
    preferences.set(u"hiddenKpis"_s, hiddenExcept(bar));
    sail();
    NavigationModel navigation;
    // Set before the scene is made, so the sheet is open from the first frame without a tap.
    navigation.setTrendKpiText(u"cog"_s);

    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });
    QQmlComponent component(&m_engine);
    component.setData(kBarScene, QUrl(u"qrc:/scene/KpiBarScene.qml"_s));
    auto *view = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"navigation"_s, QVariant::fromValue(&navigation)}}));
    ASSERT_NE(view, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 700);
    view->setParentItem(m_window->contentItem());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TestAsync::spin();

    // These pointers are kept while the scene is hidden, which works only because hiding leaves
    // the items in place. The search starts at the view and not through item(), which is kept for
    // items on show.
    QQuickItem *compass = TestQuick::findItem(view, u"barTile_widget_compass"_s);
    QQuickItem *trendChart = TestQuick::findItem(view, u"trendChart"_s);
    ASSERT_TRUE(compass && trendChart);
    // Reads one value from each part that follows the boat: the dial, the chart's points and a
    // figure of the sheet. Reading the properties does not depend on the view being visible, so
    // the same function serves before, during and after hiding.
    const auto drawn = [&] {
        return QVariantList{childProperty(compass, u"dialValue"_s, "text"), trendChart->property("points"),
                            childProperty(view, u"trendMax"_s, "value")};
    };
    const QVariantList before = drawn();
    EXPECT_EQ(before.front().toString(), u"350°"_s);

    view->setVisible(false);
    TelemetryPoint point;
    point.ts = Clock::shared().epochMs();
    point.lat = 47.8;
    point.lng = -3.9;
    point.sog = 6.5;
    // Well away from the 10 and 350 of sail(), so that a dial, chart or figure that took this
    // point while hidden would differ from before.
    point.cog = 90;
    point.tws = 20;
    point.twd = 180;
    TelemetryStore::shared().takePoint(point);
    Clock::shared().advance(10s);
    // Gives any update the new point might have queued the chance to run; without it the
    // comparison could pass merely because nothing had been delivered yet.
    TestAsync::spin();
    EXPECT_EQ(drawn(), before) << "nothing drawn changes behind another module";

    view->setVisible(true);
    TestAsync::spin();
    const QVariantList after = drawn();
    EXPECT_EQ(after.front().toString(), u"090°"_s);
    // One point was taken while hidden, so the chart must gain exactly one: the update is held
    // back, not lost, and no earlier point is dropped.
    EXPECT_EQ(after.at(1).toList().size(), before.at(1).toList().size() + 1) << "the trend shows the new reading";
    // Measured across north, 90 now lies beyond the earlier highest course of 10.
    EXPECT_EQ(after.at(2).toString(), u"90,0"_s);
}

// Repeats the three tests for each theme, with themeName supplying the end of each test's name.
INSTANTIATE_TEST_SUITE_P(Themes, NavigationKpiBarViewTest, TestQuick::kThemes, TestQuick::themeName);
