#pragma once

// What the analysis model reads around it, for the area's tests: a selected vessel, device
// settings, account preferences, a cache folder and local samples, all in the test's hands.
#include "Analytics/AnalyticsModel.h"
#include "Analytics/AnalyticsScreenModel.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Kpis/KpiSettings.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

/** What the model reads around it: a selected vessel, device settings, a cache folder, local samples. */
struct AnalyticsWorld
{
    explicit AnalyticsWorld(APIClient &client, Clock &clock) : client(client), clock(clock) {}

    AnalyticsModel::Services services()
    {
        AnalyticsModel::Services s;
        s.api = &client;
        s.clock = &clock;
        s.selectedVesselId = [this] { return vessel; };
        // the newest model is the one told; one that is gone is never called
        s.watchVessel = [this](QObject *receiver, std::function<void()> changed) {
            vesselChanged = [alive = QPointer<QObject>(receiver), changed = std::move(changed)] {
                if (alive)
                    changed();
            };
        };
        s.activateKpis = [this] { ++activations; };
        s.localSamples = [this] { return local; };
        s.minTimeStep = [this] { return KpiSettings::read(prefs).analyticsMinTimeStep; };
        s.positionSource = [] { return QStringLiteral("auto"); };
        s.deviceValue = [this](const QString &key) { return settings.value(key); };
        s.setDeviceValue = [this](const QString &key, const QVariant &value) { settings.insert(key, value); };
        s.cacheFolder = cache.path() + QStringLiteral("/caches");
        return s;
    }

    /** The screen's options over `prefs`, read by the KPI settings' rules. */
    AnalyticsScreenModel::Options options()
    {
        AnalyticsScreenModel::Options o;
        o.graphsPerRow = [this] { return KpiSettings::read(prefs).analyticsGraphsPerRow; };
        o.minTimeStep = [this] { return KpiSettings::read(prefs).analyticsMinTimeStep; };
        o.set = [this](const QString &key, double value) {
            prefs[key] = JSONValue(value);
            ++saves;
            if (prefsChanged)
                prefsChanged();
        };
        o.watch = [this](QObject *receiver, std::function<void()> changed) {
            prefsChanged = [alive = QPointer<QObject>(receiver), changed = std::move(changed)] {
                if (alive)
                    changed();
            };
        };
        return o;
    }

    void setPref(const QString &key, JSONValue value)
    {
        prefs[key] = std::move(value);
        if (prefsChanged)
            prefsChanged();
    }

    void selectVessel(std::optional<QString> id)
    {
        vessel = std::move(id);
        if (vesselChanged)
            vesselChanged();
    }

    APIClient &client;
    Clock &clock;
    QTemporaryDir cache;
    QHash<QString, QVariant> settings;
    std::optional<QString> vessel;
    std::function<void()> vesselChanged;
    std::vector<KpiSample> local;
    int activations = 0;
    PreferencesStore::Settings prefs;
    std::function<void()> prefsChanged;
    int saves = 0;
};
