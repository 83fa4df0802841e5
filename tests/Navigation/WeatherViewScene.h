#pragma once

// A navigation model for the weather views: a page-less "navigation" engine, and the hidden
// services page answering the weather catalogue (or failing it) at once, in virtual time.
#include "NavModelScenario.h"

#include "Navigation/NavUIState.h"
#include "Navigation/NavigationModel.h"
#include "Navigation/NavigationWeatherModels.h"

#include "Support/TestAsync.h"

#include <memory>
#include <optional>

namespace WeatherViews {

inline constexpr double kHourMs = 3'600'000;
/** On the hour, two hours before the virtual start. */
inline const double kRunMs = double(Clock::kDefaultVirtualEpochMs - Clock::kDefaultVirtualEpochMs % 3'600'000) - 2 * kHourMs;
/** The run's third hour, 13 minutes before the virtual start: the time the timeline opens at. */
inline const double kOpeningMs = kRunMs + 2 * kHourMs;

inline NavWeatherModel forecastModel(const QString &id, const QString &name, int hours)
{
    NavWeatherModel model;
    model.id = id;
    model.name = name;
    model.runAt = kRunMs;
    model.startAt = kRunMs;
    model.endAt = kRunMs + hours * kHourMs;
    model.stepSeconds = 3600;
    return model;
}

/** AROME (late, 1,3 km), GFS (12 h) and ICON-EU (unavailable, failed update); MFWAM for the waves. */
inline NavWeatherCatalog fullCatalog()
{
    NavWeatherModel arome = forecastModel(QStringLiteral("arome"), QStringLiteral("AROME"), 6);
    arome.provider = QStringLiteral("Météo-France");
    arome.resolution = QStringLiteral("1,3 km");
    arome.late = true;
    NavWeatherModel gfs = forecastModel(QStringLiteral("gfs"), QStringLiteral("GFS"), 12);
    gfs.provider = QStringLiteral("NOAA");
    gfs.resolution = QStringLiteral("25 km");
    NavWeatherModel icon = forecastModel(QStringLiteral("icon"), QStringLiteral("ICON-EU"), 12);
    icon.available = false;
    icon.degraded = true;
    NavWeatherCatalog catalog;
    catalog.snapshot = QStringLiteral("snap");
    catalog.models = {arome, gfs, icon};
    NavWeatherModel mfwam = forecastModel(QStringLiteral("mfwam"), QStringLiteral("MFWAM"), 4);
    mfwam.provider = QStringLiteral("Copernicus");
    catalog.marineModels = std::map<QString, std::vector<NavWeatherModel>>{{QStringLiteral("waves"), {mfwam}}};
    return catalog;
}

/** The model of the views, its engine and the services page. */
class WeatherModelRig
{
public:
    WeatherModelRig()
    {
        for (const char *key : {"pelorin-weather-vector-mode", "pelorin-weather-map-model", "pelorin-weather-models-v1"})
            NavUIState::set(QString::fromLatin1(key), std::nullopt);
        MapEngine::services().setPageCall([this](QString name, JSONValue) -> QCoro::Task<JSONValue> {
            if (name != QStringLiteral("weatherCatalog") || !catalog)
                co_return JSONValue::object({{"ok", false}, {"error", failure}});
            co_return JSONValue::object(
                {{"ok", true}, {"value", NavWeatherCatalogResponse{*catalog, std::nullopt}.toJSON()}});
        });
        MapEngine::services().setReady(true);
        engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        engine.setReady(true);
        model = harness.makeModel(engine);
    }
    ~WeatherModelRig()
    {
        model.reset();
        MapEngine::services().setReady(false);
        MapEngine::services().setPageCall({});
        for (const char *key : {"pelorin-weather-vector-mode", "pelorin-weather-map-model"})
            NavUIState::set(QString::fromLatin1(key), std::nullopt);
    }
    WeatherModelRig(const WeatherModelRig &) = delete;
    WeatherModelRig &operator=(const WeatherModelRig &) = delete;

    /** Loads `catalog`, or fails the load with `failure` when none is set. */
    void load() { TestAsync::await(model->loadCatalog()); }
    /** A track of `count` points a minute apart, ending now. */
    void setTrace(int count, std::optional<int> scrub = std::nullopt)
    {
        std::vector<NavTracePoint> trace;
        const qint64 now = Clock::shared().epochMs();
        for (int i = 0; i < count; ++i) {
            NavTracePoint point;
            point.ts = now - qint64(count - 1 - i) * 60'000;
            point.lat = 47 + 0.001 * i;
            point.lon = -3;
            trace.push_back(point);
        }
        model->setScrub(std::move(trace), scrub);
    }

    NavModelHarness harness;
    MapEngine engine{QStringLiteral("navigation")};
    std::optional<NavWeatherCatalog> catalog = fullCatalog();
    QString failure = QStringLiteral("Catalogue météo injoignable.");
    std::unique_ptr<NavigationModel> model;
};

} // namespace WeatherViews
