#pragma once

#include "Dashboard/CardPosition.h"
#include "Dashboard/DashboardRules.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>

/**
 * Where the dashboard grid draws its tiles and what its gestures propose: gaps and padding by
 * column count, the row count, the cells' size, each position's rectangle, and the candidate
 * places of a drag and of a resize, in points. Pure: no state, any thread.
 */
namespace DashboardGridGeometry {

inline constexpr int kMinRows = 4;
inline constexpr double kMinCellHeight = 120;

/** Points between cells: 8 below 3 columns, else 12. */
[[nodiscard]] double gap(int columns);
/** Points around the grid: 8 below 3 columns, else 16. */
[[nodiscard]] double padding(int columns);
/** The largest bottom edge of the placement, at least 4. */
[[nodiscard]] int rowCount(const DashboardRules::Placement &placement);
/** A cell's width (no lower bound) and height (at least 120) for `rows` rows in `viewport`. */
[[nodiscard]] QSizeF cellSize(QSizeF viewport, int columns, int rows);
/** The height of the grid's content. */
[[nodiscard]] double contentHeight(QSizeF cell, int columns, int rows);
/** The rectangle of `position` from the content's top-left corner. */
[[nodiscard]] QRectF rect(const CardPosition &position, QSizeF cell, int columns);
/** The placement with `preview` put in for its instrument when the placement holds it. */
[[nodiscard]] DashboardRules::Placement withPreview(DashboardRules::Placement placement, const QString &id,
                                                    const std::optional<CardPosition> &preview);
/** A translation in cells, halves away from zero; 0 when the pitch is not a positive length. */
[[nodiscard]] int cells(double translation, double pitch);
/** The place a drag of `dx`, `dy` points proposes for `start`, with a cell pitch of `pitch`. */
[[nodiscard]] CardPosition moved(const CardPosition &start, double dx, double dy, QSizeF pitch);
/** The size a drag of the handle proposes: width at least 1, height 1 to 6, place unchanged. */
[[nodiscard]] CardPosition resized(const CardPosition &start, double dx, double dy, QSizeF pitch);
/**
 * The preview after a gesture's change: `candidate` when it fits among the others of `placed`
 * on `columns`, else the preview as it was (the tile stays at the last place that fitted).
 */
[[nodiscard]] std::optional<CardPosition> nextPreview(const QString &id, const CardPosition &candidate,
                                                      const DashboardRules::Placement &placed, int columns,
                                                      const std::optional<CardPosition> &preview);

} // namespace DashboardGridGeometry
