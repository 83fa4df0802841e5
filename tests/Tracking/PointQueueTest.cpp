// The point queue's file: what it makes of the files a crash or another program leaves,
// its cap, removal of exactly the lines an upload carried, no point handed out before its
// sync returned, trims that rewrite nothing, and one queue per folder that closes on its own.

#include "Tracking/PointQueue.h"

#include "HeldSync.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <atomic>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

RelayPoint queuePoint(qint64 ts)
{
    return RelayPoint::make(ts, 47 + double(ts) / 1000, -3);
}

QByteArray queueLine(qint64 ts)
{
    return *queuePoint(ts).encoded() + '\n';
}

std::vector<qint64> times(const std::vector<RelayPoint> &points)
{
    std::vector<qint64> result;
    for (const RelayPoint &point : points)
        result.push_back(point.ts);
    return result;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/** The inode of a file: a file replaced by a rename gets another one. */
quint64 queueInode(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

/** The permission bits of a file or folder, as `ls -l` shows them. */
unsigned queueMode(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct QueueFileCase
{
    const char *name;
    std::optional<QByteArray> before; ///< none: no file at all
    qint64 countAtOpen;
    std::vector<qint64> peeked;       ///< peek(10)
    qint64 countAfterPeek;
    qint64 dropped;
    QByteArray fileAfterPeek;
    bool setAside = false;
};

/** Rows print as their names, not as bytes. */
void PrintTo(const QueueFileCase &row, std::ostream *out)
{
    *out << row.name;
}

class PointQueueFileTest : public ::testing::TestWithParam<QueueFileCase>
{
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/account"); }
};

const QueueFileCase kQueueFileCases[] = {
    {"Missing", std::nullopt, 0, {}, 0, 0, ""},
    {"Empty", QByteArray(), 0, {}, 0, 0, ""},
    {"TornTailCut", queueLine(1) + queueLine(2) + R"({"ts":3,"la)", 2, {1, 2}, 2, 0, queueLine(1) + queueLine(2)},
    {"NoLineFeedAtAll", QByteArray(R"({"ts":3,"lat":1)"), 0, {}, 0, 0, ""},
    {"GarbageHeadRemoved", "garbage\n{}\n" + queueLine(1) + queueLine(2) + queueLine(3), 5, {1, 2, 3}, 3, 2,
     queueLine(1) + queueLine(2) + queueLine(3)},
    {"GarbageBetweenPointsStays", queueLine(1) + "garbage\n" + queueLine(2), 3, {1, 2}, 3, 0,
     queueLine(1) + "garbage\n" + queueLine(2)},
    {"NothingReadableSetAside", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, {}, 0, 0, "", true},
};

} // namespace

TEST_P(PointQueueFileTest, OpensAndPeeksWhatTheFileHolds)
{
    const QueueFileCase &row = GetParam();
    const QString path = folder() + QStringLiteral("/points.jsonl");
    if (row.before)
        writeBytes(path, *row.before);
    const std::shared_ptr<PointQueue> queue = PointQueue::open(folder());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(queue->count(), row.countAtOpen);
    const PointQueue::Batch batch = queue->peek(10);
    EXPECT_EQ(times(batch.points), row.peeked);
    EXPECT_EQ(queue->count(), row.countAfterPeek);
    EXPECT_EQ(queue->droppedCount(), row.dropped);
    ASSERT_TRUE(queue->waitForDisk());
    // Lines removed from the head stay in the file before the recorded head.
    EXPECT_EQ(fileBytes(path).sliced(queue->headOffset()), row.fileAfterPeek);
    EXPECT_EQ(queue->totalBytes(), row.fileAfterPeek.size());
    ASSERT_EQ(!queue->setAsidePath().isEmpty(), row.setAside);
    if (row.setAside) {
        EXPECT_EQ(fileBytes(queue->setAsidePath()), *row.before); // kept whole for a person to look at
    }
    EXPECT_EQ(queueMode(path), 0600u);
    EXPECT_EQ(queueMode(folder()),
              0700u);
}

INSTANTIATE_TEST_SUITE_P(Rows, PointQueueFileTest, ::testing::ValuesIn(kQueueFileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PointQueueTest, AppendedPointsSurviveAReopenAndLeaveOnlyWhenRemoved)
{
    QTemporaryDir dir;
    {
        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
        ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
        for (qint64 ts = 1; ts <= 3; ++ts)
            EXPECT_TRUE(queue->append(queuePoint(ts)));
        RelayPoint bad = queuePoint(4);
        bad.sog = std::numeric_limits<double>::quiet_NaN();
        EXPECT_FALSE(queue->append(bad));
        EXPECT_EQ(queue->count(), 3);
    }
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{1, 2, 3}));
    EXPECT_TRUE(queue->peek(0).points.empty());
    queue->removeFirst(0);
    queue->removeFirst(1);
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{2, 3}));
    queue->removeFirst(10);
    EXPECT_EQ(queue->count(), 0);
    ASSERT_TRUE(queue->waitForDisk());
    EXPECT_EQ(fileBytes(queue->filePath()), QByteArray());
}

TEST(PointQueueTest, TheFileIsReadOnTheWriterThreadAndPointsAppendedMeanwhileFollowItsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.jsonl"));
    // A torn tail makes the opening sync the file once, which shows where the reading runs.
    writeBytes(path, queueLine(1) + queueLine(2) + R"({"ts":3,"la)");
    QThread *const caller = QThread::currentThread();
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<QThread *> openingThread = nullptr;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.sync = [gate, caller, &openingThread](int fd) {
                                      QThread *expected = nullptr;
                                      // The first sync is the opening's: held until the points below are appended.
                                      if (openingThread.compare_exchange_strong(expected, QThread::currentThread())
                                          && QThread::currentThread() != caller)
                                          gate->acquire();
                                      return ::fdatasync(fd) == 0;
                                  }});
    struct Release
    {
        std::shared_ptr<QSemaphore> gate;
        ~Release() { gate->release(); } // the writer never stays held, whatever failed
    } release{gate};

    for (qint64 ts = 4; ts <= 6; ++ts)
        ASSERT_TRUE(queue->append(queuePoint(ts)));
    EXPECT_FALSE(queue->isOpen());
    EXPECT_EQ(queue->count(), 3); // the file's lines show once it has been read
    EXPECT_TRUE(queue->peek(10).points.empty());

    gate->release();
    ASSERT_TRUE(queue->waitForDisk());
    ASSERT_NE(openingThread.load(), nullptr);
    EXPECT_NE(openingThread.load(), caller);
    EXPECT_TRUE(queue->isOpen());
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{1, 2, 4, 5, 6}));
    EXPECT_EQ(fileBytes(path), queueLine(1) + queueLine(2) + queueLine(4) + queueLine(5) + queueLine(6));
}

TEST(PointQueueTest, LeftoverScratchFileOfAnInterruptedRemovalIsDeleted)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("points.jsonl")), queueLine(1));
    writeBytes(dir.filePath(QStringLiteral("points.jsonl.Ab3dEf")), queueLine(9));
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{1}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("points.jsonl.Ab3dEf"))));
}

TEST(PointQueueTest, PastTheCapTheOldestGoInOneChunk)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.cap = 10, .capChunk = 4});
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    for (qint64 ts = 1; ts <= 10; ++ts)
        queue->append(queuePoint(ts));
    EXPECT_EQ(queue->count(), 10);
    queue->append(queuePoint(11));
    ASSERT_TRUE(queue->waitForDisk());
    // One drop makes room for the next three appends.
    EXPECT_EQ(queue->count(), 7);
    EXPECT_EQ(queue->droppedCount(), 4);
    EXPECT_EQ(times(queue->peek(20).points), (std::vector<qint64>{5, 6, 7, 8, 9, 10, 11}));
    for (qint64 ts = 12; ts <= 14; ++ts)
        queue->append(queuePoint(ts));
    ASSERT_TRUE(queue->waitForDisk());
    EXPECT_EQ(queue->count(), 10);
    EXPECT_EQ(queue->droppedCount(), 4);
}

TEST(PointQueueTest, CapOfOneChunkKeepsExactlyTheNewest)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.cap = 3, .capChunk = 1});
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    for (qint64 ts = 1; ts <= 5; ++ts)
        queue->append(queuePoint(ts));
    ASSERT_TRUE(queue->waitForDisk());
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{3, 4, 5}));
    EXPECT_EQ(queue->droppedCount(), 2);
}

TEST(PointQueueTest, SentBatchRemovesTheLinesItCoveredNotItsPointCount)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("points.jsonl")), queueLine(1) + "garbage\n" + queueLine(2) + queueLine(3));
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    const PointQueue::Batch batch = queue->peek(2);
    EXPECT_EQ(times(batch.points), (std::vector<qint64>{1, 2}));
    queue->removeSent(batch);
    // Removing two lines would have left point 2 to be sent a second time.
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{3}));
    EXPECT_EQ(queue->count(), 1);
}

TEST(PointQueueTest, PointsAppendedDuringAnUploadStay)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.cap = 6, .capChunk = 2});
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    for (qint64 ts = 1; ts <= 4; ++ts)
        queue->append(queuePoint(ts));
    ASSERT_TRUE(queue->waitForDisk());
    const PointQueue::Batch batch = queue->peek(3); // 1, 2, 3 in flight
    // Meanwhile the tracker keeps appending, and the cap drops 1 and 2.
    for (qint64 ts = 5; ts <= 7; ++ts)
        queue->append(queuePoint(ts));
    ASSERT_TRUE(queue->waitForDisk());
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{3, 4, 5, 6, 7}));
    queue->removeSent(batch);
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{4, 5, 6, 7}));
}

TEST(PointQueueTest, ClearDuringAnUploadKeepsLaterPoints)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    queue->append(queuePoint(1));
    queue->append(queuePoint(2));
    ASSERT_TRUE(queue->waitForDisk());
    const PointQueue::Batch batch = queue->peek(10);
    queue->clear();
    queue->append(queuePoint(3));
    queue->append(queuePoint(4));
    ASSERT_TRUE(queue->waitForDisk());
    queue->removeSent(batch);
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{3, 4}));
    EXPECT_EQ(queue->droppedCount(), 0);
}

TEST(PointQueueTest, AccountsHaveTheirOwnFolders)
{
    EXPECT_NE(PointQueue::folderFor(QStringLiteral("alice")), PointQueue::folderFor(QStringLiteral("bob")));
    EXPECT_FALSE(PointQueue::folderFor(QStringLiteral("../x")).contains(QStringLiteral("..")));
}

TEST(PointQueueTest, OpensOfOneFolderShareOneQueue)
{
    QTemporaryDir dir;
    const std::shared_ptr<PointQueue> first = PointQueue::open(dir.path());
    // Another spelling of the same folder, and options that come too late to count.
    const std::shared_ptr<PointQueue> second = PointQueue::open(dir.filePath(QStringLiteral("sub/..")), {.cap = 1});
    const std::shared_ptr<PointQueue> other = PointQueue::open(dir.filePath(QStringLiteral("other")));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    for (qint64 ts = 1; ts <= 3; ++ts)
        ASSERT_TRUE(first->append(queuePoint(ts)));
    ASSERT_TRUE(second->waitForDisk());
    EXPECT_EQ(times(second->peek(10).points), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(other->count(), 0);
}

TEST(PointQueueTest, ADroppedQueueClosesOnItsOwnAndAReopenReadsWhatItStored)
{
    QTemporaryDir dir;
    HeldSync sync;
    std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.sync = sync.hook()});
    for (qint64 ts = 1; ts <= 3; ++ts)
        ASSERT_TRUE(queue->append(queuePoint(ts)));
    ASSERT_TRUE(queue->waitForDisk());
    ASSERT_EQ(queue->storedSinceOpen(), 3);

    // The writer is held in the sync of a fourth point when the last owner lets go.
    sync.arm();
    ASSERT_TRUE(queue->append(queuePoint(4)));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sync.isHeld(); }));
    queue.reset();
    EXPECT_TRUE(sync.isHeld()); // dropping it waited for no write

    // Opened again meanwhile: the file is read only once the old writer closed it.
    const std::shared_ptr<PointQueue> reopened = PointQueue::open(dir.path());
    ASSERT_TRUE(reopened->append(queuePoint(5)));
    // Its writer runs, but cannot read the file while the old one is held: a short look for it.
    EXPECT_FALSE(TestAsync::spinUntil([&] { return reopened->isOpen(); }, std::chrono::milliseconds(200)));
    EXPECT_EQ(reopened->count(), 1);
    sync.release();
    ASSERT_TRUE(reopened->waitForDisk());
    EXPECT_EQ(times(reopened->peek(10).points), (std::vector<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(fileBytes(reopened->filePath()),
              queueLine(1) + queueLine(2) + queueLine(3) + queueLine(4) + queueLine(5));
}

TEST(PointQueueTest, NoPointIsHandedOutBeforeItsSyncReturnedAndARefusedSyncLosesNone)
{
    QTemporaryDir dir;
    std::atomic<bool> diskRefuses = true;
    std::atomic<qint64> storedSeenAtASync = -1;
    const PointQueue *watched = nullptr;
    std::atomic<bool> watching = false;
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.sync = [&](int fd) {
                                      if (watching)
                                          storedSeenAtASync = watched->storedSinceOpen();
                                      return !diskRefuses && ::fdatasync(fd) == 0;
                                  }});
    watched = queue.get();
    watching = true;
    int updates = 0;
    QObject::connect(queue.get(), &PointQueue::diskUpdated, [&] { ++updates; });
    for (qint64 ts = 1; ts <= 3; ++ts)
        ASSERT_TRUE(queue->append(queuePoint(ts)));

    EXPECT_FALSE(queue->waitForDisk());
    EXPECT_EQ(storedSeenAtASync, 0); // not counted stored while its sync ran
    EXPECT_TRUE(queue->lastWriteFailed());
    EXPECT_EQ(queue->storedSinceOpen(), 0);
    EXPECT_EQ(queue->count(), 3);
    EXPECT_EQ(queue->waitingCount(), 3);
    EXPECT_TRUE(queue->peek(10).points.empty()); // nothing to upload yet
    EXPECT_EQ(fileBytes(queue->filePath()), QByteArray()); // the refused group was cut off
    ASSERT_TRUE(TestAsync::spinUntil([&] { return updates > 0; }));

    // The disk takes them again: the points kept in memory go with the next group.
    diskRefuses = false;
    ASSERT_TRUE(queue->append(queuePoint(4)));
    EXPECT_TRUE(queue->waitForDisk());
    EXPECT_FALSE(queue->lastWriteFailed());
    EXPECT_EQ(queue->storedSinceOpen(), 4);
    EXPECT_EQ(queue->waitingCount(), 0);
    EXPECT_EQ(times(queue->peek(10).points), (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(fileBytes(queue->filePath()), queueLine(1) + queueLine(2) + queueLine(3) + queueLine(4));
}

TEST(PointQueueTest, TrimsRewriteNothingAndHoldAcrossAReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.jsonl"));
    {
        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
        ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
        for (qint64 ts = 1; ts <= 10; ++ts)
            queue->append(queuePoint(ts));
        ASSERT_TRUE(queue->waitForDisk());
        const quint64 inode = queueInode(path);
        const QByteArray before = fileBytes(path);
        queue->removeFirst(3);
        const PointQueue::Batch batch = queue->peek(2);
        EXPECT_EQ(times(batch.points), (std::vector<qint64>{4, 5}));
        queue->removeSent(batch);
        ASSERT_TRUE(queue->waitForDisk());
        EXPECT_EQ(queueInode(path), inode); // not replaced
        EXPECT_EQ(fileBytes(path), before); // nor rewritten
        EXPECT_EQ(queue->count(), 5);
    }
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(queue->count(), 5);
    EXPECT_EQ(times(queue->peek(100).points), (std::vector<qint64>{6, 7, 8, 9, 10}));
}

TEST(PointQueueTest, ADeadHeadLargerThanTheRestIsCopiedAwayThenTheFileEmptied)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.jsonl"));
    {
        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path(), {.compactFrom = 1});
        ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
        for (qint64 ts = 1; ts <= 10; ++ts)
            queue->append(queuePoint(ts));
        ASSERT_TRUE(queue->waitForDisk());
        const quint64 inode = queueInode(path);
        queue->removeFirst(4); // the dead head is still smaller than the rest
        ASSERT_TRUE(queue->waitForDisk());
        EXPECT_EQ(queueInode(path), inode);
        queue->removeFirst(2);
        ASSERT_TRUE(queue->waitForDisk());
        EXPECT_EQ(fileBytes(path), queueLine(7) + queueLine(8) + queueLine(9) + queueLine(10));
        EXPECT_EQ(queue->headOffset(), 0);
        queue->removeFirst(1);
        ASSERT_TRUE(queue->waitForDisk());
    }
    {
        const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
        ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
        EXPECT_EQ(times(queue->peek(100).points), (std::vector<qint64>{8, 9, 10}));
        queue->removeFirst(3);
        ASSERT_TRUE(queue->waitForDisk());
        EXPECT_EQ(fileBytes(path), QByteArray());
        queue->append(queuePoint(11));
    }
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(times(queue->peek(100).points), (std::vector<qint64>{11}));
}

namespace {

struct QueueHeadCase
{
    const char *name;
    qint64 offset;
    bool sameFile;
    std::vector<qint64> peeked;
};

void PrintTo(const QueueHeadCase &row, std::ostream *out)
{
    *out << row.name;
}

class PointQueueHeadTest : public ::testing::TestWithParam<QueueHeadCase>
{
};

const qint64 kFirstLineSize = queueLine(1).size();
const qint64 kThreeLinesSize = (queueLine(1) + queueLine(2) + queueLine(3)).size();

const QueueHeadCase kQueueHeadCases[] = {
    {"AtALineStartSkipsTheLinesBefore", kFirstLineSize, true, {2, 3}},
    {"AtTheEndLeavesNothing", kThreeLinesSize, true, {}},
    {"OfAnotherFileIsIgnored", kFirstLineSize, false, {1, 2, 3}},
    {"WithinALineIsIgnored", kFirstLineSize + 3, true, {1, 2, 3}},
    {"PastTheEndIsIgnored", kThreeLinesSize + 10, true, {1, 2, 3}},
};

} // namespace

TEST_P(PointQueueHeadTest, ReadsFromTheRecordedHeadOnlyWhenItFitsTheFile)
{
    const QueueHeadCase &row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.jsonl"));
    writeBytes(path, queueLine(1) + queueLine(2) + queueLine(3));
    const quint64 inode = queueInode(path) + (row.sameFile ? 0 : 1);
    writeBytes(dir.filePath(QStringLiteral("points.head")),
               QStringLiteral(R"({"inode":"%1","offset":%2})").arg(inode).arg(row.offset).toUtf8());
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    ASSERT_TRUE(queue->waitForDisk()); // read on the writer thread
    EXPECT_EQ(times(queue->peek(10).points), row.peeked);
    EXPECT_EQ(queue->count(), qint64(row.peeked.size()));
}

INSTANTIATE_TEST_SUITE_P(Rows, PointQueueHeadTest, ::testing::ValuesIn(kQueueHeadCases),
                         [](const auto &info) { return std::string(info.param.name); });
