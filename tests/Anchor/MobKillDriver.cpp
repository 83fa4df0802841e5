// A program instance that kills itself with SIGKILL at a random moment once signed in to the
// account server given on its command line (the password comes on standard input): it
// resumes the vessel's man-overboard outbox kept in the given folder, then raises and ends
// alerts one after another. It prints "written <id>" as soon as a draft is on disk, before
// it is sent, so the test knows which alerts the crew saw raised.
//
// mob-kill-driver <server URL> <email> <outbox folder> <vessel id> <seed> <max delay µs>

#include "../Support/KillDriverMain.h"
#include "Anchor/MobJournal.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Keychain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

/** Kills the process after a random delay, wherever it has got to. */
void armMobKiller(quint64 seed, qint64 maxDelayMicroseconds)
{
    std::mt19937_64 random(seed);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, maxDelayMicroseconds)(random));
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

void printWritten(const MobJournal &journal, const QString &vesselId, QSet<QString> &seen)
{
    for (const MobJournalDraft &draft : MobJournal::readOutbox(journal.outboxPath(vesselId))) {
        if (!seen.contains(draft.id)) {
            seen.insert(draft.id);
            std::printf("written %s\n", qPrintable(draft.id));
        }
    }
    std::fflush(stdout);
}

QCoro::Task<> raiseForever(QStringList arguments, QString password)
{
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], password);
    const QString vesselId = arguments[4];
    MobJournal::Services services;
    services.api = &client;
    services.clock = &Clock::shared();
    services.userId = [id = user.id] { return std::optional(id); };
    services.selectedVesselId = [vesselId] { return std::optional(vesselId); };
    services.outboxFolder = arguments[3];
    MobJournal journal(std::move(services));
    // The moments that matter are those of writing and sending, not of signing in.
    armMobKiller(arguments[5].toULongLong(), arguments[6].toLongLong());
    journal.start();
    QSet<QString> seen;
    co_await journal.refresh(); // what an earlier run left queued
    for (;;) {
        if (journal.activeMob())
            journal.close(false);
        else
            journal.trigger();
        // The draft is on disk when trigger() or close() returns.
        printWritten(journal, vesselId, seen);
        while (journal.busy())
            co_await Clock::shared().sleep(std::chrono::milliseconds(1));
    }
}

} // namespace

int main(int argc, char **argv)
{
    return KillDriver::run<QCoreApplication>(
        argc, argv, "PelorinLinkMobKillDriver", 7,
        "usage: mob-kill-driver <server URL> <email> <outbox folder> <vessel id> <seed> <max delay µs> "
        "(password on standard input)\n",
        [](QStringList args, QString secret) { return raiseForever(std::move(args), std::move(secret)); });
}
