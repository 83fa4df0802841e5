// A program killed with SIGKILL at random moments while it edits the workspace as fast as it
// can: the draft on disk is always whole, and it holds at least the edit that was the latest
// when the write before the last one ended. Quick edits are written as the latest one each time
// the disk is free, so what a kill loses is the write under way, never a backlog of old ones.
// PLK_PERF_KILL_TRIALS asks for more trials than the few CI runs.

#include "PerfWorkspaceStoreFixture.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

int perfKillTrials()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLK_PERF_KILL_TRIALS", &ok);
    return ok && asked > 0 ? asked : 4;
}

TEST(PerfDraftKillTest, AKillLosesOnlyTheWriteUnderWay)
{
    std::mt19937_64 seeds(20261230);
    for (int trial = 0; trial < perfKillTrials(); ++trial) {
        QTemporaryDir temporary;
        const QString offline = temporary.filePath(u"offline"_s);
        QProcess driver;
        driver.start(QStringLiteral(PLK_PERF_KILL_DRIVER_PATH), {offline, QString::number(seeds()), QStringLiteral("400000")});
        ASSERT_TRUE(driver.waitForStarted());
        int asked = 0;
        std::vector<int> landed;
        const auto readLines = [&](QProcess &process) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("asked "))
                    asked = line.mid(6).toInt();
                if (line.startsWith("landed "))
                    landed.push_back(line.mid(7).toInt());
            }
        };
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            readLines(driver);
            return driver.state() == QProcess::NotRunning;
        })) << driver.readAllStandardError().constData();
        readLines(driver);
        ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << driver.readAllStandardError().constData();

        const QString path = PerfFiles::workspacePath(offline + u"/performance"_s, std::nullopt, u"kill-boat"_s);
        const std::optional<PerfStored> draft = readDraft(path);
        std::printf("trial %d: %d edits asked, %zu writes ended, the draft holds %s\n", trial, asked, landed.size(),
                    draft ? qPrintable(draft->workspace.polar.name) : "nothing");
        if (landed.empty())
            continue; // killed before the first write ended: nothing was promised
        ASSERT_TRUE(draft) << "a write ended, so a whole draft is on disk";
        ASSERT_TRUE(draft->workspace.polar.name.startsWith(u"Pas "_s));
        const int onDisk = draft->workspace.polar.name.mid(4).toInt();
        EXPECT_LE(onDisk, asked);
        if (landed.size() >= 2) {
            EXPECT_GE(onDisk, landed[landed.size() - 2]) << "the disk fell behind the write before the one under way";
        }
    }
}

} // namespace
