// A small synthetic network of wind observation stations along the demo voyage's coast
// (Concarneau, the Glénan, Penmarc'h): latest readings of the stations inside a box, and one
// station's recent history. Values are a pure function of the server's clock and the station,
// under the same westerly breeze the demo boat sails in.
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kObsMinuteMs = 60'000;
constexpr double kObsPi = 3.14159265358979323846;
// Longer histories are shortened to this, not refused.
constexpr std::int64_t kObsMaxHours = 72;

// A source of stations, sent with its licence text beside the readings. Its id is what
// ObsStation::provider refers to.
struct ObsProvider
{
    const char *id;
    const char *name;
    const char *licence;
};

const ObsProvider kObsProviders[] = {
    {"synth-cotes", "Sémaphores synthétiques", "Données de démonstration, sans garantie"},
    {"synth-bouees", "Bouées synthétiques", "Données de démonstration, sans garantie"},
};

// The fixed traits of one station. Together with a time they determine its readings entirely, so
// nothing is stored.
struct ObsStation
{
    // Must equal an id in kObsProviders; nothing checks this, and clients match the two lists by
    // it.
    const char *provider;
    const char *id;
    const char *name;
    double lat;
    double lon;
    double altitude;
    int cadenceMinutes;
    double exposure; ///< share of the breeze the site feels
    double phase;    ///< offset of its gusts and shifts
    bool hasDirection;
    bool hasPressure;
    int lateMinutes; ///< how far behind its cadence it reports
};

const ObsStation kObsStations[] = {
    {"synth-cotes", "concarneau", "Concarneau", 47.8722, -3.9140, 12, 10, 0.70, 0.0, true, true, 0},
    {"synth-cotes", "beg-meil", "Beg Meil", 47.8555, -3.9790, 8, 10, 0.85, 1.3, true, false, 0},
    {"synth-cotes", "penmarch", "Penmarc'h", 47.7980, -4.3735, 20, 10, 1.05, 2.1, true, true, 0},
    {"synth-cotes", "trevignon", "Pointe de Trévignon", 47.7920, -3.8535, 6, 15, 0.95, 3.7, true, false, 0},
    // an anemometer whose vane is broken: speed only
    {"synth-cotes", "port-manech", "Port-Manec'h", 47.8010, -3.7420, 5, 15, 0.75, 4.4, false, false, 0},
    {"synth-bouees", "glenan", "Bouée des Glénan", 47.7000, -3.9700, 0, 30, 1.15, 5.2, true, true, 0},
    // a buoy that stopped reporting three hours ago
    {"synth-bouees", "birvideaux", "Bouée des Birvideaux", 47.4900, -3.2900, 0, 30, 1.10, 0.7, true, false, 180},
};

// The whole text as a finite number, or nothing. The end pointer must reach the end of the text,
// which refuses "5x"; isfinite refuses "nan" and "inf", which strtod itself accepts.
std::optional<double> obsNumber(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** The breeze at a station at `ms`: speed m/s, direction (from), gust m/s, pressure hPa. */
struct ObsReading
{
    double speedMs;
    double direction;
    double gustMs;
    double pressureHpa;
};

ObsReading obsReading(const ObsStation &station, std::int64_t ms)
{
    const double hours = double(ms) / 3'600'000.0;
    // Two waves, of 9 and 1.7 hours, around 6.2 m/s keep the breeze between 4.1 and 8.3. At an
    // exposure of 0.70 that gives about 2.9 to 5.8 m/s. The phase shifts each station's waves so
    // that they do not all rise together.
    const double breeze = 6.2 + 1.6 * std::sin(2 * kObsPi * hours / 9.0 + station.phase)
                          + 0.5 * std::sin(2 * kObsPi * hours / 1.7 + 2 * station.phase);
    const double speed = std::max(0.3, breeze * station.exposure);
    // Swings 18 degrees either side of 275, so from 257 to 293. Adding 360 before fmod keeps the
    // result from going negative should the swing be widened.
    const double direction = std::fmod(275 + 18 * std::sin(2 * kObsPi * hours / 13.0 + station.phase) + 360.0, 360.0);
    // The factor runs from 1.15 to 1.35, so a gust is never below the speed it belongs to.
    const double gust = speed * (1.25 + 0.1 * std::sin(2 * kObsPi * hours / 0.6 + station.phase));
    // No phase here: all stations share one pressure at a given moment, between 1013 and 1019 hPa.
    const double pressure = 1016 + 3 * std::sin(2 * kObsPi * hours / 30.0);
    const auto tenth = [](double x) { return std::round(x * 10) / 10; };
    return {tenth(speed), std::round(direction), tenth(gust), tenth(pressure)};
}

// The time of the station's newest reading: the clock less its lateness, with the integer division
// rounding down to a multiple of the cadence. With a cadence of 30 and 180 minutes late, 10:47 UTC
// becomes 7:47 and then 7:30. Because times sit on this fixed grid, repeated requests return the
// same points.
std::int64_t obsLatestAt(const ObsStation &station, std::int64_t nowMs)
{
    const std::int64_t cadence = station.cadenceMinutes * kObsMinuteMs;
    return (nowMs - station.lateMinutes * kObsMinuteMs) / cadence * cadence;
}

// One reading as JSON. A sensor the station lacks leaves its key out altogether, with no null or
// zero that could pass for a measurement.
Json::Value obsPoint(const ObsStation &station, std::int64_t at)
{
    const ObsReading reading = obsReading(station, at);
    Json::Value point{{"at", at}, {"speedMs", reading.speedMs}, {"gustMs", reading.gustMs}};
    if (station.hasDirection)
        point["direction"] = reading.direction;
    if (station.hasPressure)
        point["pressureHpa"] = reading.pressureHpa;
    return point;
}

Json::Value obsStationJson(const ObsStation &station, std::int64_t nowMs)
{
    const std::int64_t at = obsLatestAt(station, nowMs);
    const double age = double(nowMs - at) / double(kObsMinuteMs);
    Json::Value json = obsPoint(station, at);
    // The station's form carries this time as "observedAt" instead.
    json.erase("at");
    json["provider"] = station.provider;
    json["id"] = station.id;
    json["name"] = station.name;
    json["lat"] = station.lat;
    json["lon"] = station.lon;
    json["altitude"] = station.altitude;
    json["observedAt"] = at;
    json["ageMinutes"] = std::round(age);
    json["cadenceMinutes"] = station.cadenceMinutes;
    // Uses the unrounded age. A station on time is less than one cadence old, so "recent"; one 180
    // minutes late on a cadence of 30 is past the limit of 60, so "stale".
    json["freshness"] = age <= 2.0 * station.cadenceMinutes ? "recent" : "stale";
    return json;
}

/** "west,south,east,north"; a box whose west lies east of its east crosses the antimeridian. */
bool obsInBox(const ObsStation &station, const std::vector<double> &box)
{
    // Edges belong to the box, here and for the longitudes below.
    if (station.lat < box[1] || station.lat > box[3])
        return false;
    if (box[0] <= box[2])
        return box[0] <= station.lon && station.lon <= box[2];
    // Across the antimeridian one side is enough: from west 170 to east -170, longitude 175 is
    // inside and 0 is not.
    return station.lon >= box[0] || station.lon <= box[2];
}

// Splits the "bbox" parameter at its commas. A missing parameter gives no parts and fails the
// count below; an empty part, as in "1,,3,4", is refused by obsNumber.
std::vector<double> obsBox(const httplib::Request &request)
{
    std::vector<double> box;
    std::stringstream parts(request.get_param_value("bbox"));
    std::string part;
    while (std::getline(parts, part, ',')) {
        const std::optional<double> value = obsNumber(part);
        if (!value)
            throw HttpError::badRequest("Zone invalide.");
        box.push_back(*value);
    }
    // The count is tested first because the other tests index into the box. Only the latitudes
    // must be in order: west greater than east is a valid box for obsInBox.
    if (box.size() != 4 || box[1] > box[3] || box[1] < -90 || box[3] > 90)
        throw HttpError::badRequest("Zone invalide.");
    return box;
}

} // namespace

void registerWindObservationEndpoints(Server &server)
{
    server.http().Get("/api/v1/weather/observations/wind",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        const std::vector<double> box = obsBox(request);
        const std::int64_t now = Database::nowMs();
        Json::Value stations = Json::Value::array();
        for (const ObsStation &station : kObsStations) {
            if (obsInBox(station, box))
                stations.push_back(obsStationJson(station, now));
        }
        // Every provider is listed, even when none of its stations lies in the box.
        Json::Value providers = Json::Value::array();
        for (const ObsProvider &provider : kObsProviders)
            providers.push_back({{"id", provider.id}, {"name", provider.name}, {"licence", provider.licence}});
        Server::sendJson(response, {{"stations", std::move(stations)}, {"providers", std::move(providers)}});
    });

    server.http().Get("/api/v1/weather/observations/wind/history",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        (void)server.requireSession(request);
        const std::string provider = request.get_param_value("provider");
        const std::string id = request.get_param_value("station");
        const std::optional<double> hours = obsNumber(request.get_param_value("hours"));
        // A missing parameter is refused like a malformed one, and so is a fraction such as 1.5.
        if (!hours || *hours < 1 || *hours != std::floor(*hours))
            throw HttpError::badRequest("Durée invalide.");
        const ObsStation *found = nullptr;
        for (const ObsStation &station : kObsStations) {
            if (provider == station.provider && id == station.id)
                found = &station;
        }
        if (!found)
            throw HttpError::notFound("Station inconnue.");
        // A request for 100 hours is served as 72, and the reply's "hours" gives the span actually
        // used.
        const std::int64_t span = std::min(std::int64_t(*hours), kObsMaxHours);
        const std::int64_t cadence = found->cadenceMinutes * kObsMinuteMs;
        const std::int64_t latest = obsLatestAt(*found, Database::nowMs());
        Json::Value points = Json::Value::array();
        // Rounding the span down to whole steps makes the loop end exactly on latest. Both ends
        // are included: one hour at a cadence of 15 gives 5 points. For a late station the whole
        // window ends at its last report, not at the present.
        for (std::int64_t at = latest - (span * 60 * kObsMinuteMs) / cadence * cadence; at <= latest; at += cadence)
            points.push_back(obsPoint(*found, at));
        Server::sendJson(response, {{"hours", span}, {"cadenceMinutes", found->cadenceMinutes}, {"points", std::move(points)}});
    });
}
