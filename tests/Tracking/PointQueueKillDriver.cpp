// A tracker that a test kills with SIGKILL at any moment: it appends points to the queue in
// the given folder and uploads them to the server under the device key, removing each batch
// once the server acknowledged it and keeping it after a failed upload. It prints "point <ts>"
// once the queue reports the point stored (its group's sync returned).
//
// pointqueue-kill-driver <server URL> <vessel id> <device key> <queue folder> <first ts>

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Tracking/PointQueue.h"
#include "Tracking/RelayIngest.h"

#include <QtCore/QCoreApplication>

#include <cstdio>

namespace {

QCoro::Task<> trackForever(QStringList arguments)
{
    APIClient client(Clock::shared());
    PointQueue queue(arguments[4]);
    const qint64 first = arguments[5].toLongLong();
    qint64 reported = 0;
    QObject::connect(&queue, &PointQueue::diskUpdated, &queue, [&queue, &reported, first] {
        for (const qint64 stored = queue.storedSinceOpen(); reported < stored; ++reported)
            std::printf("point %lld\n", static_cast<long long>(first + reported));
        std::fflush(stdout);
    });
    for (qint64 ts = first;; ++ts) {
        queue.append(RelayPoint::make(ts, 47.0, -3.0));
        if (ts % 3 != 0)
            continue;
        const PointQueue::Batch batch = queue.peek(1000);
        try {
            (void)co_await RelayIngest::ingestRelay(client, arguments[2], arguments[3], batch.points, std::nullopt, {},
                                                    QStringLiteral("kill-driver"));
        } catch (const APIError &) {
            continue; // a dropped connection, as the upload loop sees them: the batch stays queued
        }
        queue.removeSent(batch);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLinkPointQueueDriver"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6 || !AppConfig::setBaseURL(arguments[1])) {
        std::fputs("usage: pointqueue-kill-driver <server URL> <vessel id> <device key> <queue folder> <first ts>\n", stderr);
        return 2;
    }
    Async::spawn(trackForever(arguments), [](std::exception_ptr error) {
        std::fprintf(stderr, "the driver failed: %s\n", qPrintable(APIError::describe(error)));
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}
