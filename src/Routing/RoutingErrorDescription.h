#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <exception>
#include <optional>

/**
 * What the user is told of a failed routing action: a headline, what happened, what to do,
 * and a reference to quote to support. `describe` turns any error into one; it is a pure
 * function of the error, usable from any thread.
 */
struct RoutingErrorDescription
{
    QString title;
    /** May be empty. */
    QString message;
    /** In display order. */
    QList<QString> suggestions;
    /** The failure's machine code, "ROUTING_FAILED" when there is none. */
    QString code;
    /** The engine stopped its search for lack of time. */
    bool limited = false;
    /** The raw message of the failure, for support. */
    std::optional<QString> technicalMessage;
    std::optional<QString> reference;
    /** Shown before the reference. */
    QString referenceLabel;

    friend bool operator==(const RoutingErrorDescription &, const RoutingErrorDescription &) = default;

    /**
     * A RoutingFailure by its code, with a fixed French explanation for each known code and a
     * general one for the rest; any other error by its user-facing text. Never throws.
     */
    [[nodiscard]] static RoutingErrorDescription describe(std::exception_ptr error);
};
