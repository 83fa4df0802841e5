#include "MapEngineFixture.h"

#include <QtCore/QPointer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

/** Two map views in an offscreen window, and a visible engine made for them. */
class MapEngineViewTest : public MapEngineFixture
{
protected:
    void SetUp() override
    {
        MapEngineFixture::SetUp();
        m_qml.addImportPath(u"qrc:/"_qs);
        QQmlComponent component(&m_qml);
        component.setData("import QtQuick\nimport PelorinLink.Engine\n"
                          "Item { width: 400; height: 300\n"
                          "  property alias first: a; property alias second: b\n"
                          "  MapEngineView { id: a; anchors.fill: parent }\n"
                          "  MapEngineView { id: b; width: 100; height: 100 } }",
                          QUrl(u"qrc:/MapEngineViewTest.qml"_qs));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_NE(m_root, nullptr) << qPrintable(component.errorString());
        m_window.resize(400, 300);
        m_root->setParentItem(m_window.contentItem());
        m_window.show();
        MapEngine::Options options;
        options.network = &network;
        options.qmlEngine = &m_qml;
        engine = std::make_unique<MapEngine>(u"navigation"_qs, MapEngine::Surface::View, options);
    }
    void TearDown() override
    {
        engine.reset();
        m_root.reset();
        MapEngineFixture::TearDown();
    }

    QQuickItem *view(const char *name) { return m_root->property(name).value<QQuickItem *>(); }

    std::unique_ptr<MapEngine> engine;

private:
    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

TEST_F(MapEngineViewTest, TheEnginesOneWebViewMovesToTheViewThatShowsItLast)
{
    QQuickItem *webView = engine->webView();
    ASSERT_NE(webView, nullptr);
    view("first")->setProperty("engine", QVariant::fromValue(engine.get()));
    EXPECT_EQ(webView->parentItem(), view("first"));
    TestAsync::await(engine->ready());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return webView->width() == 400; }));

    view("second")->setProperty("engine", QVariant::fromValue(engine.get()));
    EXPECT_EQ(webView->parentItem(), view("second"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return webView->width() == 100; }));

    // the view that showed it goes; the page stays loaded with its engine
    delete view("second");
    EXPECT_EQ(engine->webView(), webView);
    view("first")->setProperty("engine", QVariant());
    view("first")->setProperty("engine", QVariant::fromValue(engine.get()));
    EXPECT_EQ(webView->parentItem(), view("first"));
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(received(*engine), QStringList{u"init"_qs});
}

// A hidden page held until a shown map has its style leaves the cores to that map while it
// starts, then loads; without a shown map it loads after its longest wait.
TEST_F(MapEngineViewTest, AHeldPageLoadsOnceTheShownMapHasItsStyle)
{
    MapEngine::Options options;
    options.network = &network;
    options.holdLoad = std::chrono::seconds(5);
    MapEngine held(u"services"_qs, MapEngine::Surface::Page, options);
    EXPECT_TRUE(held.isHoldingLoad());

    view("first")->setProperty("engine", QVariant::fromValue(engine.get()));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !held.isHoldingLoad(); })) << "still held after the map's style";
    TestAsync::await(held.ready());
    EXPECT_EQ(received(held), QStringList{u"init"_qs});
}

TEST_F(MapEngineViewTest, AHeldPageLoadsAfterItsLongestWaitWithoutAShownMap)
{
    MapEngine::Options options;
    options.network = &network;
    options.holdLoad = std::chrono::seconds(5);
    MapEngine held(u"services"_qs, MapEngine::Surface::Page, options);
    time.advance(std::chrono::milliseconds(4900));
    EXPECT_TRUE(held.isHoldingLoad());
    time.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(held.isHoldingLoad());
    TestAsync::await(held.ready());
    EXPECT_TRUE(held.isReady());
}

// A map not shown for kRestAfter rests: its web view goes, and the page and its process with it;
// the engine is not ready and what is sent meanwhile is dropped. Shown again, a new view in the
// same container loads the page afresh, put back on the camera the old one last reported, and
// draws what its screens send on "styleLoaded".
TEST_F(MapEngineViewTest, AMapHiddenForLongLetsItsPageGoAndComesBackWhole)
{
    int cameras = 0;
    // as a screen does: its whole state at each style load
    const QUuid screen = engine->listen([&](const EngineEvent &event) {
        if (event.type == u"camera"_qs)
            ++cameras;
        if (event.type == u"styleLoaded"_qs)
            engine->setOverlay(u"route"_qs, 2, {GeoFeature::point(47.1, -3.2, {{u"color"_qs, "#1864ab"}})});
    });
    view("first")->setProperty("engine", QVariant::fromValue(engine.get()));
    TestAsync::await(engine->ready());
    const JSONValue first = pageState(*engine);
    ASSERT_TRUE(first["pageId"]);
    TestAsync::await(engine->call(u"emitTestEvent"_qs, JSONValue::object({{"type", "camera"}, {"user", true},
                                                                          {"lat", 47.25}, {"lon", -2.5},
                                                                          {"zoom", 9.5}, {"bearing", 30}})));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return cameras == 1; }));

    view("first")->setVisible(false);
    time.advance(MapEngine::kRestAfter - std::chrono::seconds(1));
    EXPECT_TRUE(engine->isReady()) << "a short absence keeps the page";
    view("first")->setVisible(true);
    time.advance(MapEngine::kRestAfter);
    EXPECT_TRUE(engine->isReady()) << "shown again in time, the wait starts afresh";
    EXPECT_FALSE(engine->isResting());

    // out of the window, as the shell puts a screen that is not shown
    const QPointer<QQuickItem> oldView = engine->webView();
    QQuickItem *place = view("first")->parentItem();
    view("first")->setParentItem(nullptr);
    time.advance(MapEngine::kRestAfter);
    ASSERT_TRUE(engine->isResting());
    EXPECT_FALSE(engine->isReady());
    EXPECT_EQ(engine->webView(), nullptr);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return oldView.isNull(); })) << "the view and its page are gone";
    engine->send(u"setOverlay"_qs, JSONValue::object({{"id", "dropped"}, {"z", 1}}));
    time.advance(MapEngine::kLoadLimit * 2);
    EXPECT_TRUE(engine->isResting()) << "a resting page is not a page that failed to load";
    EXPECT_FALSE(engine->lastError());

    view("first")->setParentItem(place);
    EXPECT_FALSE(engine->isResting());
    ASSERT_NE(engine->webView(), nullptr);
    EXPECT_EQ(engine->webView()->parentItem(), view("first"));
    TestAsync::await(engine->ready());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return received(*engine).contains(u"setOverlay"_qs); }));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return engine->webView()->width() == 400; }));
    const JSONValue again = pageState(*engine);
    ASSERT_TRUE(again["pageId"]);
    EXPECT_NE(*again["pageId"], *first["pageId"]) << "a fresh page";
    EXPECT_EQ(received(*engine), (QStringList{u"init"_qs, u"camera"_qs, u"setOverlay"_qs}))
        << "the camera first, then the screen's state; nothing sent while it rested";
    const JSONValue &camera = *again["camera"];
    EXPECT_EQ(camera["center"]->asArray()->at(0).asDouble(), -2.5);
    EXPECT_EQ(camera["center"]->asArray()->at(1).asDouble(), 47.25);
    EXPECT_EQ(camera["zoom"]->asDouble(), 9.5);
    EXPECT_EQ(camera["bearing"]->asDouble(), 30.0);
    EXPECT_TRUE((*again["overlays"])["route"]) << "the screen's overlay is on the new page";
    engine->unlisten(screen);
}

} // namespace
