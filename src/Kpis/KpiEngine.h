#pragma once

#include "Kpis/KpiCompose.h"
#include "Kpis/KpiDisplay.h"
#include "Kpis/KpiSample.h"
#include "Kpis/KpiSettings.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class BoatDataStore;
class Clock;
class KpiHistory;
class MobTargetStore;
class NavDataStore;
class PolarProvider;
class PreferencesStore;
class TelemetryStore;
class UiStateSync;

/**
 * The one place screens get the KPIs of the selected vessel from: starts the vessel's KPI
 * history, polar and synced UI state when the vessel changes, builds the current sample from
 * the merged boat state, the waypoint target and the navigation towards it, and hands out
 * each KPI's display. Displays are kept until something they are made of changes (the boat
 * state, its recent history, the KPI history, the polar, the preferences, the navigation
 * data, the plotter's waypoint, the fix); changes are gathered into one renewal and one
 * displaysChanged() per turn of the event loop, and at most one per kNotifyInterval on the
 * clock: a change after a quiet spell is told at once, those that follow within the interval
 * are told together at its end, so the screens redraw a few times a second however fast the
 * feed talks, and always end on the latest data. Main thread only.
 */
class KpiEngine : public QObject
{
    Q_OBJECT

public:
    /** The shortest time between two displaysChanged(). */
    static constexpr std::chrono::milliseconds kNotifyInterval{250};

    /** What the engine reads; a null pointer is the program's instance. */
    struct Services
    {
        TelemetryStore *telemetry = nullptr;
        BoatDataStore *local = nullptr;
        NavDataStore *nav = nullptr;
        PreferencesStore *preferences = nullptr;
        KpiHistory *history = nullptr;
        PolarProvider *polar = nullptr;
        UiStateSync *uiState = nullptr;
        /** Dates the sample of a boat state that has no date of its own. */
        Clock *clock = nullptr;
        /** The id of the selected vessel; the signed-in account's selection when empty. */
        std::function<std::optional<QString>()> selectedVessel;
        /** The man-overboard target, which outranks the GOTO and the routes while an alert lasts. */
        MobTargetStore *mob = nullptr;
    };

    explicit KpiEngine(Services services, QObject *parent = nullptr);
    ~KpiEngine() override;

    /** The program's engine over the program's stores, reset at each sign-out and change of vessel. */
    [[nodiscard]] static KpiEngine &shared();

    /** Starts the KPI history, the polar and the synced UI state when the selected vessel changed. */
    void activate();
    /**
     * The selected vessel changed: once a screen has activated the engine, the new selection
     * is served at once, not at the next screen's appearance. The screens of a start or a
     * sign-in are made with the account, before its vessel is selected; without this they
     * would be served the local states alone until another screen appeared.
     */
    void followSelection();
    /**
     * Forgets the vessel served and the displays, and stops the KPI history and the polar, with
     * their requests and reloads (sign-out, change of vessel).
     */
    void reset();
    [[nodiscard]] const std::optional<QString> &activeVessel() const { return m_activeVessel; }

    /**
     * The sample of the merged boat state, at the state's date (the clock's now when it has
     * none); none while the state holds nothing to show.
     */
    [[nodiscard]] std::optional<KpiSample> current() const;
    [[nodiscard]] std::optional<KpiWaypointTarget> waypointTarget() const;
    [[nodiscard]] std::optional<KpiWaypointNavigation> waypoint() const;
    /** The KPI settings of the preferences, read afresh. */
    [[nodiscard]] KpiSettings settings() const;
    /** Whether the current position comes with a valid fix, by where the position came from. */
    [[nodiscard]] std::optional<bool> gpsFix() const;

    /**
     * The display of one KPI for the current sample, kept until its data changes; a value
     * measured longer ago than ReadingAge::kStaleAfter carries its age, renewed as it grows.
     */
    [[nodiscard]] KpiDisplay display(const QString &id);
    /**
     * How long ago the current readings were measured, once they are older than
     * ReadingAge::kStaleAfter ("il y a 2 min"); none while they are fresh or there are none.
     */
    [[nodiscard]] std::optional<QString> readingsAge();
    /** The KPI history and the inputs its samples are read with, as of the current renewal. */
    struct HistoryView
    {
        std::span<const KpiSample> samples;
        KpiValueInputs inputs;
        /**
         * The same from one view to the next while the history only grew at its end and its
         * samples read the same: a reader may keep what it read of the older samples.
         */
        quint64 version = 0;
    };
    /** The history the displays are made from; the view stays valid until the data changes. */
    [[nodiscard]] HistoryView history();
    /** The display as a map for QML views (texts, "trend" and "side" as raw words, colour). */
    Q_INVOKABLE QVariantMap displayMap(const QString &id);
    /** How many times the displays were renewed: for tests and measures. */
    [[nodiscard]] quint64 renewals() const { return m_renewals; }

Q_SIGNALS:
    /** The data behind the displays changed; at most once per turn of the event loop and per kNotifyInterval. */
    void displaysChanged();

private:
    void markStale();
    void renew();
    void notifyDisplays();
    /** Asks for a renewal at the next moment the readings' age changes what the displays say. */
    void followReadingsAge();

    Services m_services;
    std::optional<QString> m_activeVessel;
    /** A screen has activated the engine: it follows the selected vessel from then on. */
    bool m_activated = false;
    bool m_stale = true;
    bool m_notifyPosted = false; ///< a displaysChanged() waits in the event loop
    std::optional<qint64> m_notifyDueMs; ///< monotonic time a displaysChanged() is due on the clock
    std::optional<qint64> m_lastNotifyMs; ///< monotonic time of the last displaysChanged()
    quint64 m_renewals = 0;
    /** The age the displays of this renewal carry; none while the readings are fresh. */
    std::optional<QString> m_readingsAge;
    /** Wall time in epoch ms at which a check of the readings' age is due. */
    std::optional<qint64> m_ageCheckDueMs;
    // What the displays of one renewal are made of.
    KpiSettings m_settings;
    std::optional<KpiSample> m_current;
    KpiDisplayInputs m_inputs;
    KpiHistoryColumns m_columns;
    quint64 m_columnsRebuild = 0;
    quint64 m_historyVersion = 0;
    /** The polar or the sail chart changed since the last renewal. */
    bool m_readingChanged = false;
    QHash<QString, KpiDisplay> m_cache;
};
