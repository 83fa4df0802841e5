/*
 * Picks the readings of one KPI out of the boat history and sums them up as three texts. samples()
 * filters by time and calls reading() for each entry, and figures() then works on the values
 * alone, with isDirection() choosing between plain and circular statistics. The functions keep no
 * state, so the caller passes the present time and the history in.
 */
#include "Navigation/KpiTrendSeries.h"

#include "Core/Fmt.h"

#include "Navigation/NavStats.h"

#include <algorithm>
#include <numeric>

namespace KpiTrendSeries {

namespace {

QString trendFigure(double value)
{
    return Fmt::decimal(value, 1);
}

/** A direction rounded to one decimal: 359.96 reads 0,0, not 360,0. */
QString directionFigure(double degrees)
{
    const QString text = trendFigure(degrees);
    return text == u"360,0" || text == u"-0,0" ? QStringLiteral("0,0") : text;
}

} // namespace

std::optional<double> reading(const QString &kpi, const BoatState &state)
{
    if (kpi == u"sog")
        return state.sog;
    if (kpi == u"tws")
        return state.tws;
    if (kpi == u"twd")
        return state.twd;
    return state.cog;
}

// Must agree with reading(): there an unknown key falls back to the course over ground, so here it
// counts as a direction too.
bool isDirection(const QString &kpi)
{
    return kpi != u"sog" && kpi != u"tws";
}

std::vector<Sample> samples(const std::deque<BoatSample> &recent, const QDateTime &now, int minutes, const QString &kpi)
{
    // Widened to 64 bits before the multiplication; 180 minutes give a cutoff 10800 seconds before
    // now.
    const QDateTime cutoff = now.addSecs(-qint64(minutes) * 60);
    std::vector<Sample> result;
    int index = 0;
    for (const BoatSample &entry : recent) {
        if (entry.date < cutoff)
            continue;
        if (const std::optional<double> value = reading(kpi, entry.state))
            result.push_back({index, entry.date, *value});
        // Counts entries inside the window even when they lack the reading, so ids can have gaps:
        // of three entries whose second has no value, the samples get ids 0 and 2.
        ++index;
    }
    return result;
}

Figures figures(const QString &kpi, const std::vector<double> &values)
{
    if (values.empty())
        return {};
    if (isDirection(kpi)) {
        // An arithmetic mean fails across north: 350 and 10 would average to 180, the opposite
        // direction.
        const std::optional<NavStats::Summary> summary = NavStats::circular(values);
        if (!summary)
            return {};
        return {directionFigure(summary->min), summary->balanced ? QStringLiteral("—") : directionFigure(summary->mean),
                directionFigure(summary->max)};
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The 0.0 start value makes the sum a double; an integer 0 would truncate at each addition.
    // The division is sound because the empty case has already returned.
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    return {trendFigure(*low), trendFigure(mean), trendFigure(*high)};
}

} // namespace KpiTrendSeries
