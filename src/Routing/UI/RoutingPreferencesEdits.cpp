/*
 * Computes the edits of the preference pages as new values: each edit reads the data it is given
 * and returns a changed copy, so nothing takes effect until the caller stores the result. The two
 * polar functions find the boat the same way and share the tests for a held cell and for axes the
 * presets can keep, so a cell marked editable is one that withPolarCell accepts. The other
 * functions supply labels and small layout sums.
 */
#include "Routing/UI/RoutingPreferencesEdits.h"

#include "Core/Fmt.h"
#include "Routing/RoutingFormat.h"
#include "Routing/UI/RoutingPlannerTexts.h"
#include "Design/RtFormNumbers.h"

#include <algorithm>
#include <cmath>

namespace RoutingPreferencesEdits {

namespace {

/** Lower bound first, so NaN gives the lower bound. */
double within(double value, double lower, double upper)
{
    return std::min(upper, value >= lower ? value : lower);
}

const RoutingUserPresets::PolarMatrix *customMatrix(const RoutingUserPresets &presets)
{
    const auto found = presets.customPolarSpeeds.find(presets.boat);
    return found == presets.customPolarSpeeds.end() ? nullptr : &found->second;
}

bool holds(const RoutingUserPresets::PolarMatrix *matrix, size_t i, size_t j)
{
    // Rows may differ in length, so the column is tested against its own row; a null matrix holds
    // nothing.
    return matrix && i < matrix->size() && j < (*matrix)[i].size();
}

/** Whether the presets keep a matrix over these axes; a larger one would be dropped on saving. */
bool fitsThePresets(const std::vector<double> &tws, const std::vector<double> &twa)
{
    return tws.size() <= RoutingUserPresets::kMaxPolarSide && twa.size() <= RoutingUserPresets::kMaxPolarSide;
}

} // namespace

RtSailConfiguration normalised(RtSailConfiguration sail)
{
    sail.minTwaDeg = within(sail.minTwaDeg, 0, 180);
    // Works on the minimum already clamped above, so the order matters: a range of 120 to 90
    // becomes 120 to 120. NaN needs its own test because std::max would pass it through.
    sail.maxTwaDeg = std::min(180.0, std::isnan(sail.maxTwaDeg) ? sail.minTwaDeg : std::max(sail.maxTwaDeg, sail.minTwaDeg));
    sail.minTwsKn = within(sail.minTwsKn, 0, 80);
    sail.maxTwsKn = std::min(80.0, std::isnan(sail.maxTwsKn) ? sail.minTwsKn : std::max(sail.maxTwsKn, sail.minTwsKn));
    return sail;
}

std::vector<RtSailConfiguration> withSailAdded(const RoutingUserPresets &presets, const QString &id)
{
    std::vector<RtSailConfiguration> sails = presets.sails;
    RtSailConfiguration sail;
    sail.id = id;
    // Numbered from the current count, so a name can come back after a deletion; withoutSail
    // therefore matches on the id.
    sail.name = QStringLiteral("Nouvelle voile %1").arg(sails.size() + 1);
    sail.minTwaDeg = presets.minTwa;
    sail.maxTwaDeg = presets.maxTwa;
    sail.minTwsKn = 0;
    sail.maxTwsKn = 60;
    sails.push_back(std::move(sail));
    return sails;
}

std::vector<RtSailConfiguration> withoutSail(std::vector<RtSailConfiguration> sails, const QString &id)
{
    std::erase_if(sails, [&](const RtSailConfiguration &sail) { return sail.id == id; });
    return sails;
}

std::optional<PolarEditor> polarEditor(const RoutingUserPresets &presets, const std::vector<RtBoatPolarMetadata> &boats)
{
    const RtBoatPolarMetadata *boat = RoutingPlannerTexts::selectedBoat(presets, boats);
    if (!boat || !boat->twsKn || !boat->twaDeg)
        return std::nullopt;
    const RoutingUserPresets::PolarMatrix *custom = customMatrix(presets);
    const RoutingUserPresets::PolarMatrix *own = boat->speeds ? &*boat->speeds : nullptr;
    if (!custom && !own)
        return std::nullopt;
    PolarEditor editor{*boat->twsKn, *boat->twaDeg, {}, {}};
    const bool keepable = fitsThePresets(editor.tws, editor.twa);
    for (size_t i = 0; i < editor.tws.size(); ++i) {
        std::vector<double> &shown = editor.shown.emplace_back();
        std::vector<bool> &editable = editor.editable.emplace_back();
        for (size_t j = 0; j < editor.twa.size(); ++j) {
            // The choice is made cell by cell: a custom matrix of 2 rows over 3 wind speeds shows
            // the boat's own speeds in the third row.
            shown.push_back(holds(custom, i, j) ? (*custom)[i][j] : holds(own, i, j) ? (*own)[i][j] : 0);
            editable.push_back(keepable && own && (holds(custom, i, j) || holds(own, i, j)));
        }
    }
    return editor;
}

std::optional<RoutingUserPresets::PolarMatrix> withPolarCell(const RoutingUserPresets &presets,
                                                             const std::vector<RtBoatPolarMetadata> &boats, int row,
                                                             int column, double value)
{
    const RtBoatPolarMetadata *boat = RoutingPlannerTexts::selectedBoat(presets, boats);
    if (!boat || !boat->speeds || !boat->twsKn || !boat->twaDeg || row < 0 || column < 0
        || size_t(row) >= boat->twsKn->size() || size_t(column) >= boat->twaDeg->size()
        || !fitsThePresets(*boat->twsKn, *boat->twaDeg))
        return std::nullopt;
    const RoutingUserPresets::PolarMatrix &own = *boat->speeds;
    const RoutingUserPresets::PolarMatrix *custom = customMatrix(presets);
    const auto i = size_t(row);
    const auto j = size_t(column);
    if (!holds(custom, i, j) && !holds(&own, i, j))
        return std::nullopt;

    // Starting from the whole custom matrix keeps the earlier edits.
    RoutingUserPresets::PolarMatrix matrix = custom ? *custom : own;
    // A custom matrix made for smaller axes grows to reach the cell, from the boat's own values.
    if (matrix.size() <= i)
        matrix.resize(i + 1);
    // Taken after the resize, which may move the rows and would leave an older reference dangling.
    std::vector<double> &cells = matrix[i];
    // With 2 cells in the row and column 4 edited, columns 2 to 4 are filled first, then column 4
    // is overwritten. Rows skipped by the resize stay empty, and polarEditor shows the boat's
    // values for them.
    while (cells.size() <= j)
        cells.push_back(holds(&own, i, cells.size()) ? own[i][cells.size()] : 0);
    // Infinity and NaN become 0, while a finite 55 becomes 40.
    cells[j] = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 40.0);
    return matrix;
}

std::optional<std::vector<QString>> toggledVisibility(const std::vector<QString> &visible, const QString &id)
{
    std::vector<QString> next = visible;
    if (std::find(visible.begin(), visible.end(), id) == visible.end()) {
        next.push_back(id);
        return next;
    }
    // The id is known to be visible here, so a list of one holds just that model and is left as it
    // is.
    if (visible.size() < 2)
        return std::nullopt;
    std::erase(next, id);
    return next;
}

bool polarSideBySide(double tableWidth, double available)
{
    return tableWidth + kPolarGap + kPolarDiagramWidth <= available;
}

int cardColumns(double available)
{
    // Converting a non-finite double to int is undefined.
    if (!std::isfinite(available))
        return 1;
    // The last card has no gap after it, so one gap is added to the width: 528 points give 536 /
    // 268 = 2 columns, 527 give 1.
    return std::max(1, int(std::floor((available + 8) / (260 + 8))));
}

QString shownCount(size_t count)
{
    return count == 1 ? QStringLiteral("1 modèle affiché") : QStringLiteral("%1 modèles affichés").arg(count);
}

QString recommendedCount(size_t count)
{
    return count == 1 ? QStringLiteral("1 modèle recommandé") : QStringLiteral("%1 modèles recommandés").arg(count);
}

QString polarBoatLine(const RtBoatPolarMetadata *boat)
{
    return (boat ? boat->name : QStringLiteral("Bateau sélectionné"))
        + QStringLiteral(" · vitesses en nœuds selon le TWS et le TWA.");
}

QString twsLabel(double knots)
{
    return RoutingFormat::number(knots, 0) + QStringLiteral(" kn");
}

QString twaLabel(double degrees)
{
    return Fmt::angle(double(RtFormNumbers::wholeDegrees(degrees)));
}

} // namespace RoutingPreferencesEdits
