// The custom polar page's diagram for a 30 × 40 speed matrix: one whole repaint into an image
// of the page's wide size (300 × 480), and one pick of a point under the pointer.
// The goals: a repaint under 4 ms, a pick under 0.2 ms.
#include "Routing/UI/RtPolarDiagram.h"
#include "Routing/UI/RtPolarGeometry.h"

#include "Design/PLPalette.h"

#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Builds the speed matrix that both benchmarks share: one row per wind strength (2 to 31), one
// column per angle (30° to 180° in 39 equal steps). Rows and columns must keep the order of tws
// and twa, since the speeds carry no labels of their own. The pick is fixed at 12 and 20, both
// within either axis, and the pick benchmark never writes its result back, so readoutText() gets
// the same input in each pass.
RtPolarDiagram::Input largePolar()
{
    RtPolarDiagram::Input input;
    for (int i = 0; i < 30; ++i)
        input.tws.push_back(2 + i);
    for (int j = 0; j < 40; ++j)
        input.twa.push_back(30 + j * 150.0 / 39);
    for (int i = 0; i < 30; ++i) {
        std::vector<double> &row = input.speeds.emplace_back();
        for (int j = 0; j < 40; ++j)
            row.push_back(std::min(14.0, 0.6 * std::sqrt(input.tws[i]) * 3 * std::sin(input.twa[j] * M_PI / 180 + 0.4)));
    }
    input.picked = RtPolarGeometry::Pick{12, 20};
    return input;
}

void BM_PolarDiagramRepaint(benchmark::State &state)
{
    const RtPolarDiagram::Input input = largePolar();
    const PLPalette palette = PLPalette::resolve(PLPalette::Theme::Light);
    QImage image(300, 480, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The image is reused, so each pass must clear the last drawing; the fill counts in the
        // repaint time.
        image.fill(palette.canvas);
        QPainter painter(&image);
        RtPolarDiagram::draw(painter, image.size(), input, palette);
        // Ends painting before the pixels are read and before the next pass fills the image.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PolarDiagramRepaint)->Unit(benchmark::kMillisecond);

void BM_PolarDiagramPick(benchmark::State &state)
{
    const RtPolarDiagram::Input input = largePolar();
    const RtPolarGeometry::Frame frame = RtPolarGeometry::frame(300, 480);
    // Computed once outside the loop, so the search for the highest speed is not part of a pick's
    // time.
    const double scale = RtPolarGeometry::maxSpeed(input.speeds);
    double x = 0;
    for (auto _ : state) {
        // Moves the pointer 7.3 px a pass, up to 255.5, then back to 0, so 36 positions repeat.
        // The point stays inside the 300 × 480 frame, from (22, 140) to (277.5, 267.75).
        x = x > 250 ? 0 : x + 7.3;
        const QPointF at(22 + x, 240 - 100 + x / 2);
        benchmark::DoNotOptimize(RtPolarGeometry::pick(frame, scale, input.twa, input.tws, input.speeds, at));
        benchmark::DoNotOptimize(RtPolarDiagram::readoutText(input));
    }
}
BENCHMARK(BM_PolarDiagramPick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QGuiApplication, which loads its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
