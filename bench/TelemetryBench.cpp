// A raw telemetry history of 200,000 points in 40 pages of 5,000, decoded into
// TelemetryPoint by the project's decoding and by QJsonDocument, and into the performance
// module's PerfPoint from the same pages (as the sessions store reads each page too) and from one bare array of the same readings; and the
// boat-state merge at 10 Hz with the allocations it makes.

#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/NetworkMonitor.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessionsStore.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/BoatMerge.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryModels.h"
#include "Shared/TelemetryStore.h"
#include "RatioReporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts calls to operator new, not bytes, and is never reset: a benchmark reads it before its
// loop and reports the difference. It is atomic because the replaced operator serves every thread
// of the process.
std::atomic<long long> gAllocations{0};

} // namespace

// A replacement for the global operator new must stand at global scope, which is why the unnamed
// namespace closes above and opens again below. The standard array and nothrow forms forward to
// this one by default, so they are counted too.
void *operator new(std::size_t size)
{
    ++gAllocations;
    // malloc(0) may return null, which would look like a failure here, while new must give a real
    // pointer even for size zero. Asking for one byte settles it.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator above comes from malloc, so both delete forms have to hand it to free.
// Replacing new without them would leave the pairing to the standard library's delete.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPages = 40;
constexpr int kPageSize = 5000;

/** The pages as the server sends them: every member of a point, with its extras, at realistic precision. */
const std::vector<QByteArray> &pages()
{
    // Built on the first call and kept for the whole run, so every benchmark reads the same bytes
    // and later calls cost nothing.
    static const std::vector<QByteArray> bytes = [] {
        std::vector<QByteArray> out;
        // A fixed seed instead of a random one, so repeated runs of the program decode the same
        // history.
        quint64 state = 0x9e3779b97f4a7c15ULL;
        // A linear congruential generator whose state wraps modulo 2^64. The shift keeps the top
        // 53 bits, which a double holds exactly, and dividing by 2^53 gives a value from 0 up to
        // but not including 1. So next(8) falls in [0, 8), and next(360) - 180 in [-180, 180).
        const auto next = [&state](double scale) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return double(state >> 11) / double(1ULL << 53) * scale;
        };
        for (int p = 0; p < kPages; ++p) {
            QByteArray page = R"({"points":[)";
            // Room for 5,000 points of 480 bytes, 2.4 MB, so that the page need not grow again and
            // again while it is filled.
            page.reserve(kPageSize * 480);
            for (int i = 0; i < kPageSize; ++i) {
                char line[1024];
                // Timestamps run on across pages, 5 s apart: point 0 of page 1 is number 5,000 and
                // lies 25,000,000 ms after point 0 of page 0. The leading %s puts a comma before
                // every point but the first of its page.
                const int size = std::snprintf(
                    line, sizeof line,
                    R"(%s{"ts":%lld,"lat":%.6f,"lng":%.6f,"sog":%.2f,"stw":%.2f,"cog":%.1f,"sats":11,"hdop":0.8,)"
                    R"("heading":%.1f,"tws":%.1f,"twd":%.1f,"awa":%.1f,"aws":%.1f,"windSource":"nmea",)"
                    R"("nmea":{"depth":%.1f,"waterTemp":%.1f,"airTemp":%.1f,"pressure":%.1f,"headingTrue":%.1f,)"
                    R"("magVariation":-0.8,"roll":%.1f,"batteryVolts":%.2f,"logTotal":%.2f},)"
                    R"("source":"tracker","provider":"pelorinlink-sim"})",
                    i ? "," : "", 1717171717000LL + (p * kPageSize + i) * 5000LL, 47 + next(1), -4 + next(1),
                    next(8), next(8), next(360), next(360), next(30), next(360), next(360) - 180, next(35), next(80),
                    10 + next(10), 12 + next(15), 1000 + next(30), next(360), next(40) - 20, 12 + next(1),
                    2000 + next(1000));
                // snprintf returns the length the text needs, without its terminator. That equals
                // what was written only while a point fits in `line`, so a longer format needs a
                // larger buffer.
                page.append(line, size);
            }
            // The cursor must stay free of square brackets, because bareArray() takes the last one
            // in the page as the end of the points.
            page += R"(],"nextCursor":"c-)" + QByteArray::number(p) + R"("})";
            out.push_back(std::move(page));
        }
        return out;
    }();
    return bytes;
}

// The JSON bytes of one pass over the history, used as the basis for the throughput figures.
qint64 totalBytes()
{
    qint64 total = 0;
    for (const QByteArray &page : pages())
        total += page.size();
    return total;
}

std::vector<TelemetryPoint> decodeHistory()
{
    std::vector<TelemetryPoint> points;
    // All the pages are at hand, so the loop follows no cursor and drops what appendPage returns.
    for (const QByteArray &page : pages())
        (void)TelemetryAPI::appendPage(page, points);
    return points;
}

void BM_HistoryJSONDecode(benchmark::State &state)
{
    (void)decodeHistory(); // builds the pages and warms the memory before the clock runs
    for (auto _ : state) {
        // Each pass starts from an empty vector and destroys it at the end, so allocating and
        // freeing the points is part of the measured time.
        const std::vector<TelemetryPoint> points = decodeHistory();
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

// A missing key yields an undefined QJsonValue, which is not a double, so absent, null and text
// members all become nullopt rather than 0.
std::optional<double> optionalNumber(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue value = o.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> optionalText(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue value = o.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

/** The same record read through QJsonDocument (type checks left out, in its favour). */
TelemetryPoint readPoint(const QJsonObject &o)
{
    TelemetryPoint p;
    // toInteger reads the millisecond timestamp as a 64-bit integer. Unlike the optional fields, a
    // missing ts, lat or lng would read as 0.
    p.ts = o.value(QLatin1StringView("ts")).toInteger();
    p.lat = o.value(QLatin1StringView("lat")).toDouble();
    p.lng = o.value(QLatin1StringView("lng")).toDouble();
    p.sog = optionalNumber(o, QLatin1StringView("sog"));
    p.stw = optionalNumber(o, QLatin1StringView("stw"));
    p.cog = optionalNumber(o, QLatin1StringView("cog"));
    // The generated points carry no alt, nor a windModelName further down. Both lookups still run
    // and give nullopt.
    p.alt = optionalNumber(o, QLatin1StringView("alt"));
    p.sats = optionalNumber(o, QLatin1StringView("sats"));
    p.hdop = optionalNumber(o, QLatin1StringView("hdop"));
    p.heading = optionalNumber(o, QLatin1StringView("heading"));
    p.tws = optionalNumber(o, QLatin1StringView("tws"));
    p.twd = optionalNumber(o, QLatin1StringView("twd"));
    p.awa = optionalNumber(o, QLatin1StringView("awa"));
    p.aws = optionalNumber(o, QLatin1StringView("aws"));
    p.windSource = optionalText(o, QLatin1StringView("windSource"));
    p.windModelName = optionalText(o, QLatin1StringView("windModelName"));
    const QJsonValue nmea = o.value(QLatin1StringView("nmea"));
    // Without an nmea object p.nmea keeps its initial value; with one it is set even if none of
    // the known keys is present.
    if (nmea.isObject()) {
        const QJsonObject extras = nmea.toObject();
        NMEAExtras read;
        // Each table entry pairs a JSON name with a pointer to a member of NMEAExtras, so a single
        // loop fills them all and a key added to the table is read here as well.
        for (const NMEAExtrasCoding::Key &key : NMEAExtrasCoding::keys())
            read.*key.field = optionalNumber(extras, QLatin1StringView(key.key.data(), qsizetype(key.key.size())));
        p.nmea = read;
    }
    p.source = optionalText(o, QLatin1StringView("source"));
    p.provider = optionalText(o, QLatin1StringView("provider"));
    return p;
}

std::vector<TelemetryPoint> decodeHistoryWithQt()
{
    std::vector<TelemetryPoint> points;
    points.reserve(TelemetryAPI::kRawPointLimit + TelemetryAPI::kRawPageSize); // as appendPage does
    for (const QByteArray &page : pages()) {
        // A page that fails to parse gives a null document, then an empty object and an empty
        // array: it adds no points and raises no error.
        const QJsonObject object = QJsonDocument::fromJson(page).object();
        const QJsonArray array = object.value(QLatin1StringView("points")).toArray();
        for (const QJsonValue &value : array)
            points.push_back(readPoint(value.toObject()));
    }
    return points;
}

void BM_HistoryQJsonDocument(benchmark::State &state)
{
    (void)decodeHistoryWithQt();
    for (auto _ : state) {
        const std::vector<TelemetryPoint> points = decodeHistoryWithQt();
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

/** The same pages read as the performance module reads a paged history. */
std::vector<PerfPoint> decodePerfPages()
{
    std::vector<PerfPoint> points;
    points.reserve(TelemetryAPI::kRawPointLimit + TelemetryAPI::kRawPageSize); // as appendPage does
    for (const QByteArray &page : pages()) {
        PerfHistoryPage read = JSONDecode::record<PerfHistoryPage>(page);
        // The page's points are moved, not copied, onto the history. `read` is spent afterwards
        // and goes away at the end of the turn.
        points.insert(points.end(), std::make_move_iterator(read.points.begin()), std::make_move_iterator(read.points.end()));
    }
    return points;
}

void BM_HistoryPerfPointPages(benchmark::State &state)
{
    (void)decodePerfPages();
    for (auto _ : state) {
        const std::vector<PerfPoint> points = decodePerfPages();
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

/** The readings of every page in one bare array, as the unpaged history endpoint sends them. */
const QByteArray &bareArray()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        // The total is an upper bound: each page loses its wrapper and cursor, over 30 bytes, and
        // gains at most one comma.
        out.reserve(totalBytes());
        out += '[';
        for (const QByteArray &page : pages()) {
            // In {"points":[ the bracket has index 10, so the copy begins at 11, the first byte of
            // the first point, and stops just before the closing bracket.
            const qsizetype begin = page.indexOf('[') + 1;
            const qsizetype end = page.lastIndexOf(']');
            // After the opening bracket the size is 1, so the first page gets no comma before it
            // and each later one does.
            if (out.size() > 1)
                out += ',';
            out.append(page.constData() + begin, end - begin);
        }
        out += ']';
        return out;
    }();
    return bytes;
}

/** The same pages read as the sessions store's whole recorded history reads each reply. */
void BM_AllRecordedPages(benchmark::State &state)
{
    const auto decode = [] {
        std::vector<PerfPoint> points;
        for (const QByteArray &page : pages())
            (void)PerfSessionsStore::appendRecorded(page, points);
        return points;
    };
    (void)decode();
    for (auto _ : state) {
        const std::vector<PerfPoint> points = decode();
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

void BM_HistoryPerfPointBareArray(benchmark::State &state)
{
    (void)JSONDecode::list<PerfPoint>(bareArray());
    for (auto _ : state) {
        const std::vector<PerfPoint> points = JSONDecode::list<PerfPoint>(bareArray());
        benchmark::DoNotOptimize(points.data());
    }
    // Counted with the array's own size, since it is shorter than the pages together.
    state.SetBytesProcessed(state.iterations() * bareArray().size());
}

// main looks up some of these benchmarks by name for its summary, so a renamed function must be
// renamed there too.
BENCHMARK(BM_HistoryJSONDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HistoryQJsonDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HistoryPerfPointPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HistoryPerfPointBareArray)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AllRecordedPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/** A feed with position, wind, heading and extras that repeat the same values. */
void fillFeed(BoatDataStore &local, Clock &clock)
{
    // One instant serves both the message mark and the position's source, so the two agree.
    const NMEAInstant now = NMEAInstant::now(clock);
    local.markMessage(true, now);
    local.setLatitude(47.75);
    local.setLongitude(-3.9);
    local.adoptSource(BoatField::Position, {now, 3, QStringLiteral("GP"), QStringLiteral("RMC")});
    local.setSog(6.1);
    local.setCog(40);
    local.setSatelliteCount(11);
    local.setHdop(0.8);
    local.setHeadingMagnetic(41);
    local.setMagneticVariation(-0.8);
    // Called once the magnetic heading and the variation are both in place.
    local.refreshHeading();
    local.setStw(5.9);
    local.setApparentWindAngle(-45);
    local.setApparentWindSpeed(17);
    local.setDepth(22);
    local.setWaterTemperature(14.2);
}

/** The merge alone, ten times a second on unchanged input: no allocation at all. */
void BM_MergeUnchanged(benchmark::State &state)
{
    Clock clock;
    clock.useVirtualTime();
    BoatDataStore local;
    const std::optional<PhoneLocation::Fix> noFix;
    // The server's record has a position of its own beside the feed's, and an rpm that fillFeed
    // does not set, so the merge has input from both sides.
    std::optional<TelemetryPoint> server = JSONDecode::record<TelemetryPoint>(QByteArray(R"({"ts":1,"lat":1,"lng":2,"nmea":{"rpm":1200}})"));
    // Read after the set-up, so decoding the server's record is not counted. What fillFeed
    // allocates inside the loop is.
    const long long before = gAllocations;
    long long merges = 0;
    for (auto _ : state) {
        fillFeed(local, clock);
        const BoatState merged = BoatMerge::merge({local, noFix, server, NMEAInstant::now(clock)});
        benchmark::DoNotOptimize(&merged);
        ++merges;
    }
    state.counters["allocs_per_merge"] = double(gAllocations - before) / double(merges);
}

/** The store's refresh at 10 Hz: publishes nothing when unchanged and records one sample a second. */
void BM_RefreshAt10Hz(benchmark::State &state)
{
    Clock clock;
    clock.useVirtualTime();
    BoatDataStore local;
    NetworkMonitor network;
    // The store receives the addresses of the clock, feed and network monitor. They are declared
    // before it and so are destroyed after it.
    TelemetryStore store({nullptr, &local, nullptr, &clock, &network});
    fillFeed(local, clock);
    // The first refresh takes in the newly filled feed before counting starts, leaving the loop
    // with unchanged values only.
    store.refresh();
    const long long before = gAllocations;
    long long merges = 0;
    for (auto _ : state) {
        // Virtual time moves 100 ms a turn without any waiting, which makes 10 Hz for the store
        // however fast the loop runs.
        clock.advance(std::chrono::milliseconds(100));
        // The message and the position source get the new instant each turn, so the feed keeps
        // pace with the clock while its values stay the same.
        local.markMessage(true, NMEAInstant::now(clock));
        local.adoptSource(BoatField::Position, {NMEAInstant::now(clock), 3, QStringLiteral("GP"), QStringLiteral("RMC")});
        store.refresh();
        ++merges;
    }
    state.counters["allocs_per_merge"] = double(gAllocations - before) / double(merges);
}

BENCHMARK(BM_MergeUnchanged);
BENCHMARK(BM_RefreshAt10Hz)->Iterations(36'000); // one hour at 10 Hz

} // namespace

int main(int argc, char **argv)
{
    // Keep freed memory in the process, so that both decoders write into warm pages and the
    // figures measure decoding rather than how fast this machine maps fresh pages.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    // The free memory allowed to gather at the top of the heap before glibc gives it back to the
    // system.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains is unknown and ends the
    // program before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter("BM_HistoryJSONDecode", "BM_HistoryQJsonDocument");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char input[96];
    std::snprintf(input, sizeof input, "history of %d points, %.1f MB", kPages * kPageSize, double(totalBytes()) / 1e6);
    reporter.printRatio(input);
    // Per byte: the bare array is a little shorter than the pages it was cut from.
    const auto perByte = [&](const char *name, double bytes) -> double {
        // The time is in milliseconds, the unit the benchmarks are registered with: 90 MB in 300
        // ms is 90 / 0.3 = 300 MB/s. A benchmark without a time gives 0.
        const std::optional<double> ms = reporter.time(name);
        return ms && *ms > 0 ? bytes / 1e6 / (*ms / 1e3) : 0;
    };
    const double telemetry = perByte("BM_HistoryJSONDecode", double(totalBytes()));
    const double perfPages = perByte("BM_HistoryPerfPointPages", double(totalBytes()));
    const double perfArray = perByte("BM_HistoryPerfPointBareArray", double(bareArray().size()));
    // All three rates are needed, as both ratios divide by the first. A run filtered to fewer
    // benchmarks prints no such line.
    if (telemetry > 0 && perfPages > 0 && perfArray > 0) {
        std::printf("TelemetryPoint %.0f MB/s; PerfPoint pages %.0f MB/s (%.2fx), bare array of %.1f MB %.0f MB/s (%.2fx)\n",
                    telemetry, perfPages, perfPages / telemetry, double(bareArray().size()) / 1e6, perfArray,
                    perfArray / telemetry);
    }
    benchmark::Shutdown();
    return 0;
}
