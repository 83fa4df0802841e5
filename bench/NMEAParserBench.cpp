// The receive path of AIS traffic, bytes to store: line assembly, checksum, AIS decoding and
// merging into the boat data store, on a generated log of 1,000,000 lines (30,000 for the
// small case); and the AIS decoder under a flood of first fragments that never complete, all
// within one instant, whose cost must grow linearly with the flood.
// `--write-ais-log=<file> [--lines=<n>]` writes the log for the decode tool instead.
#include "AISLogGenerator.h"

#include "Core/Clock.h"
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Parser/AISParser.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t kReadSize = 8192;

const std::string &aisLog(int lines)
{
    static std::map<int, std::string> logs;
    auto it = logs.find(lines);
    if (it == logs.end())
        it = logs.emplace(lines, AISLogGenerator::log(lines)).first;
    return it->second;
}

/** Feeds `bytes` through the whole path once; returns the number of sentences. */
qint64 runPath(const std::string &bytes, bool rawLog)
{
    NMEALineAssembler assembler;
    BoatDataStore store;
    AISParser ais;
    const Clock &clock = Clock::shared();
    qint64 sentences = 0;
    for (size_t offset = 0; offset < bytes.size(); offset += kReadSize) {
        const size_t length = std::min(kReadSize, bytes.size() - offset);
        for (const QString &sentence : assembler.feed(QByteArrayView(bytes.data() + offset, qsizetype(length)))) {
            const NMEAInstant now = NMEAInstant::now(clock);
            const bool valid = NMEAChecksum::isValid(sentence).value_or(true);
            if (rawLog)
                store.appendRaw(sentence, valid, now);
            if (sentence.startsWith(u'!'))
                ais.parse(sentence, store, now);
            else
                NMEA0183Parser::parse(sentence, store, now);
            store.markMessage(valid, now);
            ++sentences;
        }
    }
    benchmark::DoNotOptimize(store.aisTargets().size());
    return sentences;
}

void BM_AISFullPath(benchmark::State &state)
{
    const std::string &bytes = aisLog(int(state.range(0)));
    qint64 lines = 0;
    for (auto _ : state)
        lines = runPath(bytes, state.range(1) != 0);
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

void BM_AISFirstFragmentFlood(benchmark::State &state)
{
    // Distinct keys (by sequence identifier), no checksum: every one starts an assembly.
    QStringList flood;
    for (int i = 0; i < int(state.range(0)); ++i)
        flood.append(u"!AIVDM,2,1,"_s + QString::number(i) + u",A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961,0"_s);
    const NMEAInstant now{1'700'000'000'000, 50'000};
    for (auto _ : state) {
        BoatDataStore store;
        AISParser ais;
        for (const QString &sentence : std::as_const(flood))
            benchmark::DoNotOptimize(ais.parse(sentence, store, now));
        benchmark::DoNotOptimize(ais.pendingCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_AISFirstFragmentFlood)->ArgName("fragments")->Arg(10'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_AISFullPath)
    ->ArgNames({"lines", "rawLog"})
    ->Args({30'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const char *logPath = nullptr;
    int lines = 30'000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-ais-log=", 16) == 0)
            logPath = argv[i] + 16;
        else if (std::strncmp(argv[i], "--lines=", 8) == 0)
            lines = std::atoi(argv[i] + 8);
    }
    if (logPath) {
        const std::string &bytes = aisLog(lines);
        FILE *file = std::fopen(logPath, "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            return 1;
        return std::fclose(file) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
