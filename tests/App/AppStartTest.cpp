// The window's start as the program runs it: a link given at start-up waits while the
// splash shows the session check, and the sign-in flow follows it once it appears.

#include "App/Application.h"
#include "Auth/AuthFlow.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Engine/MapEngine.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDate>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Searches depth first and tests an item before its children, so the outermost match wins.
// isVisible() is false under a hidden ancestor too, so a match in a hidden branch counts as absent
// and the result is null.
QQuickItem *findShown(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findShown(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

TEST(AppStartTest, QtOwnTextsAreFrench)
{
    QTranslator *translator = Application::installQtTranslations();
    ASSERT_NE(translator, nullptr) << "Qt's French translations are installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Annuler"_s);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u"Voir dans :"_s);
    // An installed translator serves the whole process, so it is taken out and deleted here and
    // does not reach the cases that run next.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// A system locale already in French keeps its territory, so fr_CA stays fr_CA; the others, the C
// locale included, give way to fr_FR.
TEST(AppStartTest, DatesAreWrittenInFrenchWhateverTheSystemsLanguage)
{
    const struct
    {
        QLocale system;
        QLocale expected;
    } cases[] = {
        {QLocale::c(), QLocale(QLocale::French, QLocale::France)},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)},
        {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)},
        {QLocale(QLocale::French, QLocale::Canada), QLocale(QLocale::French, QLocale::Canada)},
        {QLocale(QLocale::French, QLocale::Belgium), QLocale(QLocale::French, QLocale::Belgium)},
    };
    for (const auto &row : cases) {
        const QLocale chosen = Application::formatLocale(row.system);
        EXPECT_EQ(chosen.name(), row.expected.name()) << row.system.name().toStdString();
    }
    // Day and month names come from the locale, not from the format: 19 December 2026 is a
    // Saturday, so dddd gives "samedi" and MMMM "décembre".
    EXPECT_EQ(Application::formatLocale(QLocale::c()).toString(QDate(2026, 12, 19), u"dddd d MMMM"_s), u"samedi 19 décembre"_s);
}

// The renderer's name decides whether the flag is added. It goes after a space behind the flags
// already set, which are kept, and a flag that is already there is not added twice.
TEST(AppStartTest, TheBrowserComposesOnTheCPUWhereOpenGLDrawsInSoftware)
{
    const struct
    {
        QByteArray flags;
        QString renderer;
        QByteArray expected;
    } cases[] = {
        {"", u"llvmpipe (LLVM 15.0.6, 256 bits)"_s, "--disable-gpu-compositing"},
        {"--ignore-gpu-blocklist", u"llvmpipe (LLVM 15.0.6, 256 bits)"_s, "--ignore-gpu-blocklist --disable-gpu-compositing"},
        {"", u"softpipe"_s, "--disable-gpu-compositing"},
        {"", u"Google SwiftShader"_s, "--disable-gpu-compositing"},
        {"--ignore-gpu-blocklist", u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s, "--ignore-gpu-blocklist"},
        {"", u"NVIDIA GeForce RTX 3060/PCIe/SSE2"_s, ""},
        {"", QString(), ""}, // no context to ask
        // the user's own choice stands
        {"--disable-gpu-compositing", u"llvmpipe"_s, "--disable-gpu-compositing"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Application::browserFlags(row.flags, row.renderer), row.expected) << row.renderer.toStdString();
}

TEST(AppStartTest, WhereOpenGLDrawsInSoftwareTextsComeFromTheFontEngineAndScenesGoWithoutDepthBuffer)
{
    for (const QString &software : {u"llvmpipe (LLVM 15.0.6, 256 bits)"_s, u"softpipe"_s, u"Google SwiftShader"_s}) {
        EXPECT_EQ(Application::textRenderType(software), QQuickWindow::NativeTextRendering) << software.toStdString();
        EXPECT_FALSE(Application::depthBufferFor2D(software)) << software.toStdString();
    }
    // A null renderer name, when no context could be asked, is treated like a GPU: Qt's own text
    // rendering and the depth buffer stay.
    for (const QString &gpu : {u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s, u"NVIDIA GeForce RTX 3060/PCIe/SSE2"_s, QString()}) {
        EXPECT_EQ(Application::textRenderType(gpu), QQuickWindow::QtTextRendering) << gpu.toStdString();
        EXPECT_TRUE(Application::depthBufferFor2D(gpu)) << gpu.toStdString();
    }
}

// The heap flag goes after the flags already set. Where those hold --js-flags, the string comes
// back unchanged, even when, as with --expose-gc, it says nothing of the semi-space size.
TEST(AppStartTest, TheMapPagesKeepASmallYoungGenerationUnlessTheFlagsSetTheirEngines)
{
    EXPECT_EQ(Application::pageHeapFlags(""), "--js-flags=--max-semi-space-size=1");
    EXPECT_EQ(Application::pageHeapFlags("--ignore-gpu-blocklist"), "--ignore-gpu-blocklist --js-flags=--max-semi-space-size=1");
    EXPECT_EQ(Application::pageHeapFlags("--js-flags=--expose-gc"), "--js-flags=--expose-gc");
}

TEST(AppStartTest, NoRasterThreadsAndTwoMallocArenasUnlessTheUserChoseACount)
{
    const struct
    {
        const char *variable;
        void (*choose)();
        QByteArray chosen;
    } cases[] = {
        // the frames are drawn by the threads that ask for them
        {"LP_NUM_THREADS", &Application::limitSoftwareRasterThreads, "0"},
        // read by the web engine's processes when they start
        {"MALLOC_ARENA_MAX", &Application::shareMallocArenas, "2"},
    };
    for (const auto &row : cases) {
        const QByteArray before = qgetenv(row.variable);
        // qgetenv() gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set is kept apart for the restore below.
        const bool wasSet = qEnvironmentVariableIsSet(row.variable);
        qunsetenv(row.variable);
        row.choose();
        EXPECT_EQ(qgetenv(row.variable), row.chosen) << row.variable;
        qputenv(row.variable, "7");
        row.choose();
        EXPECT_EQ(qgetenv(row.variable), "7") << row.variable;
        if (wasSet)
            qputenv(row.variable, before);
        else
            qunsetenv(row.variable);
    }
}

TEST(AppStartTest, LinkOfTheCommandLineReachesTheFlowAfterTheSplash)
{
    TestAsync::VirtualTime time;
    ScriptedHttpServer server(time.clock());
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    // The stored cookie is the old session to check; the 401 refuses it, so the start ends at the
    // sign-in flow rather than in the shell.
    APIClient::shared().storeCookie(u"pelorin_session=old"_s);
    ScriptedReply closed = ScriptedReply::json(401, "{}");
    closed.delay = 3s; // the splash stays while the session is checked
    server.enqueue(closed);
    // The map page is replaced by a coroutine that answers with an empty object, so calls through
    // the services need no real page.
    MapEngine::services().setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
        co_return JSONValue(JSONValue::Object{});
    });
    MapEngine::services().setReady(true);

    QQmlApplicationEngine engine;
    ASSERT_TRUE(Application::openMainWindow(engine, {u"pelorinlink://open/inscription?invite=tok-1"_s}));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->icon().pixmap(64).isNull()) << "the program's icon is the window's";

    // The request must have arrived before the clock moves: the reply's three seconds run on the
    // virtual time given to the server, and the splash is looked for while they are pending.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() == 1; })) << "the session check is asked";
    EXPECT_NE(findShown(window->contentItem(), u"splashView"_s), nullptr);
    time.advance(3s);

    QQuickItem *flowView = nullptr;
    // The predicate assigns as it tests: each try stores what findShown() gives, and a null keeps
    // the loop running, so on success flowView holds the visible item.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return (flowView = findShown(window->contentItem(), u"authFlowView"_s)); }));
    auto *flow = flowView->property("flow").value<AuthFlow *>();
    ASSERT_NE(flow, nullptr);
    // The link's path "inscription" gives the Register route and its invite parameter the token,
    // so both parts came through the wait.
    EXPECT_EQ(flow->route(), AuthFlow::Route::Register);
    EXPECT_EQ(flow->token(), u"tok-1"_s);
}
