/*
 * Lets a second start of the program hand its links to the first over a local socket. A caller
 * tries forward() first and calls listen() only when nobody answered, since listen() removes a
 * socket it cannot bind. On the listening side, accept() reports each connection as an activation,
 * even one that carries no link, and then each complete line as a link.
 */
#include "App/SingleInstance.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 1000;
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("pelorinlink-%1.sock").arg(::getuid()));
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    // Only this user may connect and hand the program a link.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (m_server->listen(m_socketPath))
        return true;
    // A socket file left by an instance that crashed: nobody answers on it any more.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

bool SingleInstance::forward(const QString &socketPath, const QStringList &links)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    // simplified() turns inner line breaks into spaces, so a link cannot arrive as two: "a", a
    // line break and "b" travel as "a b".
    for (const QString &link : links)
        socket.write(link.simplified().toUtf8() + '\n');
    socket.flush();
    // main() calls this before its event loop runs, so nothing would send the remaining bytes
    // later. They get one more second at most.
    if (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::accept()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        Q_EMIT activationRequested();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A read may bring several lines or part of one; an unfinished line stays buffered
            // until its end arrives.
            while (socket->canReadLine()) {
                const QString link = QString::fromUtf8(socket->readLine(kMaximumLinkBytes)).trimmed();
                if (!link.isEmpty())
                    Q_EMIT linkReceived(link);
            }
            // What remains here has no line end yet: 8192 waiting bytes are still accepted, 8193
            // end the connection.
            if (socket->bytesAvailable() > kMaximumLinkBytes)
                socket->abort(); // a line that never ends is no link
        });
    }
}
