// The navigation screen over the real map page in a shown window: a click, a right click and a
// wheel turn on the blank part of the rail, each rail panel (floating, then as a sheet), the
// instrument column and the zone editor reach nothing of the map's web view, where the same on
// the bare map reach it.
#include "NavModelScenario.h"

#include "../Engine/MapEngineFixture.h"

#include "Design/ThemeStore.h"
#include "Navigation/NavUIState.h"
#include "Navigation/RailPanel.h"
#include "Waypoints/NavDataLayer.h"
#include "Navigation/NavigationMapModel.h"

#include "Support/QuickItems.h"

#include <QtCore/QSettings>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

/** Counts the presses and wheel turns any item of the map's web view is sent. */
class MapInputCounter : public QObject
{
public:
    /** Watches `view` and every item under it now (the page's own item comes with its load). */
    void watch(QQuickItem *view)
    {
        view->installEventFilter(this);
        for (QQuickItem *child : view->childItems())
            watch(child);
    }
    int presses = 0;
    int wheels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        else if (event->type() == QEvent::Wheel)
            ++wheels;
        return false;
    }
};

class NavPanelInputTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
        NavUIState::set(NavKeys::stats(NavUIState::scope()), std::nullopt);
        ThemeStore::shared().setReduceMotion(true);
        m_qml.addImportPath(u"qrc:/"_s);
        MapEngine::Options options;
        options.network = &network;
        options.qmlEngine = &m_qml;
        m_engine = std::make_unique<MapEngine>(u"navigation"_s, MapEngine::Surface::View, options);
        m_model = std::make_unique<NavigationMapModel>(NavDataLayer::shared(), m_harness.services(*m_engine));

        QQmlComponent component(&m_qml);
        component.setData("import QtQuick\nimport PelorinLink.Navigation\nimport PelorinLink.Navigation.Screen\n"
                          "NavigationScreen { property var injectedModel; model: injectedModel }",
                          QUrl(u"qrc:/NavPanelInputTest.qml"_s));
        m_screen.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"injectedModel"_s, QVariant::fromValue(m_model.get())}})));
        ASSERT_NE(m_screen, nullptr) << qPrintable(component.errorString());
        m_window.resize(1280, 800);
        m_screen->setParentItem(m_window.contentItem());
        m_screen->setSize({1280, 800});
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        TestAsync::await(m_engine->ready());
        TestAsync::spin();
        ASSERT_NE(m_engine->webView(), nullptr);
        m_counter.watch(m_engine->webView());
    }
    void TearDown() override
    {
        NavDataLayer::shared().cancelEditing();
        m_screen.reset();
        m_model.reset();
        m_engine.reset();
        ThemeStore::shared().setReduceMotion(false);
        MapEngineFixture::TearDown();
    }
    QQuickItem *item(const QString &name) const
    {
        TestAsync::spin();
        return TestQuick::findItem(m_window.contentItem(), name, true);
    }
    void resize(QSize size)
    {
        m_window.resize(size);
        m_screen->setSize(QSizeF(size));
        TestAsync::spin();
    }
    /** A left click, a right click and a wheel turn each way at `at` in `target`. */
    void poke(QQuickItem *target, QPointF at)
    {
        ASSERT_NE(target, nullptr);
        const QPoint scene = target->mapToScene(at).toPoint();
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, scene);
        QTest::mouseClick(&m_window, Qt::RightButton, {}, scene);
        TestQuick::wheel(&m_window, scene, true);
        TestQuick::wheel(&m_window, scene, false);
        TestAsync::spin();
    }
    /** poke() at `at`, and nothing of it reached the map. */
    void expectKept(const QString &name, QPointF at)
    {
        SCOPED_TRACE(name.toStdString());
        const int presses = m_counter.presses;
        const int wheels = m_counter.wheels;
        poke(item(name), at);
        EXPECT_EQ(m_counter.presses, presses);
        EXPECT_EQ(m_counter.wheels, wheels);
    }

    NavModelHarness m_harness{false};
    QQmlEngine m_qml;
    std::unique_ptr<MapEngine> m_engine;
    std::unique_ptr<NavigationMapModel> m_model;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
    MapInputCounter m_counter;
};

TEST_F(NavPanelInputTest, ClicksAndTheWheelOnAPanelNeverReachTheMap)
{
    // the bare map takes them
    poke(m_screen.get(), {640, 460});
    ASSERT_GE(m_counter.presses, 2);
    ASSERT_GE(m_counter.wheels, 2);

    QQuickItem *rail = item(u"navigationRail"_s);
    ASSERT_NE(rail, nullptr);
    expectKept(u"navigationRail"_s, {rail->width() / 2, rail->height() - 2});
    QQuickItem *grid = item(u"barGrid"_s);
    ASSERT_NE(grid, nullptr) << "the instrument column shows";
    expectKept(u"barGrid"_s, {grid->width() - 3, 3});

    for (RailPanel panel : RailPanels::kAll) {
        if (panel == RailPanel::Measure)
            continue;
        const QString id = RailPanels::id(panel);
        m_model->togglePanel(panel);
        QQuickItem *floating = item(u"floatingPanel"_s);
        ASSERT_NE(floating, nullptr) << qPrintable(id);
        // beside the content, and the title bar between the title and the close button
        expectKept(u"floatingPanel"_s, {4, floating->height() / 2});
        expectKept(u"floatingPanel"_s, {floating->width() - 44, 19});
        m_model->togglePanel(panel);
    }

    // the zone being drawn: its card at the top of the map
    NavDataLayer::shared().startZone(std::nullopt);
    QQuickItem *zone = item(u"zoneEditorSlot"_s);
    ASSERT_NE(zone, nullptr);
    expectKept(u"zoneEditorSlot"_s, {4, zone->height() / 2});
    NavDataLayer::shared().cancelEditing();

    // the compact layout's sheet
    resize({600, 800});
    m_model->togglePanel(RailPanel::Layers);
    QQuickItem *sheet = item(u"panelSheet"_s);
    ASSERT_NE(sheet, nullptr);
    expectKept(u"panelSheet"_s, {4, sheet->height() / 2});
    expectKept(u"panelSheet"_s, {20, 20});
}

} // namespace
