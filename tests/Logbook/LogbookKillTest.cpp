// A program killed with SIGKILL at random moments while it writes and sends entries: no entry
// it wrote is lost, and none is stored twice. CI runs a few trials; PLK_LOGBOOK_KILL_TRIALS
// asks for more (the reliability run uses 1000), and PLK_LOGBOOK_KILL_DRIVER names a copy of
// the driver to run, so a long run is not disturbed by a rebuild.

#include "Logbook/LogbookOutbox.h"

#include "LogbookServer.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

int killTrials()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLK_LOGBOOK_KILL_TRIALS", &ok);
    return ok && asked > 0 ? asked : 4;
}

TEST(LogbookKillTest, NoEntryIsLostOrStoredTwice)
{
    LogbookServer s;
    const QString folder = logbookTestFolder();
    QDir(folder).removeRecursively();
    const int trials = killTrials();
    std::mt19937_64 seeds(20261217);
    QStringList written;
    int killedWhileRunning = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(qEnvironmentVariable("PLK_LOGBOOK_KILL_DRIVER", QStringLiteral(PLK_LOGBOOK_KILL_DRIVER_PATH)),
                     {s.server.baseUrl().toString(), s.server.demoEmail(), folder, s.vessel(),
                      u"k"_s + QString::number(trial) + u'-', QString::number(seeds()), QStringLiteral("300000")});
        ASSERT_TRUE(driver.waitForStarted());
        driver.write(s.server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            while (driver.canReadLine()) {
                const QByteArray line = driver.readLine().trimmed();
                if (line.startsWith("written "))
                    written << QString::fromUtf8(line.mid(8));
            }
            return driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        while (driver.canReadLine()) {
            const QByteArray line = driver.readLine().trimmed();
            if (line.startsWith("written "))
                written << QString::fromUtf8(line.mid(8));
        }
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();
        ++killedWhileRunning;
    }

    // The next run of the program sends what the killed ones left queued.
    LogbookOutbox outbox(LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder});
    outbox.setUser(s.userId());
    const size_t leftQueued = outbox.read(s.vessel()).size();
    for (int attempt = 0; attempt < 3 && !outbox.read(s.vessel()).empty(); ++attempt)
        (void)TestAsync::await(outbox.flush(s.vessel()));
    EXPECT_TRUE(outbox.read(s.vessel()).empty());
    EXPECT_TRUE(outbox.rejected(s.vessel()).empty());

    const auto [journal, bytes] = TestAsync::await(
        LogbookAPI::journal(s.client(), s.vessel(), 1'700'000'000'000, 1'700'000'100'000, 24, std::nullopt, std::nullopt));
    std::map<QString, int> stored;
    for (const LogbookEntry &entry : journal.entries)
        ++stored[entry.note];
    int lost = 0, duplicated = 0;
    for (const QString &note : written)
        lost += stored.contains(note) ? 0 : 1;
    for (const auto &[note, count] : stored)
        duplicated += count > 1 ? 1 : 0;
    std::printf("kill trials: %d, entries written: %lld, stored: %zu, left queued at restart: %zu, lost: %d, "
                "duplicated: %d\n",
                killedWhileRunning, qlonglong(written.size()), stored.size(), leftQueued, lost, duplicated);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
}

} // namespace
