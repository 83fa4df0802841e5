/*
 * Maps a series of timed values to plot coordinates. valueSpan() and timeSpan() give the ranges
 * that place() and placeRuns() then scale into a rectangle, both through spanFraction(), so axis
 * values placed with placeValue() line up with the curve. Points without a finite value are
 * skipped throughout, except that timeSpan() counts their times.
 */
#include "Dashboard/SeriesGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool finitePoint(const SeriesPoint &p)
{
    return p.v && std::isfinite(*p.v);
}

/** The fraction of the way from `low` to `high`, in halves so that ±1e308 do not overflow. */
double spanFraction(double value, double low, double high)
{
    const double width = high / 2 - low / 2;
    // A span without width, such as a single time, gives the middle instead of a division by zero.
    if (!(width > 0) || !std::isfinite(width))
        return 0.5;
    return (value / 2 - low / 2) / width;
}

} // namespace

std::optional<SeriesGeometry::Span> SeriesGeometry::valueSpan(std::span<const SeriesPoint> points)
{
    std::optional<Span> span;
    for (const SeriesPoint &p : points) {
        if (!finitePoint(p))
            continue;
        if (!span)
            span = Span{*p.v, *p.v};
        span->low = std::min(span->low, *p.v);
        span->high = std::max(span->high, *p.v);
    }
    // A flat series at 5 gets the span 4 to 6. At 1e300 adding one changes nothing, and
    // spanFraction() then centres it.
    if (span && span->low == span->high)
        span = Span{span->low - 1, span->high + 1};
    return span;
}

std::optional<SeriesGeometry::Span> SeriesGeometry::timeSpan(std::span<const SeriesPoint> points)
{
    if (points.empty())
        return std::nullopt;
    // Relies on points in time order. Ends without a value still count, so missing data there
    // keeps its room in the plot.
    return Span{double(points.front().t), double(points.back().t)};
}

std::vector<double> SeriesGeometry::axisValues(Span values, int wanted, double minStep)
{
    std::vector<double> ticks;
    const double width = values.high - values.low;
    if (wanted < 1 || !(width > 0) || !std::isfinite(width))
        return ticks;
    // For 3 to 47 with 4 wanted, rough is 11 and magnitude 10; the first factor to reach 11 is 2,
    // so the step is 20 and the values are 20 and 40.
    const double rough = width / wanted;
    const double magnitude = std::pow(10, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    // A power of ten above a step of 1, 2 or 5 times a smaller one is a multiple of it.
    if (minStep > 0 && std::isfinite(minStep))
        step = std::max(step, minStep);
    const double first = std::ceil(values.low / step) * step;
    // Counted, not stepped: far from zero a step may be below the values' precision. The
    // last value may land a rounding error past the top (3 × 0.1 > 0.3) and still belongs.
    const double top = values.high + step * 1e-9;
    // The bound on i caps the list at 2 × wanted + 2 values, and adding 0.0 keeps a negative zero
    // out of it.
    for (int i = 0; first + i * step <= top && i <= 2 * wanted + 1; ++i)
        ticks.push_back(first + i * step + 0.0);
    return ticks;
}

double SeriesGeometry::placeValue(double value, Span values, double top, double bottom)
{
    // The low value lands on the bottom and the high one on the top: 7.5 of 0 to 10 between y 0
    // and 100 gives 25.
    return bottom - spanFraction(value, values.low, values.high) * (bottom - top);
}

QPolygonF SeriesGeometry::place(std::span<const SeriesPoint> points, const QRectF &area, Span times, Span values)
{
    QPolygonF placed;
    if (area.isEmpty() || !std::isfinite(values.low) || !std::isfinite(values.high))
        return placed;
    for (const SeriesPoint &p : points) {
        if (!finitePoint(p))
            continue;
        const double x = area.left() + spanFraction(double(p.t), times.low, times.high) * area.width();
        placed << QPointF(x, placeValue(*p.v, values, area.top(), area.bottom()));
    }
    return placed;
}

double SeriesGeometry::gapLimit(std::span<const SeriesPoint> points)
{
    std::vector<double> steps;
    std::optional<qint64> previous;
    for (const SeriesPoint &p : points) {
        if (!finitePoint(p))
            continue;
        if (previous)
            steps.push_back(double(p.t) - double(*previous));
        // Steps run between finite values, so a stretch of empty points counts as one long step.
        previous = p.t;
    }
    if (steps.empty())
        return kMinGapMs;
    const auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
    // Only the middle element needs its sorted place. Steps of 10, 10, 10 and 60 s have the median
    // 10 s and the limit 30 s, so the 60 s step is a gap.
    std::nth_element(steps.begin(), middle, steps.end());
    return std::max(3 * *middle, kMinGapMs);
}

std::vector<QPolygonF> SeriesGeometry::placeRuns(std::span<const SeriesPoint> points, const QRectF &area, Span times,
                                                 Span values)
{
    std::vector<QPolygonF> runs;
    if (area.isEmpty() || !std::isfinite(values.low) || !std::isfinite(values.high))
        return runs;
    const double limit = gapLimit(points);
    std::optional<qint64> previous;
    for (const SeriesPoint &p : points) {
        if (!finitePoint(p))
            continue;
        // The first finite value opens a run; a step exactly at the limit stays in the current
        // one. A value with gaps on both sides makes a run of one point.
        if (runs.empty() || (previous && double(p.t) - double(*previous) > limit))
            runs.emplace_back();
        previous = p.t;
        const double x = area.left() + spanFraction(double(p.t), times.low, times.high) * area.width();
        runs.back() << QPointF(x, placeValue(*p.v, values, area.top(), area.bottom()));
    }
    return runs;
}
