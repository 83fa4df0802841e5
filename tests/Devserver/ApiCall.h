#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <utility>

class DevServer;
class QNetworkAccessManager;

/** One finished HTTP exchange with the stand-in server, as the endpoint tests read it. */
struct ApiReply
{
    int status = 0;
    QByteArray body;
    QByteArray setCookie; ///< the raw "Set-Cookie" header, empty when absent

    [[nodiscard]] QJsonObject json() const;
    /** The French text of an error body ("error"). */
    [[nodiscard]] QString error() const;
    /** "pelorin_session=<value>" from Set-Cookie, ready for a "Cookie" header; empty without one. */
    [[nodiscard]] QByteArray sessionCookie() const;
};

/** Requests to the stand-in server on loopback, with no cookie store: a test sends every cookie itself. */
namespace ApiCall {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

/** Sends the request, runs the event loop until the reply is complete and returns it. */
[[nodiscard]] ApiReply send(QNetworkAccessManager &network, const QByteArray &method, const QUrl &url,
                            const QByteArray &body = {}, const Headers &headers = {});

/** Signs in and returns the session cookie; fails the test (and returns empty) when refused. */
[[nodiscard]] QByteArray signIn(DevServer &server, QNetworkAccessManager &network, const QString &email,
                                const QString &password);

} // namespace ApiCall
