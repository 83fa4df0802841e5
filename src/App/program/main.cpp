#include "App/Application.h"
#include "App/SingleInstance.h"
#include "Auth/AuthLinkInbox.h"

#include <QtCore/QTimer>
#include <QtQml/QQmlApplicationEngine>
#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    // QApplication rather than QGuiApplication: the chart views need the widgets module.
    QApplication app(argc, argv);
    Application::setIdentity();

    // A program already running takes the links (invitation, password reset) and comes forward.
    const QStringList links = Application::linksFromArguments(QApplication::arguments());
    const QString socketPath = SingleInstance::defaultSocketPath();
    if (SingleInstance::forward(socketPath, links))
        return 0;
    SingleInstance instance(socketPath);
    instance.listen();

    Application::quitOnTerminationSignals();
    Application::startServices();

    QQmlApplicationEngine engine;
    if (!Application::loadMainWindow(engine))
        return 1;
    // From inside the event loop: the restore reads the keychain in a local loop, and a quit
    // asked before exec() would be lost.
    QTimer::singleShot(0, &app, &Application::startWindowTasks);
    QObject::connect(&instance, &SingleInstance::linkReceived, &AuthLinkInbox::shared(), &AuthLinkInbox::deliver);
    QObject::connect(&instance, &SingleInstance::activationRequested, &engine,
                     [&engine] { Application::raiseMainWindow(engine); });
    // Links of the command line reach the sign-in flow once its first screen exists.
    QTimer::singleShot(0, &app, [links] {
        for (const QString &link : links)
            AuthLinkInbox::shared().deliver(link);
    });
    return QApplication::exec();
}
