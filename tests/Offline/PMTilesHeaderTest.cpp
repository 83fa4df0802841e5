#include "Bytes.h"

#include "Offline/PMTiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using PMTiles::Compression;
using PMTiles::Header;

std::string messageOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const PMTiles::FormatError &error) {
        return error.message();
    }
    return "(no error)";
}

TEST(PMTilesHeader, DefaultHeaderIsTheFormatsStartingPointByteForByte)
{
    std::string expected = Bytes::of({0x50, 0x4D, 0x54, 0x69, 0x6C, 0x65, 0x73, 0x03, 0x7F});
    expected.append(87, '\0');
    expected += Bytes::of({0x01, 0x02, 0x02, 0x01, 0x00, 0x00, 0x00, 0x2E, 0xB6, 0x94, 0x80, 0x07, 0x56, 0xCD,
                           0x00, 0xD2, 0x49, 0x6B, 0x80, 0xF8, 0xA9, 0x32, 0x00});
    expected.append(8, '\0');
    ASSERT_EQ(expected.size(), 127u);
    const std::string written = Header().data();
    EXPECT_EQ(Bytes::hex(written), Bytes::hex(expected));
    EXPECT_EQ(Header(written), Header());
}

// Every field at the place the format's table gives it, each with a value of its own.
TEST(PMTilesHeader, FieldsSitAtThePublishedOffsets)
{
    Header header;
    std::uint64_t *const fields[] = {&header.rootOffset,     &header.rootLength,  &header.metadataOffset,
                                     &header.metadataLength, &header.leafOffset,  &header.leafLength,
                                     &header.dataOffset,     &header.dataLength,  &header.addressedTiles,
                                     &header.tileEntries,    &header.tileContents};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = 0x0102030405060700ULL + i;
    header.clustered = false;
    header.internalCompression = Compression::None;
    header.tileCompression = Compression::Zstd;
    header.tileType = 0x21;
    header.minZoom = 3;
    header.maxZoom = 14;
    header.minLon = -5.25;
    header.minLat = 43.5;
    header.maxLon = 2.125;
    header.maxLat = 51.0000001;
    header.centerZoom = 7;
    header.centerLon = -179.9999999;
    header.centerLat = 0.0000001;
    const std::string bytes = header.data();
    ASSERT_EQ(bytes.size(), 127u);

    std::string expected("PMTiles\x03", 8);
    for (std::size_t i = 0; i < std::size(fields); ++i)
        Bytes::putLE(expected, 0x0102030405060700ULL + i, 8);
    expected += Bytes::of({0x00, 0x01, 0x04, 0x21, 0x03, 0x0E});
    for (const std::int32_t e7 : {-52'500'000, 435'000'000, 21'250'000, 510'000'001})
        Bytes::putLE(expected, std::uint32_t(e7), 4);
    expected.push_back(7);
    for (const std::int32_t e7 : {-1'799'999'999, 1})
        Bytes::putLE(expected, std::uint32_t(e7), 4);
    EXPECT_EQ(Bytes::hex(bytes), Bytes::hex(expected));
    EXPECT_EQ(Header(bytes), header);
}

TEST(PMTilesHeader, CoordinatesAreRoundedToTheNearestTenMillionth)
{
    Header header;
    header.minLon = -0.00000016; // −1.6 e-7: −2, not the −1 a cut would give
    header.maxLon = 0.00000014; // 1.4 e-7: 1
    const std::string bytes = header.data();
    EXPECT_EQ(Bytes::hex(bytes.substr(102, 4)), "FE FF FF FF");
    EXPECT_EQ(Bytes::hex(bytes.substr(110, 4)), "01 00 00 00");
    EXPECT_EQ(Bytes::hex(Header().data().substr(102, 4)), "00 2E B6 94") << "−180";
    EXPECT_EQ(Header(Header().data()).minLon, -180.0);
}

struct HeaderByteCase
{
    std::string name;
    std::size_t at;
    char value;
    std::function<bool(const Header &)> holds;
    friend void PrintTo(const HeaderByteCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesHeaderByteTest : public ::testing::TestWithParam<HeaderByteCase>
{
};
TEST_P(PMTilesHeaderByteTest, ReadsTheByteAsTheFormatSays)
{
    std::string bytes = Header().data();
    bytes[GetParam().at] = GetParam().value;
    EXPECT_TRUE(GetParam().holds(Header(bytes)));
}
INSTANTIATE_TEST_SUITE_P(
    Bytes, PMTilesHeaderByteTest,
    ::testing::Values(
        HeaderByteCase{"ClusteredOnlyForOne", 96, 2, [](const Header &h) { return !h.clustered; }},
        HeaderByteCase{"ClusteredZero", 96, 0, [](const Header &h) { return !h.clustered; }},
        HeaderByteCase{"CompressionNine", 97, 9, [](const Header &h) { return h.internalCompression == Compression::Unknown; }},
        HeaderByteCase{"CompressionZstd", 98, 4, [](const Header &h) { return h.tileCompression == Compression::Zstd; }},
        HeaderByteCase{"TileTypeCarried", 99, char(0xEE), [](const Header &h) { return h.tileType == 0xEE; }},
        HeaderByteCase{"ZoomAsIs", 101, char(200), [](const Header &h) { return h.maxZoom == 200; }}),
    [](const auto &info) { return info.param.name; });

struct RefusedHeaderCase
{
    std::string name;
    std::function<std::string()> bytes;
    std::string message;
    friend void PrintTo(const RefusedHeaderCase &c, std::ostream *os) { *os << c.name; }
};
class PMTilesRefusedHeaderTest : public ::testing::TestWithParam<RefusedHeaderCase>
{
};
TEST_P(PMTilesRefusedHeaderTest, FailsInFrench)
{
    const std::string bytes = GetParam().bytes();
    EXPECT_EQ(messageOf([&] { (void)Header(bytes); }), GetParam().message);
}
std::string withByte(std::size_t at, char value)
{
    std::string bytes = Header().data();
    bytes[at] = value;
    return bytes;
}
INSTANTIATE_TEST_SUITE_P(
    Refused, PMTilesRefusedHeaderTest,
    ::testing::Values(
        RefusedHeaderCase{"Empty", [] { return std::string(); }, "Archive PMTiles illisible."},
        RefusedHeaderCase{"OneByteShort", [] { return Header().data().substr(0, 126); }, "Archive PMTiles illisible."},
        RefusedHeaderCase{"LowerCaseMagic", [] { return withByte(0, 'p'); }, "Archive PMTiles illisible."},
        RefusedHeaderCase{"VersionTwo", [] { return withByte(7, 2); }, "Version PMTiles non prise en charge."},
        RefusedHeaderCase{"VersionFour", [] { return withByte(7, 4); }, "Version PMTiles non prise en charge."}),
    [](const auto &info) { return info.param.name; });

TEST(PMTilesHeader, BytesPastTheHeaderAreIgnored)
{
    EXPECT_EQ(Header(Header().data() + "reste de l'archive"), Header());
}

TEST(PMTilesCompression, RawCodesAboveFourAreNone)
{
    EXPECT_EQ(PMTiles::compressionFromRaw(0), Compression::Unknown);
    EXPECT_EQ(PMTiles::compressionFromRaw(4), Compression::Zstd);
    EXPECT_EQ(PMTiles::compressionFromRaw(5), std::nullopt);
    EXPECT_EQ(PMTiles::compressionFromRaw(255), std::nullopt);
}

} // namespace
