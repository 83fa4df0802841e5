// Keeping the display awake against a screen saver service of the test's own on the session
// bus: the inhibition asked while held and released with its cookie, nothing without the
// service, and the dashboard screen, its model and its view, holding it only while it shows
// with keep-awake on.

#include "Dashboard/ScreenSaverInhibitor.h"

#include "Dashboard/DashboardScreenModel.h"
#include "Dashboard/DashboardStore.h"

#include "../Kpis/KpiEngineFixture.h"

#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

/** The desktop's screen saver as far as inhibitions go: cookies from 7 up, and what was released. */
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // One entry per Inhibit call. Its size also decides the next cookie, so clearing it within a
    // test would hand out the same cookies again.
    std::vector<QString> reasons;
    std::vector<uint> released;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        reasons.push_back(application + u": " + reason);
        // The size is read after the push, so the first call answers 6 + 1 = 7 and the second 8.
        // The tests compare against these numbers.
        return uint(6 + reasons.size());
    }
    // Records each cookie without checking that it was granted, so a wrong or repeated release
    // shows up when a test compares the whole list.
    void UnInhibit(uint cookie) { released.push_back(cookie); }
};

/** A bus name no other test process uses. */
QString screenSaverTestService()
{
    // The process id keeps test processes running side by side on one session bus from competing
    // for the same name.
    return QStringLiteral("com.pelorinlink.test.ScreenSaver%1").arg(QCoreApplication::applicationPid());
}

// Gives up silently after 200 turns, so callers check the awaited state themselves afterwards. The
// condition is tested before each turn, and one that already holds costs no spin.
void screenSaverSpinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        TestAsync::spin();
}

class ScreenSaverInhibitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bus = QDBusConnection::sessionBus();
        // The skip returns from SetUp and the test body does not run, but gtest still calls
        // TearDown.
        if (!bus.isConnected())
            GTEST_SKIP() << "no session bus";
        // The object goes up before the name is claimed, so whoever sees the name already finds
        // something answering at the path. Slots alone are exported, under the interface named in
        // the class info.
        ASSERT_TRUE(bus.registerObject(ScreenSaverInhibitor::kPath, &saver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(screenSaverTestService()));
    }
    void TearDown() override
    {
        bus.unregisterService(screenSaverTestService());
        bus.unregisterObject(ScreenSaverInhibitor::kPath);
    }

    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // session bus.
    QDBusConnection bus{QString()};
    // gtest builds a new fixture for each test, so cookies start at 7 again every time.
    FakeScreenSaver saver;
};

TEST_F(ScreenSaverInhibitorTest, HoldsUntilLetGoAndReleasesItsCookie)
{
    ScreenSaverInhibitor inhibitor(bus, screenSaverTestService());
    inhibitor.setHeld(true);
    screenSaverSpinUntil([&] { return inhibitor.cookie().has_value(); });
    EXPECT_EQ(inhibitor.cookie(), 7u);
    EXPECT_EQ(saver.reasons, (std::vector<QString>{QStringLiteral("PelorinLink: Tableau de bord affiché")}));

    // Holding again while already held must not ask twice; the single reason counted at the end
    // proves it.
    inhibitor.setHeld(true);
    inhibitor.setHeld(false);
    screenSaverSpinUntil([&] { return !saver.released.empty(); });
    EXPECT_EQ(saver.released, (std::vector<uint>{7}));
    EXPECT_FALSE(inhibitor.cookie());
    EXPECT_EQ(saver.reasons.size(), 1u);
}

TEST_F(ScreenSaverInhibitorTest, LetGoWhileAskingReleasesOnceGranted)
{
    ScreenSaverInhibitor inhibitor(bus, screenSaverTestService());
    inhibitor.setHeld(true);
    // No events are processed between the two calls, so the hold is dropped before the event loop
    // could bring the cookie. It still has to be released once it arrives, or the display would
    // stay awake.
    inhibitor.setHeld(false);
    screenSaverSpinUntil([&] { return !saver.released.empty(); });
    EXPECT_EQ(saver.released, (std::vector<uint>{7}));
    EXPECT_FALSE(inhibitor.cookie());
}

TEST_F(ScreenSaverInhibitorTest, ReleasesWhenDestroyed)
{
    {
        // The inner scope destroys the inhibitor while it holds cookie 7; the fixture's saver
        // outlives it and records the release.
        ScreenSaverInhibitor inhibitor(bus, screenSaverTestService());
        inhibitor.setHeld(true);
        screenSaverSpinUntil([&] { return inhibitor.cookie().has_value(); });
    }
    screenSaverSpinUntil([&] { return !saver.released.empty(); });
    EXPECT_EQ(saver.released, (std::vector<uint>{7}));
}

TEST_F(ScreenSaverInhibitorTest, WithoutTheServiceNothingHappens)
{
    // The fake's object is registered on the bus, but nobody owns this longer name.
    ScreenSaverInhibitor inhibitor(bus, screenSaverTestService() + QStringLiteral("Absent"));
    inhibitor.setHeld(true);
    TestAsync::spin();
    // There is no event to wait for when nothing should happen, so a fixed number of turns gives a
    // stray request time to appear.
    for (int i = 0; i < 20; ++i)
        TestAsync::spin();
    EXPECT_FALSE(inhibitor.cookie());
    inhibitor.setHeld(false);
    EXPECT_TRUE(saver.reasons.empty());
}

TEST_F(ScreenSaverInhibitorTest, TheDashboardHoldsItWhileShownWithKeepAwake)
{
    KpiEngineStores stores;
    DashboardStore store(stores.uiState);
    // The screen gets the test's service name, so its requests reach the fake. It is declared
    // after the stores it points to and is therefore destroyed before them.
    DashboardScreenModel screen({&store, &stores.uiState, &stores.engine, &stores.time.clock(), screenSaverTestService()});
    screen.setShowing(true);
    TestAsync::spin();
    EXPECT_TRUE(saver.reasons.empty());

    screen.setKeepAwake(true);
    screenSaverSpinUntil([&] { return screen.inhibitor().cookie().has_value(); });
    EXPECT_EQ(saver.reasons.size(), 1u);
    screen.setShowing(false);
    screenSaverSpinUntil([&] { return !saver.released.empty(); });
    EXPECT_EQ(saver.released, (std::vector<uint>{7}));

    screen.setShowing(true);
    // This wait relies on cookie 7 having been dropped at the release; a leftover value would end
    // it at once, before the second request was granted.
    screenSaverSpinUntil([&] { return screen.inhibitor().cookie().has_value(); });
    screen.setKeepAwake(false);
    screenSaverSpinUntil([&] { return saver.released.size() == 2; });
    EXPECT_EQ(saver.released, (std::vector<uint>{7, 8}));
    screen.setKeepAwake(false);
}

TEST_F(ScreenSaverInhibitorTest, TheDashboardViewHoldsItWhileVisibleWithKeepAwake)
{
    using namespace Qt::StringLiterals;
    KpiEngineStores stores;
    DashboardStore store(stores.uiState);
    DashboardScreenModel screen({&store, &stores.uiState, &stores.engine, &stores.time.clock(), screenSaverTestService()});
    // Here the switch comes on before the screen shows, the reverse of the previous test, so that
    // neither condition is enough alone.
    screen.setKeepAwake(true);
    TestAsync::spin();
    EXPECT_TRUE(saver.reasons.empty()) << "held before the screen shows";

    TestQuick::ThemedScene scene;
    scene.setUp(ThemeStore::Preference::Light);
    // Owns no memory: the deleter just closes the scene on the stack. Being declared last, it also
    // runs when an ASSERT returns early, while the model and engine used by the view are still
    // alive.
    const std::unique_ptr<TestQuick::ThemedScene, void (*)(TestQuick::ThemedScene *)> closing(&scene, [](auto *s) {
        s->close();
        s->tearDown();
    });
    QQuickItem *view = scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Kpis
import PelorinLink.Dashboard
DashboardScreen {
    required property DashboardScreenModel screenModel
    required property KpiEngine kpiEngine
    model: screenModel
    engine: kpiEngine
}
)"),
                                  QSize(1100, 760),
                                  {{u"screenModel"_s, QVariant::fromValue(&screen)},
                                   {u"kpiEngine"_s, QVariant::fromValue(&stores.engine)}});
    ASSERT_NE(view, nullptr);
    screenSaverSpinUntil([&] { return screen.inhibitor().cookie().has_value(); });
    EXPECT_EQ(saver.reasons.size(), 1u);

    // The screen hidden lets go; shown again it asks anew.
    view->setVisible(false);
    screenSaverSpinUntil([&] { return !saver.released.empty(); });
    EXPECT_EQ(saver.released, (std::vector<uint>{7}));
    view->setVisible(true);
    screenSaverSpinUntil([&] { return screen.inhibitor().cookie().has_value(); });
    EXPECT_EQ(saver.reasons.size(), 2u);

    // The switch of the display menu turned off lets go while the screen still shows.
    scene.click(scene.item(u"displayButton"_s));
    // Looked up only after the click on the display button, in a statement of its own, so the menu
    // has been asked to open first.
    scene.click(scene.item(u"keepAwakeItem"_s));
    screenSaverSpinUntil([&] { return saver.released.size() == 2; });
    EXPECT_EQ(saver.released, (std::vector<uint>{7, 8}));
    EXPECT_FALSE(screen.keepAwake());
    // With the view still visible, the second release can be put down to the switch and not to
    // hiding.
    EXPECT_TRUE(view->isVisible());
}

} // namespace

#include "ScreenSaverInhibitorTest.moc"
