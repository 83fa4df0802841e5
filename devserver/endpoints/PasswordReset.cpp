// The forgotten-password path. The demo server sends no mail: the reset token is printed on
// standard output, and with --test-hooks it is also kept for /__test/password-resets.

#include "devserver/AccountChanges.h"
#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

using Text::kMinPasswordLength;
/** The last reset token issued per address, kept only for the test hook. */
struct IssuedTokens
{
    std::mutex mutex;
    std::map<std::string, std::string> byEmail;
};

using Text::characterCount;
using Text::trimmed;

void forgot(Server &server, const std::shared_ptr<IssuedTokens> &issued, const httplib::Request &request,
            httplib::Response &response)
{
    const std::string email = trimmed(Json::text(Json::parseObject(request.body), "email"));
    if (const auto userId = Accounts::findUserByEmail(server.db(), email)) {
        const std::string token = AccountChanges::createResetToken(server.db(), *userId);
        std::cout << "reset token for " << email << ": " << token << std::endl;
        if (issued) {
            std::lock_guard lock(issued->mutex);
            issued->byEmail[email] = token;
        }
    }
    // The same answer whether or not the address has an account, so it reveals none.
    Server::sendJson(response, {{"message", "Si un compte existe pour cette adresse, un lien de réinitialisation "
                                            "vient de lui être envoyé."}});
}

void reset(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const auto body = Json::parseObject(request.body);
    const std::string token = Json::text(body, "token");
    const std::string password = Json::text(body, "password");
    if (characterCount(password) < kMinPasswordLength)
        throw HttpError(422, "weak_password", "Le mot de passe doit contenir au moins 10 caractères.");
    Database &db = server.db();
    db.transaction([&] {
        const auto userId = AccountChanges::redeemResetToken(db, token);
        if (!userId)
            throw HttpError(400, "invalid_reset_token", "Ce lien de réinitialisation est invalide ou a expiré.");
        Accounts::setPassword(db, *userId, password);
        // Whoever held a session with the old password holds it no longer.
        AccountChanges::closeSessions(db, *userId, std::nullopt);
    });
    Server::sendJson(response, Json::Value::object());
}

} // namespace

void registerPasswordResetEndpoints(Server &server)
{
    const auto issued = server.options().testHooks ? std::make_shared<IssuedTokens>() : nullptr;
    server.http().Post("/api/v1/auth/password/forgot",
                       [&server, issued](const httplib::Request &request, httplib::Response &response) {
        forgot(server, issued, request, response);
    });
    server.http().Post("/api/v1/auth/password/reset",
                       [&server](const httplib::Request &request, httplib::Response &response) {
        reset(server, request, response);
    });
    if (!issued)
        return;
    // {email} → {token}: the last token printed for that address.
    server.http().Post("/__test/password-resets", [issued](const httplib::Request &request, httplib::Response &response) {
        const std::string email = Json::text(Json::parseObject(request.body), "email");
        std::lock_guard lock(issued->mutex);
        const auto it = issued->byEmail.find(email);
        if (it == issued->byEmail.end())
            throw HttpError::notFound("Aucun lien de réinitialisation pour cette adresse.");
        Server::sendJson(response, {{"token", it->second}});
    });
}
