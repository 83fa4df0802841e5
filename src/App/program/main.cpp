#include "App/Application.h"

#include <QtQml/QQmlApplicationEngine>
#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    // QApplication rather than QGuiApplication: the chart views need the widgets module.
    QApplication app(argc, argv);
    Application::setIdentity();
    Application::quitOnTerminationSignals();

    QQmlApplicationEngine engine;
    if (!Application::loadMainWindow(engine))
        return 1;
    return QApplication::exec();
}
