// Decoding a large telemetry array into records: JSONDecode against QJsonDocument, and against
// simdjson's On-Demand reading the same members into the same records (the bound to reach).
// Each runs several times, alternated; the figures printed are the medians.
#include "Core/JSONDecode.h"
#include "RatioReporter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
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

    // As On-Demand's users write it: the members asked for in the order the writer puts them,
    // so each lookup goes on from where the last one stopped (find_field), rather than looking
    // the whole object through again (operator[], which is find_field_unordered).
    template<typename Object>
    static Sample readOnDemand(Object &&o)
    {
        const auto number = [&o](std::string_view key) { return double(o.find_field(key)); };
        Sample s;
        s.t = int64_t(o.find_field("t"));
        s.lat = number("lat");
        s.lng = number("lng");
        s.sog = number("sog");
        s.cog = number("cog");
        s.hdg = number("hdg");
        s.tws = number("tws");
        s.twa = number("twa");
        s.twd = number("twd");
        s.aws = number("aws");
        s.awa = number("awa");
        s.depth = number("depth");
        s.temp = number("temp");
        s.heel = number("heel");
        s.pitch = number("pitch");
        return s;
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

// simdjson On-Demand with its own parser kept across runs (its buffers padded once) and the records'
// vector reserved for the records it will hold, as a caller who knows its data writes it (counting
// the array's elements first, count_elements(), would cost a seventh more).
void BM_SimdjsonOnDemand(benchmark::State &state)
{
    const QByteArray &bytes = telemetry();
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        std::vector<Sample> samples;
        simdjson::ondemand::document document = parser.iterate(padded);
        simdjson::ondemand::array array = document.get_array();
        samples.reserve(size_t(kPoints));
        for (simdjson::ondemand::object object : array)
            samples.push_back(Sample::readOnDemand(object));
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_JSONDecode)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_SimdjsonOnDemand)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_QJsonDocument)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The three alternate, run by run, unless told otherwise: a machine's slow spell then
    // weighs on all of them alike.
    std::vector<char *> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(arguments.begin(), arguments.end(),
                     [](const char *a) { return std::string_view(a).starts_with("--benchmark_enable_random_interleaving"); }))
        arguments.insert(arguments.begin() + 1, interleave);
    argc = int(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter("BM_JSONDecode", "BM_QJsonDocument");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char input[64];
    std::snprintf(input, sizeof input, "input %.1f MB", telemetry().size() / 1e6);
    reporter.printRatio(input);
    const double ours = reporter.time("BM_JSONDecode").value_or(0);
    const double onDemand = reporter.time("BM_SimdjsonOnDemand").value_or(0);
    if (ours > 0 && onDemand > 0)
        std::printf("JSONDecode at %.0f %% of simdjson On-Demand's speed (On-Demand %.1f ms)\n", 100 * onDemand / ours,
                    onDemand);
    benchmark::Shutdown();
    return 0;
}
