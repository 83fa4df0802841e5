#pragma once

#include "Shared/ZonePoint.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** An exclusion zone being drawn or edited on the map. Lives only in memory. */
struct ZoneDraft
{
    /** The library zone being edited; none for a new one. */
    std::optional<QString> id;
    QString name;
    QString comment;
    /** The zone list; none leaves the choice to the save. */
    std::optional<QString> listId;
    /** The corners in drawing order. */
    std::vector<ZonePoint> points;

    friend bool operator==(const ZoneDraft &, const ZoneDraft &) = default;
};
