// The lenient reading of a full dashboard document (12 pages of 32 instruments, every field
// the reader looks at filled), from the parsed tree and from its text; and a chart's series
// over three hours of history at 1 Hz, smoothed and thinned to 240 points; and a drag over a
// full page of 32 instruments: the placement of the page, and the preview of each pointer move.
#include "Dashboard/DashboardGridLayout.h"
#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardSeries.h"
#include "Dashboard/InstrumentItem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kDashboardBenchStartMs = 1'718'841'600'000; // 2024-06-20T00:00:00Z

/** 12 full pages, the four kinds in turn, each instrument with its place and its settings. */
DashboardLayout dashboardBenchLayout()
{
    DashboardLayout layout;
    for (int p = 0; p < DashboardRules::kMaxPages; ++p) {
        DashboardPage page{QStringLiteral("p-page%1").arg(p), QStringLiteral("Page de régate %1").arg(p),
                           QStringLiteral("custom"), {}};
        for (int i = 0; i < DashboardRules::kMaxInstruments; ++i) {
            const auto type = InstrumentTypes::all[size_t(i % 4)];
            DashboardInstrument item = DashboardRules::newInstrument(type, QStringLiteral("tws"), true);
            item.id = QStringLiteral("i-%1").arg(i, 8, 16, QLatin1Char('0'));
            item.x = i % 6;
            item.y = i / 6;
            if (item.kpi)
                item.color = QStringLiteral("#12ab9f");
            item.autoHeight = item.autoHeight ? std::optional(false) : std::nullopt;
            page.instruments.push_back(item);
        }
        layout.pages.push_back(std::move(page));
    }
    return layout;
}

void BM_DashboardSanitizeFullDocument(benchmark::State &state)
{
    const std::optional<JSONValue> tree = JSONValue::from(dashboardBenchLayout().encoded());
    for (auto _ : state) {
        auto layout = DashboardRules::sanitizeLayout(tree);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_DashboardSanitizeFullDocument)->Unit(benchmark::kMicrosecond);

void BM_DashboardReadFullDocumentText(benchmark::State &state)
{
    const QByteArray text = dashboardBenchLayout().encoded();
    for (auto _ : state) {
        auto layout = DashboardRules::sanitizeLayout(JSONValue::from(text));
        benchmark::DoNotOptimize(layout);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_DashboardReadFullDocumentText)->Unit(benchmark::kMicrosecond);

/** `seconds` of samples at 1 Hz with speeds, courses and wind, as the boat's history holds them. */
std::vector<KpiSample> dashboardBenchHistory(int seconds)
{
    std::vector<KpiSample> samples(static_cast<size_t>(seconds));
    for (int i = 0; i < seconds; ++i) {
        KpiSample &s = samples[size_t(i)];
        s.t = kDashboardBenchStartMs + qint64(i) * 1000;
        s.sog = s.stw = 6 + std::sin(i * 0.01);
        s.cog = s.heading = std::fmod(350 + 20 * std::sin(i * 0.003), 360.0);
        s.tws = 14 + std::sin(i * 0.05);
        s.twd = std::fmod(355 + 15 * std::sin(i * 0.002), 360.0);
        s.aws = 18;
        s.awa = 40;
    }
    return samples;
}

/** A chart of the KPI named by the argument's index over 3 h, smoothing 30 s, 240 points. */
void BM_DashboardSeriesThreeHours(benchmark::State &state)
{
    static const QStringList kpis{QStringLiteral("sog"), QStringLiteral("twd"), QStringLiteral("twa")};
    const QString kpi = kpis[qsizetype(state.range(0))];
    const std::vector<KpiSample> history = dashboardBenchHistory(3 * 3600);
    for (auto _ : state) {
        auto points = DashboardSeries::build(kpi, history, 180, 30, 240);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetLabel(kpi.toStdString());
}
BENCHMARK(BM_DashboardSeriesThreeHours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

/** The wind dial's hourly gust over a day of history: the walk stops at the hour. */
void BM_DashboardGustDay(benchmark::State &state)
{
    const std::vector<KpiSample> history = dashboardBenchHistory(24 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(DashboardSeries::gust(history, 60, 12.0));
}
BENCHMARK(BM_DashboardGustDay)->Unit(benchmark::kMicrosecond);

/** The placement of a full page of 32 instruments on 6 columns, as each change of the page asks. */
void BM_DashboardPlaceFullPage(benchmark::State &state)
{
    const std::vector<DashboardInstrument> items = dashboardBenchLayout().pages.front().instruments;
    for (auto _ : state)
        benchmark::DoNotOptimize(DashboardRules::place(items, 6));
}
BENCHMARK(BM_DashboardPlaceFullPage)->Unit(benchmark::kMicrosecond);

/** One pointer move of a tile dragged over a full page: its candidate place, the fit test, the preview. */
void BM_DashboardDragPointerMove(benchmark::State &state)
{
    const DashboardLayout layout = dashboardBenchLayout();
    QVariantList instruments;
    for (const DashboardInstrument &item : layout.pages.front().instruments)
        instruments.append(InstrumentVariant::write(item));
    DashboardGridLayout grid;
    grid.setViewport({1920, 1000});
    grid.setColumns(6);
    grid.setInstruments(instruments);
    const QString dragged = instruments.front().toMap().value(QStringLiteral("id")).toString();
    double dx = 0;
    for (auto _ : state) {
        // The pointer sweeps across the page and back, over tiles and free cells alike.
        dx = dx > 1900 ? -1900 : dx + 7;
        grid.dragTo(dragged, dx, std::abs(dx) / 2);
        benchmark::DoNotOptimize(grid.rectOf(dragged));
    }
}
BENCHMARK(BM_DashboardDragPointerMove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
