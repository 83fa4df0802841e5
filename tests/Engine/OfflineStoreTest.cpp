/*
 * Tests an on-disk blob store in a fresh temporary folder, through its direct calls and through
 * the PUT, GET and DELETE requests of a page. The calls are coroutines, so tests await them before
 * looking at files, records or usage counts, except where the order of queued work is itself the
 * subject. File work goes to a thread of its own; tests swap in a file writer to fail a write,
 * note its thread or hold it at a semaphore. Writes and removals move usage by data bytes, while a
 * refresh counts whole files with their labels, so expected numbers depend on whether a refresh
 * ran after the writes.
 */
#include "Engine/OfflineStore.h"

#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/JSONValue.h"
#include "Engine/EngineRequest.h"
#include "Shared/CacheFile.h"

#include "Support/TestAsync.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <QtCore/QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so files, usage counts and a replaced file writer
// do not carry over from one test to the next.
class OfflineStoreTest : public ::testing::Test
{
protected:
    [[nodiscard]] QStringList filesOf(const QString &store) const
    {
        // Hidden files are listed too, so a dot file left behind by a write would break the tests
        // that expect an exact list. A folder that does not exist gives an empty list.
        return QDir(dir.filePath(QStringLiteral("store/") + store)).entryList(QDir::Files | QDir::Hidden);
    }

    // Declared before the store, which is built from its path: members are destroyed in reverse
    // order, so the folder is removed after the store is gone.
    QTemporaryDir dir;
    OfflineStore store{dir.path()};
};

TEST_F(OfflineStoreTest, WritingAKeyTwiceKeepsOneFileNamedByItsHash)
{
    // Counting the empty folder first gives usage a known start for the difference checked at the
    // end.
    TestAsync::await(store.refreshUsage());
    TestAsync::await(store.write(QStringLiteral("blobs"), QStringLiteral("a"), "12345", QStringLiteral("json"), QStringLiteral("identity")));
    const qint64 afterFirst = store.usage().at(QStringLiteral("blobs"));
    TestAsync::await(store.write(QStringLiteral("blobs"), QStringLiteral("a"), "1234567", QStringLiteral("bin"), QStringLiteral("gzip")));
    // Worked out here independently of the store, so a change of hash or of its text form, which
    // would orphan blobs already on disk, fails the test.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash("a", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(OfflineStore::fileName(QStringLiteral("a")), hash);
    EXPECT_EQ(filesOf(QStringLiteral("blobs")), QStringList{hash + QStringLiteral(".blob")});
    const auto record = TestAsync::await(store.read(QStringLiteral("blobs"), QStringLiteral("a")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->data, "1234567");
    EXPECT_EQ(record->kind, u"bin");
    EXPECT_EQ(record->encoding, u"gzip");
    // The data grows from 5 to 7 bytes, so usage rises by 2. The labels change length as well
    // ("json" to "bin", "identity" to "gzip"), which shows that a write counts data alone, and
    // that an overwrite takes the old size off first.
    EXPECT_EQ(store.usage().at(QStringLiteral("blobs")), afterFirst + 2);
}

TEST_F(OfflineStoreTest, KeysOfAnyTextAreHashedNeverUsedAsPaths)
{
    // A climbing path, a separator, text with a line break and quotes that the label must escape,
    // and a null string: each must work as an ordinary key.
    const QStringList keys = {QStringLiteral("../../escape"), QStringLiteral("a/b"), QStringLiteral("é\n\"x\""),
                              QString()};
    for (const QString &key : keys)
        TestAsync::await(store.write(QStringLiteral("grids"), key, key.toUtf8(), QStringLiteral("json"), QStringLiteral("identity")));
    // Used as a path, "../../escape" under store/grids would land beside "store" in the temporary
    // folder and show up as a second entry here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("store")});
    // A SHA-256 digest is 32 bytes, hence 64 lowercase hex digits whatever the length of the key.
    for (const QString &name : filesOf(QStringLiteral("grids")))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.blob$")).match(name).hasMatch()) << name.toStdString();
    // A hash cannot be turned back into its key, so the listing has to take the original text from
    // the label inside each file. Both lists are sorted because files ordered by hash do not
    // follow the order of writing.
    QStringList listed = TestAsync::await(store.keys(QStringLiteral("grids")));
    listed.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (const QString &key : keys)
        EXPECT_EQ(TestAsync::await(store.read(QStringLiteral("grids"), key))->data, key.toUtf8());
}

TEST_F(OfflineStoreTest, FilesAreTheUsersAloneInFoldersOnlyTheUserEnters)
{
    TestAsync::await(store.write(QStringLiteral("meta"), QStringLiteral("settings"), "{}", QStringLiteral("json"), QStringLiteral("identity")));
    const auto folderBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto fileBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // QFileInfo also reports what the current user may do, as separate flags. The mask drops those
    // and keeps the owner, group and other bits, so the comparison is with exactly 0700 for
    // folders and 0600 for files.
    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                      | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                      | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("store"))).permissions() & mask, folderBits);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("store/meta"))).permissions() & mask, folderBits);
    // If no file was written, value(0) gives an empty name and the path is that of the folder,
    // whose 0700 bits fail the check below instead of an index running out of range.
    const QString file = dir.filePath(QStringLiteral("store/meta/")) + filesOf(QStringLiteral("meta")).value(0);
    EXPECT_EQ(QFileInfo(file).permissions() & mask, fileBits);
    // Naming a folder makes none: the file work that writes there makes it, 0700 (the chart store's test).
    EXPECT_FALSE(QFileInfo::exists(store.directory(QStringLiteral("charts/files"))));
}

/** The step of a blob write at which the disk fails: 1 for the first file written, and so on. */
class BlobWriteFailureTest : public OfflineStoreTest, public ::testing::WithParamInterface<int>
{
};

// Overwrites a blob whose data, kind and encoding all differ from the new ones, so a mix of old
// and new parts would be noticed in whichever field it occurred.
TEST_P(BlobWriteFailureTest, DataAndLabelsChangeTogetherOrNotAtAll)
{
    // Stored with the normal writer, before the failing one is installed, so the count of writes
    // starts with the overwrite.
    TestAsync::await(store.write(QStringLiteral("grids"), QStringLiteral("k"), "old bytes", QStringLiteral("grid"), QStringLiteral("gzip")));
    int writes = 0;
    const int failingWrite = GetParam();
    store.setFileWriter([&writes, failingWrite](const QString &path, const AtomicFile::Filler &fill) {
        // The count goes up first, and the && then skips the real write at the failing step. With
        // 1 the first write returns false and leaves the disk untouched; with 2 the first write
        // goes through and a second would fail.
        return ++writes != failingWrite && AtomicFile::write(path, fill);
    });
    bool failed = false;
    try {
        TestAsync::await(store.write(QStringLiteral("grids"), QStringLiteral("k"), "new", QStringLiteral("json"), QStringLiteral("identity")));
    } catch (const APIError &error) {
        failed = true;
        // The reader of the message is told that storage is full, whatever made the writer return
        // false.
        EXPECT_EQ(error.errorDescription(), std::optional<QString>(QString::fromUtf16(OfflineStore::kStorageFullText)));
    }
    const auto record = TestAsync::await(store.read(QStringLiteral("grids"), QStringLiteral("k")));
    ASSERT_TRUE(record);
    if (failed) {
        EXPECT_EQ(record->data, "old bytes");
        EXPECT_EQ(record->kind, u"grid");
        EXPECT_EQ(record->encoding, u"gzip");
    } else {
        EXPECT_GT(failingWrite, writes); // the write never reached the failing step
        EXPECT_EQ(record->data, "new");
        EXPECT_EQ(record->kind, u"json");
        EXPECT_EQ(record->encoding, u"identity");
    }
    // Failure at step 1 and at no other means that a blob takes a single file write, with data and
    // labels together. Splitting them over two files would make step 2 fail as well.
    EXPECT_EQ(failed, failingWrite == 1);
}

// Steps 2 and 3 lie past the single write of today; they are there to catch a store that begins to
// write more files per blob.
INSTANTIATE_TEST_SUITE_P(Steps, BlobWriteFailureTest, ::testing::Values(1, 2, 3),
                         [](const auto &info) { return "Write" + std::to_string(info.param); });

TEST_F(OfflineStoreTest, TheLastFreeSpaceReadingIsKeptUntilTheNext)
{
    EXPECT_FALSE(store.lastFreeSpace().has_value());
    // Before the first reading the property is a null variant, so a binding can tell "not known
    // yet" from 0 bytes free.
    EXPECT_TRUE(store.property("lastFreeSpace").isNull());
    // A spy records from its construction on, so it has to be in place before the refresh.
    QSignalSpy changed(&store, &OfflineStore::freeSpaceChanged);
    TestAsync::await(store.refreshFreeSpace());
    ASSERT_TRUE(store.lastFreeSpace().has_value());
    EXPECT_GE(*store.lastFreeSpace(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.property("lastFreeSpace").toLongLong(), *store.lastFreeSpace());
}

TEST_F(OfflineStoreTest, AFailedWriteThrowsAndLeavesUsageAlone)
{
    TestAsync::await(store.refreshUsage());
    store.setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; });
    EXPECT_THROW(TestAsync::await(store.write(QStringLiteral("meta"), QStringLiteral("x"), "abc", QStringLiteral("json"),
                             QStringLiteral("identity"))),
                 APIError);
    // The 3 bytes must not be counted when the write fails, or usage would drift from the disk
    // until the next refresh.
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 0);
    EXPECT_FALSE(TestAsync::await(store.read(QStringLiteral("meta"), QStringLiteral("x"))));
}

TEST_F(OfflineStoreTest, MissingUnreadableAndForeignFilesReadAsNothing)
{
    EXPECT_FALSE(TestAsync::await(store.read(QStringLiteral("meta"), QStringLiteral("none"))));
    EXPECT_FALSE(TestAsync::await(store.readJSON(QStringLiteral("meta"), QStringLiteral("none"))));
    // The kind "json" is just a label: the write accepts text that does not parse, and readJSON()
    // is where it turns into no value.
    TestAsync::await(store.write(QStringLiteral("meta"), QStringLiteral("text"), "not json", QStringLiteral("json"), QStringLiteral("identity")));
    EXPECT_FALSE(TestAsync::await(store.readJSON(QStringLiteral("meta"), QStringLiteral("text"))));
    TestAsync::await(store.write(QStringLiteral("meta"), QStringLiteral("doc"), R"({"a":[1]})", QStringLiteral("json"), QStringLiteral("identity")));
    EXPECT_EQ(TestAsync::await(store.readJSON(QStringLiteral("meta"), QStringLiteral("doc")))->data(), R"({"a":[1]})");

    // A file without its label line, and one whose label names another key, are not blobs of ours.
    ASSERT_TRUE(CacheFile::write(dir.filePath(QStringLiteral("store/meta/")) + OfflineStore::fileName(QStringLiteral("bare"))
                                     + QStringLiteral(".blob"),
                                 "raw bytes"));
    // The file name is the hash of "swapped" while the label says "doc", so the name alone would
    // find it and only the comparison with the label rejects it.
    ASSERT_TRUE(CacheFile::write(dir.filePath(QStringLiteral("store/meta/")) + OfflineStore::fileName(QStringLiteral("swapped"))
                                     + QStringLiteral(".blob"),
                                 "{\"key\":\"doc\"}\nx"));
    EXPECT_FALSE(TestAsync::await(store.read(QStringLiteral("meta"), QStringLiteral("bare"))));
    EXPECT_FALSE(TestAsync::await(store.read(QStringLiteral("meta"), QStringLiteral("swapped"))));
    // Listing goes by labels without comparing them to file names: "doc" comes once from its own
    // file and once from the swapped one, and the bare file has no label to give a key.
    QStringList keys = TestAsync::await(store.keys(QStringLiteral("meta")));
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("doc"), QStringLiteral("doc"), QStringLiteral("text")}));
}

TEST_F(OfflineStoreTest, RemovingAKeyThatNeverExistedChangesNothing)
{
    TestAsync::await(store.write(QStringLiteral("blobs"), QStringLiteral("a"), "12345", QStringLiteral("json"), QStringLiteral("identity")));
    // The whole map is kept, so a change to the count of any store would show, not just to that of
    // "blobs".
    const auto before = store.usage();
    TestAsync::await(store.remove(QStringLiteral("blobs"), QStringLiteral("never")));
    EXPECT_EQ(store.usage(), before);
    TestAsync::await(store.remove(QStringLiteral("blobs"), QStringLiteral("a")));
    // Removal takes off the 5 data bytes that the write added, leaving out the label; counting the
    // file size here would push usage below its true start.
    EXPECT_EQ(store.usage().at(QStringLiteral("blobs")), before.at(QStringLiteral("blobs")) - 5);
    EXPECT_TRUE(filesOf(QStringLiteral("blobs")).isEmpty());
}

TEST_F(OfflineStoreTest, WipeEmptiesTheThreeStoresAndNothingElse)
{
    for (const QString &name : OfflineStore::storeNames())
        TestAsync::await(store.write(name, QStringLiteral("k"), "abc", QStringLiteral("json"), QStringLiteral("identity")));
    // A store outside storeNames() can be written and listed like the others, which makes it the
    // witness that the wipe goes by that list.
    TestAsync::await(store.write(QStringLiteral("other"), QStringLiteral("k"), "abc", QStringLiteral("json"), QStringLiteral("identity")));
    TestAsync::await(store.refreshUsage());
    // The refresh has counted labels along with the data, so the total is more than 3 bytes per
    // store and is checked just for being above zero.
    EXPECT_GT(store.weatherBytes(), 0);
    TestAsync::await(store.wipeWeather());
    for (const QString &name : OfflineStore::storeNames()) {
        // The folders themselves survive the wipe, emptied.
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("store/") + name)).isDir());
        EXPECT_TRUE(TestAsync::await(store.keys(name)).isEmpty());
        EXPECT_EQ(store.usage().at(name), 0);
    }
    EXPECT_EQ(store.weatherBytes(), 0);
    EXPECT_EQ(TestAsync::await(store.keys(QStringLiteral("other"))), QStringList{QStringLiteral("k")});
    EXPECT_TRUE(TestAsync::await(store.freeSpace()).has_value());
}

} // namespace

TEST_F(OfflineStoreTest, TheProgramsOwnWritesRunOnTheFileThreadAndCountOnTheMainThread)
{
    TestAsync::await(store.refreshUsage());
    // Atomic because the writer sets it on the file thread and the test reads it on the main
    // thread.
    std::atomic<QThread *> writerThread = nullptr;
    store.setFileWriter([&writerThread](const QString &path, const AtomicFile::Filler &fill) {
        writerThread = QThread::currentThread();
        return AtomicFile::write(path, fill);
    });
    TestAsync::await(store.write(QStringLiteral("grids"), QStringLiteral("own"), "12345", QStringLiteral("grid"),
                                 QStringLiteral("identity")));
    ASSERT_NE(writerThread.load(), nullptr);
    EXPECT_NE(writerThread.load(), QThread::currentThread());
    EXPECT_EQ(store.usage().at(QStringLiteral("grids")), 5);
}

TEST_F(OfflineStoreTest, ThePagesRequestsDoTheirFileWorkOffTheMainThreadAndAnswerOnIt)
{
    TestAsync::await(store.refreshUsage());
    std::atomic<QThread *> writerThread = nullptr;
    // A plain bool is enough: it changes on the main thread between awaited requests, when no
    // write is running.
    bool refuse = false;
    store.setFileWriter([&writerThread, &refuse](const QString &path, const AtomicFile::Filler &fill) {
        writerThread = QThread::currentThread();
        return !refuse && AtomicFile::write(path, fill);
    });
    const auto request = [](QByteArray method, QByteArray body = {}) {
        EngineRequest made;
        made.method = std::move(method);
        made.headers = {{"X-Store-Kind", "grid"}};
        made.body = std::move(body);
        return made;
    };

    // The path is the store name, a slash and the key; the body becomes the data and the
    // X-Store-Kind header its kind, which the GET below gives back.
    EXPECT_EQ(TestAsync::await(store.handle(request("PUT", "abc"), QStringLiteral("meta/k"))).status, 200);
    ASSERT_NE(writerThread.load(), nullptr);
    EXPECT_NE(writerThread.load(), QThread::currentThread());
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 3); // counted back on the main thread
    const EngineReply read = TestAsync::await(store.handle(request("GET"), QStringLiteral("meta/k")));
    EXPECT_EQ(read.body, "abc");
    EXPECT_EQ(read.header("X-Store-Kind"), std::optional<QByteArray>("grid"));
    // A path without a key asks for the keys of the store, answered as a JSON array.
    EXPECT_EQ(TestAsync::await(store.handle(request("GET"), QStringLiteral("meta"))).body, R"(["k"])");

    refuse = true;
    // A refused write reaches the page's request as an exception, not as a reply with an error
    // status. The 6 bytes offered are not counted, so usage stays at the 3 of the first PUT.
    const APIError full = TestAsync::awaitFailure<APIError>(store.handle(request("PUT", "abcdef"), QStringLiteral("meta/k")));
    EXPECT_EQ(full.errorDescription(), std::optional<QString>(QString::fromUtf16(OfflineStore::kStorageFullText)));
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 3);

    EXPECT_EQ(TestAsync::await(store.handle(request("DELETE"), QStringLiteral("meta/k"))).status, 200);
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 0);
    // Asking for a missing key is an ordinary answer with status 404, unlike the failed write,
    // which throws.
    EXPECT_EQ(TestAsync::await(store.handle(request("GET"), QStringLiteral("meta/k"))).status, 404);
}

namespace {

/** A store operation that reaches the disk, and what it leaves once done. */
struct FileOperationCase
{
    const char *name;
    // A QCoro task runs as soon as it is called, up to its first suspension, so calling this
    // already asks for the work.
    std::function<QCoro::Task<>(OfflineStore &)> start;
    /** Checked on the main thread once the operation ended, after a 6-byte blob "meta/queued" was stored before it. */
    std::function<void(const OfflineStore &, const QString &root)> after;
};

class OfflineStoreFileOperationTest : public OfflineStoreTest, public ::testing::WithParamInterface<FileOperationCase>
{
};

// Blocks the file thread inside a write, asks for the operation, checks that nothing has happened
// yet, then opens the gate. The check in "after" can hold only if the operation ran behind the
// queued write.
TEST_P(OfflineStoreFileOperationTest, RunsOnTheFileThreadAfterTheWorkAskedBeforeIt)
{
    TestAsync::await(store.refreshUsage());
    // Has to be stored before the gated writer is installed: awaiting a write that waits at the
    // closed gate would never return.
    TestAsync::await(store.write(QStringLiteral("meta"), QStringLiteral("old"), "abc", QStringLiteral("json"), QStringLiteral("identity")));
    const auto usageBefore = store.usage();

    // A page's write holds the file thread until the operation has been asked for.
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<QThread *> fileThread = nullptr;
    // The writer shares ownership of the semaphore, so it stays valid for as long as the store
    // keeps the writer.
    store.setFileWriter([gate, &fileThread](const QString &path, const AtomicFile::Filler &fill) {
        fileThread = QThread::currentThread();
        gate->acquire();
        return AtomicFile::write(path, fill);
    });
    struct Release
    {
        // A failed ASSERT returns early, before the release further down. On the normal path the
        // gate is released twice, which merely leaves one permit unused.
        std::shared_ptr<QSemaphore> gate;
        ~Release() { gate->release(); } // never leaves the file thread waiting, whatever failed
    } release{gate};
    EngineRequest put;
    put.method = "PUT";
    put.body = "abcdef";
    const auto written = TestAsync::start<APIError>(store.handle(put, QStringLiteral("meta/queued")));

    const auto operation = TestAsync::start<std::exception>(GetParam().start(store));
    EXPECT_FALSE(operation->done);
    // Neither the 6 queued bytes nor the operation may show in the counts while the file thread is
    // held.
    EXPECT_EQ(store.usage(), usageBefore);
    // Nothing removed yet: the file thread is still held by the write.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("store/meta/")) + OfflineStore::fileName(QStringLiteral("old"))
                                  + QStringLiteral(".blob")));

    gate->release();
    // Spinning keeps the main thread's event loop going, which both coroutines need in order to
    // resume there and finish.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return written->done && operation->done; }));
    EXPECT_FALSE(written->error);
    EXPECT_FALSE(operation->error);
    ASSERT_NE(fileThread.load(), nullptr);
    EXPECT_NE(fileThread.load(), QThread::currentThread());
    GetParam().after(store, dir.path());
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, OfflineStoreFileOperationTest,
    ::testing::Values(
        FileOperationCase{"RefreshUsage", [](OfflineStore &s) { return s.refreshUsage(); },
                          [](const OfflineStore &s, const QString &root) {
                              // Counted from the disk: both files whole, labels included.
                              qint64 onDisk = 0;
                              // The data alone is 3 + 6 = 9 bytes; adding up file sizes brings in
                              // the labels, as the refresh does.
                              for (const QFileInfo &file : QDir(root + QStringLiteral("/store/meta")).entryInfoList(QDir::Files))
                                  onDisk += file.size();
                              EXPECT_EQ(QDir(root + QStringLiteral("/store/meta")).count(), 2 + 2); // with "." and ".."
                              EXPECT_EQ(s.usage().at(QStringLiteral("meta")), onDisk);
                          }},
        FileOperationCase{"WipeWeather", [](OfflineStore &s) { return s.wipeWeather(); },
                          [](const OfflineStore &s, const QString &root) {
                              // Had the wipe overtaken the write, the file of "queued" would have
                              // been created afterwards and still be here.
                              EXPECT_TRUE(QDir(root + QStringLiteral("/store/meta")).isEmpty());
                              EXPECT_EQ(s.usage().at(QStringLiteral("meta")), 0);
                          }},
        FileOperationCase{"FreeSpace",
                          [](OfflineStore &s) -> QCoro::Task<> {
                              // Wrapped in a coroutine because freeSpace() yields a value and
                              // "start" must return a task without one. The value is therefore
                              // checked here, which leaves "after" with nothing to do.
                              const std::optional<qint64> free = co_await s.freeSpace();
                              EXPECT_TRUE(free.has_value());
                          },
                          [](const OfflineStore &, const QString &) {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
