// A program killed with SIGKILL at random moments while it raises and ends man-overboard
// alerts: no alert or recovery it wrote is lost, and none is stored twice. CI runs a few
// trials; PLK_MOB_KILL_TRIALS asks for more (the reliability run uses 1000), PLK_MOB_KILL_SEED
// another series of kill moments, and
// PLK_MOB_KILL_DRIVER names a copy of the driver to run, so a long run is not disturbed by
// a rebuild.

#include "MobJournalFixture.h"

#include <QtCore/QProcess>

#include <map>
#include <random>

namespace {

int mobKillTrials()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLK_MOB_KILL_TRIALS", &ok);
    return ok && asked > 0 ? asked : 4;
}

void readMobWritten(QProcess &driver, QStringList &written)
{
    while (driver.canReadLine()) {
        const QByteArray line = driver.readLine().trimmed();
        if (line.startsWith("written "))
            written << QString::fromUtf8(line.mid(8));
    }
}

class MobKillTest : public MobJournalFixture
{
};

TEST_F(MobKillTest, NoAlertIsLostOrStoredTwice)
{
    const int trials = mobKillTrials();
    bool seeded = false;
    const qint64 seed = qEnvironmentVariableIntValue("PLK_MOB_KILL_SEED", &seeded);
    std::mt19937_64 seeds(seeded ? quint64(seed) : 20261217);
    QStringList written;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(qEnvironmentVariable("PLK_MOB_KILL_DRIVER", QStringLiteral(PLK_MOB_KILL_DRIVER_PATH)),
                     {server.baseUrl().toString(), server.demoEmail(), folder.filePath(QStringLiteral("logbook-outbox")),
                      *selected, QString::number(seeds()), QStringLiteral("300000")});
        ASSERT_TRUE(driver.waitForStarted());
        driver.write(server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            readMobWritten(driver, written);
            return driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        readMobWritten(driver, written);
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();
    }

    // The next run of the program sends what the killed ones left waiting.
    auto journal = makeJournal();
    journal->start();
    const size_t leftWaiting = MobJournal::readOutbox(journal->outboxPath(*selected)).size();
    for (int attempt = 0; attempt < 3 && !MobJournal::readOutbox(journal->outboxPath(*selected)).empty(); ++attempt)
        (void)TestAsync::await(journal->flush(*selected));
    written.removeDuplicates(); // each run lists again what it found waiting
    EXPECT_TRUE(MobJournal::readOutbox(journal->outboxPath(*selected)).empty());
    EXPECT_TRUE(MobJournal::readRefused(journal->refusedPath(*selected)).empty());

    std::map<QString, int> stored;
    for (const MobJournalEntry &entry : serverEntries())
        ++stored[entry.id];
    int lost = 0, duplicated = 0;
    for (const QString &id : written)
        lost += stored.contains(id) ? 0 : 1;
    for (const auto &[id, count] : stored)
        duplicated += count > 1 ? 1 : 0;
    std::printf("mob kill trials: %d, drafts written: %lld, stored: %zu, left waiting at restart: %zu, lost: %d, "
                "duplicated: %d\n",
                trials, qlonglong(written.size()), stored.size(), leftWaiting, lost, duplicated);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_GT(written.size(), 0);
}

} // namespace
