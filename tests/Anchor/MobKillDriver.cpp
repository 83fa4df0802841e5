// A program instance that kills itself with SIGKILL at a random moment once signed in to the
// account server given on its command line (the password comes on standard input): it
// resumes the vessel's man-overboard outbox kept in the given folder, then raises and ends
// alerts one after another. It prints "written <id>" as soon as a draft is on disk, before
// it is sent, so the test knows which alerts the crew saw raised. Of every four alerts, the
// second is raised at a latitude the server refuses ("refusing <id>"), and the crew then
// dismisses it ("discarding <id>", then "discarded <id>" once the outbox no longer holds it);
// the third ends with a recovery the server refuses, which stays aside. One step in three
// signs out and in again while its request is under way.
//
// mob-kill-driver <server URL> <email> <outbox folder> <vessel id> <seed> <max delay µs>

#include "../Support/KillDriverMain.h"
#include "Anchor/MobJournal.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Keychain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>

#include <algorithm>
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

constexpr double kRefusedLatitude = 95;

/** Prints the drafts on disk not printed yet, marking those made at the latitude the server refuses. */
void printWritten(const MobJournal &journal, const QString &vesselId, QSet<QString> &seen)
{
    for (const MobJournalDraft &draft : MobJournal::readOutbox(journal.outboxPath(vesselId))) {
        if (!seen.contains(draft.id)) {
            seen.insert(draft.id);
            if (draft.lat == kRefusedLatitude)
                std::printf("refusing %s\n", qPrintable(draft.id));
            std::printf("written %s\n", qPrintable(draft.id));
        }
    }
    std::fflush(stdout);
}

/** Waits until the journal has no request of its own under way. */
QCoro::Task<> settled(MobJournal &journal)
{
    while (journal.busy())
        co_await Clock::shared().sleep(std::chrono::milliseconds(1));
}

QCoro::Task<> raiseForever(QStringList arguments, QString password)
{
    QElapsedTimer took;
    took.start();
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], password);
    // On standard error, which the test shows when a driver outlives its wait: whether the
    // sign-in (its keychain write included) or the writing held it up.
    std::fprintf(stderr, "signed in after %lld ms\n", qlonglong(took.elapsed()));
    const QString vesselId = arguments[4];
    bool signedIn = true;
    BoatState boat;
    boat.lat = 47.2;
    boat.lon = -2.5;
    MobJournal::Services services;
    services.api = &client;
    services.clock = &Clock::shared();
    services.userId = [id = user.id, &signedIn] { return signedIn ? std::optional(id) : std::nullopt; };
    services.selectedVesselId = [vesselId] { return std::optional(vesselId); };
    services.boat = [&boat] { return boat; };
    services.outboxFolder = arguments[3];
    MobJournal journal(std::move(services));
    // The moments that matter are those of writing and sending, not of signing in.
    armMobKiller(arguments[5].toULongLong(), arguments[6].toLongLong());
    journal.start();
    QSet<QString> seen;
    co_await journal.refresh(); // what an earlier run left queued
    int raised = 0;
    for (int step = 1;; ++step) {
        const std::optional<MobJournalEntry> active = journal.activeMob();
        // The second alert of every four is refused; the third one's recovery is.
        const bool refused = active ? raised % 4 == 3 : (raised + 1) % 4 == 2;
        boat.lat = refused ? kRefusedLatitude : 47.2;
        if (active && active->failure) {
            std::printf("discarding %s\n", qPrintable(active->id));
            std::fflush(stdout);
            journal.close(false); // forgets the refused alert at once
            const std::vector<MobRefusedDraft> aside = MobJournal::readRefused(journal.refusedPath(vesselId));
            if (std::none_of(aside.begin(), aside.end(), [&](const MobRefusedDraft &r) { return r.draft.id == active->id; })) {
                std::printf("discarded %s\n", qPrintable(active->id));
                std::fflush(stdout);
            }
        } else if (active) {
            journal.close(false);
        } else {
            journal.trigger();
            ++raised;
        }
        // The draft is on disk when trigger() or close() returns.
        printWritten(journal, vesselId, seen);
        if (step % 3 == 0) {
            signedIn = false;
            journal.reset();
            signedIn = true;
            journal.start();
        }
        co_await settled(journal);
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
