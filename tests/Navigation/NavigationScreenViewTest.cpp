// The navigation screen offscreen, over a page-less map: in the three themes with each rail
// panel open (floating in the wide layout, as a sheet in the compact one) and the status
// banners, with screenshots in the build folder for a person to check; and the keyboard
// shortcuts, pressed while another item (as the map's web view would) holds the focus.
#include "NavModelScenario.h"

#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Account/AuthStore.h"
#include "Anchor/CommunicationLayer.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Navigation/NavUIState.h"
#include "Navigation/NavigationScreenState.h"
#include "Waypoints/NavDataLayer.h"
#include "Navigation/NavigationMapModel.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A screen over a page-less engine in a window of its own. */
class NavigationScreenScene : public ::testing::Test
{
protected:
    // The settings and stores reset here are shared by the whole program, so what one case saves
    // would change the first view of the next. The page's answer is set before the engine is
    // declared ready, so that a call made at that moment already gets one. The model is built
    // after both, as its services point at the harness and the engine.
    void SetUp() override
    {
        QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
        NavUIState::set(NavKeys::stats(NavUIState::scope()), std::nullopt);
        NavUIState::set(NavKeys::statsWide(NavUIState::scope()), std::nullopt);
        ThemeStore::shared().setReduceMotion(true);
        m_engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        m_engine.setReady(true);
        NavigationModel::Services services;
        services.engine = &m_engine;
        services.telemetry = &m_harness.telemetry;
        services.boatData = &m_harness.boatData;
        services.replay = &m_harness.replay;
        services.network = &m_harness.network;
        m_model = std::make_unique<NavigationMapModel>(NavDataLayer::shared(), services);
        m_qml.addImportPath(u"qrc:/"_s);
        m_driver.install();
    }
    // Undoes what a case leaves in the program's shared stores. The window goes first, since its
    // items use the model and the QML engine.
    void TearDown() override
    {
        m_window.reset();
        m_driver.uninstall();
        // A case that chose a vessel signs out: the next one starts with none.
        if (AuthStore::shared().selectedVessel() || AuthStore::shared().hasUser()) {
            // The flag is shared, so the coroutine can still write it if the wait below gives up
            // first. It is passed as an argument because a captured value would live in the lambda
            // object, which is gone after the statement while the coroutine may still be running.
            const auto signedOut = std::make_shared<bool>(false);
            Async::spawn([](std::shared_ptr<bool> done) -> QCoro::Task<> {
                co_await AuthStore::shared().logout();
                *done = true;
            }(signedOut));
            // logout() waits for a map page up to this limit on the harness's clock, and moving
            // the clock on ends the wait at once.
            m_harness.advance(AuthStore::kEngineWaitLimit); // no map page to wait for
            EXPECT_TRUE(TestAsync::spinUntil([&] { return *signedOut; }));
        }
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
    }
    /** Opens the screen in a window of `size`; `extra` is QML added inside the window's content. */
    void open(QSize size, const QByteArray &extra = {})
    {
        QQmlComponent component(&m_qml);
        component.setData("import QtQuick\nimport PelorinLink.Navigation\nimport PelorinLink.Navigation.Screen\nItem {\n"
                          "  property alias screen: screen\n"
                          "  property var injectedModel\n"
                          "  NavigationScreen { id: screen; model: injectedModel; anchors.fill: parent }\n"
                              + extra + "\n}",
                          QUrl(u"qrc:/NavigationScreenViewTest.qml"_s));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        // The model is given as an initial property, so the screen has it before its own setup
        // completes and makes none of its own, as checked below.
        auto *root = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"injectedModel"_s, QVariant::fromValue(m_model.get())}}));
        // An ASSERT here leaves open() only; the test that called it goes on, with m_screen
        // possibly still null.
        ASSERT_NE(root, nullptr) << qPrintable(component.errorString());
        m_screen = root->property("screen").value<QQuickItem *>();
        ASSERT_NE(m_screen, nullptr);
        ASSERT_EQ(m_screen->property("model").value<QObject *>(), m_model.get());
        EXPECT_TRUE(m_screen->findChildren<NavigationMapModel *>().isEmpty()) << "a screen given a model makes none";
        // The QObject parent owns the root, so it is deleted with the window; the parent item is
        // what puts it in the scene. Both are needed.
        root->setParent(m_window->contentItem());
        root->setParentItem(m_window->contentItem());
        // The root has no anchors, so nothing but this line gives it the window's size; resize()
        // has to do the same.
        root->setSize(QSizeF(size));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        TestAsync::spin();
    }
    void resize(QSize size)
    {
        m_window->resize(size);
        m_window->contentItem()->childItems().front()->setSize(QSizeF(size));
        TestAsync::spin();
    }
    [[nodiscard]] NavigationScreenState *state() const
    {
        return m_screen->property("screenState").value<NavigationScreenState *>();
    }
    // Finds an item by its object name, in the whole window or below the one given, and returns
    // null when none is found or the match is hidden. Pending events run first, so a change made
    // just before has taken effect.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        TestAsync::spin();
        return TestQuick::findItem(under ? under : m_window->contentItem(), name, true);
    }
    QString text(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *found = item(name, under);
        return found ? found->property("text").toString() : u"<none>"_s;
    }
    // Sends a mouse click to the window at the target's centre, so an item lying over the target
    // would take it. A missing or disabled target fails the test, but the caller still goes on.
    void click(QQuickItem *target)
    {
        ASSERT_TRUE(target && target->isEnabled());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    void screenshot(const QString &view, const QString &theme)
    {
        TestAsync::spin();
        // Moves the animations on by 38 steps of 16 ms, 608 ms in all, so that the picture is not
        // taken in the middle of a short one.
        for (int elapsed = 0; elapsed < 600; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
        const QImage image = m_window->grabWindow();
        EXPECT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString file = dir + u"/navigation-"_s + view + u'-' + theme + u".png"_s;
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }

    OfflineWeatherRest m_offlineWeather; // the offline panel's store is the program's one
    NavModelHarness m_harness;
    MapEngine m_engine{QStringLiteral("navigation")};
    // Declared after the harness and the engine it points at, so it is destroyed before them.
    std::unique_ptr<NavigationMapModel> m_model;
    QQmlEngine m_qml;
    TestQuick::SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content: set by open(), and not to be used once m_window is reset.
    QQuickItem *m_screen = nullptr;
};

class NavigationScreenThemeTest : public NavigationScreenScene, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
};

// Walks one window through the wide layout, the compact one and the banners, for one theme. The
// parts share the open panel, so each relies on what the one before left open or closed.
TEST_P(NavigationScreenThemeTest, EachPanelInItsFrameAndTheBanners)
{
    ThemeStore::shared().setPreference(GetParam().preference);
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    const QString theme = ThemeStore::rawValue(GetParam().preference);
    open({1280, 800});
    EXPECT_EQ(item(u"floatingPanel"_s), nullptr);
    screenshot(u"closed"_s, theme);

    // No panel is closed between rounds: pressing another button must replace the open one.
    for (RailPanel panel : RailPanels::kAll) {
        const QString id = RailPanels::id(panel);
        SCOPED_TRACE(id.toStdString());
        click(item(u"rail_"_s + id));
        ASSERT_EQ(m_model->panel(), panel);
        QQuickItem *button = item(u"rail_"_s + id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->property("active").toBool());
        const QColor wash = item(u"railWash"_s, button)->property("color").value<QColor>();
        const QColor tint = button->property("tint").value<QColor>();
        // rgb() leaves the alpha out, so this compares the colour alone; the wash is the button's
        // tint at 14% opacity. The tolerance below takes in rounding to eight bits, such as 36/255
        // = 0.141.
        EXPECT_EQ(wash.rgb(), tint.rgb());
        EXPECT_NEAR(wash.alphaF(), 0.14, 0.01);
        if (panel == RailPanel::Measure) {
            EXPECT_EQ(item(u"floatingPanel"_s), nullptr) << "the measuring panel has its card only";
            EXPECT_NE(item(u"measureCardPlace"_s), nullptr);
        } else {
            QQuickItem *floating = item(u"floatingPanel"_s);
            ASSERT_NE(floating, nullptr);
            EXPECT_EQ(floating->width(), panel == RailPanel::Chat ? 380 : 340);
            EXPECT_EQ(text(u"floatingPanelTitle"_s, floating), RailPanels::title(panel));
            // The view expected for each panel. A panel missing from this chain gives an empty
            // name and must then show the empty state with its rail title; the measuring panel
            // never gets here.
            const QString built = panel == RailPanel::Zones       ? u"panelView_ExclusionZonesPanel"_s
                                  : panel == RailPanel::Waypoints ? u"panelView_WaypointsPanel"_s
                                  : panel == RailPanel::Anchor    ? u"panelView_AnchorPanel"_s
                                  : panel == RailPanel::Chat      ? u"panelView_CommunicationDrawer"_s
                                  : panel == RailPanel::Layers    ? u"panelView_LayersPanel"_s
                                  : panel == RailPanel::Offline   ? u"panelView_OfflineShortcut"_s
                                  : panel == RailPanel::Weather   ? u"panelView_WeatherPanel"_s
                                  : panel == RailPanel::Routes    ? u"panelView_RoutesPanel"_s
                                                                  : QString();
            if (!built.isEmpty()) {
                EXPECT_NE(item(built, floating), nullptr) << qPrintable(built);
            } else {
                QQuickItem *empty = item(u"panelEmptyState"_s, floating);
                ASSERT_NE(empty, nullptr) << qPrintable(id);
                EXPECT_EQ(empty->property("title").toString(), RailPanels::title(panel));
            }
        }
        screenshot(u"panel-"_s + id, theme);
    }
    // The loop leaves the last panel of RailPanels::kAll open, and this closes it.
    click(item(u"floatingPanelClose"_s));
    EXPECT_FALSE(m_model->panel()) << "the close button closes the chat panel";

    // the compact layout: the open panel is a sheet whose close button closes it
    resize({600, 800});
    click(item(u"rail_layers"_s));
    EXPECT_EQ(item(u"floatingPanel"_s), nullptr);
    QQuickItem *sheet = item(u"panelSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->height(), 320);
    EXPECT_EQ(text(u"panelSheetTitle"_s, sheet), u"Calques"_s);
    screenshot(u"compact-sheet"_s, theme);
    click(item(u"panelSheetClose"_s));
    EXPECT_FALSE(m_model->panel());
    EXPECT_EQ(item(u"panelSheet"_s), nullptr);

    // the banners: offline, waiting for a position, the armed anchor watch (a tap opens its panel)
    resize({1280, 800});
    NetworkMonitor::shared().apply({QNetworkInformation::Reachability::Disconnected});
    // The network monitor is shared by the program, so the guard puts it back online even when an
    // ASSERT leaves the test early.
    const auto online = qScopeGuard([] { NetworkMonitor::shared().apply({QNetworkInformation::Reachability::Online}); });
    m_screen->setProperty("anchorActive", true);
    m_screen->setProperty("anchorStatus", u"Dans le cercle · 18 m de l’ancre"_s);
    EXPECT_EQ(text(u"pillText"_s, item(u"banner_offline"_s)), u"Hors ligne : dernières données affichées."_s);
    EXPECT_EQ(item(u"pillSymbol"_s, item(u"banner_offline"_s))->property("color").value<QColor>(), palette.warn);
    // The harness was given no boat in this test, hence a banner that waits for a position.
    ASSERT_NE(item(u"banner_position"_s), nullptr);
    EXPECT_NE(item(u"railBadge"_s, item(u"rail_anchor"_s)), nullptr) << "the armed watch marks the anchor button";
    screenshot(u"banners"_s, theme);
    click(item(u"banner_anchor"_s));
    EXPECT_EQ(m_model->panel(), RailPanel::Anchor);
    // a refused command of the watch is told with its panel closed, and a tap opens the panel
    click(item(u"banner_anchor"_s));
    ASSERT_FALSE(m_model->panel());
    m_screen->setProperty("anchorNotice", u"Veille refusée : position invalide."_s);
    EXPECT_EQ(text(u"pillText"_s, item(u"banner_anchorNotice"_s)), u"Veille refusée : position invalide."_s);
    screenshot(u"anchor-notice"_s, theme); // laid out, as a person sees it
    click(item(u"banner_anchorNotice"_s));
    EXPECT_EQ(m_model->panel(), RailPanel::Anchor);
}

INSTANTIATE_TEST_SUITE_P(Themes, NavigationScreenThemeTest, TestQuick::kThemes, TestQuick::themeName);

// One row of the shortcut table: what to do to the model, the key to press and what must hold
// afterwards. The rows share one screen, so each starts from the state the row above left.
struct NavShortcutCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(NavigationModel &)> before;
    /** The model's open panel after the key, "" for none. */
    QString panel;
    std::function<bool(NavigationModel &, NavigationScreenState &)> check;
};

using NavigationScreenShortcutTest = NavigationScreenScene;
/** The screen with a server that never answers, so every call fails as offline. */
class NavigationScreenLaunchTest : public NavigationScreenScene
{
protected:
    void SetUp() override
    {
        NavigationScreenScene::SetUp();
        ASSERT_TRUE(AppConfig::setBaseURL(u"http://127.0.0.1:9"_s));
    }
    void TearDown() override
    {
        // The window goes before the communication layer is reset, so no item is left to react.
        // The address is put back before the base class signs out, and its own reset of the window
        // then finds nothing to do.
        m_window.reset();
        CommunicationLayer::shared().reset();
        AppConfig::resetBaseURL();
        NavigationScreenScene::TearDown();
    }
};

// A session restored at launch selects its vessel after the screen opened: the communication
// layer (moments, unread count and the MOB journal behind a standing alert) follows it then.
TEST_F(NavigationScreenLaunchTest, TheCommunicationLayerStartsForAVesselChosenAfterTheScreenOpened)
{
    CommunicationLayer &layer = CommunicationLayer::shared();
    // Relies on the cases before having signed out, as the base TearDown() does; a vessel left
    // selected could start the layer as soon as the screen opens.
    ASSERT_FALSE(AuthStore::shared().selectedVessel());
    open({1280, 800});
    EXPECT_FALSE(layer.isRunning()) << "no vessel, nothing to follow";

    TestAsync::await(AuthStore::shared().selectVessel(PLVessel{u"v-launch"_s, u"Brise"_s}));
    EXPECT_TRUE(layer.isRunning());
}

// The rail's sleep button starts the model's switch between sleep and live for the chosen vessel.
TEST_F(NavigationScreenLaunchTest, TheSleepButtonSwitchesTheTracker)
{
    TestAsync::await(AuthStore::shared().selectVessel(PLVessel{u"v-sleep"_s, u"Brise"_s}));
    open({1280, 800});
    int busyChanges = 0;
    QObject::connect(m_model.get(), &NavigationModel::sleepBusyChanged, m_window.get(), [&] { ++busyChanges; });
    click(item(u"railSleep"_s));
    // The switch turns busy on and then off, so two changes mean that it ran. sleepBusy() alone
    // would also be false before it started.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return busyChanges >= 2 && !m_model->sleepBusy(); }))
        << "the switch ran and ended";
    EXPECT_TRUE(m_model->sleepError()) << "a switch the server never answered is told";
}

// The chat panel in a window shorter than the drawer: its message box shows whole inside the
// panel, a click gives it the keys, and the space typed there is text, not the weather's playback.
TEST_F(NavigationScreenLaunchTest, TheChatPanelShowsItsMessageBoxWhichKeepsItsKeys)
{
    TestAsync::await(AuthStore::shared().selectVessel(PLVessel{u"v-chat"_s, u"Brise"_s}));
    open({1280, 640}, "Item { objectName: \"webViewStandIn\"; focus: true; anchors.fill: parent; z: -1\n"
                      "  Keys.onPressed: event => event.accepted = true }");
    m_model->togglePanel(RailPanel::Chat);
    QQuickItem *floating = item(u"floatingPanel"_s);
    ASSERT_NE(floating, nullptr);
    QQuickItem *field = item(u"composerField"_s, floating);
    ASSERT_NE(field, nullptr);
    const QRectF panel = floating->mapRectToScene(QRectF(0, 0, floating->width(), floating->height()));
    const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    EXPECT_LE(panel.bottom(), m_screen->height());
    EXPECT_TRUE(panel.contains(box)) << "box " << box.y() << "+" << box.height() << " panel " << panel.y() << "+"
                                     << panel.height();

    click(field);
    EXPECT_TRUE(field->hasActiveFocus());
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QTest::keyClick(m_window.get(), Qt::Key_A);
    TestAsync::spin();
    EXPECT_FALSE(m_model->playing()) << "the space is the message's";
    // The text holds both keys in order: a space taken by a shortcut would leave only the letter.
    EXPECT_EQ(field->property("text").toString(), u" a"_s);
}

// One scene for the whole table: each row presses its key while the stand-in web view has the focus.
TEST_F(NavigationScreenShortcutTest, KeysWorkWhileTheMapHasTheFocus)
{
    open({1280, 800}, "Item { objectName: \"webViewStandIn\"; focus: true; anchors.fill: parent; z: -1\n"
                      "  Keys.onPressed: event => event.accepted = true }");
    QQuickItem *standIn = item(u"webViewStandIn"_s);
    ASSERT_NE(standIn, nullptr);
    const auto nothing = [](NavigationModel &) {};
    const auto any = [](NavigationModel &, NavigationScreenState &) { return true; };
    // The order of the rows matters, because the panel stays as a row leaves it. Ctrl+L opens the
    // layers panel and the same key in the next row closes it; the waypoints panel, opened by its
    // own row, is still the expected one in the four rows after it, until Escape closes it.
    const std::vector<NavShortcutCase> rows{
        {"recentreFollowsAgain", Qt::Key_F, Qt::ControlModifier, [](NavigationModel &m) { m.setFollow(false); }, u""_s,
         [](NavigationModel &m, NavigationScreenState &) { return m.follow(); }},
        {"layersOpens", Qt::Key_L, Qt::ControlModifier, nothing, u"layers"_s, any},
        {"layersAgainCloses", Qt::Key_L, Qt::ControlModifier, nothing, u""_s, any},
        {"layersReplacesWeather", Qt::Key_L, Qt::ControlModifier, [](NavigationModel &m) { m.togglePanel(RailPanel::Weather); },
         u"layers"_s, any},
        {"weather", Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"weather"_s, any},
        {"measureStartsEmpty", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier,
         [](NavigationModel &m) { m.setMeasurePoints({NavPoint{47, -3}}); }, u"measure"_s,
         [](NavigationModel &m, NavigationScreenState &) { return m.measurePoints().empty(); }},
        {"waypoints", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"waypoints"_s, any},
        {"headingUp", Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"waypoints"_s,
         [](NavigationModel &m, NavigationScreenState &) {
             return m.headingUp() && QSettings().value(QString::fromUtf16(NavigationModel::kHeadingUpKey)).toBool();
         }},
        {"northUpAgain", Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"waypoints"_s,
         [](NavigationModel &m, NavigationScreenState &) { return !m.headingUp(); }},
        {"statsHidden", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"waypoints"_s,
         [](NavigationModel &, NavigationScreenState &s) {
             // No one is signed in here, so the choice is saved under the anonymous scope, with 0
             // for hidden.
             return !s.showStats() && NavUIState::string(u"pelorin-navigation-stats:anonymous"_s) == u"0"_s;
         }},
        {"statsShown", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, nothing, u"waypoints"_s,
         [](NavigationModel &, NavigationScreenState &s) { return s.showStats(); }},
        {"escapeClosesAndEndsBarEditing", Qt::Key_Escape, Qt::NoModifier,
         [](NavigationModel &m) { m.setBarEditing(true); }, u""_s,
         [](NavigationModel &m, NavigationScreenState &) { return !m.barEditing(); }},
        {"escapeWithNoPanelEndsBarEditing", Qt::Key_Escape, Qt::NoModifier,
         [](NavigationModel &m) { m.setBarEditing(true); }, u""_s,
         [](NavigationModel &m, NavigationScreenState &) { return !m.barEditing(); }},
        {"escapeClosesTheMeasuringCard", Qt::Key_Escape, Qt::NoModifier,
         [](NavigationModel &m) {
             // The points are set after the panel is opened, since the row measureStartsEmpty
             // shows that opening it by key empties the list.
             m.togglePanel(RailPanel::Measure);
             m.setMeasurePoints({NavPoint{47, -3}, NavPoint{47.1, -3}});
         },
         u""_s, [](NavigationModel &m, NavigationScreenState &) { return m.measurePoints().empty(); }},
        {"noKeyForTheAnchorPanel", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, nothing, u""_s, any},
    };
    for (const NavShortcutCase &row : rows) {
        SCOPED_TRACE(row.name);
        row.before(*m_model);
        // The focus is given back for each row, as a panel opened by an earlier one may have taken
        // it.
        standIn->forceActiveFocus();
        ASSERT_TRUE(standIn->hasActiveFocus());
        QTest::keyClick(m_window.get(), row.key, row.modifiers);
        TestAsync::spin();
        EXPECT_EQ(m_model->panelId(), row.panel);
        EXPECT_TRUE(row.check(*m_model, *state()));
    }
}

// The navigation screen's place in the program's 1280 × 800 window, below the menu bar and the
// toolbar: the rail's buttons are taller than it.
constexpr QSize kProgramMapArea{1280, 718};

using NavigationScreenControlsTest = NavigationScreenScene;

// Buttons below the rail's fold are announced by a cue that scrolls them into view; with the
// heading up a north arrow shows where north lies on the turned chart.
TEST_F(NavigationScreenControlsTest, TheRailSaysItScrollsAndHeadingUpShowsNorth)
{
    open(kProgramMapArea);
    QQuickItem *rail = item(u"navigationRail"_s);
    ASSERT_NE(rail, nullptr);
    // True when the button lies wholly within the rail's height; one cut by an edge counts as out
    // of view.
    const auto inView = [&](const QString &name) {
        QQuickItem *button = item(name, rail);
        const QRectF at = button->mapRectToItem(rail, QRectF(0, 0, button->width(), button->height()));
        return at.top() >= 0 && at.bottom() <= rail->height();
    };
    const auto shown = [&](const QString &name) { return item(name) != nullptr; }; // visible items only
    EXPECT_FALSE(inView(u"railOrientation"_s)) << "the rail is taller than its place here";
    ASSERT_TRUE(shown(u"railMoreBelow"_s));
    EXPECT_FALSE(shown(u"railMoreAbove"_s));
    // One click goes all the way: the last buttons come into view and the cue below gives way to
    // the one above.
    click(item(u"railMoreBelow"_s));
    EXPECT_TRUE(inView(u"railRecentre"_s));
    EXPECT_TRUE(inView(u"railOrientation"_s));
    EXPECT_FALSE(shown(u"railMoreBelow"_s));
    ASSERT_TRUE(shown(u"railMoreAbove"_s));
    click(item(u"railMoreAbove"_s));
    EXPECT_TRUE(inView(u"rail_layers"_s));

    resize({1280, 1000});
    EXPECT_FALSE(shown(u"railMoreBelow"_s)) << "every button in view: no cue";
    EXPECT_FALSE(shown(u"railMoreAbove"_s));

    EXPECT_FALSE(shown(u"northArrow"_s)) << "north up needs no arrow";
    click(item(u"railOrientation"_s));
    ASSERT_TRUE(m_model->headingUp());
    ASSERT_TRUE(shown(u"northArrow"_s));
    // The event is handed straight to the model, as there is no page to report it. The chart is
    // turned by 30°, so the needle turns by -30° to keep pointing north.
    m_model->handle(EngineEvent{u"camera"_s, JSONValue::object({{"width", 1280}, {"height", 1000}, {"bearing", 30}})});
    EXPECT_DOUBLE_EQ(item(u"northArrowNeedle"_s)->rotation(), -30);
    click(item(u"railOrientation"_s));
    EXPECT_FALSE(shown(u"northArrow"_s));
}

// The target bar and the banners keep to the width the rail and its open panel leave free,
// so that none of them lies under the panel.
TEST_F(NavigationScreenControlsTest, TheTopCentreKeepsClearOfTheOpenPanel)
{
    open(kProgramMapArea);
    QQuickItem *top = item(u"topCenter"_s);
    ASSERT_NE(top, nullptr);
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    EXPECT_EQ(top->width(), 520) << "the whole width while no panel is open";
    for (RailPanel panel : {RailPanel::Layers, RailPanel::Chat}) {
        SCOPED_TRACE(RailPanels::id(panel).toStdString());
        m_model->togglePanel(panel);
        QQuickItem *floating = item(u"floatingPanel"_s);
        ASSERT_NE(floating, nullptr);
        TestAsync::spin();
        const QRectF bar = sceneRect(top), beside = sceneRect(floating);
        // The bar keeps at least 10 px from the panel on its left and 80 px from the window's
        // right edge, so 1280 - 80 = 1200 is the furthest it may reach. Between the two it may
        // shrink, but not below 260 px.
        EXPECT_GE(bar.left(), beside.right() + 10) << bar.left() << " " << beside.right();
        EXPECT_GE(top->width(), 260);
        EXPECT_LE(bar.right(), kProgramMapArea.width() - 80);
        m_model->closePanel();
    }
    TestAsync::spin();
    EXPECT_EQ(top->width(), 520);

    // the layers panel is taller than its place: its cue, in a strip under the content, scrolls it
    m_model->togglePanel(RailPanel::Layers);
    QQuickItem *more = item(u"floatingPanelMore"_s);
    ASSERT_NE(more, nullptr) << "content below the panel's fold";
    click(more);
    EXPECT_EQ(item(u"floatingPanelMore"_s), nullptr) << "scrolled to its end";
}

// A long press opens the point's menu where it was made, naming the point's position.
TEST_F(NavigationScreenControlsTest, ThePointMenuOpensAtThePressWithItsPosition)
{
    open(kProgramMapArea);
    // Looked up as a QObject because a popup is not itself an item of the scene, so item() would
    // not find it.
    auto *menu = m_screen->findChild<QObject *>(u"mapPointMenu"_s);
    ASSERT_NE(menu, nullptr);
    struct Press
    {
        double x, y;
    };
    // The first press leaves room to the right and below. The second is 130 px from the right edge
    // and 68 px from the bottom, so a menu larger than that has to open to the left or upwards to
    // stay inside.
    for (const Press press : {Press{400, 120}, Press{1150, 650}}) {
        SCOPED_TRACE(press.x);
        m_model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.2625, -2.9125, press.x, press.y});
        ASSERT_TRUE(TestAsync::spinUntil([&] { return menu->property("opened").toBool(); }));
        const double x = menu->property("x").toDouble(), y = menu->property("y").toDouble();
        const double width = menu->property("width").toDouble(), height = menu->property("height").toDouble();
        // Whichever way it opens, one vertical and one horizontal edge must lie exactly on the
        // press; a menu merely pushed back into the window would fail.
        EXPECT_TRUE(x == press.x || x + width == press.x) << x;
        EXPECT_TRUE(y == press.y || y + height == press.y) << y;
        EXPECT_GE(x, 0);
        EXPECT_LE(y + height, kProgramMapArea.height());
        auto *content = menu->property("contentItem").value<QQuickItem *>();
        EXPECT_EQ(text(u"mapPointMenuPosition"_s, content), Fmt::coordinate(47.2625, -2.9125));
        m_model->clearContextPoint();
        // Waits until the menu is fully gone, since one still closing could be taken for the next
        // one opened.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !menu->property("visible").toBool(); }));
    }
}

using NavigationScreenStationTest = NavigationScreenScene;

TEST_F(NavigationScreenStationTest, AStationSelectedOnTheMapShowsItsSheetUntilOK)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::json(200, R"({"points":[{"at":1000,"speedMs":4},{"at":2000,"speedMs":5}]})"));
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    // The address is shared by the program. The guard is declared after the server, so it runs
    // before the server is destroyed, and also when an ASSERT ends the test.
    const auto resetURL = qScopeGuard([] { AppConfig::resetBaseURL(); });
    open({1280, 800});
    EXPECT_EQ(item(u"stationSheet"_s), nullptr);
    NavWindStation station;
    station.provider = u"meteo"_s;
    station.id = u"29"_s;
    station.name = u"Penmarc’h"_s;
    m_model->setSelectedStation(station);
    QQuickItem *sheet = item(u"stationSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(u"stationTitle"_s, sheet), u"Penmarc’h"_s);
    // The chart needs the server's answer, so it can appear later than the sheet and has to be
    // waited for.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return item(u"stationChart"_s) != nullptr; }));
    click(item(u"stationDone"_s));
    EXPECT_FALSE(m_model->selectedStation()) << "OK clears the selection";
    EXPECT_EQ(item(u"stationSheet"_s), nullptr);
}

} // namespace
