// Painting of a session's pictures into a QImage at 1200 × 320: the track of a 43,200-sample
// session (12 hours at one sample a second) and the timeline of the same session, and its polar
// scatter at 420 × 360; and the
// analysis column's model built for that session's analysis, as on each change of it.
#include "BenchMain.h"
#include "PerfBenchReadings.h"

#include "Core/APIClient.h"
#include "Performance/PerfSessionColumn.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfScatter.h"
#include "Performance/PerfTimeline.h"
#include "Shared/PreferencesStore.h"
#include "Performance/PerfTrackDrawing.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerformanceScreenModel.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the session's painters, the column model and the analysis by calling them directly, with
// no window or QML scene between. Fixtures such as the legs, the polar and the finished analysis
// are made ahead of the timed loops, so they add nothing to the figures. The painting benchmarks
// redraw one image that is kept from pass to pass, while the column and opening benchmarks build
// their results afresh on each pass. The application object is set up in main before the
// benchmarks run.
const QSize kBenchSize(1200, 320);

void BM_PerfTrackPaint(benchmark::State &state)
{
    // Bound before the loop, so that getting the samples is not timed.
    const std::vector<PerfSample> &samples = PerfBench::samples();
    QImage image(kBenchSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The image outlives the pass, so without this clear each painting would blend over the
        // last one; the clear itself is part of the measured time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PerfTrackDrawing::paintTrack(painter, QSizeF(kBenchSize), {samples, {}, std::nullopt, state.range(0) != 0});
        // Ended by hand so that painting is complete before the pixels are read; the destructor
        // would only do it at the end of the pass.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
// Two runs, 0 and 1, which reach the painter as the false and true values of its last option.
BENCHMARK(BM_PerfTrackPaint)->ArgName("byPos")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PerfScatterPaint(benchmark::State &state)
{
    const std::vector<PerfSample> &samples = PerfBench::samples();
    const PerfPolar polar = PerfMath::examplePolar();
    const QSize size(420, 360);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PerfScatter::paintScatter(painter, QSizeF(size), samples, polar);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
// The polar scatter of the same session: one dot per sample.
BENCHMARK(BM_PerfScatterPaint)->Unit(benchmark::kMillisecond);

void BM_PerfTimelinePaint(benchmark::State &state)
{
    const std::vector<PerfSample> &samples = PerfBench::samples();
    std::vector<PerfLeg> legs;
    // Blocks of 1,800 samples cut the 43,200 into 24 legs, upwind first and then alternating.
    for (int i = 0; i < PerfBench::kSamples; i += 1800) {
        PerfLeg leg;
        leg.start = samples[size_t(i)].t;
        // A leg ends on the last sample of its block: the one from 1,800 ends at 3,599 and the
        // next starts at 3,600. The min keeps the index within the samples should the last block
        // be short.
        leg.end = samples[size_t(std::min(i + 1799, PerfBench::kSamples - 1))].t;
        leg.pos = (i / 1800) % 2 ? PerfPointOfSail::downwind : PerfPointOfSail::upwind;
        legs.push_back(leg);
    }
    std::vector<PerfManeuver> maneuvers;
    // Starts at 240 rather than 0, giving 179 maneuvers, the last at sample 42,960.
    for (int i = 240; i < PerfBench::kSamples; i += 240) {
        PerfManeuver m;
        m.t = samples[size_t(i)].t;
        m.scored = true;
        maneuvers.push_back(m);
    }
    QImage image(kBenchSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PerfTimeline::paintTimeline(painter, QSizeF(kBenchSize), {samples, legs, maneuvers, std::nullopt});
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PerfTimelinePaint)->Unit(benchmark::kMillisecond);

void BM_PerfSessionColumnBuild(benchmark::State &state)
{
    PerfSessionAnalysis analysis;
    analysis.samples = PerfBench::samples();
    analysis.summary.noWind = false;
    // Half the session each: 21,600 s upwind and 21,600 s downwind make the 12 hours.
    analysis.summary.upwind.seconds = 21'600;
    analysis.summary.downwind.seconds = 21'600;
    analysis.summary.windBands = {{QStringLiteral("Léger"), 0, 8, 600, 91}, {QStringLiteral("Médium"), 8, 14, 20'000, 95},
                                  {QStringLiteral("Soutenu"), 14, 20, 20'000, 97}, {QStringLiteral("Fort"), 20, 99, 2'000, 99}};
    for (int i = 0; i < 8; ++i)
        analysis.insights.push_back({QStringLiteral("note-%1").arg(i), PerfInsightTone::improve, QStringLiteral("upwind"),
                                     QStringLiteral("Au près, vous êtes trop haut"), QStringLiteral("Angle moyen 46°."), std::nullopt});
    PerfSessionState session;
    session.setAnalysis(analysis);
    APIClient client;
    PreferencesStore preferences(client, Clock::shared());
    preferences.setSettings({{QStringLiteral("hiddenSessionBlocks"), JSONValue(JSONValue::Array{JSONValue("polar")})}});
    for (auto _ : state) {
        // Made inside the loop, so construction, both setters and destruction are all timed. The
        // column is gone before the session and preferences it was given pointers to.
        PerfSessionColumn column;
        column.setPreferences(&preferences);
        column.setSession(&session);
        benchmark::DoNotOptimize(column.tiles().size());
    }
}
BENCHMARK(BM_PerfSessionColumnBuild)->Unit(benchmark::kMicrosecond);


/** What opening a 12-hour session costs before it draws: its parts, then the analysis of the whole period (the thread pool's job). */
void BM_PerfSessionOpen(benchmark::State &state)
{
    PerfSessionItem item;
    item.kind = PerfSessionKind::navigation;
    const PerfPolar polar = PerfMath::examplePolar();
    for (auto _ : state) {
        // Cut again on each pass because this is part of the cost measured; the analysis below
        // then runs on the calling thread, without the pool's scheduling.
        const std::vector<PerfSessionSlice> parts = PerfSessionsViewModel::parts(item, PerfBench::readings());
        const std::optional<PerfSessionSlice> slice = PerfSessionsViewModel::analysedSlice(parts, std::nullopt);
        benchmark::DoNotOptimize(PerfAnalysis::analyzeSession(slice->points, polar));
    }
}
BENCHMARK(BM_PerfSessionOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes before run because Qt picks its platform plugin when the application object is
    // constructed.
    BenchMain::useOffscreen();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
