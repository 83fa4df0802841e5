// The owner's changes to the account: names, e-mail, password, vessel name, deletion and
// the telemetry export. Wrong passwords answer 400, never 401: the client takes a 401 as
// the end of its session.

#include "devserver/AccountChanges.h"
#include "devserver/AccountExport.h"
#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/PerformanceWorkspace.h"
#include "devserver/Server.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Text.h"

#include <iostream>
#include <limits>
#include <memory>
#include <string_view>

namespace {

using Text::kMinPasswordLength;
using Text::characterCount;
using Text::trimmed;

constexpr std::size_t kMaxPersonName = 40;
constexpr std::size_t kMaxVesselName = 60;

/** Checks the account's password under the same attempt limit as sign-in (a 429 past it, the password unchecked). */
void requirePassword(Server &server, const httplib::Request &request, httplib::Response &response,
                     const std::string &userId, const std::string &password)
{
    const auto user = Accounts::findUser(server.db(), userId);
    if (!user)
        throw HttpError::unauthorized();
    PasswordThrottle &throttle = server.passwordThrottle();
    const std::string account = PasswordThrottle::accountKey(user->email);
    const std::int64_t startedMs = Database::nowMs();
    if (const std::int64_t waitMs = throttle.begin(account, request.remote_addr, startedMs)) {
        response.set_header("Retry-After", std::to_string((waitMs + 999) / 1000));
        throw HttpError(429, "too_many_attempts", "Trop de tentatives de mot de passe. Réessayez dans quelques instants.");
    }
    if (!AccountChanges::checkPassword(server.db(), userId, password))
        throw HttpError(400, "wrong_password", "Mot de passe actuel incorrect.");
    throttle.succeeded(account, request.remote_addr, startedMs);
}

void requireStrong(const std::string &password)
{
    if (characterCount(password) < kMinPasswordLength)
        throw HttpError(422, "weak_password", "Le mot de passe doit contenir au moins 10 caractères.");
}

void sendUser(Server &server, httplib::Response &response, const std::string &userId)
{
    const auto user = Accounts::findUser(server.db(), userId);
    if (!user)
        throw HttpError::unauthorized();
    Server::sendJson(response, {{"user", Accounts::toJson(*user)}});
}

void updateProfile(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto body = Json::parseObject(request.body);
    const std::string firstName = trimmed(Json::text(body, "firstName"));
    const std::string lastName = trimmed(Json::text(body, "lastName"));
    if (firstName.empty())
        throw HttpError::badRequest("Indiquez votre prénom.");
    Text::requirePrintableName(firstName);
    Text::requirePrintableName(lastName);
    if (characterCount(firstName) > kMaxPersonName || characterCount(lastName) > kMaxPersonName)
        throw HttpError::badRequest("Le prénom et le nom ne peuvent pas dépasser 40 caractères.");
    AccountChanges::setNames(server.db(), userId, firstName, lastName);
    sendUser(server, response, userId);
}

void updateEmail(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto body = Json::parseObject(request.body);
    const std::string email = trimmed(Json::text(body, "email"));
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() || email.find_first_of(" \t") != std::string::npos)
        throw HttpError::badRequest("Adresse e-mail invalide.");
    requirePassword(server, request, response, userId, Json::text(body, "currentPassword"));
    AccountChanges::setEmail(server.db(), userId, email);
    sendUser(server, response, userId);
}

void renameVessel(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    server.requireVesselOwner(userId, vesselId);
    const std::string name = trimmed(Json::text(Json::parseObject(request.body), "name"));
    if (name.empty())
        throw HttpError::badRequest("Indiquez le nom du bateau.");
    Text::requirePrintableName(name);
    if (characterCount(name) > kMaxVesselName)
        throw HttpError::badRequest("Le nom du bateau ne peut pas dépasser 60 caractères.");
    AccountChanges::renameVessel(server.db(), vesselId, name);
    Server::sendJson(response, {{"name", name}});
}

void changePassword(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto body = Json::parseObject(request.body);
    requirePassword(server, request, response, userId, Json::text(body, "currentPassword"));
    const std::string password = Json::text(body, "password");
    requireStrong(password);
    Database &db = server.db();
    db.transaction([&] {
        Accounts::setPassword(db, userId, password);
        // Other devices signed in with the old password are signed out; this one stays.
        AccountChanges::closeSessions(db, userId, Server::sessionToken(request));
    });
    Server::sendJson(response, Json::Value::object());
}

void deleteAccount(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const auto body = Json::parseObject(request.body);
    if (Json::text(body, "confirm") != "SUPPRIMER")
        throw HttpError(400, "confirmation_missing", "Tapez SUPPRIMER pour confirmer la suppression.");
    requirePassword(server, request, response, userId, Json::text(body, "password"));
    AccountChanges::deleteUser(server.db(), userId);
    Server::clearSessionCookie(response);
    Server::sendJson(response, Json::Value::object());
}

/** One CSV field: a number as JSON writes it, or empty when the point has none. */
std::string csvNumber(const Json::Value &point, const char *key)
{
    const auto found = point.find(key);
    return found != point.end() && found->is_number() ? found->dump() : std::string();
}

/** The vessel's stored points as CSV, a page at a time as the client reads. */
struct TelemetryCsv
{
    static constexpr std::int64_t kPage = 1000;
    std::string vesselId;
    bool withLogbook = false;
    std::int64_t fromMs = std::numeric_limits<std::int64_t>::min();
    bool started = false;
    bool done = false;

    [[nodiscard]] bool finished() const { return done; }
    std::string next(Database &db)
    {
        if (!started) {
            started = true;
            return "vesselId,timestampMs,lat,lng,sogKn,cogDeg\n";
        }
        const auto points = IngestedTrack::between(db, vesselId, fromMs, std::numeric_limits<std::int64_t>::max(),
                                                   kPage, withLogbook);
        std::string csv;
        for (const Json::Value &point : points) {
            const std::int64_t ts = point["ts"].get<std::int64_t>();
            csv += vesselId + ',' + std::to_string(ts) + ',' + csvNumber(point, "lat") + ',' + csvNumber(point, "lng")
                + ',' + csvNumber(point, "sog") + ',' + csvNumber(point, "cog") + '\n';
            fromMs = ts + 1;
        }
        done = std::int64_t(points.size()) < kPage;
        return csv;
    }
};

/** Sends what `next` writes, slice after slice, until `finished`; a failure cuts the body short. */
template<typename Producer>
void sendInSlices(Server &server, httplib::Response &response, const char *contentType, std::shared_ptr<Producer> producer)
{
    response.set_chunked_content_provider(contentType, [&server, producer](std::size_t, httplib::DataSink &sink) {
        try {
            const std::string text = producer->next(server.db());
            if (!text.empty() && !sink.write(text.data(), text.size()))
                return false;
            if (producer->finished())
                sink.done();
            return true;
        } catch (const std::exception &failure) {
            std::cerr << "pelorinlink-devserver: export: " << failure.what() << std::endl;
            return false; // the client sees a cut body, never a wrong one
        }
    });
}

void exportTelemetry(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.get_param_value("vessel");
    if (vesselId.empty())
        throw HttpError::badRequest("Indiquez le bateau.");
    server.requireVesselOwner(userId, vesselId);
    auto csv = std::make_shared<TelemetryCsv>();
    csv->vesselId = vesselId;
    csv->withLogbook = server.isDemoVessel(vesselId);
    response.status = 200;
    response.set_header("Content-Disposition", "attachment; filename=\"telemetry.csv\"");
    sendInSlices(server, response, "text/csv; charset=utf-8", std::move(csv));
}

void exportAccount(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    auto document = std::make_shared<AccountExport>(
        userId, [&server](const std::string &vesselId) { return PerformanceWorkspace::stored(server, vesselId); });
    // The head is made before the reply starts, so that a failure there is still an error status.
    document->start(server.db());
    response.status = 200;
    response.set_header("Content-Disposition", "attachment; filename=\"pelorin-export.json\"");
    sendInSlices(server, response, "application/json; charset=utf-8", std::move(document));
}

} // namespace

void registerAccountSettingsEndpoints(Server &server)
{
    auto &http = server.http();
    using Handler = void (*)(Server &, const httplib::Request &, httplib::Response &);
    const auto bind = [&server](Handler handler) {
        return [&server, handler](const httplib::Request &request, httplib::Response &response) {
            handler(server, request, response);
        };
    };
    http.Patch("/api/v1/account/profile", bind(updateProfile));
    http.Patch("/api/v1/account/email", bind(updateEmail));
    http.Patch("/api/v1/account/vessels/([^/]+)", bind(renameVessel));
    http.Post("/api/v1/account/password", bind(changePassword));
    http.Post("/api/v1/account/delete", bind(deleteAccount));
    http.Get("/api/v1/account/export/telemetry.csv", bind(exportTelemetry));
    http.Get("/api/v1/account/export", bind(exportAccount));
    if (!server.options().testHooks)
        return;
    // {email, name} → {id, name, deviceKey}: a vessel added to an existing account.
    http.Post("/__test/vessels", [&server](const httplib::Request &request, httplib::Response &response) {
        const auto body = Json::parseObject(request.body);
        const auto userId = Accounts::findUserByEmail(server.db(), Json::text(body, "email"));
        if (!userId)
            throw HttpError::notFound("Compte introuvable.");
        const std::string name = Json::text(body, "name");
        const std::string vesselId = Accounts::addVessel(server.db(), *userId, name);
        Server::sendJson(response,
                         {{"id", vesselId}, {"name", name}, {"deviceKey", *Accounts::deviceKey(server.db(), vesselId)}},
                         201);
    });
}
