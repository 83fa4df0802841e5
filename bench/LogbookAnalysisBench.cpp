// The outing page's analysis over a long history and the painting of its track: the chart
// series and the wind radar of 200,000 recorded points, and the trace canvas of a 5,000-point
// track painted into a QImage at a card's size and at a page's.
#include "BenchMain.h"
#include "Logbook/LogbookAnalysis.h"
#include "Logbook/LogbookHistory.h"
#include "Logbook/LogbookTraceCanvas.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kBenchStart = 1'700'000'000'000;

/** `count` points a second apart, sailing a slow circle with wind, some members missing. */
std::vector<LogbookHistoryPoint> benchHistory(int count)
{
    std::vector<LogbookHistoryPoint> points(std::size_t(count), LogbookHistoryPoint{});
    for (int i = 0; i < count; ++i) {
        LogbookHistoryPoint &p = points[std::size_t(i)];
        p.ts = kBenchStart + qint64(i) * 1000;
        p.lat = 47.6 + 0.05 * std::sin(i / 5000.0);
        p.lng = -3.4 + 0.07 * std::cos(i / 5000.0);
        p.sog = 5 + std::sin(i / 300.0);
        p.cog = std::fmod(i / 50.0, 360);
        if (i % 7 != 0) {
            p.tws = 12 + std::cos(i / 400.0);
            p.twd = 250;
        } else {
            p.awa = -40 - i % 100;
        }
        if (i % 3 == 0)
            p.aws = 15;
    }
    return points;
}

void BM_LogbookChartData(benchmark::State &state)
{
    const std::vector<LogbookHistoryPoint> points = benchHistory(int(state.range(0)));
    for (auto _ : state) {
        auto chart = LogbookHistory::chartData(points, kBenchStart);
        benchmark::DoNotOptimize(chart.data());
    }
}
BENCHMARK(BM_LogbookChartData)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_LogbookRadar(benchmark::State &state)
{
    const std::vector<LogbookHistoryPoint> points = benchHistory(int(state.range(0)));
    for (auto _ : state) {
        auto sectors = LogbookAnalysis::radar(points);
        benchmark::DoNotOptimize(sectors.data());
    }
}
BENCHMARK(BM_LogbookRadar)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_LogbookTracePaint(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    // A day of beating out and running home: 5,000 fixes tacking every 250 up a 12-mile leg.
    std::vector<LogbookTracePoint> trace;
    double lat = 47.60;
    double lng = -3.40;
    for (int i = 0; i < 5000; ++i) {
        const bool out = i < 3500;
        const bool port = (i / 250) % 2 == 0;
        lat += out ? 0.00006 : -0.0001;
        lng += out ? (port ? 0.00012 : -0.00010) : 0.00001 * std::sin(i / 40.0);
        trace.push_back({lat, lng});
    }
    LogbookTraceCanvas canvas;
    canvas.setSize(size);
    canvas.setTrace(trace);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas.paint(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = double(trace.size());
}
BENCHMARK(BM_LogbookTracePaint)->Args({320, 180})->Args({800, 500})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
