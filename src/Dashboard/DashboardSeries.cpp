#include "Dashboard/DashboardSeries.h"

#include "Core/Angle.h"

#include <algorithm>
#include <cmath>

namespace {

/**
 * The index of the oldest sample of the window: walking back from the newest, the first
 * sample before the window's start ends the walk, whatever comes before it. The newest
 * sample is always in.
 */
/** The time the window starts at, in ms. */
double seriesWindowStartTime(std::span<const KpiSample> history, double minutes)
{
    const qint64 end = history.back().t;
    const double span = minutes * 60'000.0;
    // A window of no length, or of no number at all, still holds the newest sample.
    return std::isnan(span) ? double(end) : double(end) - std::max(span, 0.0);
}

size_t seriesWindowStart(std::span<const KpiSample> history, double minutes)
{
    const double start = seriesWindowStartTime(history, minutes);
    size_t first = history.size() - 1;
    while (first > 0 && double(history[first - 1].t) >= start)
        --first;
    return first;
}

void seriesUnwrap(std::vector<SeriesPoint> &points)
{
    std::optional<double> previous;
    for (SeriesPoint &point : points) {
        if (!point.v)
            continue;
        if (previous)
            point.v = *previous + Angle::difference(Angle::normalized(*previous), *point.v);
        previous = point.v;
    }
}

/**
 * Thins points handed one by one, oldest first, into buckets of `step` (the last one may be
 * shorter): each bucket gives the time of its last point and the mean of its values.
 */
class SeriesThinning
{
public:
    SeriesThinning(size_t count, size_t step)
        : m_count(count)
        , m_step(step)
    {
        m_points.reserve((count + step - 1) / step);
    }
    void add(qint64 t, std::optional<double> v)
    {
        if (v) {
            m_sum += *v;
            ++m_values;
        }
        ++m_seen;
        if (++m_filled == m_step || m_seen == m_count) {
            m_points.push_back({t, m_values > 0 ? std::optional(m_sum / m_values) : std::nullopt});
            m_sum = 0;
            m_values = 0;
            m_filled = 0;
        }
    }
    [[nodiscard]] std::vector<SeriesPoint> take() { return std::move(m_points); }

private:
    size_t m_count;
    size_t m_step;
    size_t m_seen = 0;
    size_t m_filled = 0;
    double m_sum = 0;
    int m_values = 0;
    std::vector<SeriesPoint> m_points;
};

/** Whether the samples from `from` on come in time order (equal times allowed). */
bool seriesInOrder(std::span<const KpiSample> history, size_t from)
{
    for (size_t i = from + 1; i < history.size(); ++i) {
        if (history[i].t < history[i - 1].t)
            return false;
    }
    return true;
}

/**
 * The points read from the window, unwrapped, smoothed and thinned, in one pass after the
 * unwrapping: each smoothed point goes straight to its bucket.
 */
std::vector<SeriesPoint> seriesShaped(const QString &kpi, std::span<const SeriesPoint> read, double smoothingSeconds,
                                      int maxPoints)
{
    std::vector<SeriesPoint> unwrapped;
    if (DashboardSeries::wraps(kpi)) {
        unwrapped.assign(read.begin(), read.end());
        seriesUnwrap(unwrapped);
        read = unwrapped;
    }
    const size_t n = read.size();
    const size_t most = size_t(std::max(maxPoints, 1));
    if (smoothingSeconds <= 0 && n <= most)
        return unwrapped.empty() ? std::vector<SeriesPoint>(read.begin(), read.end()) : std::move(unwrapped);
    std::vector<SeriesPoint> kept;
    std::optional<SeriesThinning> thinning;
    if (n > most)
        thinning.emplace(n, (n + most - 1) / most);
    else
        kept.reserve(n);
    const auto add = [&](qint64 t, std::optional<double> v) {
        if (thinning)
            thinning->add(t, v);
        else
            kept.push_back({t, v});
    };
    if (smoothingSeconds > 0) {
        // A trailing mean over time with a running sum and count of the values present.
        const double width = smoothingSeconds * 1000.0;
        double sum = 0;
        qint64 count = 0;
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
            if (read[i].v) {
                sum += *read[i].v;
                ++count;
            }
            // j never passes i: point i itself is never earlier than its own time less a width.
            while (j < i && double(read[j].t) < double(read[i].t) - width) {
                if (read[j].v) {
                    sum -= *read[j].v;
                    --count;
                }
                ++j;
            }
            add(read[i].t, read[i].v && count >= 1 ? std::optional(sum / double(count)) : std::nullopt);
        }
    } else {
        for (const SeriesPoint &point : read)
            add(point.t, point.v);
    }
    return thinning ? thinning->take() : std::move(kept);
}

} // namespace

bool DashboardSeries::wraps(const QString &kpi)
{
    return kpi == u"cog" || kpi == u"heading" || kpi == u"twd" || kpi == u"btw_waypoint" || kpi == u"twa"
           || kpi == u"awa";
}

std::vector<SeriesPoint> DashboardSeries::build(const QString &kpi, std::span<const KpiSample> history,
                                                double minutes, double smoothingSeconds, int maxPoints,
                                                const KpiValueInputs &inputs)
{
    if (history.empty())
        return {};
    const size_t first = seriesWindowStart(history, minutes);
    std::vector<SeriesPoint> points;
    points.reserve(history.size() - first);
    const KpiValues::SampleReader value = KpiValues::sampleReader(kpi, inputs);
    for (size_t i = first; i < history.size(); ++i)
        points.push_back({history[i].t, value(history[i])});
    return seriesShaped(kpi, points, smoothingSeconds, maxPoints);
}

std::vector<SeriesPoint> DashboardSeries::build(const QString &kpi, std::span<const KpiSample> history,
                                                double minutes, double smoothingSeconds, int maxPoints,
                                                const KpiValueInputs &inputs, quint64 version,
                                                SeriesReadings &readings)
{
    SeriesReadings &r = readings;
    const bool same = r.kept && r.kpi == kpi && r.minutes == minutes && r.version == version && r.end <= history.size()
                      && r.end > 0 && history[r.end - 1].t == r.endT && seriesInOrder(history, r.end - 1);
    if (!same || history.empty()) {
        r = {};
        if (history.empty())
            return {};
        // The whole window read again; kept only when what follows it can simply be added.
        r.first = seriesWindowStart(history, minutes);
        const KpiValues::SampleReader value = KpiValues::sampleReader(kpi, inputs);
        r.read.reserve(history.size() - r.first);
        for (size_t i = r.first; i < history.size(); ++i)
            r.read.push_back({history[i].t, value(history[i])});
        r.kept = seriesInOrder(history, r.first);
        r.kpi = kpi;
        r.minutes = minutes;
        r.version = version;
    } else {
        const KpiValues::SampleReader value = KpiValues::sampleReader(kpi, inputs);
        for (size_t i = r.end; i < history.size(); ++i)
            r.read.push_back({history[i].t, value(history[i])});
        // In time order from the window's first sample on, and with the sample before it
        // older than the old window (so older than the new one), the walk back from the newest
        // sample stops where the first sample of the new window is.
        const double start = seriesWindowStartTime(history, minutes);
        while (r.first + 1 < history.size() && double(history[r.first].t) < start) {
            ++r.first;
            ++r.skipped;
        }
        // The values left behind are let go once they are as many as those kept.
        if (r.skipped > r.read.size() / 2) {
            r.read.erase(r.read.begin(), r.read.begin() + qsizetype(r.skipped));
            r.skipped = 0;
        }
    }
    r.end = history.size();
    r.endT = history.back().t;
    return seriesShaped(kpi, std::span<const SeriesPoint>(r.read).subspan(r.skipped), smoothingSeconds, maxPoints);
}

std::optional<double> DashboardSeries::gust(std::span<const KpiSample> history, double minutes,
                                            std::optional<double> current)
{
    if (history.empty())
        return current;
    std::optional<double> highest = current;
    for (const KpiSample &sample : history.subspan(seriesWindowStart(history, minutes))) {
        if (sample.tws && (!highest || *highest < *sample.tws))
            highest = sample.tws;
    }
    return highest;
}
