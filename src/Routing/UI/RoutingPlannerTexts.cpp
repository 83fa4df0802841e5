/*
 * Builds the planner's French strings from the presets, the catalogue and the offered boats, and
 * works out the selection changes as new values for the caller to store. No function depends on an
 * earlier call, since each one works from its arguments and the catalogue. The boat lookup serves
 * both the advanced summary and the boat pick, and the wind angle helper keeps the ranges in whole
 * degrees. A result that may not exist comes back as a null pointer or an empty optional, which
 * the caller has to test.
 */
#include "Routing/UI/RoutingPlannerTexts.h"

#include "Core/Fmt.h"
#include "Routing/RoutingFormat.h"
#include "Design/RtFormNumbers.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace {

/** A preset wind angle as the planner shows it: whole degrees, truncated. */
QString twaDegrees(double degrees)
{
    return Fmt::angle(double(RtFormNumbers::wholeDegrees(degrees)));
}

} // namespace

namespace RoutingPlannerTexts {

QString propulsionLabel(RoutingPropulsionMode mode)
{
    // `both` leaves the switch for the last return, which also covers a value outside the three
    // enumerators. Without a default, a compiler that warns about unhandled enumerators can point
    // out a newly added mode.
    switch (mode) {
    case RoutingPropulsionMode::engineSail:
        return QStringLiteral("moteur + voile");
    case RoutingPropulsionMode::sail:
        return QStringLiteral("voile seule");
    case RoutingPropulsionMode::both:
        break;
    }
    return QStringLiteral("voile et moteur");
}

QString weatherSummary(const RoutingUserPresets &presets)
{
    QStringList names;
    names.reserve(qsizetype(presets.selectedWeatherModels.size()));
    for (const QString &id : presets.selectedWeatherModels)
        names.append(RoutingCatalog::weatherMeta(id).shortName);
    // Models "A" and "B", a step of 60 and sail only give "A, B · 60 min · voile seule".
    return names.join(QStringLiteral(", ")) + QStringLiteral(" · ") + QString::number(presets.isochroneIntervalMinutes)
        + QStringLiteral(" min · ") + propulsionLabel(presets.propulsionMode);
}

const RtBoatPolarMetadata *selectedBoat(const RoutingUserPresets &presets, const std::vector<RtBoatPolarMetadata> &boats)
{
    const auto found = std::find_if(boats.begin(), boats.end(),
                                    [&](const RtBoatPolarMetadata &boat) { return boat.id == presets.boat; });
    // The pointer leads into the caller's vector, so it is valid only while that vector lives and
    // is not modified.
    return found == boats.end() ? nullptr : &*found;
}

QString advancedSummary(const RoutingUserPresets &presets, const std::vector<RtBoatPolarMetadata> &boats)
{
    const RtBoatPolarMetadata *boat = selectedBoat(presets, boats);
    QString summary = (boat ? boat->name : presets.boat) + QStringLiteral(" · polaire ")
        + RtFormNumbers::percent(presets.efficiency);
    QStringList marine;
    if (presets.useCurrents)
        marine.append(QStringLiteral("Courant"));
    if (presets.useWaves)
        marine.append(QStringLiteral("Vagues"));
    // With both switches off the separator is left out as well, and the line ends at the
    // percentage.
    if (!marine.isEmpty())
        summary += QStringLiteral(" · ") + marine.join(QStringLiteral(", "));
    return summary;
}

QString preferencesSummary(const RoutingUserPresets &presets)
{
    // One arg() call with four strings fills the markers in a single pass, so text already
    // inserted is not searched for markers. The lower angle is a bare number, which leaves the
    // degree sign to the upper one.
    return QStringLiteral("TWA %1–%2 · vent ≤ %3 kn · rafales ≤ %4 kn")
        .arg(QString::number(RtFormNumbers::wholeDegrees(presets.minTwa)), twaDegrees(presets.maxTwa),
             RoutingFormat::number(presets.maxWind, 0), RoutingFormat::number(presets.maxGust, 0));
}

QString selectedCount(size_t count)
{
    if (count == 1)
        return QStringLiteral("1 modèle sélectionné");
    return QString::number(count) + QStringLiteral(" modèles sélectionnés");
}

QString stepText(int minutes)
{
    // The duration is passed in seconds: 30 minutes become 1800. Multiplying by a double also
    // keeps a large count from overflowing an int.
    return Fmt::duration(minutes * 60.0, Fmt::DurationStyle::WholeMinutes);
}

QString engineThreshold(double knots)
{
    return QStringLiteral("< ") + RoutingFormat::number(knots, 1) + QStringLiteral(" kn");
}

QString twaRange(const RoutingUserPresets &presets)
{
    return twaDegrees(presets.minTwa) + QStringLiteral(" – ") + twaDegrees(presets.maxTwa);
}

QString sailStatus(const RoutingUserPresets &presets)
{
    // The switch is tested first, so sails still stored in the presets are not counted while it is
    // off.
    if (!presets.sailConfigurationEnabled)
        return QStringLiteral("Désactivée");
    if (presets.sails.size() == 1)
        return QStringLiteral("1 voile configurée");
    return QString::number(presets.sails.size()) + QStringLiteral(" voiles configurées");
}

std::vector<QString> visibleModels(const RoutingUserPresets &presets)
{
    std::vector<QString> rows;
    // Walking the catalogue instead of the visible list fixes the order of the rows, and an id
    // listed twice as visible still gives one row.
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        if (std::find(presets.visibleWeatherModels.begin(), presets.visibleWeatherModels.end(), id)
            != presets.visibleWeatherModels.end())
            rows.push_back(id);
    }
    return rows;
}

QString gridLine(const RtWeatherModelMeta &meta, bool compact)
{
    return QStringLiteral("Maille ") + meta.gridKm + QStringLiteral(" - ") + meta.gridDeg + QStringLiteral(" - ")
        + (compact ? QString() : QStringLiteral("portée ")) + meta.horizon;
}

QString runLine(const std::optional<RtWeatherModelUpdates> &updates, const QString &id)
{
    // No updates at all means the check is still pending, which is told apart from updates that
    // have no run time for this model.
    if (!updates)
        return QStringLiteral("Vérification des mises à jour…");
    const auto found = updates->find(id);
    // The order matters: each test guards the dereference made by the next one.
    if (found == updates->end() || !found->second || !found->second->runTime)
        return QStringLiteral("Heure du run non fournie par le modèle");
    QString line = QStringLiteral("Run servi ") + RoutingFormat::modelRun(*found->second->runTime);
    // An unknown lateness counts as not late.
    if (found->second->late.value_or(false))
        line += QStringLiteral(" · en retard");
    return line;
}

std::optional<std::vector<QString>> toggledModel(const std::vector<QString> &selected, const QString &id)
{
    std::vector<QString> next = selected;
    if (std::find(selected.begin(), selected.end(), id) == selected.end()) {
        next.push_back(id);
        return next;
    }
    // The id is known to be selected here, so a size of 1 means it is the last one. From {A, B}, a
    // click on A gives {B}; from {A}, it gives nothing.
    if (selected.size() < 2)
        return std::nullopt;
    std::erase(next, id);
    // A list made only of one id repeated keeps one of them: the selection is never left empty.
    if (next.empty())
        return std::nullopt;
    return next;
}

RoutingUserPresets withBoat(RoutingUserPresets presets, const QString &id, const std::vector<RtBoatPolarMetadata> &boats)
{
    // The id has to be set before the lookup, which reads `presets.boat`. It is kept even when no
    // offered boat matches.
    presets.boat = id;
    const RtBoatPolarMetadata *boat = selectedBoat(presets, boats);
    // An infinite limit would otherwise become the minimum. With a limit of 38, a `minTwa` of 30
    // becomes 38 and one of 45 stays.
    if (boat && boat->minUpwindTwaDeg && std::isfinite(*boat->minUpwindTwaDeg))
        presets.minTwa = std::max(presets.minTwa, *boat->minUpwindTwaDeg);
    return presets;
}

} // namespace RoutingPlannerTexts
