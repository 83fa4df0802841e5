// The weather symbols of the navigation map for a grid of 100 × 100 nodes, one node in a
// hundred without a value: each iteration decodes the page's "weatherGrid" reply, builds the
// symbols and writes the "setOverlay" arguments the model sends; the goal is under 20 ms per
// field. Wind arrows carry a label and a colour, wind barbs neither; the steps are also timed
// alone, to show where the time goes.
#include "BenchMain.h"
#include "Navigation/NavWeatherDraw.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr qint64 kSymbolsSide = 100;

JSONValue symbolsReply()
{
    NavWeatherGrid grid;
    grid.bounds = NavWeatherBounds{46.5, -5.5, 48.5, -2.5};
    grid.columns = kSymbolsSide;
    grid.rows = kSymbolsSide;
    for (qint64 i = 0; i < kSymbolsSide * kSymbolsSide; ++i) {
        const bool missing = i % 100 == 37;
        grid.speed.push_back(missing ? std::nullopt : std::optional(20 + 19.5 * std::sin(double(i) * 0.013)));
        grid.direction.push_back(missing ? std::nullopt : std::optional(180 + 179.5 * std::cos(double(i) * 0.007)));
    }
    return grid.toJSON();
}

QByteArray symbolsText(const std::vector<NavWeatherDraw::Symbol> &symbols)
{
    return NavWeatherDraw::symbolsOverlay(QStringLiteral("nav-weather-symbols"), symbols);
}

const QString &symbolsKind(benchmark::State &state)
{
    static const QString kArrows = QStringLiteral("arrows");
    static const QString kBarbs = QStringLiteral("barbs");
    return state.range(0) == 0 ? kArrows : kBarbs;
}

void BM_NavSymbolsDraw(benchmark::State &state)
{
    const JSONValue reply = symbolsReply();
    const QString &symbol = symbolsKind(state);
    qint64 bytes = 0;
    for (auto _ : state) {
        const NavWeatherGrid grid = JSONDecode::decode<NavWeatherGrid>(reply);
        bytes += symbolsText(NavWeatherDraw::symbols(grid, NavWeatherField::Case::Wind, symbol)).size();
    }
    state.SetLabel(symbol.toStdString());
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_NavSymbolsDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NavSymbolsDecodeOnly(benchmark::State &state)
{
    const JSONValue reply = symbolsReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONDecode::decode<NavWeatherGrid>(reply));
}
BENCHMARK(BM_NavSymbolsDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_NavSymbolsPlacesOnly(benchmark::State &state)
{
    const NavWeatherGrid grid = JSONDecode::decode<NavWeatherGrid>(symbolsReply());
    const QString &symbol = symbolsKind(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(NavWeatherDraw::symbols(grid, NavWeatherField::Case::Wind, symbol));
    state.SetLabel(symbol.toStdString());
}
BENCHMARK(BM_NavSymbolsPlacesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NavSymbolsTextOnly(benchmark::State &state)
{
    const NavWeatherGrid grid = JSONDecode::decode<NavWeatherGrid>(symbolsReply());
    const std::vector<NavWeatherDraw::Symbol> symbols = NavWeatherDraw::symbols(grid, NavWeatherField::Case::Wind, symbolsKind(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(symbolsText(symbols));
    state.SetLabel(symbolsKind(state).toStdString());
}
BENCHMARK(BM_NavSymbolsTextOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
