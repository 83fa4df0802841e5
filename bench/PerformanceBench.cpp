// The performance workspace written to JSON and read back: 40 x 40 grids in the polar, the
// reference, the sail chart and each of 6 saved versions, with 5,000 learned minutes; and the
// VMG targets of a 40 x 40 polar and the reading of its text grid; and the analysis of a
// session sailed at 1 Hz (10,000, 43,200 = 12 h and 200,000 readings) on the built-in polar;
// the five demo sessions, simulated on every attach in demo mode, and a session's coaching notes;
// and the memory that reading bad workspaces and readings takes, against the size of their text
// (run one case at a time with --benchmark_filter: the peak of a process only grows);
// and the progress view's coverage, trends and daily chart over 2,000 stored 12-hour sessions.

#include "Performance/PerfDemo.h"
#include "Performance/PerfLearning.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfProgress.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessionAnalysis.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

long peakResidentKiB();

PerfPolar benchPolar(double scale)
{
    PerfPolar polar;
    polar.name = QStringLiteral("Polaire de banc");
    polar.source = QStringLiteral("Import");
    for (int i = 0; i < 40; ++i) {
        polar.tws.push_back(2 + i * 0.75);
        polar.twa.push_back(30 + i * 3.75);
    }
    for (int wi = 0; wi < 40; ++wi) {
        std::vector<double> row;
        for (int ai = 0; ai < 40; ++ai)
            row.push_back(scale * (0.37 * wi + 0.11 * ai + 0.013 * wi * ai) / 7.0);
        polar.speeds.push_back(std::move(row));
    }
    return polar;
}

PerfWorkspace benchWorkspace()
{
    PerfWorkspace workspace;
    workspace.version = 1;
    workspace.polar = benchPolar(1.0);
    workspace.reference = benchPolar(0.97);
    workspace.sailchart.name = QStringLiteral("Jeu de voiles");
    workspace.sailchart.source = QStringLiteral("preset");
    for (const char *code : {"GV", "GN", "FOC", "SPI"})
        workspace.sailchart.sails.push_back({QString::fromLatin1(code), QString::fromLatin1(code), QStringLiteral("#0f766e"), {}});
    for (int wi = 0; wi < 40; ++wi) {
        std::vector<std::vector<QString>> row;
        for (int ai = 0; ai < 40; ++ai)
            row.push_back(ai < 20 ? std::vector<QString>{QStringLiteral("GV"), QStringLiteral("GN")}
                                  : std::vector<QString>{QStringLiteral("GV"), QStringLiteral("SPI")});
        workspace.sailchart.cells.push_back(std::move(row));
    }
    for (int i = 0; i < 5'000; ++i) {
        workspace.evidence.push_back({2 + (i % 40) * 0.75, 30 + (i % 37) * 3.75, QStringLiteral("2026-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                      29'000'000 + i, 5.5 + (i % 17) * 0.173, i % 3 ? std::optional(QStringLiteral("gps")) : std::nullopt, {}});
    }
    for (int i = 0; i < 6; ++i)
        workspace.revisions.push_back({1.7e12 + i * 86'400'000.25, QStringLiteral("Révision de la polaire"), benchPolar(0.9 + i * 0.02)});
    workspace.navigationReview = PerfNavigationReview{{{QStringLiteral("2026-05-01"), QStringLiteral("motor"), QStringLiteral("exclude")}}, {}};
    workspace.savedAt = 1.7e12 + 0.5;
    workspace.extra.insert_or_assign(QStringLiteral("future"), JSONValue::array({1, true, nullptr}));
    return workspace;
}

void BM_PerfWorkspaceRoundTrip(benchmark::State &state)
{
    const PerfWorkspace workspace = benchWorkspace();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = PerfCoding::encode(workspace);
        const PerfWorkspace back = JSONDecode::record<PerfWorkspace>(text);
        benchmark::DoNotOptimize(&back);
        bytes = text.size();
    }
    if (JSONDecode::record<PerfWorkspace>(PerfCoding::encode(workspace)) != workspace)
        state.SkipWithError("the workspace did not read back equal");
    state.counters["bytes"] = double(bytes);
}

void BM_PerfWorkspaceWrite(benchmark::State &state)
{
    const PerfWorkspace workspace = benchWorkspace();
    for (auto _ : state) {
        const QByteArray text = PerfCoding::encode(workspace);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_PerfWorkspaceRead(benchmark::State &state)
{
    const QByteArray text = PerfCoding::encode(benchWorkspace());
    for (auto _ : state) {
        const PerfWorkspace back = JSONDecode::record<PerfWorkspace>(text);
        benchmark::DoNotOptimize(&back);
    }
}

/** The VMG targets of a 40 x 40 polar at one wind between two of its rows. */
void BM_PerfPolarTargets(benchmark::State &state)
{
    const PerfPolar polar = benchPolar(1.0);
    double wind = 10.1;
    for (auto _ : state) {
        const PolarTargets targets = PerfMath::polarTargets(polar, wind);
        benchmark::DoNotOptimize(&targets);
        wind = wind > 30 ? 10.1 : wind + 0.37;
    }
}

/** A 40 x 40 polar read from its ".pol" text, validation included. */
void BM_PerfParsePolar(benchmark::State &state)
{
    const QString text = PerfMath::exportPolar(benchPolar(1.0));
    for (auto _ : state) {
        const PerfPolar polar = PerfMath::parsePolar(text, QStringLiteral("banc.pol"));
        benchmark::DoNotOptimize(&polar);
    }
    state.counters["bytes"] = double(text.size());
}

/**
 * A day at 1 Hz: beating for 20 minutes with a tack every 5 minutes, then running for 20 with a
 * gybe every 5, over and over, in a wind of 10 to 14 kn veering slowly; the SOG 95 % of the polar's.
 */
std::vector<PerfPoint> benchSession(int64_t count, const PerfPolar &polar)
{
    std::vector<PerfPoint> points;
    points.reserve(size_t(count));
    double lat = 47.3;
    double lng = -3.2;
    for (int64_t i = 0; i < count; ++i) {
        const double minute = double(i % 2400) / 60.0;
        const bool upwind = minute < 20;
        const bool starboard = int(minute / 5) % 2 == 0;
        const double twa = (upwind ? 42.0 : 150.0) * (starboard ? 1 : -1);
        const double twd = 250 + 10 * std::sin(double(i) / 5000);
        const double tws = 12 + 2 * std::sin(double(i) / 1700);
        PerfPoint p;
        p.t = 1.78e12 + double(i) * 1000;
        p.heading = std::fmod(twd - twa + 720, 360);
        p.twd = twd;
        p.tws = tws;
        p.sog = 0.95 * PerfMath::polarSpeedSmooth(polar, tws, std::abs(twa)).value_or(5);
        p.cog = p.heading;
        lat += *p.sog * 0.514444 / 111195 * std::cos(*p.heading * 3.14159265 / 180);
        lng += *p.sog * 0.514444 / 111195 * std::sin(*p.heading * 3.14159265 / 180) / std::cos(lat * 3.14159265 / 180);
        p.lat = lat;
        p.lng = lng;
        points.push_back(p);
    }
    return points;
}

void BM_PerfAnalyzeSession(benchmark::State &state)
{
    const PerfPolar polar = PerfMath::examplePolar();
    const std::vector<PerfPoint> points = benchSession(state.range(0), polar);
    for (auto _ : state) {
        const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(points, polar);
        benchmark::DoNotOptimize(&analysis);
    }
    state.SetComplexityN(state.range(0));
}

/** The five demo sessions of one day: about 13,000 readings, each step looking up the polar's targets. */
void BM_PerfDemoSessions(benchmark::State &state)
{
    const qint64 now = 1'781'517'600'000; // 2026-06-15 10:00 UTC
    size_t readings = 0;
    for (auto _ : state) {
        const std::vector<PerfDemoSession> sessions = PerfDemo::sessions(now);
        readings = 0;
        for (const PerfDemoSession &session : sessions)
            readings += session.points.size();
        benchmark::DoNotOptimize(sessions.data());
    }
    state.counters["readings"] = double(readings);
}

/**
 * The coaching notes of the demo regatta ("regatta", three notes, as analysed) and of a summary
 * on which every rule speaks ("all rules": nine notes over 40 tacks and 12 gybes, a clock text included).
 */
void BM_PerfCoachingInsights(benchmark::State &state)
{
    PerfSummary summary;
    std::vector<PerfManeuver> maneuvers;
    if (state.range(0) == 0) {
        state.SetLabel("regatta");
        const PerfDemoSession regatta = PerfDemo::sessions(1'781'517'600'000).front();
        PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(regatta.points, PerfMath::examplePolar());
        summary = analysis.summary;
        maneuvers = std::move(analysis.maneuvers);
    } else {
        state.SetLabel("all rules");
        summary.noWind = false;
        summary.sampleSeconds = 12;
        summary.upwind = {600, 98, 5, 5.2, 90, 47, 42, 6, 6.1, {90, 88, 300}, {96, 94, 300}, 60};
        summary.downwind = {900, 95, 6, 6.5, 90, 160, 150, 7, 7.2, {99, 97, 300}, {93, 92, 300}, 40};
        summary.windBands = {{QStringLiteral("Médium"), 8, 14, 600, 95}, {QStringLiteral("Fort"), 20, 99, 400, 85}};
        for (int i = 0; i < 52; ++i) {
            PerfManeuver m;
            m.type = i < 40 ? PerfManeuverType::tack : PerfManeuverType::gybe;
            m.to = i % 2 ? PerfTack::port : PerfTack::starboard;
            m.t = 1.78e12 + i * 120'000.0;
            m.lossSeconds = i % 2 ? 8.0 : 14.0;
            m.recoverySeconds = 20;
            m.scored = true;
            maneuvers.push_back(m);
        }
    }
    size_t notes = 0;
    for (auto _ : state) {
        const std::vector<PerfInsight> insights = PerfAnalysis::coachingInsights(summary, maneuvers);
        notes = insights.size();
        benchmark::DoNotOptimize(insights.data());
    }
    state.counters["notes"] = double(notes);
}

/**
 * Days of sailing at 1 Hz, 20-minute legs close-hauled and broad-reaching on either tack in
 * 8 to 14 kn, at 95 % of the polar's speed; a 99 kn spike every 1,000 readings.
 */
std::vector<PerfPoint> benchLearningSession(int64_t count, const PerfPolar &polar)
{
    std::vector<PerfPoint> points;
    points.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const int64_t leg = i / 1'200;
        const double twa = (leg % 4 < 2 ? 45.0 : 140.0) * (leg % 2 ? -1 : 1);
        const double tws = 11 + 3 * std::sin(double(i) / 20'000);
        PerfPoint p;
        p.t = 1.78e12 + double(i) * 1000;
        p.lat = 47.3;
        p.lng = -3.2;
        p.twd = 250;
        p.tws = tws;
        p.heading = std::fmod(250 - twa + 360, 360);
        p.sog = i % 1'000 == 500 ? 99 : 0.95 * PerfMath::polarSpeedSmooth(polar, tws, std::abs(twa)).value_or(5)
                                             * (1 + 0.01 * std::sin(double(i) * 0.7));
        points.push_back(p);
    }
    return points;
}

/**
 * The polar editor's learning view on every rebuild: the review of suspect readings, the
 * evidence and the proposals on a 40 x 40 polar; the counter is the peak's growth (run one
 * size alone for a true figure).
 */
void BM_PerfLearningReview(benchmark::State &state)
{
    PerfWorkspace workspace;
    workspace.polar = benchPolar(4.0); // 3 kn close-hauled, 7 kn broad-reaching at 11 kn of wind
    workspace.reference = benchPolar(3.9);
    const std::vector<PerfPoint> points = benchLearningSession(state.range(0), workspace.polar);
    const long before = peakResidentKiB();
    size_t proposals = 0;
    size_t evidence = 0;
    for (auto _ : state) {
        const PolarReviewResult result =
            PolarLearning::analyzePolarReview(points, workspace, PolarStability::standard, PolarLearningMode::calibrate);
        proposals = result.proposals.size();
        evidence = result.evidence.size();
        benchmark::DoNotOptimize(&result);
    }
    state.counters["evidence"] = double(evidence);
    state.counters["proposals"] = double(proposals);
    state.counters["peakGrowthMB"] = double(peakResidentKiB() - before) / 1024;
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PerfDemoSessions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerfCoachingInsights)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerfAnalyzeSession)->Arg(10'000)->Arg(43'200)->Arg(200'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PerfLearningReview)->Arg(50'000)->Arg(200'000)->Arg(500'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PerfPolarTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerfParsePolar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerfWorkspaceRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PerfWorkspaceWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PerfWorkspaceRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);


long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray badWorkspace(const QByteArray &members)
{
    const QByteArray polar = R"({"tws":[6],"twa":[45],"speeds":[[5]]})";
    return R"({"version":1,"polar":)" + polar + R"(,"reference":)" + polar + R"(,"sailchart":{"sails":[],"cells":[]},)"
           + members + "}";
}

/** About 10 MB of each kind of bad input; the counter is the peak's growth over the text's size. */
QByteArray badInput(int kind)
{
    QByteArray list = "[";
    switch (kind) {
    case 0: // evidence by the hundred thousand
        for (int i = 0; list.size() < 10'000'000; ++i)
            list += QByteArray(i ? "," : "") + R"({"wind":12,"angle":52,"session":"2026-05-01","minute":)" + QByteArray::number(i)
                    + R"(,"speed":6.25,"source":"gps"})";
        return badWorkspace(R"("evidence":)" + list + "]");
    case 1: // unknown keys by the thousand, each holding a small tree
        list = "{";
        for (int i = 0; list.size() < 10'000'000; ++i)
            list += QByteArray(i ? "," : "") + R"("k)" + QByteArray::number(i) + R"(":{"a":[1,2,"x"],"b":null})";
        return badWorkspace(R"("future":)" + list + "}");
    case 2: // nesting past the reader's limit
        return badWorkspace(R"("deep":)" + QByteArray(5'000'000, '[') + QByteArray(5'000'000, ']'));
    default: // readings with every member mistyped
        for (int i = 0; list.size() < 10'000'000; ++i)
            list += QByteArray(i ? "," : "") + QByteArray(R"({"ts":"1","lat":true,"lng":[],"sog":{},"cog":"x","tws":null})");
        return list + "]";
    }
}

void BM_PerfBadInputMemory(benchmark::State &state)
{
    const QByteArray text = badInput(int(state.range(0)));
    const long before = peakResidentKiB();
    for (auto _ : state) {
        try {
            if (state.range(0) == 3)
                benchmark::DoNotOptimize(JSONDecode::list<PerfPoint>(text).size());
            else
                benchmark::DoNotOptimize(JSONDecode::record<PerfWorkspace>(text).evidence.size());
        } catch (const JSONDecodeError &) {
        }
    }
    state.counters["textMB"] = double(text.size()) / 1e6;
    state.counters["peakGrowthPerTextByte"] = double(peakResidentKiB() - before) * 1024 / double(text.size());
}
BENCHMARK(BM_PerfBadInputMemory)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000 records of one 12-hour session a day, a minute each in one or two cells of a 40 x 40
// polar: what the progress view recomputes on every 15 s tick.
std::vector<PerfProgressEntry> progressRecords()
{
    std::vector<PerfProgressEntry> entries;
    entries.reserve(2000);
    for (int day = 0; day < 2000; ++day) {
        PerfProgressEntry entry;
        entry.id = QStringLiteral("session-%1").arg(day);
        entry.title = entry.id;
        entry.start = 1.6e12 + day * 86'400'000.0;
        entry.end = entry.start + 43'200'000;
        entry.polarSig = QStringLiteral("bench");
        std::vector<PerfProgressMinute> timeline;
        timeline.reserve(720);
        for (int minute = 0; minute < 720; ++minute) {
            const int w = (day + minute / 60) % 40;
            const int a = (minute / 7) % 40;
            PerfProgressMinute m{entry.start + minute * 60'000.0, {{w, a, 45, 80.0 + minute % 20}}};
            if (minute % 3 == 0)
                m.cells.push_back({w, (a + 1) % 40, 15, 70});
            timeline.push_back(std::move(m));
        }
        entry.timeline = std::move(timeline);
        entries.push_back(std::move(entry));
    }
    // Each record's cells as the minutes merged.
    for (PerfProgressEntry &entry : entries) {
        PerfProgressEntry part;
        part.id = entry.id;
        for (const PerfProgressMinute &m : *entry.timeline)
            part.cells.insert(part.cells.end(), m.cells.begin(), m.cells.end());
        for (const PerfCoverageCell &c : PerfProgress::aggregateCoverage(std::span(&part, 1)))
            entry.cells.push_back({c.w, c.a, c.seconds, c.pct});
    }
    return entries;
}

void BM_PerfProgressView(benchmark::State &state)
{
    const std::vector<PerfProgressEntry> entries = progressRecords();
    const PerfPolar polar = benchPolar(1.0);
    const PerfProgressRange open = PerfProgress::dateRange({}, {});
    const double now = *entries.back().end;
    const std::optional<PerfProgressEntry> live = entries.back();
    const int part = int(state.range(0)); // 0: all three, as the view does; 1 to 3: each alone
    for (auto _ : state) {
        if (part == 0 || part == 1)
            benchmark::DoNotOptimize(PerfProgress::aggregateCoverage(entries).size());
        if (part == 0 || part == 2)
            for (const PerfTrendPeriod period : PerfProgress::periods())
                benchmark::DoNotOptimize(PerfProgress::trend(entries, period, open, now, live).current);
        if (part == 0 || part == 3)
            benchmark::DoNotOptimize(PerfProgress::dailyAllureProgress(entries, polar).size());
    }
    state.counters["records"] = double(entries.size());
}
BENCHMARK(BM_PerfProgressView)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A progress file of about 50 MB read back whole: the memory it takes against its text (run it
// alone with --benchmark_filter, as the process's peak only grows).
void BM_PerfProgressFileMemory(benchmark::State &state)
{
    std::vector<PerfProgressEntry> entries = progressRecords();
    // a 12-hour record's timeline takes about 55 KB: as many records as make 50 MB
    const QByteArray one = PerfCoding::encode(std::vector<PerfProgressEntry>(entries.begin(), entries.begin() + 1));
    entries.resize(std::min(entries.size(), size_t(50'000'000 / one.size() + 1)));
    const QByteArray text = PerfCoding::encode(entries);
    entries.clear();
    entries.shrink_to_fit();
    const long before = peakResidentKiB();
    size_t read = 0;
    for (auto _ : state)
        read = JSONDecode::list<PerfProgressEntry>(text).size();
    state.counters["textMB"] = double(text.size()) / 1e6;
    state.counters["records"] = double(read);
    state.counters["peakGrowthPerTextByte"] = double(peakResidentKiB() - before) * 1024 / double(text.size());
}
BENCHMARK(BM_PerfProgressFileMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
