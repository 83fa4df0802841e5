/*
 * Checks how EngineReply builds status, headers and body from a file, a byte string or a JSON
 * value. The range cases run end to end: a charts handler passes the Range header to
 * EngineReply::fromFile, and the test compares what came over the connection with the same slice
 * of a generated archive. The other reply tests call the factories directly, without a server, and
 * a last table checks the content type picked for a path.
 */
#include "EngineSchemeFixture.h"

#include "Core/JSONValue.h"
#include "Engine/EngineReply.h"

#include <QtCore/QFile>

namespace {

/** Byte i of the test archive: distinct enough that a shifted range shows. */
QByteArray replyArchiveBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats only after 251 bytes, since 7 and 251 share no factor: byte 1 is 7, byte
    // 36 is 252 % 251 = 1. A slice shifted by fewer bytes than that differs.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

struct RangeCase
{
    std::string name;
    std::optional<QByteArray> range;
    int status;
    // The defaults span the whole 1000-byte archive, so rows that expect the full file leave both
    // ends out.
    qint64 first = 0; ///< the bytes served, first to last
    qint64 last = 999;
    friend void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }
};

class ReplyRangeTest : public EngineSchemeFixture, public ::testing::WithParamInterface<RangeCase>
{
protected:
    void SetUp() override
    {
        // The base creates the scheme, so it has to run before a handler can be set on it.
        EngineSchemeFixture::SetUp();
        QFile file(chartDir.filePath(QStringLiteral("a.pmtiles")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(replyArchiveBytes(1000));
        file.close();
        scheme->setChartsHandler([dir = chartDir.path()](EngineRequest r, QString rest) -> QCoro::Task<EngineReply> {
            co_return EngineReply::fromFile(dir + u'/' + rest, r.header("Range"), "application/octet-stream");
        });
    }
    // Removed with the test object, after TearDown has already stopped the scheme that reads from
    // it.
    QTemporaryDir chartDir;
};

TEST_P(ReplyRangeTest, ServesOneRangeOrTheWholeFile)
{
    const RangeCase &row = GetParam();
    QList<QPair<QByteArray, QByteArray>> headers;
    if (row.range)
        headers.append({"Range", *row.range});
    const auto reply = fetch("GET", "/charts/a.pmtiles", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, row.status);
    // Both ends are inclusive, hence the + 1: 900 to 999 is 100 bytes, 999 to 999 is one.
    EXPECT_EQ(reply->body, replyArchiveBytes(1000).sliced(row.first, row.last - row.first + 1));
    EXPECT_EQ(reply->header("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply->header("Content-Type"), "application/octet-stream");
    // A 206 names the range as served, not as asked: bytes=900-5000 comes back as bytes
    // 900-999/1000. For a 200 the empty optional requires the header to be absent.
    const std::optional<QByteArray> contentRange =
        row.status == 206 ? std::optional("bytes " + QByteArray::number(row.first) + '-' + QByteArray::number(row.last) + "/1000")
                          : std::nullopt;
    EXPECT_EQ(reply->header("Content-Range"), contentRange);
}

// A usable range has its end cut to the file size, an overlong suffix covers the whole file, and a
// list is answered with its first non-empty piece alone. The unusable ones fall back to the full
// file with 200 instead of an error. Position 1000 is already past the last byte, 999, and the
// twenty digits of Huge do not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ReplyRangeTest,
    ::testing::Values(RangeCase{"NoRange", std::nullopt, 200}, RangeCase{"Head", "bytes=0-99", 206, 0, 99},
                      RangeCase{"OpenEnd", "bytes=900-", 206, 900, 999},
                      RangeCase{"EndPastSize", "bytes=900-5000", 206, 900, 999},
                      RangeCase{"Suffix", "bytes=-100", 206, 900, 999},
                      RangeCase{"SuffixPastSize", "bytes=-5000", 206, 0, 999},
                      RangeCase{"LastByte", "bytes=999-999", 206, 999, 999},
                      RangeCase{"FirstOfList", "bytes=0-9,20-29", 206, 0, 9},
                      RangeCase{"EmptyFirstPiece", "bytes=,5-9", 206, 5, 9},
                      RangeCase{"StartAtSize", "bytes=1000-", 200}, RangeCase{"Backwards", "bytes=500-400", 200},
                      RangeCase{"DashAlone", "bytes=-", 200}, RangeCase{"Letters", "bytes=abc-", 200},
                      RangeCase{"OtherUnit", "items=0-10", 200}, RangeCase{"ThreePieces", "bytes=1-2-3", 200},
                      RangeCase{"ZeroSuffix", "bytes=-0", 200}, RangeCase{"Signed", "bytes=+1-5", 200},
                      RangeCase{"Huge", "bytes=99999999999999999999-", 200},
                      RangeCase{"UpperUnit", "Bytes=0-9", 200}, RangeCase{"NoNumber", "bytes=", 200}),
    [](const auto &info) { return info.param.name; });

// An empty file has no byte 0, so even bytes=0-9 cannot be met and the reply is a 200 with an
// explicit length of 0.
TEST(EngineReplyTest, AnEmptyFileAnswersWholeWhateverTheRange)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const EngineReply reply = EngineReply::fromFile(file.fileName(), QByteArray("bytes=0-9"), "x/y");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.bodySize(), 0);
    EXPECT_EQ(reply.header("Content-Length"), "0");
}

TEST(EngineReplyTest, AnUnusableRangeNeverBringsTheFileIntoMemory)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("large.pmtiles")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(64 * 1024 * 1024));
    file.close();
    // One range cannot be parsed; the other is well formed but starts beyond the 67108864 bytes of
    // the file.
    for (const QByteArray &range : {QByteArray("bytes=abc-"), QByteArray("bytes=999999999999-")}) {
        const EngineReply reply = EngineReply::fromFile(file.fileName(), range, "application/octet-stream");
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.isEmpty()) << range.constData(); // streamed from the file while sent
        ASSERT_TRUE(reply.file);
        EXPECT_EQ(reply.file->length, 64 * 1024 * 1024);
    }
    // A usable range stays out of memory too: 10 to 19 becomes offset 10 and length 19 - 10 + 1 =
    // 10.
    const EngineReply ranged = EngineReply::fromFile(file.fileName(), QByteArray("bytes=10-19"), "x");
    EXPECT_TRUE(ranged.body.isEmpty());
    EXPECT_EQ(ranged.file->offset, 10);
    EXPECT_EQ(ranged.file->length, 10);
}

TEST(EngineReplyTest, AMissingFileAnswers404)
{
    const EngineReply reply = EngineReply::fromFile(QStringLiteral("/nonexistent/x.pmtiles"), std::nullopt, "x");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.headers, (EngineReply::Headers{{"Content-Length", "0"}}));
}

TEST(EngineReplyTest, BytesPutTypeAndLengthAfterTheExtrasAndReplaceThem)
{
    // The lower-case content-type shows that names are matched without regard to case. It and the
    // false length 9 are removed, the unrelated header stays, and the real type and the length of
    // abc follow it.
    const EngineReply reply =
        EngineReply::bytes("abc", "text/plain", {{"X-Store-Kind", "k"}, {"content-type", "old"}, {"Content-Length", "9"}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers,
              (EngineReply::Headers{{"X-Store-Kind", "k"}, {"Content-Type", "text/plain"}, {"Content-Length", "3"}}));
}

TEST(EngineReplyTest, JsonThatCannotBeWrittenBecomesNull)
{
    // JSON cannot express NaN. The status asked for is kept, and the length is that of the four
    // characters of null.
    const EngineReply reply = EngineReply::json(JSONValue::array({JSONValue(std::nan(""))}), 201);
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, "null");
    EXPECT_EQ(reply.header("Content-Type"), "application/json");
    EXPECT_EQ(reply.header("Content-Length"), "4");
}

struct MimeCase
{
    std::string name;
    QString path;
    QByteArray type;
    friend void PrintTo(const MimeCase &c, std::ostream *os) { *os << c.name; }
};

class EngineMimeTest : public ::testing::TestWithParam<MimeCase>
{
};

TEST_P(EngineMimeTest, TypesByExtension)
{
    EXPECT_EQ(EngineScheme::mime(GetParam().path), GetParam().type);
}

// The extension is matched in either case and taken from the last path part only: in a.html/readme
// the dot belongs to the folder, so the type is the general one, as for a name without a dot.
INSTANTIATE_TEST_SUITE_P(
    Types, EngineMimeTest,
    ::testing::Values(MimeCase{"Html", QStringLiteral("map.html"), "text/html; charset=utf-8"},
                      MimeCase{"UpperCase", QStringLiteral("MAP.HTML"), "text/html; charset=utf-8"},
                      MimeCase{"Script", QStringLiteral("a/b/map.js"), "text/javascript; charset=utf-8"},
                      MimeCase{"Module", QStringLiteral("x.mjs"), "text/javascript; charset=utf-8"},
                      MimeCase{"Style", QStringLiteral("x.css"), "text/css; charset=utf-8"},
                      MimeCase{"Json", QStringLiteral("x.json"), "application/json"},
                      MimeCase{"Tile", QStringLiteral("0-255.pbf"), "application/x-protobuf"},
                      MimeCase{"Png", QStringLiteral("x.png"), "image/png"},
                      MimeCase{"Svg", QStringLiteral("x.svg"), "image/svg+xml"},
                      MimeCase{"Font", QStringLiteral("x.woff2"), "font/woff2"},
                      MimeCase{"Archive", QStringLiteral("x.pmtiles"), "application/octet-stream"},
                      MimeCase{"NoExtension", QStringLiteral("README"), "application/octet-stream"},
                      MimeCase{"DotInFolder", QStringLiteral("a.html/readme"), "application/octet-stream"}),
    [](const auto &info) { return info.param.name; });

} // namespace
