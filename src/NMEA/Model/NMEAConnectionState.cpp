/*
 * Builds the error state and gives each state its display text.
 */
#include "NMEA/Model/NMEAConnectionState.h"

using namespace Qt::StringLiterals;

NMEAConnectionState NMEAConnectionState::error(const QString &message)
{
    return NMEAConnectionState(Kind::Error, message);
}

QString NMEAConnectionState::label() const
{
    // Without a default case, compilers can warn when a new Kind has no label here.
    switch (m_kind) {
    case Kind::Error: return m_message;
    case Kind::Disconnected: return u"Déconnecté"_s;
    case Kind::Scanning: return u"Recherche…"_s;
    case Kind::Connecting: return u"Connexion…"_s;
    case Kind::Connected: return u"Connecté"_s;
    case Kind::Reconnecting: return u"Reconnexion…"_s;
    }
    return {};
}
