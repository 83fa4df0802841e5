/*
 * Builds and tears down the services around an EngineScheme for each test, and gives the tests
 * short ways to send it requests. Each fetch opens its own connection to the port of the current
 * scheme and signs the request with its key.
 */
#include "EngineSchemeFixture.h"

#include "Core/Clock.h"
#include "Core/Keychain.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>

void EngineSchemeFixture::SetUp()
{
    // Settings and the stored session key outlive the process, so they are cleared on both sides
    // of a test, here before the client is created.
    QSettings().clear();
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    NetworkReading online;
    online.reachability = QNetworkInformation::Reachability::Online;
    network.apply(online);
    client = std::make_unique<APIClient>();
    offline = std::make_unique<OfflineStore>(storeDir.path());
    scheme = std::make_unique<EngineScheme>(
        EngineScheme::Services{*client, *offline, network, Clock::shared(), pageDir.path()});
}

void EngineSchemeFixture::TearDown()
{
    // The scheme goes first, since it was built on the client and the store.
    scheme.reset();
    client.reset();
    Keychain::remove(QString::fromUtf16(APIClient::kSessionKey));
    QSettings().clear();
}

std::optional<EngineRawReply> EngineSchemeFixture::fetch(const QByteArray &method, const QByteArray &target,
                                                         const QList<QPair<QByteArray, QByteArray>> &headers,
                                                         const QByteArray &body)
{
    EngineTestClient connection(scheme->port());
    connection.send(request(method, target, headers, body));
    // A HEAD reply announces a length but carries no body, so the reader must not wait for one.
    return connection.readReply(method == "HEAD");
}

QByteArray EngineSchemeFixture::request(const QByteArray &method, const QByteArray &target,
                                        const QList<QPair<QByteArray, QByteArray>> &headers,
                                        const QByteArray &body) const
{
    return EngineTestClient::request(method, target, scheme->port(), scheme->key(), headers, body);
}

void EngineSchemeFixture::writePageFile(const QString &name, const QByteArray &bytes)
{
    QFile file(pageDir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void EngineSchemeFixture::restartWith(const HttpLimits &rules)
{
    // Ends the old server before the new one starts. Connections to the old one are of no more
    // use, so tests connect after this call and read the port anew.
    scheme.reset();
    scheme = std::make_unique<EngineScheme>(
        EngineScheme::Services{*client, *offline, network, Clock::shared(), pageDir.path()}, rules);
}

QList<QPair<QByteArray, QByteArray>> EngineSchemeFixture::routeHeaders(const EngineRawReply &reply)
{
    QList<QPair<QByteArray, QByteArray>> headers = reply.headers;
    headers.removeIf([](const auto &pair) {
        return pair.first.compare("Keep-Alive", Qt::CaseInsensitive) == 0
               || pair.first.compare("Connection", Qt::CaseInsensitive) == 0;
    });
    return headers;
}
