// The live telemetry stream of TelemetryStore: the reconnection loop and one connection.

#include "Shared/TelemetryStore.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Shared/SSEDecoder.h"
#include "Shared/TelemetryAPI.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtNetwork/QNetworkReply>

#include <algorithm>

QCoro::Task<> TelemetryStore::latestFallback(QString vesselId, QString source, CancelToken token)
{
    const QPointer<TelemetryStore> self(this);
    try {
        const auto point = co_await TelemetryAPI::latestPoint(*m_api, vesselId, source, token);
        if (self && point && !token.isCancelled())
            self->takePoint(*point);
    } catch (const APIError &) {
        // no point to show meanwhile: the stream's next attempt tries again
    }
}

QCoro::Task<> TelemetryStore::runStream(QString vesselId, QString source, CancelToken token)
{
    const QPointer<TelemetryStore> self(this);
    Clock &clock = m_clock;
    co_await latestFallback(vesselId, source, token);
    double wait = kFirstReconnectWait;
    while (self && !token.isCancelled()) {
        bool opened = false;
        bool failed = false;
        try {
            co_await self->stream(vesselId, source, token, opened);
            wait = kFirstReconnectWait;
        } catch (const APIError &error) {
            if (error.kind() == APIError::Kind::Cancelled)
                co_return;
            failed = true;
        }
        if (token.isCancelled() || !self)
            co_return;
        if (failed) {
            self->setIsStreaming(false);
            // A stream that ran for a while is a fresh start, not one more failure in a row.
            if (opened)
                wait = kFirstReconnectWait;
            co_await self->latestFallback(vesselId, source, token);
        }
        co_await clock.sleep(std::chrono::milliseconds(qint64(wait * 1000)), token);
        wait = std::min(wait * kReconnectGrowth, kLongestReconnectWait);
    }
}

QCoro::Task<> TelemetryStore::stream(QString vesselId, QString source, CancelToken token, bool &opened)
{
    if (!m_network.isOnline())
        throw APIError::offline();
    const QPointer<TelemetryStore> self(this);
    APIClient &api = *m_api;
    Clock &clock = m_clock;
    APIClient::Request request = api.makeRequest("GET", QStringLiteral("vessels/") + APIClient::segment(vesselId) + u"/live",
                                                 {{QStringLiteral("source"), source}}, true);
    request.request.setRawHeader("Accept", "text/event-stream");
    const QByteArray sentCookie = request.request.rawHeader("Cookie");
    const QPointer<QNetworkReply> reply = api.openStream(request);
    const auto deleteReply = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // Only silence ends an open stream: no whole-call limit, a fresh idle limit after every byte.
    QObject context; // ends the connections below with this frame
    bool idle = false;
    Clock::TimerId idleTimer = 0;
    const auto rearmIdle = [&] {
        clock.cancel(idleTimer);
        idleTimer = clock.schedule(kStreamIdleLimit, reply, [&idle, reply] {
            idle = true;
            reply->abort();
        });
    };
    rearmIdle();
    int status = 0;
    SSEDecoder decoder;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [&] {
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200 && !opened) {
            opened = true;
            if (self)
                self->setIsStreaming(true);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context, [&] {
        rearmIdle();
        const QByteArray bytes = reply->readAll();
        if (!opened)
            return; // the body of a refusal is not an event stream
        for (const SSEDecoder::Event &event : decoder.feed(bytes)) {
            if (token.isCancelled() || !self)
                return;
            if (event.name != "telemetry")
                continue;
            try {
                self->takePoint(JSONDecode::record<TelemetryPoint>(event.data));
            } catch (const JSONDecodeError &) {
                // a broken event is dropped; the stream goes on
            }
        }
    });
    try {
        co_await Async::finished(reply, token);
    } catch (const CancelledError &) {
        clock.cancel(idleTimer);
        throw APIError::cancelled();
    }
    clock.cancel(idleTimer);
    if (!reply)
        throw APIError::cancelled();
    if (status == 0)
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200) {
        if (status == 401)
            api.sessionRefused(sentCookie);
        throw APIError::transport(QStringLiteral("live"));
    }
    if (idle)
        throw APIError::transport(QStringLiteral("Le serveur ne répond pas."));
    if (reply->error() != QNetworkReply::NoError || status == 0)
        throw APIError::offline(); // the connection failed or broke off
    if (self)
        self->setIsStreaming(false);
}
