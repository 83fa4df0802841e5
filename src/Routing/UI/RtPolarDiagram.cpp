/*
 * Paints boat speed against wind angle as half-circle polar curves, one per wind speed, and lets
 * the user pick a point on them. The setters and the mouse handlers write to m_input, update the
 * readout text and schedule a repaint; paint() then hands m_input to draw(). In the speed table
 * the row is the wind speed (an index into tws) and the column the wind angle (an index into twa).
 * The three lists are set one at a time, so their sizes can disagree between two calls.
 */
#include "Routing/UI/RtPolarDiagram.h"

#include "Core/Fmt.h"
#include "Design/Theme.h"
#include "Routing/RoutingFormat.h"
#include "Design/RtFormNumbers.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

std::vector<double> numbers(const QList<double> &list)
{
    return {list.begin(), list.end()};
}

QList<double> listOf(const std::vector<double> &values)
{
    return {values.begin(), values.end()};
}

/** A list's numbers; anything that is no number counts as NaN, drawn at the centre. */
std::vector<double> rowOf(const QVariant &value)
{
    std::vector<double> row;
    // A value that is no list yields an empty row, so the table still has one row for each entry
    // and later rows keep their wind speed.
    const QVariantList cells = value.toList();
    row.reserve(size_t(cells.size()));
    for (const QVariant &cell : cells) {
        bool ok = false;
        const double number = cell.toDouble(&ok);
        row.push_back(ok ? number : NAN);
    }
    return row;
}

} // namespace

RtPolarDiagram::RtPolarDiagram(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Presses of other buttons do not reach the handlers below. Accepting the left press is what
    // brings the move events of a drag to this item.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    // Colours are read from the theme at paint time, so a repaint is enough to apply a new
    // palette. With `this` as context the connection ends with the item.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
}

QList<double> RtPolarDiagram::twa() const
{
    return listOf(m_input.twa);
}

void RtPolarDiagram::setTwa(const QList<double> &twa)
{
    std::vector<double> next = numbers(twa);
    // NaN never equals itself, so a list holding one counts as changed each time it is set.
    if (next == m_input.twa)
        return;
    m_input.twa = std::move(next);
    inputsEdited();
}

QList<double> RtPolarDiagram::tws() const
{
    return listOf(m_input.tws);
}

void RtPolarDiagram::setTws(const QList<double> &tws)
{
    std::vector<double> next = numbers(tws);
    if (next == m_input.tws)
        return;
    m_input.tws = std::move(next);
    inputsEdited();
}

void RtPolarDiagram::setSpeeds(const QVariantList &speeds)
{
    // Compares the list as received, not the parsed table: entries that are no number become NaN
    // there, and two such tables would never compare equal.
    if (speeds == m_speedsValue)
        return;
    m_speedsValue = speeds;
    m_input.speeds.clear();
    m_input.speeds.reserve(size_t(speeds.size()));
    for (const QVariant &row : speeds)
        m_input.speeds.push_back(rowOf(row));
    inputsEdited();
}

// The pick is kept when the lists change. Its indexes then point at whatever the new lists hold
// there, so the readout is built again and may change or become empty.
void RtPolarDiagram::inputsEdited()
{
    Q_EMIT inputsChanged();
    const QString text = readoutText(m_input);
    if (text != m_readout) {
        m_readout = text;
        Q_EMIT readoutChanged();
    }
    update();
}

void RtPolarDiagram::pickAt(QPointF at)
{
    // Scale and frame are worked out just as draw() does, from the speeds and the item's size. The
    // two must stay in step, or a click would select a point other than the one under the pointer.
    const double scale = RtPolarGeometry::maxSpeed(m_input.speeds);
    const RtPolarGeometry::Frame frame = RtPolarGeometry::frame(width(), height());
    m_input.picked = RtPolarGeometry::pick(frame, scale, m_input.twa, m_input.tws, m_input.speeds, at);
    const QString text = readoutText(m_input);
    if (text != m_readout) {
        m_readout = text;
        Q_EMIT readoutChanged();
    }
    // Runs even when the text is unchanged, since the dot may have moved to another point with the
    // same rounded numbers.
    update();
}

void RtPolarDiagram::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->position());
    event->accept();
}

void RtPolarDiagram::mouseMoveEvent(QMouseEvent *event)
{
    pickAt(event->position());
    event->accept();
}

QString RtPolarDiagram::readoutText(const Input &input)
{
    if (!input.picked)
        return {};
    const RtPolarGeometry::Pick &picked = *input.picked;
    // The pick may date from longer lists, so both indexes are checked before they are used; one
    // out of range gives an empty readout.
    if (picked.tws < 0 || size_t(picked.tws) >= input.tws.size() || picked.twa < 0
        || size_t(picked.twa) >= input.twa.size())
        return {};
    return QStringLiteral("TWS %1 kn · TWA %2 · %3 kn")
        .arg(RoutingFormat::number(input.tws[size_t(picked.tws)], 0))
        .arg(Fmt::angle(double(RtFormNumbers::wholeDegrees(input.twa[size_t(picked.twa)]))))
        .arg(RoutingFormat::number(RtPolarGeometry::speedAt(input.speeds, picked.tws, picked.twa), 1));
}

void RtPolarDiagram::paint(QPainter *painter)
{
    draw(*painter, size(), m_input, Theme::shared().palette());
}

// Works out both a hue of the curve's own and a shade of the ink, and lets the palette choose. Of
// five curves the shades run from lightness 0.74 at index 0 through 0.56 at index 2 to 0.38 at
// index 4. A single curve takes 0.74, which also avoids dividing by zero.
QColor RtPolarDiagram::curveColour(int index, int count, const PLPalette &palette)
{
    const QColor own = QColor::fromHsvF(float(RtPolarGeometry::hue(index, count) / 360), 0.74f, 0.8f, 1.0f);
    // without own hues the curves step from the ink's lightness down, the strongest wind the dimmest
    const double t = count > 1 ? double(std::clamp(index, 0, count - 1)) / double(count - 1) : 0.0;
    const QColor ink = palette.ink.toHsl();
    return palette.ownColorOr(own, QColor::fromHslF(ink.hslHueF(), ink.hslSaturationF(), float(0.74 - 0.36 * t)));
}

void RtPolarDiagram::draw(QPainter &painter, QSizeF size, const Input &input, const PLPalette &palette)
{
    using namespace RtPolarGeometry;
    const double scale = maxSpeed(input.speeds);
    const Frame frame = RtPolarGeometry::frame(size.width(), size.height());
    const QPointF centre = frame.centre;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::shared().mono(9, QFont::Medium));
    // Taken after the font is set, because the labels below are placed by these measurements.
    const QFontMetricsF metrics(painter.font());

    // Rings: right half circles from the top through the right to the bottom.
    for (const double s : rings(scale)) {
        const double r = frame.radius * s / scale;
        // A ring of no radius gets its label but no arc.
        if (r > 0) {
            painter.setPen(QPen(palette.line, 1));
            painter.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, from three o'clock and
            // anticlockwise, so 90 * 16 is the top and the negative span runs clockwise.
            painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16, -180 * 16);
        }
        const QString label = QString::number(qint64(s)) + QStringLiteral(" kn");
        painter.setPen(palette.inkMuted);
        // drawText() places the baseline, so half the ascent less half the descent centres the
        // text on the wanted height. With an ascent of 10 and a descent of 2 the baseline lies 4
        // lower, leaving 6 on either side.
        painter.drawText(QPointF(kAxisX + 4, centre.y() - r - 6 + metrics.ascent() / 2 - metrics.descent() / 2), label);
    }

    // Spokes and their angles.
    const int count = int(input.twa.size());
    // Thins out the spokes and their labels only; the curves below still use every angle.
    const int stride = spokeStride(count);
    for (int j = 0; j < count; j += stride) {
        const double angle = input.twa[size_t(j)];
        painter.setPen(QPen(palette.line, 0.6));
        painter.drawLine(centre, point(frame, scale, angle, scale));
        const QString label = Fmt::angle(double(RtFormNumbers::wholeDegrees(angle)));
        // A speed of 1.07 times the scale puts the label 7 % of the radius beyond the spoke's end.
        const QPointF at = point(frame, scale, angle, 1.07 * scale);
        painter.setPen(palette.inkMuted);
        painter.drawText(QPointF(at.x() - metrics.horizontalAdvance(label) / 2,
                                 at.y() + metrics.ascent() / 2 - metrics.descent() / 2),
                         label);
    }

    painter.setPen(QPen(palette.lineStrong, 1));
    painter.drawLine(QPointF(kAxisX, centre.y() - frame.radius), QPointF(kAxisX, centre.y() + frame.radius));

    // One polyline per wind speed.
    if (count > 0) {
        const int rows = int(input.tws.size());
        // One polygon serves all the curves, since each pass overwrites all its points.
        QPolygonF line(count);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < count; ++j)
                line[j] = point(frame, scale, input.twa[size_t(j)], speedAt(input.speeds, i, j));
            painter.setPen(QPen(curveColour(i, rows, palette), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(line);
        }
    }

    // Drawn last so that the dot lies over the curves. The angle index is checked again because
    // the pick can outlast a longer list of angles.
    if (input.picked && input.picked->twa >= 0 && input.picked->twa < count) {
        const QPointF at = point(frame, scale, input.twa[size_t(input.picked->twa)],
                                 speedAt(input.speeds, input.picked->tws, input.picked->twa));
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.ink);
        painter.drawEllipse(at, 4, 4);
    }
}
