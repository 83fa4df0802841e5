#include "Analytics/AnalyticsSeries.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Kpis/KpiMath.h"
#include "Shared/CacheFile.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMsPerMinute = 60'000;

bool earlier(const KpiSample &a, const KpiSample &b)
{
    return a.t < b.t;
}

} // namespace

const std::vector<AnalyticsSeries::Metric> &AnalyticsSeries::metrics()
{
    static const std::vector<Metric> table{
        // The dark colours are the dark palette's own of each hue, bright on its near-black; by
        // night they become the palette's brightest of theirs (brand, ok, ink, warn, danger): the
        // apparent wind is drawn near-white for that, where a violet would turn a dim red.
        {QStringLiteral("sog"), QCoreApplication::translate("Analytics", "Vitesse fond"), QStringLiteral("SOG"),
         QStringLiteral("kn"), Kind::Speed, QStringLiteral("gauge.with.needle"), QStringLiteral("#5ea7f7"),
         QStringLiteral("#005ca8")},
        {QStringLiteral("tws"), QCoreApplication::translate("Analytics", "Vent réel"), QStringLiteral("TWS"),
         QStringLiteral("kn"), Kind::Speed, QStringLiteral("wind"), QStringLiteral("#5cb98b"), QStringLiteral("#028657")},
        {QStringLiteral("aws"), QCoreApplication::translate("Analytics", "Vent apparent"), QStringLiteral("AWS"),
         QStringLiteral("kn"), Kind::Speed, QStringLiteral("wind"), QStringLiteral("#e3e8ec"), QStringLiteral("#7658ca")},
        {QStringLiteral("cog"), QCoreApplication::translate("Analytics", "Route fond"), QStringLiteral("COG"),
         QStringLiteral("°"), Kind::Angle, QStringLiteral("location.north.line"), QStringLiteral("#d39541"),
         QStringLiteral("#9a6401")},
        {QStringLiteral("heading"), QCoreApplication::translate("Analytics", "Cap compas"), QStringLiteral("HDG"),
         QStringLiteral("°"), Kind::Angle, QStringLiteral("safari"), QStringLiteral("#f07c73"), QStringLiteral("#c43634")},
    };
    return table;
}

const std::vector<AnalyticsSeries::Window> &AnalyticsSeries::windows()
{
    static const std::vector<Window> table{{30, QStringLiteral("30 min")},
                                           {60, QStringLiteral("1 h")},
                                           {240, QStringLiteral("4 h")},
                                           {720, QStringLiteral("12 h")},
                                           {0, QCoreApplication::translate("Analytics", "Session")}};
    return table;
}

std::set<QString> AnalyticsSeries::selected(const QString &raw)
{
    std::set<QString> keys;
    for (const QString &piece : raw.split(u',', Qt::SkipEmptyParts))
        keys.insert(piece);
    return keys;
}

int AnalyticsSeries::windowOf(const QVariant &stored)
{
    bool isNumber = false;
    const double value = stored.toString().trimmed().toDouble(&isNumber);
    if (!isNumber)
        return kDefaultWindow;
    for (const Window &w : windows()) {
        if (double(w.minutes) == value)
            return w.minutes;
    }
    return kDefaultWindow; // a value no picker offers (an older version's, or edited by hand)
}

AnalyticsSeries::Request AnalyticsSeries::request(int window, qint64 nowMs)
{
    const int minutes = window == 0 ? 1440 : window;
    const QString resolution = window == 0 || window > 240 ? QStringLiteral("1m")
                               : window > 60               ? QStringLiteral("10s")
                                                           : QStringLiteral("raw");
    return {nowMs - qint64(minutes) * kMsPerMinute, nowMs, resolution};
}

namespace {

using SampleField = std::optional<double> KpiSample::*;

/** The member a series reads, found once per series rather than once per sample. */
SampleField fieldOf(const QString &key)
{
    if (key == u"sog")
        return &KpiSample::sog;
    if (key == u"tws")
        return &KpiSample::tws;
    if (key == u"aws")
        return &KpiSample::aws;
    if (key == u"cog")
        return &KpiSample::cog;
    return &KpiSample::heading;
}

} // namespace

std::optional<double> AnalyticsSeries::valueOf(const KpiSample &sample, const QString &key)
{
    return sample.*fieldOf(key);
}

std::vector<KpiSample> AnalyticsSeries::samplesOf(const std::vector<TelemetryPoint> &points)
{
    std::vector<KpiSample> samples;
    samples.reserve(points.size());
    for (const TelemetryPoint &point : points)
        samples.push_back(KpiSample::fromPoint(point));
    if (!std::is_sorted(samples.begin(), samples.end(), earlier))
        std::stable_sort(samples.begin(), samples.end(), earlier);
    return samples;
}

std::vector<KpiSample> AnalyticsSeries::offlineMerge(std::vector<KpiSample> cached, std::span<const KpiSample> local)
{
    const qint64 cutOff = cached.empty() ? std::numeric_limits<qint64>::min() : cached.back().t;
    for (const KpiSample &sample : local) {
        if (sample.t > cutOff)
            cached.push_back(sample);
    }
    if (!std::is_sorted(cached.begin(), cached.end(), earlier))
        std::stable_sort(cached.begin(), cached.end(), earlier);
    return cached;
}

std::vector<std::uint32_t> AnalyticsSeries::kept(std::span<const qint64> times, int window, double minStep)
{
    std::vector<std::uint32_t> positions;
    if (times.empty())
        return positions;
    const qint64 end = times.back();
    const qint64 start = window == 0 ? std::numeric_limits<qint64>::min() : end - qint64(window) * kMsPerMinute;
    // In whole milliseconds: a step of 1.2 s keeps 0, 1.2, 2.4 s, never less than a second apart.
    const double step = std::isfinite(minStep) ? std::max(minStep, 1.0) : 1.0;
    const qint64 stepMs = qint64(std::ceil(std::min(step, 1e12) * 1000.0 - 1e-6));
    std::optional<qint64> lastKept;
    for (size_t i = 0; i < times.size(); ++i) {
        const qint64 t = times[i];
        if (t < start)
            continue;
        if (!lastKept || t - *lastKept >= stepMs || t == end) {
            positions.push_back(std::uint32_t(i));
            lastKept = t;
        }
    }
    return positions;
}

std::vector<KpiSample> AnalyticsSeries::filtered(std::span<const KpiSample> points, int window, double minStep)
{
    std::vector<qint64> times;
    times.reserve(points.size());
    for (const KpiSample &sample : points)
        times.push_back(sample.t);
    const std::vector<std::uint32_t> positions = kept(times, window, minStep);
    std::vector<KpiSample> out;
    out.reserve(positions.size());
    for (const std::uint32_t i : positions)
        out.push_back(points[i]);
    return out;
}

std::vector<AnalyticsSeries::Plot> AnalyticsSeries::plots(std::span<const KpiSample> filtered, std::span<const Metric> series)
{
    std::vector<Plot> out;
    int id = 0;
    for (const Metric &metric : series) {
        int segment = 0;
        // one text per segment, shared by its points: a long series makes no text per point
        QString name = metric.key + u'-' + QString::number(segment);
        std::optional<double> previous;
        const SampleField field = fieldOf(metric.key);
        for (const KpiSample &sample : filtered) {
            const std::optional<double> &value = sample.*field;
            if (!value)
                continue;
            if (metric.kind == Kind::Angle && previous && std::abs(*value - *previous) > 180)
                name = metric.key + u'-' + QString::number(++segment);
            out.push_back({id++, sample.t, *value, name, metric.key});
            previous = value;
        }
    }
    return out;
}

namespace {

std::optional<AnalyticsSeries::Stats> statsOf(const std::vector<double> &values, AnalyticsSeries::Kind kind)
{
    if (values.empty())
        return std::nullopt;
    AnalyticsSeries::Stats s;
    s.last = values.back();
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    s.min = *low;
    s.max = *high;
    s.count = int(values.size());
    if (kind == AnalyticsSeries::Kind::Speed) {
        double sum = 0;
        for (const double v : values)
            sum += v;
        s.mean = sum / double(values.size());
        return s;
    }
    s.mean = KpiMath::circularAverage(values);
    if (s.mean) {
        double widest = 0;
        for (const double v : values) {
            widest = std::max(widest, std::abs(Angle::signedDegrees(v - *s.mean)));
        }
        s.maxDeviation = widest;
    }
    return s;
}

} // namespace

std::optional<AnalyticsSeries::Stats> AnalyticsSeries::stats(std::span<const KpiSample> filtered, const Metric &metric)
{
    std::vector<double> values;
    values.reserve(filtered.size());
    const SampleField field = fieldOf(metric.key);
    for (const KpiSample &sample : filtered) {
        if (const std::optional<double> &value = sample.*field)
            values.push_back(*value);
    }
    return statsOf(values, metric.kind);
}

std::optional<AnalyticsSeries::Stats> AnalyticsSeries::stats(std::span<const KpiSample> points,
                                                             std::span<const std::uint32_t> kept, const Metric &metric)
{
    std::vector<double> values;
    values.reserve(kept.size());
    const SampleField field = fieldOf(metric.key);
    for (const std::uint32_t i : kept) {
        if (const std::optional<double> &value = points[i].*field)
            values.push_back(*value);
    }
    return statsOf(values, metric.kind);
}

std::optional<AnalyticsSeries::Coverage> AnalyticsSeries::coverage(std::span<const KpiSample> filtered)
{
    if (filtered.size() < 2)
        return std::nullopt;
    const Fmt::InstantFormat &time = Fmt::InstantFormat::current("jmm");
    return Coverage{time(filtered.front().t), time(filtered.back().t), int(filtered.size())};
}

QString AnalyticsSeries::cacheFileName(const QString &vesselId, int window)
{
    return QStringLiteral("analytics-") + CacheFile::safeName(vesselId) + u'-' + QString::number(window)
           + QStringLiteral(".json");
}
