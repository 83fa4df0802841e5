/*
 * Copies the KPI table's rows into short definitions, and finds one by id in a list built afresh
 * on each call.
 */
#include "Kpis/KpiCatalog.h"

#include "Core/Fmt.h"
#include "Kpis/KpiSpecs.h"

#include <algorithm>

std::vector<KpiDefinition> KpiCatalog::all()
{
    std::vector<KpiDefinition> definitions;
    definitions.reserve(KpiSpecs::all().size());
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // The table writes degrees as "deg"; the definitions carry the sign instead.
        const QString unit = spec.unit == u"deg" ? QStringLiteral("°") : spec.unit;
        definitions.push_back({spec.id, spec.label, unit, spec.group});
    }
    return definitions;
}

std::optional<KpiDefinition> KpiCatalog::definition(QStringView id)
{
    const std::vector<KpiDefinition> definitions = all();
    const auto found =
        std::find_if(definitions.begin(), definitions.end(), [id](const KpiDefinition &d) { return d.id == id; });
    // Copied out, as the list dies with this call.
    return found == definitions.end() ? std::nullopt : std::optional(*found);
}
