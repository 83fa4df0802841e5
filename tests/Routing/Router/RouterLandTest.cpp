#include "Routing/Router/RouterLand.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const RouterLand &rlLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

QByteArray rlBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(RouterLandTest, ReadsTheLandTheMapPageDraws)
{
    // The bundle the map page is served from, as scripts/build-map-page leaves it.
    const QByteArray bundle = rlBytes(QStringLiteral(PLK_TEST_MAP_PAGE_LAND));
    const QByteArray router = rlBytes(RouterLand::defaultPath());
    ASSERT_GT(bundle.size(), 1'000'000);
    EXPECT_EQ(QCryptographicHash::hash(router, QCryptographicHash::Sha256),
              QCryptographicHash::hash(bundle, QCryptographicHash::Sha256));
}

struct PlaceCase
{
    const char *name;
    double lat;
    double lon;
    bool land;
};

void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

class RouterLandPlaceTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(RouterLandPlaceTest, KnowsLandFromSea)
{
    EXPECT_EQ(rlLand().onLand(GetParam().lat, GetParam().lon), GetParam().land);
}

INSTANTIATE_TEST_SUITE_P(
    Brittany, RouterLandPlaceTest,
    ::testing::Values(PlaceCase{"Rennes", 48.111, -1.680, true}, PlaceCase{"Paris", 48.857, 2.352, true},
                      PlaceCase{"BelleIleInland", 47.330, -3.180, true}, PlaceCase{"GroixInland", 47.638, -3.465, true},
                      PlaceCase{"QuiberonPeninsula", 47.520, -3.140, true},
                      PlaceCase{"CrozonPeninsula", 48.250, -4.480, true},
                      PlaceCase{"BayOfBiscay", 46.000, -5.000, false}, PlaceCase{"BaieDeQuiberon", 47.500, -3.050, false},
                      PlaceCase{"RadeDeBrest", 48.340, -4.450, false},
                      PlaceCase{"BaieDeDouarnenez", 48.150, -4.450, false},
                      PlaceCase{"OffTheGlenan", 47.760, -3.900, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterLandTest, AStepAcrossAPeninsulaIsNotClear)
{
    const RouterLand &land = rlLand();
    // From the Rade de Brest to the Baie de Douarnenez straight over the Crozon peninsula.
    EXPECT_FALSE(land.clear(48.340, -4.450, 48.150, -4.450, 0));
    // Out in the bay, clear; with a buffer wider than the way to the coast, not.
    EXPECT_TRUE(land.clear(46.000, -5.000, 46.100, -5.100, 0));
    EXPECT_TRUE(land.clear(46.000, -5.000, 46.100, -5.100, 2));
    EXPECT_FALSE(land.nearLand(46.000, -5.000, 5));
    EXPECT_TRUE(land.nearLand(47.500, -3.050, 10));
    EXPECT_TRUE(land.nearLand(48.111, -1.680, 0));
}

/** A land file of its header and index only, every entry at zoom 9 pointing into `tail`. */
QByteArray rlFile(const std::vector<std::array<quint32, 4>> &entries, const QByteArray &tail, quint8 flags = 0)
{
    QByteArray out("PLKLAND2");
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    u32(quint32(entries.size()));
    const quint32 head = 12 + 18 * quint32(entries.size());
    for (const auto &[x, y, offset, length] : entries) {
        out.append(char(9));
        out.append(char(flags));
        u32(x);
        u32(y);
        u32(head + offset);
        u32(length);
    }
    return out + tail;
}

struct BadFileCase
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BadFileCase &c, std::ostream *os) { *os << c.name; }

class RouterLandBadFileTest : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(RouterLandBadFileTest, IsATypedError)
{
    EXPECT_THROW((void)RouterLand::fromBytes(GetParam().bytes), RouterLandError);
}

QByteArray rlBundleCut(qsizetype size) { return rlBytes(RouterLand::defaultPath()).left(size); }

INSTANTIATE_TEST_SUITE_P(
    Files, RouterLandBadFileTest,
    ::testing::Values(BadFileCase{"Empty", QByteArray()}, BadFileCase{"OtherHeader", QByteArray("PLKLAND1\0\0\0\0", 12)},
                      BadFileCase{"CountWithoutIndex", rlFile({}, {}).left(10)},
                      BadFileCase{"CutInItsIndex", rlBundleCut(5000)},
                      BadFileCase{"CutInItsTiles", rlBundleCut(2'000'000)},
                      BadFileCase{"TileOutsideTheFile", rlFile({{10, 10, 0, 100}}, QByteArray(10, 'x'))},
                      BadFileCase{"TileOutsideTheWorld", rlFile({{600, 10, 0, 4}}, QByteArray(4, 'x'))},
                      BadFileCase{"IndexOutOfOrder", rlFile({{11, 10, 0, 4}, {10, 10, 0, 4}}, QByteArray(4, 'x'))},
                      BadFileCase{"HugeCount", QByteArray("PLKLAND2\xff\xff\xff\xff", 12)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RouterLandTest, ATileThatCannotBeDecodedIsLandAllOver)
{
    // Zoom 9 tile 245/181 lies in the Bay of Biscay; its bytes are no vector tile.
    const auto land = RouterLand::fromBytes(rlFile({{245, 181, 0, 6}}, QByteArray("\x1a\xff\xff\xff\xff\x0f", 6)));
    const double lat = 46.3;
    const double lon = 360.0 * 245.5 / 512 - 180;
    EXPECT_TRUE(land->onLand(lat, lon));
    EXPECT_FALSE(land->clear(lat + 1, lon, lat - 1, lon, 0));
    EXPECT_FALSE(land->onLand(lat, lon + 2));
    EXPECT_TRUE(land->clear(lat + 1, lon + 2, lat - 1, lon + 2, 0));
}

} // namespace
