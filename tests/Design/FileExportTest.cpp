// Writing an export after the save panel: off the GUI thread, the bytes unchanged, the answer
// only while the owner lives, a refused folder told apart.

#include "Design/FileExport.h"

#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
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
