// Reading and writing back a routing result: two routes of 5,000 points and 300 isochrone fronts
// of 200 positions, through the routing records against the same records through QJsonDocument.
#include "Routing/Wire/RoutingResult.h"
#include "RatioReporter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the reading and writing of one routing result as JSON in two ways: through the routing
// records, and through Qt's JSON tree with hand-written qt functions that build and take apart the
// same records. A sample is generated once from a fixed seed and encoded once, and the four
// benchmarks share it read-only. Before any timing, main reads the text back both ways and exits
// with 1 if the sample does not come back. It then runs the benchmarks and prints one ratio for
// reading and one for writing, found by benchmark name.
constexpr int kRoutes = 2;
constexpr int kPointsPerRoute = 5'000;
constexpr int kFronts = 300;
// 300 fronts of 200 positions make 60,000 small number arrays, against 10,000 route points, so
// nested arrays are a large part of the text.
constexpr int kPositionsPerFront = 200;

// Builds the sample from a seeded generator instead of a random device, so each run encodes the
// same values and timings can be compared between runs. Adding, removing or reordering a call to
// next changes all the values drawn after it.
RoutingResult benchResult()
{
    quint64 state = 0x9e3779b97f4a7c15ULL;
    // A linear congruential step that relies on unsigned 64-bit wrap-around. The top 53 bits, as
    // many as a double's mantissa holds, are divided by 2^53, which gives a value from 0 up to but
    // not including scale.
    const auto next = [&state](double scale) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53) * scale;
    };
    RoutingResult result;
    result.requestId = QStringLiteral("bench");
    for (int r = 0; r < kRoutes; ++r) {
        RtOptimizedRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        // One route of each profile, so that both texts qtRead tells apart occur in the sample.
        route.profile = r == 0 ? RtRouteProfile::fastest : RtRouteProfile::sailing;
        route.departure = QStringLiteral("2025-06-01T08:00:00.000Z");
        route.arrival = QStringLiteral("2025-06-04T11:30:00.000Z");
        route.durationH = 75.5;
        route.distanceNm = 412.25;
        for (int i = 0; i < kPointsPerRoute; ++i) {
            RtRoutePoint p;
            p.lat = 43 + next(2);
            p.lon = 5 + next(4);
            // The hour moves on every 600 points and the minute with each point: i = 605 gives 8 +
            // 1 and 605 % 60, so "09:05". The last point, 4,999, falls in hour 16. Minutes start
            // again every 60 points, so times repeat within an hour and are not in ascending
            // order.
            p.time = QStringLiteral("2025-06-01T%1:%2:00.000Z").arg(8 + i / 600 % 16, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
            p.headingDeg = next(360);
            p.cogDeg = next(360);
            p.stwKn = next(9);
            p.sogKn = next(10);
            p.twsKn = next(30);
            p.twdFromDeg = next(360);
            // Shifted to run from -180 up to but not including 180, so about half the values carry
            // a minus sign in the text.
            p.twaDeg = next(360) - 180;
            p.gustKn = next(40);
            p.waveM = next(4);
            // Only every third point has a current, so the optional members are met both present
            // and absent.
            if (i % 3 == 0) {
                p.currentKn = next(2);
                p.currentDirectionToDeg = next(360);
            }
            p.engine = i % 7 == 0;
            // 100 of a route's 5,000 points get a manoeuvre; on the others the optional stays
            // empty.
            if (i % 50 == 0)
                p.manoeuvre = QStringLiteral("tack");
            // The accented letter puts text outside ASCII in each point.
            p.sail = QStringLiteral("Génois");
            route.points.push_back(std::move(p));
        }
        result.routes.push_back(std::move(route));
    }
    for (int f = 0; f < kFronts; ++f) {
        RtRouteIsochrone front;
        front.time = QStringLiteral("2025-06-01T08:00:00.000Z");
        // A position is longitude first, then latitude, the reverse of the order in which the
        // points above are filled.
        for (int i = 0; i < kPositionsPerFront; ++i)
            front.points.push_back({5 + next(4), 43 + next(2)});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and the cost of generating is paid once.
const RoutingResult &sampleResult()
{
    static const RoutingResult result = benchResult();
    return result;
}

// The routing records' own encoder makes the text, and both readers are given these same bytes.
// The first call comes from the check in main, so encoding the sample falls outside the timed
// loops.
const QByteArray &sampleText()
{
    static const QByteArray text = RoutingWire::encode(sampleResult());
    return text;
}

// The same records read and written through Qt's JSON tree, member for member.
double qtNumber(const QJsonObject &o, QLatin1StringView key)
{
    return o.value(key).toDouble();
}

std::optional<double> qtOptionalNumber(const QJsonObject &o, QLatin1StringView key)
{
    // A missing key gives an undefined value, which is not a double, so absent becomes nullopt and
    // stays distinct from a written 0.
    const QJsonValue value = o.value(key);
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QString> qtOptionalText(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue value = o.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The values are given by position, so their order must follow the member order of RtRoutePoint.
// Most are doubles: two swapped entries would still compile and would put, say, a course in a
// speed.
RtRoutePoint qtPoint(const QJsonObject &o)
{
    using L = QLatin1StringView;
    return {qtNumber(o, L("lat")),          qtNumber(o, L("lon")),           o.value(L("time")).toString(),
            qtNumber(o, L("headingDeg")),   qtNumber(o, L("cogDeg")),        qtNumber(o, L("stwKn")),
            qtNumber(o, L("sogKn")),        qtNumber(o, L("twsKn")),         qtNumber(o, L("twdFromDeg")),
            qtNumber(o, L("twaDeg")),       qtOptionalNumber(o, L("gustKn")), qtOptionalNumber(o, L("waveM")),
            qtOptionalNumber(o, L("currentKn")), qtOptionalNumber(o, L("currentDirectionToDeg")),
            o.value(L("engine")).toBool(),  qtOptionalText(o, L("manoeuvre")), qtOptionalText(o, L("sail"))};
}

RoutingResult qtRead(const QByteArray &text)
{
    using L = QLatin1StringView;
    // Text that does not parse gives a null document and then an empty object, so the result has
    // no routes; the route count checked in main catches this.
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    RoutingResult result;
    result.requestId = root.value(L("requestId")).toString();
    for (const QJsonValue &routeValue : root.value(L("routes")).toArray()) {
        const QJsonObject o = routeValue.toObject();
        RtOptimizedRoute route;
        route.id = o.value(L("id")).toString();
        // Any text other than "fastest" becomes sailing, which is enough for the two profiles in
        // the sample.
        route.profile = o.value(L("profile")).toString() == L("fastest") ? RtRouteProfile::fastest : RtRouteProfile::sailing;
        route.departure = o.value(L("departure")).toString();
        route.arrival = o.value(L("arrival")).toString();
        route.durationH = qtNumber(o, L("durationH"));
        route.distanceNm = qtNumber(o, L("distanceNm"));
        const QJsonArray points = o.value(L("points")).toArray();
        route.points.reserve(size_t(points.size()));
        for (const QJsonValue &point : points)
            route.points.push_back(qtPoint(point.toObject()));
        result.routes.push_back(std::move(route));
    }
    for (const QJsonValue &frontValue : root.value(L("isochrones")).toArray()) {
        const QJsonObject o = frontValue.toObject();
        RtRouteIsochrone front;
        front.time = o.value(L("time")).toString();
        for (const QJsonValue &position : o.value(L("points")).toArray()) {
            // Each position gets a vector of its own, so this loop allocates once or more for each
            // of the 60,000 positions.
            std::vector<double> numbers;
            for (const QJsonValue &number : position.toArray())
                numbers.push_back(number.toDouble());
            front.points.push_back(std::move(numbers));
        }
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

// An empty optional leaves its key out instead of writing null, and qtOptionalNumber turns the
// missing key back into nullopt. The overload below does the same for text.
void qtPut(QJsonObject &o, const char *key, const std::optional<double> &value)
{
    if (value)
        o.insert(QLatin1StringView(key), *value);
}

void qtPut(QJsonObject &o, const char *key, const std::optional<QString> &value)
{
    if (value)
        o.insert(QLatin1StringView(key), *value);
}

QJsonObject qtPointObject(const RtRoutePoint &p)
{
    using L = QLatin1StringView;
    // The members present on each point go in at once, and the optional ones follow through qtPut.
    // QJsonObject keeps its keys sorted, so the order given here does not show in the text.
    QJsonObject o{{L("lat"), p.lat},       {L("lon"), p.lon},       {L("time"), p.time},
                  {L("headingDeg"), p.headingDeg}, {L("cogDeg"), p.cogDeg}, {L("stwKn"), p.stwKn},
                  {L("sogKn"), p.sogKn},   {L("twsKn"), p.twsKn},   {L("twdFromDeg"), p.twdFromDeg},
                  {L("twaDeg"), p.twaDeg}, {L("engine"), p.engine}};
    qtPut(o, "gustKn", p.gustKn);
    qtPut(o, "waveM", p.waveM);
    qtPut(o, "currentKn", p.currentKn);
    qtPut(o, "currentDirectionToDeg", p.currentDirectionToDeg);
    qtPut(o, "manoeuvre", p.manoeuvre);
    qtPut(o, "sail", p.sail);
    return o;
}

// Builds the whole tree from the innermost arrays outwards, then turns it into text without white
// space. It writes only the members that benchResult fills; others, such as the forecast, are not
// handled.
QByteArray qtWrite(const RoutingResult &result)
{
    using L = QLatin1StringView;
    QJsonArray routes;
    for (const RtOptimizedRoute &route : result.routes) {
        QJsonArray points;
        for (const RtRoutePoint &point : route.points)
            points.append(qtPointObject(point));
        routes.append(QJsonObject{{L("id"), route.id},
                                  {L("profile"), RoutingVocabulary::text(route.profile)},
                                  {L("departure"), route.departure},
                                  {L("arrival"), route.arrival},
                                  {L("durationH"), route.durationH},
                                  {L("distanceNm"), route.distanceNm},
                                  {L("points"), points}});
    }
    QJsonArray fronts;
    for (const RtRouteIsochrone &front : result.isochrones) {
        QJsonArray positions;
        for (const std::vector<double> &position : front.points) {
            QJsonArray numbers;
            for (const double number : position)
                numbers.append(number);
            positions.append(numbers);
        }
        fronts.append(QJsonObject{{L("time"), front.time}, {L("points"), positions}});
    }
    const QJsonObject root{{L("requestId"), result.requestId}, {L("routes"), routes}, {L("isochrones"), fronts}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The result is destroyed inside the loop, so freeing its points and strings is part of the time,
// as it is in the Qt counterpart.
void BM_RoutingResultRead(benchmark::State &state)
{
    const QByteArray &text = sampleText();
    for (auto _ : state) {
        RoutingResult result = JSONDecode::record<RoutingResult>(text);
        benchmark::DoNotOptimize(result.routes.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_QJsonResultRead(benchmark::State &state)
{
    const QByteArray &text = sampleText();
    for (auto _ : state) {
        RoutingResult result = qtRead(text);
        benchmark::DoNotOptimize(result.routes.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_RoutingResultWrite(benchmark::State &state)
{
    const RoutingResult &result = sampleResult();
    for (auto _ : state) {
        QByteArray text = RoutingWire::encode(result);
        benchmark::DoNotOptimize(text.data());
    }
    // Both write benchmarks count the size of the sample text instead of their own output, so
    // their bytes per second rest on the same amount.
    state.SetBytesProcessed(state.iterations() * sampleText().size());
}

void BM_QJsonResultWrite(benchmark::State &state)
{
    const RoutingResult &result = sampleResult();
    for (auto _ : state) {
        QByteArray text = qtWrite(result);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * sampleText().size());
}

// These function names are also the strings given to the reporter in main; a renamed benchmark
// needs its string changed too.
BENCHMARK(BM_RoutingResultRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QJsonResultRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RoutingResultWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QJsonResultWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    // Initialize takes the benchmark library's own flags out of argv; anything left over is
    // reported and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The records read back are the records written: the comparison is of like with like.
    if (qtRead(sampleText()).routes.size() != size_t(kRoutes)
        || JSONDecode::record<RoutingResult>(sampleText()) != sampleResult()) {
        std::fprintf(stderr, "the sample does not read back\n");
        return 1;
    }
    // The same reporter is passed to the run and asked for the ratios afterwards, since the times
    // exist only once the benchmarks have ended.
    RatioReporter reporter("BM_RoutingResultRead", "BM_QJsonResultRead");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char input[64];
    // Megabytes are decimal here: 3,200,000 bytes would print as "result of 3.2 MB".
    std::snprintf(input, sizeof input, "result of %.1f MB", sampleText().size() / 1e6);
    reporter.printRatio(std::string("read ") + input, "BM_RoutingResultRead", "BM_QJsonResultRead", "routing records");
    reporter.printRatio(std::string("write ") + input, "BM_RoutingResultWrite", "BM_QJsonResultWrite",
                        "routing records");
    benchmark::Shutdown();
    return 0;
}
