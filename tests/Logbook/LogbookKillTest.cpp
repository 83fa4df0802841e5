// A program killed with SIGKILL at random moments while it writes, sends, has refused and
// deletes entries, and while it signs out and in: no entry it wrote is lost, none is stored
// twice, every refused one is kept aside and none it deleted comes back. CI runs a few
// trials; PLK_LOGBOOK_KILL_TRIALS asks for more (the reliability run uses 1000), and
// PLK_LOGBOOK_KILL_DRIVER names a copy of the driver to run, so a long run is not disturbed
// by a rebuild.

#include "Logbook/LogbookOutbox.h"

#include "LogbookServer.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSet>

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
    std::map<QByteArray, QSet<QString>> marked; // "refusing", "discarding", "discarded"
    int killedWhileRunning = 0;
    const auto readLine = [&](QProcess &process) {
        const QByteArray line = process.readLine().trimmed();
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            marked[line.left(space)].insert(QString::fromUtf8(line.mid(space + 1)));
        if (line.startsWith("written "))
            written << QString::fromUtf8(line.mid(8));
    };
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(qEnvironmentVariable("PLK_LOGBOOK_KILL_DRIVER", QStringLiteral(PLK_LOGBOOK_KILL_DRIVER_PATH)),
                     {s.server.baseUrl().toString(), s.server.demoEmail(), folder, s.vessel(),
                      u"k"_s + QString::number(trial) + u'-', QString::number(seeds()), QStringLiteral("300000")});
        ASSERT_TRUE(driver.waitForStarted());
        driver.write(s.server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            while (driver.canReadLine())
                readLine(driver);
            return driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        while (driver.canReadLine())
            readLine(driver);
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
    QSet<QString> keptAside;
    for (const LogbookRejectedItem &rejected : outbox.rejected(s.vessel()))
        keptAside.insert(rejected.item.body.draft.note);
    QSet<QString> refusedWritten;
    for (const QString &note : written) {
        if (marked["refusing"].contains(note))
            refusedWritten.insert(note);
    }
    // An entry killed between its write and its "written" line may be kept aside too.
    EXPECT_TRUE(keptAside.contains(refusedWritten)) << "every refused entry is kept aside";
    EXPECT_TRUE(marked["refusing"].contains(keptAside)) << "and only those";

    const auto [journal, bytes] = TestAsync::await(
        LogbookAPI::journal(s.client(), s.vessel(), 1'700'000'000'000, 1'700'000'100'000, 24, std::nullopt, std::nullopt));
    std::map<QString, int> stored;
    QSet<QString> live;
    for (const LogbookEntry &entry : journal.entries) {
        ++stored[entry.note];
        if (!entry.deletedAt)
            live.insert(entry.note);
    }
    int lost = 0, duplicated = 0, cameBack = 0;
    for (const QString &note : written) {
        if (!marked["refusing"].contains(note) && !marked["discarding"].contains(note))
            lost += stored.contains(note) ? 0 : 1;
    }
    for (const auto &[note, count] : stored)
        duplicated += count > 1 ? 1 : 0;
    for (const QString &note : marked["discarded"])
        cameBack += live.contains(note) ? 1 : 0;
    for (const QString &note : marked["refusing"])
        EXPECT_FALSE(stored.contains(note)) << qPrintable(note);
    std::printf("kill trials: %d, entries written: %lld, stored: %zu, left queued at restart: %zu, lost: %d, "
                "duplicated: %d\n",
                killedWhileRunning, qlonglong(written.size()), stored.size(), leftQueued, lost, duplicated);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(cameBack, 0);
}

} // namespace
