/*
 * Paints an outing's measurements as lines over elapsed time. A change of model, of its data or of
 * the wanted series goes through `follow`, which filters the model's chart data, to `setPoints`,
 * which stores the result and asks for a repaint. `paint` keeps nothing between calls: it derives
 * the ranges, legend, margins and marks from the stored points each time. Its order matters, since
 * the plot rectangle shrinks step by step and has to be final before a mark or line is placed.
 */
#include "Logbook/LogbookChartsPlot.h"

#include "Dashboard/SeriesGeometry.h"
#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Logbook/LogbookAnalysis.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookRules.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A wish handed to `axisValues` for both axes; the three constants after it are lengths in the
// item's own coordinates.
constexpr int kChartsWantedMarks = 4;
constexpr double kChartsLineWidth = 2;
constexpr double kChartsGap = 4;
constexpr double kChartsSwatch = 8;

/** The low and high of `values` (a single value widened by one either side); none without a finite one. */
std::optional<SeriesGeometry::Span> chartsSpan(const std::vector<LogbookChartPoint> &points, bool elapsed)
{
    std::optional<SeriesGeometry::Span> span;
    for (const LogbookChartPoint &point : points) {
        const double v = elapsed ? point.elapsed : point.value;
        // A NaN or an infinity would spoil the range for all the other points, so it is passed
        // over.
        if (!std::isfinite(v))
            continue;
        // The first finite value sets both ends, so the range hugs the data and is not stretched
        // to include zero.
        if (!span)
            span = SeriesGeometry::Span{v, v};
        span->low = std::min(span->low, v);
        span->high = std::max(span->high, v);
    }
    // Equal ends would leave no range to place a value in: when all values are 5, the span becomes
    // 4 to 6.
    if (span && span->low == span->high)
        span = SeriesGeometry::Span{span->low - 1, span->high + 1};
    return span;
}

/** The series present among the points, in the chart's order. */
QStringList chartsPresent(const std::vector<LogbookChartPoint> &points, const QStringList &series)
{
    // Walking the names rather than the points keeps legend and drawing order independent of how
    // the data is sorted.
    QStringList present;
    for (const QString &name : series) {
        if (std::any_of(points.begin(), points.end(), [&](const LogbookChartPoint &p) { return p.series == name; }))
            present << name;
    }
    return present;
}

} // namespace

LogbookChartsPlot::LogbookChartsPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Colours are read from the palette while painting, so a repaint is enough to take up a new
    // one.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

std::vector<LogbookChartPoint> LogbookChartsPlot::pointsOf(const std::vector<LogbookChartPoint> &chart,
                                                           const QStringList &series)
{
    std::vector<LogbookChartPoint> kept;
    // The points keep the chart's order, not that of `series`; `paint` joins them in that order.
    std::copy_if(chart.begin(), chart.end(), std::back_inserter(kept),
                 [&series](const LogbookChartPoint &point) { return series.contains(point.series); });
    return kept;
}

void LogbookChartsPlot::setHistory(LogbookHistoryModel *history)
{
    if (m_history == history)
        return;
    // The old model must be let go before the new one is stored, or its signals would still call
    // `follow`. On the first call the connection is empty and this does nothing.
    disconnect(m_followed);
    m_history = history;
    if (history)
        m_followed = connect(history, &LogbookHistoryModel::pointsChanged, this, &LogbookChartsPlot::follow);
    // The new model may hold points already, so they are fetched now instead of at its next
    // signal.
    follow();
    Q_EMIT historyChanged();
}

void LogbookChartsPlot::setSeries(const QStringList &series)
{
    if (m_series == series)
        return;
    // Stored before `follow`, which filters by it.
    m_series = series;
    follow();
    Q_EMIT seriesChanged();
}

void LogbookChartsPlot::setEmptyText(const QString &text)
{
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    update();
    Q_EMIT emptyTextChanged();
}

void LogbookChartsPlot::follow()
{
    // The guarded pointer turns null when the model is destroyed; the last points then stay on
    // display.
    if (m_history)
        setPoints(pointsOf(m_history->chartData(), m_series));
}

void LogbookChartsPlot::setPoints(std::vector<LogbookChartPoint> points)
{
    // Equal points cost neither a repaint nor a signal, so a model may announce unchanged data
    // freely.
    if (m_points == points)
        return;
    m_points = std::move(points);
    update();
    Q_EMIT pointsChanged();
}

bool LogbookChartsPlot::showsLegend() const
{
    return std::any_of(m_points.begin(), m_points.end(), [](const LogbookChartPoint &p) { return p.series == u"AWS"; });
}

void LogbookChartsPlot::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    // Leaves before `save`; every later exit has to call `restore`.
    if (bounds.isEmpty())
        return;
    const PLPalette &palette = Theme::shared().palette();
    painter->save();
    painter->setClipRect(bounds);
    painter->setRenderHint(QPainter::Antialiasing);
    const auto times = chartsSpan(m_points, true);
    const auto values = chartsSpan(m_points, false);
    // Points without a single finite value or time end here too, so the empty text can appear
    // while `hasPoints` is true.
    if (!times || !values) {
        painter->setFont(PLFont::ui(12, QFont::Normal));
        painter->setPen(palette.inkMuted);
        painter->drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        painter->restore();
        return;
    }

    const QFont font = PLFont::ui(10, QFont::Normal);
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    // The top margin leaves room for the stroke of a line at its highest value, the bottom one for
    // the time labels. With a height of 200 and text 12 high, the plot runs from 2 to 184.
    QRectF plot = bounds.adjusted(0, kChartsLineWidth, 0, -(metrics.height() + kChartsGap));
    const QStringList present = chartsPresent(m_points, m_series);
    if (showsLegend()) {
        double x = 0;
        for (const QString &name : present) {
            // Centres the swatch on the text line: with text 12 high it starts at 2.
            painter->fillRect(QRectF(x, (metrics.height() - kChartsSwatch) / 2, kChartsSwatch, kChartsSwatch),
                              Color::fromHex(LogbookHistory::seriesColorHex(name)));
            x += kChartsSwatch + kChartsGap;
            painter->setPen(palette.inkMuted);
            painter->drawText(QPointF(x, metrics.ascent()), name);
            x += metrics.horizontalAdvance(name) + 2 * kChartsGap;
        }
        // The legend's row replaces the small top margin: with text 12 high the plot now starts at
        // 16.
        plot.setTop(metrics.height() + kChartsGap);
    }

    // The value marks on the trailing side, as the program's other charts write them.
    std::vector<std::pair<double, QString>> valueMarks;
    // The labels are measured before any is drawn, because the widest one decides where the plot
    // ends.
    double widest = 0;
    for (const double v : SeriesGeometry::axisValues(*values, kChartsWantedMarks)) {
        QString text = LogbookRules::formatNumber(v, 1, 0);
        widest = std::max(widest, metrics.horizontalAdvance(text));
        valueMarks.emplace_back(v, std::move(text));
    }
    // With a width of 300 and a widest label of 20, the plot ends at 276.
    plot.setRight(plot.right() - widest - kChartsGap);
    // In a very small item the margins use up all the room; a legend already painted stays,
    // without marks or lines.
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter->restore();
        return;
    }
    // Both helpers read `plot` by reference when called, so its edges must not move after the
    // first mark is placed.
    const auto placeX = [&](double minutes) { return SeriesGeometry::placeValue(minutes, *times, plot.right(), plot.left()); };
    const auto placeY = [&](double value) { return SeriesGeometry::placeValue(value, *values, plot.top(), plot.bottom()); };

    // Labels centred on their mark, but held inside the item: the first and last marks often
    // stand on its edges.
    painter->setPen(palette.inkMuted);
    for (const auto &[v, text] : valueMarks) {
        // A mark at 2 with text 12 high would put the label at -4; it is held at 0. The inner
        // maximum keeps the upper bound from falling below the lower one, which `std::clamp` does
        // not allow.
        const double top = std::clamp(placeY(v) - metrics.height() / 2, 0.0, std::max(0.0, bounds.height() - metrics.height()));
        painter->drawText(QRectF(plot.right() + kChartsGap, top, widest, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                          text);
    }
    for (const double minutes : SeriesGeometry::axisValues(*times, kChartsWantedMarks)) {
        const double x = placeX(minutes);
        painter->setPen(QPen(palette.line, 1));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = LogbookAnalysis::elapsedLabel(minutes);
        const double width = metrics.horizontalAdvance(text);
        // Held within the whole item, not the plot, so the last label may reach under the column
        // of values. In a width of 300, a label 30 wide centred on 290 starts at 270 instead of
        // 275.
        const double left = std::clamp(x - width / 2, 0.0, std::max(0.0, bounds.width() - width));
        painter->setPen(palette.inkMuted);
        painter->drawText(QRectF(left, plot.bottom() + kChartsGap, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                          text);
    }

    painter->setBrush(Qt::NoBrush);
    // Later series are painted over earlier ones where they cross.
    for (const QString &name : present) {
        QPainterPath line;
        for (const LogbookChartPoint &point : m_points) {
            // A point without a finite value is left out without breaking the line: its neighbours
            // are joined directly.
            if (point.series != name || !std::isfinite(point.value))
                continue;
            const QPointF at(placeX(point.elapsed), placeY(point.value));
            if (line.elementCount() == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        painter->strokePath(line, QPen(Color::fromHex(LogbookHistory::seriesColorHex(name)), kChartsLineWidth,
                                       Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter->restore();
}
