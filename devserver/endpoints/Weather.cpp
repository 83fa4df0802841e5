#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/WeatherWorker.h"

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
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

/** The grid worker beside the server's program: "devserver-weather/worker.mjs", which the build puts there. */
std::string defaultWeatherScript()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "devserver-weather/worker.mjs";
    return (program.parent_path() / "devserver-weather" / "worker.mjs").string();
}

/** The query members a grid request passes on to the model, each a short text. */
const char *const kGridParameters[] = {"model", "layer", "marineModel", "south", "west", "north",
                                       "east", "time", "rows", "columns"};
constexpr std::size_t kMaxParameterLength = 64;

} // namespace

void registerWeatherEndpoints(Server &server)
{
    // The grids of every model the page draws, computed by the page's own model in one Node
    // child: the server and the page give the same bytes for the same request.
    const std::string script = server.options().weatherScript.empty() ? defaultWeatherScript()
                                                                      : server.options().weatherScript;
    auto worker = std::make_shared<WeatherWorker>(script, std::chrono::milliseconds(server.options().weatherTimeoutMs));
    server.http().Get("/api/v1/weather/grid", [&server, worker](const httplib::Request &request,
                                                                httplib::Response &response) {
        (void)server.requireSession(request);
        Json::Value query = Json::Value::object();
        for (const char *name : kGridParameters) {
            if (!request.has_param(name))
                continue;
            const std::string value = request.get_param_value(name);
            if (value.size() > kMaxParameterLength)
                throw HttpError::badRequest("Demande de grille météo invalide.");
            query[name] = value;
        }
        const std::optional<WeatherWorker::Answer> answer = worker->ask(Json::write(query));
        if (answer && answer->ok) {
            response.set_content(answer->json, "application/json");
            return;
        }
        if (answer && !answer->ok) {
            const Json::Value refusal = Json::Value::parse(answer->json, nullptr, false);
            if (refusal.is_object() && refusal.value("error", Json::Value()).is_string())
                throw HttpError(400, "bad_grid_request", refusal["error"].get<std::string>());
        }
        throw HttpError(502, "weather_unavailable",
                        "Le modèle météo du serveur ne répond pas. Réessayez dans un instant.");
    });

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
