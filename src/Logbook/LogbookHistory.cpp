/*
 * Turns an outing and its loaded history points into what the page draws: a track, a flat list of
 * chart points and a colour per series, along with the name of the disk copy. The functions share
 * no state; the series names written by chartData are the same texts seriesColorHex matches, so
 * the two must change together.
 */
#include "Logbook/LogbookHistory.h"

#include "Logbook/LogbookAnalysis.h"

#include <cmath>

namespace {

constexpr double kHistoryMsPerMinute = 60'000;
/** Ids leave room for this many chart points per sample. */
constexpr int kHistoryIdsPerSample = 8;

// An absent reading and a NaN or infinite one are treated alike: neither reaches the chart.
bool historyFinite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

} // namespace

QString LogbookHistory::cacheName(const QString &vesselId, qint64 startTs, qint64 endTs, const QString &source)
{
    return QStringLiteral("history-") + vesselId + u'-' + QString::number(startTs) + u'-' + QString::number(endTs) + u'-'
           + source + QStringLiteral(".json");
}

std::vector<LogbookTracePoint> LogbookHistory::trace(const LogbookOuting &outing, std::span<const LogbookHistoryPoint> points)
{
    // A trace of one point draws no line, so it is passed over just like a missing one.
    if (outing.trace && outing.trace->size() >= 2)
        return *outing.trace;
    std::vector<LogbookTracePoint> track;
    track.reserve(points.size());
    for (const LogbookHistoryPoint &point : points) {
        if (point.hasPosition())
            track.push_back({point.lat, point.lng});
    }
    return track;
}

std::vector<LogbookChartPoint> LogbookHistory::chartData(std::span<const LogbookHistoryPoint> points, qint64 startTs)
{
    static const QString sog = QStringLiteral("SOG");
    static const QString tws = QStringLiteral("TWS");
    static const QString aws = QStringLiteral("AWS");
    static const QString twa = QStringLiteral("TWA");
    const std::vector<std::size_t> samples = LogbookAnalysis::sampleIndices(points.size(), kChartSamples);
    std::vector<LogbookChartPoint> chart;
    chart.reserve(samples.size() * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const LogbookHistoryPoint &point = points[samples[i]];
        // In double from the start: two extreme times must not overflow their difference.
        const double elapsed = std::max(0.0, (double(point.ts) - double(startTs)) / kHistoryMsPerMinute);
        // The id relies on chart.size() being read before the push. If sample 0 has SOG and TWS,
        // they get 0 and 1; the first point of sample 1 then gets 8 + 2 = 10. Both terms only
        // grow, so ids never repeat.
        const auto add = [&](const QString &series, double value) {
            chart.push_back({kHistoryIdsPerSample * int(i) + int(chart.size()), elapsed, series, value});
        };
        if (historyFinite(point.sog))
            add(sog, *point.sog);
        if (historyFinite(point.tws))
            add(tws, *point.tws);
        if (historyFinite(point.aws))
            add(aws, *point.aws);
        // The angle is worked out from the point rather than read from one field, so it can be
        // missing while the other series are there.
        if (const auto angle = LogbookAnalysis::trueWindAngle(point); angle && std::isfinite(*angle))
            add(twa, *angle);
    }
    return chart;
}

QString LogbookHistory::seriesColorHex(const QString &series)
{
    if (series == u"SOG")
        return QStringLiteral("#0ea5e9");
    if (series == u"TWS")
        return QStringLiteral("#d946ef");
    if (series == u"AWS")
        return QStringLiteral("#a855f7");
    if (series == u"TWA")
        return QStringLiteral("#f59e0b");
    // An unknown name gives a null string; the match is exact, case included.
    return {};
}
