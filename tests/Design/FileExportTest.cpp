// Writing an export after the save panel: off the GUI thread, the bytes unchanged, the answer
// only while the owner lives, a refused folder and a full disk told apart with the old file kept.

#include "Design/FileExport.h"

#include "Support/FullDisk.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

TEST(FileExportTest, MakesAndWritesOffTheGuiThreadThenAnswersOnIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.json"));
    const QByteArray bytes("{\"é\":1}\n\0tail", 14);
    QObject owner;
    std::atomic<QThread *> madeOn = nullptr;
    std::optional<bool> heard;
    QThread *heardOn = nullptr;
    FileExport::start(
        &owner, path, [&] { madeOn = QThread::currentThread(); return bytes; }, FileExport::userFile(),
        [&](bool written) {
            heard = written;
            heardOn = QThread::currentThread();
        });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.has_value(); }));
    EXPECT_TRUE(*heard);
    EXPECT_NE(madeOn.load(), QThread::currentThread());
    EXPECT_EQ(heardOn, QThread::currentThread());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST(FileExportTest, RefusedFolderAndMissingWriterAnswerFalse)
{
    QTemporaryDir folder;
    // a plain file where the folder should be refuses the write, whoever runs the test
    const QString notAFolder = folder.filePath(QStringLiteral("fichier"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QObject owner;
    std::optional<bool> refused;
    std::optional<bool> noWriter;
    FileExport::start(&owner, notAFolder + QStringLiteral("/x.csv"), [] { return QByteArray("a"); },
                      FileExport::userFile(), [&](bool written) { refused = written; });
    FileExport::start(&owner, folder.filePath(QStringLiteral("y.csv")), [] { return QByteArray("a"); }, {},
                      [&](bool written) { noWriter = written; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return refused && noWriter; }));
    EXPECT_FALSE(*refused);
    EXPECT_FALSE(*noWriter);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("y.csv"))));
}

// Below and above the 16 kB a file buffers before it meets the disk.
class FileExportFullDiskTest : public ::testing::TestWithParam<qsizetype>
{
};

TEST_P(FileExportFullDiskTest, AFullDiskAnswersFalseAndLeavesTheOldExportWhole)
{
    FullDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/export-full"), 128 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    const QString path = disk.folder() + QStringLiteral("/route.csv");
    QObject owner;
    std::optional<bool> first;
    FileExport::start(&owner, path, [] { return QByteArray("ancien"); }, FileExport::userFile(), [&](bool w) { first = w; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first.has_value(); }));
    ASSERT_TRUE(*first);
    ASSERT_TRUE(disk.fill());

    const QByteArray next(GetParam(), 'n');
    std::optional<bool> heard;
    FileExport::start(&owner, path, [&] { return next; }, FileExport::userFile(), [&](bool w) { heard = w; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.has_value(); }));
    EXPECT_FALSE(*heard) << "a file the disk could not hold was said to be saved";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "ancien") << "never an empty or short file in place of the old one";
    file.close();
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("disk-filler"), QStringLiteral("route.csv")}));

    disk.free();
    heard.reset();
    FileExport::start(&owner, path, [&] { return next; }, FileExport::userFile(), [&](bool w) { heard = w; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return heard.has_value(); }));
    EXPECT_TRUE(*heard);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), next);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileExportFullDiskTest, ::testing::Values(qsizetype(200), qsizetype(40 * 1024)),
                         [](const auto &info) { return info.param < 16 * 1024 ? "Small" : "Large"; });

TEST(FileExportTest, OwnerGoneHearsNothingButTheFileIsWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("late.csv"));
    auto owner = std::make_unique<QObject>();
    std::atomic<bool> wrote = false;
    bool heard = false;
    // the write waits for the owner to go: a write that ended before the task reached its wait
    // would be answered at once, while the owner still lives
    QSemaphore ownerGone;
    FileExport::start(
        owner.get(), path, [] { return QByteArray("x"); },
        [&](const QString &to, const QByteArray &bytes) {
            ownerGone.acquire();
            const bool ok = FileExport::userFile()(to, bytes);
            wrote = true;
            return ok;
        },
        [&](bool) { heard = true; });
    owner.reset();
    ownerGone.release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return wrote.load(); }));
    // the written flag is raised before the task ends: once the pool is idle, the task's end has
    // been posted, and the spin runs the answer that must stay silent
    QThreadPool::globalInstance()->waitForDone();
    TestAsync::spin();
    EXPECT_FALSE(heard);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
