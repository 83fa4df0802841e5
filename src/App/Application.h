#pragma once

class QQmlApplicationEngine;

/** Start-up of the program: application identity, QML engine and the main window. */
namespace Application {

/** Sets the names that QSettings and QStandardPaths derive the user's folders from. */
void setIdentity();

/** Makes SIGTERM and SIGINT end the event loop, so the program quits through its normal path. */
void quitOnTerminationSignals();

/**
 * Loads the main window into `engine`; false when the QML failed to load. With the
 * environment variable PLK_REPORT_WINDOW set, prints "window shown: <title>" once the
 * window has drawn its first frame (the program test watches for it).
 */
[[nodiscard]] bool loadMainWindow(QQmlApplicationEngine &engine);

} // namespace Application
