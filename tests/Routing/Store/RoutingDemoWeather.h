/*
 * Stands in for the web page behind the shared map engine, so that routing tests can run the real
 * native routing services on known weather. The constructor fixes the run time, marks the engine
 * ready, gives it the scripted page and then installs the services; the destructor takes both away
 * again. While the object lives, a page call for the catalogue or a grid is answered from the
 * private builders, and the run time ties the catalogue to the passage that preparePassage fills
 * in. The engine is shared, so the object has to outlive the calculations that use it.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Service/RoutingNativeServices.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QStringList>
#include <QtCore/QUuid>

/**
 * The services engine without a page, answering the routing services with the weather router
 * over a scripted page: a catalogue of two wind models (the ECMWF and GFS layers, hourly) and
 * steady grids, a 14 kn north-westerly for the first and an 18 kn westerly for the second.
 * Removes the native services and the page when it ends.
 */
class RoutingDemoWeather
{
public:
    static constexpr qint64 kHourMs = 3'600'000;

    explicit RoutingDemoWeather(Clock &clock)
        : m_engine(MapEngine::services())
    {
        /* The division drops the remainder, so a clock at 14:20 UTC gives a run at 12:00 UTC. The
           catalogue and the passage's departure both start from this value. */
        m_runAtMs = clock.epochMs() / (6 * kHourMs) * (6 * kHourMs);
        m_engine.setReady(true);
        /* The callback keeps a pointer to this object, which is why the destructor has to replace
           it. */
        m_engine.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            if (name == u"weatherCatalog")
                co_return catalog();
            /* Any other page call gets a refusal in the same ok/error envelope, not an exception. */
            if (name != u"weatherGrid")
                co_return JSONValue::object({{"ok", false}, {"error", QStringLiteral("Service indisponible.")}});
            co_return grid(arguments);
        });
        RoutingNativeServices::install(m_engine);
    }
    ~RoutingDemoWeather()
    {
        /* An empty handler is registered over each name, so the shared engine keeps none of these
           services for the next test. */
        for (const char *name : {"route", "bestStart", "routingBoats", "weatherModelUpdates", "geocode", "routingOfflineStatus"})
            m_engine.registerNative(QString::fromLatin1(name), {});
        m_engine.setPageCall({});
    }
    /* A copy would clear the engine's services and page when it ended, while the first object
       still needed them. */
    RoutingDemoWeather(const RoutingDemoWeather &) = delete;
    RoutingDemoWeather &operator=(const RoutingDemoWeather &) = delete;

    /** The run both models give: the start of the current six hours. */
    [[nodiscard]] qint64 runAtMs() const { return m_runAtMs; }
    /** A boat the router knows. */
    [[nodiscard]] static QString boat() { return RouterPolars::routingBoats().front().id; }

    /** A routing store's services that route through the program's routing service and read nothing else. */
    [[nodiscard]] static RoutingModel::Services storeServices()
    {
        /* The entries are matched by position with the members of Services, so a member added or
           moved there has to be followed here. The boat state, waypoint library and telemetry come
           back empty. */
        return RoutingModel::Services{
            Clock::shared(),
            [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); },
            [] { return WaypointLibrary(); },
            {}, {}, {}, {}, {},
            [] { return BoatState(); },
            [] { return std::optional<TelemetryPoint>(); },
            [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
            [] { return false; },
            [] { return std::optional<QString>(); },
            [] { return std::optional<QString>(); },
            {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
        };
    }

    /** Groix to Le Palais an hour after the run, sail only, 15-minute isochrones, both models. */
    void preparePassage(RoutingModel &model) const
    {
        /* The departure falls one hour into the 72 the catalogue announces, so 71 hours of
           forecast remain for the passage. The presets are read, changed and set back whole, which
           keeps the settings not named here. */
        model.setOrigin({47.60, -3.50, QStringLiteral("Groix")}, false);
        model.setDestination({47.30, -3.05, QStringLiteral("Le Palais")}, false);
        model.departure.set(QDateTime::fromMSecsSinceEpoch(m_runAtMs + kHourMs));
        RoutingUserPresets presets = model.settings();
        presets.boat = boat();
        presets.propulsionMode = RoutingPropulsionMode::sail;
        presets.isochroneIntervalMinutes = 15;
        /* These are the form's ids; the catalogue lists its models as ecmwf_ifs025 and
           ncep_gfs_global. */
        presets.selectedWeatherModels = {QStringLiteral("ecmwf_ifs"), QStringLiteral("gfs")};
        model.setSettings(presets);
    }

private:
    /* Times go out as doubles holding epoch milliseconds, which a double represents exactly at
       this size. */
    JSONValue model(const char *id) const
    {
        return JSONValue::object({{"id", QString::fromLatin1(id)},
                                  {"resolution", QStringLiteral("0,25°")},
                                  {"runAt", double(m_runAtMs)},
                                  {"nextRunAt", double(m_runAtMs + 6 * kHourMs)},
                                  {"startAt", double(m_runAtMs)},
                                  {"endAt", double(m_runAtMs + 72 * kHourMs)},
                                  {"stepSeconds", 3600},
                                  {"fresh", true}});
    }
    JSONValue catalog() const
    {
        const JSONValue models = JSONValue::array({model("ecmwf_ifs025"), model("ncep_gfs_global")});
        return JSONValue::object(
            {{"ok", true},
             {"value", JSONValue::object({{"catalog", JSONValue::object({{"models", models}, {"marineModels", JSONValue::object({})}})}})}});
    }
    /* Builds a uniform grid of the size asked for. The arguments must hold rows, columns and
       layer; the model may be absent, and then the first model's values are used. */
    static JSONValue grid(const JSONValue &arguments)
    {
        const int rows = int(*arguments["rows"]->asDouble());
        const int columns = int(*arguments["columns"]->asDouble());
        const QString layer = *arguments["layer"]->asString();
        const JSONValue *modelId = arguments["model"];
        const bool gfs = modelId && modelId->asString() == QStringLiteral("ncep_gfs_global");
        const double wind = gfs ? 18.0 : 14.0;
        /* Gusts are the model's wind plus 4, so 18 or 22. Waves and current have the same value
           for both models, and any other layer name gets the wind. */
        const double value = layer == u"gust" ? wind + 4 : layer == u"waves" ? 1.2 : layer == u"current" ? 0.5 : wind;
        const double toward = layer == u"current" ? 90.0 : gfs ? 270.0 : 315.0;
        /* Both arrays are flat with one entry per cell: 3 rows of 4 columns give 12 equal values. */
        JSONValue::Array speed(size_t(rows * columns), JSONValue(value));
        JSONValue::Array direction(size_t(rows * columns), JSONValue(toward));
        return JSONValue::object({{"ok", true},
                                  {"value", JSONValue::object({{"rows", rows},
                                                               {"columns", columns},
                                                               {"speed", JSONValue(std::move(speed))},
                                                               {"direction", JSONValue(std::move(direction))}})}});
    }

    MapEngine &m_engine;
    qint64 m_runAtMs = 0;
};
