#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

/** The short description of a KPI offered in pickers and settings. */
struct KpiDefinition
{
    QString id;
    QString label;
    /** The table's unit, with "°" for degrees. */
    QString unit;
    QString group;

    friend bool operator==(const KpiDefinition &, const KpiDefinition &) = default;
};

/** Hash over the four texts, consistent with equality. */
[[nodiscard]] inline size_t qHash(const KpiDefinition &definition, size_t seed = 0) noexcept
{
    return qHashMulti(seed, definition.id, definition.label, definition.unit, definition.group);
}
