#include "Bytes.h"

#include "Offline/Gzip.h"
#include "Offline/PMTiles.h"

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kLimit = PMTiles::kMaxInflatedBytes;

std::string gzipError(const std::string &member)
{
    try {
        (void)Gzip::decompress(member, kLimit);
    } catch (const PMTiles::FormatError &error) {
        return error.message();
    } catch (const Gzip::CodecError &error) {
        return std::string("codec: ") + error.what();
    }
    return "(no error)";
}

/** Runs gzip on `input` with `arguments` and gives its output. */
std::string runGzip(const QStringList &arguments, const std::string &input)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), arguments);
    EXPECT_TRUE(gzip.waitForStarted());
    gzip.write(input.data(), qint64(input.size()));
    gzip.closeWriteChannel();
    EXPECT_TRUE(gzip.waitForFinished());
    EXPECT_EQ(gzip.exitCode(), 0) << gzip.readAllStandardError().toStdString();
    const QByteArray out = gzip.readAllStandardOutput();
    return out.toStdString();
}

/** A text that compresses only so far: each line different. */
std::string sampleText()
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "tuile " + std::to_string(i * 7919 % 10007) + " de la carte, zoom " + std::to_string(i % 15) + "\n";
    return text;
}

TEST(Gzip, Crc32OfTheCheckDigitsIsTheStandardValue)
{
    EXPECT_EQ(Gzip::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Gzip::crc32(""), 0u);
}

TEST(Gzip, EmptyInputIsTheTwentyBytesOfAnEmptyMember)
{
    EXPECT_EQ(Bytes::hex(Gzip::compress("")),
              "1F 8B 08 00 00 00 00 00 00 FF 03 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Gzip::decompress(Gzip::compress(""), kLimit), "");
}

TEST(Gzip, MembersAreReadByZcatAndZcatsByUs)
{
    const std::string text = sampleText();
    const std::string member = Gzip::compress(text);
    EXPECT_LT(member.size(), text.size() / 2);
    EXPECT_EQ(Bytes::hex(member.substr(0, 10)), "1F 8B 08 00 00 00 00 00 00 FF");
    EXPECT_EQ(runGzip({QStringLiteral("-dc")}, member), text) << "gzip also checks the trailer's CRC and length";

    // gzip's own members carry a file name (flag 8) and a time: the stream starts after the name.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("carte.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
    file.close();
    const std::string named = runGzip({QStringLiteral("-c"), path}, "");
    ASSERT_EQ(std::uint8_t(named[3]) & 8, 8);
    EXPECT_EQ(Gzip::decompress(named, kLimit), text);
}

TEST(Gzip, OptionalHeaderFieldsAreSkipped)
{
    const std::string body = Gzip::compress("bonjour").substr(10); // stream and trailer
    const std::string start = Bytes::of({0x1F, 0x8B, 0x08});
    const std::string rest = Bytes::of({0, 0, 0, 0, 0, 0xFF});
    const std::string named = start + '\x08' + rest + std::string("a\0", 2) + body;
    EXPECT_EQ(Gzip::decompress(named, kLimit), "bonjour");
    const std::string everything = start + char(2 | 4 | 8 | 16) + rest + Bytes::of({3, 0, 'x', 'y', 'z'}) + std::string("nom\0", 4)
                                   + std::string("commentaire\0", 12) + Bytes::of({0xAB, 0xCD}) + body;
    EXPECT_EQ(Gzip::decompress(everything, kLimit), "bonjour");
    EXPECT_EQ(Gzip::decompress(start + std::string(7, '\0') + std::string(8, '\0'), kLimit), "")
        << "the header then the trailer: no stream, no bytes";
}

struct BadMemberCase
{
    std::string name;
    std::string member;
    std::string message;
    friend void PrintTo(const BadMemberCase &c, std::ostream *os) { *os << c.name; }
};
class GzipBadMemberTest : public ::testing::TestWithParam<BadMemberCase>
{
};
TEST_P(GzipBadMemberTest, FailsWithoutCrashing)
{
    EXPECT_EQ(gzipError(GetParam().member), GetParam().message);
}
std::string validMember()
{
    return Gzip::compress("bonjour la mer");
}
INSTANTIATE_TEST_SUITE_P(
    Members, GzipBadMemberTest,
    ::testing::Values(
        BadMemberCase{"SeventeenBytes", validMember().substr(0, 17), "Données gzip invalides."},
        BadMemberCase{"WrongMagic", "\x1f\x8c" + validMember().substr(2), "Données gzip invalides."},
        BadMemberCase{"NotDeflate", Bytes::of({0x1F, 0x8B, 0x07}) + validMember().substr(3), "Données gzip invalides."},
        BadMemberCase{"NameWithoutEnd", Bytes::of({0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 0xFF}) + std::string(20, 'n'),
                      "Données gzip invalides."},
        BadMemberCase{"ExtraFieldIntoTheTrailer", Bytes::of({0x1F, 0x8B, 0x08, 0x04, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00}) + std::string(20, 'x'),
                      "Données gzip invalides."},
        BadMemberCase{"BrokenStream", Bytes::of({0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}) + std::string(8, '\0'),
                      "codec: Données compressées illisibles."},
        BadMemberCase{"StreamCutShort", validMember().substr(0, 14) + std::string(8, '\0'), "codec: Données compressées illisibles."}),
    [](const auto &info) { return info.param.name; });

TEST(Gzip, InflateStopsAtItsCap)
{
    const std::string member = Gzip::compress(std::string(2 << 20, '\0'));
    EXPECT_EQ(Gzip::decompress(member, 2 << 20).size(), std::size_t(2 << 20));
    try {
        (void)Gzip::decompress(member, (2 << 20) - 1);
        ADD_FAILURE() << "one byte over the cap inflated";
    } catch (const PMTiles::FormatError &error) {
        EXPECT_EQ(error.message(), "Données compressées trop volumineuses.");
    }
}

TEST(Gzip, CompressWithinGivesTheSameMemberOrNone)
{
    const std::string text = sampleText();
    const std::string member = Gzip::compress(text);
    EXPECT_EQ(Gzip::compressWithin(text, member.size()), member);
    EXPECT_EQ(Gzip::compressWithin(text, member.size() - 1), std::nullopt);
    EXPECT_EQ(Gzip::compressWithin(text, 100), std::nullopt);
    EXPECT_EQ(Gzip::compressWithin("", 20), Gzip::compress(""));
    EXPECT_EQ(Gzip::compressWithin("", 19), std::nullopt);
}

} // namespace
