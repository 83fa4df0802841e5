/*
 * Checks what the chart store answers under "/charts/": the catalogue, byte ranges of archives,
 * and support files such as glyphs. Each fixture test starts with a 4096-byte archive and a
 * catalogue on the disk and an account server that cannot be reached, so answers come from local
 * files unless the test sets a scripted server. Setting that address with AppConfig::setBaseURL
 * alone keeps the same store, which has to follow the new address at request time. The range test
 * also calls handle directly, and the edge cases call augmentedIndex with no store at all.
 */
#include "ChartStoreFixture.h"

#include "Core/AppConfig.h"
#include "Core/JSONValue.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>

namespace {

// The two spaces before the last 2 mean nothing in JSON, so a catalogue that was parsed and
// written again can differ from this text, while one passed through keeps them.
const QByteArray kRouteCatalogue =
    R"({"archives":[{"id":"bretagne","kind":"marine","title":"Bretagne","bounds":[-5,46,-2,48],"minzoom":0,)"
    R"("maxzoom":14,"pmtiles":"bretagne.pmtiles","attribution":"A","terms_url":"/charts/terms/b.html"}],"v":  2})";

ChartExtract routeExtract(const QString &file, const QString &parent)
{
    ChartExtract extract;
    extract.file = file;
    extract.archiveId = QStringLiteral("bretagne");
    extract.parentFile = parent;
    extract.zoneName = QStringLiteral("Baie de Quiberon");
    extract.bounds = {-3.2, 47.4, -2.9, 47.6};
    extract.minzoom = 8;
    extract.maxzoom = 13;
    extract.bytes = 5;
    extract.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return extract;
}

class ChartRoutesFixture : public ChartStoreFixture
{
protected:
    void SetUp() override
    {
        ChartStoreFixture::SetUp();
        pointAt(closedLoopbackUrl()); // the account server cannot be reached
        archive.resize(4096);
        // Seven is odd, so the pattern repeats only after 256 bytes and neighbouring offsets
        // differ: byte 1000 is 88 and byte 1001 is 95. A range cut one byte off therefore fails
        // the comparison.
        for (int i = 0; i < archive.size(); ++i)
            archive[i] = char(i * 7);
        writeStoreFile(QStringLiteral("charts/files/bretagne.pmtiles"), archive);
        writeStoreFile(QStringLiteral("charts/index.json"), kRouteCatalogue);
        // pointAt has already made a store, but before these files were written. A second one is
        // needed to read them.
        makeStore();
    }

    QByteArray archive;
};

TEST_F(ChartRoutesFixture, CatalogueIsTheStoredCopyWhenNothingIsAddedAndTheServerIsAway)
{
    const auto reply = fetch("GET", "/charts/index.json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->header("Content-Type"), "application/json");
    EXPECT_EQ(reply->body, kRouteCatalogue); // byte for byte, its extra keys included
}

TEST_F(ChartRoutesFixture, CatalogueWithoutLocalCopyIs503)
{
    // The store has read the catalogue by now, so the 503 shows that the route needs the file
    // itself and not the copy in memory.
    QFile::remove(offline->root() + QStringLiteral("/charts/index.json"));
    const auto reply = fetch("GET", "/charts/index.json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(reply->header("Content-Length"), "0");
}

TEST_F(ChartRoutesFixture, ExtractIsListedOnlyWhileItsFileIsPresentWithoutItsParent)
{
    writeStoreFile(QStringLiteral("charts/files/bretagne__baie-de-quiberon.pmtiles"), "zone!");
    store->registerExtract(routeExtract(QStringLiteral("bretagne__baie-de-quiberon.pmtiles"),
                                        QStringLiteral("bretagne.pmtiles")));
    // The checks use EXPECT because ASSERT returns void and cannot stand in a lambda that returns
    // a value. A bad reply yields an empty array, so the caller's size checks fail and no null is
    // dereferenced.
    auto archivesServed = [this] {
        const auto reply = fetch("GET", "/charts/index.json");
        EXPECT_TRUE(reply && reply->status == 200);
        const auto root = JSONValue::from(reply ? reply->body : QByteArray());
        EXPECT_TRUE(root && (*root)["v"]) << "other top-level keys stay";
        return root && (*root)["archives"] && (*root)["archives"]->asArray() ? *(*root)["archives"]->asArray()
                                                                             : JSONValue::Array();
    };
    EXPECT_EQ(archivesServed().size(), 1u) << "the whole archive is present";

    QFile::remove(offline->root() + QStringLiteral("/charts/files/bretagne.pmtiles"));
    store->registerExtract(routeExtract(QStringLiteral("bretagne__baie-de-quiberon.pmtiles"),
                                        QStringLiteral("bretagne.pmtiles"))); // rescans
    const JSONValue::Array served = archivesServed();
    // One parent entry plus one extract: registering the same file twice does not list it twice.
    ASSERT_EQ(served.size(), 2u);
    const JSONValue &added = served[1];
    EXPECT_EQ(added["id"]->asString(), QStringLiteral("bretagne__baie-de-quiberon"));
    EXPECT_EQ(added["pmtiles"]->asString(), QStringLiteral("bretagne__baie-de-quiberon.pmtiles"));
    EXPECT_EQ(added["extract_of"]->asString(), QStringLiteral("bretagne"));
    EXPECT_EQ(added["extract_zone"]->asString(), QStringLiteral("Baie de Quiberon"));
    // Zoom and bounds are the extract's (8 and -3.2, where the parent entry has 0 and -5); the
    // title is the parent's, as routeExtract sets none.
    EXPECT_EQ(added["minzoom"]->asDouble(), 8);
    EXPECT_EQ(added["title"]->asString(), QStringLiteral("Bretagne"));
    EXPECT_EQ(added["bounds"]->asArray()->at(0).asDouble(), -3.2);
}

TEST(ChartAugmentedIndex, EdgeCases)
{
    // bretagne.pmtiles is left out of the set, so the parent counts as absent and only the other
    // conditions decide.
    const QSet<QString> present{QStringLiteral("__.pmtiles"), QStringLiteral("bretagne__x.pmtiles")};
    // An empty stem gives the suffix "zone".
    const QByteArray served =
        ChartStore::augmentedIndex(kRouteCatalogue, {routeExtract(QStringLiteral("__.pmtiles"), QStringLiteral("bretagne.pmtiles"))}, present);
    const auto root = JSONValue::from(served);
    ASSERT_TRUE(root);
    EXPECT_EQ((*(*root)["archives"]->asArray())[1]["id"]->asString(), QStringLiteral("bretagne__zone"));
    // No parent entry, a missing extract file, or a document without archives: unchanged content.
    EXPECT_EQ(ChartStore::augmentedIndex(kRouteCatalogue, {routeExtract(QStringLiteral("bretagne__x.pmtiles"), QStringLiteral("autre.pmtiles"))}, present),
              JSONValue::from(kRouteCatalogue)->data());
    // Here and in the check above, the expected value is the catalogue parsed and written again,
    // not its raw text: with an extract to consider, the document is re-encoded even when no entry
    // is added.
    EXPECT_EQ(ChartStore::augmentedIndex(kRouteCatalogue, {routeExtract(QStringLiteral("bretagne__y.pmtiles"), QStringLiteral("bretagne.pmtiles"))}, present),
              JSONValue::from(kRouteCatalogue)->data());
    // Input that is not an object with archives comes back byte for byte, whether it parses or
    // not.
    EXPECT_EQ(ChartStore::augmentedIndex("[1]", {routeExtract(QStringLiteral("__.pmtiles"), QStringLiteral("bretagne.pmtiles"))}, present), "[1]");
    EXPECT_EQ(ChartStore::augmentedIndex("nope", {routeExtract(QStringLiteral("__.pmtiles"), QStringLiteral("bretagne.pmtiles"))}, present), "nope");
}

struct ChartRangeCase
{
    std::string name;
    QByteArray range; ///< null: no header
    int status;
    qint64 first; ///< first byte of the body
    qint64 length;
    friend void PrintTo(const ChartRangeCase &c, std::ostream *os) { *os << c.name; }
};

class ChartRangeTest : public ChartRoutesFixture, public ::testing::WithParamInterface<ChartRangeCase>
{
};

TEST_P(ChartRangeTest, ServesOneRangeOrTheWholeFileStreamed)
{
    const ChartRangeCase &row = GetParam();
    QList<QPair<QByteArray, QByteArray>> headers;
    // Null and empty differ here: an empty but non-null range would still be sent as a header.
    if (!row.range.isNull())
        headers.append(qMakePair(QByteArray("Range"), row.range));
    const auto reply = fetch("GET", "/charts/bretagne.pmtiles", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, row.status);
    EXPECT_EQ(reply->body, archive.mid(row.first, row.length));
    EXPECT_EQ(reply->header("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply->header("Content-Type"), "application/octet-stream");
    // Content-Range names the last byte, not the end: first 1000 and length 1000 give "bytes
    // 1000-1999/4096".
    if (row.status == 206) {
        EXPECT_EQ(reply->header("Content-Range"), "bytes " + QByteArray::number(row.first) + '-'
                                                      + QByteArray::number(row.first + row.length - 1) + "/4096");
    }

    // Whatever the header says, the body is read from the file while it is sent, never held whole.
    EngineRequest request;
    // Asks the store directly, since only the EngineReply shows whether the bytes are held in body
    // or left as a slice of the file. The path passed to handle no longer has "/charts/" in front.
    request.method = "GET";
    if (!row.range.isNull())
        request.headers.append(qMakePair(QByteArray("Range"), row.range));
    const EngineReply direct = TestAsync::await(store->handle(request, QStringLiteral("bretagne.pmtiles")));
    EXPECT_TRUE(direct.body.isEmpty());
    ASSERT_TRUE(direct.file);
    EXPECT_EQ(direct.file->length, row.length);
}

// With 4096 bytes, a suffix of 10 starts at 4096 - 10 = 4086, and an end past the file is cut:
// 4090-9999 leaves 6 bytes. An end too large for 64 bits is cut the same way. Of several ranges
// the first is served. A range that cannot be met or read (start at 4096, end before start,
// zero-length suffix, another unit) gives the whole file with 200, not an error.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ChartRangeTest,
    ::testing::Values(ChartRangeCase{"NoRange", QByteArray(), 200, 0, 4096},
                      ChartRangeCase{"Header", "bytes=0-126", 206, 0, 127},
                      ChartRangeCase{"Middle", "bytes=1000-1999", 206, 1000, 1000},
                      ChartRangeCase{"OpenEnded", "bytes=4000-", 206, 4000, 96},
                      ChartRangeCase{"Suffix", "bytes=-10", 206, 4086, 10},
                      ChartRangeCase{"SuffixLongerThanFile", "bytes=-99999", 206, 0, 4096},
                      ChartRangeCase{"EndPastFile", "bytes=4090-9999", 206, 4090, 6},
                      ChartRangeCase{"FirstOfSeveral", "bytes=0-9,20-29", 206, 0, 10},
                      ChartRangeCase{"StartPastEnd", "bytes=4096-", 200, 0, 4096},
                      ChartRangeCase{"Reversed", "bytes=9-2", 200, 0, 4096},
                      ChartRangeCase{"NotBytes", "items=0-9", 200, 0, 4096},
                      ChartRangeCase{"Garbage", "bytes=a-b", 200, 0, 4096},
                      ChartRangeCase{"Negative", "bytes=-0", 200, 0, 4096},
                      ChartRangeCase{"HugeEnd", "bytes=0-99999999999999999999999", 206, 0, 4096}),
    [](const auto &info) { return info.param.name; });

TEST_F(ChartRoutesFixture, ArchivePathsUseTheLastComponentAndAbsentArchivesGoToTheServer)
{
    ScriptedHttpServer server;
    ScriptedReply partial;
    partial.status = 206;
    partial.headers = {{"Content-Range", "bytes 0-3/100"}};
    partial.body = "PMTi";
    server.setDefaultReply(partial);
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));

    const auto nested = fetch("GET", "/charts/a/b/bretagne.pmtiles", {{"Range", "bytes=0-3"}});
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->body, archive.first(4));
    // Only "bretagne.pmtiles" of the nested path counts, so the local file answers and nothing is
    // sent.
    EXPECT_TRUE(server.requests().isEmpty());

    const auto absent = fetch("GET", "/charts/manche.pmtiles", {{"Range", "bytes=0-3"}});
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->status, 206);
    EXPECT_EQ(absent->body, "PMTi");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/charts/manche.pmtiles");
    EXPECT_EQ(server.requests().first().header("Range"), "bytes=0-3");
}

TEST_F(ChartRoutesFixture, SupportFilesAreCachedOnlyFromA200)
{
    ScriptedHttpServer server;
    server.setResponder([](const RecordedRequest &request) {
        if (request.target == "/charts/glyphs/Noto%20Sans%20Regular/0-255.pbf") {
            ScriptedReply glyphs;
            glyphs.body = "glyph-bytes";
            return glyphs;
        }
        return ScriptedReply::json(404, "{}");
    });
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));

    const auto first = fetch("GET", "/charts/glyphs/Noto%20Sans%20Regular/0-255.pbf");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "glyph-bytes");
    // The cache name is the decoded path after "/charts/" with each slash turned into "__", which
    // keeps the cache one flat folder.
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/cache/glyphs__Noto Sans Regular__0-255.pbf")), "glyph-bytes");

    // With the server gone, only the cached file can supply the second answer.
    ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
    const auto again = fetch("GET", "/charts/glyphs/Noto%20Sans%20Regular/0-255.pbf");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, "glyph-bytes");
    EXPECT_EQ(server.requests().size(), 1);

    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const auto missing = fetch("GET", "/charts/terms/b.html");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // The server's "{}" is dropped: the status is passed on with an empty body. Storing an error
    // would leave it to be found as a cached file later.
    EXPECT_EQ(missing->header("Content-Length"), "0");
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/cache/terms__b.html")));
}

TEST_F(ChartRoutesFixture, SupportFileWithTheServerAwayIsAnError)
{
    const auto reply = fetch("GET", "/charts/glyphs/Noto%20Sans%20Regular/256-511.pbf");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
}

} // namespace
