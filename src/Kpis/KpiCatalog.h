#pragma once

#include "Kpis/KpiDefinition.h"

#include <QtCore/QStringView>

#include <optional>
#include <vector>

/** The short descriptions of every KPI, for pickers and settings. Pure reads of the KPI table. */
namespace KpiCatalog {

/** One definition per KPI, in table order. */
[[nodiscard]] std::vector<KpiDefinition> all();
/** The definition of the KPI `id`; none for an id the table lacks. */
[[nodiscard]] std::optional<KpiDefinition> definition(QStringView id);

} // namespace KpiCatalog
