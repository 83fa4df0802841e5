/*
 * Derives the safety depth and converts the layer groups between the settings' own map, JSON and
 * the variant map behind the `visible` property.
 */
#include "Navigation/NavMarineChartSettings.h"

#include "Core/JSONEncode.h"

#include <cmath>

double NavMarineChartSettings::safetyDepth() const
{
    // each figure that is negative or no number counts as nothing, not the whole sum
    const auto metres = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    // A draft of 1.84 and a margin of 0.7 make 2.54, which rounds to 2.5; a NaN draft leaves the
    // margin's 0.7.
    return std::round((metres(draft) + metres(margin)) * 10) / 10;
}

JSONValue NavMarineChartSettings::visibleJSON() const
{
    JSONValue::Object groups;
    for (const auto &[name, shown] : visible)
        groups[name] = shown;
    return JSONValue(std::move(groups));
}

QVariantMap NavMarineChartSettings::visibleMap() const
{
    QVariantMap groups;
    for (const auto &[name, shown] : visible)
        groups.insert(name, shown);
    return groups;
}

void NavMarineChartSettings::setVisibleMap(const QVariantMap &groups)
{
    // Cleared first, so a group absent from `groups` disappears and does not keep its default.
    visible.clear();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // The type is checked because `toBool` would also convert numbers and text.
        if (it.value().typeId() == QMetaType::Bool)
            visible[it.key()] = it.value().toBool();
    }
}

NavMarineChartSettings NavMarineChartSettings::decode(const JSONDecode::Object &o)
{
    NavMarineChartSettings settings;
    settings.draft = o.required<double>("draft");
    settings.margin = o.required<double>("margin");
    settings.visible = o.required<std::map<QString, bool>>("visible");
    return settings;
}

JSONValue NavMarineChartSettings::toJSON() const
{
    // The keys must match those in `decode`, which requires all of them.
    return JSONEncode::object({{"draft", draft}, {"margin", margin}, {"visible", visible}});
}
