#pragma once

#include <QtCore/QString>

#include <optional>

/**
 * An invitation or password-reset link with its token, read from an opened link or from text
 * pasted into a field of the sign-in flow. Any scheme and host are accepted; only the query
 * items "invite" and "token" are looked at. Pure.
 */
struct AuthLink
{
    enum class Kind { Invite, Reset };

    Kind kind = Kind::Invite;
    QString token;

    /**
     * The link the text carries: the first non-empty "invite" value wins over the first
     * non-empty "token" value; none for blank text, text without a scheme or without either item.
     */
    [[nodiscard]] static std::optional<AuthLink> parse(const QString &text);
    /** The token of a pasted link, or the trimmed text itself when it is no link. */
    [[nodiscard]] static QString bareToken(const QString &text);

    friend bool operator==(const AuthLink &, const AuthLink &) = default;
};
