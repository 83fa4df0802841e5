#pragma once

#include "Core/APIClient.h"
#include "Engine/MapEngine.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** A route of `count` points heading east from (47, -4), one point every 0.1° and every hour. */
[[nodiscard]] ActiveNavigationRoute eastboundRoute(const QString &id, int count, qint64 startMs = 1'700'000'000'000);

/** A page-less engine that records every "setOverlay" it is sent. */
class RecordingEngine
{
public:
    explicit RecordingEngine(const QString &name = QStringLiteral("map"));
    MapEngine engine;
    /** Overlay ids in the order sent. */
    QStringList sent;
    /** The last collection sent per overlay id. */
    std::map<QString, JSONValue> data;
    /** Runs once, inside the page call of the overlay named. */
    std::function<void(const QString &overlay)> onSend;
    /** Posts an event as the page would. */
    void post(const QString &type, JSONValue::Object body);
};

/**
 * A navigation store nobody is signed in to (it never syncs), the route state and the layer
 * over it, a boat, in virtual time; settings and caches are the test process's own.
 */
class NavLayerFixture : public ::testing::Test
{
protected:
    NavLayerFixture();
    ~NavLayerFixture() override;

    /** Runs the event loop until every render asked for has run. */
    static void flush();
    void addWaypoint(const QString &id, double lat, double lng, bool active = false);
    void addZone(const QString &id, const QString &name);

    TestAsync::VirtualTime time;
    APIClient client{Clock::shared()};
    std::unique_ptr<NavDataStore> store;
    BoatState boat;
    std::vector<std::pair<QString, JSONValue>> relaunchCalls;
    std::unique_ptr<NavRouteState> routes;
    std::unique_ptr<NavDataLayer> layer;
};
