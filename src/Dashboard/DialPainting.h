#pragma once

#include "Dashboard/DialPalette.h"
#include "Dashboard/DialReadings.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

class QPainter;

/**
 * The wind and compass dials as painted from their readings, and where their taps land in a
 * view of a given size. The painting functions take a painter in the view's pixels, draw the
 * dial centred on the shorter side and draw nothing in a view without area. Main thread.
 */
namespace DialPainting {

/** Paints the wind dial for `readings` in a view of `size`. */
void paintWind(QPainter &painter, QSizeF size, const DialReadings::WindReadings &readings, const DialPalette &palette);
/** Paints the compass dial for `readings` in a view of `size`. */
void paintCompass(QPainter &painter, QSizeF size, const DialReadings::CompassReadings &readings,
                  const DialPalette &palette);

/** The square around the wind dial's central circle in the view's pixels; empty for a view without area. */
[[nodiscard]] QRectF windSwitch(QSizeF size);
/** Whether `point` of a view of `size` lies in the wind dial's central circle, which switches true and apparent wind. */
[[nodiscard]] bool hitsWindSwitch(QSizeF size, QPointF point);
/** The wind dial's rectangle over the top-left reading, which switches SOG and STW, in the view's pixels. */
[[nodiscard]] QRectF boatSpeedSwitch(QSizeF size);

} // namespace DialPainting
