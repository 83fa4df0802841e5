#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

/**
 * The failure of a routing operation, thrown as its error. A failure the engine reported
 * carries `isLocal` false (a time-out included); one the program raises itself, before or
 * without any answer, carries true and usually only a message.
 */
struct RoutingFailure : std::exception
{
    /** The French sentence that describes the failure. */
    QString message;
    /** The engine's machine-readable code, or "ROUTING_CONNECTION_FAILED" for a time-out. */
    std::optional<QString> code;
    /** The engine's identifier of the failed request. */
    std::optional<QString> requestId;
    /** Free-form details sent by the engine; a JSON null counts as absent. */
    std::optional<JSONValue> diagnostics;
    /** The identifier of an HTTP request behind the failure. */
    std::optional<QString> httpRequestId;
    /** The delay, in seconds, after which the engine suggests trying again. */
    std::optional<double> retryAfterSeconds;
    bool isLocal = false;

    [[nodiscard]] const char *what() const noexcept override { return "routing failure"; }
};
