// Archives written by the program's codec, read back by the map page's own PMTiles reader (the
// bundled pmtiles package) through the origin's "/charts/" route: the header fields, the bytes of
// every tile asked and the absence of tiles never written must agree with what was written.
#include "MapEngineFixture.h"

#include "Offline/TestArchive.h"

#include "Engine/ChartStore.h"
#include "Support/DevServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace {

using PMTiles::Compression;

class PMTilesPageTest : public MapEngineFixture
{
protected:
    void TearDown() override
    {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
        MapEngineFixture::TearDown();
    }

    /** Puts the archive in this computer's chart files, where the page's "/charts/" route reads. */
    QString install(const QString &name, const std::string &archive)
    {
        const QString folder = ChartStore::shared().files();
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(archive.data(), qint64(archive.size())), qint64(archive.size()));
        written.append(path);
        return name;
    }

    static JSONValue probe(MapEngine &engine, const QString &name, const PMTiles::TileXYZ &tile)
    {
        return TestAsync::await(engine.call(
            QStringLiteral("chartProbe"),
            JSONValue::object({{"name", name}, {"z", tile.z}, {"x", double(tile.x)}, {"y", double(tile.y)}})));
    }

    /** The page's header against ours, field by field under the names the page's reader gives them. */
    static void expectSameHeader(const JSONValue &page, const PMTiles::Header &ours)
    {
        ASSERT_TRUE(page.asObject()) << page.data().toStdString();
        const auto number = [&](const char *key) { return page[key] ? page[key]->asDouble().value_or(-1) : -1; };
        EXPECT_EQ(number("specVersion"), 3);
        const std::pair<const char *, std::uint64_t> fields[] = {
            {"rootDirectoryOffset", ours.rootOffset}, {"rootDirectoryLength", ours.rootLength},
            {"jsonMetadataOffset", ours.metadataOffset}, {"jsonMetadataLength", ours.metadataLength},
            {"leafDirectoryOffset", ours.leafOffset}, {"leafDirectoryLength", ours.leafLength},
            {"tileDataOffset", ours.dataOffset}, {"tileDataLength", ours.dataLength},
            {"numAddressedTiles", ours.addressedTiles}, {"numTileEntries", ours.tileEntries},
            {"numTileContents", ours.tileContents}, {"internalCompression", std::uint64_t(ours.internalCompression)},
            {"tileCompression", std::uint64_t(ours.tileCompression)}, {"tileType", ours.tileType},
            {"minZoom", ours.minZoom}, {"maxZoom", ours.maxZoom}, {"centerZoom", ours.centerZoom}};
        for (const auto &[key, value] : fields)
            EXPECT_EQ(number(key), double(value)) << key;
        const std::pair<const char *, double> degrees[] = {{"minLon", ours.minLon}, {"minLat", ours.minLat},
                                                           {"maxLon", ours.maxLon}, {"maxLat", ours.maxLat},
                                                           {"centerLon", ours.centerLon}, {"centerLat", ours.centerLat}};
        for (const auto &[key, value] : degrees)
            EXPECT_EQ(number(key), value) << key;
        ASSERT_TRUE(page["clustered"]);
        EXPECT_EQ(page["clustered"]->asBool(), ours.clustered);
    }

    static QString sha256(const std::string &bytes)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256).toHex());
    }

    /** Every tile written reads back with its bytes; each place in `missing` reads as no tile. */
    void expectPageReads(const QString &name, const std::string &archive, const std::vector<TestArchive::Tile> &tiles,
                         const std::vector<PMTiles::TileXYZ> &missing)
    {
        auto engine = makeEngine(QStringLiteral("charts-") + name);
        TestAsync::await(engine->ready());
        const PMTiles::Header header(archive);
        for (const TestArchive::Tile &tile : tiles) {
            const JSONValue read = probe(*engine, name, tile.at);
            ASSERT_TRUE(read["header"] && read["sha256"]) << read.data().toStdString();
            EXPECT_EQ(read["sha256"]->asString(), sha256(tile.bytes)) << tile.at.z << "/" << tile.at.x << "/" << tile.at.y;
            if (&tile == &tiles.front())
                expectSameHeader(*read["header"], header);
        }
        for (const PMTiles::TileXYZ &place : missing) {
            const JSONValue read = probe(*engine, name, place);
            ASSERT_TRUE(read["sha256"]) << read.data().toStdString();
            EXPECT_TRUE(read["sha256"]->isNull()) << place.z << "/" << place.x << "/" << place.y;
        }
    }

    QStringList written;
};

std::vector<TestArchive::Tile> someTiles()
{
    return {{{0, 0, 0}, "monde"}, {{1, 0, 0}, "nord-ouest"}, {{1, 1, 1}, "sud-est"}, {{1, 1, 0}, "sud-est"},
            {{2, 3, 0}, std::string(3000, 'x') + "fin"}, {{2, 1, 2}, std::string("\0\x01\x02", 3)}};
}

TEST_F(PMTilesPageTest, SmallArchivesReadTheSameInEveryCompression)
{
    struct Variant
    {
        const char *name;
        TestArchive::Options options;
    };
    const std::vector<TestArchive::Tile> tiles = someTiles();
    const std::vector<PMTiles::TileXYZ> missing{{1, 0, 1}, {2, 0, 0}, {3, 0, 0}};
    for (const Variant &variant : {Variant{"gzip-dirs.pmtiles", {Compression::Gzip, Compression::None}},
                                   Variant{"gzip-tiles.pmtiles", {Compression::None, Compression::Gzip}},
                                   Variant{"gzip-all.pmtiles", {Compression::Gzip, Compression::Gzip, R"({"a":1})", false}}}) {
        SCOPED_TRACE(variant.name);
        const std::string archive = TestArchive::write(tiles, variant.options);
        expectPageReads(install(QString::fromLatin1(variant.name), archive), archive, tiles, missing);
    }
}

TEST_F(PMTilesPageTest, LeafDirectoriesAreFollowedByThePagesReader)
{
    // Every tile of zoom 7 with lengths of their own: 16,384 entries, over leaf directories.
    std::vector<TestArchive::Tile> tiles;
    std::uint64_t state = 7;
    for (std::uint64_t x = 0; x < 128; ++x) {
        for (std::uint64_t y = 0; y < 128; ++y) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            tiles.push_back({{7, x, y}, std::to_string(x) + "," + std::to_string(y) + std::string((state >> 33) % 300, '~')});
        }
    }
    const std::string archive = TestArchive::write(tiles, {Compression::Gzip, Compression::None});
    ASSERT_GT(PMTiles::Header(archive).leafLength, 0u);
    const std::vector<TestArchive::Tile> asked{tiles.front(), tiles[5000], tiles[12345], tiles.back()};
    expectPageReads(install(QStringLiteral("feuilles.pmtiles"), archive), archive, asked, {{6, 0, 0}, {8, 0, 0}});
}

TEST_F(PMTilesPageTest, DevserverSampleChartReadsTheSame)
{
    DevServer server;
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(server.url(QStringLiteral("/charts/essai-monde.pmtiles"))));
    ASSERT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
    const std::string archive = reply->readAll().toStdString();
    delete reply;
    std::vector<TestArchive::Tile> tiles;
    for (const auto &place : std::vector<PMTiles::TileXYZ>{{0, 0, 0}, {1, 1, 0}, {2, 2, 3}}) {
        const std::optional<std::string_view> stored = PMTiles::findTile(archive, PMTiles::tileId(place.z, place.x, place.y));
        ASSERT_TRUE(stored);
        tiles.push_back({place, std::string(*stored)});
    }
    expectPageReads(install(QStringLiteral("essai-copie.pmtiles"), archive), archive, tiles, {{3, 0, 0}});
}

} // namespace
