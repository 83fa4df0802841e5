// The chart store on a 1 GB archive (a sparse file, so the disk is not filled):
// - the "/charts/" route answering a malformed Range: the whole archive is streamed from the
//   file over loopback, never read into memory;
// - resuming a download whose ".part" already holds the first half: the rest arrives from a
//   plain loopback server (a thread of its own answering one Range request with sendfile)
//   and goes to disk chunk by chunk.
// Both report the throughput and how far the resident memory grew, which must stay flat.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/EngineScheme.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// 1,073,741,824 bytes. It fixes the size of the sparse files, the byte counts checked after a run
// and the ranges that serveRest announces.
constexpr qint64 kChartBytes = 1024LL * 1024 * 1024;

// Linux reports ru_maxrss in KiB and as the peak since the process started, so the value does not
// fall when memory is freed. A difference of two calls therefore shows growth beyond the earlier
// peak, not current use.
long chartMaxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Creates or overwrites the file at path. The folder must already exist, since QFile does not
// create it.
void makeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The PMTiles signature: seven letters and the version byte 3, hence the explicit length of 8.
    file.write("PMTiles\x03", 8);
    // Extends the file without writing data: the rest reads back as zeros and takes no disk blocks
    // where the file system supports holes.
    file.resize(size);
}

/** Runs the event loop until the store has made and read its folders (its file work runs on a thread of its own). */
void chartSettle(const ChartStore &store)
{
    while (!store.isSettled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/** Sends `request` and reads the reply to its end, discarding the body; the body's byte count. */
qint64 readDiscarding(quint16 port, const std::string &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
        ::close(fd);
        // -1 cannot be mistaken for an empty body, which counts 0. The same value comes back when
        // the connection ends before the header is complete.
        return -1;
    }
    std::vector<char> chunk(1024 * 1024);
    std::string head;
    qint64 body = -1;
    qint64 expected = -1;
    // expected stays -1 until the blank line after the header has arrived. From then on the loop
    // runs until the announced length is reached, or until recv reports an end or an error, which
    // leaves a short count for the caller to notice.
    while (expected < 0 || body < expected) {
        const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (got <= 0)
            break;
        if (expected >= 0) {
            body += got;
            continue;
        }
        head.append(chunk.data(), size_t(got));
        const size_t end = head.find("\r\n\r\n");
        if (end == std::string::npos)
            continue;
        const size_t at = head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". Without that header the expected length is 0, so
        // the loop ends with whatever body bytes came along with the header.
        expected = at == std::string::npos ? 0 : std::stoll(head.substr(at + 16));
        // The read that completes the header may already hold body bytes. With 1000 bytes gathered
        // and the blank line found at 196, the body starts at 1000 - 196 - 4 = 800.
        body = qint64(head.size() - end - 4);
    }
    ::close(fd);
    return body;
}

// The client blocks on its socket, so it runs on a thread of its own while this thread keeps the
// event loop turning for the route.
void BM_ChartRouteStreamsAMalformedRange(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings().clear();
    NetworkMonitor network;
    APIClient client;
    OfflineStore offline(dir.filePath(QStringLiteral("offline")));
    EngineScheme scheme({client, offline, network, Clock::shared(), dir.path()});
    ChartStore store({client, offline, network});
    store.serve(scheme);
    // The store's folders must exist before the archive is placed in them.
    chartSettle(store);
    makeSparse(store.files() + QStringLiteral("/big.pmtiles"), kChartBytes);
    // "x-1" is not a valid byte range. The port and key are read from the running scheme.
    const std::string request = "GET /charts/big.pmtiles HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(scheme.port())
                                + "\r\nX-PLK-Engine-Key: " + scheme.key().toStdString()
                                + "\r\nRange: bytes=x-1\r\nConnection: close\r\n\r\n";

    const long before = chartMaxResidentKiB();
    for (auto _ : state) {
        QEventLoop loop;
        qint64 got = 0;
        std::thread reader([&] {
            got = readDiscarding(scheme.port(), request);
            // Queued, so that quit runs inside exec even if the reader finishes first; a direct
            // call before exec would have no effect.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // After the join, got can be read without a race.
        reader.join();
        if (got != kChartBytes)
            state.SkipWithError("the archive was not streamed whole");
    }
    state.SetBytesProcessed(state.iterations() * kChartBytes);
    state.counters["rss_growth_KiB"] = double(chartMaxResidentKiB() - before);
}

/**
 * Answers the archive's request with the rest from the asked offset (206), by sendfile; the
 * support files the store fetches meanwhile get 404.
 */
void serveRest(int listener, const QString &path)
{
    // Serves one connection at a time and returns once the archive request is answered, so the
    // caller can join the thread. The listener stays open for the next iteration.
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        if (!request.starts_with("GET /charts/big.pmtiles ")) {
            const std::string refusal = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(fd, refusal.data(), refusal.size(), 0);
            ::close(fd);
            continue;
        }
        const size_t at = request.find("Range: bytes=");
        // 13 is the length of "Range: bytes=", and stoll stops at the dash: "536870912-" gives
        // 536870912. The header then announces 536870912 bytes, range
        // 536870912-1073741823/1073741824.
        const qint64 first = at == std::string::npos ? 0 : std::stoll(request.substr(at + 13));
        const std::string head = "HTTP/1.1 206 Partial Content\r\nETag: \"big\"\r\nContent-Length: "
                                 + std::to_string(kChartBytes - first) + "\r\nContent-Range: bytes "
                                 + std::to_string(first) + '-' + std::to_string(kChartBytes - 1) + '/'
                                 + std::to_string(kChartBytes) + "\r\nConnection: close\r\n\r\n";
        ::send(fd, head.data(), head.size(), 0);
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        off_t offset = first;
        // sendfile may send less than asked and moves offset on by what it sent, so the loop
        // repeats until the end of the archive, or stops on 0 or an error.
        while (offset < kChartBytes && ::sendfile(fd, file, &offset, size_t(kChartBytes - offset)) > 0) {
        }
        ::close(file);
        ::close(fd);
        return;
    }
}

void BM_ChartDownloadResumesToDisk(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings().clear();
    ChartStore::setWifiOnly(false);
    const QString source = dir.filePath(QStringLiteral("source.pmtiles"));
    makeSparse(source, kChartBytes);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one at bind; getsockname reads it back
    // for the base URL.
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 4);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)));

    NetworkMonitor network;
    APIClient client;
    OfflineStore offline(dir.filePath(QStringLiteral("offline")));
    ChartStore store({client, offline, network});
    chartSettle(store);
    ChartArchive archive;
    archive.pmtiles = QStringLiteral("big.pmtiles");

    const long before = chartMaxResidentKiB();
    for (auto _ : state) {
        state.PauseTiming();
        // Renewed for each iteration, because the previous download used up the part. The timing
        // is paused meanwhile.
        makeSparse(store.files() + QStringLiteral("/big.pmtiles.part"), kChartBytes / 2);
        QFile resume(store.folder() + QStringLiteral("/big.pmtiles.resume"));
        resume.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The validator is the same quoted value as the ETag serveRest sends, so the part and the
        // answer name one version of the archive.
        resume.write(R"({"validator":"\"big\"","wifiOnly":false})");
        resume.close();
        state.ResumeTiming();
        std::thread server(serveRest, listener, source);
        QEventLoop loop;
        // Connected before the download starts, so that its end is not missed.
        QObject::connect(&store, &ChartStore::transferEnded, &loop, &QEventLoop::quit);
        store.download(archive);
        loop.exec();
        server.join();
        if (!store.lastError().isEmpty() || QFile(store.files() + QStringLiteral("/big.pmtiles")).size() != kChartBytes)
        {
            const std::string why = "the download did not complete: " + store.lastError().toStdString();
            state.SkipWithError(why.c_str());
        }
    }
    ::close(listener);
    // Half the archive is on disk beforehand, so 512 MiB per iteration counts as transferred.
    state.SetBytesProcessed(state.iterations() * kChartBytes / 2);
    state.counters["rss_growth_KiB"] = double(chartMaxResidentKiB() - before);
}

} // namespace

// Real time is used because much of the work happens outside this thread's CPU time. The fixed
// count of 2 keeps the library from choosing its own.
BENCHMARK(BM_ChartRouteStreamsAMalformedRange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ChartDownloadResumesToDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before the benchmarks run, so that the QSettings().clear() in them empties this
    // program's own settings and not those of another organization name.
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
