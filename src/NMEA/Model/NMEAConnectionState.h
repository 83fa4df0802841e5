#pragma once

#include <QtCore/QString>

/**
 * The state of the single instrument link, with its French label. An error carries its
 * own message, which is also its label; two states are equal when they are the same case
 * and, for errors, carry the same message.
 */
class NMEAConnectionState
{
public:
    /** The cases, in their order of declaration. */
    enum class Kind { Error, Disconnected, Scanning, Connecting, Connected, Reconnecting };

    /** Disconnected. */
    NMEAConnectionState() = default;
    [[nodiscard]] static NMEAConnectionState error(const QString &message);
    [[nodiscard]] static NMEAConnectionState disconnected() { return NMEAConnectionState(Kind::Disconnected); }
    [[nodiscard]] static NMEAConnectionState scanning() { return NMEAConnectionState(Kind::Scanning); }
    [[nodiscard]] static NMEAConnectionState connecting() { return NMEAConnectionState(Kind::Connecting); }
    [[nodiscard]] static NMEAConnectionState connected() { return NMEAConnectionState(Kind::Connected); }
    [[nodiscard]] static NMEAConnectionState reconnecting() { return NMEAConnectionState(Kind::Reconnecting); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /** The error's message; empty for the other cases. */
    [[nodiscard]] const QString &message() const { return m_message; }
    /** "Déconnecté", "Recherche…", "Connexion…", "Connecté", "Reconnexion…", or the error's message. */
    [[nodiscard]] QString label() const;
    /** True only for `connected`. */
    [[nodiscard]] bool isConnected() const { return m_kind == Kind::Connected; }

    friend bool operator==(const NMEAConnectionState &, const NMEAConnectionState &) = default;

private:
    explicit NMEAConnectionState(Kind kind, QString message = {})
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind = Kind::Disconnected;
    QString m_message;
};
