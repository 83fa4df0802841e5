#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>
#include <optional>

/**
 * The one error of every call to the account server, with the French text shown to the
 * user. Thrown by the API client and caught by the store that made the call.
 */
class APIError : public std::exception
{
public:
    /** The cases, in their order of declaration. */
    enum class Kind { Server, Decoding, Transport, Offline, Unauthorized, DeviceKeyRejected, Forbidden, NotFound, Cancelled };

    /** The server answered a non-success status; `message` is ready to show. */
    [[nodiscard]] static APIError server(int status, const QString &message);
    /** A reply did not have the expected shape; `detail` is for diagnosis only. */
    [[nodiscard]] static APIError decoding(const QString &detail);
    /** The request was not made or not completed; `message` is ready to show. */
    [[nodiscard]] static APIError transport(const QString &message);
    [[nodiscard]] static APIError offline() { return APIError(Kind::Offline); }
    [[nodiscard]] static APIError unauthorized() { return APIError(Kind::Unauthorized); }
    [[nodiscard]] static APIError deviceKeyRejected() { return APIError(Kind::DeviceKeyRejected); }
    [[nodiscard]] static APIError forbidden() { return APIError(Kind::Forbidden); }
    [[nodiscard]] static APIError notFound() { return APIError(Kind::NotFound); }
    [[nodiscard]] static APIError cancelled() { return APIError(Kind::Cancelled); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /** The HTTP status of a server error, else 0. */
    [[nodiscard]] int status() const { return m_status; }
    /** The payload text: the message of server and transport errors, the detail of decoding ones. */
    [[nodiscard]] const QString &payload() const { return m_text; }

    /** The text shown to the user; none for a cancelled call. */
    [[nodiscard]] std::optional<QString> errorDescription() const;
    /** The description, or a generic French text when there is none. */
    [[nodiscard]] QString localizedDescription() const;
    /** True for offline and transport failures: a passing network problem, not an error to show. */
    [[nodiscard]] bool isNetworkFailure() const { return m_kind == Kind::Offline || m_kind == Kind::Transport; }
    [[nodiscard]] bool isSessionExpired() const { return m_kind == Kind::Unauthorized; }

    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    /** The French text of any error a store catches: an API error's description, else a generic one. */
    [[nodiscard]] static QString describe(std::exception_ptr error);

    /** The generic text of an error that has no description of its own. */
    static const QString kGenericFailure;

private:
    APIError(Kind kind, int status = 0, QString text = {});

    Kind m_kind;
    int m_status;
    QString m_text;
    QByteArray m_what;
};
