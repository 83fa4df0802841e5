#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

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
