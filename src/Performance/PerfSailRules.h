#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfPolarMath.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The rules of the sail chart editor: painting the grid, a new sail's code and colour, the
 * best-VMG frames, the active preset, renames and the export's name. Pure: any thread.
 */
namespace PerfSailRules {

/** What a new sail may count at most, and the source a painted chart names. */
inline constexpr size_t kMaxSails = 12;
inline constexpr qsizetype kMaxCodeLength = 20;
inline constexpr qsizetype kMaxCellCodes = 3;
inline const QString kPaintedSource = QStringLiteral("Sailchart personnalisé");
inline const QString kUnknownColor = QStringLiteral("#64748b");
inline const QString kCodeRefused = QStringLiteral("Choisissez un code unique de 1 à 20 caractères (12 voiles maximum).");
/** The rename target that names the chart itself. */
inline const QString kChartTarget = QStringLiteral("__chart");

/** The tool: "Peindre", with alternatives or not, or "Effacer". */
struct Tool
{
    bool erase = false;
    bool alternate = false;
};

/** The painting sail: the first whose code is `brush`, else the first sail, else none. */
[[nodiscard]] const PerfSail *selected(const PerfSailChart &chart, const QString &brush);
/**
 * The chart with every stored cell of `column` (every column when absent) and `row` (every row
 * when absent) painted with the tool and `sail`, the others copied; its source "Sailchart
 * personnalisé" whatever changed.
 */
[[nodiscard]] PerfSailChart band(const PerfSailChart &chart, std::optional<int> column, std::optional<int> row, const PerfSail *sail,
                                 Tool tool);
/** The code of a new sail typed as `typed`, trimmed; none when refused (its characters, its length, taken, or the wardrobe full). */
[[nodiscard]] std::optional<QString> newSailCode(const QString &typed, const PerfSailChart &chart);
/** The colour of the sail added after `count` sails. */
[[nodiscard]] QString newSailColor(size_t count);
/** The chart with a sail of `code` appended, named after it and coloured by its position. */
[[nodiscard]] PerfSailChart withSail(const PerfSailChart &chart, const QString &code);
/**
 * The colour a code is drawn in: the stored colour of its sail when it is a colour text
 * ("#rrggbb"), else the palette colour of the sail's position; "#64748b" for a code no sail has.
 */
[[nodiscard]] QString colorOf(const PerfSailChart &chart, const QString &code);
/** The rows of `twa` nearest to the upwind and downwind targets (the lower index on a tie); at most two, none without targets. */
[[nodiscard]] std::vector<int> framedRows(const std::vector<double> &twa, const PolarTargets &targets);

/** One preset of "Jeux de voiles". */
struct Preset
{
    QString id;
    QString name;
    QString detail;
    std::vector<QString> sails;
};
[[nodiscard]] const std::vector<Preset> &presets();
/** The first preset whose codes are exactly the chart's sails' (in any order); none when no preset matches. */
[[nodiscard]] const Preset *activePreset(const PerfSailChart &chart);
/** The chart after the rename dialog: the chart's name (100 characters) for kChartTarget, else the sail's (40 characters, not blank). */
[[nodiscard]] PerfSailChart renamed(const PerfSailChart &chart, const std::optional<QString> &target, const QString &draft);
/** The export's proposed name: the polar's name, cleaned of path separators and control characters, and ".sail". */
[[nodiscard]] QString exportName(const QString &polarName);

} // namespace PerfSailRules
