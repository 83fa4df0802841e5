// Painting of the dashboard's instruments into a QImage: a whole wind dial (its readings over
// an hour of history, ring with sides, rose, two markers, a dot, the centre texts and four
// corners) at a tile's size, and a chart series of 240 points with its value labels.
#include "BenchMain.h"
#include "Dashboard/DialPainting.h"
#include "Dashboard/SeriesPlot.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

/** A sample with every reading the wind dial shows, and a history for its gusts. */
KpiSample paintBenchSample(qint64 t)
{
    KpiSample s;
    s.t = t;
    s.heading = 47;
    s.cog = 52;
    s.twd = 89;
    s.awa = 30;
    s.tws = 14.2;
    s.aws = 18.5;
    s.sog = 6.1;
    s.stw = 5.8;
    return s;
}

void BM_DashboardWindDialPaint(benchmark::State &state)
{
    const int side = int(state.range(0));
    const DialPalette palette = DialPalette::resolve(ThemeStore::ColorScheme::Dark, PLPalette::resolve(PLTheme::Dark),
                                                     PLThemePreference::System);
    std::vector<KpiSample> history;
    for (int i = 0; i < 3600; ++i)
        history.push_back(paintBenchSample(qint64(i) * 1000));
    DashboardInstrument item;
    item.type = InstrumentType::wind;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Readings included: the dial works them out on every paint.
        const auto readings = DialReadings::wind(item, history.back(), history, 75.0);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DialPainting::paintWind(painter, QSizeF(side, side), readings, palette);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DashboardWindDialPaint)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_DashboardChartPaint(benchmark::State &state)
{
    SeriesPlot plot;
    plot.setSize({600, 300});
    plot.setColor(QColor(0x38, 0xbd, 0xf8));
    plot.setAxis(ChartInstrument::AxisKind::fullCircle);
    std::vector<SeriesPoint> points;
    for (int i = 0; i < 240; ++i)
        points.push_back({qint64(i) * 45'000, 350 + 20 * std::sin(i / 15.0)});
    plot.setPoints(points);
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        plot.paint(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DashboardChartPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
