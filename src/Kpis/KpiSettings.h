#pragma once

#include "Shared/PreferencesStore.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The user's KPI choices as read from the account preferences: order, KPIs switched off,
 * where each one shows, colours, the windows of calculated KPIs and of trends, the VMC
 * target bearing and two settings of the telemetry charts. Rebuilt from the preferences on
 * every read and never written back; a missing key or a value of another JSON kind gives
 * the default. Identifiers outside the KPI table are carried as stored.
 */
struct KpiSettings
{
    QStringList kpiOrder;
    QStringList hiddenKpis;
    /** "bar", "dashboard" or "both"; a KPI without an entry shows on both. */
    QHash<QString, QString> displayTargets;
    /** "#rrggbb" as stored, over the default colours. */
    QHash<QString, QString> colors;
    /** At least 1. */
    double calculatedWindowMinutes = 10;
    /** At least 0.25. */
    double trendWindowMinutes = 1;
    /** Degrees, as stored. */
    double vmgTargetBearing = 0;
    /** 1 to 3. */
    int analyticsGraphsPerRow = 2;
    /** Seconds, at least 1. */
    double analyticsMinTimeStep = 1;

    /** Every KPI in table order, 19 of them shown, the default colours. Built once. */
    [[nodiscard]] static const KpiSettings &defaults();
    /** The settings held in a preferences dictionary. */
    [[nodiscard]] static KpiSettings read(const PreferencesStore::Settings &settings);
    /**
     * "hiddenKpis" of a preferences dictionary: its text elements; the default hidden list when
     * the key is missing; nothing hidden when it holds another value. Every reader of the key
     * goes through it, so the map's column, the dashboard and the settings agree.
     */
    [[nodiscard]] static QStringList readHidden(const PreferencesStore::Settings &settings);
    /** The settings of the store's current preferences. */
    [[nodiscard]] static KpiSettings of(const PreferencesStore &store) { return read(store.settings()); }

    /**
     * The colour of a KPI: a 7-character override as it is; else the stored colour, unless it
     * is the KPI's former default (any case), which gives the current default; else the
     * default colour, else "#5ea7f7".
     */
    [[nodiscard]] QString colorHex(const QString &id, const std::optional<QString> &override = std::nullopt) const;
    /**
     * The KPIs of a dashboard page that follows the settings: the stored order (known
     * identifiers, repeats kept), then the rest of the table; without those hidden, shown on
     * the bar only, dials, and waypoint KPIs unless the boat has a waypoint target.
     */
    [[nodiscard]] QStringList dashboardKpis(bool hasWaypointTarget) const;

    friend bool operator==(const KpiSettings &, const KpiSettings &) = default;
};
