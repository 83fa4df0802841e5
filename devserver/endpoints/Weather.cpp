#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/WeatherWorker.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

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

    // The catalogue is the page's own, computed by its weather code at the server's clock: every
    // model a screen of the program offers (the map's, the routing's, the offline weather's) is
    // one the settings list, with the runs the page draws, so hiding it hides what is shown.
    server.http().Get("/api/v1/weather/map/models",
                      [&server, worker](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        Json::Value query = Json::Value::object();
        query["catalog"] = "models";
        query["now"] = std::to_string(Database::nowMs());
        const std::optional<WeatherWorker::Answer> answer = worker->ask(Json::write(query));
        if (answer && answer->ok) {
            response.set_content(answer->json, "application/json");
            return;
        }
        throw HttpError(502, "weather_unavailable",
                        "Le catalogue météo du serveur ne répond pas. Réessayez dans un instant.");
    });
}
