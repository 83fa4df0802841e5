// The stores' cache writer: one file's writes land in order with the newest bytes winning, a
// result reaches only a living store and only for the newest write, a full disk is told as
// such, and nothing queued is lost when the writer (or a store) goes first.

#include "Core/APIClient.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"
#include "Shared/SyncDocument.h"

#include "Support/FullDisk.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/** A fresh folder of the test's own under the test home. */
QString freshFolder(const QString &name)
{
    // The folder's name is fixed, so files left by an earlier run are removed before the test
    // looks at what is on disk.
    const QString folder = CacheFile::dataFolder(u"cache-writer/"_qs + name);
    QDir(folder).removeRecursively();
    return folder;
}

// Distinct bytes for each number, so a file's content tells which write landed last.
QByteArray version(int i)
{
    return "{\"version\":" + QByteArray::number(i) + '}';
}

} // namespace

TEST(CacheWriterTest, TheNewestWriteOfEachFileWinsAndAloneTellsItsResult)
{
    const QString folder = freshFolder(u"order"_qs);
    const QStringList paths{folder + u"/a.json"_qs, folder + u"/b.json"_qs, folder + u"/sub/c.json"_qs};
    CacheWriter writer;
    QObject context;
    std::vector<std::pair<QString, int>> told;
    for (int i = 1; i <= 30; ++i) {
        // The 30 writes go round the three files: 30 % 3 is 0, so a.json gets the last one, b.json
        // ends with 28 and c.json with 29, in a subfolder not created here.
        const QString &path = paths[i % paths.size()];
        // The path and the number are captured by value, as the result comes after this turn of
        // the loop has ended; told is a reference and outlives the writer's flush.
        writer.write(path, version(i), &context,
                     [&told, path, i](AtomicFile::WriteError error) {
                         EXPECT_EQ(error, AtomicFile::WriteError::None);
                         told.emplace_back(path, i);
                     });
    }
    // Waits until the queue is written and the results are delivered, so both can be checked right
    // after.
    writer.flush();
    EXPECT_EQ(CacheFile::read(paths[0]), version(30));
    EXPECT_EQ(CacheFile::read(paths[1]), version(28));
    EXPECT_EQ(CacheFile::read(paths[2]), version(29));
    // Every earlier write was overtaken before its result came back: only the last one speaks.
    const std::vector<std::pair<QString, int>> newest{{paths[1], 28}, {paths[2], 29}, {paths[0], 30}};
    EXPECT_EQ(told, newest);

    // A second flush with nothing queued must not repeat the three results.
    writer.flush();
    EXPECT_EQ(told.size(), 3u) << "a result is told once";
}

TEST(CacheWriterTest, ARemovalAndAWriteOfOneFileKeepTheirOrder)
{
    const QString folder = freshFolder(u"remove"_qs);
    const QString path = folder + u"/prefs.json"_qs;
    CacheWriter writer;
    QObject context;
    int told = 0;
    writer.write(path, version(1), &context, [&](AtomicFile::WriteError) { ++told; });
    // Counts as the newest operation on the file, so the result of the write before it is never
    // told.
    writer.remove(path);
    writer.flush();
    EXPECT_FALSE(QFile::exists(path)) << "the removal came last";
    EXPECT_EQ(told, 0) << "a removal overtakes the write queued before it";

    // The file is already gone by now, so this removal meets nothing and must not get in the way
    // of the write after it.
    writer.remove(path);
    writer.write(path, version(2), &context, [&](AtomicFile::WriteError) { ++told; });
    writer.flush();
    EXPECT_EQ(CacheFile::read(path), version(2));
    EXPECT_EQ(told, 1);
}

TEST(CacheWriterTest, AReadWaitsForTheWritesQueuedOnItsFileOnly)
{
    const QString folder = freshFolder(u"read"_qs);
    const QString path = folder + u"/doc.json"_qs;
    CacheWriter writer;
    QObject context;
    for (int i = 1; i <= 5; ++i)
        writer.write(path, version(i), &context, [](AtomicFile::WriteError) {});
    // Read without a flush: the read itself must wait for the queue of this file, or an older
    // version or none would come back.
    EXPECT_EQ(writer.read(path), version(5));
    // A file that was never written gives no value instead of waiting or failing.
    EXPECT_EQ(writer.read(folder + u"/never.json"_qs), std::nullopt);
}

TEST(CacheWriterTest, AResultForAContextThatIsGoneIsDropped)
{
    const QString path = freshFolder(u"gone"_qs) + u"/doc.json"_qs;
    CacheWriter writer;
    bool told = false;
    {
        // The context ends with this block, before the flush. Its callback must not run, but the
        // bytes still belong on disk.
        QObject context;
        writer.write(path, version(1), &context, [&](AtomicFile::WriteError) { told = true; });
    }
    writer.flush();
    EXPECT_EQ(CacheFile::read(path), version(1)) << "the write itself still lands";
    EXPECT_FALSE(told);
}

TEST(CacheWriterTest, TheWriterFinishesItsQueueBeforeItGoes)
{
    const QString folder = freshFolder(u"end"_qs);
    // Held by pointer so that reset() ends the writer at a chosen moment, while context and the
    // counter still live.
    auto writer = std::make_unique<CacheWriter>();
    QObject context;
    int told = 0;
    for (int i = 1; i <= 20; ++i)
        writer->write(folder + u"/f"_qs + QString::number(i % 4) + u".json"_qs, version(i), &context,
                      [&](AtomicFile::WriteError) { ++told; });
    writer.reset();
    // The last four numbers cover the four files: 17 goes to f1, 18 to f2, 19 to f3 and 20 to f0.
    for (int i = 17; i <= 20; ++i)
        EXPECT_EQ(CacheFile::read(folder + u"/f"_qs + QString::number(i % 4) + u".json"_qs), version(i));
    EXPECT_EQ(told, 4) << "the newest write of each file is told before the writer goes";
}

TEST(CacheWriterTest, AFullDiskIsToldAsSuchAndTheOldFileStays)
{
    // Needs a small disk mounted on the folder; where that can't be done the test is skipped, not
    // failed.
    const QString folder = freshFolder(u"full"_qs);
    FullDisk disk(folder);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    const QString path = folder + u"/doc.json"_qs;
    CacheWriter writer;
    QObject context;
    std::optional<AtomicFile::WriteError> result;
    const auto note = [&](AtomicFile::WriteError error) { result = error; };
    // Version 1 is written while there is room, so there is an old file for the failed write to
    // leave alone.
    writer.write(path, version(1), &context, note);
    writer.flush();
    ASSERT_EQ(result, AtomicFile::WriteError::None);

    ASSERT_TRUE(disk.fill());
    writer.write(path, QByteArray(64 * 1024, 'x'), &context, note);
    writer.flush();
    EXPECT_EQ(result, AtomicFile::WriteError::DiskFull);
    EXPECT_EQ(CacheWriter::errorText(*result, u"Autre."_qs), u"Enregistrement impossible : disque plein."_qs);
    // The failed write must not have cut or emptied the file: the earlier version is still whole.
    EXPECT_EQ(CacheFile::read(path), version(1));

    disk.free();
    // The writer recovers by itself once there is room again; an earlier failure doesn't stick to
    // the file.
    writer.write(path, version(2), &context, note);
    writer.flush();
    EXPECT_EQ(result, AtomicFile::WriteError::None);
    EXPECT_EQ(CacheWriter::errorText(*result, u"Autre."_qs), std::nullopt);
}

TEST(CacheWriterTest, AStoreDestroyedWithItsWriteQueuedStillHasItWritten)
{
    const QString folder = freshFolder(u"store"_qs);
    APIClient client;
    auto document = std::make_unique<SyncDocument>(u"ui_state"_qs, client, folder);
    document->keep(JSONValue::object({{"theme", "nuit"}}));
    // The document goes while its write may still be queued; flushing the shared writer then must
    // finish that write.
    document.reset(); // sign-out while the write waits
    CacheWriter::shared().flush();

    // A second document on the same folder stands for a restart: it finds the content, and also
    // that an upload is still owed.
    const SyncDocument restarted(u"ui_state"_qs, client, folder);
    EXPECT_EQ(restarted.json(), JSONValue::object({{"theme", "nuit"}}));
    EXPECT_TRUE(restarted.pendingUpload());
}

TEST(CacheWriterTest, AProgramThatQuitsRightAfterItsEditsHasThemAllOnDisk)
{
    const QString folder = freshFolder(u"quit"_qs);
    QProcess driver;
    // Run as a process of its own, since the case is about what survives the end of a program.
    driver.start(QStringLiteral(PLK_CACHE_WRITER_QUIT_DRIVER_PATH), {folder});
    ASSERT_TRUE(driver.waitForFinished(10'000));
    ASSERT_EQ(driver.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().constData();
    // The driver spreads 40 writes over eight files by i % 8, so 33 to 40 are the last for each:
    // 33 in file1, 39 in file7, 40 in file0.
    for (int i = 33; i <= 40; ++i) {
        const QString path = folder + u"/file"_qs + QString::number(i % 8) + u".json"_qs;
        const std::optional<QByteArray> bytes = CacheFile::read(path);
        ASSERT_TRUE(bytes) << i;
        // The space after the number belongs to the check, so that a longer number with the same
        // first digits wouldn't match.
        EXPECT_TRUE(bytes->startsWith(QByteArray(QByteArray::number(i) + ' '))) << i;
        // The size shows that the file isn't cut short: 262144 bytes of filling, two digits and a
        // space make 262147.
        EXPECT_EQ(bytes->size(), 256 * 1024 + QByteArray::number(i).size() + 1) << i;
    }
}
