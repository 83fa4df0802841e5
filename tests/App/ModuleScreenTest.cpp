// The module screen over the real map page, offscreen (where the page runs without drawing):
// the navigation screen's page lives on while another module shows, and a theme change, shown
// or hidden, restyles that page where it stands. The page's id tells a page kept alive from a
// page loaded again; its style tells which colours it draws in. The hidden screen's keys are off.

#include "Core/AppConfig.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Engine/MapEngine.h"

#include "Support/QuickItems.h"
#include "Support/TestAsync.h"

#include <QtCore/QPointer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The cases switch modules by writing moduleId on the one screen made in SetUp(), then call
// settle() before they look. The map services, the theme and the server address are shared by the
// whole process, so SetUp() gives them known values before the screen is made.
class ModuleScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // the navigation model's server calls go nowhere but a closed loopback port
        ASSERT_TRUE(AppConfig::setBaseURL(u"http://127.0.0.1:9"_s));
        MapEngine::services().setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
            co_return JSONValue(JSONValue::Object{});
        });
        MapEngine::services().setReady(true);
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        m_qml.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&m_qml);
        component.setData("import PelorinLink.App\nModuleScreen { moduleId: \"navigation\"; title: \"Navigation\" }",
                          QUrl(u"qrc:/ModuleScreenTest.qml"_s));
        m_screen.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_NE(m_screen, nullptr) << qPrintable(component.errorString());
        m_window.resize(1280, 800);
        // This sets the visual parent only: the unique_ptr still owns the screen, and TearDown()
        // deletes it before the window goes.
        m_screen->setParentItem(m_window.contentItem());
        m_screen->setSize(QSizeF(1280, 800));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override
    {
        // The screen goes first, while the QML engine and the window still live, and the spin runs
        // what its destruction posted before the theme changes.
        m_screen.reset();
        TestAsync::spin();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        AppConfig::resetBaseURL();
    }

    /** Runs the events, deletions of items that went included. */
    static void settle()
    {
        // A deferred deletion waits for control to return to an event loop, which a test's body
        // does not do, so it is sent by hand. The first spin lets the bindings drop their items,
        // and the last one runs what the deletions posted.
        TestAsync::spin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestAsync::spin();
    }
    [[nodiscard]] MapEngine *mapEngine() const
    {
        // Looked up anew at each call, so that comparing two results tells whether the screen
        // still uses the same engine. A hidden map is found as well; null means that no such item
        // was found.
        QQuickItem *view = TestQuick::findItem(m_screen.get(), u"navigationMap"_s);
        return view ? view->property("engine").value<MapEngine *>() : nullptr;
    }
    static JSONValue pageState(MapEngine &engine)
    {
        return TestAsync::await(engine.call(u"pageState"_s, JSONValue(JSONValue::Object{})));
    }
    static QString pageText(const JSONValue &state, const char *group, const char *key)
    {
        // A missing group, a missing key and a value that is not a string all give an empty
        // string, so a page that says less fails a comparison instead of crashing the test.
        const JSONValue *member = state[QString::fromLatin1(group)];
        const JSONValue *value = member ? (*member)[QString::fromLatin1(key)] : nullptr;
        return value ? value->asString().value_or(QString()) : QString();
    }
    /** How many times the page was given "init": once per load. */
    static int inits(const JSONValue &state)
    {
        int n = 0;
        for (const JSONValue &name : *state["received"]->asArray())
            n += name.asString() == u"init"_s ? 1 : 0;
        return n;
    }
    /** Waits until the page draws the sea in `sea`; the page's last state. */
    static JSONValue waitForSea(MapEngine &engine, const QColor &sea)
    {
        JSONValue state;
        // The result of the wait is left aside: after thirty seconds the last state is returned as
        // it is, and the caller's own check then shows which colour was drawn. QColor::name()
        // writes "#rrggbb" in lower case, so the page's text must have that form.
        TestAsync::spinUntil(
            [&] {
                state = pageState(engine);
                return pageText(state, "style", "sea") == sea.name();
            },
            std::chrono::seconds(30));
        return state;
    }

    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
};

} // namespace

TEST_F(ModuleScreenTest, TheMapPageLivesOnThroughThemeChangesAndOtherModules)
{
    // A QPointer turns null when its object is deleted, so the checks below can tell a destroyed
    // engine without touching freed memory.
    const QPointer<MapEngine> engine = mapEngine();
    ASSERT_NE(engine, nullptr);
    TestAsync::await(engine->ready());
    const JSONValue first = pageState(*engine);
    const QString pageId = first["pageId"] ? first["pageId"]->asString().value_or(QString()) : QString();
    ASSERT_FALSE(pageId.isEmpty()) << "the page says its id and style";
    EXPECT_EQ(pageText(first, "style", "theme"), u"light"_s);
    const PLPalette night = PLPalette::resolve(PLPalette::Theme::NightRed);

    // a theme change while the map shows restyles the page in the palette of night red
    ThemeStore::shared().setPreference(ThemeStore::Preference::NightRed);
    JSONValue state = waitForSea(*engine, night.canvas);
    EXPECT_EQ(pageText(state, "style", "sea"), night.canvas.name());
    EXPECT_EQ(pageText(state, "style", "boat"), night.brand.name());
    EXPECT_EQ(pageText(state, "style", "label"), night.ink.name());
    EXPECT_EQ(pageText(state, "config", "theme"), u"nightRed"_s);
    // The same id and a single "init" show that the colours changed in the page already loaded,
    // not through a new load.
    EXPECT_EQ(state["pageId"]->asString(), pageId);
    EXPECT_EQ(inits(state), 1);

    // another module hides the navigation screen and keeps its page; a theme change meanwhile
    // reaches it, and coming back finds the same page, ready
    m_screen->setProperty("moduleId", u"logbook"_s);
    settle();
    EXPECT_FALSE(engine.isNull()) << "the map's engine went with the screen";
    const QQuickItem *place = TestQuick::findItem(m_screen.get(), u"navigationPlace"_s);
    EXPECT_TRUE(place && !place->isVisible()) << "the navigation screen hidden, not gone";
    // the hidden screen's keys are off: the layers key opens no panel behind the module shown
    QObject *model = TestQuick::findItem(m_screen.get(), u"navigationScreen"_s)->property("model").value<QObject *>();
    ASSERT_NE(model, nullptr);
    m_window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    QTest::keyClick(&m_window, Qt::Key_L, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_EQ(model->property("panel").toString(), QString()) << "a key of the hidden navigation screen acted";
    // Set while the logbook shows, so the page has to take the dark colours while hidden or as it
    // returns.
    ThemeStore::shared().setPreference(ThemeStore::Preference::Dark);
    m_screen->setProperty("moduleId", u"navigation"_s);
    settle();
    // Two nulls would compare equal, so the next check is needed as well: together they say that
    // the engine is alive and is the one from the start.
    ASSERT_EQ(mapEngine(), engine.data()) << "the map's engine went with the screen";
    ASSERT_FALSE(engine.isNull());
    EXPECT_TRUE(engine->isReady());
    state = waitForSea(*engine, QColor(u"#10222f"_s));
    EXPECT_EQ(pageText(state, "style", "theme"), u"dark"_s);
    EXPECT_EQ(state["pageId"]->asString(), pageId);
    EXPECT_EQ(inits(state), 1) << "the page was loaded again";
    // The counterpart of the check made while hidden: the same key now opens the layers panel, so
    // the empty panel earlier came from the hiding and not from a key that does nothing.
    QTest::keyClick(&m_window, Qt::Key_L, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_EQ(model->property("panel").toString(), u"layers"_s) << "the shown screen's keys work again";
}

TEST_F(ModuleScreenTest, TheRoutingModuleShowsItsOwnMapAndKeepsItsPageThroughOtherModules)
{
    m_screen->setProperty("moduleId", u"routing"_s);
    settle();
    const QQuickItem *empty = TestQuick::findItem(m_screen.get(), u"moduleEmptyState"_s);
    EXPECT_TRUE(empty && !empty->isVisible()) << "the routing module still shows its empty state";
    QQuickItem *view = TestQuick::findItem(m_screen.get(), u"routingMap"_s);
    ASSERT_NE(view, nullptr);
    QPointer<MapEngine> engine = view->property("engine").value<MapEngine *>();
    ASSERT_FALSE(engine.isNull());
    EXPECT_EQ(engine->name(), u"routing"_s);
    EXPECT_NE(engine.data(), mapEngine()) << "the routing screen drew on the navigation map";
    const JSONValue first = pageState(*engine);
    const QString pageId = first["pageId"] ? first["pageId"]->asString().value_or(QString()) : QString();
    ASSERT_FALSE(pageId.isEmpty());

    m_screen->setProperty("moduleId", u"logbook"_s);
    settle();
    m_screen->setProperty("moduleId", u"routing"_s);
    settle();
    QQuickItem *again = TestQuick::findItem(m_screen.get(), u"routingMap"_s);
    ASSERT_NE(again, nullptr);
    // The view is looked up again after the detour through the logbook; the same engine pointer
    // means that its engine was kept and no second one was made.
    ASSERT_EQ(again->property("engine").value<MapEngine *>(), engine.data()) << "a second routing map";
    const JSONValue state = pageState(*engine);
    EXPECT_EQ(state["pageId"]->asString(), pageId);
    EXPECT_EQ(inits(state), 1) << "the routing page was loaded again";
}

TEST_F(ModuleScreenTest, TheOfflineModuleShowsTheOfflineCentreInPlaceOfTheEmptyState)
{
    m_screen->setProperty("moduleId", u"offline"_s);
    settle();
    const QQuickItem *empty = TestQuick::findItem(m_screen.get(), u"moduleEmptyState"_s);
    // The item must exist and be hidden: a search that finds nothing fails too, so a renamed empty
    // state cannot pass unnoticed.
    EXPECT_TRUE(empty && !empty->isVisible());
    EXPECT_NE(TestQuick::findItem(m_screen.get(), u"offlineCenterScreen"_s, true), nullptr);
    EXPECT_NE(TestQuick::findItem(m_screen.get(), u"offlineSections"_s, true), nullptr);
}

TEST_F(ModuleScreenTest, TheAnalyticsModuleShowsItsScreenInPlaceOfTheEmptyState)
{
    m_screen->setProperty("moduleId", u"analytics"_s);
    settle();
    const QQuickItem *empty = TestQuick::findItem(m_screen.get(), u"moduleEmptyState"_s);
    EXPECT_TRUE(empty && !empty->isVisible());
    const QQuickItem *screen = TestQuick::findItem(m_screen.get(), u"analyticsScreen"_s, true);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(TestQuick::findItem(m_screen.get(), u"analyticsWindow"_s, true), nullptr);
    m_screen->setProperty("moduleId", u"logbook"_s);
    settle();
    // A search without the third argument finds hidden items too, as the navigation place shows,
    // so null means that the screen has left the item tree. That needs the settle() above, which
    // runs its deletion.
    EXPECT_EQ(TestQuick::findItem(m_screen.get(), u"analyticsScreen"_s), nullptr) << "made only while it shows";
}

// Unlike the navigation and routing screens, which keep their page while hidden, this one is made
// when chosen and destroyed when another module takes its place.
TEST_F(ModuleScreenTest, ThePerformanceModuleShowsItsScreenOnlyWhileChosen)
{
    m_screen->setProperty("moduleId", u"performance"_s);
    settle();
    const QQuickItem *empty = TestQuick::findItem(m_screen.get(), u"moduleEmptyState"_s);
    EXPECT_TRUE(empty && !empty->isVisible());
    ASSERT_NE(TestQuick::findItem(m_screen.get(), u"performanceScreen"_s, true), nullptr);
    EXPECT_NE(TestQuick::findItem(m_screen.get(), u"performanceTabs"_s, true), nullptr);
    m_screen->setProperty("moduleId", u"logbook"_s);
    settle();
    // gone with its shortcuts while another module shows
    EXPECT_EQ(TestQuick::findItem(m_screen.get(), u"performanceScreen"_s), nullptr);
}
