#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <ctime>

#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

/** The start that the benches share: the Qt application each needs, then the benchmarks. */
namespace BenchMain {

/** Qt's offscreen platform, unless the environment names one. */
inline void useOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/** French texts and formats, and the settings in a folder of the run's own, gone with the result. */
[[nodiscard]] inline std::unique_ptr<QTemporaryDir> useFrenchAndOwnSettings()
{
    qputenv("LANG", "fr_FR.UTF-8");
    auto settings = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings->path());
    return settings;
}

/** The CPU time of the whole process so far, every thread, in seconds. */
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/** The CPU time of the calling thread so far, in seconds: what it spent, not what others did meanwhile. */
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/** Runs the event loop until `done` or `limitMs` of wall time; whether `done` came. */
inline bool waitFor(const std::function<bool()> &done, qint64 limitMs = 30'000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

/** What the process spent while its event loop ran alone for a while. */
struct Idle
{
    double cpuSeconds = 0;
    double coreShare = 0; ///< the CPU time over the wall time: 1 is one whole core
};

/** Runs the event loop for `ms` of wall time with nothing else to do, and what the process spent meanwhile. */
inline Idle idleFor(int ms)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu = cpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(ms, &idle, &QEventLoop::quit);
    idle.exec();
    const double spent = cpuSeconds() - cpu;
    return {spent, spent / (double(wall.nsecsElapsed()) * 1e-9)};
}

/**
 * Makes the application `App`, then `afterApp` when given, then runs the benchmarks the command
 * line names; 1 when it names a flag that neither they nor Qt know. Their flags are read first,
 * in the C locale: the application takes the user's, where "0.5" may not be a number.
 */
template<typename App>
int run(int argc, char **argv, const std::function<void()> &afterApp = {})
{
    benchmark::Initialize(&argc, argv);
    App app(argc, argv);
    if (afterApp)
        afterApp();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchMain
