// A program instance that edits the performance workspace of this computer as fast as it can
// and kills itself with SIGKILL at a random moment. Each edit renames the polar "Pas <n>", once it
// has printed "asked <n>"; each time a draft write ends it prints "landed <n>", n being the latest
// edit asked at that moment, so the test knows what the disk must hold once the write that
// started then has ended too.
//
// perf-draft-kill-driver <offline folder> <seed> <max delay µs>

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"
#include "Performance/PerfWorkspaceStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <unistd.h>

namespace {

void armKiller(quint64 seed, qint64 maxDelayMicroseconds)
{
    std::mt19937_64 random(seed);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, maxDelayMicroseconds)(random));
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLinkPerfDraftKillDriver"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: perf-draft-kill-driver <offline folder> <seed> <max delay µs>\n", stderr);
        return 2;
    }
    OfflineStore offline(arguments[1]);
    APIClient client(Clock::shared());
    PerfWorkspaceStore store(client, Clock::shared(), offline.directory(QStringLiteral("performance")),
                             [&offline](std::function<void()> work) { return offline.onFileThread(std::move(work)); });
    int step = 0;
    QObject::connect(&store, &PerfWorkspaceStore::draftWritten, [&step] {
        std::printf("landed %d\n", step);
        std::fflush(stdout);
    });
    QTimer editing;
    editing.setInterval(0);
    QObject::connect(&editing, &QTimer::timeout, [&store, &step] {
        PerfWorkspace next = store.workspace();
        ++step;
        next.polar.name = QStringLiteral("Pas ") + QString::number(step);
        // told before it is asked: a kill between the two must not leave a step unknown on disk
        std::printf("asked %d\n", step);
        std::fflush(stdout);
        store.change(std::move(next));
    });
    [](PerfWorkspaceStore &s, QTimer &timer, quint64 seed, qint64 maxDelay) -> QCoro::Task<> {
        co_await s.attach(std::nullopt, QStringLiteral("kill-boat"));
        armKiller(seed, maxDelay);
        timer.start();
    }(store, editing, arguments[2].toULongLong(), arguments[3].toLongLong());
    return QCoreApplication::exec();
}
