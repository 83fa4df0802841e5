#pragma once

#include "PerfWorkspaceStoreFixture.h"

#include "Core/NetworkMonitor.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"
#include "Support/ThemedScene.h"

#include <QtCore/QSettings>

/**
 * A performance screen's tab offscreen in one theme over the workspace store on the stand-in
 * server: the screen's services, the tab chosen in the device setting for the test's time.
 */
class PerfScreenViewTest : public PerfStoreServerTest, public testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    explicit PerfScreenViewTest(QString tab)
        : m_tab(std::move(tab))
    {
    }
    void SetUp() override
    {
        PerfStoreServerTest::SetUp();
        QSettings().setValue(QLatin1String(PerformanceScreenModel::kTabKey), m_tab);
        m_scene.setUp(GetParam().preference);
        preferences.setSettings({});
    }
    void TearDown() override
    {
        m_scene.tearDown();
        QSettings().remove(QLatin1String(PerformanceScreenModel::kTabKey));
    }

    QString m_tab;
    TestQuick::ThemedScene m_scene;
    PreferencesStore preferences{client, Clock::shared(), CacheFile::dataFolder(QStringLiteral("perf-view-") + m_tab)};
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerformanceScreenModel::Services services{store, sessions, NetworkMonitor::shared(), &preferences};
};
