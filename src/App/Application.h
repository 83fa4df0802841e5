#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtQuick/QQuickWindow>

#include <chrono>

class QQmlApplicationEngine;
class QTranslator;

/** Start-up of the program: application identity, services, QML engine and the main window. */
namespace Application {

/** Sets the names that QSettings and QStandardPaths derive the user's folders from. */
void setIdentity();

/**
 * Installs Qt's own French texts (file dialogs, standard buttons, context menus) from Qt's
 * translations folder; the translator installed (owned by the application), or null when they
 * are not installed and Qt's texts stay English.
 */
QTranslator *installQtTranslations();

/**
 * The locale that dates, times and numbers are written in: the system's when it is a French one
 * (France, Belgium, Canada, Switzerland…), else French of France, so a desktop left in English or
 * in the C locale does not put English months and weekdays into the French screens.
 */
[[nodiscard]] QLocale formatLocale(const QLocale &system);
/** Makes `formatLocale` of the system's locale the default of every QLocale the program makes. */
void useFrenchFormats();

/** The OpenGL renderer named draws in software: Mesa's llvmpipe or softpipe, SwiftShader. */
[[nodiscard]] bool drawsInSoftware(const QString &glRenderer);

/**
 * The web engine's flags (QTWEBENGINE_CHROMIUM_FLAGS) for the OpenGL renderer named: where OpenGL
 * draws in software, the browser composes its pages' frames on the CPU, which costs a third of
 * composing them through that renderer (the wind particles' steps make several a second); WebGL
 * still draws through it. Flags that already choose the compositing, and a GPU, are left as they are.
 */
[[nodiscard]] QByteArray browserFlags(const QByteArray &flags, const QString &glRenderer);

/**
 * How the windows draw their texts for the OpenGL renderer named. Where OpenGL draws in software,
 * each glyph is drawn from the font engine's own rendering of it: shading a distance field at
 * every pixel of every text of every frame was the largest part of a screen's frame there (the
 * instruments screen idled at a fifth more CPU). A GPU keeps the distance fields, which stay
 * sharp when a text is scaled or turned.
 */
[[nodiscard]] QQuickWindow::TextRenderType textRenderType(const QString &glRenderer);

/**
 * Whether the windows' 2D scenes sort their opaque parts through a depth buffer for the OpenGL
 * renderer named. A GPU tests depth for free and skips what is hidden; where OpenGL draws in
 * software, every pixel of every text and card pays for the test, and a screen's few opaque parts
 * hide too little to win it back: drawn back to front without it, the instruments screen's frames
 * cost its rasteriser a sixth to a quarter less (by the machine), and the pictures are the same.
 */
[[nodiscard]] bool depthBufferFor2D(const QString &glRenderer);

/**
 * The web engine's flags with the map pages' JavaScript young generation kept to a megabyte a
 * half: it otherwise grows to sixteen under the particles' steady garbage and stays there, in
 * the shown map's renderer and in the services page's. Some 10 MB less for no CPU that shows.
 * Flags that already set the JavaScript engine's are left as they are.
 */
[[nodiscard]] QByteArray pageHeapFlags(const QByteArray &flags);
/** Sets `pageHeapFlags` in QTWEBENGINE_CHROMIUM_FLAGS; before the first web content. */
void limitPageHeap();
/**
 * Reads the renderer of the application's shared OpenGL context and sets the web engine's flags,
 * the windows' text rendering and their depth buffer from it (a choice set in the environment is
 * kept); after the application is made, before the first web content and the first window.
 */
void chooseRendering();

/**
 * Where OpenGL draws in software, Mesa's rasteriser (llvmpipe) wakes a thread per core for each
 * frame, and this program's frames (a window, a map canvas, a few a second) are too small to
 * share out: each is drawn by the thread that asks for it (the window's render thread, the
 * browser's GPU thread), with no rasteriser threads to wake and wait for (LP_NUM_THREADS=0). A
 * count set in the environment is kept; drivers of a GPU ignore it. Before the application, as
 * the rasteriser reads it when the display opens.
 */
void limitSoftwareRasterThreads();

/**
 * Two malloc arenas for all the threads of this process and of the web engine's processes, which
 * read MALLOC_ARENA_MAX when they start: otherwise the map's in-process GPU thread, the scene
 * graph's and the rasteriser's threads here, and the compositor's and raster workers' in the
 * map's renderer, each take an arena of their own (up to 64 MB apiece) whose freed memory serves
 * that thread alone. Shared, the program stays some 50 MB smaller and the renderer some 30, for
 * no CPU that shows. A count set in the environment is kept. First thing in main.
 */
void shareMallocArenas();

/**
 * Gives the memory freed inside malloc's heaps back to the system every kMallocTrimEvery, on a
 * pool thread. The software renderer makes and frees frame-sized buffers at every frame, and the
 * pages they leave between live blocks stay resident otherwise: some 40 MB on the navigation
 * screen. A trim takes a few milliseconds; mapping every large block apart instead (a fixed
 * mmap threshold) gave as much back but cost thousands of page faults a second.
 */
void trimMallocPeriodically();
inline constexpr std::chrono::seconds kMallocTrimEvery{10};

/** Makes SIGTERM and SIGINT end the event loop, so the program quits through its normal path. */
void quitOnTerminationSignals();

/** The process-wide start-up, in order: theme store, network and battery monitors, data hooks, malloc trims. */
void startServices();

/**
 * The window's own work: restores the account session, and revalidates it each time the
 * application becomes active again (not for the state it starts in).
 */
void startWindowTasks();

/** The arguments that are links to hand to the sign-in flow (anything with a scheme). */
[[nodiscard]] QStringList linksFromArguments(const QStringList &arguments);

/**
 * Loads the main window into `engine`; false when the QML failed to load. With the
 * environment variable PLK_REPORT_WINDOW set, prints "window shown: <title>" once the
 * window has drawn its first frame (the program test watches for it), then once a second
 * "window frames: <n>", the frames drawn so far (the start-up timing counts them).
 */
[[nodiscard]] bool loadMainWindow(QQmlApplicationEngine &engine);

/**
 * The window's start: puts `links` in the sign-in flow's inbox (the last one is followed
 * once the flow shows, however long the splash stays), sets the program's icon, loads
 * the main window and schedules startWindowTasks() in the event loop. False when the QML
 * failed to load.
 */
[[nodiscard]] bool openMainWindow(QQmlApplicationEngine &engine, const QStringList &links);

/** Brings the main window of `engine` to the front. */
void raiseMainWindow(QQmlApplicationEngine &engine);

} // namespace Application
