/*
 * Fetches chart archives over HTTP from a running test server and checks both the transfer and the
 * content: catalogue, PMTiles structure, pixels, byte ranges, entity tags and a broken connection.
 * Requests go through a blocking helper that copies what the tests need out of the reply. The
 * range tests first fetch the whole file and use it as the reference for the partial answers.
 * Faults and weak tags are switched on through server hooks, which act on the fixture's own server
 * and so end with the test.
 */
#include "devserver/ChartArchive.h"

#include "Offline/PMTiles.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

namespace {

// Holds copies, so it stays valid after the network reply is deleted. A header the server did not
// send is an empty array.
struct ChartHttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray contentLength;
    QByteArray etag;
};

class ChartEndpointTest : public ::testing::Test
{
protected:
    ChartHttpReply send(const QByteArray &method, const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(server.url(path));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // The caller owns the reply, so it is deleted below once its status, body and headers have
        // been copied.
        QNetworkReply *reply = network.sendCustomRequest(request, method);
        EXPECT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
        ChartHttpReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                              reply->rawHeader("Content-Range"), reply->rawHeader("Content-Length"),
                              reply->rawHeader("ETag")};
        delete reply;
        return result;
    }

    DevServer server;
    QNetworkAccessManager network;
};

TEST_F(ChartEndpointTest, ServesAReadablePmtilesArchive)
{
    const ChartHttpReply catalogue = send("GET", QStringLiteral("/charts/index.json"));
    ASSERT_EQ(catalogue.status, 200);
    const QJsonArray archives = QJsonDocument::fromJson(catalogue.body).object().value(QStringLiteral("archives")).toArray();
    // Stops the test here if the count is wrong, since first() on an empty array is not allowed.
    ASSERT_EQ(archives.size(), 2) << "the sample chart, then the coast chart";
    const QString name = archives.first().toObject().value(QStringLiteral("pmtiles")).toString();

    const ChartHttpReply head = send("HEAD", QStringLiteral("/charts/") + name);
    const ChartHttpReply whole = send("GET", QStringLiteral("/charts/") + name);
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(head.status, 200);
    // HEAD must announce the length that GET really delivers, while sending no body itself.
    EXPECT_EQ(head.contentLength, QByteArray::number(whole.body.size()));
    EXPECT_TRUE(head.body.isEmpty());

    // Header, root directory, then the tiles: 256×256 PNGs, one for every tile of zooms 0 to 2.
    const std::string archive = whole.body.toStdString();
    const PMTiles::Header header(archive);
    // One tile at zoom 0, 4 at zoom 1 and 16 at zoom 2 make 21.
    EXPECT_EQ(header.addressedTiles, 21u);
    EXPECT_EQ(header.tileType, 2) << "PNG tiles";
    EXPECT_EQ(header.maxZoom, ChartArchive::kMaxZoom);
    // The header says where the root directory lies in the file and how it is compressed; it has
    // to be unpacked before its entries can be decoded.
    const std::vector<PMTiles::Entry> root = PMTiles::decodeDirectory(
        PMTiles::decompress(archive.substr(header.rootOffset, header.rootLength), header.internalCompression));
    ASSERT_EQ(root.size(), 21u);
    EXPECT_EQ(root.front().tileId, 0u);
    // Ids count up through the zooms: 0, then 1 to 4, then 5 to 20. Within a zoom they follow a
    // Hilbert curve, which ends at x 3, y 0, so this is id 20.
    EXPECT_EQ(root.back().tileId, PMTiles::tileId(2, 3, 0)) << "the last id of zoom 2";
    // A run length above 1 would let one entry stand for several neighbouring tiles; here each
    // tile has its own.
    EXPECT_TRUE(std::ranges::all_of(root, [](const PMTiles::Entry &entry) { return entry.runLength == 1; }));
    const std::optional<std::string_view> first = PMTiles::findTile(archive, PMTiles::tileId(0, 0, 0)); // the whole world
    ASSERT_TRUE(first);
    QImage tile;
    ASSERT_TRUE(tile.loadFromData(QByteArray(first->data(), qsizetype(first->size())), "PNG"));
    EXPECT_EQ(tile.size(), QSize(256, 256));
    // drawn from the land file: the Arctic Ocean at the top, Antarctica at the bottom
    EXPECT_EQ(tile.pixel(128, 10) & 0xffffff, ChartArchive::kColours[0]) << "sea";
    // pixel() returns the alpha in the top byte, and the mask drops it so that only red, green and
    // blue are compared.
    EXPECT_EQ(tile.pixel(128, 250) & 0xffffff, ChartArchive::kColours[1]) << "land";
}

struct ChartRangeReplyCase
{
    std::string name;
    QByteArray range;
    // When false, the request also carries an If-Range tag that differs from the file's; when
    // true, it carries no If-Range at all.
    bool matchingValidator;
    int status;
    qint64 first;
    qint64 length; ///< -1: to the end
    friend void PrintTo(const ChartRangeReplyCase &c, std::ostream *os) { *os << c.name; }
};

class ChartRangeReplyTest : public ChartEndpointTest, public ::testing::WithParamInterface<ChartRangeReplyCase>
{
};

TEST_P(ChartRangeReplyTest, AnswersRangesAsHttpSays)
{
    const ChartRangeReplyCase &row = GetParam();
    // The full file gives the expected bytes and the total size, so no length is written into the
    // table.
    const ChartHttpReply whole = send("GET", QStringLiteral("/charts/essai-monde.pmtiles"));
    ASSERT_FALSE(whole.etag.isEmpty());
    QList<QPair<QByteArray, QByteArray>> headers{{"Range", row.range}};
    if (!row.matchingValidator)
        headers.append(qMakePair(QByteArray("If-Range"), QByteArray("\"autre\"")));
    const ChartHttpReply reply = send("GET", QStringLiteral("/charts/essai-monde.pmtiles"), headers);
    EXPECT_EQ(reply.status, row.status);
    const QByteArray size = QByteArray::number(whole.body.size());
    if (row.status == 416) {
        if (row.name == "PastEnd") {
            EXPECT_EQ(reply.contentRange, "bytes */" + size);
        }
        return;
    }
    // A length of -1 makes mid() run to the end, which also covers the rows answered with the
    // whole file.
    EXPECT_EQ(reply.body, whole.body.mid(row.first, row.length));
    if (row.status == 206) {
        // The end in Content-Range is inclusive, hence the - 1: for the Header row, 0 + 127 - 1
        // gives "bytes 0-126/" and the size.
        EXPECT_EQ(reply.contentRange, "bytes " + QByteArray::number(row.first) + '-'
                                          + QByteArray::number(row.first + reply.body.size() - 1) + '/' + size);
    }
}

// Resume and ChangedFile ask for the same range and differ only in If-Range: with a foreign tag
// the range is ignored and the whole file comes with 200, so a client does not join pieces of two
// files.
INSTANTIATE_TEST_SUITE_P(Ranges, ChartRangeReplyTest,
                         ::testing::Values(ChartRangeReplyCase{"Header", "bytes=0-126", true, 206, 0, 127},
                                           ChartRangeReplyCase{"Resume", "bytes=1000-", true, 206, 1000, -1},
                                           ChartRangeReplyCase{"Suffix", "bytes=-100", false, 200, 0, -1},
                                           ChartRangeReplyCase{"PastEnd", "bytes=99999999-", true, 416, 0, 0},
                                           ChartRangeReplyCase{"Malformed", "bytes=x-1", true, 416, 0, 0},
                                           ChartRangeReplyCase{"ChangedFile", "bytes=1000-", false, 200, 0, -1}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ChartEndpointTest, UnknownArchiveIsNotFoundAndGlyphsAndTermsAreServed)
{
    EXPECT_EQ(send("GET", QStringLiteral("/charts/autre.pmtiles")).status, 404);
    EXPECT_EQ(send("GET", QStringLiteral("/charts/glyphs/Noto%20Sans%20Regular/0-255.pbf")).status, 200);
    EXPECT_TRUE(send("GET", QStringLiteral("/charts/terms/essai.html")).body.contains("navigation"));
}

TEST_F(ChartEndpointTest, CutFaultClosesMidBody)
{
    // The fault is tied to this path, so it must be set before the request that is to be cut.
    server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/charts/essai-monde.pmtiles")},
                                                  {QStringLiteral("cutAfterBytes"), 1000}});
    // Uses the manager directly because the checks below need the live reply's error and announced
    // length, which send() does not keep.
    QNetworkReply *reply = network.get(QNetworkRequest(server.url(QStringLiteral("/charts/essai-monde.pmtiles"))));
    ASSERT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
    const QByteArray body = reply->readAll();
    EXPECT_EQ(body.size(), 1000);
    // Qt reports the broken transfer as an error, or at times only the status it had read; either
    // way the body falls short of the length the headers announced
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    EXPECT_TRUE(reply->error() != QNetworkReply::NoError || body.size() < announced)
        << "error " << reply->error() << ", announced " << announced;
    delete reply;
    EXPECT_EQ(send("GET", QStringLiteral("/charts/essai-monde.pmtiles")).status, 200) << "one use only";
}

TEST_F(ChartEndpointTest, IfMatchComparesTagsStronglyAndTheHookSendsThemWeak)
{
    const QString path = QStringLiteral("/charts/essai-bretagne.pmtiles");
    const ChartHttpReply first = send("GET", path, {{"Range", "bytes=0-126"}});
    ASSERT_EQ(first.status, 206);
    ASSERT_TRUE(first.etag.startsWith('"'));
    // The requested range, bytes 0 to 126, is the 127 bytes of a PMTiles header, so it can be
    // parsed without fetching the rest.
    const PMTiles::Header header(first.body.toStdString());
    EXPECT_GT(header.leafLength, 0u) << "the coast chart has leaf directories";
    EXPECT_EQ(header.maxZoom, ChartArchive::kCoastMaxZoom);
    EXPECT_TRUE(header.clustered);
    struct Row
    {
        const char *name;
        QByteArray ifMatch;
        int status;
    };
    // If-Match passes when one tag of the list matches strongly, or with "*". The same tag with W/
    // in front is weak and fails with 412, though its text is equal.
    for (const Row &row : {Row{"same tag", first.etag, 206}, Row{"in a list", "\"x\", " + first.etag, 206},
                           Row{"any", "*", 206}, Row{"another tag", "\"x\"", 412},
                           Row{"the tag made weak", "W/" + first.etag, 412}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(send("GET", path, {{"Range", "bytes=0-126"}, {"If-Match", row.ifMatch}}).status, row.status);
    }
    server.callTestHook(QStringLiteral("chart-etag"), {{QStringLiteral("weak"), true}});
    const ChartHttpReply weak = send("GET", path, {{"Range", "bytes=0-126"}});
    EXPECT_EQ(weak.etag, "W/" + first.etag);
    // Even the very tag the server has just sent is refused, so a client that got a weak tag
    // cannot use it in If-Match.
    EXPECT_EQ(send("GET", path, {{"Range", "bytes=0-126"}, {"If-Match", weak.etag}}).status, 412) << "a weak tag never matches";
}

} // namespace
