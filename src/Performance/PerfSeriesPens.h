#pragma once

#include <QtGui/QPen>

#include <span>
#include <vector>

class PLPalette;
class QPainter;

/**
 * The pens of a chart's series and their keys in its legend, shared by the session's timeline
 * and the progress chart. By day each series draws solid in its own colour; night red would turn
 * those hues into reds of one lightness, so there the series take the palette's ink, muted ink,
 * warn and ink again, told apart by their strokes: solid, dashed, dotted, dash-dotted.
 */
namespace PerfSeriesPens {

/** One pen per colour of `hexes`, `width` wide, as `palette` draws them. */
[[nodiscard]] std::vector<QPen> pens(std::span<const char *const> hexes, double width, const PLPalette &palette);

/**
 * Draws the legend key of `pen` at `x` on a line `height` high (a swatch for a solid pen, a
 * short stroke of its pattern otherwise) and gives its width.
 */
double drawKey(QPainter &painter, const QPen &pen, double x, double height);

} // namespace PerfSeriesPens
