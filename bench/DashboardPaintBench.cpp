// Painting of the dashboard's instruments into a QImage: a whole wind dial (ring with sides,
// rose, two markers, a dot, the centre texts and four corners) at a tile's size, and a chart
// series of 240 points with its value labels.
#include "Dashboard/DialDrawing.h"
#include "Dashboard/SeriesPlot.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void paintWindDialOnce(QPainter &p, const DialPalette &palette)
{
    DialDrawing::drawRing(p, 47.0, palette, true);
    DialDrawing::dot(p, -10, palette.waypoint);
    DialDrawing::marker(p, 30, palette.muted, true);
    DialDrawing::marker(p, 42, palette.starboard, false);
    DialDrawing::text(p, QStringLiteral("42° TRIB"), {0, -28}, 19, QFont::Medium, palette.starboard, {0.5, 0.5});
    const std::vector<DialDrawing::TextRun> speed{{QStringLiteral("14.2"), DialDrawing::font(68, QFont::Normal), palette.text},
                                                  {QStringLiteral(" kn"), DialDrawing::font(26, QFont::Medium), palette.muted}};
    DialDrawing::text(p, speed, {0, 22}, {0.5, 0.5});
    DialDrawing::text(p, QStringLiteral("TWS"), {0, 72}, 24, QFont::DemiBold, palette.text, {0.5, 0.5});
    const QString kn = QStringLiteral("kn");
    DialDrawing::corner(p, {{-192, -158}, true, QStringLiteral("6.1"), kn, QStringLiteral("SOG"), palette.text, palette.muted, false});
    DialDrawing::corner(p, {{192, -158}, false, QStringLiteral("18.5"), kn, QStringLiteral("AWS"), palette.text, palette.muted, false});
    DialDrawing::corner(p, {{-192, 182}, true, QStringLiteral("17"), kn, QStringLiteral("Rafale 5 min"), palette.gust, palette.muted, true});
    DialDrawing::corner(p, {{192, 182}, false, QStringLiteral("23"), kn, QStringLiteral("Rafale 1 h"), palette.gust, palette.muted, true});
}

void BM_DashboardWindDialPaint(benchmark::State &state)
{
    const int side = int(state.range(0));
    const DialPalette palette = DialPalette::resolve(ThemeStore::ColorScheme::Dark, PLPalette::resolve(PLTheme::Dark),
                                                     PLThemePreference::System);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setTransform(DialDrawing::transform(side, side));
        paintWindDialOnce(painter, palette);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
