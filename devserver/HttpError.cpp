/*
 * Fixes the status and machine code of the common refusals, leaving callers at most the text to
 * choose.
 */
#include "devserver/HttpError.h"

// The base is initialised before the members, so it copies the text before m_message takes it by
// move.
HttpError::HttpError(int status, std::string code, std::string message)
    : std::runtime_error(message)
    , m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
{
}

HttpError HttpError::badRequest(std::string message)
{
    return {400, "bad_request", std::move(message)};
}

HttpError HttpError::unauthorized()
{
    return {401, "unauthorized", "Session expirée. Reconnectez-vous."};
}

HttpError HttpError::forbidden()
{
    return {403, "forbidden", "Accès refusé."};
}

HttpError HttpError::notFound(std::string message)
{
    return {404, "not_found", std::move(message)};
}

// Unlike badRequest and notFound, this has no default text, so the caller must supply it.
HttpError HttpError::conflict(std::string message)
{
    return {409, "conflict", std::move(message)};
}
