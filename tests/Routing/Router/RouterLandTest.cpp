#include "Routing/Router/RouterLand.h"

#include "RouterGmtCoast.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const RouterLand &rlLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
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

TEST(RouterLandTest, KnowsTheIsletsAndRocksGmtKnows)
{
    // A lattice over southern Brittany's coast, its islands and the Golfe du Morbihan, fine
    // enough to land on rocks a few hundred metres across; GMT reads the same file its own way.
    std::vector<RouterGmtCoast::Point> points;
    for (int i = 0; i < 260; ++i)
        for (int j = 0; j < 140; ++j)
            points.push_back({-4.9 + 2.6 * (i + 0.37) / 260, 47.1 + 1.4 * (j + 0.61) / 140});
    const std::vector<bool> gmt = RouterGmtCoast::onLand(points);
    int land = 0;
    int disagree = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        land += gmt[k] ? 1 : 0;
        if (rlLand().onLand(points[k].lat, points[k].lon) != gmt[k] && ++disagree <= 5)
            ADD_FAILURE() << points[k].lat << " N " << -points[k].lon << " W: GMT says " << (gmt[k] ? "land" : "sea");
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(land, int(points.size()) / 4);
    EXPECT_LT(land, int(points.size()) * 3 / 4);
}

TEST(RouterLandTest, ABufferTooLargeOrNotANumberIsNeverClear)
{
    const RouterLand &land = rlLand();
    for (double buffer : {1e11, 1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(land.clear(46.000, -5.000, 46.100, -5.100, buffer)) << buffer;
        EXPECT_TRUE(land.nearLand(46.000, -5.000, buffer)) << buffer;
    }
    // A negative buffer keeps off the land itself, as no buffer does.
    EXPECT_TRUE(land.clear(46.000, -5.000, 46.100, -5.100, -3));
    EXPECT_FALSE(land.clear(48.340, -4.450, 48.150, -4.450, -3));
    // Steps across the antimeridian and round the poles are looked at, not thrown out.
    EXPECT_TRUE(land.clear(-40.0, 179.9, -40.1, -179.9, 0.5));
    EXPECT_FALSE(land.onLand(89.5, 10));
}

/** The distance in miles from a point to the nearest of GMT's shorelines, on the plane tangent at the point. */
double rlGmtCoastNm(const std::vector<std::vector<RouterGmtCoast::Point>> &lines, double lat, double lon)
{
    const double cosLat = std::cos(lat * M_PI / 180);
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto &line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            const double ax = (line[i - 1].lon - lon) * 60 * cosLat;
            const double ay = (line[i - 1].lat - lat) * 60;
            const double bx = (line[i].lon - lon) * 60 * cosLat;
            const double by = (line[i].lat - lat) * 60;
            const double dx = bx - ax;
            const double dy = by - ay;
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(ax + t * dx, ay + t * dy));
        }
    return nearest;
}

TEST(RouterLandTest, MeasuresTheWayToTheNearestCoastAsGmtDrawsIt)
{
    // Points at sea in the Goulet de Brest, off the Tas de Pois, in the Glénan and out in the bay.
    const std::vector<std::vector<RouterGmtCoast::Point>> lines = RouterGmtCoast::lines(-5.2, -3.6, 47.5, 48.6);
    for (const auto &[lat, lon] : std::vector<std::pair<double, double>>{
             {48.370, -4.490}, {48.355, -4.520}, {48.245, -4.650}, {47.735, -3.995}, {47.720, -4.010}, {47.900, -4.800}}) {
        ASSERT_FALSE(rlLand().onLand(lat, lon)) << lat << " " << lon;
        const double gmt = rlGmtCoastNm(lines, lat, lon);
        ASSERT_LT(gmt, 9) << lat << " " << lon;
        EXPECT_NEAR(rlLand().coastDistanceNm(lat, lon, 10), gmt, 0.002 + 0.002 * gmt) << lat << " " << lon;
        // Looked for no farther than a little short of it, the coast is as far as was looked.
        EXPECT_EQ(rlLand().coastDistanceNm(lat, lon, gmt - 0.01), gmt - 0.01) << lat << " " << lon;
    }
    // Far out at sea and far inland, nothing within ten miles.
    EXPECT_EQ(rlLand().coastDistanceNm(46.0, -6.0, 10), 10);
    EXPECT_EQ(rlLand().coastDistanceNm(48.111, -1.680, 10), 10);
}

/** The way from a position to the nearest of `lines`, on the plane and at the position's scale, or `withinNm`. */
double rlNearestOnPlaneNm(const std::vector<std::vector<RouterLandPoint>> &lines, double lat, double lon, double withinNm)
{
    const RouterLandXY p = RouterLand::plane(lat, lon);
    const double nmPerUnit = 2 * M_PI * 3440.065 / RouterLand::kWorld * std::cos(lat * M_PI / 180);
    double nearest = withinNm / nmPerUnit;
    for (const std::vector<RouterLandPoint> &line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            const RouterLandXY a = RouterLand::plane(line[i - 1].lat, line[i - 1].lon);
            const RouterLandXY b = RouterLand::plane(line[i].lat, line[i].lon);
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
    return std::min(withinNm, nearest * nmPerUnit);
}

TEST(RouterLandTest, TheNearestCoastIsTheNearestOfAllItsEdges)
{
    // Every hundredth of a degree across the Golfe du Morbihan's mouth and up the Vannes river
    // (islets, narrows, a shore at every distance), and across the corner of four bins off
    // Lorient (48°N 4°W is no bin's, 47.5°N 3°W four's), against every edge of the bins about
    // them: the search ring by ring out from a point's cell finds the edge the whole bin holds.
    const RouterLand &land = rlLand();
    int measured = 0;
    for (const auto &[south, west, north, east] : std::vector<std::array<double, 4>>{{47.53, -2.95, 47.66, -2.74}, {47.45, -3.06, 47.55, -2.94}}) {
        const std::vector<std::vector<RouterLandPoint>> lines = land.coastLines(south - 0.3, west - 0.4, north + 0.3, east + 0.4);
        for (double lat = south; lat <= north; lat += 0.01)
            for (double lon = west; lon <= east; lon += 0.01) {
                if (land.onLand(lat, lon))
                    continue;
                for (const double within : {0.3, 3.0, 10.0}) {
                    const double expected = rlNearestOnPlaneNm(lines, lat, lon, within);
                    EXPECT_NEAR(land.coastDistanceNm(lat, lon, within), expected, 1e-9 * (1 + expected))
                        << lat << " " << lon << " within " << within;
                }
                ++measured;
            }
    }
    EXPECT_GT(measured, 100);
}

TEST(RouterLandTest, AStepShorterThanTheWayToTheCoastLessItsBufferIsClear)
{
    // From points by the coast, steps every 10° of every length up to the way to the coast and
    // beyond: each is clear when it ends short of the coast by more than its buffer, as the
    // router takes it without looking, and one that ends on land or by the coast is not.
    const RouterLand &land = rlLand();
    int refused = 0;
    for (const auto &[lat, lon] : std::vector<std::pair<double, double>>{{48.355, -4.520}, {48.245, -4.650}, {47.735, -3.995}}) {
        const double coast = land.coastDistanceNm(lat, lon, 5);
        for (int bearing = 0; bearing < 360; bearing += 10)
            for (double share : {0.3, 0.6, 0.9, 1.5, 3.0})
                for (double buffer : {0.0, 0.05, 0.2}) {
                    const double miles = coast * share;
                    const double b = bearing * M_PI / 180;
                    const double toLat = lat + miles * std::cos(b) / 60;
                    const double toLon = lon + miles * std::sin(b) / 60 / std::cos(lat * M_PI / 180);
                    const bool clear = land.clear(lat, lon, toLat, toLon, buffer);
                    if (miles + buffer < 0.98 * coast) {
                        EXPECT_TRUE(clear) << lat << " " << lon << " " << bearing << "° " << miles << " NM";
                    }
                    if (land.onLand(toLat, toLon) || land.coastDistanceNm(toLat, toLon, 1) < buffer) {
                        EXPECT_FALSE(clear) << lat << " " << lon << " " << bearing << "° " << miles << " NM";
                    }
                    refused += clear ? 0 : 1;
                }
    }
    EXPECT_GT(refused, 0);
}

TEST(RouterLandTest, AStartWhoseCoastIsMeasuredTellsTheSameStepsClear)
{
    // From points up the Vannes river and among the Golfe's islets, steps every 15° of a cable to
    // two miles, with buffers either side of the way to the coast: from a start that has measured
    // its coast (and knows a buffer wider than that leaves no step clear) each step is clear just
    // as from a start that has not, and none is clear with a buffer wider than that way.
    const RouterLand &land = rlLand();
    int clearByTheCoast = 0;
    for (double lat = 47.55; lat <= 47.65; lat += 0.02)
        for (double lon = -2.93; lon <= -2.75; lon += 0.03) {
            if (land.onLand(lat, lon))
                continue;
            RouterLandStart measured = RouterLand::start(lat, lon);
            const double coast = land.coastDistanceNm(measured, 3);
            EXPECT_EQ(coast, land.coastDistanceNm(lat, lon, 3));
            if (coast >= 3) {
                EXPECT_LT(measured.nearest2, 0);
                continue;
            }
            EXPECT_GE(measured.nearest2, 0);
            const RouterLandStart fresh = RouterLand::start(lat, lon);
            for (const double share : {0.5, 0.97, 1.03, 2.0})
                for (const double miles : {0.1, 0.5, 2.0})
                    for (int bearing = 0; bearing < 360; bearing += 15) {
                        const double buffer = share * coast;
                        const double b = bearing * M_PI / 180;
                        const double toLat = lat + miles * std::cos(b) / 60;
                        const double toLon = lon + miles * std::sin(b) / 60 / std::cos(lat * M_PI / 180);
                        const bool clear = land.clear(fresh, toLat, toLon, buffer);
                        EXPECT_EQ(land.clear(measured, toLat, toLon, buffer), clear)
                            << lat << " " << lon << " " << bearing << "° " << miles << " NM, buffer " << buffer;
                        if (share > 1) {
                            EXPECT_FALSE(clear) << lat << " " << lon << " " << bearing << "°";
                        }
                        clearByTheCoast += clear && share < 1 ? 1 : 0;
                    }
        }
    EXPECT_GT(clearByTheCoast, 0);
}

/** A netCDF file with the given scalar tables only. */
QString rlNetcdf(const QTemporaryDir &dir, const std::vector<std::pair<const char *, int>> &scalars)
{
    const QString path = dir.filePath(u"bins.nc"_s);
    int id = 0;
    EXPECT_EQ(nc_create(path.toLocal8Bit().constData(), NC_CLOBBER, &id), NC_NOERR);
    int dim = 0;
    nc_def_dim(id, "Dimension_of_scalar", 1, &dim);
    std::vector<int> vars;
    for (const auto &[name, value] : scalars) {
        int var = 0;
        nc_def_var(id, name, NC_INT, 1, &dim, &var);
        vars.push_back(var);
    }
    nc_enddef(id);
    for (size_t i = 0; i < scalars.size(); ++i)
        nc_put_var_int(id, vars[i], &scalars[i].second);
    nc_close(id);
    return path;
}

TEST(RouterLandTest, AFileThatIsNoBinnedCoastlineIsATypedError)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(u"coast.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("> Shore Bin # 15475, Level 1\n-4.0 47.7\n");
    file.close();
    EXPECT_THROW((void)RouterLand::load(dir.filePath(u"missing.nc"_s)), RouterLandError);
    EXPECT_THROW((void)RouterLand::load(text), RouterLandError);
    EXPECT_THROW((void)RouterLand::load(rlNetcdf(dir, {{"Bin_size_in_minutes", 60}})), RouterLandError);
    // Bins that do not tile the world.
    EXPECT_THROW((void)RouterLand::load(rlNetcdf(dir, {{"Bin_size_in_minutes", 60},
                                                      {"N_bins_in_360_longitude_range", 100},
                                                      {"N_bins_in_180_degree_latitude_range", 180},
                                                      {"N_bins_in_file", 18000},
                                                      {"N_segments_in_file", 0},
                                                      {"N_points_in_file", 0}})),
                 RouterLandError);
}

} // namespace
