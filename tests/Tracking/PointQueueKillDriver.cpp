// A tracker that a test kills with SIGKILL at any moment: it appends points to the queue in
// the given folder and uploads them to the server under the device key, removing each batch
// once the server acknowledged it and keeping it after a failed upload; the upload holds the
// queue it read from, and the tracker drops and reopens its queue now and then, so kills also
// land while a dropped queue closes. It prints "point <ts>" once the queue reports the point
// stored (its group's sync returned).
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
#include <memory>
#include <vector>

namespace {

/** Prints "point <ts>" for each point of `queue` once it is stored, in the order appended. */
class StoredReporter
{
public:
    explicit StoredReporter(std::shared_ptr<PointQueue> queue)
        : m_queue(std::move(queue))
    {
        m_connection = QObject::connect(m_queue.get(), &PointQueue::diskUpdated, m_queue.get(), [this] { report(); });
    }
    ~StoredReporter() { QObject::disconnect(m_connection); }
    StoredReporter(const StoredReporter &) = delete;
    StoredReporter &operator=(const StoredReporter &) = delete;
    /** Reports the points stored so far; also called before the queue is dropped. */
    void report()
    {
        for (const qint64 stored = m_queue->storedSinceOpen(); m_reported < stored; ++m_reported)
            std::printf("point %lld\n", static_cast<long long>(m_appended[size_t(m_reported)]));
        std::fflush(stdout);
    }
    void append(qint64 ts)
    {
        if (m_queue->append(RelayPoint::make(ts, 47.0, -3.0)))
            m_appended.push_back(ts);
    }

private:
    std::shared_ptr<PointQueue> m_queue;
    QMetaObject::Connection m_connection;
    std::vector<qint64> m_appended;
    qint64 m_reported = 0;
};

QCoro::Task<> trackForever(QStringList arguments)
{
    APIClient client(Clock::shared());
    const qint64 first = arguments[5].toLongLong();
    auto reporter = std::make_unique<StoredReporter>(PointQueue::open(arguments[4]));
    for (qint64 ts = first;; ++ts) {
        // Now and then the queue is dropped with points still waiting and opened again at
        // once, as on a vessel switch and back: the old one closes while the new one opens.
        if ((ts - first) % 20 == 19) {
            reporter->report();
            reporter.reset();
            reporter = std::make_unique<StoredReporter>(PointQueue::open(arguments[4]));
        }
        reporter->append(ts);
        if (ts % 3 != 0)
            continue;
        std::shared_ptr<PointQueue> queue = PointQueue::open(arguments[4]);
        const PointQueue::Batch batch = queue->peek(1000);
        try {
            const IngestStatus status; // built before the co_await, as scripts/check-coawait-temporaries asks
            (void)co_await RelayIngest::ingestRelay(client, arguments[2], arguments[3], batch.points, std::nullopt, status,
                                                    QStringLiteral("kill-driver"));
        } catch (const APIError &) {
            continue; // a dropped connection, as the upload loop sees them: the batch stays queued
        }
        queue->removeSent(batch);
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
