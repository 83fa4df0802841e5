// Drawing the navigation map's track: 200,000 points ten seconds apart, with a hole of ten
// minutes every 5,000 points and duplicated times. Each iteration cuts the track at its holes,
// builds the "nav-trace" features and writes the "setOverlay" arguments as the text the model
// compares and sends; the goal is under 50 ms. The two steps (features, text) are also timed
// alone, to show where the time goes.
#include "BenchMain.h"
#include "Engine/MapEngine.h"
#include "Navigation/NavTrace.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::vector<NavTracePoint> benchTrace()
{
    std::vector<NavTracePoint> points;
    points.reserve(NavTrace::kLimit);
    qint64 ts = 1'700'000'000'000;
    for (size_t i = 0; i < NavTrace::kLimit; ++i) {
        ts += i % 5'000 == 0 ? 600'000 : (i % 7 == 0 ? 0 : 10'000);
        NavTracePoint point;
        point.ts = ts;
        point.lat = 47 + 0.2 * std::sin(double(i) * 1e-4);
        point.lon = -3.5 + 0.3 * std::cos(double(i) * 1e-4);
        point.sog = 6;
        points.push_back(point);
    }
    return points;
}

QByteArray navTraceText(const std::vector<GeoFeature> &features)
{
    return MapEngine::overlayArguments(QString::fromUtf16(NavTrace::kOverlay), NavTrace::kZ, features);
}

void BM_NavTraceDraw(benchmark::State &state)
{
    const std::vector<NavTracePoint> points = benchTrace();
    const QString color = QString::fromUtf16(NavTrace::kDefaultColor);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += navTraceText(NavTrace::features(points, color, true)).size();
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_NavTraceDraw)->Unit(benchmark::kMillisecond);

void BM_NavTraceFeaturesOnly(benchmark::State &state)
{
    const std::vector<NavTracePoint> points = benchTrace();
    const QString color = QString::fromUtf16(NavTrace::kDefaultColor);
    for (auto _ : state)
        benchmark::DoNotOptimize(NavTrace::features(points, color, true));
}
BENCHMARK(BM_NavTraceFeaturesOnly)->Unit(benchmark::kMillisecond);

void BM_NavTraceTextOnly(benchmark::State &state)
{
    const std::vector<GeoFeature> features =
        NavTrace::features(benchTrace(), QString::fromUtf16(NavTrace::kDefaultColor), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(navTraceText(features));
}
BENCHMARK(BM_NavTraceTextOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
