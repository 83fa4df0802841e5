#pragma once

#include "Dashboard/DashboardInstrument.h"
#include "Dashboard/SeriesGeometry.h"
#include "Dashboard/SeriesPoint.h"

#include "Kpis/KpiDisplay.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

/**
 * The texts and choices of a chart instrument: its window and window chip, the text shown for
 * too little data, the header value with its side marks, the time range plotted and the
 * labels of the value axis. Pure: no state, any thread.
 */
namespace ChartInstrument {

/** How the value axis writes its figures. */
enum class AxisKind { fullCircle, signedAngle, plain };

/** The window lengths in minutes, in the order a click walks them. */
inline constexpr std::array<int, 5> kWindows{5, 15, 30, 60, 180};

/** The chart's window in minutes: the instrument's, 15 when it has none. */
[[nodiscard]] int window(const DashboardInstrument &item);
/** "15 min" below an hour, else whole hours: "1 h", "3 h" (90 gives "1 h"). */
[[nodiscard]] QString windowLabel(int minutes);
/** The window label, followed by " · moy." when the instrument smooths its series. */
[[nodiscard]] QString windowChip(const DashboardInstrument &item);
/** What the chart shows with fewer than two values: "Pas encore assez de données sur 15 min". */
[[nodiscard]] QString tooLittleDataText(const DashboardInstrument &item);
/** The window after the current one, wrapping from 180 to 5; a window off the list counts as 15. */
[[nodiscard]] int nextWindow(int minutes);
/** A copy of `item` holding the next window, all else unchanged. */
[[nodiscard]] DashboardInstrument withNextWindow(const DashboardInstrument &item);

/** The current value of the header: "◀ " before it to port, " ▶" after it to starboard. */
[[nodiscard]] QString headerValue(const QString &valueWithSuffix, std::optional<KpiDisplay::Side> side);

/** How `kpi`'s values are labelled on the axis. */
[[nodiscard]] AxisKind axisKind(const QString &kpi);
/**
 * One label of the value axis: a direction in [0, 360) or a signed angle in [−180, 180)
 * rounded to whole degrees with "°", or a figure with one decimal below 10 and none above; an
 * empty text (no label) for a value that is not finite.
 */
[[nodiscard]] QString axisLabel(AxisKind kind, double value);

/** One labelled value of the axis. */
struct AxisMark
{
    double value = 0;
    QString text;
};

/**
 * The labelled values of the axis over `values`: about `wanted` round values, never closer
 * than the labels' own precision (whole degrees; whole figures from 10 on, tenths below), so
 * each label reads the value it stands at and no two labels read alike.
 */
[[nodiscard]] std::vector<AxisMark> axisMarks(AxisKind kind, SeriesGeometry::Span values, int wanted);
/**
 * The span the chart plots `values` over: a margin added on both sides, then widened to the
 * axis step, so that the line keeps off the top and bottom and the end labels read round values.
 */
[[nodiscard]] SeriesGeometry::Span axisSpan(AxisKind kind, SeriesGeometry::Span values, int wanted);

/** The plotted span of times in ms, `windowMinutes` long. */
struct TimeRange
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const TimeRange &, const TimeRange &) = default;
};

/** The span that ends at the last point, or at `nowMs` without points. */
[[nodiscard]] TimeRange timeRange(std::span<const SeriesPoint> points, int windowMinutes, qint64 nowMs);
/** How many points hold a finite value, the ones a chart can place. */
[[nodiscard]] int valueCount(std::span<const SeriesPoint> points);

} // namespace ChartInstrument
