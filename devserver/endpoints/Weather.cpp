#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

struct Bounds
{
    double south;
    double west;
    double north;
    double east;
};

/**
 * One of the map page's own synthetic models, as its weather code defines it (page/src/weather.js):
 * the same id, name, run cycle, publication delay, range, time step and coverage, so that a model
 * the account's catalogue lists is one the page draws, and hiding it hides what the map shows.
 */
struct SyntheticModel
{
    const char *id;
    const char *name;
    const char *resolution;
    std::int64_t cycleMs;
    std::int64_t delayMs;
    std::int64_t rangeMs;
    int stepSeconds;
    std::optional<Bounds> coverage;
};

const SyntheticModel kWindModels[] = {
    {"plk-synth-global", "Synthétique global", "0,25°", 6 * kHourMs, 4 * kHourMs, 5 * kDayMs, 10'800, std::nullopt},
    {"plk-synth-atlantique", "Synthétique Atlantique", "2,5 km", 3 * kHourMs, 2 * kHourMs, 2 * kDayMs, 3'600,
     Bounds{40.0, -20.0, 56.0, 10.0}},
};
const SyntheticModel kWaveModel = {"plk-synth-vagues", "Vagues synthétiques", "0,5°", 6 * kHourMs, 5 * kHourMs,
                                   5 * kDayMs, 10'800, std::nullopt};
const SyntheticModel kCurrentModel = {"plk-synth-courants", "Courants synthétiques", "1 km", 12 * kHourMs, 3 * kHourMs,
                                      3 * kDayMs, 3'600, Bounds{43.0, -10.0, 51.0, 0.0}};

/** The run the page shows as the latest published at `nowMs`. */
std::int64_t runAtOf(const SyntheticModel &model, std::int64_t nowMs)
{
    const std::int64_t since = nowMs - model.delayMs;
    // floor, not truncation, so a clock before 1970 plus the delay still lands on a cycle boundary
    const std::int64_t cycles = since >= 0 ? since / model.cycleMs : -((-since + model.cycleMs - 1) / model.cycleMs);
    return cycles * model.cycleMs;
}

/** "synthetique-YYYYMMDDHH", the UTC hour of the global model's latest run. */
std::string snapshotName(std::int64_t runAtMs)
{
    const std::time_t seconds = std::time_t(runAtMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "synthetique-%Y%m%d%H", &utc);
    return text;
}

Json::Value modelJson(const SyntheticModel &synthetic, std::int64_t nowMs)
{
    const std::int64_t runAt = runAtOf(synthetic, nowMs);
    Json::Value model{{"id", synthetic.id},
                      {"name", synthetic.name},
                      {"provider", "PelorinLink"},
                      {"resolution", synthetic.resolution},
                      {"attribution", "PelorinLink · modèle synthétique"},
                      {"licence", "Données fictives de démonstration, pas pour la navigation"},
                      {"runAt", runAt},
                      {"nextRunAt", runAt + synthetic.cycleMs},
                      {"startAt", runAt},
                      {"endAt", runAt + synthetic.rangeMs},
                      {"stepSeconds", synthetic.stepSeconds},
                      {"fresh", true},
                      {"available", true}};
    if (synthetic.coverage) {
        model["coverage"] = {{"south", synthetic.coverage->south},
                             {"west", synthetic.coverage->west},
                             {"north", synthetic.coverage->north},
                             {"east", synthetic.coverage->east}};
    }
    return model;
}

} // namespace

void registerWeatherEndpoints(Server &server)
{
    // The catalogue follows the clock as the page's does: each model's latest run is its last
    // cycle boundary past its publication delay.
    server.http().Get("/api/v1/weather/map/models",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        const std::int64_t now = Database::nowMs();
        Json::Value models = Json::Value::array();
        for (const SyntheticModel &synthetic : kWindModels)
            models.push_back(modelJson(synthetic, now));
        const Json::Value waves = Json::Value::array({modelJson(kWaveModel, now)});
        Json::Value marine{{"waves", waves},
                           {"swell", waves},
                           {"current", Json::Value::array({modelJson(kCurrentModel, now)})}};
        Server::sendJson(response, {{"snapshot", snapshotName(runAtOf(kWindModels[0], now))},
                                    {"models", std::move(models)},
                                    {"marineModels", std::move(marine)}});
    });
}
