// The analysis screen: both chart panels painted into a QImage at 1200 × 300 with five series of
// 43,200 points (the session at one a second), and the whole screen, once settled offline (its
// only traffic a refused connection on loopback), left alone for two seconds of wall time with
// nothing changing, its CPU reported as a share of one core.
#include "BenchMain.h"

#include "Analytics/AnalyticsChartPlot.h"
#include "Analytics/AnalyticsScreenModel.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kScreenBenchPoints = 43'200;
constexpr qint64 kScreenBenchStart = 1'705'600'000'000;

/** A day sailed at one sample a second: every series moves, the heading crosses north often. */
std::vector<KpiSample> screenBenchSamples(int count)
{
    std::vector<KpiSample> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        KpiSample &s = samples[size_t(i)];
        s.t = kScreenBenchStart + qint64(i) * 1000;
        s.sog = 6 + std::sin(i / 900.0) + 0.2 * std::sin(i / 7.0);
        s.tws = 14 + 3 * std::sin(i / 1300.0) + std::sin(i / 11.0);
        s.aws = 17 + 3 * std::sin(i / 1100.0) + std::sin(i / 5.0);
        s.cog = std::fmod(360 + 20 * std::sin(i / 300.0) + i * 0.01, 360.0);
        s.heading = std::fmod(355 + 15 * std::sin(i / 200.0) + 0.5 * std::sin(i / 3.0), 360.0);
    }
    return samples;
}

/**
 * A screen model of a vessel whose server cannot be reached (a closed loopback port): it shows
 * the local history given and the records' device copy, as the screen settles offline.
 */
std::unique_ptr<AnalyticsScreenModel> screenBenchModel(std::vector<KpiSample> samples)
{
    static APIClient client;
    (void)AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9/"));
    static const QTemporaryDir cache;
    AnalyticsModel::Services s;
    s.api = &client;
    s.clock = &Clock::shared();
    s.cacheFolder = cache.path();
    s.activateKpis = [] {};
    s.selectedVesselId = [] { return std::optional<QString>(QStringLiteral("bench-boat")); };
    s.localSamples = [samples = std::move(samples)] { return samples; };
    s.minTimeStep = [] { return 1.0; };
    s.positionSource = [] { return QStringLiteral("auto"); };
    s.deviceValue = [](const QString &key) {
        if (key == AnalyticsModel::kMetricsKey)
            return QVariant(QStringLiteral("sog,tws,aws,cog,heading"));
        if (key == AnalyticsModel::kWindowKey)
            return QVariant(0);
        if (key == AnalyticsModel::kRecordsKeyPrefix + QStringLiteral("bench-boat"))
            return QVariant(QByteArray(R"({"allTime":{"sog":8.4,"ts":1705600000000,"day":"2024-01-18"},"daily":[]})"));
        return QVariant();
    };
    s.setDeviceValue = [](const QString &, const QVariant &) {};
    AnalyticsScreenModel::Options o;
    o.graphsPerRow = [] { return 2; };
    o.minTimeStep = [] { return 1.0; };
    return std::make_unique<AnalyticsScreenModel>(std::move(s), std::move(o));
}

void BM_AnalyticsPanelsPaint(benchmark::State &state)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference(state.range(0)));
    const auto screen = screenBenchModel(screenBenchSamples(kScreenBenchPoints));
    screen->setActive(true);
    // the refused history ends the load on the local samples
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while ((screen->loading() || screen->model().points().empty()) && waited.elapsed() < 10'000);
    AnalyticsChartPlot speed;
    speed.setScreen(screen.get());
    AnalyticsChartPlot angle;
    angle.setKindName(QStringLiteral("angle"));
    angle.setScreen(screen.get());
    if (speed.panel().plots.size() != 3u * kScreenBenchPoints || angle.panel().plots.size() != 2u * kScreenBenchPoints) {
        state.SkipWithError("the panels do not hold every point");
        return;
    }
    speed.setSize({1200, 300});
    angle.setSize({1200, 300});
    QImage image(1200, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // each paints what it prepared when its points came: placing, reducing and drawing
        for (AnalyticsChartPlot *panel : {&speed, &angle}) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            panel->paint(&painter);
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
BENCHMARK(BM_AnalyticsPanelsPaint)
    ->ArgNames({"theme"})
    ->Arg(int(ThemeStore::Preference::Light))
    ->Arg(int(ThemeStore::Preference::NightRed))
    ->Unit(benchmark::kMillisecond);

void BM_AnalyticsScreenIdle(benchmark::State &state)
{
    const auto screen = screenBenchModel(screenBenchSamples(3600));
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Analytics/qml/AnalyticsScreen.qml")));
    std::unique_ptr<QObject> created(
        component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(screen.get())}}));
    auto *root = qobject_cast<QQuickItem *>(created.get());
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(1200, 1600);
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1200, 1600));
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.show();
    // the first frames and the load settle before the idle time is counted
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const int settledFrames = frames;
    double share = 0;
    for (auto _ : state) {
        const BenchMain::Idle idle = BenchMain::idleFor(2000);
        share = idle.coreShare;
        state.SetIterationTime(idle.cpuSeconds);
    }
    state.counters["corePercent"] = share * 100;
    state.counters["idleFrames"] = double(frames - settledFrames);
}
BENCHMARK(BM_AnalyticsScreenIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // QApplication, as in the program: the application object selects the program's style.
    return BenchMain::run<QApplication>(argc, argv);
}
