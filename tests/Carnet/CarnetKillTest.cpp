// A program killed with SIGKILL at random moments while it writes, abandons and flushes moments
// and signs out and in: no moment it wrote is lost, none is posted twice, none abandoned goes out. CI runs a few trials;
// PLK_CARNET_KILL_TRIALS asks for more (the reliability run uses 1000), and
// PLK_CARNET_KILL_DRIVER names a copy of the driver to run, so a long run is not disturbed by
// a rebuild.

#include "CarnetServer.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

int carnetKillTrials()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLK_CARNET_KILL_TRIALS", &ok);
    return ok && asked > 0 ? asked : 4;
}

TEST(CarnetKillTest, NoMomentIsLostOrPostedTwice)
{
    CarnetServer s;
    const int trials = carnetKillTrials();
    std::mt19937_64 seeds(20261217);
    QStringList written;
    QStringList discarding, discarded;
    const auto readLines = [&written, &discarding, &discarded](QProcess &driver) {
        while (driver.canReadLine()) {
            const QByteArray line = driver.readLine().trimmed();
            if (line.startsWith("written "))
                written << QString::fromUtf8(line.mid(8));
            if (line.startsWith("discarding "))
                discarding << QString::fromUtf8(line.mid(11));
            if (line.startsWith("discarded "))
                discarded << QString::fromUtf8(line.mid(10));
        }
    };
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(qEnvironmentVariable("PLK_CARNET_KILL_DRIVER", QStringLiteral(PLK_CARNET_KILL_DRIVER_PATH)),
                     {s.server.baseUrl().toString(), s.server.demoEmail(), s.folder, s.vessel(),
                      u"k"_s + QString::number(trial) + u'-', QString::number(seeds()), QStringLiteral("300000")});
        ASSERT_TRUE(driver.waitForStarted());
        driver.write(s.server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            readLines(driver);
            return driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        readLines(driver);
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();
    }

    // The next run of the program sends what the killed ones left queued.
    auto outbox = s.makeOutbox();
    const int leftQueued = outbox->count();
    for (int attempt = 0; attempt < 3 && outbox->count() > 0; ++attempt)
        s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);

    std::map<QString, int> posted;
    int withMedia = 0;
    for (const TrackPost &post : s.serverPosts(s.vessel())) {
        if (post.body != u"kill"_s)
            continue;
        ++posted[post.title];
        withMedia += post.media ? 1 : 0;
    }
    int lost = 0, duplicated = 0;
    for (const QString &title : written) {
        // One killed while it was being abandoned may go out or not: only an abandon said done counts.
        if (!discarding.contains(title))
            lost += posted.contains(title) ? 0 : 1;
    }
    int abandonedButPosted = 0;
    for (const QString &title : discarded)
        abandonedButPosted += posted.contains(title) ? 1 : 0;
    for (const auto &[title, count] : posted)
        duplicated += count > 1 ? 1 : 0;
    std::printf("kill trials: %d, moments written: %lld, confirmed on the server: %zu (with photo: %d), left queued "
                "at restart: %d, lost: %d, duplicated: %d\n",
                trials, qlonglong(written.size()), posted.size(), withMedia, leftQueued, lost, duplicated);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(abandonedButPosted, 0);
}

} // namespace
