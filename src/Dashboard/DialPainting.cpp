/*
 * Paints both dials from finished readings and computes where their taps land. Each paint function
 * first maps the painter to dial units through beginDial(), picks the normal or the aged palette,
 * then draws the ring, the markers, the centre texts and the corners, and restores the painter at
 * the end. The tap areas are computed separately in view pixels as fractions of the shorter side,
 * so they have to be kept in step with the dial unit positions used for painting.
 */
#include "Dashboard/DialPainting.h"

#include "Dashboard/DialDrawing.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QColor windSideColour(DialReadings::WindSide side, const DialPalette &palette)
{
    switch (side) {
    case DialReadings::WindSide::port:
        return palette.port;
    case DialReadings::WindSide::starboard:
        return palette.starboard;
    case DialReadings::WindSide::none:
        break;
    }
    return palette.accent;
}

/** The colours of a dial whose readings are old: every figure and marker in the muted colour. */
DialPalette agedPalette(DialPalette palette)
{
    // Face and ring keep their colours. The parameter is a copy, so the caller's palette still
    // holds the warning colour that drawAge() needs.
    palette.text = palette.muted;
    palette.accent = palette.muted;
    palette.port = palette.muted;
    palette.starboard = palette.muted;
    palette.gust = palette.muted;
    palette.waypoint = palette.muted;
    return palette;
}

/** How long ago old readings were measured, under the centre figures, in the warning colour of the gusts. */
void drawAge(QPainter &painter, const std::optional<QString> &age, double y, const DialPalette &palette)
{
    if (age)
        DialDrawing::text(painter, *age, {0, y}, 18, QFont::DemiBold, palette.gust, {0.5, 0.5});
}

/** Starts painting in dial units; false when the view has no area. */
bool beginDial(QPainter &painter, QSizeF size)
{
    if (DialDrawing::scale(size.width(), size.height()) == 0)
        return false;
    // This save is matched by the restore() at the end of the paint functions. When the result is
    // false nothing has been saved, so the caller returns without restoring.
    painter.save();
    // The clip is set before the transform because its rectangle is in view pixels; afterwards the
    // same numbers would be read as dial units. Intersecting keeps a clip the painter already had.
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.setTransform(DialDrawing::transform(size.width(), size.height()), true);
    return true;
}

} // namespace

void DialPainting::paintWind(QPainter &painter, QSizeF size, const DialReadings::WindReadings &r,
                             const DialPalette &given)
{
    if (!beginDial(painter, size))
        return;
    const DialPalette palette = r.age ? agedPalette(given) : given;
    DialDrawing::drawRing(painter, r.boatHeading, palette, r.sides);
    // Later drawing covers earlier drawing, so where angles coincide the selected wind's marker
    // ends up above the other wind's marker, and both above the waypoint dot.
    if (r.waypointAngle)
        DialDrawing::dot(painter, *r.waypointAngle, palette.waypoint);
    if (r.otherAngle)
        DialDrawing::marker(painter, *r.otherAngle, palette.muted, true);
    const QColor sideColour = windSideColour(r.side, palette);
    if (r.angle)
        DialDrawing::marker(painter, *r.angle, sideColour, false);
    DialDrawing::text(painter, r.angleText, {0, -28}, 19, QFont::Medium, sideColour, {0.5, 0.5});
    const std::array<DialDrawing::TextRun, 2> speed{
        DialDrawing::TextRun{r.speedText, DialDrawing::font(68, QFont::Normal), palette.text},
        DialDrawing::TextRun{QCoreApplication::translate("DialPainting", " kn"), DialDrawing::font(26, QFont::Medium),
                             palette.muted}};
    // The two runs are centred as one text, so the figure itself sits left of the middle by half
    // the width of its unit.
    DialDrawing::text(painter, speed, {0, 22}, {0.5, 0.5});
    DialDrawing::text(painter, r.speedLabel, {0, 72}, 24, QFont::DemiBold, palette.text, {0.5, 0.5});
    const QString kn = QStringLiteral("kn");
    DialDrawing::corner(painter, {{-192, -158}, true, r.boatText, kn, r.boatLabel, palette.text, palette.muted, false});
    DialDrawing::corner(painter, {{192, -158}, false, r.otherText, kn, r.otherLabel, palette.text, palette.muted, false});
    // The lower corners put the caption above the value: the value's bottom edge at 182 leaves
    // only 18 units to the dial's edge at 200.
    DialDrawing::corner(painter, {{-192, 182}, true, r.gust5Text, kn,
                                  QCoreApplication::translate("DialPainting", "Rafale 5 min"), palette.gust,
                                  palette.muted, true});
    DialDrawing::corner(painter, {{192, 182}, false, r.gust60Text, kn,
                                  QCoreApplication::translate("DialPainting", "Rafale 1 h"), palette.gust,
                                  palette.muted, true});
    // Takes the palette as given: in the aged one the gust colour has become the muted one, and
    // the notice would no longer stand out.
    drawAge(painter, r.age, 98, given);
    painter.restore();
}

void DialPainting::paintCompass(QPainter &painter, QSizeF size, const DialReadings::CompassReadings &r,
                                const DialPalette &given)
{
    if (!beginDial(painter, size))
        return;
    const DialPalette palette = r.age ? agedPalette(given) : given;
    DialDrawing::drawRing(painter, r.roseCourse, palette, false);
    // The wind marker is in the starboard colour whichever side the wind comes from; the compass
    // makes no distinction of sides.
    if (r.windMarkerAngle)
        DialDrawing::marker(painter, *r.windMarkerAngle, palette.starboard, false);
    if (r.waypointAngle)
        DialDrawing::dot(painter, *r.waypointAngle, palette.waypoint);
    DialDrawing::text(painter, r.primaryText, {0, -10}, 66, QFont::Normal, palette.text, {0.5, 0.5});
    DialDrawing::text(painter, r.centreLabel, {0, 38}, 20, QFont::DemiBold, palette.text, {0.5, 0.5});
    DialDrawing::corner(painter, {{-192, -158}, true, r.secondaryText, std::nullopt, r.secondaryCaption, palette.text,
                                  palette.muted, false});
    DialDrawing::corner(painter, {{192, -158}, false, r.twdText, std::nullopt, QStringLiteral("TWD"), palette.text,
                                  palette.muted, false});
    // Without a bearing the whole corner stays empty, caption included, whereas the other corners
    // are drawn in any case.
    if (r.bearingText)
        DialDrawing::corner(painter, {{192, 182}, false, *r.bearingText, std::nullopt, QStringLiteral("BTW"),
                                      palette.waypoint, palette.muted, true});
    drawAge(painter, r.age, 68, given);
    painter.restore();
}

QRectF DialPainting::windSwitch(QSizeF size)
{
    const double side = std::min(size.width(), size.height());
    if (!(side > 0))
        return {};
    // The diameter is 0.55 of the shorter side. In a view of 400 × 300 the radius is 82.5 and the
    // square runs from (117.5, 67.5) with sides of 165.
    const double radius = 0.55 * side / 2;
    return {size.width() / 2 - radius, size.height() / 2 - radius, 2 * radius, 2 * radius};
}

bool DialPainting::hitsWindSwitch(QSizeF size, QPointF point)
{
    const QRectF circle = windSwitch(size);
    if (circle.isEmpty())
        return false;
    const QPointF offset = point - circle.center();
    // The square's corners do not count: in a 400 × 300 view its corner is about 117 pixels from
    // the centre, beyond the radius of 82.5. A point exactly on the circle does count.
    return std::hypot(offset.x(), offset.y()) <= circle.width() / 2;
}

QRectF DialPainting::boatSpeedSwitch(QSizeF size)
{
    const double side = std::min(size.width(), size.height());
    if (!(side > 0))
        return {};
    // The factors place the rectangle in the top-left corner of the centred square, as 0.36 + 0.14
    // and 0.41 + 0.09 both make 0.5. For 400 × 300 the centre is (92, 27) and the area 84 × 54, so
    // it spans (50, 0) to (134, 54).
    const QPointF centre(0.5 * size.width() - 0.36 * side, 0.5 * size.height() - 0.41 * side);
    const QSizeF area(0.28 * side, 0.18 * side);
    return {centre - QPointF(area.width() / 2, area.height() / 2), area};
}
