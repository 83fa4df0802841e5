/*
 * Reads and edits three linked preferences that together decide which KPIs the bar shows and in
 * what order. barKeys() completes the stored order from the catalogue, then filters it by the
 * hidden list and the targets. Removing and docking are counterparts: a KPI shown in both places
 * loses its bar half and gets it back, while one shown in the bar alone is hidden and later made
 * visible again. Functions that edit read the current lists first and write back whole values.
 */
#include "Navigation/KpiBarSettings.h"

#include "Kpis/KpiCatalog.h"
#include "Kpis/KpiSettings.h"
#include "Shared/PreferencesStore.h"

namespace {

const QString kBarTargetsKey = QStringLiteral("kpiDisplayTargets");
const QString kBarOrderKey = QStringLiteral("kpiOrder");
const QString kBarHiddenKey = QStringLiteral("hiddenKpis");

QString targetOf(const QMap<QString, QString> &targets, const QString &key)
{
    return targets.value(key, QStringLiteral("both"));
}

void storeTargets(PreferencesStore &preferences, const QMap<QString, QString> &targets)
{
    JSONValue::Object object;
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        object.emplace(it.key(), JSONValue(it.value()));
    // The complete settings are copied and one key is replaced, so the other preferences survive
    // setSettings().
    PreferencesStore::Settings settings = preferences.settings();
    settings.insert_or_assign(kBarTargetsKey, JSONValue(std::move(object)));
    preferences.setSettings(std::move(settings));
    preferences.scheduleSave();
}

QStringList catalogueIds()
{
    QStringList ids;
    for (const KpiDefinition &definition : KpiCatalog::all())
        ids.append(definition.id);
    return ids;
}

/**
 * The stored order completed with the catalogue KPIs it lacks: an order saved before a KPI
 * existed, or one written by a single dock, must not keep the others out of the bar.
 */
QStringList completedOrder(const PreferencesStore &preferences)
{
    QStringList list = KpiBarSettings::order(preferences);
    for (const QString &id : catalogueIds()) {
        if (!list.contains(id))
            list.append(id);
    }
    return list;
}

} // namespace

namespace KpiBarSettings {

QMap<QString, QString> targets(const PreferencesStore &preferences)
{
    QMap<QString, QString> map;
    const auto found = preferences.settings().find(kBarTargetsKey);
    if (found == preferences.settings().end())
        return map;
    if (const JSONValue::Object *object = found->second.asObject()) {
        for (const auto &[key, value] : *object) {
            if (const std::optional<QString> text = value.asString())
                map.insert(key, *text);
        }
    }
    return map;
}

QStringList hidden(const PreferencesStore &preferences)
{
    return KpiSettings::readHidden(preferences.settings());
}

QStringList order(const PreferencesStore &preferences)
{
    return preferences.strings(kBarOrderKey);
}

bool isWidget(const QString &key)
{
    return key.startsWith(u"widget_");
}

QStringList barKeys(const PreferencesStore &preferences)
{
    const QStringList hiddenKeys = hidden(preferences);
    const QMap<QString, QString> map = targets(preferences);
    QStringList keys;
    for (const QString &id : completedOrder(preferences)) {
        if (!hiddenKeys.contains(id) && targetOf(map, id) != u"dashboard")
            keys.append(id);
    }
    return keys;
}

void setOrder(PreferencesStore &preferences, const QStringList &keys)
{
    // Keys missing from the caller's list keep their relative order at the end: a stored a, b, c,
    // d with keys c, a becomes c, a, b, d. A caller that passes just the visible KPIs therefore
    // does not lose the place of the others altogether.
    QStringList list = keys;
    for (const QString &id : order(preferences)) {
        if (!keys.contains(id))
            list.append(id);
    }
    preferences.set(kBarOrderKey, list);
}

void removeFromBar(PreferencesStore &preferences, const QString &key)
{
    QMap<QString, QString> map = targets(preferences);
    // A KPI shown in both places must stay on the dashboard, so its target changes and the hidden
    // list is left alone. Widgets skip this branch whatever their target.
    if (targetOf(map, key) == u"both" && !isWidget(key)) {
        map.insert(key, QStringLiteral("dashboard"));
        storeTargets(preferences, map);
        return;
    }
    QStringList hiddenKeys = hidden(preferences);
    if (hiddenKeys.contains(key))
        return;
    hiddenKeys.append(key);
    preferences.set(kBarHiddenKey, hiddenKeys);
}

void dockIntoBar(PreferencesStore &preferences, const QString &key, const std::optional<QString> &before)
{
    QStringList hiddenKeys = hidden(preferences);
    QMap<QString, QString> map = targets(preferences);
    // This test needs the hidden list as it was before the key is taken out below. A hidden KPI
    // returns to the bar alone; one with target "bar" or "both" that is not hidden keeps its
    // target.
    if (hiddenKeys.contains(key))
        map.insert(key, QStringLiteral("bar"));
    else if (targetOf(map, key) == u"dashboard")
        map.insert(key, QStringLiteral("both"));

    QStringList list = completedOrder(preferences);
    // Removing the key before looking up the position avoids a duplicate and keeps the index
    // right. Docking a before c in a, b, c gives b, c, then index 1, then b, a, c; an index taken
    // earlier would be 2 and put a last.
    list.removeAll(key);
    const qsizetype at = before ? list.indexOf(*before) : -1;
    // An absent `before`, or one equal to the key just removed, gives -1 and so the end of the
    // list.
    list.insert(at < 0 ? list.size() : at, key);
    preferences.set(kBarOrderKey, list);

    hiddenKeys.removeAll(key);
    preferences.set(kBarHiddenKey, hiddenKeys);
    storeTargets(preferences, map);
}

} // namespace KpiBarSettings
