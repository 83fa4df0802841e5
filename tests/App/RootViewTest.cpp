// The real windows offscreen against the stand-in account server: signing in reaches the
// shell, a refused sign-in shows the server's text until the user moves on, the server sheet
// applies the address rules and closes on Escape, the sign-out shows while it runs, the
// expiry notice greets the next sign-in, the instrument column reads the dashboard's figures from
// the first frames of a start and of a sign-in, and the screenshots of the main screens.

#include "Account/AuthStore.h"
#include "App/AppRouter.h"
#include "App/ShellController.h"
#include "Auth/AccountState.h"
#include "Auth/AuthFlow.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "Design/ThemeStore.h"
#include "Engine/MapEngine.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiFramePace.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"

#include "Support/DevServer.h"
#include "Support/LineBreaks.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

class RootViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        AuthStore::shared().resetForTests(); // the splash shows until a restore, as at start
        m_module = AppRouter::shared().module().id();
        // Sign-out tells the hidden map page to forget its offline data; here the page is a stand-in.
        MapEngine::services().setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
            co_return JSONValue(JSONValue::Object{});
        });
        MapEngine::services().setReady(true);
        m_engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&m_engine);
        component.setData("import PelorinLink.App\nRootView {}", QUrl(u"qrc:/RootViewTest.qml"_s));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        ASSERT_NE(root, nullptr) << qPrintable(component.errorString());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 800);
        root->setParent(m_window->contentItem());
        root->setParentItem(m_window->contentItem());
        root->setSize(m_window->size());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        // The next test starts signed out, on the module it found, with none of this session's
        // requests still running.
        AppRouter::shared().setModuleId(m_module);
        if (AuthStore::shared().hasUser())
            TestAsync::await(AuthStore::shared().logout());
        m_window.reset();
        ThemeStore::shared().setPreference(Preference::System);
    }

    /** The visible item named `name`, waiting for it to appear. */
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        TestAsync::spinUntil([&] { return (found = findItem(m_window->contentItem(), name)) != nullptr; });
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    [[nodiscard]] bool shows(const QString &name) const { return findItem(m_window->contentItem(), name) != nullptr; }
    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        TestAsync::spin();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    /** Types `text` into the entry of the field `name`, replacing what it held. */
    void type(const QString &name, const QString &text)
    {
        QQuickItem *field = item(name);
        ASSERT_NE(field, nullptr);
        auto *input = field->property("input").value<QQuickItem *>();
        input = input ? input : field;
        input->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        for (const QChar c : text) // QTest has no keyClicks for a QWindow in Qt 6.4
            QTest::keyClick(m_window.get(), c.toLatin1());
        TestAsync::spin();
    }
    void restoreSignedOut()
    {
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_NE(item(u"signInButton"_s), nullptr);
    }
    void saveScreenshot(const QString &name)
    {
        TestAsync::spin();
        const QImage image = m_window->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString file = dir + u'/' + name + u".png"_s;
        ASSERT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }

    DevServer server;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_module;
};

} // namespace

// The sign-in screen sets its French in print: typographic apostrophes, and "l’e‑mail" kept
// whole at the end of a line.
TEST_F(RootViewTest, TheSignInScreenKeepsItsTypography)
{
    restoreSignedOut();
    QStringList texts;
    for (QQuickItem *shown : m_window->contentItem()->findChildren<QQuickItem *>()) {
        if (shown->isVisible() && shown->inherits("QQuickText"))
            texts << shown->property("text").toString();
    }
    const QString all = texts.join(u'\n');
    EXPECT_FALSE(all.contains(u'\'')) << qPrintable(all);
    EXPECT_TRUE(all.contains(u"l’e"_s)) << "the invitation names the e-mail";
    EXPECT_EQ(LineBreaks::brokenRuns(all, QRegularExpression(u"l’e\\S*mail"_s)), QStringList());
}

TEST_F(RootViewTest, SigningInWithTheDemoAccountShowsTheShell)
{
    EXPECT_NE(item(u"splashView"_s), nullptr) << "the restore has not ended yet";
    restoreSignedOut();
    type(u"emailField"_s, server.demoEmail());
    type(u"passwordField"_s, server.demoPassword());
    click(item(u"signInButton"_s));
    ASSERT_NE(item(u"appShell"_s), nullptr) << AuthStore::shared().lastErrorText().toStdString();
    EXPECT_TRUE(AuthStore::shared().hasUser());
    EXPECT_NE(item(u"module_navigation"_s), nullptr);
    EXPECT_NE(item(u"module_maintenance"_s), nullptr);
    EXPECT_FALSE(shows(u"module_regatta"_s)) << "regatta stays hidden unless switched on";
    EXPECT_NE(item(u"navigationMap"_s), nullptr) << "the program opens on the navigation map";
}

// The shell keeps one module screen: the navigation map's page, loaded once, stays while another
// module shows and is there again, the same page, when navigation comes back.
TEST_F(RootViewTest, TheNavigationMapPageStaysLoadedWhileAnotherModuleShows)
{
    restoreSignedOut();
    type(u"emailField"_s, server.demoEmail());
    type(u"passwordField"_s, server.demoPassword());
    click(item(u"signInButton"_s));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    QQuickItem *map = item(u"navigationMap"_s);
    ASSERT_NE(map, nullptr);
    const QPointer<MapEngine> engine = map->property("engine").value<MapEngine *>();
    ASSERT_NE(engine, nullptr);
    TestAsync::await(engine->ready());
    const auto pageId = [&] {
        const JSONValue state = TestAsync::await(engine->call(u"pageState"_s, JSONValue(JSONValue::Object{})));
        return state["pageId"] ? state["pageId"]->asString().value_or(QString()) : QString();
    };
    const QString loaded = pageId();
    ASSERT_FALSE(loaded.isEmpty());
    const auto settle = [] {
        TestAsync::spin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestAsync::spin();
    };

    ShellController::shared().selectModule(u"logbook"_s);
    settle();
    EXPECT_FALSE(shows(u"navigationMap"_s));
    ASSERT_FALSE(engine.isNull()) << "the map's engine went with the navigation screen";
    ShellController::shared().selectModule(u"navigation"_s);
    settle();
    ASSERT_FALSE(engine.isNull());
    QQuickItem *shown = item(u"navigationMap"_s);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("engine").value<MapEngine *>(), engine.data());
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(pageId(), loaded) << "the page was loaded again";
}

// The chat button floats over the window's lower trailing corner: every screen but the map ends
// above it, so it covers none of their controls, and a confirmation's backdrop takes it under.
TEST_F(RootViewTest, TheChatButtonCoversNoScreenAndGoesUnderAConfirmation)
{
    ShellController::shared().selectModule(u"navigation"_s);
    restoreSignedOut();
    type(u"emailField"_s, server.demoEmail());
    type(u"passwordField"_s, server.demoPassword());
    click(item(u"signInButton"_s));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    QQuickItem *button = item(u"chatButton"_s);
    QQuickItem *screen = item(u"moduleScreen"_s);
    ASSERT_TRUE(button && screen);
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    for (const QString &module : {u"dashboard"_s, u"logbook"_s, u"performance"_s, u"maintenance"_s, u"instruments"_s,
                                  u"offline"_s, u"analytics"_s, u"routing"_s, u"settings"_s}) {
        ShellController::shared().selectModule(module);
        TestAsync::spin();
        (void)m_window->grabWindow(); // the layouts place their items at a frame
        EXPECT_TRUE(button->isVisible()) << qPrintable(module);
        EXPECT_LE(sceneRect(screen).bottom(), sceneRect(button).top()) << qPrintable(module);
    }

    // the sign-out lies at the end of the sidebar, maybe below its fold
    QQuickItem *signOut = item(u"signOutButton"_s);
    ASSERT_NE(signOut, nullptr);
    QMetaObject::invokeMethod(signOut, "clicked");
    QQuickItem *confirm = item(u"signOutConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(button->isVisible()) << "above the confirmation's backdrop";
    // the backdrop darkens the whole window, the shell's toolbar and the strip under the screen too
    QQuickItem *backdrop = findItem(confirm, u"confirmBackdrop"_s);
    QQuickItem *toolbar = item(u"shellToolbar"_s);
    ASSERT_TRUE(backdrop && toolbar);
    EXPECT_LE(sceneRect(backdrop).top(), sceneRect(toolbar).top());
    EXPECT_GE(sceneRect(backdrop).bottom(), m_window->contentItem()->height());
    click(item(u"cancelButton"_s));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return button->isVisible(); }));
    EXPECT_TRUE(AuthStore::shared().hasUser());
}

TEST_F(RootViewTest, ARefusedSignInShowsTheServersMessageAndKeepsThePassword)
{
    restoreSignedOut();
    type(u"emailField"_s, server.demoEmail());
    type(u"passwordField"_s, u"pas le bon"_s);
    click(item(u"signInButton"_s));
    QQuickItem *banner = item(u"errorBanner"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->property("message").toString(), u"Adresse e-mail ou mot de passe incorrect."_s);
    EXPECT_EQ(item(u"passwordField"_s)->property("text").toString(), u"pas le bon"_s);
    EXPECT_FALSE(shows(u"appShell"_s));
}

TEST_F(RootViewTest, ServerSheetRefusesPlainHttpToAPublicHostAndAcceptsLoopback)
{
    restoreSignedOut();
    click(item(u"serverButton"_s));
    type(u"serverAddressField"_s, u"http://example.com"_s);
    EXPECT_EQ(item(u"serverAddressNote"_s)->property("text").toString(),
              u"Adresse invalide, ou http vers un serveur qui n'est pas local."_s);
    EXPECT_FALSE(item(u"serverTestButton"_s)->isEnabled());
    EXPECT_FALSE(item(u"serverSaveButton"_s)->isEnabled());

    type(u"serverAddressField"_s, u"http://127.0.0.1:9"_s);
    EXPECT_TRUE(item(u"serverAddressNote"_s)->property("text").toString().startsWith(u"Le http n’est accepté"_s));
    EXPECT_TRUE(item(u"serverTestButton"_s)->isEnabled());
    EXPECT_TRUE(item(u"serverSaveButton"_s)->isEnabled());

    // The devserver itself answers the connection test.
    type(u"serverAddressField"_s, server.baseUrl().toString());
    EXPECT_FALSE(item(u"serverSaveButton"_s)->isEnabled()) << "the stored address is unchanged";
    click(item(u"serverTestButton"_s));
    QQuickItem *probe = item(u"probeBanner"_s);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->property("message").toString().isEmpty());
}

TEST_F(RootViewTest, MovingToAnotherScreenOfTheFlowClearsTheSignInError)
{
    restoreSignedOut();
    auto *flow = item(u"authFlowView"_s)->property("flow").value<AuthFlow *>();
    ASSERT_NE(flow, nullptr);
    auto refuseSignIn = [&] {
        type(u"emailField"_s, server.demoEmail());
        type(u"passwordField"_s, u"pas le bon"_s);
        click(item(u"signInButton"_s));
        ASSERT_NE(item(u"errorBanner"_s), nullptr);
    };

    refuseSignIn();
    flow->showForgot();
    flow->showReset(u"code-1"_s);
    flow->showLogin();
    ASSERT_NE(item(u"signInButton"_s), nullptr);
    EXPECT_FALSE(shows(u"errorBanner"_s)) << "back on an empty sign-in form";

    refuseSignIn();
    ASSERT_TRUE(flow->showRegister(server.invitationToken()));
    ASSERT_NE(item(u"inviteEmailField"_s), nullptr);
    EXPECT_FALSE(shows(u"registerErrorBanner"_s)) << "the sign-in error is not the invitation's";
}

TEST_F(RootViewTest, EscapeClosesTheServerSheetWhereverTheFocusIs)
{
    restoreSignedOut();
    const QStringList focusOn{u"serverAddressField"_s, u"emailField"_s, QString()};
    for (const QString &name : focusOn) {
        click(item(u"serverButton"_s));
        ASSERT_NE(item(u"serverAddressField"_s), nullptr);
        if (name.isEmpty()) {
            m_window->contentItem()->forceActiveFocus();
        } else {
            QQuickItem *field = item(name);
            auto *input = field->property("input").value<QQuickItem *>();
            (input ? input : field)->forceActiveFocus();
        }
        TestAsync::spin();
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !shows(u"serverAddressField"_s); }, std::chrono::seconds(2)))
            << "focus on " << qPrintable(name.isEmpty() ? u"the window"_s : name);
    }
}

TEST_F(RootViewTest, TheShellShowsTheSignOutAndTakesNoSecondOne)
{
    restoreSignedOut();
    ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    MapEngine::services().setReady(false); // the sign-out waits for the map page
    TestAsync::VirtualTime time;
    auto resets = std::make_shared<int>(0); // the handler outlives the test
    AuthStore::shared().onReset([resets] { ++*resets; });

    AccountState::shared().logout();
    ASSERT_NE(item(u"signingOutOverlay"_s), nullptr);
    EXPECT_TRUE(AccountState::shared().isSigningOut());
    AccountState::shared().logout();
    TestAsync::spin();
    time.advance(AuthStore::kEngineWaitLimit);
    ASSERT_NE(item(u"signInButton"_s), nullptr);
    EXPECT_FALSE(AccountState::shared().isSigningOut());
    EXPECT_EQ(*resets, 1);
    MapEngine::services().setReady(true);
}

TEST_F(RootViewTest, AnExpiredSessionLeavesItsNoticeAsAWarningOnSignIn)
{
    restoreSignedOut();
    ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    TestAsync::await(AuthStore::shared().expireSession());
    QQuickItem *notice = item(u"noticeBanner"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->property("message").toString(), QString::fromUtf16(AuthStore::kExpiredNotice));
    EXPECT_EQ(notice->property("tone").toInt(), int(PLTone::Tone::Warn));
    EXPECT_NE(item(u"signInButton"_s), nullptr);
}

TEST_F(RootViewTest, AnOpenedInvitationLinkLeadsToTheSignUpForm)
{
    restoreSignedOut();
    auto *flow = item(u"authFlowView"_s)->property("flow").value<AuthFlow *>();
    ASSERT_NE(flow, nullptr);
    flow->openLink(u"pelorinlink://open/inscription?invite="_s + server.invitationToken());
    QQuickItem *email = item(u"inviteEmailField"_s);
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->property("text").toString(), server.invitationEmail());
    EXPECT_FALSE(item(u"registerButton"_s)->isEnabled());
}

TEST_F(RootViewTest, TheInvitationDialogOpensWithTheFocusInItsField)
{
    restoreSignedOut();
    click(item(u"invitePasteButton"_s));
    QQuickItem *field = item(u"invitePasteField"_s);
    ASSERT_NE(field, nullptr);
    auto *input = field->property("input").value<QQuickItem *>();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return input->hasActiveFocus(); }));
    QTest::keyClick(m_window.get(), 'x');
    TestAsync::spin();
    EXPECT_EQ(field->property("text").toString(), u"x"_s) << "typing goes straight into the field";
}

namespace {

class ScreenshotTest : public RootViewTest, public ::testing::WithParamInterface<Preference>
{
};

} // namespace

TEST_P(ScreenshotTest, WritesTheMainScreens)
{
    ThemeStore::shared().setReduceMotion(true); // no fade half-way through a picture
    ThemeStore::shared().setPreference(GetParam());
    const QString theme = ThemeStore::rawValue(GetParam());
    ASSERT_NE(item(u"splashView"_s), nullptr);
    saveScreenshot(u"splash-"_s + theme);

    restoreSignedOut();
    saveScreenshot(u"sign-in-"_s + theme);

    auto *flow = item(u"authFlowView"_s)->property("flow").value<AuthFlow *>();
    ASSERT_NE(flow, nullptr);
    flow->showRegister(server.invitationToken());
    ASSERT_NE(item(u"registerButton"_s), nullptr);
    saveScreenshot(u"sign-up-"_s + theme);

    ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    saveScreenshot(u"shell-"_s + theme);
}

INSTANTIATE_TEST_SUITE_P(Themes, ScreenshotTest, ::testing::Values(Preference::Light, Preference::NightRed),
                         [](const auto &info) { return ThemeStore::rawValue(info.param).toStdString(); });

TEST_F(RootViewTest, TheInstrumentsButtonShowsTheLinkConnected)
{
    restoreSignedOut();
    type(u"emailField"_s, server.demoEmail());
    type(u"passwordField"_s, server.demoPassword());
    click(item(u"signInButton"_s));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    QQuickItem *instruments = item(u"utility_instruments"_s);
    ASSERT_NE(instruments, nullptr);
    EXPECT_EQ(instruments->property("tooltip").toString(), u"Instruments · Déconnecté"_s);

    TestAsync::VirtualTime time;
    QTcpServer gateway;
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, 0));
    NMEASourceCandidate source;
    source.host = u"127.0.0.1"_s;
    source.port = gateway.serverPort();
    NMEAConnectionManager &link = NMEAConnectionManager::shared();
    // The program's one link and boat data: the next case finds them as this one did.
    const auto restore = qScopeGuard([&] {
        link.resetForTests();
        BoatDataStore::shared().reset();
    });
    link.connectTo(source);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return gateway.hasPendingConnections(); }));
    gateway.nextPendingConnection()->write("$GPRMC,090000.00,A,4717.6992,N,00232.4024,W,6.4,245.0,150624,1.2,W,A*3A\r\n");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return BoatDataStore::shared().totalMessages() >= 1; }));
    time.advance(std::chrono::seconds(1));
    TestAsync::spin();
    EXPECT_EQ(instruments->property("tooltip").toString(), u"Instruments · Connecté · TCP 127.0.0.1:%1"_s.arg(source.port));
    QQuickItem *dot = item(u"linkDot"_s);
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    saveScreenshot(u"shell-link-connected"_s);

    click(instruments);
    ASSERT_NE(item(u"linkCard"_s), nullptr) << "the instruments button opens the instruments screen";
    click(item(u"consoleButton"_s));
    QQuickItem *log = item(u"consoleLog"_s);
    ASSERT_NE(log, nullptr) << "the link card's console button opens the NMEA console";
    EXPECT_GE(log->property("count").toInt(), 1) << "with the live sentences";
    click(item(u"consoleBack"_s));
    EXPECT_NE(item(u"linkCard"_s), nullptr) << "and the way back leads to the cards";
}

namespace {

/** The computed figures the instrument column and the dashboard both show. */
const QStringList kComputedKpis{u"distance_window"_s, u"polar_pct"_s, u"polar_speed"_s, u"target_sail"_s};

/** 16:00 in Paris, the tests' zone: the day's history runs from midnight, sixteen hours back. */
constexpr qint64 kAfternoon = 1'718'892'000'000; // 2024-06-20T14:00:00Z

} // namespace

// The instrument column is made with the shell, before the account's vessel is selected: at a
// start and at a sign-in its computed figures still come from the day's history and the
// vessel's polar, the dashboard's, not from the few states received since.
TEST_F(RootViewTest, TheInstrumentColumnShowsTheDashboardsFiguresAfterAStartAndASignIn)
{
    TestAsync::VirtualTime time(kAfternoon);
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kAfternoon)}});
    ShellController::shared().selectModule(u"navigation"_s);
    const auto texts = [this](const QString &prefix) {
        QStringList shown;
        for (const QString &kpi : kComputedKpis) {
            QQuickItem *tile = findItem(m_window->contentItem(), prefix + kpi);
            QQuickItem *value = tile ? findItem(tile, u"kpiValue"_s) : nullptr;
            shown << (value ? value->property("text").toString() : u"<none>"_s);
        }
        return shown;
    };
    // The engine tells its screens at most four times a second on the clock, and the column's
    // tiles take the change at the window's next frame or, without one, a little later.
    const auto shown = [&] {
        time.advance(KpiEngine::kNotifyInterval);
        TestAsync::spin();
        time.advance(KpiFramePace::kLongestWait);
        TestAsync::spin();
        (void)m_window->grabWindow();
    };
    // What the column shows once the day's history and the polar are in, before any other
    // screen has shown; then the dashboard's "Indicateurs", which reads the same engine.
    const auto columnThenDashboard = [&](const char *seam) {
        SCOPED_TRACE(seam);
        ASSERT_NE(item(u"kpiColumn"_s), nullptr);
        const std::optional<QString> vessel = AuthStore::shared().selectedVesselId();
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            const KpiHistory &history = KpiHistory::shared();
            return history.vesselId() == vessel && !history.serverSamples().empty() && PolarProvider::shared().polar();
        })) << "the column asked for neither the day's history nor the polar";
        shown();
        const QStringList column = texts(u"barTile_"_s);
        for (const QString &text : column)
            EXPECT_NE(text, u"—"_s) << qPrintable(column.join(u" | "_s));

        ShellController::shared().selectModule(u"dashboard"_s);
        QQuickItem *tab = item(u"pageTab-p-indicateurs"_s);
        ASSERT_NE(tab, nullptr);
        click(findItem(tab, u"pageTabButton"_s));
        ASSERT_NE(item(u"tile-auto-distance_window"_s), nullptr);
        shown();
        EXPECT_EQ(texts(u"tile-auto-"_s), column);
        ShellController::shared().selectModule(u"navigation"_s);
    };

    // A start on a kept session: what the program finds is what an earlier run of it left.
    {
        NetworkMonitor network;
        APIClient client;
        AuthStore earlier(AuthStore::Services{client, Clock::shared(), network, {}});
        ASSERT_TRUE(TestAsync::await(earlier.login(server.demoEmail(), server.demoPassword())));
    }
    KpiEngine::shared().reset(); // a new process serves no vessel yet
    APIClient::shared().storeCookie(Keychain::get(QString::fromUtf16(APIClient::kSessionKey)).value_or(QString()));
    TestAsync::await(AuthStore::shared().restore());
    ASSERT_NE(item(u"appShell"_s), nullptr);
    columnThenDashboard("start");

    TestAsync::await(AuthStore::shared().logout());
    ASSERT_NE(item(u"signInButton"_s), nullptr);
    ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
    ASSERT_NE(item(u"appShell"_s), nullptr);
    columnThenDashboard("sign-in");
}
