#include "Performance/PerfPolarPlot.h"

#include "Core/Fmt.h"
#include "Design/PLPalette.h"
#include "Design/Theme.h"
#include "Performance/PerfDots.h"
#include "Performance/PerfFmt.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarModel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

/** An angle's label is 40 × 16, centred this far beyond the outer ring. */
constexpr double kLabelGap = 12;
constexpr double kLabelHalfWidth = 20;
constexpr double kLabelHalfHeight = 8;
constexpr double kEdge = 2;
/** Above the centre: the outer ring, the gap, half a label and the edge. */
constexpr double kRoomAbove = kLabelGap + kLabelHalfHeight + kEdge;
/** Right of the outer ring: the gap and half of the 90° label. */
constexpr double kRightOfRing = kLabelGap + kLabelHalfWidth;
/** Left of the centre: the rings' speed labels, 28 wide, and the edge. */
constexpr double kLeftOfCentre = 28 + kEdge;
/** Across: the outer ring, what lies right of it and left of the centre, and the edge. */
constexpr double kRoomAcross = kRightOfRing + kLeftOfCentre + kEdge;

} // namespace

namespace PerfPolarGeometry {

QPointF Frame::label(double degrees) const
{
    const double a = degrees * std::numbers::pi / 180;
    const double r = radius + kLabelGap;
    return {centre.x() + std::sin(a) * r, centre.y() - std::cos(a) * r};
}

QPointF Frame::point(double degrees, double speed) const
{
    const double a = degrees * std::numbers::pi / 180;
    const double r = outerSpeed > 0 ? speed / outerSpeed * radius : 0;
    return {centre.x() + std::sin(a) * r, centre.y() - std::cos(a) * r};
}

bool valid(const PerfPolar &polar)
{
    if (polar.tws.empty() || polar.twa.empty() || polar.speeds.size() != polar.tws.size())
        return false;
    return std::all_of(polar.speeds.begin(), polar.speeds.end(),
                       [&](const std::vector<double> &row) { return row.size() == polar.twa.size(); });
}

Frame frame(QSizeF size, const PerfPolar &polar, std::span<const PolarPlotObservation> observations)
{
    std::optional<double> largest;
    auto take = [&largest](double speed) {
        if (std::isfinite(speed))
            largest = std::max(largest.value_or(speed), speed);
    };
    for (const std::vector<double> &row : polar.speeds) {
        for (const double speed : row)
            take(speed);
    }
    for (const PolarPlotObservation &observation : observations)
        take(observation.speed);
    Frame f;
    f.outerSpeed = largest ? 1.08 * std::max(*largest, 2.0) : 2.16;
    // the angles' labels lie kLabelGap beyond the outer ring and the rings' left of the centre:
    // the half plot with them is kept whole inside the view and centred across it
    f.radius = std::max(0.0, std::min(0.5 * size.height() - kRoomAbove, size.width() - kRoomAcross));
    const double drawn = f.radius + kRightOfRing + kLeftOfCentre;
    f.centre = QPointF(std::max(kLeftOfCentre, (size.width() - drawn) / 2 + kLeftOfCentre), 0.5 * size.height());
    return f;
}

std::vector<int> rings(double outerSpeed)
{
    std::vector<int> speeds;
    for (int s = 2; s <= outerSpeed && s <= 1000; s += 2)
        speeds.push_back(s);
    return speeds;
}

std::optional<int> nearest(const std::vector<double> &values, double value)
{
    std::optional<int> best;
    double gap = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double d = std::abs(values[i] - value);
        if (!best || d < gap) {
            best = int(i);
            gap = d;
        }
    }
    return best;
}

std::optional<int> pick(const Frame &frame, const std::vector<double> &twa, QPointF at)
{
    const double degrees = std::atan2(at.x() - frame.centre.x(), frame.centre.y() - at.y()) * 180 / std::numbers::pi;
    return nearest(twa, degrees);
}

} // namespace PerfPolarGeometry

namespace {

constexpr const char *kHighlight = "#f97316";
constexpr const char *kExcluded = "#a0a0a4"; // Qt::gray

/** The colour of wind `index` as the theme draws it (its night-red stand-in at night). */
QColor windColour(qsizetype index, double alpha = 1)
{
    QColor colour = PerfFmt::shown(PerfMath::windColors[index < 0 ? 0 : index % 10]);
    colour.setAlphaF(float(alpha));
    return colour;
}

/** The polyline of one wind through the grid angles, skipping a speed that is not finite. */
QPainterPath curve(const PerfPolarGeometry::Frame &f, const std::vector<double> &twa, const std::vector<double> &speeds)
{
    QPainterPath path;
    bool started = false;
    for (size_t k = 0; k < twa.size() && k < speeds.size(); ++k) {
        if (!std::isfinite(twa[k]) || !std::isfinite(speeds[k]))
            continue;
        const QPointF at = f.point(twa[k], speeds[k]);
        if (started) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            started = true;
        }
    }
    return path;
}

} // namespace

PerfPolarPlot::PerfPolarPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // its colours are the theme's: another theme draws it again
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

PerfPolarModel *PerfPolarPlot::polar() const
{
    return m_polar;
}

void PerfPolarPlot::setPolar(PerfPolarModel *polar)
{
    if (polar == m_polar)
        return;
    if (m_polar)
        disconnect(m_polar, nullptr, this, nullptr);
    m_polar = polar;
    if (polar) {
        for (auto signal : {&PerfPolarModel::changed, &PerfPolarModel::gridChanged, &PerfPolarModel::selectionChanged,
                            &PerfPolarModel::reviewChanged})
            connect(polar, signal, this, [this] { update(); });
    }
    Q_EMIT polarChanged();
    update();
}

PerfPolarPlotInput PerfPolarPlot::input() const
{
    PerfPolarPlotInput in;
    if (!m_polar)
        return in;
    in.polar = m_polar->polar();
    in.reference = m_polar->reference();
    in.wi = m_polar->wi();
    in.ai = m_polar->ai();
    in.compare = m_polar->compare();
    in.observations = m_polar->curveObservations();
    in.proposals = m_polar->curveProposals();
    return in;
}

void PerfPolarPlot::paint(QPainter *painter)
{
    ++m_paints;
    paintPlot(*painter, size(), input());
}

std::optional<int> PerfPolarPlot::pickAt(QPointF at) const
{
    if (!m_polar)
        return std::nullopt;
    const PerfPolarPlotInput in = input();
    return PerfPolarGeometry::pick(PerfPolarGeometry::frame(size(), in.polar, in.observations), in.polar.twa, at);
}

void PerfPolarPlot::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position();
    event->accept();
}

void PerfPolarPlot::mouseReleaseEvent(QMouseEvent *event)
{
    // a tap: released where it was pressed
    if ((event->position() - m_pressedAt).manhattanLength() > 4 || !m_polar || m_polar->disabled())
        return;
    if (const std::optional<int> index = pickAt(event->position()))
        m_polar->setAngle(*index);
    event->accept();
}

void PerfPolarPlot::paintPlot(QPainter &painter, QSizeF size, const PerfPolarPlotInput &in)
{
    using namespace PerfPolarGeometry;
    const PLPalette &palette = Theme::shared().palette();
    const bool shaped = valid(in.polar);
    const Frame f = frame(size, shaped ? in.polar : PerfPolar{}, in.observations);
    if (!(f.radius > 0) || !std::isfinite(f.outerSpeed))
        return;
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(Theme::shared().mono(9, QFont::Medium));

    // 1. rings, 2. spokes, with their labels
    for (const int s : rings(f.outerSpeed)) {
        const double r = f.radius * s / f.outerSpeed;
        QPainterPath ring;
        ring.moveTo(f.centre.x(), f.centre.y() - r);
        ring.arcTo(QRectF(f.centre.x() - r, f.centre.y() - r, 2 * r, 2 * r), 90, -180);
        painter.setPen(QPen(palette.line, 0.6));
        painter.drawPath(ring);
        painter.setPen(palette.inkMuted);
        painter.drawText(QRectF(f.centre.x() - 8 - 20, f.centre.y() - r - 8, 40, 16), Qt::AlignCenter, QString::number(s));
    }
    for (int a = 0; a <= 180; a += 30) {
        painter.setPen(QPen(palette.line, 0.5));
        painter.drawLine(f.centre, f.point(a, f.outerSpeed));
        const QPointF label = f.label(a);
        painter.setPen(palette.inkMuted);
        painter.drawText(QRectF(label.x() - kLabelHalfWidth, label.y() - kLabelHalfHeight, 2 * kLabelHalfWidth,
                                2 * kLabelHalfHeight),
                         Qt::AlignCenter, Fmt::angle(a));
    }

    // 3. the readings, port tack at its absolute angle on the half plot
    // the colours made once per paint, not once per reading
    std::vector<QColor> readingColours;
    for (size_t j = 0; shaped && j < in.polar.tws.size(); ++j)
        readingColours.push_back(windColour(qsizetype(j), 0.55));
    // the wind nearest each reading, found by halving on an increasing axis (the same one,
    // the lower on a tie, as the scan over every wind, which an unordered axis still takes)
    const std::vector<double> &winds = in.polar.tws;
    const bool increasing = std::adjacent_find(winds.begin(), winds.end(), std::greater_equal<double>()) == winds.end();
    const auto nearestWind = [&winds, increasing](double wind) -> std::optional<int> {
        if (!increasing || winds.empty())
            return nearest(winds, wind);
        if (!std::isfinite(wind))
            return 0;
        const size_t above = size_t(std::lower_bound(winds.begin(), winds.end(), wind) - winds.begin());
        if (above == 0)
            return 0;
        if (above == winds.size())
            return int(winds.size() - 1);
        return std::abs(winds[above] - wind) < std::abs(winds[above - 1] - wind) ? int(above) : int(above - 1);
    };
    QColor suspect = PerfFmt::shown(kHighlight);
    suspect.setAlphaF(0.55f);
    QColor excluded = PerfFmt::shown(kExcluded);
    excluded.setAlphaF(0.55f);
    PerfDots dots(painter, 4);
    // the discs made once per paint too, each reading naming its own
    std::vector<size_t> readingStamps;
    readingStamps.reserve(readingColours.size());
    for (const QColor &colour : readingColours)
        readingStamps.push_back(dots.stamp(colour));
    const size_t suspectStamp = dots.stamp(suspect);
    const size_t excludedStamp = dots.stamp(excluded);
    for (const PolarPlotObservation &o : in.observations) {
        if (!std::isfinite(o.angle) || !std::isfinite(o.speed))
            continue;
        size_t stamp = excludedStamp;
        if (o.state == u"used") {
            if (const std::optional<int> wind = shaped ? nearestWind(o.wind) : std::nullopt)
                stamp = readingStamps[size_t(*wind)];
        } else if (o.state == u"suspect") {
            stamp = suspectStamp;
        }
        dots.draw(f.point(std::abs(o.angle), o.speed), stamp);
    }
    if (!shaped) {
        painter.restore();
        return;
    }
    const int wi = std::clamp(in.wi, 0, int(in.polar.tws.size()) - 1);
    const int ai = std::clamp(in.ai, 0, int(in.polar.twa.size()) - 1);

    // 4. the other winds, faint
    painter.setBrush(Qt::NoBrush);
    for (size_t j = 0; j < in.polar.speeds.size(); ++j) {
        if (int(j) == wi)
            continue;
        painter.setPen(QPen(windColour(qsizetype(j), 0.3), 1));
        painter.drawPath(curve(f, in.polar.twa, in.polar.speeds[j]));
    }
    // 5. the reference, dashed, when it has the same shape
    if (in.compare && valid(in.reference) && in.reference.twa.size() == in.polar.twa.size()
        && size_t(wi) < in.reference.speeds.size()) {
        QPen dashed(palette.ink, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setMiterLimit(10);
        dashed.setDashPattern({5 / 1.5, 4 / 1.5}); // in pen widths
        painter.setPen(dashed);
        painter.drawPath(curve(f, in.reference.twa, in.reference.speeds[size_t(wi)]));
    }
    // 6. the selected wind, 7. its grid points
    const QColor current = windColour(wi);
    const std::vector<double> &row = in.polar.speeds[size_t(wi)];
    painter.setPen(QPen(current, 2.5));
    painter.drawPath(curve(f, in.polar.twa, row));
    for (size_t k = 0; k < row.size(); ++k) {
        if (!std::isfinite(row[k]) || !std::isfinite(in.polar.twa[k]))
            continue;
        const bool selected = int(k) == ai;
        // the selected point is ringed in white by day, in the ink at night, where nothing is white
        painter.setPen(selected ? QPen(palette.ownColorOr(Qt::white, palette.ink), 2) : QPen(Qt::NoPen));
        painter.setBrush(current);
        painter.drawEllipse(f.point(in.polar.twa[k], row[k]), selected ? 6 : 3, selected ? 6 : 3);
    }
    // 8. the proposals, at their proposed speed
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PerfFmt::shown(kHighlight), 2));
    for (const PolarProposal &p : in.proposals) {
        if (p.ai < 0 || size_t(p.ai) >= in.polar.twa.size() || !std::isfinite(p.proposed))
            continue;
        painter.drawEllipse(f.point(in.polar.twa[size_t(p.ai)], p.proposed), 5, 5);
    }
    painter.restore();
}
