#pragma once

#include "Engine/ChartRecords.h"
#include "Offline/OfflineModels.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

struct ChartExtractPlan;

/**
 * The rules of the chart extract sheet: the zones it offers for an archive, the rectangle and
 * the name of the chosen one, the degrees typed for a rectangle of the user's own, and the
 * figures of an estimate. Pure functions.
 */
namespace ChartExtractRules {

/** A zone the sheet offers: "zone:<id>" for a weather zone, "region:<id>" for a sailing region. */
struct Choice
{
    QString id;
    QString name;
    ZoneBounds bounds;
    friend bool operator==(const Choice &, const Choice &) = default;
};

inline const QString kCustom = QStringLiteral("custom");
inline const QString kDefaultSource = QStringLiteral("region:bretagne-sud");
/** The rectangle of one's own before anything else is known. */
inline constexpr ZoneBounds kDefaultCustom{47.0, -4.0, 48.0, -3.0};
/** The narrowest side, in degrees, an estimate is asked for. */
inline constexpr double kMinSide = 0.05;
/** Tile maths stop here: the square web map's latitudes. */
inline constexpr double kMaxLatitude = 85.0;

/** The ten built-in sailing regions, "region:" choices in their fixed order. */
[[nodiscard]] const std::vector<Choice> &regions();
/** The archive's rectangle when its bounds hold exactly four values (west, south, east, north). */
[[nodiscard]] std::optional<ZoneBounds> archiveBounds(const ChartArchive &archive);
/** The weather zones then the regions, kept only where they overlap the archive (an edge alone does not). */
[[nodiscard]] std::vector<Choice> options(const std::vector<OfflineZone> &zones, const std::optional<ZoneBounds> &archive);
/** The rectangle of `source`: the custom one for "custom" or a choice no longer offered. */
[[nodiscard]] ZoneBounds boundsOf(const QString &source, const std::vector<Choice> &options, const ZoneBounds &custom);
/** The typed name without surrounding blanks, else the chosen zone's name, else "Zone". */
[[nodiscard]] QString zoneName(const QString &typed, const QString &source, const std::vector<Choice> &options);
/** "40,5 NM × 60 NM": east-west at the middle latitude, then north-south. */
[[nodiscard]] QString sizeText(const ZoneBounds &bounds);
/** True when both sides are at least kMinSide degrees. */
[[nodiscard]] bool wideEnough(const ZoneBounds &bounds);

/** One typed degree: a finite number in the locale ("47,25", "-4.5"); none for anything else. */
[[nodiscard]] std::optional<double> degrees(const QString &typed);
/** Why a typed rectangle cannot be cut (latitudes past ±85°, longitudes past ±180°, edges out of order); none when it can. */
[[nodiscard]] std::optional<QString> customProblem(const ZoneBounds &bounds);
/** A degree as the fields show it: up to three decimals in the locale, no grouping. */
[[nodiscard]] QString degreesText(double value);

/** The plan's tile count: the run lengths of its entries summed. */
[[nodiscard]] quint64 tileCount(const ChartExtractPlan &plan);

} // namespace ChartExtractRules
