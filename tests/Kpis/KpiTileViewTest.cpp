// The KPI tile offscreen in the three themes: one scene of full and compact tiles fed from a
// local NMEA feed, its colours, arrows and hints, and a screenshot per theme.

#include "Kpis/KpiTileModel.h"

#include "Design/Theme.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiColors.h"

#include "KpiEngineFixture.h"

#include <QtCore/QDir>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QQuickItem *tileChild(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = tileChild(child, name))
            return found;
    return nullptr;
}

struct TileThemeCase
{
    std::string name;
    ThemeStore::Preference preference;
    friend void PrintTo(const TileThemeCase &c, std::ostream *os) { *os << c.name; }
};

const char kTileScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
Rectangle {
    id: scene
    required property KpiEngine engine
    width: 720; height: 150
    color: Theme.palette.canvas
    Row {
        spacing: 8; padding: 8
        KpiTileView { objectName: "stw"; engine: scene.engine; kpiId: "stw"; width: 170; height: 130 }
        KpiTileView { objectName: "twa"; engine: scene.engine; kpiId: "twa"; width: 170; height: 130 }
        KpiTileView { objectName: "awa"; engine: scene.engine; kpiId: "awa"; compact: true; width: 110; height: 60 }
        KpiTileView { objectName: "wpt"; engine: scene.engine; kpiId: "distance_waypoint"; width: 170; height: 130 }
    }
}
)";

class KpiTileViewTest : public ::testing::TestWithParam<TileThemeCase>, protected KpiEngineStores
{
protected:
    void TearDown() override
    {
        m_window.reset();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    }

    QQuickItem *tile(const QString &name)
    {
        QQuickItem *item = tileChild(m_window->contentItem(), name);
        EXPECT_NE(item, nullptr) << qPrintable(name);
        return item;
    }
    KpiTileModel *model(const QString &name) { return tile(name)->property("model").value<KpiTileModel *>(); }
    QQuickItem *part(const QString &tileName, const QString &partName)
    {
        QQuickItem *item = tileChild(tile(tileName), partName);
        EXPECT_NE(item, nullptr) << qPrintable(tileName + u'.' + partName);
        return item;
    }

    QQmlEngine m_qml;
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(KpiTileViewTest, ShowsValuesArrowsAndColoursOfTheTheme)
{
    ThemeStore::shared().setPreference(GetParam().preference);
    // STW 5.0 then, a minute later, 6.2 kn; true wind 40° on the port bow; apparent 30° to starboard.
    feed({"$IIHDT,100.0,T", "$IIVHW,,T,,M,5.0,N,9.3,K", "$IIMWD,060.0,T,060.0,M,14.0,N,7.2,M"});
    time.advance(60s);
    feed({"$IIVHW,,T,,M,6.2,N,11.5,K", "$IIMWV,030.0,R,18.0,N,A"});

    m_qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&m_qml);
    component.setData(kTileScene, QUrl(u"qrc:/kpi-tile-scene.qml"_s));
    ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
    for (const auto &e : component.errors()) std::printf("%s\n", qPrintable(e.toString()));
    auto *scene = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"engine"_s, QVariant::fromValue(&engine)}}));
    ASSERT_NE(scene, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    scene->setParentItem(m_window->contentItem());
    m_window->resize(720, 150);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TestAsync::spin();

    const PLPalette &palette = Theme::shared().palette();
    const bool night = GetParam().preference == ThemeStore::Preference::NightRed;

    EXPECT_EQ(part(u"stw"_s, u"kpiValue"_s)->property("text").toString(), u"6,2");
    EXPECT_EQ(part(u"stw"_s, u"kpiUnit"_s)->property("text").toString(), u"kn");
    EXPECT_EQ(part(u"stw"_s, u"kpiTrend"_s)->property("text").toString(), u"▲");
    EXPECT_EQ(part(u"stw"_s, u"kpiTrend"_s)->property("color").value<QColor>(),
              night ? palette.ink : QColor(u"#10b981"_s));
    const QColor stwColour = KpiColors::color(engine.display(u"stw"_s).colorHex,
                                              Theme::shared().isDark() ? ThemeStore::ColorScheme::Dark
                                                                       : ThemeStore::ColorScheme::Light,
                                              palette);
    EXPECT_EQ(part(u"stw"_s, u"kpiValue"_s)->property("color").value<QColor>(), night ? palette.ink : stwColour);

    // TWA 60 − 100 = −40: port, the red arrow before the value, no unit (the degree is a suffix).
    EXPECT_EQ(part(u"twa"_s, u"kpiValue"_s)->property("text").toString(), u"40°");
    EXPECT_TRUE(part(u"twa"_s, u"kpiPortArrow"_s)->isVisible());
    EXPECT_FALSE(part(u"twa"_s, u"kpiStarboardArrow"_s)->isVisible());
    EXPECT_FALSE(part(u"twa"_s, u"kpiUnit"_s)->isVisible());
    EXPECT_EQ(part(u"twa"_s, u"kpiPortArrow"_s)->property("color").value<QColor>(),
              night ? palette.ink : QColor(u"#dc2626"_s));

    EXPECT_EQ(part(u"awa"_s, u"kpiValue"_s)->property("text").toString(), u"30°");
    EXPECT_TRUE(part(u"awa"_s, u"kpiStarboardArrow"_s)->isVisible());
    EXPECT_EQ(part(u"awa"_s, u"kpiStarboardArrow"_s)->property("color").value<QColor>(),
              night ? palette.ink : QColor(u"#16a34a"_s));

    // No target: the dash, and its hint stays hidden while there is no value.
    EXPECT_EQ(part(u"wpt"_s, u"kpiValue"_s)->property("text").toString(), u"—");
    EXPECT_EQ(model(u"wpt"_s)->hint(), u"Activez un GOTO ou une route");
    EXPECT_FALSE(part(u"wpt"_s, u"kpiHint"_s)->isVisible());

    // A new value reaches the tile through the engine's signal, at the engine's pace.
    feed({"$IIVHW,,T,,M,7.4,N,13.7,K"});
    time.advance(KpiEngine::kNotifyInterval);
    EXPECT_EQ(part(u"stw"_s, u"kpiValue"_s)->property("text").toString(), u"7,4");

    TestAsync::spin();
    const QImage image = m_window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString file = dir + u"/kpi-tile-"_s + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
    ASSERT_TRUE(image.save(file)) << qPrintable(file);
    std::printf("screenshot: %s\n", qPrintable(file));

    // A hidden tile draws nothing new (a change would have the whole window drawn again) and
    // shows the engine's value once shown again.
    scene->setVisible(false);
    feed({"$IIVHW,,T,,M,8.1,N,15.0,K"});
    time.advance(KpiEngine::kNotifyInterval);
    EXPECT_EQ(part(u"stw"_s, u"kpiValue"_s)->property("text").toString(), u"7,4");
    scene->setVisible(true);
    EXPECT_EQ(part(u"stw"_s, u"kpiValue"_s)->property("text").toString(), u"8,1");
}

INSTANTIATE_TEST_SUITE_P(KpiTile, KpiTileViewTest, ::testing::Values(
    TileThemeCase{"Light", ThemeStore::Preference::Light},
    TileThemeCase{"Dark", ThemeStore::Preference::Dark},
    TileThemeCase{"NightRed", ThemeStore::Preference::NightRed}),
    [](const auto &row) { return row.param.name; });

struct NarrowTileCase
{
    std::string name;
    const char *kpi;
    bool compact;
    double width;
    friend void PrintTo(const NarrowTileCase &c, std::ostream *os) { *os << c.name; }
};

class KpiTileHeaderViewTest : public ::testing::TestWithParam<NarrowTileCase>, protected KpiEngineStores
{
protected:
    void TearDown() override { m_window.reset(); }

    QQmlEngine m_qml;
    std::unique_ptr<QQuickWindow> m_window;
};

// However narrow the tile, the header shows its label (at least a letter and the ellipsis)
// before any arrow or unit, and nothing of it runs past the tile or over its neighbour.
TEST_P(KpiTileHeaderViewTest, NeverShowsAnArrowOrUnitWithoutItsLabel)
{
    const auto &c = GetParam();
    // STW rising from 5.0 to 6.2 kn: the label, the rising arrow and "nd".
    feed({"$IIHDT,100.0,T", "$IIVHW,,T,,M,5.0,N,9.3,K"});
    time.advance(60s);
    feed({"$IIVHW,,T,,M,6.2,N,11.5,K"});

    m_qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&m_qml);
    component.setData(R"(
import QtQuick
import PelorinLink.Kpis
KpiTileView { height: 100 }
)", QUrl(u"qrc:/kpi-tile-narrow.qml"_s));
    ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
    auto *view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"engine"_s, QVariant::fromValue(&engine)}, {u"kpiId"_s, QString::fromLatin1(c.kpi)},
         {u"compact"_s, c.compact}, {u"width"_s, 0}}));
    ASSERT_NE(view, nullptr) << qPrintable(component.errorString());
    m_window = std::make_unique<QQuickWindow>();
    view->setParentItem(m_window->contentItem());
    m_window->resize(400, 120);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TestAsync::spin();
    // A grid tile is laid out before its cell is known: it grows from nothing.
    view->setWidth(c.width);
    // Layouts place their items when the window is next polished: a grab makes that frame.
    ASSERT_FALSE(m_window->grabWindow().isNull());

    QQuickItem *label = tileChild(view, u"kpiLabel"_s);
    QQuickItem *trend = tileChild(view, u"kpiTrend"_s);
    QQuickItem *unit = tileChild(view, u"kpiUnit"_s);
    ASSERT_TRUE(label && trend && unit);
    QQuickItem *header = label->parentItem();
    const QString text = label->property("text").toString();
    ASSERT_FALSE(text.isEmpty());
    const QFontMetricsF metrics(label->property("font").value<QFont>());
    const double floor = std::min(metrics.horizontalAdvance(text.left(1) + u'…'), metrics.horizontalAdvance(text));

    if (trend->isVisible() || unit->isVisible()) {
        EXPECT_GE(label->width(), floor - 0.5) << "label squeezed to " << label->width();
    }
    double right = label->x() + label->width();
    for (QQuickItem *part : {trend, unit}) {
        if (!part->isVisible())
            continue;
        EXPECT_GE(part->x(), right - 0.5) << qPrintable(part->objectName());
        EXPECT_GE(part->width(), part->implicitWidth() - 0.5) << qPrintable(part->objectName());
        right = part->x() + part->width();
    }
    // Inside the header, and the header inside the tile, within the pixel the layout rounds to.
    EXPECT_LE(right, header->width() + 1);
    EXPECT_LE(header->mapToItem(view, QPointF(right, 0)).x(), view->width() + 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Widths, KpiTileHeaderViewTest, ::testing::Values(
    NarrowTileCase{"Wide", "stw", false, 170},
    NarrowTileCase{"NarrowWithArrowAndUnit", "stw", false, 80},
    NarrowTileCase{"NarrowerThanArrowAndUnit", "stw", false, 60},
    NarrowTileCase{"CompactNarrow", "stw", true, 50},
    NarrowTileCase{"LongLabelAndUnit", "distance_waypoint", false, 90},
    NarrowTileCase{"LongLabelCompact", "distance_waypoint", true, 60}),
    [](const auto &info) { return info.param.name; });
// clang-format on

} // namespace
