/*
 * Drives a ChartStore against a scripted server and real folders, mainly through tables of cases:
 * refreshing the catalogue, learning remote sizes, scanning, saving accepted terms, refusing
 * crafted names and obeying the network policy. Files meant to be found at the start are written
 * before pointAt or makeStore, because a store reads its folders when it is made. The last suite
 * blocks the offline store's file thread with a semaphore, asks the store for something, checks
 * that its file work has not happened, then releases the thread and checks the result.
 */
#include "ChartStoreFixture.h"

#include "Core/Async.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include <atomic>
#include <cstdio>

namespace {

const QByteArray kEarlierCatalogue = R"({"archives":[{"id":"ancienne","kind":"base","title":"Ancienne","bounds":[0,0,1,1],)"
                                     R"("minzoom":0,"maxzoom":5,"pmtiles":"ancienne.pmtiles","attribution":"A"}]})";

// extra is pasted in raw before the closing brace, so a non-empty one has to begin with a comma,
// as in ,"rank":null.
QByteArray catalogueEntry(const QByteArray &id, const QByteArray &pmtiles, const QByteArray &extra = {})
{
    return R"({"id":")" + id + R"(","kind":"marine","title":"T","bounds":[-5,46,-2,48],"minzoom":0,"maxzoom":9,)"
           R"("pmtiles":")" + pmtiles + R"(","attribution":"A")" + extra + '}';
}

QByteArray hugeCatalogue(int count)
{
    QByteArray body = R"({"archives":[)";
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + catalogueEntry("c" + QByteArray::number(i), "c" + QByteArray::number(i) + ".pmtiles");
    return body + "]}";
}

// One server reply to a refresh and what the store holds afterwards. Because an empty ids list
// means that the reply was refused, a case cannot express a valid catalogue without archives.
struct CatalogueRefreshCase
{
    std::string name;
    int status;
    QByteArray body;
    /** The ids the store holds afterwards; empty: the earlier catalogue stays, file and all. */
    QList<QByteArray> ids;
    // GoogleTest calls this to print a parameter; without it a failure shows the object's raw
    // bytes.
    friend void PrintTo(const CatalogueRefreshCase &c, std::ostream *os) { *os << c.name; }
};

class CatalogueRefreshTest : public ChartStoreFixture, public ::testing::WithParamInterface<CatalogueRefreshCase>
{
};

TEST_P(CatalogueRefreshTest, ReplacesTheCatalogueOnlyWithAWholeValidDocument)
{
    const CatalogueRefreshCase &row = GetParam();
    ScriptedHttpServer server;
    server.enqueue(ScriptedReply::json(row.status, row.body));
    writeStoreFile(QStringLiteral("charts/index.json"), kEarlierCatalogue);
    pointAt(server.baseUrl());
    ASSERT_EQ(store->archives().size(), 1u); // the saved copy shows before any refresh
    // Created only after the store has settled, so loading the saved copy is not counted as a
    // change.
    QSignalSpy archivesChanged(store.get(), &ChartStore::archivesChanged);

    TestAsync::await(store->refreshIndex());

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/charts/index.json");
    EXPECT_EQ(server.requests().first().header("Cookie"), QByteArray());
    QList<QByteArray> ids;
    for (const ChartArchive &archive : store->archives())
        ids.append(archive.id.toUtf8());
    // A refused reply must leave three things alone: the list in memory, the file on the disk and
    // the listeners, who get no signal.
    if (row.ids.isEmpty()) {
        EXPECT_EQ(ids, QList<QByteArray>{"ancienne"});
        EXPECT_EQ(readStoreFile(QStringLiteral("charts/index.json")), kEarlierCatalogue);
        EXPECT_EQ(archivesChanged.count(), 0);
    } else {
        EXPECT_EQ(ids.size(), row.ids.size());
        // The count covers the whole list, but the ids and their order are compared for the first
        // three only.
        EXPECT_EQ(ids.mid(0, 3), row.ids.mid(0, 3));
        // The raw reply is saved, not the parsed result, so unknown keys and a skipped entry stay
        // in the file.
        EXPECT_EQ(readStoreFile(QStringLiteral("charts/index.json")), row.body); // byte for byte
    }
    // A failed refresh is silent: lastError stays empty for the error statuses too.
    EXPECT_TRUE(store->lastError().isEmpty());
}

QList<QByteArray> manyIds(int count)
{
    QList<QByteArray> ids;
    for (int i = 0; i < count; ++i)
        ids.append("c" + QByteArray::number(i));
    return ids;
}

// Two kinds of bad entry are treated apart. One with an unsafe file name is dropped and the others
// stay, so x and b give b. One with a missing or wrongly typed field fails the whole document,
// even beside a valid entry. Null is accepted in an optional field, and equal ids are both kept.
// DeepNesting is well-formed JSON, 5000 arrays deep, and has to be refused like any other document
// that is no catalogue.
INSTANTIATE_TEST_SUITE_P(
    Documents, CatalogueRefreshTest,
    ::testing::Values(
        CatalogueRefreshCase{"Valid", 200, "{\"archives\":[" + catalogueEntry("a", "a.pmtiles") + "],\"note\":1}", {"a"}},
        CatalogueRefreshCase{"OptionalKeysNull", 200,
                      "{\"archives\":[" + catalogueEntry("a", "a.pmtiles", R"(,"surveys":null,"rank":null)") + "]}",
                      {"a"}},
        CatalogueRefreshCase{"DuplicateIdsKept", 200,
                      "{\"archives\":[" + catalogueEntry("a", "a.pmtiles") + "," + catalogueEntry("a", "b.pmtiles") + "]}",
                      {"a", "a"}},
        CatalogueRefreshCase{"UnsafeNameSkipped", 200,
                      "{\"archives\":[" + catalogueEntry("x", "../x.pmtiles") + "," + catalogueEntry("b", "b.pmtiles") + "]}",
                      {"b"}},
        CatalogueRefreshCase{"HugeArray", 200, hugeCatalogue(20000), manyIds(20000)},
        CatalogueRefreshCase{"NotModified", 304, {}, {}},
        CatalogueRefreshCase{"NotFound", 404, "{}", {}},
        CatalogueRefreshCase{"ServerError", 500, "{}", {}},
        CatalogueRefreshCase{"NotJson", 200, "<html>", {}},
        CatalogueRefreshCase{"TruncatedJson", 200, R"({"archives":[{"id":"a")", {}},
        CatalogueRefreshCase{"NoArchivesKey", 200, R"({"charts":[]})", {}},
        CatalogueRefreshCase{"ArchivesNotArray", 200, R"({"archives":{}})", {}},
        CatalogueRefreshCase{"MissingTitle", 200,
                      R"({"archives":[{"id":"a","kind":"k","bounds":[],"minzoom":0,"maxzoom":1,"pmtiles":"a.pmtiles","attribution":"A"}]})",
                      {}},
        CatalogueRefreshCase{"MinzoomText", 200,
                      "{\"archives\":[" + catalogueEntry("a", "a.pmtiles").replace("\"minzoom\":0", "\"minzoom\":\"0\"") + "]}",
                      {}},
        CatalogueRefreshCase{"BoundsNotNumbers", 200,
                      "{\"archives\":[" + catalogueEntry("a", "a.pmtiles").replace("[-5,46,-2,48]", "[\"o\"]") + "]}",
                      {}},
        CatalogueRefreshCase{"OneBadEntryFailsAll", 200,
                      "{\"archives\":[" + catalogueEntry("a", "a.pmtiles") + ","
                          + catalogueEntry("b", "b.pmtiles", R"(,"reference_only":"oui")") + "]}",
                      {}},
        CatalogueRefreshCase{"DeepNesting", 200, QByteArray(5000, '[') + QByteArray(5000, ']'), {}}),
    [](const auto &info) { return info.param.name; });

struct RemoteSizeCase
{
    std::string name;
    int status;
    QByteArray contentLength; ///< null: no header
    std::optional<qint64> size;
    friend void PrintTo(const RemoteSizeCase &c, std::ostream *os) { *os << c.name; }
};

class RemoteSizeTest : public ChartStoreFixture, public ::testing::WithParamInterface<RemoteSizeCase>
{
};

// Asks twice for the same archive. A known size is answered from memory, so the server sees one
// HEAD; after a failure the second call asks again and the server sees two.
TEST_P(RemoteSizeTest, ReadsTheLengthOfASuccessfulHeadReplyAndRemembersIt)
{
    const RemoteSizeCase &row = GetParam();
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.status = row.status;
    reply.headers = {{"Content-Length", row.contentLength.isNull() ? QByteArray("0") : row.contentLength}};
    if (row.contentLength.isNull())
        reply.headers = {{"X-None", "1"}, {"Content-Length", ""}};
    server.setDefaultReply(reply);
    pointAt(server.baseUrl());
    const ChartArchive archive = archiveNamed(QStringLiteral("bretagne.pmtiles"));

    EXPECT_EQ(TestAsync::await(store->size(archive)), row.size);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "HEAD");
    EXPECT_EQ(server.requests().first().target, "/charts/bretagne.pmtiles");

    EXPECT_EQ(TestAsync::await(store->size(archive)), row.size);
    EXPECT_EQ(server.requests().size(), row.size ? 1 : 2) << "a size is learned once, a failure not at all";
    EXPECT_EQ(store->remoteSizes().contains(archive.pmtiles), row.size.has_value());
}

// Of these statuses only 200 yields a size: 404, 500 and 304 give nothing even with a number in
// the header. The text must be a number as a whole, so "12a" is refused rather than read as 12,
// while a leading plus is accepted.
INSTANTIATE_TEST_SUITE_P(Replies, RemoteSizeTest,
                         ::testing::Values(RemoteSizeCase{"Ok", 200, "512", 512},
                                           RemoteSizeCase{"PlusSign", 200, "+42", 42},
                                           RemoteSizeCase{"NotFoundWithLength", 404, "512", std::nullopt},
                                           RemoteSizeCase{"ServerErrorWithLength", 500, "77", std::nullopt},
                                           RemoteSizeCase{"Redirect", 304, "9", std::nullopt},
                                           RemoteSizeCase{"NotANumber", 200, "12a", std::nullopt},
                                           RemoteSizeCase{"Empty", 200, QByteArray(), std::nullopt}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ChartStoreFixture, ScanCountsOnlyPmtilesFilesAndResumeFiles)
{
    // Endings are compared with case, so A.PMTILES is not counted, nor is an unfinished .part
    // file. A resume file names its archive by what precedes ".resume": c.pmtiles.resume gives
    // c.pmtiles, and d.resume is passed over because d is no .pmtiles name.
    writeStoreFile(QStringLiteral("charts/files/a.pmtiles"), "A");
    writeStoreFile(QStringLiteral("charts/files/b.pmtiles.part"), "B");
    // On a file system that ignores case this writes over a.pmtiles, whose name stays as it was,
    // so the expected set is the same.
    writeStoreFile(QStringLiteral("charts/files/A.PMTILES"), "C");
    writeStoreFile(QStringLiteral("charts/c.pmtiles.resume"), "{}");
    writeStoreFile(QStringLiteral("charts/d.resume"), "{}");
    makeStore();
    EXPECT_EQ(store->downloaded(), QSet<QString>{QStringLiteral("a.pmtiles")});
    EXPECT_EQ(store->paused(), QSet<QString>{QStringLiteral("c.pmtiles")});
    EXPECT_EQ(store->indexRevision(), 1);
}

TEST_F(ChartStoreFixture, AcceptedTermsAreSavedOnEveryAssignment)
{
    makeStore();
    QSignalSpy changed(store.get(), &ChartStore::acceptedTermsChanged);
    store->setAcceptedTerms({QStringLiteral("/charts/terms/a.html")});
    // The saved value is removed behind the store's back. Assigning the same list again raises no
    // second signal, yet must write the setting anew; a store that returned early on an equal
    // value would leave it missing.
    QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
    store->setAcceptedTerms({QStringLiteral("/charts/terms/a.html")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSettings().value(QString::fromUtf16(ChartStore::kTermsKey)).toStringList(),
              QStringList{QStringLiteral("/charts/terms/a.html")});
    makeStore();
    EXPECT_EQ(store->acceptedTerms(), QStringList{QStringLiteral("/charts/terms/a.html")});
}

class UnsafeChartPathTest : public ChartStoreFixture, public ::testing::WithParamInterface<const char *>
{
};

// Passes one bad name to download, remove, size, registerExtract and deleteExtract in turn. None
// of them may touch the two victim files or ask the server for the archive.
TEST_P(UnsafeChartPathTest, NeverBecomesAPath)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::json(200, "{}"));
    // A file beside the chart files folder that a crafted name would reach.
    writeStoreFile(QStringLiteral("charts/victim.pmtiles"), "keep");
    // Chart files live in charts/files, so "../victim.pmtiles" would reach the file in charts and
    // "../../victim.pmtiles" this one.
    writeStoreFile(QStringLiteral("victim.pmtiles"), "keep");
    pointAt(server.baseUrl());
    const ChartArchive archive = archiveNamed(QString::fromUtf8(GetParam()));

    store->download(archive);
    store->remove(archive);
    EXPECT_FALSE(store->isRunning(archive.pmtiles));
    EXPECT_EQ(TestAsync::await(store->size(archive)), std::nullopt);
    // Lets a wrongly sent request arrive before the list is checked. Requests for glyphs are
    // tolerated; one for anything else fails.
    TestAsync::spin();
    for (const RecordedRequest &request : server.requests())
        EXPECT_TRUE(request.target.startsWith("/charts/glyphs/")) << request.target.constData();
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/victim.pmtiles")), "keep");
    EXPECT_EQ(readStoreFile(QStringLiteral("victim.pmtiles")), "keep");
    EXPECT_TRUE(store->lastError().isEmpty());

    // The bad name is tried once as the extract's own file and once as its parent, each time with
    // a good name in the other field, so both fields have to be checked.
    ChartExtract extract;
    extract.file = archive.pmtiles;
    extract.parentFile = QStringLiteral("ok.pmtiles");
    store->registerExtract(extract);
    extract.file = QStringLiteral("ok__zone.pmtiles");
    extract.parentFile = archive.pmtiles;
    store->registerExtract(extract);
    EXPECT_TRUE(store->extracts().empty());
    store->deleteExtract(extract);
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/victim.pmtiles")), "keep");
}

// Besides paths that climb, the list holds names that are merely not plain: a space, a backslash,
// a percent escape, a non-ASCII letter, a missing stem, a wrong or upper-case ending. They are
// refused whole, not tidied into a usable name.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeChartPathTest,
                         ::testing::Values("../victim.pmtiles", "../../victim.pmtiles", "files/../victim.pmtiles",
                                           "/victim.pmtiles", "a b.pmtiles", "..pmtiles", ".pmtiles",
                                           "victim.pmtiles/", "victim.PMTILES", "victim.pmtiles.part", "",
                                           "vi\\ctim.pmtiles", "%2e%2e%2fvictim.pmtiles", "victïm.pmtiles"));

struct WifiPolicyCase
{
    std::string name;
    std::optional<bool> wifiOnly; ///< none: never set
    bool expensive;
    bool constrained;
    bool sent;
    friend void PrintTo(const WifiPolicyCase &c, std::ostream *os) { *os << c.name; }
};

class WifiPolicyTest : public ChartStoreFixture, public ::testing::WithParamInterface<WifiPolicyCase>
{
};

TEST_P(WifiPolicyTest, RefusesExpensiveAndConstrainedNetworksWhenWifiOnly)
{
    const WifiPolicyCase &row = GetParam();
    ScriptedHttpServer server;
    server.setResponder([](const RecordedRequest &request) {
        if (request.target.startsWith("/charts/glyphs/"))
            return ScriptedReply::json(404, "{}");
        ScriptedReply reply;
        reply.body = archiveBytes(300);
        return reply;
    });
    pointAt(server.baseUrl());
    // Left unset when the case has no value, so the default applies; the two unset rows show that
    // it acts like wifi-only.
    if (row.wifiOnly)
        ChartStore::setWifiOnly(*row.wifiOnly);
    // Metered alone makes the network expensive; constrained is a separate flag and must not
    // change isExpensive.
    NetworkReading reading;
    reading.reachability = QNetworkInformation::Reachability::Online;
    reading.metered = row.expensive;
    reading.constrained = row.constrained;
    network.apply(reading);
    ASSERT_EQ(network.isExpensive(), row.expensive);

    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));
    // waitForEnd would not do here: it counts ends from its own call on, and a refused transfer
    // may already have ended inside download.
    store->download(archive);
    // A refused network ends the transfer as soon as its resume state is read: maybe before any turn of the loop.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ended.contains(archive.pmtiles); }));
    ASSERT_TRUE(settle());

    const auto archiveRequests = std::ranges::count_if(
        server.requests(), [](const RecordedRequest &request) { return request.target == "/charts/a.pmtiles"; });
    EXPECT_EQ(archiveRequests, row.sent ? 1 : 0);
    EXPECT_EQ(store->downloaded().contains(archive.pmtiles), row.sent);
    EXPECT_EQ(store->lastError(), row.sent ? QString() : QString::fromUtf16(ChartStore::kInterruptedText));
}

// With wifi-only on, a constrained network is refused even when it is not expensive. With it off,
// both kinds are used.
INSTANTIATE_TEST_SUITE_P(Networks, WifiPolicyTest,
                         ::testing::Values(WifiPolicyCase{"UnsetOnWifi", std::nullopt, false, false, true},
                                           WifiPolicyCase{"UnsetOnCellular", std::nullopt, true, false, false},
                                           WifiPolicyCase{"OnConstrained", true, false, true, false},
                                           WifiPolicyCase{"OffOnCellular", false, true, false, true},
                                           WifiPolicyCase{"OffOnConstrained", false, false, true, true}),
                         [](const auto &info) { return info.param.name; });

/**
 * The store's file work while the offline store's file thread is held: nothing of it happens
 * meanwhile, on the main thread or elsewhere, and all of it once the thread is free.
 */
class ChartFileThreadTest;

// The steps run in the order of the fields. Each gets the fixture by reference, for which the
// declaration above is enough, so this type can stand before the class that takes it as its
// parameter.
struct ChartFileWorkCase
{
    std::string name;
    /** On the disk before the file thread is held (the server answers any archive). */
    std::function<void(ChartFileThreadTest &)> before;
    /** Asked of the store while the file thread is held. */
    std::function<void(ChartFileThreadTest &)> act;
    /** Checked on the main thread while it is held. */
    std::function<void(ChartFileThreadTest &)> whileHeld;
    /** Checked once the file thread is free and the store settled. */
    std::function<void(ChartFileThreadTest &)> after;
    friend void PrintTo(const ChartFileWorkCase &c, std::ostream *os) { *os << c.name; }
};

// The using lines make protected members public, because the case functions are lambdas outside
// the class.
class ChartFileThreadTest : public ChartStoreFixture, public ::testing::WithParamInterface<ChartFileWorkCase>
{
public:
    using ChartStoreFixture::archiveNamed;
    using ChartStoreFixture::ended;
    using ChartStoreFixture::hasStoreFile;
    using ChartStoreFixture::makeStore;
    using ChartStoreFixture::readStoreFile;
    using ChartStoreFixture::store;
    using ChartStoreFixture::writeStoreFile;

    [[nodiscard]] QString storePath(const QString &relative) const { return offline->root() + u'/' + relative; }
    [[nodiscard]] bool archiveRequested() const
    {
        return std::ranges::any_of(server.requests(),
                                   [](const RecordedRequest &request) { return request.target.endsWith(".pmtiles"); });
    }

    ScriptedHttpServer server;
    // Atomic because the file mover writes it on another thread while the test reads it on the
    // main one.
    std::atomic<QThread *> moverThread = nullptr;
    std::optional<EngineReply> answer;
};

TEST_P(ChartFileThreadTest, WaitsForTheFileThreadAndTakesItsResultBackOnTheMainThread)
{
    const ChartFileWorkCase &row = GetParam();
    const QByteArray whole = archiveBytes(600);
    // whole is captured by value, since the server is a member and outlives this function's
    // locals.
    server.setResponder([whole](const RecordedRequest &request) {
        if (!request.target.endsWith(".pmtiles"))
            return ScriptedReply::json(404, "{}");
        ScriptedReply reply;
        reply.body = whole;
        return reply;
    });
    pointAt(server.baseUrl());
    // Keeps the network policy from refusing the download, which would end that case before its
    // file is written.
    ChartStore::setWifiOnly(false);
    row.before(*this);

    // Shared, so the semaphore lives until the blocked task is done with it, whatever way the test
    // body ends.
    auto held = std::make_shared<QSemaphore>();
    // The task sits on the file thread until held is released, so file work asked for after it has
    // to wait.
    QFuture<bool> holding = offline->onFileThread([held] {
        held->acquire();
        return true;
    });
    row.act(*this);
    // Twenty turns of the loop give work that bypasses the file thread time to show up; a single
    // turn might miss it.
    for (int turn = 0; turn < 20; ++turn)
        TestAsync::spin();
    row.whileHeld(*this);
    // Released before any waiting, as settle cannot succeed while the store's work is stuck behind
    // the blocked task.
    held->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return holding.isFinished(); }));
    ASSERT_TRUE(settle());
    row.after(*this);
}

ChartExtract fileThreadExtract()
{
    ChartExtract extract;
    extract.file = QStringLiteral("a__zone.pmtiles");
    extract.archiveId = QStringLiteral("a");
    extract.parentFile = QStringLiteral("a.pmtiles");
    extract.zoneName = QStringLiteral("Zone");
    extract.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return extract;
}

void nothingBefore(ChartFileThreadTest &) {}

INSTANTIATE_TEST_SUITE_P(
    Work, ChartFileThreadTest,
    ::testing::Values(
        ChartFileWorkCase{
            "FoldersOfAFreshRoot",
            [](ChartFileThreadTest &t) { QDir(t.storePath(QStringLiteral("charts"))).removeRecursively(); },
            [](ChartFileThreadTest &t) { t.makeStore(false); },
            [](ChartFileThreadTest &t) {
                EXPECT_FALSE(QFileInfo::exists(t.storePath(QStringLiteral("charts"))));
                EXPECT_FALSE(QFileInfo::exists(t.store->files()));
            },
            [](ChartFileThreadTest &t) {
                const QFileInfo files(t.storePath(QStringLiteral("charts/files")));
                EXPECT_TRUE(files.isDir());
                const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
                EXPECT_EQ((files.permissions() & others).toInt(), 0);
            }},
        ChartFileWorkCase{
            "SavedCatalogueAndArchives",
            [](ChartFileThreadTest &t) {
                t.writeStoreFile(QStringLiteral("charts/index.json"), kEarlierCatalogue);
                t.writeStoreFile(QStringLiteral("charts/files/ancienne.pmtiles"), "A");
            },
            [](ChartFileThreadTest &t) { t.makeStore(false); },
            [](ChartFileThreadTest &t) {
                // The lists are empty here only because nothing has been read; isSettled is what
                // tells this from a store without charts.
                EXPECT_FALSE(t.store->isSettled());
                EXPECT_TRUE(t.store->archives().empty());
                EXPECT_TRUE(t.store->downloaded().isEmpty());
            },
            [](ChartFileThreadTest &t) {
                ASSERT_EQ(t.store->archives().size(), 1u);
                EXPECT_EQ(t.store->downloaded(), QSet<QString>{QStringLiteral("ancienne.pmtiles")});
            }},
        ChartFileWorkCase{
            "ExtractList",
            [](ChartFileThreadTest &t) { t.writeStoreFile(QStringLiteral("charts/files/a__zone.pmtiles"), "Z"); },
            [](ChartFileThreadTest &t) {
                // The extract is registered before the new store has read its folders, and that
                // first read must not wipe it from the list.
                t.makeStore(false);
                t.store->registerExtract(fileThreadExtract());
            },
            [](ChartFileThreadTest &t) { EXPECT_FALSE(t.hasStoreFile(QStringLiteral("charts/extracts.json"))); },
            [](ChartFileThreadTest &t) {
                ASSERT_EQ(t.store->extracts().size(), 1u);
                EXPECT_TRUE(t.readStoreFile(QStringLiteral("charts/extracts.json")).contains("a__zone.pmtiles"));
            }},
        ChartFileWorkCase{
            "PartFileAndItsInstall",
            nothingBefore,
            [](ChartFileThreadTest &t) {
                // Does the move into place and notes the thread it runs on. It captures the
                // fixture by reference and relies on the fixture outliving the store. std::rename
                // returns 0 on success, hence the comparison.
                t.store->setFileMover([&t](const QString &from, const QString &to) {
                    t.moverThread = QThread::currentThread();
                    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
                });
                t.store->download(ChartFileThreadTest::archiveNamed(QStringLiteral("a.pmtiles")));
            },
            [](ChartFileThreadTest &t) {
                EXPECT_TRUE(t.store->isRunning(QStringLiteral("a.pmtiles")));
                EXPECT_FALSE(t.archiveRequested()) << "sent once the resume state was read";
                EXPECT_FALSE(t.hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));
            },
            [](ChartFileThreadTest &t) {
                // The transfer goes on over the network after the resume state is read, so its end
                // is awaited here as well as the settling.
                ASSERT_TRUE(TestAsync::spinUntil([&t] { return t.ended.contains(QStringLiteral("a.pmtiles")); }));
                EXPECT_TRUE(t.store->lastError().isEmpty()) << t.store->lastError().toStdString();
                EXPECT_EQ(t.readStoreFile(QStringLiteral("charts/files/a.pmtiles")), ChartStoreFixture::archiveBytes(600));
                EXPECT_TRUE(t.store->downloaded().contains(QStringLiteral("a.pmtiles")));
                // Without this check a mover that was never called would pass the next one, since
                // null differs from the current thread too.
                ASSERT_NE(t.moverThread.load(), nullptr);
                EXPECT_NE(t.moverThread.load(), QThread::currentThread());
            }},
        ChartFileWorkCase{
            "CachedSupportFile",
            [](ChartFileThreadTest &t) { t.writeStoreFile(QStringLiteral("charts/cache/glyphs__f__0-255.pbf"), "glyph"); },
            [](ChartFileThreadTest &t) {
                // The fixture is passed as an argument and not captured: a coroutine copies its
                // parameters into its frame, while captures stay in the lambda, a temporary that
                // is gone when the coroutine resumes.
                Async::spawn([](ChartFileThreadTest *test) -> QCoro::Task<> {
                    QCoro::Task<EngineReply> asking = test->store->handle(EngineRequest(), QStringLiteral("glyphs/f/0-255.pbf"));
                    EngineReply reply = co_await std::move(asking);
                    test->answer = std::move(reply);
                }(&t));
            },
            [](ChartFileThreadTest &t) { EXPECT_FALSE(t.answer.has_value()); },
            [](ChartFileThreadTest &t) {
                // The server answers 404 to anything but .pmtiles, so this text can only come from
                // the cached file.
                ASSERT_TRUE(TestAsync::spinUntil([&t] { return t.answer.has_value(); }));
                EXPECT_EQ(t.answer->body, "glyph");
            }},
        ChartFileWorkCase{
            "RemovedArchive",
            [](ChartFileThreadTest &t) {
                // The store has to be made again to know of this archive; the earlier one had
                // already scanned the folder.
                t.writeStoreFile(QStringLiteral("charts/files/a.pmtiles"), "A");
                t.makeStore();
            },
            [](ChartFileThreadTest &t) { t.store->remove(ChartFileThreadTest::archiveNamed(QStringLiteral("a.pmtiles"))); },
            [](ChartFileThreadTest &t) { EXPECT_TRUE(t.hasStoreFile(QStringLiteral("charts/files/a.pmtiles"))); },
            [](ChartFileThreadTest &t) {
                EXPECT_FALSE(t.hasStoreFile(QStringLiteral("charts/files/a.pmtiles")));
                EXPECT_TRUE(t.store->downloaded().isEmpty());
            }}),
    [](const auto &info) { return info.param.name; });

} // namespace
