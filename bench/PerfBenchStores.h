#pragma once

// The performance screen's stores as the performance benches make them: in a folder of the
// run's own, the server a closed loopback port, files on the thread pool.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Core/PoolWork.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QTemporaryDir>

#include <memory>

struct PerfBenchStores
{
    PerfBenchStores()
    {
        (void)AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9/"));
        auto fileThread = [](std::function<void()> work) { return PoolWork::start(std::move(work)); };
        workspace = std::make_unique<PerfWorkspaceStore>(client, Clock::shared(), folder(), fileThread);
        sessions = std::make_unique<PerfSessionsStore>(client, Clock::shared(), folder(), fileThread);
        preferences = std::make_unique<PreferencesStore>(client, Clock::shared(), root.filePath(QStringLiteral("preferences")));
        screen = std::make_unique<PerformanceScreenModel>(
            PerformanceScreenModel::Services{*workspace, *sessions, network, preferences.get()});
    }

    /** The offline store's "performance" folder of the run, where the stores keep their files. */
    [[nodiscard]] QString folder() const { return root.filePath(QStringLiteral("performance")); }

    /** Attaches the screen's stores to `vessel` (the demo without one). */
    void start(const QString &vessel)
    {
        screen->setVesselId(vessel);
        screen->start();
    }

    QTemporaryDir root;
    APIClient client;
    NetworkMonitor network;
    std::unique_ptr<PerfWorkspaceStore> workspace;
    std::unique_ptr<PerfSessionsStore> sessions;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<PerformanceScreenModel> screen;
};
