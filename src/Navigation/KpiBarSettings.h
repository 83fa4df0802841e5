#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class PreferencesStore;

/**
 * The instrument bar's KPI list over the account preferences "kpiDisplayTargets" (KPI id to
 * "bar", "dashboard" or "both"; no entry counts as "both"), "kpiOrder" and "hiddenKpis", which
 * the indicators settings and the dashboard share. No state: every call reads the preferences
 * again; each edit writes in one go and the store saves it shortly after. Main thread only.
 */
namespace KpiBarSettings {

/** "kpiDisplayTargets" with its text entries only; empty when it is no object. */
[[nodiscard]] QMap<QString, QString> targets(const PreferencesStore &preferences);
/** "hiddenKpis" as the indicators settings and the dashboard read it (KpiSettings::readHidden). */
[[nodiscard]] QStringList hidden(const PreferencesStore &preferences);
/** "kpiOrder" as stored, with no default. */
[[nodiscard]] QStringList order(const PreferencesStore &preferences);
/** True for the bar's dial widgets, whose ids begin with "widget_". */
[[nodiscard]] bool isWidget(const QString &key);
/**
 * The KPIs of the bar in order: the stored order followed by the catalogue KPIs it lacks, in
 * catalogue order, without those hidden or shown on the dashboard only. Ids unknown to the
 * catalogue and repeats of the stored order stay.
 */
[[nodiscard]] QStringList barKeys(const PreferencesStore &preferences);
/** Stores an order that starts with `keys`, followed by the rest of the current order. */
void setOrder(PreferencesStore &preferences, const QStringList &keys);
/** Takes a KPI out of the bar: "both" becomes "dashboard", anything else (and a widget) is hidden. */
void removeFromBar(PreferencesStore &preferences, const QString &key);
/**
 * Puts a KPI into the bar before `before` (at the end when none or not in the order): a hidden
 * one becomes "bar" and visible, a dashboard-only one "both".
 */
void dockIntoBar(PreferencesStore &preferences, const QString &key, const std::optional<QString> &before);

} // namespace KpiBarSettings
