#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kRunEveryMs = 6 * kHourMs;

struct Bounds
{
    double south;
    double west;
    double north;
    double east;
};

/** One model of the catalogue: its run is `runsBack` runs before the latest one. */
struct SyntheticModel
{
    const char *id;
    const char *name;
    const char *resolution;
    int runsBack;
    int forecastHours;
    int stepSeconds;
    bool available;
    std::optional<Bounds> coverage;
};

const SyntheticModel kModels[] = {
    {"synth-global", "Synthétique global", "0,25°", 0, 240, 10'800, true, std::nullopt},
    {"synth-atlantique", "Synthétique côtier Atlantique", "2,5 km", 0, 48, 3'600, true,
     Bounds{43.0, -6.5, 51.5, 2.5}},
    {"synth-mediterranee", "Synthétique Méditerranée", "2,5 km", 4, 48, 3'600, false, Bounds{35.0, -6.0, 46.0, 37.0}},
};

/** "synthetique-YYYYMMDDHH", the UTC hour of the latest run. */
std::string snapshotName(std::int64_t runAtMs)
{
    const std::time_t seconds = std::time_t(runAtMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "synthetique-%Y%m%d%H", &utc);
    return text;
}

Json::Value modelJson(const SyntheticModel &synthetic, std::int64_t latestRunMs)
{
    const std::int64_t runAt = latestRunMs - synthetic.runsBack * kRunEveryMs;
    Json::Value model{{"id", synthetic.id},
                      {"name", synthetic.name},
                      {"provider", "PelorinLink"},
                      {"resolution", synthetic.resolution},
                      {"attribution", "Données synthétiques PelorinLink"},
                      {"licence", "Données de démonstration, sans garantie"},
                      {"runAt", runAt},
                      {"startAt", runAt},
                      {"endAt", runAt + synthetic.forecastHours * kHourMs},
                      {"stepSeconds", synthetic.stepSeconds},
                      {"fresh", synthetic.runsBack == 0},
                      {"available", synthetic.available}};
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
    // The catalogue follows the clock: the latest run is the last six-hour boundary.
    server.http().Get("/api/v1/weather/map/models",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        const std::int64_t latestRun = Database::nowMs() / kRunEveryMs * kRunEveryMs;
        Json::Value models = Json::Value::array();
        for (const SyntheticModel &synthetic : kModels)
            models.push_back(modelJson(synthetic, latestRun));
        Server::sendJson(response, {{"snapshot", snapshotName(latestRun)}, {"models", std::move(models)}});
    });
}
