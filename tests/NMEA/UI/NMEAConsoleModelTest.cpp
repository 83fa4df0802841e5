// The console's model over a store of the test's own, on virtual time: the live list with its
// filter, pause and clear; freshness and ages; recordings written privately and exports that
// go where the user picks, told when they could not be written.
#include "NMEA/UI/NMEAConsoleModel.h"

#include "Core/AtomicFile.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Support/FullDisk.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Whether a line is valid comes from the flag passed to `receive`, as these tests feed the store
// directly. The checksums in the texts decide nothing here.
const QString kConsoleTestRMC = u"$GPRMC,120000.00,A,4712.000,N,00300.000,W,5.5,180.0,010324,,,A*6C"_s;
const QString kConsoleTestAIS = u"!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24"_s;
const QString kConsoleTestBad = u"$IIMWV,045,R,12.0,N,A*00"_s;

// Read and write for the owner alone, 0600 in Unix terms; the folder also needs the owner's
// execute bit to be entered, 0700.
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions permissionsOf(const QString &path)
{
    // Only the owner, group and other bits: Qt also sets the "user" bits of the current user.
    return QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                       | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

class NMEAConsoleModelTest : public ::testing::Test
{
protected:
    // The log and the counters are separate in the store, so a received line needs both calls.
    // Appending alone would show the line but leave the header's total where it was.
    void receive(const QString &line, bool valid = true)
    {
        const NMEAInstant now = NMEAInstant::now(time.clock());
        store.appendRaw(line, valid, now);
        store.markMessage(valid, now);
    }
    // Reads the rows through the model rather than from the store, so the filter, the pause and a
    // clear all show in the result.
    [[nodiscard]] QStringList shownTexts()
    {
        QStringList texts;
        for (int row = 0; row < console.lines()->rowCount(); ++row)
            texts.append(console.lines()->index(row).data(NMEAConsoleLineModel::TextRole).toString());
        return texts;
    }
    [[nodiscard]] QString folder() const { return dir.filePath(u"data/nmea"_s); }
    /** Closes the open save panel on `path` (none: cancelled) and waits for the write. */
    void answerPanel(const std::optional<QString> &path)
    {
        // A failed `ASSERT` leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(answer) << "no save panel open";
        // The callback is taken out and the member emptied before the call. A second answer
        // without a new panel then fails above instead of running an old callback again.
        FileDialogs::Done done = std::move(answer);
        answer = nullptr;
        done(path);
        // The write ends some time after the callback returns, so the event loop has to run until
        // the model reports the export as over.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !console.exporting(); }));
    }

    TestAsync::VirtualTime time;
    BoatDataStore store;
    QTemporaryDir dir;
    QStringList offeredNames, panelTitles;
    FileDialogs::Done answer;
    NMEAConsoleModel console{{store, time.clock(), folder(),
                              [this](const QString &title, const QString &suggested, const QStringList &, FileDialogs::Done done) {
                                  panelTitles.append(title);
                                  offeredNames.append(suggested);
                                  answer = std::move(done);
                              },
                              FileExport::userFile()}};
    // Ends the run as soon as the list breaks the rules of an item model, for example by changing
    // rows without announcing it. It guards each test of this fixture, also those that never
    // mention it.
    QAbstractItemModelTester tester{console.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(NMEAConsoleModelTest, FiltersPausesAndClearsWhileTheHeaderFollowsTheLink)
{
    QSignalSpy follow(&console, &NMEAConsoleModel::followRequested);
    EXPECT_EQ(console.ratesText(), u"0 msg/s · 0,0 KB/s"_s);
    EXPECT_EQ(console.lastMessageText(), u"En attente de données…"_s);
    EXPECT_EQ(console.totalText(), u"0 trames"_s);
    EXPECT_EQ(console.invalidText(), QString());
    EXPECT_FALSE(console.canExportLog());
    EXPECT_FALSE(console.isFresh());

    receive(kConsoleTestRMC);
    receive(kConsoleTestAIS);
    receive(kConsoleTestBad, false);
    EXPECT_EQ(shownTexts(), (QStringList{kConsoleTestRMC, kConsoleTestAIS, kConsoleTestBad}));
    EXPECT_FALSE(console.lines()->index(2).data(NMEAConsoleLineModel::ValidRole).toBool());
    // One request to follow for each line that was shown.
    EXPECT_EQ(follow.count(), 3);
    EXPECT_EQ(console.totalText(), u"3 trames"_s);
    EXPECT_EQ(console.invalidText(), u"1 invalides"_s);

    console.setFilter(u"!AI"_s);
    EXPECT_EQ(shownTexts(), QStringList{kConsoleTestAIS});
    console.setFilter(u"zzz"_s);
    // The line matches no filter, so it stays hidden, but it is stored and counted. That is why
    // four lines appear once the filter is gone.
    receive(kConsoleTestRMC);
    EXPECT_EQ(follow.count(), 3) << "an empty list does not follow";
    console.setFilter({});

    console.togglePause();
    // These lines reach the store but not the frozen list: 4 + 100 gives the 104 of the header,
    // and no request to follow is sent.
    for (int i = 0; i < 100; ++i)
        receive(kConsoleTestRMC);
    EXPECT_EQ(shownTexts().size(), 4) << "frozen";
    EXPECT_EQ(follow.count(), 3);
    EXPECT_EQ(console.totalText(), u"104 trames"_s) << "the header goes on";
    // Clearing works during a pause and also covers the 100 lines held back by it. After the pause
    // ends, the one line received since the clear is all that shows.
    console.clear();
    EXPECT_EQ(console.lines()->rowCount(), 0);
    receive(kConsoleTestAIS);
    EXPECT_EQ(console.lines()->rowCount(), 0) << "still paused";
    console.togglePause();
    EXPECT_EQ(shownTexts(), QStringList{kConsoleTestAIS});
    EXPECT_EQ(console.totalText(), u"105 trames"_s) << "clearing keeps the counters";
}

TEST_F(NMEAConsoleModelTest, FollowsTheStoresTrimmedLogRowByRow)
{
    // The cut must reach the list as properly announced row changes. The tester of the fixture
    // would stop the run on a wrong one, even if the final texts were right.
    for (int i = 0; i < 560; ++i)
        receive(u"$IIMTW,%1,C"_s.arg(i));
    // Cut back to the newest 500 at 551 lines, then nine more.
    ASSERT_EQ(console.lines()->rowCount(), 509);
    EXPECT_EQ(shownTexts().constFirst(), u"$IIMTW,51,C"_s);
    EXPECT_EQ(shownTexts().constLast(), u"$IIMTW,559,C"_s);
}

TEST_F(NMEAConsoleModelTest, IsFreshUpToTenSecondsAfterAValidLineAndAgesByTheSecond)
{
    // The invalid line does count as the last message, so the age text leaves its waiting state,
    // but freshness looks at valid lines only.
    receive(kConsoleTestBad, false);
    time.advance(1s);
    EXPECT_FALSE(console.isFresh()) << "a wrong checksum alone is never fresh";
    EXPECT_EQ(console.lastMessageText(), u"Dernière trame : à l'instant"_s);
    receive(kConsoleTestRMC);
    // The tenth second still belongs to the fresh span; the eleventh, reached below, does not.
    time.advance(10s);
    EXPECT_TRUE(console.isFresh()) << "10 s exactly";
    EXPECT_EQ(console.lastMessageText(), u"Dernière trame : il y a 10 s"_s);
    time.advance(1s);
    EXPECT_FALSE(console.isFresh());
}

TEST_F(NMEAConsoleModelTest, RecordingsAreWrittenPrivatelyAndExportedWhereTheUserChooses)
{
    // A recording that is stopped without having taken in a line leaves no file and so no link to
    // export.
    console.toggleRecording();
    console.toggleRecording();
    EXPECT_FALSE(console.hasRecordingFile()) << "nothing recorded, no file";

    console.toggleRecording();
    for (int i = 0; i < 3; ++i)
        receive(kConsoleTestRMC);
    EXPECT_EQ(console.recordingText(), u"● 3 enregistrées"_s);
    console.toggleRecording();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return console.hasRecordingFile(); })) << "written off the GUI thread";
    // Copied, because the model gives up its link when a new recording starts, and the end of the
    // test still needs the path.
    const QString file = *console.recordingFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder());
    // The virtual clock has not moved, so the name carries its starting time. The time is written
    // without colons, which some file systems refuse in names.
    EXPECT_EQ(QFileInfo(file).fileName(), u"nmea-enregistrement-2023-11-14T221320.txt"_s);
    QFile recorded(file);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray text = recorded.readAll();
    // Line feeds stand between the lines, so three lines have two.
    EXPECT_EQ(text.count('\n'), 2) << "three lines, no final line feed";
    EXPECT_EQ(permissionsOf(file), kPrivateFile);
    EXPECT_EQ(permissionsOf(folder()), kPrivateFolder);

    console.exportRecording();
    EXPECT_EQ(panelTitles.last(), u"Exporter l’enregistrement NMEA"_s);
    // The cancelled export must also end the exporting state, or the wait in `answerPanel` would
    // run out.
    answerPanel(std::nullopt);
    EXPECT_TRUE(console.exportError().isEmpty()) << "a cancelled panel writes nothing and says nothing";
    const QString chosen = dir.filePath(u"copy.txt"_s);
    console.exportRecording();
    answerPanel(chosen);
    EXPECT_EQ(offeredNames.last(), QFileInfo(file).fileName());
    EXPECT_EQ(AtomicFile::read(chosen), text);
    EXPECT_TRUE(console.exportError().isEmpty());

    const QString log = dir.filePath(u"log.txt"_s);
    console.exportLog();
    EXPECT_EQ(panelTitles.last(), u"Exporter le journal NMEA"_s);
    EXPECT_EQ(offeredNames.last(), u"nmea-console.txt"_s);
    // The text is noted before one more line arrives with the panel still open. The file must
    // match the log at the moment of asking, not the moment of answering.
    const QString asked = store.exportRawLog();
    receive(kConsoleTestAIS);
    answerPanel(log);
    EXPECT_EQ(QString::fromUtf8(AtomicFile::read(log).value_or(QByteArray())), asked) << "the log as it was when asked";

    console.exportLog();
    // The export does not create the missing folder; the write fails and the error stays until it
    // is dismissed.
    answerPanel(dir.filePath(u"pas-un-dossier/log.txt"_s));
    EXPECT_EQ(console.exportError(), NMEAConsoleModel::kWriteFailedText) << "a folder that is not there is told";
    console.dismissExportError();
    EXPECT_TRUE(console.exportError().isEmpty());

    console.toggleRecording();
    EXPECT_FALSE(console.hasRecordingFile()) << "a new recording hides the link";
    EXPECT_TRUE(QFile::exists(file)) << "but keeps the file";
}

TEST_F(NMEAConsoleModelTest, ARecordingRestartedWhileItsFileIsWrittenShowsNoOldLink)
{
    console.toggleRecording();
    // Goes straight to the store without counting the lines. The large recording gives the writer
    // work to do, so the restart below can come before it is finished.
    for (int i = 0; i < 20000; ++i)
        store.appendRaw(kConsoleTestRMC, true, NMEAInstant::now(time.clock()));
    console.toggleRecording();
    console.toggleRecording(); // a new recording, before the last one's file is written
    EXPECT_TRUE(console.isRecording());
    // Waiting for the pool blocks this thread, so whatever the writer reports back to it can
    // arrive only when the event loop runs again. The two spins give it that chance; without them
    // the hidden link would prove nothing.
    QThreadPool::globalInstance()->waitForDone(); // the first file is written
    TestAsync::spin();
    TestAsync::spin();
    EXPECT_TRUE(QFile::exists(folder() + u"/nmea-enregistrement-2023-11-14T221320.txt"_s));
    EXPECT_FALSE(console.hasRecordingFile()) << "the link of the recording before stays hidden";
}

// A recording that cannot be read must not pass for an empty one. The export has to fail before it
// touches the chosen file, which therefore keeps its old content.
TEST_F(NMEAConsoleModelTest, ARecordingGoneFromDiskIsNoEmptyCopy)
{
    console.toggleRecording();
    receive(kConsoleTestRMC);
    console.toggleRecording();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return console.hasRecordingFile(); }));
    const QString chosen = dir.filePath(u"copy.txt"_s);
    ASSERT_TRUE(AtomicFile::writeUserFile(chosen, "ancien"));
    ASSERT_TRUE(QFile::remove(*console.recordingFile()));
    console.exportRecording();
    answerPanel(chosen);
    EXPECT_EQ(console.exportError(), NMEAConsoleModel::kWriteFailedText);
    EXPECT_EQ(AtomicFile::read(chosen), QByteArray("ancien"));
}

TEST_F(NMEAConsoleModelTest, AFullDiskUnderAnExportIsToldAndKeepsTheOldFile)
{
    // The small disk has 64 KiB, enough for the log while it is free. Where none can be mounted,
    // the test is skipped rather than failed.
    FullDisk disk(dir.filePath(u"full"_s), 64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    // 400 lines stay under the 551 that trigger a cut, so the whole lot is exported. At 65
    // characters a line that is some 26 000 characters.
    for (int i = 0; i < 400; ++i)
        receive(kConsoleTestRMC);
    const QString path = disk.folder() + u"/nmea-console.txt"_s;
    // The old file has to be written while there is still room; only then is the disk filled.
    ASSERT_TRUE(AtomicFile::writeUserFile(path, "ancien"));
    ASSERT_TRUE(disk.fill());
    console.exportLog();
    answerPanel(path);
    EXPECT_EQ(console.exportError(), NMEAConsoleModel::kWriteFailedText);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("ancien")) << "never an empty or short log in place of the old one";

    disk.free();
    // The same export to the same path now replaces the old file, and the earlier error is gone
    // without having been dismissed.
    console.exportLog();
    answerPanel(path);
    EXPECT_TRUE(console.exportError().isEmpty());
    EXPECT_EQ(QString::fromUtf8(AtomicFile::read(path).value_or(QByteArray())), store.exportRawLog());
}

// The system's temporary folder can be shared by all users of a machine, while the data folder
// belongs to one.
TEST(NMEAConsoleFolderTest, RecordingsLiveUnderTheUsersDataFolderNeverTheSharedTemporaryOne)
{
    const QString folder = NMEAConsoleModel::defaultRecordingsFolder();
    // The slash makes this a true parent folder: without it a sibling whose name merely begins the
    // same way would pass.
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/'))
        << qPrintable(folder);
    // Rejects a folder directly inside the temporary one; the next check rejects the temporary
    // folder itself.
    EXPECT_NE(QFileInfo(folder).absolutePath(), QDir::tempPath());
    EXPECT_NE(folder, QDir::tempPath());
}
