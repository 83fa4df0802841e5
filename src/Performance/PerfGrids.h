#pragma once

#include "Performance/PerfModels.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

/**
 * Polars and sail charts as text grids: a header line "TWA/TWS" with the wind speeds, then one
 * line per wind angle. Read the ways other programs write them (";", tab, "," or runs of spaces
 * between fields, CR LF line ends, a byte order mark, "#" and "//" comments, decimal commas);
 * written with tabs and LF. Failures throw PerfError with the French text shown to the user.
 */
namespace PerfMath {

/** The non-comment lines cut into trimmed fields; at least 3 rows. Throws for a text over 2,000,000 units or with fewer lines. */
[[nodiscard]] std::vector<QStringList> readTable(const QString &text);

/** The header's corner field: TWA, TWA/TWS, twa_tws, TWA-TWS, TWA\TWS, Angle… in any case. */
[[nodiscard]] bool headerMatches(const QString &field);

/** A number of a grid cell: empty is missing (NaN, never 0); a decimal comma reads as a point. */
[[nodiscard]] double numberCell(const QString &field);

/** C-locale decimal syntax only (sign, digits, point, exponent); empty reads as 0, anything else as NaN; beyond doubles ±Infinity. */
[[nodiscard]] double jsNumber(const QString &text);

/** A validated polar named after `filename` without its extension, its source "Import · " and the file name. */
[[nodiscard]] PerfPolar parsePolar(const QString &text, const QString &filename);

/** The ".pol" text: axes by js(), speeds with two decimals, tabs, LF, no final line feed. */
[[nodiscard]] QString exportPolar(const PerfPolar &polar);

/** A chart read against the polar's axes, its sails the codes met (default colours, else the import palette). */
[[nodiscard]] PerfSailChart parseSailChart(const QString &text, const PerfPolar &polar);

/** The ".sail" text: codes joined by "|", "-" for a cell without a sail. */
[[nodiscard]] QString exportSailChart(const PerfPolar &polar, const PerfSailChart &chart);

} // namespace PerfMath
