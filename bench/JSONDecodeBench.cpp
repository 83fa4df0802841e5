// Decoding a large telemetry array into records: JSONDecode against QJsonDocument.
#include "Core/JSONDecode.h"
#include "RatioReporter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 200'000;

struct Sample
{
    qint64 t = 0;
    double lat = 0, lng = 0, sog = 0, cog = 0, hdg = 0, tws = 0, twa = 0, twd = 0;
    double aws = 0, awa = 0, depth = 0, temp = 0, heel = 0, pitch = 0;

    static Sample decode(const JSONDecode::Object &o)
    {
        return {o.required<qint64>("t"),     o.required<double>("lat"),   o.required<double>("lng"),
                o.required<double>("sog"),   o.required<double>("cog"),   o.required<double>("hdg"),
                o.required<double>("tws"),   o.required<double>("twa"),   o.required<double>("twd"),
                o.required<double>("aws"),   o.required<double>("awa"),   o.required<double>("depth"),
                o.required<double>("temp"),  o.required<double>("heel"),  o.required<double>("pitch")};
    }

    static Sample read(const QJsonObject &o)
    {
        const auto number = [&o](const char *key) { return o.value(QLatin1StringView(key)).toDouble(); };
        return {o.value(QLatin1StringView("t")).toInteger(), number("lat"), number("lng"), number("sog"),
                number("cog"), number("hdg"), number("tws"), number("twa"), number("twd"), number("aws"),
                number("awa"), number("depth"), number("temp"), number("heel"), number("pitch")};
    }
};

/** About 40 MB of telemetry: 200,000 objects of 15 numeric members with realistic precision. */
const QByteArray &telemetry()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        out.reserve(kPoints * 220);
        quint64 state = 0x9e3779b97f4a7c15ULL;
        const auto next = [&state](double scale) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return double(state >> 11) / double(1ULL << 53) * scale;
        };
        out.append('[');
        for (int i = 0; i < kPoints; ++i) {
            char line[512];
            const int size = std::snprintf(
                line, sizeof line,
                R"(%s{"t":%lld,"lat":%.7f,"lng":%.7f,"sog":%.2f,"cog":%.1f,"hdg":%.1f,"tws":%.2f,"twa":%.1f,)"
                R"("twd":%.1f,"aws":%.2f,"awa":%.1f,"depth":%.2f,"temp":%.2f,"heel":%.1f,"pitch":%.1f})",
                i ? "," : "", 1717171717171LL + i * 1000LL, 46 + next(1), -1 - next(1), next(12), next(360),
                next(360), next(30), next(360) - 180, next(360), next(35), next(360) - 180, next(80), 10 + next(15),
                next(40) - 20, next(10) - 5);
            out.append(line, size);
        }
        out.append(']');
        return out;
    }();
    return bytes;
}

void BM_JSONDecode(benchmark::State &state)
{
    const QByteArray &bytes = telemetry();
    for (auto _ : state) {
        auto samples = JSONDecode::list<Sample>(bytes);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QJsonDocument(benchmark::State &state)
{
    const QByteArray &bytes = telemetry();
    for (auto _ : state) {
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        std::vector<Sample> samples;
        samples.reserve(size_t(array.size()));
        for (const QJsonValue &value : array)
            samples.push_back(Sample::read(value.toObject()));
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_JSONDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QJsonDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter("BM_JSONDecode", "BM_QJsonDocument");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char input[64];
    std::snprintf(input, sizeof input, "input %.1f MB", telemetry().size() / 1e6);
    reporter.printRatio(input);
    benchmark::Shutdown();
    return 0;
}
