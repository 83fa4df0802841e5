// Serves a recorded NMEA 0183 / AIS log as a boat gateway would, on this machine only: a TCP
// server on 127.0.0.1 that streams the log to every client, and/or UDP datagrams to
// 127.0.0.1. The log holds one sentence per line, either bare or as the console's recordings
// write them ("2024-06-15T09:00:00.040Z;$GPGGA,…"), whose stamps set the pace; bare lines
// go out 100 ms apart. The log loops until the program is stopped.
//
//   pelorinlink-nmea-replay [--log FILE] [--tcp-port N] [--udp-port N] [--speed X] [--once]
//
// Without --log it plays the project's demo feed. --tcp-port 0 (the default) picks a free
// port; --udp-port 0 (the default) sends no UDP. It prints "tcp 127.0.0.1:<port>" and
// "udp 127.0.0.1:<port>" when ready, then "client <address>:<port>" for each TCP client.
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <cstdio>
#include <vector>

namespace {

struct ReplayLine
{
    qint64 offsetMs = 0;
    QByteArray text;
};

constexpr qint64 kBareLineSpacingMs = 100;
/** A client that reads slower than the feed is dropped past this backlog, like a gateway would. */
constexpr qint64 kClientBacklogBytes = 1024 * 1024;

std::vector<ReplayLine> readLog(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    std::vector<ReplayLine> lines;
    std::optional<qint64> firstStampMs;
    qint64 lastOffset = -kBareLineSpacingMs;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine().trimmed();
        if (raw.isEmpty())
            continue;
        ReplayLine line;
        const qsizetype separator = raw.indexOf(';');
        const QDateTime stamp = separator > 0 ? QDateTime::fromString(QString::fromLatin1(raw.left(separator)), Qt::ISODateWithMs)
                                              : QDateTime();
        if (stamp.isValid()) {
            if (!firstStampMs)
                firstStampMs = stamp.toMSecsSinceEpoch();
            line.offsetMs = std::max(lastOffset, stamp.toMSecsSinceEpoch() - *firstStampMs);
            line.text = raw.mid(separator + 1);
        } else {
            line.offsetMs = lastOffset + kBareLineSpacingMs;
            line.text = raw;
        }
        lastOffset = line.offsetMs;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a recorded NMEA log over TCP and UDP on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("The log to play."), QStringLiteral("file"),
                                       QStringLiteral(":/nmea/demo-feed.log"));
    const QCommandLineOption tcpOption(QStringLiteral("tcp-port"), QStringLiteral("TCP port (0: a free one)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption udpOption(QStringLiteral("udp-port"), QStringLiteral("UDP port to send to (0: none)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption speedOption(QStringLiteral("speed"), QStringLiteral("Playback speed."), QStringLiteral("factor"),
                                         QStringLiteral("1"));
    const QCommandLineOption onceOption(QStringLiteral("once"), QStringLiteral("Play the log once, then quit."));
    parser.addOptions({logOption, tcpOption, udpOption, speedOption, onceOption});
    parser.process(app);

    QString error;
    const std::vector<ReplayLine> log = readLog(parser.value(logOption), error);
    if (log.empty()) {
        std::fprintf(stderr, "replay: nothing to play in %s %s\n", qPrintable(parser.value(logOption)), qPrintable(error));
        return 1;
    }
    bool ok = false;
    const double speed = parser.value(speedOption).toDouble(&ok);
    if (!ok || speed <= 0) {
        std::fprintf(stderr, "replay: --speed takes a positive number\n");
        return 1;
    }
    const quint16 tcpPort = quint16(parser.value(tcpOption).toUInt());
    const quint16 udpPort = quint16(parser.value(udpOption).toUInt());

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, tcpPort)) {
        std::fprintf(stderr, "replay: cannot listen on 127.0.0.1:%u: %s\n", unsigned(tcpPort), qPrintable(server.errorString()));
        return 1;
    }
    std::vector<QPointer<QTcpSocket>> clients;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            std::printf("client %s:%u\n", qPrintable(client->peerAddress().toString()), unsigned(client->peerPort()));
            std::fflush(stdout);
            clients.emplace_back(client);
        }
    });
    QUdpSocket udp;
    std::printf("tcp 127.0.0.1:%u\n", unsigned(server.serverPort()));
    if (udpPort != 0)
        std::printf("udp 127.0.0.1:%u\n", unsigned(udpPort));
    std::fflush(stdout);

    const qint64 loopMs = log.back().offsetMs + 1000;
    QElapsedTimer elapsed;
    elapsed.start();
    size_t next = 0;
    qint64 loopStartMs = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        const qint64 now = qint64(double(elapsed.elapsed()) * speed);
        QByteArray burst;
        while (true) {
            if (next == log.size()) {
                if (parser.isSet(onceOption)) {
                    QCoreApplication::quit();
                    break;
                }
                if (now < loopStartMs + loopMs)
                    break;
                next = 0;
                loopStartMs += loopMs;
            }
            if (log[next].offsetMs + loopStartMs > now)
                break;
            const QByteArray &text = log[next].text;
            burst += text + "\r\n";
            if (udpPort != 0)
                udp.writeDatagram(text + "\r\n", QHostAddress::LocalHost, udpPort);
            ++next;
        }
        if (burst.isEmpty())
            return;
        for (QPointer<QTcpSocket> &client : clients) {
            if (!client || client->state() != QAbstractSocket::ConnectedState)
                continue;
            if (client->bytesToWrite() > kClientBacklogBytes)
                client->abort();
            else
                client->write(burst);
        }
        std::erase_if(clients, [](const QPointer<QTcpSocket> &client) { return client.isNull(); });
    });
    timer.start(20);
    return QCoreApplication::exec();
}
