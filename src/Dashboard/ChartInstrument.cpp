/*
 * Works out what a chart instrument writes and plots: its window, its header text and its value
 * axis. The instrument's optional settings are resolved by window, on which the labels and the
 * click to the next length build. For the axis, axisKind picks how figures are written, axisSpan
 * widens the data's range to round steps, and axisMarks labels values over a span with the same
 * precision rule. The functions keep nothing between calls.
 */
#include "Dashboard/ChartInstrument.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Kpis/KpiMath.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Must stay one of kWindows: nextWindow falls back on it and steps past the entry found without
// checking for a miss.
constexpr int kChartDefaultWindow = 15;

} // namespace

int ChartInstrument::window(const DashboardInstrument &item)
{
    return item.windowMinutes.value_or(kChartDefaultWindow);
}

QString ChartInstrument::windowLabel(int minutes)
{
    // past an hour the label keeps the whole hours only
    return Fmt::duration(minutes < 60 ? minutes * 60.0 : minutes / 60 * 3600.0, Fmt::DurationStyle::Minutes);
}

QString ChartInstrument::windowChip(const DashboardInstrument &item)
{
    QString chip = windowLabel(window(item));
    // A smoothing of zero or less counts as none, just like an absent one.
    if (item.smoothingSeconds.value_or(0) > 0)
        chip += QCoreApplication::translate("ChartInstrument", " · moy.");
    return chip;
}

QString ChartInstrument::tooLittleDataText(const DashboardInstrument &item)
{
    // The window label is appended to the translated text, so a translation has to keep the
    // trailing space.
    return QCoreApplication::translate("ChartInstrument", "Pas encore assez de données sur ") +
           windowLabel(window(item));
}

int ChartInstrument::nextWindow(int minutes)
{
    auto current = std::find(kWindows.begin(), kWindows.end(), minutes);
    if (current == kWindows.end())
        current = std::find(kWindows.begin(), kWindows.end(), kChartDefaultWindow);
    // From 180 this reaches the end and the walk restarts at 5; 20 is not in the list, counts as
    // 15 and so gives 30.
    const auto next = std::next(current);
    return next == kWindows.end() ? kWindows.front() : *next;
}

DashboardInstrument ChartInstrument::withNextWindow(const DashboardInstrument &item)
{
    DashboardInstrument changed = item;
    // An instrument without a window starts from the default, so its first step stores 30.
    changed.windowMinutes = nextWindow(window(item));
    return changed;
}

QString ChartInstrument::headerValue(const QString &valueWithSuffix, std::optional<KpiDisplay::Side> side)
{
    if (side == KpiDisplay::Side::port)
        return u"◀ " + valueWithSuffix;
    if (side == KpiDisplay::Side::starboard)
        return valueWithSuffix + u" ▶";
    return valueWithSuffix;
}

ChartInstrument::AxisKind ChartInstrument::axisKind(const QString &kpi)
{
    if (kpi == u"cog" || kpi == u"heading" || kpi == u"twd" || kpi == u"btw_waypoint")
        return AxisKind::fullCircle;
    if (kpi == u"twa" || kpi == u"awa")
        return AxisKind::signedAngle;
    // A KPI not named above gets plain figures, so a new angle has to be added to one of the lists
    // to be folded and written in degrees.
    return AxisKind::plain;
}

QString ChartInstrument::axisLabel(AxisKind kind, double value)
{
    if (!std::isfinite(value))
        return {};
    switch (kind) {
    case AxisKind::fullCircle:
        // Rounded after folding, so 359.6 reads 360° as the axis tick it is.
        return Fmt::angle(Angle::normalized(value));
    case AxisKind::signedAngle:
        // Taking the difference from 0 folds the value into the signed range: 190 becomes −170.
        return Fmt::angle(Angle::difference(0, value));
    case AxisKind::plain:
        break;
    }
    return KpiMath::fmt(value, std::fabs(value) < 10 ? 1 : 0);
}

namespace {

/** The labels' own precision over `values`: tenths for small plain figures, else whole ones. */
double chartMinStep(ChartInstrument::AxisKind kind, SeriesGeometry::Span values)
{
    // Both ends must be below 10 in size; a span from 0 to 12 already takes whole figures
    // throughout.
    const bool tenths = kind == ChartInstrument::AxisKind::plain && std::fabs(values.low) < 10 && std::fabs(values.high) < 10;
    return tenths ? 0.1 : 1;
}

/** The step `axisValues` takes over `values`; the labels' precision when it finds one value or none. */
std::optional<double> chartStep(SeriesGeometry::Span values, int wanted, double minStep)
{
    const std::vector<double> ticks = SeriesGeometry::axisValues(values, wanted, minStep);
    if (ticks.size() < 2)
        return minStep;
    return ticks[1] - ticks[0];
}

} // namespace

SeriesGeometry::Span ChartInstrument::axisSpan(AxisKind kind, SeriesGeometry::Span values, int wanted)
{
    const double width = values.high - values.low;
    // The negated test also catches a NaN width. A flat series comes back unchanged, without a
    // margin, since it has no range to take a tenth of.
    if (!(width > 0) || !std::isfinite(width))
        return values;
    // A tenth of the range above and below, so the line never runs along an edge.
    SeriesGeometry::Span span{values.low - width / 10, values.high + width / 10};
    // Out to whole steps; a wider span may take a longer step, so again until it holds.
    for (int round = 0; round < 4; ++round) {
        // The precision is judged afresh on the widened span: values from 0 to 9.5 gain a margin
        // up to 10.45 and so move from tenths to whole steps.
        const auto step = chartStep(span, wanted, chartMinStep(kind, span));
        if (!step || !(*step > 0))
            return span;
        // With a step of 5, a span from 9 to 21 becomes 5 to 25. The small tolerance keeps an edge
        // that already lies on a step where it is when the division lands a hair off; otherwise it
        // could be pushed out by one more step.
        const SeriesGeometry::Span next{std::floor(span.low / *step + 1e-9) * *step,
                                        std::ceil(span.high / *step - 1e-9) * *step};
        if (!std::isfinite(next.low) || !std::isfinite(next.high))
            return span;
        if (next == span)
            break;
        span = next;
    }
    return span;
}

std::vector<ChartInstrument::AxisMark> ChartInstrument::axisMarks(AxisKind kind, SeriesGeometry::Span values,
                                                                  int wanted)
{
    const bool tenths = chartMinStep(kind, values) < 1;
    std::vector<AxisMark> marks;
    for (const double value : SeriesGeometry::axisValues(values, wanted, tenths ? 0.1 : 1)) {
        QString text = axisLabel(kind, value);
        if (!text.isEmpty())
            marks.push_back({value, std::move(text)});
    }
    return marks;
}

ChartInstrument::TimeRange ChartInstrument::timeRange(std::span<const SeriesPoint> points, int windowMinutes,
                                                      qint64 nowMs)
{
    // The points must be in time order, as the last one is taken for the newest. The range hangs
    // on that point rather than on the clock, so a series that has stopped keeps its place in the
    // plot.
    const qint64 end = points.empty() ? nowMs : points.back().t;
    // Widened to 64 bits before the multiplication, because an int product would overflow beyond
    // 35791 minutes.
    return {end - qint64(windowMinutes) * 60'000, end};
}

int ChartInstrument::valueCount(std::span<const SeriesPoint> points)
{
    return int(std::count_if(points.begin(), points.end(), [](const SeriesPoint &p) { return p.v && std::isfinite(*p.v); }));
}
