// The durable queue on real files: what another run reads back, refusals kept aside, files
// that do not read, writes that fail.

#include "Core/DurableQueue.h"

#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The smallest item the queue can hold in these tests. `id` is what update(), remove(),
// markRefused() and dismissRefused() look an item up by, and the defaulted equality lets whole
// lists be compared after a reread.
struct QueuedNote
{
    QString id;
    QString text;

    // Reads the same two keys that toJSON() writes; renaming one on a single side would break each
    // test that goes through reopened().
    static QueuedNote decode(const JSONDecode::Object &o) { return {o.required<QString>("id"), o.required<QString>("text")}; }
    [[nodiscard]] JSONValue toJSON() const { return JSONEncode::object({{"id", id}, {"text", text}}); }
    friend bool operator==(const QueuedNote &, const QueuedNote &) = default;
};

// An absent or unopenable file gives empty bytes, the same as an empty file, so use it where some
// content is expected.
QByteArray queueFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plants raw bytes without going through the queue, which is how damaged files and older records
// are set up. The folders are made first because QFile does not create them. ASSERT_TRUE needs a
// void function and ends only this helper, not the test that called it.
void writeQueueFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives each test an emptied folder of its own and the paths of the two files the queue keeps
// there: waiting items and refused ones.
class DurableQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what a run that stopped before TearDown() may have left, so no test reads
        // another's items.
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
    }
    void TearDown() override
    {
        // The owner's rights come back first: a folder that cannot be written or entered cannot be
        // emptied either.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(root).removeRecursively();
    }

    // Built anew on each call, so a test can change its copy without touching what reopened()
    // uses. The fixed `now` makes the name of a file moved aside predictable.
    [[nodiscard]] DurableQueueOptions options() const
    {
        DurableQueueOptions made = DurableQueueOptions::inAccountFolder(root, u"user-1"_s, u"outbox"_s, u"refused"_s);
        made.now = [] { return qint64(1'700'000'000'000); };
        return made;
    }

    /** The queue as another run of the program reads it. */
    [[nodiscard]] DurableQueue<QueuedNote> reopened() const { return DurableQueue<QueuedNote>(options()); }

    // Must stay declared before the two paths below, which are built from it: members are
    // initialised in the order of declaration.
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/durable-queue"_s;
    const QString path = root + u"/user-1/outbox.json"_s;
    const QString refusedPath = root + u"/user-1/refused.json"_s;
};

TEST_F(DurableQueueTest, KeepsItemsInOrderAcrossRunsUntilRemoved)
{
    DurableQueue<QueuedNote> queue(options());
    EXPECT_TRUE(queue.append({u"a"_s, u"un"_s}));
    EXPECT_TRUE(queue.append({u"b"_s, u"deux"_s}));
    // Put at the head after two appends, so the order to be read back is c, a, b.
    EXPECT_TRUE(queue.insert(0, {u"c"_s, u"trois"_s}));
    EXPECT_EQ(reopened().items(), (std::vector<QueuedNote>{{u"c"_s, u"trois"_s}, {u"a"_s, u"un"_s}, {u"b"_s, u"deux"_s}}));
    // In Qt's permission flags 0x0070 is the group and 0x0007 everyone else: only the owner may
    // have rights on the file.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());

    EXPECT_TRUE(queue.update({u"a"_s, u"un bis"_s}));
    EXPECT_TRUE(queue.remove(u"c"_s));
    // Nothing carries this id any more, and the return value says so.
    EXPECT_FALSE(queue.remove(u"c"_s));
    EXPECT_EQ(reopened().peek(), (QueuedNote{u"a"_s, u"un bis"_s}));
    queue.remove(u"a"_s);
    queue.remove(u"b"_s);
    // Removing the last item deletes the file rather than leaving an empty list in it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::None);
}

TEST_F(DurableQueueTest, ARefusedItemIsKeptAsideWithItsMessageUntilDismissed)
{
    DurableQueue<QueuedNote> queue(options());
    queue.append({u"a"_s, u"un"_s});
    queue.append({u"b"_s, u"deux"_s});
    EXPECT_TRUE(queue.markRefused(u"a"_s, u"Refusé."_s));

    DurableQueue<QueuedNote> again = reopened();
    EXPECT_EQ(again.items(), (std::vector<QueuedNote>{{u"b"_s, u"deux"_s}}));
    ASSERT_EQ(again.refused().size(), 1u);
    EXPECT_EQ(again.refused().front().item, (QueuedNote{u"a"_s, u"un"_s}));
    EXPECT_EQ(again.refused().front().message, u"Refusé."_s);

    EXPECT_TRUE(again.dismissRefused(u"a"_s));
    EXPECT_TRUE(reopened().refused().empty());
    EXPECT_FALSE(QFile::exists(refusedPath));
}

TEST_F(DurableQueueTest, ReadsRefusedRecordsUnderTheKeyItWasGiven)
{
    // The item sits under "draft", so it is found only if the key from the options is used for
    // reading. The record appended below checks the same key for writing.
    writeQueueFile(refusedPath, R"([{"draft":{"id":"x","text":"vieux"},"message":"Non."}])");
    DurableQueueOptions drafts = options();
    drafts.refusedItemKey = "draft";
    DurableQueue<QueuedNote> queue(drafts);
    ASSERT_EQ(queue.refused().size(), 1u);
    EXPECT_EQ(queue.refused().front().item.id, u"x"_s);
    queue.append({u"y"_s, u"neuf"_s});
    queue.markRefused(u"y"_s, u"Non plus."_s);
    EXPECT_TRUE(queueFileBytes(refusedPath).contains(R"("draft":{"id":"y")"));
}

TEST_F(DurableQueueTest, AnUnreadableFileIsMovedAsideWholeAndANewOneStarts)
{
    // Cut off in the middle of an object, as no complete JSON text can be.
    writeQueueFile(path, "[{\"id\":");
    DurableQueue<QueuedNote> queue(options());
    EXPECT_TRUE(queue.items().empty());
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::MovedAside);
    // The suffix is the instant from the options' `now`, and the bytes are kept exactly as they
    // were found.
    EXPECT_EQ(queueFileBytes(path + u".unreadable-1700000000000"_s), "[{\"id\":");
    EXPECT_TRUE(queue.append({u"a"_s, u"un"_s}));
    EXPECT_EQ(reopened().items().size(), 1u);
}

TEST_F(DurableQueueTest, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    writeQueueFile(path, "pas du JSON");
    DurableQueueOptions stuck = options();
    // Stands in for a rename that fails, which leaves the damaged file at the queue's own path.
    stuck.moveAside = [](const QString &, qint64) { return false; };
    DurableQueue<QueuedNote> queue(stuck);
    EXPECT_FALSE(queue.append({u"a"_s, u"un"_s}));
    EXPECT_FALSE(queue.remove(u"missing"_s));
    // This empties the queue in memory, which would normally delete the file. Here the file holds
    // data nobody could read, so it has to survive that too.
    queue.remove(u"a"_s);
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::Blocked);
    EXPECT_EQ(queueFileBytes(path), "pas du JSON");
}

TEST_F(DurableQueueTest, AFailedWriteKeepsTheItemInMemoryAndWritesItLater)
{
    // The account's folder is a file: nothing can be written under it.
    writeQueueFile(root + u"/user-1"_s, "bloque");
    DurableQueue<QueuedNote> queue(options());
    // False means not saved, not rejected: the item is in memory, as the next checks show.
    EXPECT_FALSE(queue.append({u"a"_s, u"un"_s}));
    EXPECT_EQ(queue.items().size(), 1u);
    EXPECT_TRUE(queue.hasUnsavedChanges());
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::WriteFailed);

    // Frees the name so that the account folder can be created; save() then writes what was still
    // pending.
    QFile::remove(root + u"/user-1"_s);
    EXPECT_TRUE(queue.save());
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::None);
    EXPECT_EQ(reopened().items(), (std::vector<QueuedNote>{{u"a"_s, u"un"_s}}));
}

TEST_F(DurableQueueTest, ARefusalThatCannotBeKeptAsideLeavesTheItemInTheQueueFile)
{
    DurableQueue<QueuedNote> queue(options());
    queue.append({u"a"_s, u"un"_s});
    // The refused file's name is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(refusedPath + u"/x"_s));
    // The item leaves memory at once, but the queue file may drop it only when the refused file
    // holds it. Until then a restart finds it waiting again, which is better than losing it.
    queue.markRefused(u"a"_s, u"Refusé."_s);
    EXPECT_TRUE(queue.items().empty());
    EXPECT_EQ(reopened().items().size(), 1u);

    QDir(refusedPath).removeRecursively();
    // With the name free again one save() settles both files: the refusal is written and the item
    // leaves the queue file.
    EXPECT_TRUE(queue.save());
    DurableQueue<QueuedNote> again = reopened();
    EXPECT_TRUE(again.items().empty());
    EXPECT_EQ(again.refused().size(), 1u);
}


/** The queue with its account folder on a small tmpfs that the test fills and frees. */
class DurableQueueFullDiskTest : public DurableQueueTest
{
protected:
    void SetUp() override
    {
        DurableQueueTest::SetUp();
        // Mounted only after the base SetUp() has emptied and remade the root. The optional lets
        // the mount start here and end at a chosen moment in TearDown().
        disk.emplace(root + u"/user-1"_s);
        // Skipping in SetUp() keeps the test body from running, while TearDown() still cleans up.
        if (!disk->isMounted())
            GTEST_SKIP() << "no full disk to write on: " << disk->whyNot().toStdString();
    }
    void TearDown() override
    {
        disk.reset(); // unmounted before the folder under it goes
        DurableQueueTest::TearDown();
    }

    std::optional<FullDisk> disk;
};

TEST_F(DurableQueueFullDiskTest, AnItemTheFullDiskRefusesStaysInMemoryAndTheLastGoodFileStays)
{
    DurableQueue<QueuedNote> queue(options());
    ASSERT_TRUE(queue.append({u"a"_s, u"un"_s}));
    // Taken before the disk is filled, to compare byte for byte after the write that fails.
    const QByteArray good = queueFileBytes(path);
    ASSERT_TRUE(disk->fill());

    EXPECT_FALSE(queue.append({u"b"_s, u"deux"_s}));
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::DiskFull);
    EXPECT_TRUE(queue.hasUnsavedChanges());
    EXPECT_EQ(queue.items().size(), 2u) << "senders send from memory";
    EXPECT_EQ(queueFileBytes(path), good) << "never a 0-byte file in place of the last good one";
    EXPECT_EQ(reopened().items(), (std::vector<QueuedNote>{{u"a"_s, u"un"_s}})) << "a restart reads the last good file";

    // Still full, so a retry fails as well and must leave the pending item in place for the save
    // after free().
    EXPECT_FALSE(queue.save());
    disk->free();
    EXPECT_TRUE(queue.save());
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::None);
    EXPECT_EQ(reopened().items(), (std::vector<QueuedNote>{{u"a"_s, u"un"_s}, {u"b"_s, u"deux"_s}}));
}

TEST_F(DurableQueueFullDiskTest, ARefusalTheFullDiskCannotKeepAsideLeavesTheItemInTheQueueFile)
{
    DurableQueue<QueuedNote> queue(options());
    ASSERT_TRUE(queue.append({u"a"_s, u"un"_s}));
    ASSERT_TRUE(disk->fill());
    // The refused record finds no room, so the queue file must keep its copy of the item.
    queue.markRefused(u"a"_s, u"Refusé."_s);
    EXPECT_EQ(queue.problem(), DurableQueueFile::Problem::DiskFull);
    EXPECT_EQ(reopened().items().size(), 1u) << "kept twice rather than nowhere";
    EXPECT_TRUE(reopened().refused().empty());

    disk->free();
    EXPECT_TRUE(queue.save());
    DurableQueue<QueuedNote> again = reopened();
    EXPECT_TRUE(again.items().empty());
    ASSERT_EQ(again.refused().size(), 1u);
    EXPECT_EQ(again.refused().front().message, u"Refusé."_s);
}

} // namespace
