/*
 * Answers the HTTP calls for signing in and out, creating an account from an invitation, checking
 * an invitation and reading the current user. Request bodies are parsed and cleaned first, and
 * refusals leave as HttpError exceptions. Login and registration take different paths to a user id
 * and then share one last step, which opens the session, sets its cookie and returns the user. The
 * database and the password throttle, both reached through the server, are the shared state. Login
 * has to consult the throttle before it checks the password.
 */
#include "devserver/Accounts.h"
#include "devserver/Endpoints.h"
#include "devserver/Invitations.h"
#include "devserver/PasswordThrottle.h"
#include "devserver/Server.h"
#include "devserver/Text.h"

#include <memory>
#include <string_view>

namespace {

using Text::characterCount;
using Text::requirePrintableName;
using Text::kMinPasswordLength;
using Text::trimmed;

/** The address as typed, without the spaces and line breaks a paste may bring along. */
std::string cleanEmail(std::string_view email)
{
    return trimmed(email);
}

// A rough shape test, not full validation: something before the first '@', something after it, and
// no whitespace. "a@b" passes, "@b" and "a@" do not.
bool looksLikeEmail(std::string_view email)
{
    const auto at = email.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < email.size()
        && email.find_first_of(" \t\r\n") == std::string_view::npos;
}

// Changes A to Z only and ignores the locale, so the bytes of accented characters stay as they
// are.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/** ASCII case-insensitive equality, the comparison the users table makes of addresses. */
bool sameEmail(std::string_view a, std::string_view b)
{
    // Unequal lengths settle it at once and let the loop index both views with one counter.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

/** Opens a session for `userId` and answers {user} with the session cookie. */
void signIn(Server &server, httplib::Response &response, const std::string &userId, int status)
{
    // The user is looked up before the session is opened, so an id without an account gets a 401
    // and leaves no session behind.
    const auto user = Accounts::findUser(server.db(), userId);
    if (!user)
        throw HttpError::unauthorized();
    Server::setSessionCookie(response, Accounts::openSession(server.db(), userId));
    Server::sendJson(response, {{"user", Accounts::toJson(*user)}}, status);
}

void login(Server &server, const httplib::Request &request, httplib::Response &response)
{
    PasswordThrottle &throttle = server.passwordThrottle();
    const auto body = Json::parseObject(request.body);
    const std::string email = cleanEmail(Json::text(body, "email"));
    const std::string password = Json::text(body, "password");
    // Built from the cleaned address, so spaces pasted around it do not make a different throttle
    // key.
    const std::string account = PasswordThrottle::accountKey(email);
    const std::int64_t startedMs = Database::nowMs();
    // A non-zero wait refuses the attempt before the password is looked at, so even a correct one
    // gets 429 during the wait.
    if (const std::int64_t waitMs = throttle.begin(account, request.remote_addr, startedMs)) {
        // Retry-After is in whole seconds, rounded up so the client does not return too early: 1
        // ms gives 1, 1000 gives 1, 1001 gives 2.
        response.set_header("Retry-After", std::to_string((waitMs + 999) / 1000));
        throw HttpError(429, "too_many_attempts", "Trop de tentatives de connexion. Réessayez dans quelques instants.");
    }
    const auto userId = Accounts::authenticate(server.db(), email, password);
    // One answer for every failed authentication, so it does not tell an unknown address from a
    // wrong password.
    if (!userId)
        throw HttpError(401, "invalid_credentials", "Adresse e-mail ou mot de passe incorrect.");
    // Reached only with a correct password. It passes the same key, address and start time as
    // begin, so both calls speak of the same attempt.
    throttle.succeeded(account, request.remote_addr, startedMs);
    signIn(server, response, *userId, 200);
}

struct Registration
{
    Accounts::NewUser user;
    std::string inviteToken;
};

// Checks everything that needs no database, so a malformed request is refused before the
// transaction starts.
Registration readRegistration(const std::string &text)
{
    const auto body = Json::parseObject(text);
    // Filled by position, so the order must follow the fields of NewUser. Address and names are
    // trimmed; the password is kept exactly as typed.
    Registration registration{{cleanEmail(Json::text(body, "email")), Json::text(body, "password"),
                               trimmed(Json::text(body, "firstName")), trimmed(Json::text(body, "lastName")), ""},
                              Json::text(body, "inviteToken")};
    const Accounts::NewUser &user = registration.user;
    if (user.firstName.empty())
        throw HttpError::badRequest("Indiquez votre prénom.");
    requirePrintableName(user.firstName);
    requirePrintableName(user.lastName);
    if (!looksLikeEmail(user.email))
        throw HttpError::badRequest("Adresse e-mail invalide.");
    // The message spells out 10, so a change to kMinPasswordLength needs the text changed as well.
    if (characterCount(user.password) < kMinPasswordLength)
        throw HttpError(422, "weak_password", "Le mot de passe doit contenir au moins 10 caractères.");
    return registration;
}

/** Checks the invitation, then creates the account and its vessel and uses the invitation up, as one unit. */
std::string createInvitedAccount(Database &db, const Registration &registration)
{
    return db.transaction([&] {
        const auto invitation = Invitations::find(db, registration.inviteToken);
        if (!invitation)
            throw HttpError(400, "invalid_invitation", "Ce lien d'invitation est invalide ou a expiré.");
        if (invitation->used)
            throw HttpError(410, "invitation_used", "Cette invitation a déjà servi.");
        if (invitation->email && !sameEmail(*invitation->email, registration.user.email))
            throw HttpError(400, "invitation_email_mismatch",
                            "Cette invitation est réservée à une autre adresse e-mail.");
        // The account comes first because both the vessel and the redemption need its id.
        const std::string userId = Accounts::createUser(db, registration.user);
        if (invitation->vesselName)
            (void)Accounts::addVessel(db, userId, *invitation->vesselName);
        // If the invitation can no longer be used up, the exception leaves the transaction, so the
        // account and vessel just created are not kept.
        if (!Invitations::redeem(db, registration.inviteToken, userId))
            throw HttpError(410, "invitation_used", "Cette invitation a déjà servi.");
        return userId;
    });
}

void registerAccount(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = createInvitedAccount(server.db(), readRegistration(request.body));
    signIn(server, response, userId, 201);
}

/** {token} → {valid, email?}: a refused token is an ordinary answer, not an error. */
void checkInvitation(Server &server, const httplib::Request &request, httplib::Response &response)
{
    const auto body = Json::parseObject(request.body);
    const auto invitation = Invitations::find(server.db(), Json::text(body, "token"));
    // An unknown token and a used one both give just {valid: false}. The address is added only for
    // a usable invitation that is bound to one.
    Json::Value reply{{"valid", invitation && !invitation->used}};
    if (invitation && !invitation->used && invitation->email)
        reply["email"] = *invitation->email;
    Server::sendJson(response, reply);
}

} // namespace

// Each handler keeps a reference to the server, so the server has to outlive the routes.
void registerAuthEndpoints(Server &server)
{
    auto &http = server.http();
    http.Post("/api/v1/auth/login", [&server](const httplib::Request &request, httplib::Response &response) {
        login(server, request, response);
    });
    http.Post("/api/v1/auth/register", [&server](const httplib::Request &request, httplib::Response &response) {
        registerAccount(server, request, response);
    });
    http.Post("/api/v1/auth/invite/check", [&server](const httplib::Request &request, httplib::Response &response) {
        checkInvitation(server, request, response);
    });
    http.Get("/api/v1/auth/me", [&server](const httplib::Request &request, httplib::Response &response) {
        const auto user = Accounts::findUser(server.db(), server.requireSession(request));
        // A session whose user can no longer be found is answered like a missing one.
        if (!user)
            throw HttpError::unauthorized();
        Server::sendJson(response, {{"user", Accounts::toJson(*user)}});
    });
    // Signing out always succeeds: without a live session there is nothing left to close,
    // and the client forgets its cookie whatever the answer.
    http.Post("/api/v1/auth/logout", [&server](const httplib::Request &request, httplib::Response &response) {
        if (const auto token = Server::sessionToken(request))
            Accounts::closeSession(server.db(), *token);
        Server::clearSessionCookie(response);
        Server::sendJson(response, Json::Value::object());
    });
}
