#include "App/Application.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QUrl>
#include <QtQuick/QQuickWindow>
#include <QtQml/QQmlApplicationEngine>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1); // async-signal-safe
}

void reportFirstFrame(QQuickWindow *window)
{
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection] {
        QObject::disconnect(*connection);
        delete connection;
        std::printf("window shown: %s\n", qPrintable(window->title()));
        std::fflush(stdout);
    });
}

} // namespace

void Application::setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLink"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("pelorinlink.com"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLink"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLK_VERSION));
}

void Application::quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool Application::loadMainWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/PelorinLink/App/qml/MainWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    if (qEnvironmentVariableIsSet("PLK_REPORT_WINDOW")) {
        if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
            reportFirstFrame(window);
    }
    return true;
}
