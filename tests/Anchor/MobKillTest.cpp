// A program killed with SIGKILL at random moments while it raises and ends man-overboard
// alerts, has some refused, dismisses refused alerts and signs out and in: no alert or
// recovery it wrote is lost, none is stored twice, every refused one it did not dismiss is
// kept aside and none it dismissed comes back. CI runs a few
// trials; PLK_MOB_KILL_TRIALS asks for more (the reliability run uses 1000), PLK_MOB_KILL_SEED
// another series of kill moments, and
// PLK_MOB_KILL_DRIVER names a copy of the driver to run, so a long run is not disturbed by
// a rebuild.

#include "MobJournalFixture.h"

#include <QtCore/QProcess>
#include <QtCore/QSet>

#include <map>
#include <random>

namespace {

int mobKillTrials()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLK_MOB_KILL_TRIALS", &ok);
    return ok && asked > 0 ? asked : 4;
}

/** The drafts a driver printed, by mark: "written", "refusing", "discarding", "discarded". */
using MobMarks = std::map<QByteArray, QStringList>;

void readMobMarks(QProcess &driver, MobMarks &marks)
{
    while (driver.canReadLine()) {
        const QByteArray line = driver.readLine().trimmed();
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            marks[line.left(space)] << QString::fromUtf8(line.mid(space + 1));
    }
}

class MobKillTest : public MobJournalFixture
{
};

/**
 * A driver always ends by itself: killed at most a few hundred milliseconds after its sign-in,
 * or failed once its sign-in request or its keychain write gives up (20 s and D-Bus's 25 s, on
 * its real clock). Its run is waited for until then, however slowly a loaded machine starts
 * it; past that, it hangs.
 */
constexpr std::chrono::seconds kDriverEndsWithin{60};

TEST_F(MobKillTest, NoAlertIsLostOrStoredTwiceAndEveryRefusedOneIsKeptAside)
{
    const int trials = mobKillTrials();
    bool seeded = false;
    const qint64 seed = qEnvironmentVariableIntValue("PLK_MOB_KILL_SEED", &seeded);
    std::mt19937_64 seeds(seeded ? quint64(seed) : 20261217);
    MobMarks marks;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess driver;
        driver.start(qEnvironmentVariable("PLK_MOB_KILL_DRIVER", QStringLiteral(PLK_MOB_KILL_DRIVER_PATH)),
                     {server.baseUrl().toString(), server.demoEmail(), folder.filePath(QStringLiteral("logbook-outbox")),
                      *selected, QString::number(seeds()), QStringLiteral("300000")});
        ASSERT_TRUE(driver.waitForStarted());
        driver.write(server.demoPassword().toUtf8() + '\n');
        driver.closeWriteChannel();
        ASSERT_TRUE(TestAsync::spinUntil(
            [&] {
                readMobMarks(driver, marks);
                return driver.state() == QProcess::NotRunning;
            },
            kDriverEndsWithin))
            << driver.readAllStandardError().constData();
        readMobMarks(driver, marks);
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();
    }

    // The next run of the program sends what the killed ones left waiting.
    auto journal = makeJournal();
    journal->start();
    const size_t leftWaiting = MobJournal::readOutbox(journal->outboxPath(*selected)).size();
    for (int attempt = 0; attempt < 3 && !MobJournal::readOutbox(journal->outboxPath(*selected)).empty(); ++attempt)
        (void)TestAsync::await(journal->flush(*selected));
    for (auto &[mark, ids] : marks)
        ids.removeDuplicates(); // each run lists again what it found waiting
    const QStringList &written = marks["written"];
    const QSet<QString> refusing(marks["refusing"].begin(), marks["refusing"].end());
    const QSet<QString> discarding(marks["discarding"].begin(), marks["discarding"].end());
    EXPECT_TRUE(MobJournal::readOutbox(journal->outboxPath(*selected)).empty());

    QSet<QString> keptAside;
    for (const MobRefusedDraft &refused : MobJournal::readRefused(journal->refusedPath(*selected))) {
        keptAside.insert(refused.draft.id);
        // A draft killed between its write and its line may be kept aside unprinted: it was made to be refused.
        EXPECT_EQ(refused.draft.lat, 95.0) << "only drafts the server refuses are kept aside";
    }
    for (const QString &id : refusing) {
        if (!discarding.contains(id)) {
            EXPECT_TRUE(keptAside.contains(id)) << "a refused draft nobody dismissed is kept aside: " << qPrintable(id);
        }
    }
    for (const QString &id : marks["discarded"])
        EXPECT_FALSE(keptAside.contains(id)) << "a dismissed draft does not come back: " << qPrintable(id);

    std::map<QString, int> stored;
    for (const MobJournalEntry &entry : serverEntries())
        ++stored[entry.id];
    int lost = 0, duplicated = 0;
    for (const QString &id : written)
        lost += stored.contains(id) || refusing.contains(id) ? 0 : 1;
    for (const auto &[id, count] : stored)
        duplicated += count > 1 ? 1 : 0;
    for (const QString &id : refusing)
        EXPECT_FALSE(stored.contains(id)) << qPrintable(id);
    std::printf("mob kill trials: %d, drafts written: %lld, refused: %lld, dismissed: %lld, stored: %zu, "
                "left waiting at restart: %zu, kept aside: %lld, lost: %d, duplicated: %d\n",
                trials, qlonglong(written.size()), qlonglong(refusing.size()), qlonglong(marks["discarded"].size()),
                stored.size(), leftWaiting, qlonglong(keptAside.size()), lost, duplicated);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_GT(written.size(), 0);
}

} // namespace
