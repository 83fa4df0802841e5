/*
 * Converts between grid cells and points for the dashboard, in both directions. For drawing,
 * rowCount feeds cellSize, whose cell then goes to rect and contentHeight; the same column count
 * must be passed throughout, as it selects the gaps and padding. For gestures, moved and resized
 * turn a translation into a candidate place, and nextPreview decides whether it replaces the
 * preview.
 */
#include "Dashboard/DashboardGridGeometry.h"

#include <algorithm>
#include <cmath>

namespace DashboardGridGeometry {

double gap(int columns)
{
    return columns < 3 ? 8 : 12;
}

double padding(int columns)
{
    return columns < 3 ? 8 : 16;
}

int rowCount(const DashboardRules::Placement &placement)
{
    // Starting from the minimum gives an empty placement 4 rows and keeps cellSize from dividing
    // by zero.
    int rows = kMinRows;
    for (const CardPosition &position : placement)
        rows = std::max(rows, position.y + position.h);
    return rows;
}

QSizeF cellSize(QSizeF viewport, int columns, int rows)
{
    const double g = gap(columns);
    const double p = padding(columns);
    const int across = std::max(columns, 1);
    const double width = (viewport.width() - 2 * p - g * (across - 1)) / across;
    const double height = (viewport.height() - 2 * p - g * (rows - 1)) / rows;
    // A viewport 400 high with 4 columns and 4 rows leaves 83 per row, so 120 is used and the
    // content, 548 high, exceeds the viewport.
    return {width, std::max(height, kMinCellHeight)};
}

double contentHeight(QSizeF cell, int columns, int rows)
{
    return 2 * padding(columns) + rows * cell.height() + gap(columns) * (rows - 1);
}

QRectF rect(const CardPosition &position, QSizeF cell, int columns)
{
    const double g = gap(columns);
    const double p = padding(columns);
    // A tile also covers the gaps between its own cells: two cells 233 wide with a gap of 12 make
    // 478.
    return {p + (cell.width() + g) * position.x, p + (cell.height() + g) * position.y,
            cell.width() * position.w + g * (position.w - 1), cell.height() * position.h + g * (position.h - 1)};
}

DashboardRules::Placement withPreview(DashboardRules::Placement placement, const QString &id,
                                      const std::optional<CardPosition> &preview)
{
    if (preview && placement.contains(id))
        placement.insert(id, *preview);
    return placement;
}

int cells(double translation, double pitch)
{
    // A page narrower than its padding and gaps has no cell to move by.
    if (!(pitch > 0) || !std::isfinite(translation))
        return 0;
    const double rounded = std::round(translation / pitch);
    // Bounded before the conversion, since a double outside the range of int has no defined
    // result.
    return int(std::clamp(rounded, -1000.0, 1000.0));
}

CardPosition moved(const CardPosition &start, double dx, double dy, QSizeF pitch)
{
    // Nothing is held inside the grid here; a candidate beyond its edge is left for nextPreview to
    // judge.
    return {start.x + cells(dx, pitch.width()), start.y + cells(dy, pitch.height()), start.w, start.h};
}

CardPosition resized(const CardPosition &start, double dx, double dy, QSizeF pitch)
{
    return {start.x, start.y, std::max(1, start.w + cells(dx, pitch.width())),
            std::clamp(start.h + cells(dy, pitch.height()), 1, DashboardRules::kMaxSize)};
}

std::optional<CardPosition> nextPreview(const QString &id, const CardPosition &candidate,
                                        const DashboardRules::Placement &placed, int columns,
                                        const std::optional<CardPosition> &preview)
{
    if (!placed.contains(id))
        return preview;
    return DashboardRules::fits(id, candidate, placed, columns) ? std::optional(candidate) : preview;
}

} // namespace DashboardGridGeometry
