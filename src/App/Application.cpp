#include "App/Application.h"

#include "Account/AuthStore.h"
#include "App/AppBootstrap.h"
#include "Auth/AuthLinkInbox.h"
#include "Core/Async.h"
#include "Core/BatteryMonitor.h"
#include "Core/Clock.h"
#include "Core/ExternalLink.h"
#include "Core/NetworkMonitor.h"
#include "Core/PoolWork.h"
#include "Design/ThemeStore.h"
#include "Engine/EngineScheme.h"
#include "Engine/MapEngine.h"
#include "Routing/Service/RoutingLandTiles.h"
#include "Routing/Service/RoutingNativeServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtQuick/QQuickWindow>
#include <QtQml/QQmlApplicationEngine>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1); // async-signal-safe
}

constexpr int kQuitRetryMs = 20;
/** The longest the services page waits for a shown map before it loads (a start on another screen). */
constexpr auto kServicesHold = std::chrono::seconds(5);

/**
 * Quits from the main event loop only: a quit asked inside a nested loop (a keychain call
 * waits in one) would be lost, and ending that loop early frees the call under its feet.
 */
void quitOutsideNestedLoops()
{
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(kQuitRetryMs, QCoreApplication::instance(), quitOutsideNestedLoops);
        return;
    }
    QCoreApplication::quit();
}

void reportFirstFrame(QQuickWindow *window)
{
    // frameSwapped comes from the render thread, so calls arrive queued: a single-shot
    // connection is cut when the first frame is emitted, before a second can be queued.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            std::printf("window shown: %s\n", qPrintable(window->title()));
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
}

void reportFramesDrawn(QQuickWindow *window)
{
    // Counted on the render thread, said once a second on the main thread: the start-up timing
    // reads how often the window draws while nothing moves.
    auto frames = std::make_shared<std::atomic<quint64>>(0);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { frames->fetch_add(1); },
                     Qt::DirectConnection);
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [frames] {
        std::printf("window frames: %llu\n", static_cast<unsigned long long>(frames->load()));
        std::fflush(stdout);
    });
    timer->start(1000);
}

/**
 * The demo's hook on the program's clock: while PLK_DEMO_CLOCK_STEP_FILE names a file, a
 * number of seconds written to it steps the wall clock by that much (back when negative), as
 * NTP or a GPS time source does, and the file is removed. Never set outside the demo.
 */
void followDemoClockSteps()
{
    const QString path = qEnvironmentVariable("PLK_DEMO_CLOCK_STEP_FILE");
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        bool ok = false;
        const qint64 seconds = file.readAll().trimmed().toLongLong(&ok);
        file.close();
        QFile::remove(path);
        if (!ok)
            return;
        Clock::shared().stepWallClock(std::chrono::seconds(seconds));
        std::printf("demo clock: wall clock stepped by %lld s\n", static_cast<long long>(seconds));
        std::fflush(stdout);
    });
    timer->start(1000);
}

} // namespace

void Application::setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLink"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("pelorinlink.com"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLink"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLK_VERSION));
}

QTranslator *Application::installQtTranslations()
{
    // the program speaks French whatever the system's language: Qt's texts follow it
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QLocale Application::formatLocale(const QLocale &system)
{
    if (system.language() == QLocale::French)
        return system;
    return QLocale(QLocale::French, QLocale::France);
}

void Application::useFrenchFormats()
{
    QLocale::setDefault(formatLocale(QLocale::system()));
}

bool Application::drawsInSoftware(const QString &glRenderer)
{
    static const QRegularExpression software(QStringLiteral("llvmpipe|softpipe|swiftshader|software"),
                                             QRegularExpression::CaseInsensitiveOption);
    return software.match(glRenderer).hasMatch();
}

QByteArray Application::browserFlags(const QByteArray &flags, const QString &glRenderer)
{
    if (!drawsInSoftware(glRenderer) || flags.contains("gpu-compositing"))
        return flags;
    return flags.isEmpty() ? QByteArray("--disable-gpu-compositing") : flags + " --disable-gpu-compositing";
}

QQuickWindow::TextRenderType Application::textRenderType(const QString &glRenderer)
{
    return drawsInSoftware(glRenderer) ? QQuickWindow::NativeTextRendering : QQuickWindow::QtTextRendering;
}

bool Application::depthBufferFor2D(const QString &glRenderer)
{
    return !drawsInSoftware(glRenderer);
}

void Application::chooseRendering()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return;
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return;
    const auto *name = reinterpret_cast<const char *>(shared->functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "");
    shared->doneCurrent();
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray chosen = browserFlags(flags, renderer);
    if (chosen != flags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chosen);
    QQuickWindow::setTextRenderType(textRenderType(renderer));
    // read once, when the first window is made
    if (!depthBufferFor2D(renderer) && !qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");
}

QByteArray Application::pageHeapFlags(const QByteArray &flags)
{
    if (flags.contains("--js-flags"))
        return flags;
    static constexpr char kSmallYoungGeneration[] = "--js-flags=--max-semi-space-size=1";
    return flags.isEmpty() ? QByteArray(kSmallYoungGeneration) : flags + ' ' + kSmallYoungGeneration;
}

void Application::limitPageHeap()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", pageHeapFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

void Application::limitSoftwareRasterThreads()
{
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");
}

void Application::shareMallocArenas()
{
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        return; // glibc took the user's count when the process started
    mallopt(M_ARENA_MAX, 2);
    qputenv("MALLOC_ARENA_MAX", "2");
}

void Application::trimMallocPeriodically()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [] { PoolWork::start([] { malloc_trim(0); }); });
    timer->start(kMallocTrimEvery);
}

void Application::quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        quitOutsideNestedLoops();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void Application::startServices()
{
    [[maybe_unused]] ThemeStore &theme = ThemeStore::shared(); // reads the saved theme before the first window
    ExternalLink::setOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    NetworkMonitor::shared().start();
    BatteryMonitor::shared().start();
    AppBootstrap::run();
    AppBootstrap::startInstrumentLink();
    trimMallocPeriodically();
    // the hidden services page loads once the shown map has its style, so that the two never
    // start on the same cores
    MapEngine::setServicesHold(kServicesHold);
    RoutingNativeServices::install(MapEngine::services());
    // every map draws the router's coastline near the coast
    RoutingLandTiles::serve(EngineScheme::shared());
    // the maps' particles rest while the window is hidden or long without the focus
    MapEngine::followApplicationState(BatteryMonitor::shared().isLowPowerMode());
    // the desktop's power-saving profile, read after start, slows them too
    QObject::connect(&BatteryMonitor::shared(), &BatteryMonitor::isLowPowerModeChanged, qGuiApp, [] {
        MapEngine::setActivity(MapEngine::isIdle(), BatteryMonitor::shared().isLowPowerMode());
    });
}

void Application::startWindowTasks()
{
    followDemoClockSteps();
    Async::spawn(AuthStore::shared().restore());
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Async::spawn(AuthStore::shared().revalidate());
    });
}

QStringList Application::linksFromArguments(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !argument.startsWith(u'-'))
            links.append(argument);
    }
    return links;
}

void Application::raiseMainWindow(QQmlApplicationEngine &engine)
{
    if (engine.rootObjects().isEmpty())
        return;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

bool Application::loadMainWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/PelorinLink/App/qml/MainWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    if (qEnvironmentVariableIsSet("PLK_REPORT_WINDOW")) {
        if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        {
            reportFirstFrame(window);
            reportFramesDrawn(window);
        }
    }
    return true;
}

bool Application::openMainWindow(QQmlApplicationEngine &engine, const QStringList &links)
{
    for (const QString &link : links)
        AuthLinkInbox::shared().deliver(link);
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/PelorinLink/pelorinlink.svg")));
    if (!loadMainWindow(engine))
        return false;
    // From inside the event loop: the restore reads the keychain in a local loop, and a quit
    // asked before exec() would be lost.
    QTimer::singleShot(0, QCoreApplication::instance(), &Application::startWindowTasks);
    return true;
}
