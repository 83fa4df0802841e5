/*
 * Sends one HTTP request at a time to the test server and waits for its answer, so an endpoint
 * test reads as straight-line code. Signing in is a request like the others, and the cookie it
 * yields goes back to the caller, who passes it in the headers of later calls; nothing is kept
 * here between calls.
 */
#include "ApiCall.h"

#include "Core/Async.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

#include <memory>

QJsonObject ApiReply::json() const
{
    // A body that is not a JSON object, such as an empty one, gives an empty object, and error()
    // then gives an empty string.
    return QJsonDocument::fromJson(body).object();
}

QString ApiReply::error() const
{
    return json().value(QStringLiteral("error")).toString();
}

QByteArray ApiReply::sessionCookie() const
{
    const QByteArray pair = setCookie.split(';').constFirst().trimmed();
    // sizeof counts the terminating null, hence the - 1. A pair no longer than the prefix has no
    // value, as after a logout, and counts as no session.
    if (!pair.startsWith("pelorin_session=") || pair.size() == qsizetype(sizeof "pelorin_session=") - 1)
        return {};
    return pair;
}

ApiReply ApiCall::send(QNetworkAccessManager &network, const QByteArray &method, const QUrl &url,
                       const QByteArray &body, const Headers &headers)
{
    QNetworkRequest request(url);
    // Cookies travel only as the test sets them, never through the manager's own jar.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
    TestAsync::await(Async::finished(reply.get()));
    // Read only after the wait: before the reply finishes, the body may be incomplete. With no
    // HTTP response at all the status is 0.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Set-Cookie")};
}

QByteArray ApiCall::signIn(DevServer &server, QNetworkAccessManager &network, const QString &email,
                           const QString &password)
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    const ApiReply reply = send(network, "POST", server.url(QStringLiteral("/api/v1/auth/login")),
                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    return reply.sessionCookie();
}
