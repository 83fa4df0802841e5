/*
 * Draws a panel of speed or angle series over time, with value marks on the left and time marks
 * below. Data goes through two stages: `follow` takes the plots and colours from the screen model
 * and `prepare` turns them into lines in data units, then `paintPanel` places those lines in
 * pixels and thins them to a few points per pixel column. The placed lines are kept between paints
 * and worked out again when the bounds change. Since that check does not look at the values,
 * `follow` must drop them whenever it prepares new content.
 */
#include "Analytics/AnalyticsChartPlot.h"

#include "Analytics/AnalyticsScreenModel.h"
#include "Core/Fmt.h"
#include "Dashboard/SeriesGeometry.h"
#include "Dashboard/SeriesPlot.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kPlotLineWidth = 2;
constexpr double kPlotGap = 4;
constexpr int kPlotWantedMarks = 5;
/** The steps of the time marks, in minutes: the first that gives at most about five marks. */
constexpr std::array<int, 14> kPlotTimeSteps{1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360, 720, 1440};

QFont plotFont()
{
    return PLFont::ui(10, QFont::Normal);
}

// Whole numbers lose their decimal, so 90 reads "90" while 2.5 keeps one place. The tolerance lets
// a mark such as 2.9999999999 count as 3.
QString plotValueText(double v)
{
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(qint64(std::round(v))) : Fmt::decimal(v, 1);
}

/** The times of the marks of the span: whole steps of the time of day in the system's zone. */
std::vector<qint64> plotTimeMarks(qint64 from, qint64 to)
{
    std::vector<qint64> marks;
    if (to <= from)
        return marks;
    const double minutes = double(to - from) / 60'000.0;
    // Spans too long for every step in the table keep this daily one. Otherwise the first step
    // that fits wins: 60 minutes give 6 marks at 10 and 4 at 15, so 15 is taken.
    int step = kPlotTimeSteps.back();
    for (const int s : kPlotTimeSteps) {
        if (minutes / s <= kPlotWantedMarks) {
            step = s;
            break;
        }
    }
    const qint64 stepMs = qint64(step) * 60'000;
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(from).offsetFromUtc()) * 1000;
    // Rounds up to the next whole step in local time, then goes back to UTC: a span starting at
    // 10:07 with a step of 15 minutes gets its first mark at 10:15. The division truncates toward
    // zero, so the rounding holds only for local times from 1970 on, hence the case below.
    qint64 first = ((from + offset + stepMs - 1) / stepMs) * stepMs - offset;
    if (from + offset < 0)
        first = from; // before 1970: no alignment worth having
    // The cap bounds the work on very long spans: at the daily step it is reached after 64 days.
    for (qint64 t = first; t <= to && marks.size() < 64; t += stepMs)
        marks.push_back(t);
    return marks;
}

/**
 * The points of one pixel column as they come, reduced as `AnalyticsChartPlot::decimated`
 * reduces them when the next column starts: one or two points kept, else the column's lowest
 * and highest in their order.
 */
class ColumnGather
{
public:
    // Points must come in order of x, since a point is compared only with the column being
    // gathered. Whoever adds must also call `flush` after the last point, or the last column is
    // lost.
    void add(QPointF at, std::vector<QPointF> &out)
    {
        const double column = std::floor(at.x());
        if (m_count > 0 && column != m_column)
            flush(out);
        if (m_count == 0) {
            m_column = column;
            m_first = m_second = m_low = m_high = at;
            m_lowAt = m_highAt = 0;
        } else {
            if (m_count == 1)
                m_second = at;
            // Pixel y grows downward, so the lowest point has the largest y. The strict comparison
            // keeps the first of equal points.
            if (at.y() > m_low.y()) {
                m_low = at;
                m_lowAt = m_count;
            }
            if (at.y() < m_high.y()) {
                m_high = at;
                m_highAt = m_count;
            }
        }
        ++m_count;
    }
    void flush(std::vector<QPointF> &out)
    {
        if (m_count == 1) {
            out.push_back(m_first);
        } else if (m_count == 2) {
            out.push_back(m_first);
            out.push_back(m_second);
        } else if (m_count > 2) {
            // Keeping the order of arrival preserves the direction of the stroke. For y of 10, 30,
            // 5, 20 the low is 30 at index 1 and the high 5 at index 2, so 30 then 5 go out. In a
            // flat column both indexes stay 0 and one point is enough.
            out.push_back(m_lowAt <= m_highAt ? m_low : m_high);
            if (m_lowAt != m_highAt)
                out.push_back(m_lowAt <= m_highAt ? m_high : m_low);
        }
        m_count = 0;
    }

private:
    double m_column = 0;
    int m_count = 0;
    QPointF m_first, m_second, m_low, m_high;
    int m_lowAt = 0;
    int m_highAt = 0;
};

} // namespace

AnalyticsChartPlot::AnalyticsChartPlot(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The colours are stored with the prepared lines, so a repaint alone would keep the old
    // palette; everything is prepared again.
    connect(&Theme::shared(), &Theme::paletteChanged, this, &AnalyticsChartPlot::follow);
}

void AnalyticsChartPlot::setScreen(AnalyticsScreenModel *screen)
{
    if (m_screen == screen)
        return;
    // Without this the former screen would go on triggering `follow`. A null screen is accepted
    // and leaves an empty panel.
    disconnect(m_followed);
    m_screen = screen;
    if (screen)
        m_followed = connect(screen, &AnalyticsScreenModel::contentChanged, this, &AnalyticsChartPlot::follow);
    follow();
    Q_EMIT screenChanged();
}

QString AnalyticsChartPlot::kindName() const
{
    return m_panel.kind == AnalyticsSeries::Kind::Angle ? QStringLiteral("angle") : QStringLiteral("speed");
}

void AnalyticsChartPlot::setKindName(const QString &kind)
{
    // Any name other than "angle" selects speed.
    const auto k = kind == u"angle" ? AnalyticsSeries::Kind::Angle : AnalyticsSeries::Kind::Speed;
    if (m_panel.kind == k)
        return;
    m_panel.kind = k;
    follow();
    Q_EMIT kindChanged();
}

void AnalyticsChartPlot::follow()
{
    m_panel.plots.clear();
    m_panel.colors.clear();
    m_panel.fallback = Theme::shared().palette().brand;
    if (m_screen) {
        const std::vector<AnalyticsSeries::Metric> metrics = m_screen->panelMetrics(m_panel.kind);
        for (const AnalyticsSeries::Metric &m : metrics)
            m_panel.colors.insert(m.key, AnalyticsScreenModel::color(m));
        if (!metrics.empty())
            m_panel.plots = m_screen->model().plots(metrics);
    }
    m_prepared = prepare(m_panel);
    // The painter's check compares only the bounds and the number of lines, so new values in as
    // many lines would otherwise be drawn at their old places.
    m_placed.reset();
    update();
}

double AnalyticsChartPlot::ceiling(const Panel &panel)
{
    if (panel.kind == AnalyticsSeries::Kind::Angle)
        return 360;
    double top = -std::numeric_limits<double>::infinity();
    for (const AnalyticsSeries::Plot &p : panel.plots) {
        if (std::isfinite(p.v) && p.v > top)
            top = p.v;
    }
    // Leaves a tenth of headroom: a top speed of 20 gives 22. The floor of 1 keeps the axis from
    // collapsing when the values are zero or tiny, and the scale in `paintPanel` divides by this
    // height.
    return std::isfinite(top) ? std::max(1.1 * top, 1.0) : 1.1;
}

std::vector<double> AnalyticsChartPlot::valueMarks(const Panel &panel)
{
    return marksOf(panel.kind, ceiling(panel));
}

std::vector<double> AnalyticsChartPlot::marksOf(AnalyticsSeries::Kind kind, double top)
{
    if (kind == AnalyticsSeries::Kind::Angle)
        return {0, 90, 180, 270, 360};
    return SeriesGeometry::axisValues(SeriesGeometry::Span{0, top}, kPlotWantedMarks);
}

QRectF AnalyticsChartPlot::plotArea(const Panel &panel, const QRectF &bounds)
{
    return plotAreaOf(valueMarks(panel), bounds);
}

QRectF AnalyticsChartPlot::plotAreaOf(const std::vector<double> &marks, const QRectF &bounds)
{
    const QFontMetricsF metrics(plotFont());
    double widest = 0;
    for (const double v : marks)
        widest = std::max(widest, metrics.horizontalAdvance(plotValueText(v)));
    // Room is left for the widest value label, for half a text line above the top mark, whose
    // label is centred on it, and for the time labels below. In a small item the result can have
    // no width or height, which `paintPanel` checks.
    return bounds.adjusted(widest + kPlotGap, metrics.height() / 2, -kPlotLineWidth, -(metrics.height() + kPlotGap));
}

QPolygonF AnalyticsChartPlot::decimated(std::span<const QPointF> placed)
{
    std::vector<QPointF> out;
    ColumnGather column;
    for (const QPointF &at : placed)
        column.add(at, out);
    column.flush(out);
    return QPolygonF(out.begin(), out.end());
}

// Cuts the plots into lines, one for each run of neighbouring points with the same series text; a
// series that comes back after another starts a new line. Without plots only the kind and the top
// are set, so `from` and `to` mean nothing while `lines` is empty.
AnalyticsChartPlot::Prepared AnalyticsChartPlot::prepare(const Panel &panel)
{
    Prepared out;
    out.kind = panel.kind;
    out.top = ceiling(panel);
    if (panel.plots.empty())
        return out;
    out.from = std::numeric_limits<qint64>::max();
    out.to = std::numeric_limits<qint64>::min();
    for (const AnalyticsSeries::Plot &p : panel.plots) {
        out.from = std::min(out.from, p.t);
        out.to = std::max(out.to, p.t);
    }
    size_t i = 0;
    while (i < panel.plots.size()) {
        const QString &series = panel.plots[i].series;
        const auto sameSeries = [&series](const QString &other) {
            // the points of a segment share their text: its address answers before its letters
            return other.constData() == series.constData() || other == series;
        };
        // The first point of a run decides the colour of the whole line.
        const auto color = panel.colors.constFind(panel.plots[i].metric);
        Prepared::Line line{color == panel.colors.cend() ? panel.fallback : *color, {}};
        size_t end = i;
        for (; end < panel.plots.size() && sameSeries(panel.plots[end].series); ++end) {
            const AnalyticsSeries::Plot &p = panel.plots[end];
            // Values that are not finite are left out of the line, though their times still count
            // in the span. Each x is in milliseconds after `from`, the origin the painter uses
            // too.
            if (std::isfinite(p.v))
                line.points.emplace_back(double(p.t - out.from), p.v);
        }
        out.lines.push_back(std::move(line));
        i = end;
    }
    return out;
}

void AnalyticsChartPlot::paintPanel(QPainter &painter, const QRectF &bounds, const Panel &panel, const PLPalette &palette)
{
    // Starts with nothing placed and keeps nothing afterwards, for a panel drawn once; `paint`
    // hands in m_placed instead.
    std::optional<Placed> placed;
    paintPanel(painter, bounds, prepare(panel), palette, placed);
}

void AnalyticsChartPlot::paintPanel(QPainter &painter, const QRectF &bounds, const Prepared &panel, const PLPalette &palette,
                                    std::optional<Placed> &placed)
{
    if (bounds.isEmpty())
        return;
    painter.save();
    painter.setClipRect(bounds);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = plotFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const SeriesGeometry::Span values{0, panel.top};
    const std::vector<double> marks = marksOf(panel.kind, values.high);
    const QRectF plot = plotAreaOf(marks, bounds);
    // An early return after `save` has to restore first, or the caller's painter would keep this
    // clip and font.
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }

    for (const double v : marks) {
        const double y = SeriesGeometry::placeValue(v, values, plot.top(), plot.bottom());
        painter.setPen(QPen(palette.line, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette.inkMuted);
        // Keeps the label inside the bounds. The inner max matters when the bounds are shorter
        // than the text: clamp requires its lower limit not to exceed the upper one.
        const double top = std::clamp(y - metrics.height() / 2, bounds.top(), std::max(bounds.top(), bounds.bottom() - metrics.height()));
        painter.drawText(QRectF(bounds.left(), top, plot.left() - bounds.left() - kPlotGap, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, plotValueText(v));
    }

    const qint64 from = panel.from;
    const qint64 to = panel.to;
    // With no data the value marks stay visible, but there is no span to put times on.
    if (panel.lines.empty()) {
        painter.restore();
        return;
    }
    // a single time stands in the middle
    // times as ms after the first; a single time stands in the middle
    const SeriesGeometry::Span times = to > from ? SeriesGeometry::Span{0, double(to - from)} : SeriesGeometry::Span{-1, 1};
    const auto placeX = [&](qint64 t) { return SeriesGeometry::placeValue(double(t - from), times, plot.right(), plot.left()); };
    // The placing is linear: worked out once from the two ends, then applied to every point.
    const double x0 = SeriesGeometry::placeValue(times.low, times, plot.right(), plot.left());
    // Neither divisor can be zero: the times span at least 1 ms, or 2 for a single time, and the
    // value axis is at least 1 high. One hour across 600 pixels gives 1/6000 pixel per
    // millisecond.
    const double xScale = (SeriesGeometry::placeValue(times.high, times, plot.right(), plot.left()) - x0) / (times.high - times.low);
    const double y0 = SeriesGeometry::placeValue(values.low, values, plot.top(), plot.bottom());
    const double yScale = (SeriesGeometry::placeValue(values.high, values, plot.top(), plot.bottom()) - y0) / (values.high - values.low);

    const Fmt::InstantFormat &clock = Fmt::InstantFormat::current("jmm");
    // A single time gets no mark, as the span is empty.
    for (const qint64 t : plotTimeMarks(from, to)) {
        const double x = placeX(t);
        painter.setPen(QPen(palette.line, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = clock(t);
        const double width = metrics.horizontalAdvance(text);
        const double left = std::clamp(x - width / 2, bounds.left(), std::max(bounds.left(), bounds.right() - width));
        painter.setPen(palette.inkMuted);
        painter.drawText(QRectF(left, plot.bottom() + kPlotGap, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }

    // each segment of each series its own line, held inside the plot
    painter.setClipRect(plot.adjusted(-kPlotLineWidth, -kPlotLineWidth, kPlotLineWidth, kPlotLineWidth).intersected(bounds));
    // Repaints at the same size reuse the placed lines. `placed` must therefore belong to this
    // very panel.
    if (!placed || placed->bounds != bounds || placed->lines.size() != panel.lines.size()) {
        placed = Placed{bounds, {}};
        placed->lines.reserve(panel.lines.size());
        std::vector<QPointF> reduced;
        for (const Prepared::Line &line : panel.lines) {
            // placed and reduced per pixel column in one pass
            reduced.clear();
            ColumnGather column;
            for (const QPointF &p : line.points)
                column.add(QPointF(x0 + (p.x() - times.low) * xScale, y0 + (p.y() - values.low) * yScale), reduced);
            column.flush(reduced);
            placed->lines.emplace_back(reduced.begin(), reduced.end());
        }
    }
    for (std::size_t i = 0; i < panel.lines.size(); ++i) {
        // the pen the chart kit traces itself: a long line costs little more than a short one
        const QPen pen(panel.lines[i].color, kPlotLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        // A line with fewer than two points has nothing to join and is skipped.
        if (placed->lines[i].size() > 1)
            SeriesPlot::drawLine(painter, placed->lines[i], pen);
    }
    painter.restore();
}

void AnalyticsChartPlot::paint(QPainter *painter)
{
    paintPanel(*painter, QRectF(0, 0, width(), height()), m_prepared, Theme::shared().palette(), m_placed);
}
