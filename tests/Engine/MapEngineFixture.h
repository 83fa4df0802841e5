#pragma once

#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <memory>

/**
 * A map engine on the real map page in an offscreen web engine (no WebGL there: the page runs
 * without drawing), in virtual time so no call limit passes while the page loads for real.
 */
class MapEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** An engine of the map page on the program's origin. */
    std::unique_ptr<MapEngine> makeEngine(const QString &name = QStringLiteral("test"));
    /** Runs script in the engine's page and waits for it. */
    static void runScript(MapEngine &engine, const QString &script);
    /** What the page holds: "init", "config", "overlays", "received". */
    static JSONValue pageState(MapEngine &engine);
    /** Names of the commands the page received, in order. */
    static QStringList received(MapEngine &engine);
    /** What the page says of its charts once it has read the catalogue `reloads` times. */
    static JSONValue chartsAfter(MapEngine &engine, double reloads);

    TestAsync::VirtualTime time;
    NetworkMonitor network;
    QList<QUrl> opened;
};
