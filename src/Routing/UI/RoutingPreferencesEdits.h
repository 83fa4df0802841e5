#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Store/RoutingPresets.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * What the pages of the routing preference sheet change in the presets and the texts they
 * show: the sail plan (normalised ranges, added and deleted sails, names), the custom polar
 * matrix of the chosen boat over the boat's own axes, and which weather models are shown.
 * Pure: no state, any thread.
 */
namespace RoutingPreferencesEdits {

/** Most sails the page lets the user have. */
inline constexpr size_t kMaxSails = 12;

/**
 * The sail with its ranges put in order: minimum angle within 0…180 (NaN is 0), maximum angle
 * at least the minimum and at most 180 (NaN is the minimum); the same for the wind speeds
 * within 0…80. A minimum raised past its maximum takes the maximum with it.
 */
[[nodiscard]] RtSailConfiguration normalised(RtSailConfiguration sail);
/** The sail plan with one sail added last: "Nouvelle voile n+1", the presets' TWA range, 0–60 kn. */
[[nodiscard]] std::vector<RtSailConfiguration> withSailAdded(const RoutingUserPresets &presets, const QString &id);
/** The sail plan without every sail of that id. */
[[nodiscard]] std::vector<RtSailConfiguration> withoutSail(std::vector<RtSailConfiguration> sails, const QString &id);

/** The custom polar editor of the chosen boat: its axes and what each cell shows. */
struct PolarEditor
{
    std::vector<double> tws;
    std::vector<double> twa;
    /** One row per wind speed, one cell per angle: the custom value, else the boat's, else 0. */
    std::vector<std::vector<double>> shown;
    /**
     * Whether a cell may be edited: it holds a value of either matrix, the boat has its own, and
     * the presets keep a matrix over the boat's axes.
     */
    std::vector<std::vector<bool>> editable;
};

/**
 * The editor over the boat's axes, with the custom matrix when there is one and the boat's
 * own otherwise; none without a chosen boat, its axes or any matrix.
 */
[[nodiscard]] std::optional<PolarEditor> polarEditor(const RoutingUserPresets &presets,
                                                     const std::vector<RtBoatPolarMetadata> &boats);
/**
 * The custom matrix of the chosen boat after one cell is written: a copy of the boat's own
 * matrix on the first edit, the value made finite and kept within 0…40 kn. A custom matrix
 * smaller than the axes grows to reach the cell from the boat's own values; cells beyond the
 * axes are kept. None when nothing is written: no chosen boat, a boat without a matrix, a cell
 * outside the axes or held by neither matrix, axes longer than the presets keep.
 */
[[nodiscard]] std::optional<RoutingUserPresets::PolarMatrix> withPolarCell(const RoutingUserPresets &presets,
                                                                           const std::vector<RtBoatPolarMetadata> &boats,
                                                                           int row, int column, double value);

/** The shown models after a click on a card: appended when hidden, removed unless it is the last; none when nothing changes. */
[[nodiscard]] std::optional<std::vector<QString>> toggledVisibility(const std::vector<QString> &visible, const QString &id);
/** Space between the polar table and its diagram side by side, and the diagram's width there. */
inline constexpr double kPolarGap = 16;
inline constexpr double kPolarDiagramWidth = 300;
/** Whether a table of that width and the diagram fit side by side in `available` points. */
[[nodiscard]] bool polarSideBySide(double tableWidth, double available);
/** How many model cards of at least 260 points, 8 apart, fit in `available` points; at least one. */
[[nodiscard]] int cardColumns(double available);

/** "1 modèle affiché", "7 modèles affichés". */
[[nodiscard]] QString shownCount(size_t count);
/** "1 modèle recommandé", "2 modèles recommandés". */
[[nodiscard]] QString recommendedCount(size_t count);
/** The boat line of the polar page. */
[[nodiscard]] QString polarBoatLine(const RtBoatPolarMetadata *boat);
/** "12 kn" for a row, "45°" for a column. */
[[nodiscard]] QString twsLabel(double knots);
[[nodiscard]] QString twaLabel(double degrees);

} // namespace RoutingPreferencesEdits
