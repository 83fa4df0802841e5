#include "Engine/OfflineStore.h"

#include "Core/APIError.h"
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

#include <gtest/gtest.h>

#include <atomic>

namespace {

class OfflineStoreTest : public ::testing::Test
{
protected:
    [[nodiscard]] QStringList filesOf(const QString &store) const
    {
        return QDir(dir.filePath(QStringLiteral("store/") + store)).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    OfflineStore store{dir.path()};
};

TEST_F(OfflineStoreTest, WritingAKeyTwiceKeepsOneFileNamedByItsHash)
{
    store.refreshUsage();
    store.write(QStringLiteral("blobs"), QStringLiteral("a"), "12345", QStringLiteral("json"), QStringLiteral("identity"));
    const qint64 afterFirst = store.usage().at(QStringLiteral("blobs"));
    store.write(QStringLiteral("blobs"), QStringLiteral("a"), "1234567", QStringLiteral("bin"), QStringLiteral("gzip"));
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash("a", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(OfflineStore::fileName(QStringLiteral("a")), hash);
    EXPECT_EQ(filesOf(QStringLiteral("blobs")), QStringList{hash + QStringLiteral(".blob")});
    const auto record = store.read(QStringLiteral("blobs"), QStringLiteral("a"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->data, "1234567");
    EXPECT_EQ(record->kind, u"bin");
    EXPECT_EQ(record->encoding, u"gzip");
    EXPECT_EQ(store.usage().at(QStringLiteral("blobs")), afterFirst + 2);
}

TEST_F(OfflineStoreTest, KeysOfAnyTextAreHashedNeverUsedAsPaths)
{
    const QStringList keys = {QStringLiteral("../../escape"), QStringLiteral("a/b"), QStringLiteral("é\n\"x\""),
                              QString()};
    for (const QString &key : keys)
        store.write(QStringLiteral("grids"), key, key.toUtf8(), QStringLiteral("json"), QStringLiteral("identity"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("store")});
    for (const QString &name : filesOf(QStringLiteral("grids")))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.blob$")).match(name).hasMatch()) << name.toStdString();
    QStringList listed = store.keys(QStringLiteral("grids"));
    listed.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (const QString &key : keys)
        EXPECT_EQ(store.read(QStringLiteral("grids"), key)->data, key.toUtf8());
}

TEST_F(OfflineStoreTest, FilesAreTheUsersAloneInFoldersOnlyTheUserEnters)
{
    store.write(QStringLiteral("meta"), QStringLiteral("settings"), "{}", QStringLiteral("json"), QStringLiteral("identity"));
    const auto folderBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto fileBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                      | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                      | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("store"))).permissions() & mask, folderBits);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("store/meta"))).permissions() & mask, folderBits);
    const QString file = dir.filePath(QStringLiteral("store/meta/")) + filesOf(QStringLiteral("meta")).value(0);
    EXPECT_EQ(QFileInfo(file).permissions() & mask, fileBits);
    EXPECT_EQ(QFileInfo(store.directory(QStringLiteral("charts/files"))).permissions() & mask, folderBits);
}

/** The step of a blob write at which the disk fails: 1 for the first file written, and so on. */
class BlobWriteFailureTest : public OfflineStoreTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(BlobWriteFailureTest, DataAndLabelsChangeTogetherOrNotAtAll)
{
    store.write(QStringLiteral("grids"), QStringLiteral("k"), "old bytes", QStringLiteral("grid"), QStringLiteral("gzip"));
    int writes = 0;
    const int failingWrite = GetParam();
    store.setFileWriter([&writes, failingWrite](const QString &path, const QByteArray &bytes) {
        return ++writes != failingWrite && CacheFile::write(path, bytes);
    });
    bool failed = false;
    try {
        store.write(QStringLiteral("grids"), QStringLiteral("k"), "new", QStringLiteral("json"), QStringLiteral("identity"));
    } catch (const APIError &error) {
        failed = true;
        EXPECT_EQ(error.errorDescription(), std::optional<QString>(QString::fromUtf16(OfflineStore::kStorageFullText)));
    }
    const auto record = store.read(QStringLiteral("grids"), QStringLiteral("k"));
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
    EXPECT_EQ(failed, failingWrite == 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, BlobWriteFailureTest, ::testing::Values(1, 2, 3),
                         [](const auto &info) { return "Write" + std::to_string(info.param); });

TEST_F(OfflineStoreTest, AFailedWriteThrowsAndLeavesUsageAlone)
{
    store.refreshUsage();
    store.setFileWriter([](const QString &, const QByteArray &) { return false; });
    EXPECT_THROW(store.write(QStringLiteral("meta"), QStringLiteral("x"), "abc", QStringLiteral("json"),
                             QStringLiteral("identity")),
                 APIError);
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 0);
    EXPECT_FALSE(store.read(QStringLiteral("meta"), QStringLiteral("x")));
}

TEST_F(OfflineStoreTest, MissingUnreadableAndForeignFilesReadAsNothing)
{
    EXPECT_FALSE(store.read(QStringLiteral("meta"), QStringLiteral("none")));
    EXPECT_FALSE(store.readJSON(QStringLiteral("meta"), QStringLiteral("none")));
    store.write(QStringLiteral("meta"), QStringLiteral("text"), "not json", QStringLiteral("json"), QStringLiteral("identity"));
    EXPECT_FALSE(store.readJSON(QStringLiteral("meta"), QStringLiteral("text")));
    store.write(QStringLiteral("meta"), QStringLiteral("doc"), R"({"a":[1]})", QStringLiteral("json"), QStringLiteral("identity"));
    EXPECT_EQ(store.readJSON(QStringLiteral("meta"), QStringLiteral("doc"))->data(), R"({"a":[1]})");

    // A file without its label line, and one whose label names another key, are not blobs of ours.
    ASSERT_TRUE(CacheFile::write(dir.filePath(QStringLiteral("store/meta/")) + OfflineStore::fileName(QStringLiteral("bare"))
                                     + QStringLiteral(".blob"),
                                 "raw bytes"));
    ASSERT_TRUE(CacheFile::write(dir.filePath(QStringLiteral("store/meta/")) + OfflineStore::fileName(QStringLiteral("swapped"))
                                     + QStringLiteral(".blob"),
                                 "{\"key\":\"doc\"}\nx"));
    EXPECT_FALSE(store.read(QStringLiteral("meta"), QStringLiteral("bare")));
    EXPECT_FALSE(store.read(QStringLiteral("meta"), QStringLiteral("swapped")));
    QStringList keys = store.keys(QStringLiteral("meta"));
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("doc"), QStringLiteral("doc"), QStringLiteral("text")}));
}

TEST_F(OfflineStoreTest, RemovingAKeyThatNeverExistedChangesNothing)
{
    store.write(QStringLiteral("blobs"), QStringLiteral("a"), "12345", QStringLiteral("json"), QStringLiteral("identity"));
    const auto before = store.usage();
    store.remove(QStringLiteral("blobs"), QStringLiteral("never"));
    EXPECT_EQ(store.usage(), before);
    store.remove(QStringLiteral("blobs"), QStringLiteral("a"));
    EXPECT_EQ(store.usage().at(QStringLiteral("blobs")), before.at(QStringLiteral("blobs")) - 5);
    EXPECT_TRUE(filesOf(QStringLiteral("blobs")).isEmpty());
}

TEST_F(OfflineStoreTest, WipeEmptiesTheThreeStoresAndNothingElse)
{
    for (const QString &name : OfflineStore::storeNames())
        store.write(name, QStringLiteral("k"), "abc", QStringLiteral("json"), QStringLiteral("identity"));
    store.write(QStringLiteral("other"), QStringLiteral("k"), "abc", QStringLiteral("json"), QStringLiteral("identity"));
    store.refreshUsage();
    EXPECT_GT(store.weatherBytes(), 0);
    store.wipeWeather();
    for (const QString &name : OfflineStore::storeNames()) {
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("store/") + name)).isDir());
        EXPECT_TRUE(store.keys(name).isEmpty());
        EXPECT_EQ(store.usage().at(name), 0);
    }
    EXPECT_EQ(store.weatherBytes(), 0);
    EXPECT_EQ(store.keys(QStringLiteral("other")), QStringList{QStringLiteral("k")});
    EXPECT_TRUE(store.freeSpace().has_value());
}

} // namespace

TEST_F(OfflineStoreTest, ThePagesRequestsDoTheirFileWorkOffTheMainThreadAndAnswerOnIt)
{
    store.refreshUsage();
    std::atomic<QThread *> writerThread = nullptr;
    bool refuse = false;
    store.setFileWriter([&writerThread, &refuse](const QString &path, const QByteArray &bytes) {
        writerThread = QThread::currentThread();
        return !refuse && CacheFile::write(path, bytes);
    });
    const auto request = [](QByteArray method, QByteArray body = {}) {
        EngineRequest made;
        made.method = std::move(method);
        made.headers = {{"X-Store-Kind", "grid"}};
        made.body = std::move(body);
        return made;
    };

    EXPECT_EQ(TestAsync::await(store.handle(request("PUT", "abc"), QStringLiteral("meta/k"))).status, 200);
    ASSERT_NE(writerThread.load(), nullptr);
    EXPECT_NE(writerThread.load(), QThread::currentThread());
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 3); // counted back on the main thread
    const EngineReply read = TestAsync::await(store.handle(request("GET"), QStringLiteral("meta/k")));
    EXPECT_EQ(read.body, "abc");
    EXPECT_EQ(read.header("X-Store-Kind"), std::optional<QByteArray>("grid"));
    EXPECT_EQ(TestAsync::await(store.handle(request("GET"), QStringLiteral("meta"))).body, R"(["k"])");

    refuse = true;
    const APIError full = TestAsync::awaitFailure<APIError>(store.handle(request("PUT", "abcdef"), QStringLiteral("meta/k")));
    EXPECT_EQ(full.errorDescription(), std::optional<QString>(QString::fromUtf16(OfflineStore::kStorageFullText)));
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 3);

    EXPECT_EQ(TestAsync::await(store.handle(request("DELETE"), QStringLiteral("meta/k"))).status, 200);
    EXPECT_EQ(store.usage().at(QStringLiteral("meta")), 0);
    EXPECT_EQ(TestAsync::await(store.handle(request("GET"), QStringLiteral("meta/k"))).status, 404);
}
