// A program instance that kills itself with SIGKILL at a random moment once signed in to the
// account server given on its command line (the password comes on standard input): it
// resumes the vessel's outbox kept in the given folder and writes logbook entries one after
// another. It prints "written <note>" as soon as an entry is on disk, before it is sent,
// so the test knows which entries the crew saw saved. Of every four entries, the second is one
// the server refuses ("refusing <note>") and the third is deleted once made ("discarding
// <note>", then "discarded <note>" once the deletion is done); one in three is made across a
// sign-out and a new session of the same account while its request is under way.
//
// logbook-kill-driver <server URL> <email> <outbox folder> <vessel id> <note prefix> <seed> <max delay µs>

#include "../Support/KillDriverMain.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookOutbox.h"

#include <QtCore/QCoreApplication>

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
void armKiller(quint64 seed, qint64 maxDelayMicroseconds)
{
    std::mt19937_64 random(seed);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, maxDelayMicroseconds)(random));
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

QCoro::Task<> writeForever(QStringList arguments, QString password)
{
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], password);
    // The moments that matter are those of writing and sending, not of signing in.
    armKiller(arguments[6].toULongLong(), arguments[7].toLongLong());
    NetworkMonitor network;
    LogbookOutbox outbox(LogbookOutbox::Services{client, Clock::shared(), network, arguments[3]});
    outbox.setUser(user.id);
    const QString vesselId = arguments[4];
    (void)co_await outbox.flush(vesselId); // what an earlier run left queued
    for (int i = 1;; ++i) {
        LogbookEntryDraft draft;
        draft.category = LogbookCategory::observation;
        draft.action = QStringLiteral("note");
        draft.occurredAt = 1'700'000'000'000 + i;
        draft.note = arguments[5] + QString::number(i);
        if (i % 4 == 2) {
            draft.lat = 95; // out of range: refused for good
            draft.lng = 0;
            std::printf("refusing %s\n", qPrintable(draft.note));
            std::fflush(stdout); // said before the entry can reach the disk
        }
        QCoro::Task<LogbookCreateResult> created = outbox.create(vesselId, draft, false);
        // create() has written the queue file before its first suspension.
        std::printf("written %s\n", qPrintable(draft.note));
        std::fflush(stdout);
        if (i % 3 == 1) {
            outbox.setUser(std::nullopt);
            outbox.setUser(user.id);
        }
        LogbookCreateResult result;
        try {
            result = co_await std::move(created);
        } catch (const APIError &) {
            continue; // refused: kept aside by the outbox
        }
        if (result.queued)
            (void)co_await outbox.flush(vesselId);
        if (i % 4 == 3) {
            std::printf("discarding %s\n", qPrintable(draft.note));
            std::fflush(stdout);
            const LogbookDiscardResult discarded = co_await outbox.discard(vesselId, result.entry, QStringLiteral("Essai"));
            if (discarded.deleted) {
                std::printf("discarded %s\n", qPrintable(draft.note));
                std::fflush(stdout);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return KillDriver::run<QCoreApplication>(
        argc, argv, "PelorinLinkLogbookKillDriver", 8,
        "usage: logbook-kill-driver <server URL> <email> <outbox folder> <vessel id> <note prefix> <seed> "
        "<max delay µs> (password on standard input)\n",
        [](QStringList args, QString secret) { return writeForever(std::move(args), std::move(secret)); });
}
