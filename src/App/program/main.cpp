#include "App/Application.h"
#include "App/SingleInstance.h"
#include "Auth/AuthLinkInbox.h"

#include <QtQml/QQmlApplicationEngine>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    Application::shareMallocArenas();
    Application::limitSoftwareRasterThreads();
    Application::limitPageHeap();
    // The map's web views share the application's graphics context: set up before the application.
    QtWebEngineQuick::initialize();
    // QApplication rather than QGuiApplication: the chart views need the widgets module.
    QApplication app(argc, argv);
    Application::setIdentity();
    Application::installQtTranslations();
    Application::useFrenchFormats();
    Application::chooseRendering();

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
    if (!Application::openMainWindow(engine, links))
        return 1;
    QObject::connect(&instance, &SingleInstance::linkReceived, &AuthLinkInbox::shared(), &AuthLinkInbox::deliver);
    QObject::connect(&instance, &SingleInstance::activationRequested, &engine,
                     [&engine] { Application::raiseMainWindow(engine); });
    return QApplication::exec();
}
