/*
 * Draws a line chart of daily rows with QPainter and asks for a repaint whenever the followed
 * model or the shared theme signals a change. The item itself holds no figures: paint lends the
 * model's rows to the static paintChart, which works from its arguments, the shared palette and
 * the fixed list of bands. The legend comes first because it needs no data; the scales are then
 * derived from the finite values, and the axis, days and lines are placed with them.
 */
#include "Performance/PerfProgressChart.h"

#include "Core/Fmt.h"
#include "Dashboard/SeriesGeometry.h"
#include "Dashboard/SeriesPlot.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Performance/PerfProgressModel.h"
#include "Performance/PerfSeriesPens.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChartGap = 4;
constexpr double kChartLine = 2;
// A radius, as drawEllipse takes it, so a point is 6 across.
constexpr double kChartDot = 3;
constexpr int kChartValueMarks = 4;
constexpr double kChartDayMs = 86'400'000;
/** The chart's own series colours, one per band in order; the bands' map colours are not these. */
constexpr const char *kChartSeries[4] = {"#2563eb", "#16a34a", "#f59e0b", "#9333ea"};

QString chartDay(double ms)
{
    // Rounds down before the cast, so -0.5 ms gives -1 and not 0. The time must be finite, since
    // casting NaN to an integer is undefined; paintChart tests it first.
    return Fmt::InstantFormat::current("dMMM")(qint64(std::floor(ms)));
}

} // namespace

PerfProgressChart::PerfProgressChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

void PerfProgressChart::setModel(PerfProgressModel *model)
{
    if (model == m_model)
        return;
    // Without this the previous model would go on triggering repaints. On the first call the
    // connection is still empty and nothing happens.
    disconnect(m_followed);
    m_model = model;
    if (model)
        m_followed = connect(model, &PerfProgressModel::changed, this, [this] { update(); });
    // Needed for a null model too, so that the old lines disappear.
    update();
    Q_EMIT modelChanged();
}

std::vector<QPen> PerfProgressChart::seriesPens(const PLPalette &palette, size_t count)
{
    std::vector<const char *> hexes;
    // The remainder keeps the index inside the table: a fifth band would take the first colour
    // again.
    for (size_t b = 0; b < count; ++b)
        hexes.push_back(kChartSeries[b % 4]);
    return PerfSeriesPens::pens(hexes, kChartLine, palette);
}

void PerfProgressChart::paint(QPainter *painter)
{
    ++m_paints;
    // The QPointer turns null when the model is destroyed, which leaves an empty span and a chart
    // with its legend only. The span borrows the model's vector, so it must not be kept after this
    // call.
    paintChart(*painter, size(), m_model ? std::span<const PerfAllureRow>(m_model->chartRows()) : std::span<const PerfAllureRow>());
}

void PerfProgressChart::paintChart(QPainter &painter, QSizeF size, std::span<const PerfAllureRow> rows)
{
    // Written as a negation so that a NaN size is refused as well.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const QRectF bounds(QPointF(0, 0), size);
    const PLPalette &palette = Theme::shared().palette();
    const std::vector<PerfAllure> &bands = PerfProgress::allures();
    // Each return from here on has to restore the painter first.
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    const QFont font = PLFont::ui(10, QFont::Normal);
    const QFontMetricsF metrics(font);
    painter.setFont(font);

    // The legend, one key per band.
    const std::vector<QPen> pens = seriesPens(palette, bands.size());
    double x = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
        const QString name = bands[b].label();
        x += PerfSeriesPens::drawKey(painter, pens[b], x, metrics.height()) + kChartGap;
        painter.setPen(palette.inkMuted);
        painter.drawText(QPointF(x, metrics.ascent()), name);
        x += metrics.horizontalAdvance(name) + 3 * kChartGap;
    }

    std::optional<SeriesGeometry::Span> times;
    std::optional<SeriesGeometry::Span> values;
    const auto widen = [](std::optional<SeriesGeometry::Span> &span, double v) {
        if (!std::isfinite(v))
            return;
        span = span ? SeriesGeometry::Span{std::min(span->low, v), std::max(span->high, v)} : SeriesGeometry::Span{v, v};
    };
    for (const PerfAllureRow &row : rows) {
        widen(times, row.t);
        for (const auto &[id, v] : row.values)
            widen(values, v);
    }
    // With no finite time or no finite value there is nothing to scale, and only the legend stays.
    if (!times || !values || values->high - values->low > 1e9) {
        painter.restore();
        return;
    }
    // A single day t becomes t - 12 h to t + 12 h, so the time range never has zero width.
    if (times->high - times->low < kChartDayMs)
        times = SeriesGeometry::Span{times->low - kChartDayMs / 2, times->high + kChartDayMs / 2};
    // Widens to whole tens: 83.2 to 97.5 gives 80 to 100. If all values are 90, both ends are 90
    // and the next step makes it 90 to 100.
    SeriesGeometry::Span pcts{std::floor(values->low / 10) * 10, std::ceil(values->high / 10) * 10};
    if (pcts.high - pcts.low < 10)
        pcts.high = pcts.low + 10;
    const std::vector<double> marks = SeriesGeometry::axisValues(pcts, kChartValueMarks);
    // Measured on a fixed text and not on the marks, so the plot's left edge stays put when the
    // values change.
    double widest = metrics.horizontalAdvance(Fmt::percentScaled(100.0));
    const QRectF plot = bounds.adjusted(widest + kChartGap, metrics.height() + 2 * kChartGap, -kChartGap,
                                        -(metrics.height() + kChartGap));
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }
    // Keeps the outer points off the plot's edges; a plot 80 wide gets 10 instead of 12.
    const double pad = std::min(12.0, plot.width() / 8);
    const auto placeX = [&](double t) { return SeriesGeometry::placeValue(t, *times, plot.right() - pad, plot.left() + pad); };
    const auto placeY = [&](double v) { return SeriesGeometry::placeValue(v, pcts, plot.top(), plot.bottom()); };

    for (const double v : marks) {
        const double y = placeY(v);
        painter.setPen(QPen(palette.line, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette.inkMuted);
        painter.drawText(QRectF(0, y - metrics.height() / 2, widest, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         Fmt::percentScaled(v, 0, Fmt::Rounding::AsStored));
    }
    // The days under the plot, as many as fit.
    double lastRight = -1e9;
    for (const PerfAllureRow &row : rows) {
        if (!std::isfinite(row.t))
            continue;
        const QString text = chartDay(row.t);
        const double w = metrics.horizontalAdvance(text);
        // The inner max keeps the upper bound from falling below the lower one when a label is
        // wider than the plot, which std::clamp does not allow.
        const double left = std::clamp(placeX(row.t) - w / 2, plot.left(), std::max(plot.left(), plot.right() - w));
        // Relies on rows in ascending time. A skipped label leaves lastRight alone, so the next
        // one is compared with the last label drawn.
        if (left < lastRight + kChartGap)
            continue;
        painter.drawText(QRectF(left, plot.bottom() + kChartGap, w, metrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
        lastRight = left + w;
    }

    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t b = 0; b < bands.size(); ++b) {
        QPolygonF line;
        for (const PerfAllureRow &row : rows) {
            const auto found = row.values.find(bands[b].id);
            // A day without a figure for this band adds no point, so its neighbours follow each
            // other in the polygon.
            if (found != row.values.end() && std::isfinite(found->second) && std::isfinite(row.t))
                line << QPointF(placeX(row.t), placeY(found->second));
        }
        SeriesPlot::drawLine(painter, line, pens[b]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pens[b].color());
        for (const QPointF &p : line)
            painter.drawEllipse(p, kChartDot, kChartDot);
    }
    painter.restore();
}
