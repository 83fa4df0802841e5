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

QString plotValueText(double v)
{
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(qint64(std::round(v))) : QString::number(v, 'f', 1);
}

/** The times of the marks of the span: whole steps of the time of day in the system's zone. */
std::vector<qint64> plotTimeMarks(qint64 from, qint64 to)
{
    std::vector<qint64> marks;
    if (to <= from)
        return marks;
    const double minutes = double(to - from) / 60'000.0;
    int step = kPlotTimeSteps.back();
    for (const int s : kPlotTimeSteps) {
        if (minutes / s <= kPlotWantedMarks) {
            step = s;
            break;
        }
    }
    const qint64 stepMs = qint64(step) * 60'000;
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(from).offsetFromUtc()) * 1000;
    qint64 first = ((from + offset + stepMs - 1) / stepMs) * stepMs - offset;
    if (from + offset < 0)
        first = from; // before 1970: no alignment worth having
    for (qint64 t = first; t <= to && marks.size() < 64; t += stepMs)
        marks.push_back(t);
    return marks;
}

} // namespace

AnalyticsChartPlot::AnalyticsChartPlot(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &AnalyticsChartPlot::follow);
}

void AnalyticsChartPlot::setScreen(AnalyticsScreenModel *screen)
{
    if (m_screen == screen)
        return;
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
    update();
}

double AnalyticsChartPlot::ceiling(const Panel &panel)
{
    if (panel.kind == AnalyticsSeries::Kind::Angle)
        return 360;
    std::optional<double> top;
    for (const AnalyticsSeries::Plot &p : panel.plots) {
        if (std::isfinite(p.v))
            top = std::max(top.value_or(p.v), p.v);
    }
    return top ? std::max(1.1 * *top, 1.0) : 1.1;
}

std::vector<double> AnalyticsChartPlot::valueMarks(const Panel &panel)
{
    if (panel.kind == AnalyticsSeries::Kind::Angle)
        return {0, 90, 180, 270, 360};
    return SeriesGeometry::axisValues(SeriesGeometry::Span{0, ceiling(panel)}, kPlotWantedMarks);
}

QRectF AnalyticsChartPlot::plotArea(const Panel &panel, const QRectF &bounds)
{
    const QFontMetricsF metrics(plotFont());
    double widest = 0;
    for (const double v : valueMarks(panel))
        widest = std::max(widest, metrics.horizontalAdvance(plotValueText(v)));
    return bounds.adjusted(widest + kPlotGap, metrics.height() / 2, -kPlotLineWidth, -(metrics.height() + kPlotGap));
}

QPolygonF AnalyticsChartPlot::decimated(std::span<const QPointF> placed)
{
    QPolygonF out;
    size_t i = 0;
    while (i < placed.size()) {
        const double column = std::floor(placed[i].x());
        size_t end = i + 1;
        size_t low = i;
        size_t high = i;
        while (end < placed.size() && std::floor(placed[end].x()) == column) {
            if (placed[end].y() > placed[low].y())
                low = end;
            if (placed[end].y() < placed[high].y())
                high = end;
            ++end;
        }
        // first, the extremes in their order, last: the column's stroke is the one all its points make
        std::array<size_t, 4> keep{i, std::min(low, high), std::max(low, high), end - 1};
        size_t previous = placed.size();
        for (const size_t k : keep) {
            if (k != previous)
                out << placed[k];
            previous = k;
        }
        i = end;
    }
    return out;
}

void AnalyticsChartPlot::paintPanel(QPainter &painter, const QRectF &bounds, const Panel &panel, const PLPalette &palette)
{
    if (bounds.isEmpty())
        return;
    painter.save();
    painter.setClipRect(bounds);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = plotFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QRectF plot = plotArea(panel, bounds);
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }
    const SeriesGeometry::Span values{0, ceiling(panel)};

    for (const double v : valueMarks(panel)) {
        const double y = SeriesGeometry::placeValue(v, values, plot.top(), plot.bottom());
        painter.setPen(QPen(palette.line, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette.inkMuted);
        const double top = std::clamp(y - metrics.height() / 2, bounds.top(), std::max(bounds.top(), bounds.bottom() - metrics.height()));
        painter.drawText(QRectF(bounds.left(), top, plot.left() - bounds.left() - kPlotGap, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, plotValueText(v));
    }

    qint64 from = 0;
    qint64 to = 0;
    if (!panel.plots.empty()) {
        const auto [lo, hi] = std::minmax_element(panel.plots.begin(), panel.plots.end(),
                                                  [](const auto &a, const auto &b) { return a.t < b.t; });
        from = lo->t;
        to = hi->t;
    }
    if (panel.plots.empty()) {
        painter.restore();
        return;
    }
    // a single time stands in the middle
    const SeriesGeometry::Span times = to > from ? SeriesGeometry::Span{double(from), double(to)}
                                                 : SeriesGeometry::Span{double(from) - 1, double(from) + 1};
    const auto placeX = [&](qint64 t) { return SeriesGeometry::placeValue(double(t), times, plot.right(), plot.left()); };

    const Fmt::InstantFormat &clock = Fmt::InstantFormat::current("jmm");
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
    std::vector<QPointF> placed;
    placed.reserve(panel.plots.size());
    size_t i = 0;
    while (i < panel.plots.size()) {
        const QString &series = panel.plots[i].series;
        placed.clear();
        size_t end = i;
        for (; end < panel.plots.size() && panel.plots[end].series == series; ++end) {
            const AnalyticsSeries::Plot &p = panel.plots[end];
            if (std::isfinite(p.v))
                placed.emplace_back(placeX(p.t), SeriesGeometry::placeValue(p.v, values, plot.top(), plot.bottom()));
        }
        const auto color = panel.colors.constFind(panel.plots[i].metric);
        QPen pen(color == panel.colors.cend() ? panel.fallback : *color, kPlotLineWidth, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        pen.setMiterLimit(10);
        const QPolygonF line = decimated(placed);
        if (line.size() > 1) {
            SeriesPlot::drawLine(painter, line, pen);
        }
        i = end;
    }
    painter.restore();
}

void AnalyticsChartPlot::paint(QPainter *painter)
{
    paintPanel(*painter, QRectF(0, 0, width(), height()), m_panel, Theme::shared().palette());
}
