#include "Core/APIError.h"

const QString APIError::kGenericFailure = QStringLiteral("L’opération n’a pas pu être effectuée.");

APIError::APIError(Kind kind, int status, QString text)
    : m_kind(kind)
    , m_status(status)
    , m_text(std::move(text))
{
    static constexpr const char *kNames[] = {"server", "decoding", "transport", "offline", "unauthorized",
                                             "deviceKeyRejected", "forbidden", "notFound", "cancelled"};
    m_what = QByteArray("APIError.") + kNames[int(kind)];
    if (m_status != 0)
        m_what += ' ' + QByteArray::number(m_status);
    if (!m_text.isEmpty())
        m_what += ": " + m_text.toUtf8();
}

APIError APIError::server(int status, const QString &message)
{
    return APIError(Kind::Server, status, message);
}

APIError APIError::decoding(const QString &detail)
{
    return APIError(Kind::Decoding, 0, detail);
}

APIError APIError::transport(const QString &message)
{
    return APIError(Kind::Transport, 0, message);
}

std::optional<QString> APIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Server:
    case Kind::Transport:
        return m_text;
    case Kind::Decoding:
        return QStringLiteral("Réponse inattendue du serveur.");
    case Kind::Offline:
        return QStringLiteral("Aucune connexion réseau.");
    case Kind::Unauthorized:
        return QStringLiteral("Session expirée. Reconnectez-vous.");
    case Kind::DeviceKeyRejected:
        return QStringLiteral("Clé du bord refusée par le serveur.");
    case Kind::Forbidden:
        return QStringLiteral("Accès refusé.");
    case Kind::NotFound:
        return QStringLiteral("Ressource introuvable.");
    case Kind::Cancelled:
        break;
    }
    return std::nullopt;
}

QString APIError::localizedDescription() const
{
    return errorDescription().value_or(kGenericFailure);
}

QString APIError::describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError.localizedDescription();
    } catch (...) {
        return kGenericFailure;
    }
}
