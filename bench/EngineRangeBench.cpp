// The map page and the engine's origin server over loopback: reading a 100 MB chart archive
// by 64 KB ranges, and storing blobs at the body limit in the page's store, each on one kept
// connection, requests one after another, as the page does. The server runs in this thread's
// event loop; the client is a plain blocking socket in a thread of its own. Reports the
// throughput and how far the resident memory grew (run one benchmark at a time for that).
#include "BenchMain.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/EngineScheme.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>
#include <thread>

namespace {

// A whole number of ranges: 104,857,600 / 65,536 gives 1,600 requests for one read. The last range
// therefore ends on the archive's last byte, and the client never asks past the end.
constexpr qint64 kArchiveBytes = 100LL * 1024 * 1024;
constexpr qint64 kRangeBytes = 64 * 1024;

// The highest resident size the process has reached, in KiB on Linux. It never falls when memory
// is freed, so a benchmark sees growth only above the peak left by whatever ran before it in the
// same process.
long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/** Connects a blocking socket to the origin; -1 when it cannot. */
int connectToOrigin(quint16 port)
{
    // A failed socket() needs no check of its own: connect() on -1 fails too and leads to the same
    // -1.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** Reads the whole archive by ranges on one connection; false on any unexpected reply. */
bool readByRanges(quint16 port, const QByteArray &key)
{
    const int fd = connectToOrigin(port);
    if (fd < 0)
        return false;
    // Without this, Nagle's algorithm may hold a small request back while earlier data is
    // unacknowledged, and the wait would be counted as serving time.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string head = "GET /charts/archive.pmtiles HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
                             + "\r\nX-PLK-Engine-Key: " + key.toStdString() + "\r\nRange: bytes=";
    std::string buffer;
    std::vector<char> chunk(256 * 1024);
    bool ok = true;
    // Both ends of an HTTP byte range are inclusive, hence the - 1: the first request is
    // bytes=0-65535, the second 65536-131071, the last 104792064-104857599.
    for (qint64 first = 0; ok && first < kArchiveBytes; first += kRangeBytes) {
        const std::string request =
            head + std::to_string(first) + '-' + std::to_string(first + kRangeBytes - 1) + "\r\n\r\n";
        ok = ::send(fd, request.data(), request.size(), 0) == ssize_t(request.size());
        // npos means that the reply's head is not complete yet; total, the size of head and body
        // together, counts only once it is.
        size_t headEnd = std::string::npos;
        size_t total = 0;
        while (ok) {
            if (headEnd == std::string::npos) {
                headEnd = buffer.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    // Only 206 will do: a 200 would mean that the range was ignored.
                    ok = buffer.compare(0, 12, "HTTP/1.1 206") == 0;
                    const size_t at = buffer.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ", and stoul stops at the line's end.
                    // With the blank line found at 200 and a body of 65,536 bytes, total is 200 +
                    // 4 + 65,536 = 65,740.
                    total = headEnd + 4 + std::stoul(buffer.substr(at + 16));
                }
            }
            // Tested before recv(): once the whole reply is in, the server sends nothing until the
            // next request, and a further read would block. Only this reply's bytes are erased, so
            // the next one starts at the front of the buffer.
            if (headEnd != std::string::npos && buffer.size() >= total) {
                buffer.erase(0, total);
                break;
            }
            const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
            // 0 is a connection closed before the reply was complete, a negative value an error;
            // both end the read as failed.
            if (got <= 0)
                ok = false;
            else
                buffer.append(chunk.data(), size_t(got));
        }
    }
    ::close(fd);
    return ok;
}

// Each iteration is one read of the whole archive over a new connection. The archive and the
// server are set up once, outside the timing.
void BM_ServeArchiveByRanges(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile archive(dir.filePath(QStringLiteral("archive.pmtiles")));
    archive.open(QIODevice::WriteOnly);
    const QByteArray block(1024 * 1024, 'x');
    for (qint64 written = 0; written < kArchiveBytes; written += block.size())
        archive.write(block);
    // Writes out what QFile still buffers, so that the handler, which opens the file by its path,
    // finds all 100 MB.
    archive.close();

    NetworkMonitor network;
    APIClient client;
    OfflineStore store(dir.filePath(QStringLiteral("offline")));
    EngineScheme scheme({client, store, network, Clock::shared(), dir.path()});
    scheme.setChartsHandler([path = archive.fileName()](EngineRequest r, QString) -> QCoro::Task<EngineReply> {
        co_return EngineReply::fromFile(path, r.header("Range"), "application/octet-stream");
    });

    // Taken after the setup, so a peak reached while writing the archive is not counted as growth
    // from serving.
    const long before = maxResidentKiB();
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        std::thread reader([&] {
            ok = readByRanges(scheme.port(), scheme.key());
            // Queued, so quit() runs in the loop's own thread and only once exec() is handling
            // events. A direct call from a reader that finished early could come before exec() and
            // be lost.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The server answers from this loop, so this thread must not block while the client reads;
        // a join() placed before it would wait forever.
        loop.exec();
        // Joined before ok is read: the other thread writes it, and join() makes that write
        // visible here.
        reader.join();
        if (!ok)
            state.SkipWithError("a range was not served");
    }
    state.SetBytesProcessed(state.iterations() * kArchiveBytes);
    state.counters["rss_growth_KiB"] = double(maxResidentKiB() - before);
}

/** Stores `count` blobs of `body` on one connection; false on any unexpected reply. */
bool storeBlobs(quint16 port, const QByteArray &key, const std::string &body, int count)
{
    const int fd = connectToOrigin(port);
    if (fd < 0)
        return false;
    bool ok = true;
    std::string reply;
    std::vector<char> chunk(64 * 1024);
    for (int i = 0; ok && i < count; ++i) {
        // Four names in turn: with eight blobs, upload-0 to upload-3 are each sent twice, the
        // second time to a name already stored.
        const std::string head = "PUT /__store/blobs/upload-" + std::to_string(i % 4) + " HTTP/1.1\r\nHost: 127.0.0.1:"
                                 + std::to_string(port) + "\r\nX-PLK-Engine-Key: " + key.toStdString()
                                 + "\r\nX-Store-Kind: grid\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the server into an error from send(), where
        // SIGPIPE would end the process.
        ok = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == ssize_t(head.size());
        for (size_t sent = 0; ok && sent < body.size();) {
            // send() may take only part of a large body, so each turn goes on from what was
            // accepted. On failure sent stays as it is, since -1 cast to size_t would be huge.
            const ssize_t n = ::send(fd, body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
            ok = n > 0;
            sent += ok ? size_t(n) : 0;
        }
        // The reply is small ({"ok":true}): read until its body is in.
        reply.clear();
        // The closing brace can mark the end because requests go one at a time: nothing follows
        // this reply on the connection.
        while (ok && (reply.find("\r\n\r\n") == std::string::npos || !reply.ends_with("}"))) {
            const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
            ok = got > 0;
            if (ok)
                reply.append(chunk.data(), size_t(got));
        }
        ok = ok && reply.compare(0, 12, "HTTP/1.1 200") == 0;
    }
    ::close(fd);
    return ok;
}

void BM_StoreBlobsAtTheBodyLimit(benchmark::State &state)
{
    QTemporaryDir dir;
    NetworkMonitor network;
    APIClient client;
    OfflineStore store(dir.filePath(QStringLiteral("offline")));
    EngineScheme scheme({client, store, network, Clock::shared(), dir.path()});
    // Exactly the limit, the largest body of interest here. Built before the baseline is read, so
    // the client's own copy is not taken for the server's growth.
    const std::string body(size_t(EngineScheme::kBodyLimit), 'b');
    constexpr int kBlobsPerRound = 8;

    const long before = maxResidentKiB();
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        std::thread writer([&] {
            ok = storeBlobs(scheme.port(), scheme.key(), body, kBlobsPerRound);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        writer.join();
        if (!ok)
            state.SkipWithError("a blob was not stored");
    }
    // Bodies only, without the heads: eight times the limit for each iteration.
    state.SetBytesProcessed(state.iterations() * kBlobsPerRound * EngineScheme::kBodyLimit);
    state.counters["rss_growth_KiB"] = double(maxResidentKiB() - before);
}

} // namespace

// Real time, because the work is shared with a second thread and this one sleeps in its loop
// between events; its CPU time alone would overstate the throughput.
BENCHMARK(BM_ServeArchiveByRanges)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_StoreBlobsAtTheBodyLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
