/*
 * Draws the session chart in one pass from spans of samples, legs and manoeuvres. draw() collects
 * them from the session, and paintTimeline() narrows them to the focus, thins the samples and
 * measures the time and value ranges from what is left. The axes follow from those ranges, and the
 * plot rectangle from the width of the axis labels, so measuring comes before any placing.
 * Painting then goes from back to front: leg bands, grid and labels, series lines, manoeuvre
 * rules.
 */
#include "Performance/PerfTimeline.h"

#include "Core/Fmt.h"
#include "Dashboard/SeriesGeometry.h"
#include "Dashboard/SeriesPlot.h"
#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Performance/PerfFmt.h"
#include "Performance/PerfSeriesPens.h"
#include "Performance/PerfTrackDrawing.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr size_t kThinTarget = 400;
constexpr double kLineWidth = 1.5;
constexpr double kGap = 4;
constexpr double kBandOpacity = 0.12;
constexpr int kWantedValueMarks = 4;
constexpr double kMinuteMs = 60'000;

// The member pointer lets the range scan and the line drawing treat the three columns with the
// same loop; colours are matched by index, so kSeriesHex must keep this order.
struct TimelineSeries
{
    const char *name;
    std::optional<double> PerfSample::*value;
};

// "Cible" is the neutral grey of a system chart
const std::array<TimelineSeries, 3> kSeries{{{"SOG", &PerfSample::sog},
                                             {"Cible", &PerfSample::target},
                                             {"TWS", &PerfSample::tws}}};

/** The series' colours by day, in the order of kSeries. */
constexpr const char *kSeriesHex[3] = {"#0ea5e9", "#8e8e93", "#d946ef"};

// The first finite value opens the span with zero width. NaN and infinities are dropped, as one of
// them would spoil the whole axis.
void widen(std::optional<SeriesGeometry::Span> &span, double value)
{
    if (!std::isfinite(value))
        return;
    if (!span)
        span = SeriesGeometry::Span{value, value};
    span->low = std::min(span->low, value);
    span->high = std::max(span->high, value);
}

/** Clock times a round number of minutes apart, about five across the span. */
std::vector<double> timeMarks(SeriesGeometry::Span times)
{
    static constexpr std::array<double, 12> kStepsMinutes{1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440};
    const double span = times.high - times.low;
    double step = kStepsMinutes.back() * kMinuteMs;
    for (const double minutes : kStepsMinutes) {
        // The first step that cuts the span into at most six intervals wins: 90 minutes is 9 steps
        // of 10 but 6 of 15, so marks come every 15 minutes.
        if (span / (minutes * kMinuteMs) <= 6) {
            step = minutes * kMinuteMs;
            break;
        }
    }
    std::vector<double> marks;
    // Marks are whole multiples of the step, starting at the first one inside the span. The cap of
    // 64 ends the loop for very long spans, where even daily marks would be many.
    for (double t = std::ceil(times.low / step) * step; t <= times.high && marks.size() < 64; t += step)
        marks.push_back(t);
    return marks;
}

} // namespace

PerfTimeline::PerfTimeline(QQuickItem *parent)
    : PerfPaintedItem(parent)
{
}

std::vector<size_t> PerfTimeline::thinned(size_t count)
{
    // Integer division keeps every sample up to 799; 800 gives step 2 and 400 positions, 1199
    // gives step 2 and 600. The last sample is not forced in: with 800 the last position is 798.
    const size_t step = count >= kThinTarget ? count / kThinTarget : 1;
    std::vector<size_t> positions;
    positions.reserve(count / step + 1);
    for (size_t i = 0; i < count; i += step)
        positions.push_back(i);
    return positions;
}

std::vector<PerfManeuver> PerfTimeline::shownManeuvers(std::span<const PerfManeuver> maneuvers,
                                                       const std::optional<PerfTimeRange> &focus)
{
    std::vector<PerfManeuver> shown;
    for (const PerfManeuver &m : maneuvers) {
        if (m.scored && (!focus || (focus->start <= m.t && m.t <= focus->end)))
            shown.push_back(m);
    }
    return shown;
}

std::vector<PerfLeg> PerfTimeline::shownLegs(std::span<const PerfLeg> legs, const std::optional<PerfTimeRange> &focus)
{
    std::vector<PerfLeg> shown;
    for (const PerfLeg &leg : legs) {
        // An overlap test, not containment: a leg that started before the focus and runs into it
        // is kept whole, with its own start and end.
        if (!focus || (focus->start <= leg.end && leg.start <= focus->end))
            shown.push_back(leg);
    }
    return shown;
}

void PerfTimeline::paintTimeline(QPainter &painter, QSizeF size, const Input &input)
{
    const QRectF bounds(QPointF(0, 0), size);
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const PLPalette &palette = Theme::shared().palette();
    const std::span<const PerfSample> samples = PerfTrackDrawing::focused(input.samples, input.focus);
    const std::vector<size_t> plotted = thinned(samples.size());
    const std::vector<PerfLeg> legs = shownLegs(input.legs, input.focus);
    const std::vector<PerfManeuver> rules = shownManeuvers(input.maneuvers, input.focus);

    std::optional<SeriesGeometry::Span> times;
    std::optional<SeriesGeometry::Span> values;
    for (const size_t i : plotted) {
        widen(times, samples[i].t);
        for (const TimelineSeries &series : kSeries) {
            if (const std::optional<double> v = samples[i].*series.value; v)
                widen(values, *v);
        }
    }
    // Legs and manoeuvres count towards the time axis too. A leg from minute 0 to 30 under a focus
    // of 20 to 40 makes the axis begin at 0.
    for (const PerfLeg &leg : legs) {
        widen(times, leg.start);
        widen(times, leg.end);
    }
    for (const PerfManeuver &m : rules)
        widen(times, m.t);

    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    const QFont font = PLFont::ui(10, QFont::Normal);
    const QFontMetricsF metrics(font);
    painter.setFont(font);

    const std::vector<QPen> pens = PerfSeriesPens::pens(kSeriesHex, kLineWidth, palette);
    double x = 0;
    for (size_t s = 0; s < kSeries.size(); ++s) {
        const QString name = QString::fromUtf8(kSeries[s].name);
        x += PerfSeriesPens::drawKey(painter, pens[s], x, metrics.height()) + kGap;
        painter.setPen(palette.inkMuted);
        painter.drawText(QPointF(x, metrics.ascent()), name);
        x += metrics.horizontalAdvance(name) + 3 * kGap;
    }
    // The legend is already painted here, so a chart without any finite time still shows its key.
    if (!times) {
        painter.restore();
        return;
    }
    // A span under a minute gains 30 s at both ends, so a single instant gets a one-minute axis
    // instead of a zero-width one.
    if (times->high - times->low < kMinuteMs)
        times = SeriesGeometry::Span{times->low - kMinuteMs / 2, times->high + kMinuteMs / 2};
    // the knots axis starts at zero, as speeds are read against it
    SeriesGeometry::Span speeds{0, values ? std::max(1.0, values->high) : 10.0};
    if (values && values->low < 0)
        speeds.low = values->low;
    if (!std::isfinite(speeds.low) || !std::isfinite(speeds.high) || speeds.high - speeds.low > 1e12) {
        painter.restore();
        return; // figures beyond any boat's: no axis could place them
    }
    const std::vector<double> valueMarks = SeriesGeometry::axisValues(speeds, kWantedValueMarks);
    // The axis stretches up to the last mark when that lies above the highest value, so the mark
    // stays inside the plot.
    if (!valueMarks.empty())
        speeds.high = std::max(speeds.high, valueMarks.back());

    std::vector<std::pair<double, QString>> labels;
    // The label column is as wide as its widest text, the unit included. The texts are built
    // before the plot rectangle because its right edge depends on this width.
    double widest = metrics.horizontalAdvance(Fmt::kKnots);
    for (const double v : valueMarks) {
        // Marks within 1e-9 of a whole number lose their decimal, which absorbs floating-point
        // error: 5 is written without one, 2.5 with one.
        QString text = Fmt::decimal(v, std::fabs(v - std::round(v)) < 1e-9 ? 0 : 1, Fmt::Rounding::AsStored);
        widest = std::max(widest, metrics.horizontalAdvance(text));
        labels.emplace_back(v, std::move(text));
    }
    QRectF plot = bounds.adjusted(0, metrics.height() + kGap, -(widest + kGap), -(metrics.height() + kGap));
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }
    // Both helpers pass the edge for the high end of the span first: right before left, top before
    // bottom.
    const auto placeX = [&](double t) { return SeriesGeometry::placeValue(t, *times, plot.right(), plot.left()); };
    const auto placeY = [&](double v) { return SeriesGeometry::placeValue(v, speeds, plot.top(), plot.bottom()); };

    for (const PerfLeg &leg : legs) {
        QColor band = PerfFmt::shown(PerfFmt::posHex(leg.pos));
        band.setAlphaF(float(kBandOpacity));
        // Held to one pixel beyond the plot, so a leg reaching far outside does not yield a huge
        // rectangle.
        const double left = std::clamp(placeX(leg.start), plot.left() - 1, plot.right() + 1);
        const double right = std::clamp(placeX(leg.end), plot.left() - 1, plot.right() + 1);
        painter.fillRect(QRectF(QPointF(std::min(left, right), plot.top()), QPointF(std::max(left, right), plot.bottom())), band);
    }

    painter.setPen(palette.inkMuted);
    for (const auto &[v, text] : labels) {
        // The label is centred on its mark but kept inside the view. The inner max matters when
        // the view is shorter than a line of text: std::clamp is undefined if its upper bound is
        // below its lower.
        const double top = std::clamp(placeY(v) - metrics.height() / 2, 0.0, std::max(0.0, bounds.height() - metrics.height()));
        painter.drawText(QRectF(plot.right() + kGap, top, widest, metrics.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter.drawText(QRectF(plot.right() + kGap, 0, widest, metrics.height()), Qt::AlignRight | Qt::AlignVCenter, Fmt::kKnots);
    for (const double t : timeMarks(*times)) {
        const double at = placeX(t);
        painter.setPen(QPen(palette.line, 1));
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        const QString text = Fmt::InstantFormat::current("jmm").at(t);
        const double w = metrics.horizontalAdvance(text);
        const double left = std::clamp(at - w / 2, 0.0, std::max(0.0, plot.right() - w));
        painter.setPen(palette.inkMuted);
        painter.drawText(QRectF(left, plot.bottom() + kGap, w, metrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t s = 0; s < kSeries.size(); ++s) {
        QPolygonF line;
        line.reserve(qsizetype(plotted.size()));
        for (const size_t i : plotted) {
            const std::optional<double> v = samples[i].*kSeries[s].value;
            // A sample without a value adds no point, so the points on either side of the gap
            // become neighbours in the line.
            if (v && std::isfinite(*v) && std::isfinite(samples[i].t))
                line << QPointF(placeX(samples[i].t), placeY(*v));
        }
        SeriesPlot::drawLine(painter, line, pens[s]);
    }

    // Without antialiasing the one-pixel rules stay crisp; they come last and so lie over the
    // lines.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor tack = PerfFmt::shown("#0ea5e9");
    const QColor gybe = PerfFmt::shown("#f59e0b");
    for (const PerfManeuver &m : rules)
        painter.fillRect(QRectF(placeX(m.t), plot.top(), 1, plot.height()), m.type == PerfManeuverType::tack ? tack : gybe);
    painter.restore();
}

PerfPaintedItem::Parts PerfTimeline::drawnParts() const
{
    // These match what draw() reads, the analysis and the focus; reading another part there calls
    // for its signal here.
    return {&PerfSessionState::analysisChanged, &PerfSessionState::focusChanged};
}

void PerfTimeline::draw(QPainter &painter)
{
    // With no session the input stays empty, and the painting ends after the legend.
    Input input;
    if (const PerfSessionState *s = session())
        input = {s->analysis().samples, s->analysis().legs, s->analysis().maneuvers, s->focus()};
    paintTimeline(painter, size(), input);
}
