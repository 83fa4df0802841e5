/*
 * Paints half a polar plot: angle 0 points straight up, 180 straight down, and speed is the
 * distance from the centre. paintScatter first fixes the scale with speedTop and the geometry with
 * frame, then draws the rings, the target curve and the dots in that order, so the dots lie on
 * top. These layers share one Frame and therefore one scale. draw feeds it from the session, or
 * with empty data when there is none.
 */
#include "Performance/PerfScatter.h"

#include "Design/Theme.h"
#include "Performance/PerfDots.h"
#include "Performance/PerfFmt.h"
#include "Performance/PerfPolarMath.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRingStep = 2;
// beyond this many rings they lie closer than a pixel on any screen: a wild speed draws none
constexpr int kMostRings = 400;
constexpr double kAngleStep = 2;
// Bounds the loop in curve when a polar's last angle is huge: at 2° a step it ends 4000° past the
// first angle.
constexpr int kMostAngles = 2000;
constexpr double kDot = 4;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

PerfScatter::PerfScatter(QQuickItem *parent)
    : PerfPaintedItem(parent)
{
}

double PerfScatter::speedTop(std::span<const PerfSample> samples, const PerfPolar &polar)
{
    // Starting from 1 keeps the top above zero even without samples or polar speeds, because
    // Frame::place and the ring loop divide by it.
    double largest = 1;
    for (const std::vector<double> &row : polar.speeds) {
        for (const double v : row) {
            if (std::isfinite(v))
                largest = std::max(largest, v);
        }
    }
    for (const PerfSample &s : samples) {
        if (s.sog && std::isfinite(*s.sog))
            largest = std::max(largest, *s.sog);
    }
    return 1.1 * largest;
}

std::optional<double> PerfScatter::curveWind(std::span<const PerfSample> samples, const PerfPolar &polar)
{
    std::vector<double> winds;
    for (const PerfSample &s : samples) {
        if (s.tws && std::isfinite(*s.tws))
            winds.push_back(*s.tws);
    }
    if (const std::optional<double> mean = PerfAnalysis::mean(winds); mean && std::isfinite(*mean))
        return mean;
    if (polar.tws.empty())
        return std::nullopt;
    // The halved size rounds down, so an even count takes the upper of the two middle columns: of
    // 6 columns, index 3.
    return polar.tws[polar.tws.size() / 2];
}

std::vector<QPointF> PerfScatter::curve(const PerfPolar &polar, std::optional<double> wind)
{
    std::vector<QPointF> points;
    if (!wind)
        return points;
    const double first = polar.twa.empty() ? 30 : polar.twa.front();
    const double last = polar.twa.empty() ? 180 : polar.twa.back();
    if (!std::isfinite(first) || !std::isfinite(last))
        return points;
    // counted steps, so that the end is met exactly when a step lands on it
    for (int i = 0; i <= kMostAngles; ++i) {
        // The last angle gets a point only when it is a whole number of steps away: 30° to 180°
        // ends on 180°, 30° to 45° ends on 44°.
        const double angle = first + i * kAngleStep;
        if (angle > last)
            break;
        // An angle without a speed is left out, and paintScatter then joins its neighbours with a
        // straight line.
        if (const std::optional<double> speed = PerfMath::polarSpeedSmooth(polar, *wind, angle); speed && std::isfinite(*speed))
            points.emplace_back(angle, *speed);
    }
    return points;
}

QPointF PerfScatter::Frame::place(double angle, double speed) const
{
    // y grows downwards in the view, hence the minus below. With a radius of 100 and a top of 10,
    // a speed of 5 at 90° lands 50 right of the centre, and at 0° 50 above it.
    const double r = radius * speed / top;
    return {centre.x() + r * std::sin(radians(angle)), centre.y() - r * std::cos(radians(angle))};
}

PerfScatter::Frame PerfScatter::frame(QSizeF size, double top)
{
    Frame f;
    f.radius = std::min(0.8 * size.width(), 0.5 * size.height() - 10);
    // the half plot spans one radius across and two down: that box sits in the middle of the view
    f.centre = QPointF(0.5 * (size.width() - f.radius), 0.5 * size.height());
    f.top = top;
    return f;
}

void PerfScatter::paintScatter(QPainter &painter, QSizeF size, std::span<const PerfSample> samples, const PerfPolar &polar)
{
    const Frame f = frame(size, speedTop(samples, polar));
    // The negated test also returns on a NaN radius. The top can be infinite although speedTop
    // skips infinite speeds, because its factor 1.1 can overflow.
    if (!(f.radius > 0) || !std::isfinite(f.top))
        return;
    const PLPalette &palette = Theme::shared().palette();
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(palette.line, 0.5));
    for (int i = 1; i <= kMostRings && i * kRingStep <= f.top; ++i) {
        const double r = f.radius * i * kRingStep / f.top;
        QPainterPath ring;
        ring.moveTo(f.centre.x(), f.centre.y() - r);
        // Qt counts arc angles anticlockwise from three o'clock: this starts at the top and sweeps
        // clockwise through the right to the bottom.
        ring.arcTo(QRectF(f.centre.x() - r, f.centre.y() - r, 2 * r, 2 * r), 90, -180);
        painter.drawPath(ring);
    }

    const std::vector<QPointF> target = curve(polar, curveWind(samples, polar));
    if (!target.empty()) {
        QPainterPath path;
        path.moveTo(f.place(target.front().x(), target.front().y()));
        for (size_t i = 1; i < target.size(); ++i)
            path.lineTo(f.place(target[i].x(), target[i].y()));
        QPen dashed(palette.ink, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setMiterLimit(10);
        dashed.setDashPattern({4 / 1.5, 3 / 1.5}); // in pen widths: 4 on, 3 off
        painter.setPen(dashed);
        painter.drawPath(path);
    }

    std::array<QColor, 6> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = PerfFmt::shown(PerfFmt::kPctHex[i]);
        colours[i].setAlphaF(0.7f);
    }
    PerfDots dots(painter, kDot);
    for (const PerfSample &s : samples) {
        if (!s.sog || !s.twa || !std::isfinite(*s.sog) || !std::isfinite(*s.twa))
            continue;
        // fabs folds both sides onto the right half, so -40° and 40° share a ray. pctRow must give
        // 0 to 5, the range of the colour array.
        dots.draw(f.place(std::fabs(*s.twa), *s.sog), colours[size_t(PerfFmt::pctRow(s.pct))]);
    }
    painter.restore();
}

PerfPaintedItem::Parts PerfScatter::drawnParts() const
{
    return {&PerfSessionState::analysisChanged, &PerfSessionState::focusChanged, &PerfSessionState::polarChanged};
}

void PerfScatter::draw(QPainter &painter)
{
    if (const PerfSessionState *s = session())
        paintScatter(painter, size(), s->focusedSamples(), s->polar());
    else
        paintScatter(painter, size(), {}, PerfPolar{});
}
