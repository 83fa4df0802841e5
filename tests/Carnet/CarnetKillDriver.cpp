// A program instance that kills itself with SIGKILL at a random moment once signed in to the
// account server given on its command line (the password comes on standard input): it resumes
// the account's moment outbox kept in the given folder, then writes moments one after another
// (every other one with a photo) and flushes after each. It prints "written <title>" as soon as
// a moment is on disk, before it is sent, so the test knows which moments the crew saw saved.
// One moment in three is abandoned as soon as it is written ("discarding <title>", then
// "discarded <title>" once it is done), and one send
// in four runs across a sign-out and a new session of the same account.
//
// carnet-kill-driver <server URL> <email> <outbox folder> <vessel id> <title prefix> <seed> <max delay µs>

#include "../Support/KillDriverMain.h"
#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Keychain.h"
#include "Core/NetworkMonitor.h"

#include <QtCore/QBuffer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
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

ChatOutgoingMedia driverPhoto()
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return {PLMediaKind::Image, bytes, QStringLiteral("image/jpeg"), 48, 32, std::nullopt, std::nullopt, bytes};
}

QCoro::Task<> settle(TrackPostOutbox &outbox)
{
    while (outbox.isFlushing())
        co_await Clock::shared().sleep(std::chrono::milliseconds(1));
}

QCoro::Task<> writeForever(QStringList arguments, QString password)
{
    APIClient client(Clock::shared());
    const PLUser user = co_await client.login(arguments[2], password);
    armKiller(arguments[6].toULongLong(), arguments[7].toLongLong());
    NetworkMonitor network;
    TrackPostStore store(client);
    TrackPostOutbox outbox(TrackPostOutbox::Services{client, Clock::shared(), network, store, arguments[3],
                                                     [] { return qint64(0); }});
    outbox.setUser(user.id);
    outbox.flush(); // what an earlier run left queued
    co_await settle(outbox);
    const ChatOutgoingMedia photo = driverPhoto();
    for (int i = 1;; ++i) {
        const QString title = arguments[5] + QString::number(i);
        outbox.enqueue(arguments[4], title, QStringLiteral("kill"), 1'700'000'000'000 + i, 47.1, -3.2,
                       i % 2 ? std::optional(photo) : std::nullopt);
        std::printf("written %s\n", qPrintable(title));
        std::fflush(stdout);
        if (i % 3 == 2) {
            std::printf("discarding %s\n", qPrintable(title));
            std::fflush(stdout);
            for (const PendingTrackPost &post : outbox.pending()) {
                if (post.title == title)
                    outbox.discard(post);
            }
            std::printf("discarded %s\n", qPrintable(title));
            std::fflush(stdout);
        }
        outbox.flush();
        if (i % 4 == 1) {
            outbox.setUser(std::nullopt);
            outbox.setUser(user.id);
            outbox.flush();
        }
        co_await settle(outbox);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return KillDriver::run<QGuiApplication>(
        argc, argv, "PelorinLinkCarnetKillDriver", 8,
        "usage: carnet-kill-driver <server URL> <email> <outbox folder> <vessel id> <title prefix> <seed> "
        "<max delay µs> (password on standard input)\n",
        [](QStringList args, QString secret) { return writeForever(std::move(args), std::move(secret)); });
}
