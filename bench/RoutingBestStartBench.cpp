// The best start card: its answer block laid out offscreen for 200 departures (the goal: under
// a 60 Hz frame, 16 ms), and the weather router's sweep of a 12-hour window, 13 departures an
// hour apart, over the demo passage from Groix to Le Palais in a steady 14 kn north-westerly
// (the goal: under 10 s).
#include "BenchMain.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/RouterWeather.h"
#include "Routing/Router/WeatherRouter.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/UI/RtBestStartPanel.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Epoch milliseconds, 2026-05-28T20:26:40Z; fixed, so that each run formats the same times.
constexpr qint64 kBestBenchStartMs = 1'780'000'000'000;
constexpr qint64 kBestBenchHourMs = 3'600'000;

// Departures are a quarter of an hour apart. The moduli mix the rows: of 200, 12 are skipped and 7
// incomplete, row 0 being both.
RtBestStartResult bestBenchAnswer(int count)
{
    RtBestStartResult result;
    result.profile = RtRouteProfile::sailing;
    result.windModel = u"ecmwf_ifs"_s;
    result.scanMs = 8400;
    for (int i = 0; i < count; ++i) {
        RtBestStartCandidate c;
        const qint64 at = kBestBenchStartMs + qint64(i) * kBestBenchHourMs / 4;
        c.departure = RtISO8601::string(at);
        c.status = i % 17 == 0 ? u"skipped"_s : u"ok"_s;
        // Runs from 4 h to 11 h 20 min in steps of 20 minutes, with 23 different values before it
        // repeats; i = 5 gives 35 % 23 = 12, so 8 h. The arrival below reads it, so it is set
        // first.
        c.durationH = 4 + (i * 7 % 23) / 3.0;
        c.arrival = RtISO8601::string(at + qint64(*c.durationH * double(kBestBenchHourMs)));
        c.distanceNm = 31.4;
        c.maxTwsKn = 12 + i % 9;
        c.maxWaveM = 1.3;
        c.incomplete = i % 29 == 0;
        result.candidates.push_back(c);
    }
    // Needs a count above 5; row 5 is neither skipped nor incomplete.
    result.bestIndex = 5;
    result.warnings = std::vector<QString>{u"Vent fort en fin de fenêtre."_s};
    return result;
}

void BM_BestStartResultsLayout(benchmark::State &state)
{
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml, QUrl(u"qrc:/PelorinLink/Routing/UI/qml/RtBestStartResults.qml"_s));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    // Declared before the view, so that the view is destroyed first, while the panel and window it
    // uses still exist.
    RtBestStartPanel panel;
    QQuickWindow window;
    window.resize(440, 900);
    window.show();
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{u"panel"_s, QVariant::fromValue(&panel)}}));
    auto *item = qobject_cast<QQuickItem *>(view.get());
    // This sets the visual parent only; the unique_ptr still owns the item. The width is imposed,
    // the height left to the content.
    item->setParentItem(window.contentItem());
    item->setWidth(440);
    const RtBestStartResult answer = bestBenchAnswer(int(state.range(0)));
    for (auto _ : state) {
        // A new answer: every row made again, the block laid out and one frame drawn.
        panel.showResult(std::nullopt);
        panel.showResult(answer);
        // With 0 the frame is drawn off the clock, so the time covers showResult() but not the
        // polishing and rendering done by the grab; with 1 it covers both. Either way the next
        // round starts from a drawn window.
        if (state.range(1) == 0) {
            state.PauseTiming();
            (void)window.grabWindow();
            state.ResumeTiming();
        } else {
            (void)window.grabWindow();
        }
        benchmark::DoNotOptimize(item->implicitHeight());
    }
    state.counters["rows"] = double(panel.rows()->rowCount());
}
BENCHMARK(BM_BestStartResultsLayout)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

void BM_BestStartDemoSweep(benchmark::State &state)
{
    // The wind ignores place and time, so every departure meets the same weather. The context
    // keeps a pointer to this object, which must outlive the sweeps.
    const RouterAnalyticWeather weather([](double, double, qint64) { return RouterWeatherSample::wind(14, 315, 18); });
    RoutingRequest request;
    request.origin = {47.60, -3.50, u"Groix"_s};
    request.destination = {47.30, -3.05, u"Le Palais"_s};
    request.departure = RtISO8601::string(kBestBenchStartMs);
    request.boat = RouterPolars::routingBoats().front().id;
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 15;
    RtBestStartQuery query;
    // Both ends of the window count: 12 hours at 60-minute steps make 12 + 1 = 13 departures.
    query.window = {request.departure, RtISO8601::string(kBestBenchStartMs + 12 * kBestBenchHourMs), 60};
    RouterContext context;
    context.weather = &weather;
    for (auto _ : state) {
        const auto outcome = WeatherRouter::bestStart(request, query, context);
        const auto *result = std::get_if<RtBestStartResult>(&outcome);
        // A sweep that failed, came out short or recommends nothing would give a misleading time,
        // so it ends the benchmark with an error.
        if (!result || result->candidates.size() != 13 || !result->recommended()) {
            state.SkipWithError("no sweep");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["departures"] = 13;
}
// Wall time, since the goal is how long the answer takes to come.
BENCHMARK(BM_BestStartDemoSweep)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    // Held in a named local so that it lives until the benchmarks have run.
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
