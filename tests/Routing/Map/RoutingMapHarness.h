#pragma once

#include "../Store/RoutingModelHarness.h"

#include "Engine/MapEngine.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/Wire/RtISO8601.h"

#include <memory>
#include <optional>
#include <vector>

/** One call the page received: its name and arguments. */
struct RoutingMapCall
{
    QString name;
    JSONValue arguments;
    /** The overlay id of a "setOverlay", else empty. */
    [[nodiscard]] QString overlay() const { return arguments["id"] ? arguments["id"]->asString().value_or(QString()) : QString(); }
};

/**
 * A routing store over scripted services and a routing map controller over a page-less engine
 * that records every call ("setOverlay", "fitBounds", "weather" …) and answers true.
 */
class RoutingMapFixture : public RoutingModelFixture
{
protected:
    RoutingMapFixture()
    {
        engine.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.push_back({name, std::move(arguments)});
            co_return JSONValue(true);
        });
    }

    RoutingMapController::Services mapServices()
    {
        return RoutingMapController::Services{
            time.clock(),
            [this]() -> QCoro::Task<std::optional<JSONValue>> {
                ++catalogCalls;
                if (catalogDelay > std::chrono::milliseconds(0))
                    co_await Clock::shared().sleep(catalogDelay);
                co_return catalog;
            },
            [this] { ++syncs; },
            [this](const QString &at) { seeks.push_back(at); },
            [this] { ++persists; },
            {},
        };
    }

    void makeController()
    {
        controller = std::make_unique<RoutingMapController>(engine, *model, mapServices());
    }

    /** Starts the controller on a ready page and lets its first renders and sends go out. */
    void startReady()
    {
        engine.setReady(true);
        if (!controller)
            makeController();
        controller->start();
        settle();
    }

    /** Runs the re-runs and sends posted so far. */
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            TestAsync::spin();
    }

    /** The calls received since the last take, then forgets them. */
    std::vector<RoutingMapCall> take()
    {
        settle();
        return std::exchange(calls, {});
    }

    /** The overlay ids of "setOverlay" calls, in order. */
    static std::vector<QString> overlays(const std::vector<RoutingMapCall> &log)
    {
        std::vector<QString> ids;
        for (const RoutingMapCall &call : log) {
            if (call.name == u"setOverlay")
                ids.push_back(call.overlay());
        }
        return ids;
    }

    /** The features of the last "setOverlay" of `id`; none when it was not sent. */
    static std::optional<JSONValue::Array> features(const std::vector<RoutingMapCall> &log, const QString &id)
    {
        std::optional<JSONValue::Array> found;
        for (const RoutingMapCall &call : log) {
            if (call.name == u"setOverlay" && call.overlay() == id)
                found = *(*call.arguments["data"])["features"]->asArray();
        }
        return found;
    }

    static std::vector<RoutingMapCall> named(const std::vector<RoutingMapCall> &log, const QString &name)
    {
        std::vector<RoutingMapCall> kept;
        for (const RoutingMapCall &call : log) {
            if (call.name == name)
                kept.push_back(call);
        }
        return kept;
    }

    /** A route of `count` points going east from Marseille, one every ten minutes. */
    static RtOptimizedRoute eastRoute(const QString &id, int count, RtRouteProfile profile = RtRouteProfile::sailing)
    {
        RtOptimizedRoute route;
        route.id = id;
        route.profile = profile;
        route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
        const qint64 start = RtISO8601::epochMs(route.departure).value_or(0);
        for (int i = 0; i < count; ++i) {
            RtRoutePoint point;
            point.lat = 43.2 + 0.001 * i;
            point.lon = 5.3 + 0.002 * i;
            point.time = RtISO8601::string(start + qint64(i) * 600'000);
            point.twsKn = 12;
            point.twdFromDeg = 300;
            point.cogDeg = 60;
            point.engine = (i / 50) % 2 == 1;
            route.points.push_back(point);
        }
        route.arrival = route.points.empty() ? route.departure : route.points.back().time;
        return route;
    }

    /** A catalogue whose ECMWF 0.25° model covers 2026-05-01 to 2026-05-11. */
    static JSONValue rangeCatalog()
    {
        return JSONValue::object(
            {{"catalog",
              JSONValue::object({{"snapshot", "snap-1"},
                                 {"models", JSONValue::array({JSONValue::object({{"id", "ecmwf_ifs025"},
                                                                                 {"name", "ECMWF IFS 0,25°"},
                                                                                 {"runAt", 1777593600000.0},
                                                                                 {"dataStartAt", 1777593600000.0},
                                                                                 {"endAt", 1778457600000.0},
                                                                                 {"layers", JSONValue::array({"wind"})},
                                                                                 {"available", true}})})}})}});
    }

    MapEngine engine{QStringLiteral("routing")};
    std::vector<RoutingMapCall> calls;
    std::optional<JSONValue> catalog;
    std::chrono::milliseconds catalogDelay{0};
    int catalogCalls = 0;
    int syncs = 0;
    int persists = 0;
    std::vector<QString> seeks;
    std::unique_ptr<RoutingMapController> controller;
};
