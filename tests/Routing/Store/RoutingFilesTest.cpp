// The routing folder's writer: off the main thread, in the order asked, whole files only, and
// a write the disk refuses (a real full disk) said, the old file left whole.

#include "Routing/Store/RoutingFiles.h"

#include "Core/AtomicFile.h"
#include "Support/FullDisk.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Each write stores its own number, so the file's final content tells which write came last.
TEST(RoutingFilesTest, WritesOffTheMainThreadInTheOrderAskedAndOnlyForTheUser)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Routing/view-u1.json"));
    std::atomic<int> onMainThread{0};
    QThread *const main = QThread::currentThread();
    // All forty writes are asked for before the first is awaited, so they can pile up and their
    // order is really put to the test.
    std::vector<QCoro::Task<AtomicFile::WriteError>> writes;
    for (int i = 0; i < 40; ++i) {
        writes.push_back(RoutingFiles::write(path, [i, main, &onMainThread]() -> std::optional<QByteArray> {
            // This runs wherever the writer calls it, hence the atomic counter. The index is
            // captured by value because the loop moves on before the write may have run.
            onMainThread += QThread::currentThread() == main ? 1 : 0;
            return QByteArray::number(i);
        }));
    }
    for (QCoro::Task<AtomicFile::WriteError> &writing : writes)
        EXPECT_EQ(TestAsync::await(std::move(writing)), AtomicFile::WriteError::None);
    EXPECT_EQ(onMainThread.load(), 0);
    // 39 is the last number asked for; a write overtaken by an earlier one would leave a smaller
    // number.
    EXPECT_EQ(AtomicFile::read(path), QByteArray("39"));
    // The mask gathers the group and other bits, and none may be set on the file or on the Routing
    // folder, which does not exist before the first write.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(path).permissions() & others);
    EXPECT_FALSE(QFileInfo(home.filePath(QStringLiteral("Routing"))).permissions() & others);
}

TEST(RoutingFilesTest, NothingToWriteKeepsTheFileAsItWas)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("view-u1.json"));
    QCoro::Task<AtomicFile::WriteError> first = RoutingFiles::write(path, [] { return std::optional<QByteArray>("{\"showWeather\":false}"); });
    // An empty optional means there is nothing to write: it reports no error and must not truncate
    // the file.
    QCoro::Task<AtomicFile::WriteError> second = RoutingFiles::write(path, [] { return std::optional<QByteArray>(); });
    EXPECT_EQ(TestAsync::await(std::move(first)), AtomicFile::WriteError::None);
    EXPECT_EQ(TestAsync::await(std::move(second)), AtomicFile::WriteError::None);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("{\"showWeather\":false}"));
}

TEST(RoutingFilesTest, AFullDiskIsSaidAndLeavesTheOldFileWhole)
{
    QTemporaryDir home;
    FullDisk disk(home.filePath(QStringLiteral("Routing")));
    // Mounting a small disk is not possible on every machine, so the test is skipped there instead
    // of failing.
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    const QString path = disk.folder() + QStringLiteral("/local-saved-routes.json");
    const QByteArray before = "[{\"id\":\"local-1\"}]";
    // An assertion, because the later comparison means nothing unless the old content first
    // reached the disk.
    ASSERT_EQ(TestAsync::await(RoutingFiles::write(path, [before] { return std::optional(before); })), AtomicFile::WriteError::None);

    ASSERT_TRUE(disk.fill());
    // The disk is already full here, so these 8 KiB cannot fit beside the old file.
    const AtomicFile::WriteError full =
        TestAsync::await(RoutingFiles::write(path, [] { return std::optional(QByteArray(8 * 1024, 'x')); }));
    EXPECT_EQ(full, AtomicFile::WriteError::DiskFull);
    EXPECT_EQ(RoutingFiles::failureText(full), AtomicFile::kDiskFullText);
    EXPECT_EQ(AtomicFile::read(path), before);

    // Once there is room the same path takes a write again, so one refusal does not block later
    // ones.
    disk.free();
    EXPECT_EQ(TestAsync::await(RoutingFiles::write(path, [] { return std::optional(QByteArray("[]")); })), AtomicFile::WriteError::None);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("[]"));
}

} // namespace
