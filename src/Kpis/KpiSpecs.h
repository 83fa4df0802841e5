#pragma once

#include "Kpis/KpiSpec.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <vector>

/**
 * The table of the 63 KPIs with their default and legacy colours. The constants are built
 * once, on first use (texts resolved in the locale current then), and read-only afterwards:
 * any thread may read them.
 */
namespace KpiSpecs {

/** Every row, in table order. */
[[nodiscard]] const std::vector<KpiSpec> &all();
/** Every row by identifier. */
[[nodiscard]] const QHash<QString, KpiSpec> &byId();
/** The identifiers of `all()`, in order. */
[[nodiscard]] QStringList allIds();
/** "#rrggbb" (lower case) of every row but the three dials. */
[[nodiscard]] const QHash<QString, QString> &defaultColors();
/** Former defaults: a stored colour equal to one (ignoring case) counts as no choice. */
[[nodiscard]] const QHash<QString, QString> &legacyColors();
/** The rows without a dial kind, in table order. */
[[nodiscard]] std::vector<KpiSpec> valueCatalog();
/** Whether the KPI can be drawn as a chart series: a number read from the samples (or `twa`). */
[[nodiscard]] bool chartable(QStringView id);

} // namespace KpiSpecs
