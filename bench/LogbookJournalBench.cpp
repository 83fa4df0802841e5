// A long journal: its fingerprint, its entries with the pending ones, and its rows.
#include "Core/JSONParser.h"
#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookRows.h"

#include <QtCore/QFile>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include <cstdio>

namespace {

constexpr int kEntries = 10'000;
constexpr int kCorrections = 2'000;
constexpr int kPeriodic = 2'000;
constexpr qint64 kStart = 1'718'000'000'000;

/** A journal reply of `entries` entries (2,000 of them corrected once) and 2,000 periodic positions. */
QByteArray journalReply(int entries)
{
        QByteArray out;
        out.reserve(qsizetype(entries) * 460 + (2 << 20));
        char line[1024];
        out.append(R"({"start":1718000000000,"end":1720000000000,"cadence":1,"entries":[)");
        for (int i = 0; i < entries; ++i) {
            std::snprintf(line, sizeof line,
                          R"(%s{"id":"entry-%05d","category":"sails","action":"reef","occurredAt":%lld,"lat":%.6f,)"
                          R"("lng":%.6f,"note":"Prise de ris n°%d, mer formée","details":{"sails":"GV 1 ris + génois",)"
                          R"("sogKn":%.1f,"cogDeg":%d,"twsKn":%.1f},"origin":"manual","revision":%d,)"
                          R"("createdAt":%lld,"updatedAt":%lld})",
                          i ? "," : "", i, kStart + i * 60'000LL, 47.7 - i * 1e-5, -3.37 - i * 1e-5, i,
                          5.5 + (i % 30) / 10.0, (i * 7) % 360, 14 + (i % 50) / 10.0, i < kCorrections ? 2 : 1,
                          kStart + i * 60'000LL, kStart + i * 60'000LL);
            out.append(line);
        }
        out.append(R"(],"revisions":{)");
        for (int i = 0; i < kCorrections; ++i) {
            std::snprintf(line, sizeof line,
                          R"(%s"entry-%05d":[{"revision":1,"change":"update","archivedAt":%lld,"reason":"",)"
                          R"("entry":{"id":"entry-%05d","category":"sails","action":"reef","occurredAt":%lld,)"
                          R"("note":"Prise de ris","details":{},"origin":"manual","revision":1,"createdAt":1,"updatedAt":1}}])",
                          i ? "," : "", i, kStart + i * 60'000LL + 5000, i, kStart + i * 60'000LL);
            out.append(line);
        }
        out.append(R"(},"periodic":[)");
        for (int i = 0; i < kPeriodic; ++i) {
            std::snprintf(line, sizeof line,
                          R"(%s{"slotTs":%lld,"ts":%lld,"lat":%.6f,"lng":%.6f,"sog":%.1f,"cog":%d,"tws":%.1f,)"
                          R"("twd":%d,"logNm":%.2f})",
                          i ? "," : "", kStart + i * 3'600'000LL, kStart + i * 3'600'000LL + 60'000, 47.7 - i * 1e-4,
                          -3.37 - i * 1e-4, 5.5, i % 360, 14.5, (i * 3) % 360, i * 5.25);
            out.append(line);
        }
        out.append(R"(],"days":[],"totals":{"distanceNm":10500,"movingMs":7.2e9,"engineMs":0},)"
                   R"("profile":{"name":"Noroît","registration":"","callSign":"","homePort":"Lorient","flag":"FR",)"
                   R"("vesselType":"","lengthM":"9.5"},"voyage":{"sheet":{"departurePort":"Lorient",)"
                   R"("destination":"Groix","skipper":"Anne","crew":[],"notes":""},"saved":true}})");
        return out;
}

/** The journal of 10,000 entries. */
const LogbookJournal &longJournal()
{
    static const LogbookJournal journal = LogbookJournal::decode(journalReply(kEntries));
    return journal;
}

/** A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"). */
double journalBenchStatusMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

/**
 * A reply of about 50 MB (160,000 entries) read as the journal model reads it: the memory its reading takes
 * above what the process held with the reply's bytes (peak resident set, reset before each
 * reading, its parser made anew), what of it the journal keeps once read, and the time it takes.
 */
void BM_LargeReplyDecode(benchmark::State &state)
{
    const QByteArray reply = journalReply(int(state.range(0)));
    double extraMB = 0;
    double keptMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // the parser a reading takes is part of what it costs: none is left from the run before
        JSONParser::releaseLargeIdle();
        malloc_trim(0); // nor the heap the journal of the run before left free
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the current resident set
        clear.close();
        const double before = journalBenchStatusMB("VmRSS:");
        state.ResumeTiming();
        {
            const LogbookJournal journal = LogbookJournal::decode(reply);
            benchmark::DoNotOptimize(journal.entries.data());
            state.PauseTiming();
            JSONParser::releaseLargeIdle(); // nor is the parser kept for the next large reply
            malloc_trim(0); // nor what the reading let go of
            keptMB = std::max(keptMB, journalBenchStatusMB("VmRSS:") - before);
            state.ResumeTiming();
        }
        extraMB = std::max(extraMB, journalBenchStatusMB("VmHWM:") - before);
    }
    state.counters["replyMB"] = double(reply.size()) / (1024.0 * 1024.0);
    state.counters["peakExtraMB"] = extraMB;
    // the part of the peak the journal itself holds once read, its parser gone: the rest of the
    // peak is what reading it took
    state.counters["keptMB"] = keptMB;
}
BENCHMARK(BM_LargeReplyDecode)->Arg(110'000)->Arg(160'000)->Unit(benchmark::kMillisecond)->Iterations(2);

std::vector<LogbookEntry> pendingEntries()
{
    std::vector<LogbookEntry> pending(20);
    for (size_t i = 0; i < pending.size(); ++i) {
        pending[i].id = QStringLiteral("local-") + QString::number(i);
        pending[i].occurredAt = kStart + qint64(i) * 1000;
        pending[i].pending = true;
    }
    return pending;
}

void BM_Fingerprint(benchmark::State &state)
{
    const LogbookJournal &journal = longJournal();
    for (auto _ : state)
        benchmark::DoNotOptimize(LogbookFingerprint::fingerprint(QStringLiteral("mardi 10 juin 2024"), journal));
}
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMillisecond);

void BM_CanonicalText(benchmark::State &state)
{
    const LogbookJournal &journal = longJournal();
    for (auto _ : state)
        benchmark::DoNotOptimize(LogbookFingerprint::canonicalContent(QStringLiteral("mardi 10 juin 2024"), journal));
    state.counters["bytes"] = double(LogbookFingerprint::canonicalContent(QString(), journal).size());
}
BENCHMARK(BM_CanonicalText)->Unit(benchmark::kMillisecond);

void BM_EntriesAndRows(benchmark::State &state)
{
    const LogbookJournal &journal = longJournal();
    const std::vector<LogbookEntry> pending = pendingEntries();
    const std::vector<TrackPost> posts(50);
    for (auto _ : state) {
        std::vector<LogbookEntry> entries = LogbookRows::entries(journal.entries, pending, journal.start, journal.end);
        benchmark::DoNotOptimize(LogbookRows::merge(std::move(entries), journal.periodic, posts, {true, true, true}));
    }
}
BENCHMARK(BM_EntriesAndRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
