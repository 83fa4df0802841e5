// The instrument link's whole receive path on loopback: socket reads, line assembly,
// checksums, parsing into the boat data store, the AIS decoder and the watchdog, measured as
// CPU time of the program's thread while a gateway on another thread sends.
//   - TCPReplay: a gateway streams 10 NMEA sentences and 50 AIS lines a second for
//     PLK_LINK_BENCH_SECONDS (default 60) seconds; reports CPU ms per 1,000 lines and the
//     share of one core.
//   - UDPFlood: 20,000 one-line datagrams a second for PLK_LINK_BENCH_UDP_SECONDS (default 5)
//     seconds; reports the lines lost and the share of one core.
// Real time: run it by hand (bench_nmea_link), never under ctest.
#include "BenchMain.h"
#include "AISLogGenerator.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Two benchmarks connect a fresh LinkBenchRig to a sender on loopback and run an event loop on the
// benchmark's own thread, where the thread CPU clock is read before and after. The sender runs on
// a second thread, so its cost stays out of the figures. In both, the port must be known before
// the manager connects, and the sending thread must have ended before the objects it uses go out
// of scope. The store's message count tells how much got through.
const char *const kLinkNmea[] = {
    "$GPRMC,090000.00,A,4717.6992,N,00232.4024,W,6.4,245.0,150624,1.2,W,A*3A",
    "$GPGGA,090000.00,4717.6992,N,00232.4024,W,1,09,0.9,4.2,M,49.6,M,,*7A",
    "$GPVTG,245.0,T,246.2,M,6.4,N,11.9,K,A*19",
    "$HCHDG,241.8,,,1.2,W*37",
    "$IIMWV,38.0,R,14.5,N,A*36",
    "$IIMWV,52.0,T,11.2,N,A*3E",
    "$SDDPT,18.4,0.5,*43",
    "$IIVHW,240.6,T,241.8,M,6.1,N,11.3,K*6E",
    "$IIMTW,17.2,C*17",
    "$IIXDR,P,1.0142,B,Barometer,C,21.5,C,AirTemp*7F",
};

// The clock covers the calling thread alone, so both readings of a difference must come from the
// same thread.
double linkThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The fallback applies when the variable is unset, is not an integer, or is zero or negative.
int linkBenchSeconds(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

/** The AIS lines of the generated log, one per element. */
std::vector<QByteArray> linkAISLines(int count)
{
    std::vector<QByteArray> lines;
    for (const QByteArray &line : QByteArray::fromStdString(AISLogGenerator::log(count)).split('\n')) {
        // Trimming drops blank lines and any line ending already there, so each element ends in
        // exactly one CR LF.
        if (!line.trimmed().isEmpty())
            lines.push_back(line.trimmed() + "\r\n");
    }
    return lines;
}

/** A manager over a store and settings of its own, on the real clock. */
struct LinkBenchRig
{
    // Member order matters: the settings file lies in this folder, and the manager is declared
    // last so that it is destroyed before the objects it was built from.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("bench.ini")), QSettings::IniFormat};
    BoatDataStore store;
    NetworkMonitor network;
    APIClient api;
    NMEAConnectionManager manager{{store, Clock::shared(), network, api, settings}};
};

/** Every 100 ms, one NMEA sentence and five AIS lines to each client: 10 + 50 a second. */
class TCPGatewayThread : public QThread
{
public:
    // Zero until the server listens; the benchmark waits for another value before it connects.
    std::atomic<quint16> port{0};
    std::atomic<qint64> sent{0};

protected:
    void run() override
    {
        // The server, its sockets and the timer are created inside run() so that they belong to
        // this thread. Their handlers then run here too, and the client list needs no lock.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        // The server owns the sockets, as their parent; this list only refers to them.
        std::vector<QTcpSocket *> clients;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *client = server.nextPendingConnection())
                clients.push_back(client);
        });
        // The lines are generated before the port is published, so a connected client does not
        // wait for them.
        const std::vector<QByteArray> ais = linkAISLines(20'000);
        size_t nmea = 0;
        size_t next = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // With ten ticks a second and ten sentences, each instrument sentence comes round once
            // a second.
            QByteArray burst = QByteArray(kLinkNmea[nmea++ % std::size(kLinkNmea)]) + "\r\n";
            for (int i = 0; i < 5; ++i)
                burst += ais[next++ % ais.size()];
            for (QTcpSocket *client : clients)
                client->write(burst);
            if (!clients.empty())
                sent += 6;
        });
        timer.start(100);
        port = server.serverPort();
        exec();
    }
};

void BM_LinkTCPReplay(benchmark::State &state)
{
    const int seconds = linkBenchSeconds("PLK_LINK_BENCH_SECONDS", 60);
    for (auto _ : state) {
        TCPGatewayThread gateway;
        gateway.start();
        while (gateway.port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        LinkBenchRig rig;
        NMEASourceCandidate source;
        source.host = QStringLiteral("127.0.0.1");
        source.port = gateway.port;
        // Read before connecting, so the cost of setting up the connection is included.
        const double cpuStart = linkThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        rig.manager.connectTo(source);
        QEventLoop loop;
        // The manager's socket and timer work runs inside this loop; the thread sleeps in between,
        // and sleeping uses no CPU time.
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = linkThreadCpuSeconds() - cpuStart;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        // Taken before disconnecting, to tell whether the link was still up at the end of the
        // replay.
        const bool connected = rig.manager.state().isConnected();
        rig.manager.disconnect();
        gateway.quit();
        // A QThread must have finished before it is destroyed, so the quit request is followed by
        // a wait.
        gateway.wait();
        const double lines = double(rig.store.totalMessages());
        state.SetIterationTime(elapsed);
        state.counters["lines"] = lines;
        // CPU seconds become milliseconds, then are scaled to 1,000 lines: 0.36 s for 3,600 lines
        // gives 100 ms, and over 60 s that is 0.6 % of a core. No lines gives 0 rather than a
        // division by zero.
        state.counters["cpu_ms_per_1000_lines"] = lines > 0 ? cpu * 1000.0 / lines * 1000.0 : 0;
        state.counters["core_percent"] = cpu / elapsed * 100.0;
        state.counters["connected"] = connected ? 1 : 0;
    }
}
// One iteration already lasts the whole configured time, and the time reported is the wall time
// set by hand.
BENCHMARK(BM_LinkTCPReplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LinkUDPFlood(benchmark::State &state)
{
    const int seconds = linkBenchSeconds("PLK_LINK_BENCH_UDP_SECONDS", 5);
    constexpr int kPerSecond = 20'000;
    constexpr int kPerMillisecond = kPerSecond / 1000;
    for (auto _ : state) {
        LinkBenchRig rig;
        // Binding to port 0 lets the system choose a free port; the probe then closes so that the
        // manager can use that number.
        QUdpSocket probe;
        probe.bind(QHostAddress::AnyIPv4, 0);
        const quint16 port = probe.localPort();
        probe.close();
        NMEASourceCandidate source;
        source.transport = NMEATransport::UDP;
        source.host = QStringLiteral("127.0.0.1");
        source.port = port;
        rig.manager.connectTo(source);

        std::atomic<qint64> sent{0};
        std::atomic<bool> done{false};
        std::vector<QByteArray> lines = linkAISLines(8'000);
        for (const char *nmea : kLinkNmea)
            lines.push_back(QByteArray(nmea) + "\r\n");
        std::thread sender([&] {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            auto due = std::chrono::steady_clock::now();
            size_t next = 0;
            for (int ms = 0; ms < seconds * 1000; ++ms) {
                // The deadline advances from the previous deadline, not from the present time, so
                // a late burst is caught up: after a 3 ms delay the next sleeps return at once
                // until the schedule is met again.
                due += std::chrono::milliseconds(1);
                for (int i = 0; i < kPerMillisecond; ++i) {
                    socket.writeDatagram(lines[next++ % lines.size()], QHostAddress::LocalHost, port);
                    ++sent;
                }
                std::this_thread::sleep_until(due);
            }
            // Set after the last datagram, so once the checking timer sees it, the sent count is
            // final.
            done = true;
        });
        const double cpuStart = linkThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // No real count is -1, so the first check always restarts the quiet clock.
        qint64 lastCount = -1;
        QElapsedTimer quiet;
        quiet.start();
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (rig.store.totalMessages() != lastCount) {
                lastCount = rig.store.totalMessages();
                quiet.restart();
            }
            // Stops once everything sent has been counted. After a loss that never happens, so 500
            // ms without a new line ends the run too: with 100,000 sent and 99,940 counted, it
            // stops on silence and reports 60 lost.
            if (done && (rig.store.totalMessages() >= sent || quiet.elapsed() >= 500))
                loop.quit();
        });
        check.start(20);
        loop.exec();
        // The sender uses local variables by reference, and destroying a thread that was not
        // joined would end the program.
        sender.join();
        const double cpu = linkThreadCpuSeconds() - cpuStart;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        state.SetIterationTime(elapsed);
        state.counters["sent"] = double(sent);
        state.counters["lost"] = double(sent - rig.store.totalMessages());
        state.counters["core_percent"] = cpu / elapsed * 100.0;
        // The floor of 1 avoids dividing by zero when nothing arrived.
        state.counters["cpu_ms_per_1000_lines"] = cpu * 1000.0 / double(std::max<qint64>(1, rig.store.totalMessages())) * 1000.0;
    }
}
BENCHMARK(BM_LinkUDPFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Nothing is drawn, so a core application is enough; the timers and sockets still need one for
    // their events.
    return BenchMain::run<QCoreApplication>(argc, argv);
}
