#pragma once

#include <stdexcept>
#include <string>

/**
 * A refusal that becomes an error reply: the HTTP status, a stable machine code and the
 * French text shown to the user. Endpoints throw it; the server turns it into the body.
 */
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, std::string code, std::string message);

    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const std::string &code() const { return m_code; }
    [[nodiscard]] const std::string &message() const { return m_message; }

    [[nodiscard]] static HttpError badRequest(std::string message = "Requête invalide.");
    [[nodiscard]] static HttpError unauthorized();
    [[nodiscard]] static HttpError forbidden();
    [[nodiscard]] static HttpError notFound(std::string message = "Ressource introuvable.");
    [[nodiscard]] static HttpError conflict(std::string message);

private:
    int m_status;
    std::string m_code;
    std::string m_message;
};
