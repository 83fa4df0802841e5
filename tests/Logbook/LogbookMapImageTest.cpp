// The route map of the logbook document: its fit and tiles as tables, the tile service's
// address rules, the tile cache against a loopback tile server (whole, empty, partial, refused,
// undecodable, oversized, slow in virtual time, offline over a warm cache) and the drawing read
// back pixel by pixel.

#include "Logbook/LogbookMapImage.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Marks a coordinate that was never fixed. Since NaN compares false with everything, it has to be
// filtered out explicitly before a box is computed.
constexpr double kMapNaN = std::numeric_limits<double>::quiet_NaN();

/** A 256 × 256 JPEG of one colour, as a tile service sends it. */
QByteArray mapTileJpeg(const QColor &colour = QColor(0x60, 0x60, 0x60), QSize size = {256, 256})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The same picture must encode to the same bytes each time, because later tests compare a
    // fetched or cached tile with a fresh call to this helper.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

/** A JPEG whose header announces `width` × `height` over the data of a small one. */
QByteArray mapJpegClaiming(int width, int height)
{
    QByteArray bytes = mapTileJpeg(Qt::gray, {16, 16});
    // FF C0 opens the baseline frame header. After these two bytes come two of length and one of
    // precision, which puts the height at offsets 5 and 6 and the width at 7 and 8, high byte
    // first. 20000 is 0x4E20, written as 4E then 20. The picture data itself stays that of the 16
    // × 16 image.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

// Takes latitude first, then longitude, and passes NaN through untouched so that the tables can
// include broken points.
std::vector<LogbookTracePoint> mapTrace(std::initializer_list<std::pair<double, double>> points)
{
    std::vector<LogbookTracePoint> trace;
    for (const auto &[lat, lng] : points)
        trace.push_back({lat, lng});
    return trace;
}

/** A short outing off Brest: a few miles, fitted at a deep zoom. */
const std::vector<LogbookTracePoint> kBrestTrace = mapTrace({{48.36, -4.55}, {48.34, -4.60}, {48.31, -4.62}});

// --- The fit -----------------------------------------------------------------------------

struct MapFitCase
{
    const char *name;
    // May hold points that are not finite; they must have no influence on the view.
    std::vector<LogbookTracePoint> points;
    std::optional<int> zoom; ///< none: no view
};

class LogbookMapFitTest : public ::testing::TestWithParam<MapFitCase>
{
};

// The frame is 1000 × 1414 with its top 56 % reserved and a margin of 12 % on each side of what is
// left. The points therefore have 760 px across and 1414 × 0.44 × 0.76, about 473 px, down. The
// test rebuilds their box from worldX() and worldY() instead of trusting the view's own account of
// it.
TEST_P(LogbookMapFitTest, PicksTheDeepestZoomThatHoldsThePoints)
{
    const MapFitCase &c = GetParam();
    const auto view = LogbookMapImage::fitView(c.points, 1000, 1414, 0.12, 0.56);
    ASSERT_EQ(view.has_value(), c.zoom.has_value());
    if (!view)
        return;
    EXPECT_EQ(view->zoom, *c.zoom);
    // The finite points' box is centred across the frame and in the band below the reserved top.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const LogbookTracePoint &p : c.points) {
        if (!std::isfinite(p.lat) || !std::isfinite(p.lng))
            continue;
        minX = std::min(minX, LogbookMapImage::worldX(p.lng, view->zoom) - view->originX);
        maxX = std::max(maxX, LogbookMapImage::worldX(p.lng, view->zoom) - view->originX);
        minY = std::min(minY, LogbookMapImage::worldY(p.lat, view->zoom) - view->originY);
        maxY = std::max(maxY, LogbookMapImage::worldY(p.lat, view->zoom) - view->originY);
    }
    // Centres of the free band: 500 across, and 791.84 + 311.08 = 1102.92 down.
    EXPECT_NEAR((minX + maxX) / 2, 500, 1e-6);
    EXPECT_NEAR((minY + maxY) / 2, 1414 * 0.56 + 1414 * 0.44 / 2, 1e-6);
    // Zoom 2 is the floor, so there the box is allowed to overflow its margins: 340° of longitude
    // take 967 px of a world 1024 px wide, more than the 760 available.
    if (view->zoom > 2) {
        EXPECT_LE(maxX - minX, 1000 * 0.76 + 1e-9);
        EXPECT_LE(maxY - minY, 1414 * 0.44 * 0.76 + 1e-9);
    }
}

// At zoom 4 the world is 4096 px wide: 65° take 740 px and fit, 70° take 796 px and drop to zoom
// 3. A single point has no extent and shows the ceiling, 13. In "nanAmongPoints", counting the
// broken point's longitude of 120 would stretch the span to about 125° and give zoom 3. In
// "beyondThePole" both latitudes are held at the limit, which leaves 0.01° of longitude to fit.
INSTANTIATE_TEST_SUITE_P(
    Points, LogbookMapFitTest,
    ::testing::Values(MapFitCase{"empty", {}, std::nullopt},
                      MapFitCase{"onlyNaN", mapTrace({{kMapNaN, 3}, {47, kMapNaN}}), std::nullopt},
                      MapFitCase{"onePoint", mapTrace({{47.5, -3.2}}), 13},
                      MapFitCase{"samePointTwice", mapTrace({{47.5, -3.2}, {47.5, -3.2}}), 13},
                      MapFitCase{"shortOuting", kBrestTrace, 13},
                      MapFitCase{"nanAmongPoints", mapTrace({{48.36, -4.55}, {kMapNaN, 120}, {48.31, -4.62}}), 13},
                      MapFitCase{"ocean", mapTrace({{48, -5}, {40, -70}}), 4},
                      MapFitCase{"atlantic", mapTrace({{48, -5}, {40, -75}}), 3},
                      MapFitCase{"acrossTheWorld", mapTrace({{10, -170}, {10, 170}}), 2},
                      MapFitCase{"beyondThePole", mapTrace({{89.9, 10}, {88, 10.01}}), 13}),
    [](const auto &info) { return std::string(info.param.name); });

// Web Mercator sends the poles to infinity, so latitudes are held at ±85.05112878, where the map
// becomes square. That limit is row 0 of the world, within rounding. At zoom 4 the world is 256 ×
// 16 = 4096 px wide, which puts longitude 0 at 2048.
TEST(LogbookMapGeometryTest, LatitudesBeyondTheLimitAreDrawnAtIt)
{
    EXPECT_DOUBLE_EQ(LogbookMapImage::worldY(89.9, 5), LogbookMapImage::worldY(85.05112878, 5));
    EXPECT_DOUBLE_EQ(LogbookMapImage::worldY(-90, 5), LogbookMapImage::worldY(-85.05112878, 5));
    EXPECT_NEAR(LogbookMapImage::worldY(85.05112878, 3), 0, 1e-3);
    EXPECT_DOUBLE_EQ(LogbookMapImage::worldX(-180, 4), 0);
    EXPECT_DOUBLE_EQ(LogbookMapImage::worldX(0, 4), 2048);
}

// --- The tiles ---------------------------------------------------------------------------

struct MapTilesCase
{
    const char *name;
    // Zoom, then the world pixel at the frame's top-left corner, then the frame's width and
    // height. The origin may be negative or lie past the world's edge.
    LogbookMapView view;
    int columns;
    int rows;
    // Column as drawn, row, zoom, and the column wrapped into the world, which is the one used for
    // fetching.
    LogbookMapImage::Tile first;
    LogbookMapImage::Tile last;
};

class LogbookMapTilesTest : public ::testing::TestWithParam<MapTilesCase>
{
};

TEST_P(LogbookMapTilesTest, CoverTheFrameRowByRowWithinTheWorld)
{
    const MapTilesCase &c = GetParam();
    const auto tiles = LogbookMapImage::tiles(c.view);
    ASSERT_EQ(int(tiles.size()), c.columns * c.rows);
    // front() and back() need at least one tile, and a frame wholly outside the world has none.
    if (tiles.empty())
        return;
    EXPECT_EQ(tiles.front(), c.first);
    EXPECT_EQ(tiles.back(), c.last);
    for (size_t i = 1; i < tiles.size(); ++i) // rows from the top, each from the left
        EXPECT_TRUE(tiles[i - 1].y < tiles[i].y || (tiles[i - 1].y == tiles[i].y && tiles[i - 1].x + 1 == tiles[i].x));
}

// Columns run from floor(originX / 256) to the one holding the last pixel. For "exportFrame",
// 25800 / 256 is 100.8 and 26800 / 256 is 104.7, so columns 100 to 104, five of them. The aligned
// frame starts one pixel into column 100 and needs just four. At zoom 3 there are 8 columns, so
// column -2 is fetched as 6. Rows do not wrap: they are cut at the world's top and bottom, and at
// zoom 2, 1024 px high, a frame starting at 1034 gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Views, LogbookMapTilesTest,
    ::testing::Values(
        // An export frame: at most 5 × 7 tiles.
        MapTilesCase{"exportFrame", {10, 25800, 77000, 1000, 1414}, 5, 7, {100, 300, 10, 100}, {104, 306, 10, 104}},
        MapTilesCase{"alignedFrame", {10, 256 * 100 + 1, 256 * 300 + 1, 1000, 1414}, 4, 6, {100, 300, 10, 100}, {103, 305, 10, 103}},
        // Left of column 0: fetched under their wrapped column, drawn at their place.
        MapTilesCase{"acrossTheAntimeridian", {3, -300, 100, 1000, 1414}, 5, 6, {-2, 0, 3, 6}, {2, 5, 3, 2}},
        // Rows above row 0 are never asked for.
        MapTilesCase{"aboveTheTop", {13, 256 * 50, -1000, 1000, 1414}, 4, 2, {50, 0, 13, 50}, {53, 1, 13, 53}},
        MapTilesCase{"belowTheBottom", {2, 0, 1024 + 10, 1000, 1414}, 0, 0, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Column -2 at zoom 3 is the same picture as column 6. Naming the file and the address by the
// wrapped column lets both places share one cached file. The order is zoom, row, column in both,
// row before column.
TEST(LogbookMapGeometryTest, TilesAreNamedAndAddressedByRowThenWrappedColumn)
{
    const LogbookMapImage::Tile tile{-2, 5, 3, 6};
    EXPECT_EQ(tile.cacheName(), u"3-5-6.jpg"_s);
    const auto url = LogbookMapImage::tileURL(tile, LogbookTileSource::standard());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), u"https"_s);
    EXPECT_EQ(url->path(), u"/ArcGIS/rest/services/Canvas/World_Light_Gray_Base/MapServer/tile/3/5/6"_s);
}

// --- The tile service setting --------------------------------------------------------------

struct MapSourceCase
{
    const char *name;
    // A null string means the key is left out of the settings, which is not the same as storing an
    // empty one.
    QString url;
    QString credit;
    QString expectedBase; ///< the public service's when the address is refused
    QString expectedCredit;
};

class LogbookTileSourceTest : public ::testing::TestWithParam<MapSourceCase>
{
};

// Each case writes its settings to an INI file in a temporary folder, so the user's own settings
// are neither read nor changed. The folder is declared first and therefore outlives the QSettings
// object that may still write into it.
TEST_P(LogbookTileSourceTest, TakesHttpsOrLoopbackHttpWithItsOwnCredit)
{
    const MapSourceCase &c = GetParam();
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    if (!c.url.isNull())
        settings.setValue(QString::fromUtf16(LogbookTileSource::kURLKey), c.url);
    if (!c.credit.isNull())
        settings.setValue(QString::fromUtf16(LogbookTileSource::kCreditKey), c.credit);
    const LogbookTileSource source = LogbookTileSource::fromSettings(settings);
    EXPECT_EQ(source.base.toString(), c.expectedBase);
    EXPECT_EQ(source.credit, c.expectedCredit);
}

const QString kMapPublicBase = u"https://services.arcgisonline.com"_s;
const QString kMapPublicCredit = u"Fond de carte © Esri"_s;

// Of an accepted address, the scheme, host and port are kept; path and query are dropped. Plain
// http passes for the loopback address only, not for a private network or a host name. A refused
// address takes its credit down with it: the public service then appears under its own credit,
// never under "Démo".
INSTANTIATE_TEST_SUITE_P(
    Settings, LogbookTileSourceTest,
    ::testing::Values(
        MapSourceCase{"unset", {}, {}, kMapPublicBase, kMapPublicCredit},
        MapSourceCase{"httpsHost", u"https://tiles.example.org/any/path?q=1"_s, u"Fond de carte : Exemple"_s,
                      u"https://tiles.example.org"_s, u"Fond de carte : Exemple"_s},
        // Another provider's tiles never carry the public service's credit.
        MapSourceCase{"httpsWithoutCredit", u"https://tiles.example.org"_s, {}, u"https://tiles.example.org"_s, u""_s},
        MapSourceCase{"loopbackHttp", u"http://127.0.0.1:8123"_s, u"Démo"_s, u"http://127.0.0.1:8123"_s, u"Démo"_s},
        MapSourceCase{"privateHttp", u"http://192.168.1.20:8123"_s, u"Démo"_s, kMapPublicBase, kMapPublicCredit},
        MapSourceCase{"namedHttp", u"http://tiles.example.org"_s, u"Démo"_s, kMapPublicBase, kMapPublicCredit},
        MapSourceCase{"otherScheme", u"ftp://127.0.0.1"_s, u"Démo"_s, kMapPublicBase, kMapPublicCredit},
        MapSourceCase{"withCredentials", u"https://user:pw@tiles.example.org"_s, u"Démo"_s, kMapPublicBase,
                      kMapPublicCredit}),
    [](const auto &info) { return std::string(info.param.name); });

// --- What a tile may be ------------------------------------------------------------------

struct MapBodyCase
{
    const char *name;
    QByteArray body;
    bool usable;
};

class LogbookMapTileBodyTest : public ::testing::TestWithParam<MapBodyCase>
{
};

// decodeTile() is the gate for what comes from the network or the disk: a body it refuses is
// neither drawn nor kept in the cache.
TEST_P(LogbookMapTileBodyTest, OnlyA256PixelPictureIsATile)
{
    EXPECT_EQ(LogbookMapImage::decodeTile(GetParam().body).has_value(), GetParam().usable);
}

// The format may be JPEG or PNG, but the size must be exactly 256 × 256. "hugeClaim" would need
// 1.6 GB at four bytes a pixel if its header were believed. "overOneMebibyte" begins with a valid
// tile followed by 1 MiB of zeros, so its length is the reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, LogbookMapTileBodyTest,
    ::testing::Values(MapBodyCase{"jpeg", mapTileJpeg(), true},
                      MapBodyCase{"png", [] {
                                      // The picture is built and encoded by a lambda called on the
                                      // spot, so the table holds finished bytes.
                                      QImage image(256, 256, QImage::Format_RGB32);
                                      image.fill(Qt::gray);
                                      QByteArray bytes;
                                      QBuffer buffer(&bytes);
                                      buffer.open(QIODevice::WriteOnly);
                                      image.save(&buffer, "PNG");
                                      return bytes;
                                  }(), true},
                      MapBodyCase{"empty", {}, false},
                      MapBodyCase{"html", "<html><body>Service indisponible</body></html>", false},
                      MapBodyCase{"otherSize", mapTileJpeg(Qt::gray, {512, 512}), false},
                      MapBodyCase{"hugeClaim", mapJpegClaiming(20000, 20000), false},
                      MapBodyCase{"truncated", mapTileJpeg().left(40), false},
                      MapBodyCase{"overOneMebibyte", mapTileJpeg() + QByteArray(1 << 20, '\0'), false}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Against a tile server -----------------------------------------------------------------

/** How the loopback tile server answers a tile. */
enum class MapServe
{
    All,
    None, ///< the server is gone: nothing listens
    Some, ///< every other tile, the rest 404
    NotFound,
    ServerError,
    Garbage, ///< 200 with an HTML page
    Huge, ///< 200 announcing 50 MB
    Slow, ///< answers after 20 s
    WarmCacheOffline, ///< every tile cached by an earlier render, then the server is gone
};

struct MapServerCase
{
    const char *name;
    MapServe serve;
    // Share of the frame's tiles that were drawn, from 0 to 1.
    double coverage;
    // This flag and the next each switch on a check of the cache folder; false means the check is
    // skipped, not that the opposite is expected.
    bool allCached;
    bool noneCached;
};

// Joins a scripted server, a client and a cache folder under virtual time. A test sets `serve`,
// then hands services() to the code under test; answer() reads `serve` again at each request, so a
// test can change the server's behaviour between two renders.
class LogbookMapServerTest : public ::testing::TestWithParam<MapServerCase>
{
protected:
    void SetUp() override
    {
        // The folder is named after the process, so the tests of one run share it. Clearing it
        // first gives each test a cold cache, without which a tile left by an earlier test would
        // hide a missing request.
        QDir(folder()).removeRecursively();
        server.setResponder([this](const RecordedRequest &request) { return answer(request); });
    }

    [[nodiscard]] QString folder() const { return QDir::temp().filePath(u"plk-map-tiles-"_s + QString::number(QCoreApplication::applicationPid())); }

    [[nodiscard]] LogbookMapImage::Services services(bool reachable = true)
    {
        // An unreachable service is an address where nothing listens. The scripted server itself
        // keeps running, which lets a test count its requests and show that none arrived.
        const QUrl base = reachable ? server.baseUrl() : closedLoopbackUrl();
        return {&client, folder(), {base, u"Démo"_s}};
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        // Counts from 1, so with MapServe::Some the first, third and later odd requests get a tile
        // and the even ones a 404.
        const int index = ++answered;
        switch (serve) {
        case MapServe::All:
        // Must answer with real tiles: the first render fills the cache through this server before
        // the second one is pointed at the closed address.
        case MapServe::WarmCacheOffline:
        case MapServe::None:
            return tileReply();
        case MapServe::Some:
            return index % 2 ? tileReply() : ScriptedReply::json(404, "{}");
        case MapServe::NotFound:
            return ScriptedReply::json(404, "{}");
        case MapServe::ServerError:
            return ScriptedReply::json(500, R"({"error":"panne"})");
        case MapServe::Garbage: {
            ScriptedReply reply;
            reply.headers = {{"Content-Type", "text/html"}};
            reply.body = "<html><body>Bienvenue</body></html>";
            return reply;
        }
        case MapServe::Huge:
            // Sends 4096 bytes under an announced length of 50 MB, so the tile must be given up
            // without waiting for, or storing, the rest.
            return ScriptedReply::cutOff(200, QByteArray(4096, 'x'), 50'000'000);
        case MapServe::Slow: {
            ScriptedReply reply = tileReply();
            // Longer than the 15 s a tile is allowed. The delay runs on the virtual clock, so the
            // test does not really wait.
            reply.delay = std::chrono::seconds(20);
            return reply;
        }
        }
        Q_UNUSED(request);
        // Reached by no listed value; it gives the function a return on the path after the switch.
        return tileReply();
    }

    static ScriptedReply tileReply()
    {
        ScriptedReply reply;
        reply.headers = {{"Content-Type", "image/jpeg"}};
        reply.body = mapTileJpeg();
        return reply;
    }

    [[nodiscard]] int cachedFiles() const
    {
        // A folder that was never created lists nothing, so this gives 0 instead of failing.
        return int(QDir(folder()).entryList(QDir::Files).size());
    }

    // Declared before the client and the server because both take Clock::shared() while they are
    // built. Members are built in order and destroyed in reverse, so the virtual time is in place
    // before them and outlasts them.
    TestAsync::VirtualTime time;
    APIClient client{Clock::shared()};
    ScriptedHttpServer server{Clock::shared()};
    MapServe serve = MapServe::All;
    int answered = 0;
};

TEST_P(LogbookMapServerTest, DrawsWhatItCouldHaveAndCachesOnlyTiles)
{
    const MapServerCase &c = GetParam();
    serve = c.serve;
    // Gives the number of tiles render() should ask for. The 0.12 margin and 0.56 top have to
    // match what render() uses, or the counts below no longer agree.
    const auto view = LogbookMapImage::fitView(kBrestTrace, 1000, 1414, 0.12, 0.56);
    ASSERT_TRUE(view);
    const int needed = int(LogbookMapImage::tiles(*view).size());
    ASSERT_GT(needed, 0);
    // A frame of 1000 × 1414 touches at most 5 × 7 tiles.
    ASSERT_LE(needed, 35);

    // Fills the cache from the live server first. Full coverage is asserted here because a single
    // missing tile would make the offline render fail for the wrong reason.
    if (c.serve == MapServe::WarmCacheOffline) {
        const auto warm = TestAsync::await(LogbookMapImage::render(kBrestTrace, {}, 1000, 1414, 0.56, services()));
        ASSERT_TRUE(warm);
        ASSERT_DOUBLE_EQ(warm->coverage, 1);
    }
    const bool reachable = c.serve != MapServe::None && c.serve != MapServe::WarmCacheOffline;
    // Requests made while warming the cache are subtracted, so that only those of the render under
    // test are counted.
    const int askedBefore = int(server.requests().size());
    auto rendering = LogbookMapImage::render(kBrestTrace, {}, 1000, 1414, 0.56, services(reachable));
    std::optional<LogbookMapImage::Rendered> rendered;
    if (c.serve == MapServe::Slow) {
        // The outer optional says whether the render has finished, the inner one is its result,
        // which may itself be empty. It is shared because the coroutine writes to it while the
        // test polls it.
        auto outcome = std::make_shared<std::optional<std::optional<LogbookMapImage::Rendered>>>();
        // The lambda captures nothing and receives the task and the result as parameters.
        // Parameters are kept in the coroutine's frame, whereas captures would vanish with the
        // temporary lambda at the first suspension.
        [](QCoro::Task<std::optional<LogbookMapImage::Rendered>> task, auto into) -> QCoro::Task<> {
            *into = co_await std::move(task);
        }(std::move(rendering), outcome);
        // Each tile reads the cache on a worker before it asks: its 15 s start only once every
        // fetch has armed its limit (one timer each, beside the server's one per request held).
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            return !server.requests().isEmpty()
                   && time.clock().pendingTimers() >= needed + int(server.requests().size());
        }));
        // 14.9 s pass without a result, then 0.2 s more cross the 15 s limit. Stopping on both
        // sides of it shows that the wait is neither cut short nor left to run until the server's
        // 20 s.
        time.advance(std::chrono::milliseconds(14'900));
        TestAsync::spin();
        EXPECT_FALSE(outcome->has_value()) << "a tile is given its 15 s";
        time.advance(std::chrono::milliseconds(200));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->has_value(); }));
        rendered = **outcome;
    } else {
        rendered = TestAsync::await(std::move(rendering));
    }
    // A map is still returned when no tile could be had: the route is drawn on the plain
    // background and coverage says 0. Failed tiles do not make the render fail.
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->image.size(), QSize(1000, 1414));
    EXPECT_DOUBLE_EQ(rendered->coverage, c.coverage);
    if (c.serve == MapServe::WarmCacheOffline) {
        EXPECT_EQ(int(server.requests().size()), askedBefore) << "a cached tile is never asked for again";
    } else if (reachable && c.serve != MapServe::Slow && c.serve != MapServe::Huge) {
        // The count proves that a refused tile is not retried within a render. It is left out for
        // slow and oversized replies, which end in an aborted request.
        EXPECT_EQ(int(server.requests().size()) - askedBefore, needed) << "every tile is asked for once";
    }
    if (c.allCached) {
        EXPECT_EQ(cachedFiles(), needed);
    }
    if (c.noneCached) {
        EXPECT_EQ(cachedFiles(), 0);
    }
    if (reachable && !server.requests().isEmpty()) {
        // Looks at the last request as a sample: it carries the application's User-Agent, asks for
        // zoom 13, the level chosen for this short outing, and sends no cookie.
        const RecordedRequest &request = server.requests().constLast();
        EXPECT_EQ(request.header("User-Agent"), AppConfig::userAgent().toUtf8());
        EXPECT_TRUE(request.target.startsWith("/ArcGIS/rest/services/Canvas/World_Light_Gray_Base/MapServer/tile/13/"));
        EXPECT_TRUE(request.header("Cookie").isEmpty());
    }
}

// The failures all expect an empty cache, since a stored error page would be taken for a tile next
// time. MapServe::Some is not in the table because its coverage depends on the number of tiles; it
// has a test of its own.
INSTANTIATE_TEST_SUITE_P(
    Replies, LogbookMapServerTest,
    ::testing::Values(MapServerCase{"allTiles", MapServe::All, 1.0, true, false},
                      MapServerCase{"serverGone", MapServe::None, 0.0, false, true},
                      MapServerCase{"notFound", MapServe::NotFound, 0.0, false, true},
                      MapServerCase{"serverError", MapServe::ServerError, 0.0, false, true},
                      MapServerCase{"htmlPage", MapServe::Garbage, 0.0, false, true},
                      MapServerCase{"fiftyMegabytes", MapServe::Huge, 0.0, false, true},
                      MapServerCase{"slowerThanTheLimit", MapServe::Slow, 0.0, false, true},
                      MapServerCase{"warmCacheOffline", MapServe::WarmCacheOffline, 1.0, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookMapServerTest, SomeTilesMissingGiveTheirShare)
{
    serve = MapServe::Some;
    const auto view = LogbookMapImage::fitView(kBrestTrace, 1000, 1414, 0.12, 0.56);
    const int needed = int(LogbookMapImage::tiles(*view).size());
    const auto rendered = TestAsync::await(LogbookMapImage::render(kBrestTrace, {}, 1000, 1414, 0.56, services()));
    ASSERT_TRUE(rendered);
    EXPECT_GT(rendered->coverage, 0);
    EXPECT_LT(rendered->coverage, 1);
    const int cached = cachedFiles();
    // Coverage and cache must tell the same story: the share drawn, times the tiles needed, is the
    // number of files kept. lround() absorbs the division's rounding error.
    EXPECT_EQ(cached, int(std::lround(rendered->coverage * needed)));
    // The tiles refused are asked again by the next render, the cached ones are not.
    const int askedBefore = int(server.requests().size());
    serve = MapServe::All;
    const auto again = TestAsync::await(LogbookMapImage::render(kBrestTrace, {}, 1000, 1414, 0.56, services()));
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->coverage, 1);
    // Full coverage from needed - cached requests shows both halves at once: the cached tiles came
    // from the disk, and an earlier 404 was not remembered.
    EXPECT_EQ(int(server.requests().size()) - askedBefore, needed - cached);
}

TEST_F(LogbookMapServerTest, ACachedFileThatDoesNotDecodeIsFetchedAgainAndReplaced)
{
    const LogbookMapImage::Tile tile{4032, 2834, 13, 4032};
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString path = QDir(folder()).filePath(tile.cacheName());
    {
        // The first 100 bytes of a tile imitate a write that was interrupted. The inner block
        // closes the file, and so flushes it, before tileData() reads it.
        QFile torn(path);
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        torn.write(mapTileJpeg().left(100));
    }
    const auto data = TestAsync::await(LogbookMapImage::tileData(tile, services()));
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, mapTileJpeg());
    // One request shows that the broken file was noticed and not served. The bytes read back from
    // the disk next must be the whole tile in its place.
    EXPECT_EQ(server.requests().size(), 1);
    QFile replaced(path);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), mapTileJpeg());
    // The cached file must not be readable by the group or by others, as the tiles show where the
    // vessel has been.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // Whole now: the next use reads the disk only.
    EXPECT_TRUE(TestAsync::await(LogbookMapImage::tileData(tile, services(false))));
    // Still one request, and the services passed just above point at a closed address, so the tile
    // can only have come from the file.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(LogbookMapServerTest, ACacheFolderThatCannotBeWrittenStillDraws)
{
    {
        QFile blocker(folder());
        // With a plain file at that path the folder cannot be created, so every attempt to store a
        // tile fails. The cache is a convenience: full coverage is expected all the same.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    }
    const auto rendered = TestAsync::await(LogbookMapImage::render(kBrestTrace, {}, 1000, 1414, 0.56, services()));
    ASSERT_TRUE(rendered);
    EXPECT_DOUBLE_EQ(rendered->coverage, 1);
    // Removed here because SetUp() clears a folder and would leave a plain file in place, which
    // would then block the cache of the tests that follow.
    QFile::remove(folder());
}

TEST_F(LogbookMapServerTest, PrefetchBringsTheExportFrameOneTileAtATimeUntilCancelled)
{
    CancelToken cancel;
    int seen = 0;
    server.setResponder([&](const RecordedRequest &) {
        // Cancels while the third request is being answered. Had the tiles been requested in
        // parallel, more than three requests would have arrived by then; exactly three proves they
        // go one at a time.
        if (++seen == 3)
            cancel.cancel();
        return tileReply();
    });
    TestAsync::await(LogbookMapImage::prefetch(kBrestTrace, services(), cancel));
    // The third reply is dropped with its cancelled request, and nothing is asked after it.
    EXPECT_EQ(server.requests().size(), 3);
    // Tiles finished before the cancellation stay in the cache, so a later prefetch or export can
    // use them.
    EXPECT_EQ(cachedFiles(), 2);

    serve = MapServe::All;
    // Puts the fixture's responder back in place of the one that cancels, so that the second
    // prefetch can run to its end.
    server.setResponder([this](const RecordedRequest &request) { return answer(request); });
    TestAsync::await(LogbookMapImage::prefetch(kBrestTrace, services()));
    const auto view = LogbookMapImage::fitView(kBrestTrace, 1000, 1414, 0.12, 0.56);
    // Prefetch must bring exactly the tiles of the export's frame, so the count is taken from the
    // same fit as a render of this trace.
    EXPECT_EQ(cachedFiles(), int(LogbookMapImage::tiles(*view).size()));
    // Nothing to fit, nothing asked.
    const int asked = int(server.requests().size());
    TestAsync::await(LogbookMapImage::prefetch(mapTrace({{kMapNaN, 1}}), services()));
    EXPECT_EQ(int(server.requests().size()), asked);
}

TEST_F(LogbookMapServerTest, WithoutAFinitePointThereIsNoMap)
{
    // No finite point in the trace or the markers means no view and hence no picture. This differs
    // from a render whose tiles all failed, which still returns one. It is decided before any
    // request goes out.
    EXPECT_FALSE(TestAsync::await(LogbookMapImage::render({}, {}, 1000, 1414, 0.56, services())));
    LogbookMapMarker lost;
    lost.lat = kMapNaN;
    lost.lng = 3;
    EXPECT_FALSE(TestAsync::await(LogbookMapImage::render(mapTrace({{kMapNaN, kMapNaN}}), {lost}, 1000, 1414, 0.56, services())));
    EXPECT_TRUE(server.requests().isEmpty());
}

// --- The drawing ---------------------------------------------------------------------------

QColor mapPixel(const QImage &image, QPointF at)
{
    // Rounds to the nearest pixel, since projected places fall between pixels.
    return image.pixelColor(int(std::lround(at.x())), int(std::lround(at.y())));
}

// Where a position lands in the frame: its world pixel at the view's zoom less the frame's origin.
// The drawing tests use it to find the dots without repeating their coordinates by hand.
QPointF mapPlace(const LogbookMapView &view, double lat, double lng)
{
    return {LogbookMapImage::worldX(lng, view.zoom) - view.originX, LogbookMapImage::worldY(lat, view.zoom) - view.originY};
}

TEST(LogbookMapDrawTest, LayersFromTheBackgroundToTheCredit)
{
    // A boat by the top of the world: the rows above row 0 keep the background.
    const auto trace = mapTrace({{84.9, 10}, {84.8, 10.5}, {84.7, 11}});
    // Two markers that differ in emphasis: the first is emphasised and has no symbol, the second
    // is plain and carries one.
    LogbookMapMarker mob{84.85, 10.2, u"#b91c1c"_s, std::nullopt, true};
    LogbookMapMarker note{84.75, 10.8, u"#2563eb"_s, u"flag.fill"_s, false};
    auto points = trace;
    // The markers join the trace in the fit, so that their dots fall inside the frame where pixels
    // can be read.
    points.push_back({mob.lat, mob.lng});
    points.push_back({note.lat, note.lng});
    const auto view = LogbookMapImage::fitView(points, 1000, 1414, 0.12, 0.56);
    ASSERT_TRUE(view);
    // The frame has to straddle the world's top edge: a negative origin leaves a strip above row
    // 0, and one greater than -1414 still brings tiles into view. Otherwise the background and
    // tile checks below would not look at what they claim to.
    ASSERT_GT(view->originY, -1414) << "the frame must reach into the world";
    ASSERT_LT(view->originY, 0);
    std::vector<std::pair<LogbookMapImage::Tile, QImage>> tiles;
    QImage dark(256, 256, QImage::Format_RGB32);
    // A dark grey that differs from the background, the dots and the credit box, so that each
    // pixel read tells which layer is on top.
    dark.fill(QColor(0x40, 0x40, 0x40));
    for (const auto &tile : LogbookMapImage::tiles(*view))
        tiles.emplace_back(tile, dark);

    const auto image = LogbookMapImage::draw(*view, tiles, trace, {mob, note}, u"Démo"_s);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(1000, 1414));
    // Row 3 lies above the world, where no tile exists and the background shows. The next check
    // reads 20 px below the world's top edge, inside the first row of tiles.
    EXPECT_EQ(image->pixelColor(500, 3), QColor(0xe9, 0xee, 0xf2)) << "above row 0";
    EXPECT_EQ(image->pixelColor(500, int(-view->originY) + 20), QColor(0x40, 0x40, 0x40)) << "a tile";
    EXPECT_EQ(mapPixel(*image, mapPlace(*view, 84.9, 10)), QColor(0x10, 0xb9, 0x81)) << "start dot";
    EXPECT_EQ(mapPixel(*image, mapPlace(*view, 84.7, 11)), QColor(0xf9, 0x73, 0x16)) << "end dot";
    // At 14 px from the centre the emphasised dot is still filled; a plain one is in its outline there.
    const QPointF mobAt = mapPlace(*view, mob.lat, mob.lng);
    EXPECT_EQ(mapPixel(*image, mobAt + QPointF(14, 0)), QColor(0xb9, 0x1c, 0x1c));
    const QPointF noteAt = mapPlace(*view, note.lat, note.lng);
    // The plain dot is tested nearer its centre, at 9 px, where its fill still shows; at 14 px it
    // must have another colour.
    EXPECT_EQ(mapPixel(*image, noteAt + QPointF(9, 0)), QColor(0x25, 0x63, 0xeb));
    EXPECT_NE(mapPixel(*image, noteAt + QPointF(14, 0)), QColor(0x25, 0x63, 0xeb));
    // The credit box: white at 0.8 over the tiles, in the bottom-right corner only.
    const QColor box = image->pixelColor(999, 1413);
    // White at 0.8 over 0x40 grey is 204 + 12.8, about 217. A tolerance of 2 allows for rounding
    // in the blend.
    EXPECT_NEAR(box.red(), 0.8 * 255 + 0.2 * 0x40, 2);
    // A short credit gets the minimum box of 150 px, which starts at column 850; column 849 must
    // still be bare tile.
    EXPECT_EQ(image->pixelColor(1000 - 151, 1413), QColor(0x40, 0x40, 0x40));
    bool inked = false;
    // Searches the area of the text for one pixel clearly darker than the box, which is about 217.
    // Fonts vary between machines, so no exact pixel or shape is expected.
    for (int x = 860; x < 1000 && !inked; ++x)
        for (int y = 1392; y < 1406 && !inked; ++y)
            inked = image->pixelColor(x, y).red() < 150;
    EXPECT_TRUE(inked) << "the credit is written in the box";

    // Without a credit there is no box.
    const auto bare = LogbookMapImage::draw(*view, tiles, trace, {}, {});
    ASSERT_TRUE(bare);
    // The same corner pixel that was nearly white above is plain tile again.
    EXPECT_EQ(bare->pixelColor(999, 1413), QColor(0x40, 0x40, 0x40));
}

TEST(LogbookMapDrawTest, TheCreditStaysWithinItsBox)
{
    const auto trace = mapTrace({{47.5, -3.2}, {47.6, -3.1}});
    const auto view = LogbookMapImage::fitView(trace, 1000, 1414, 0.12, 0.56);
    ASSERT_TRUE(view);
    std::vector<std::pair<LogbookMapImage::Tile, QImage>> tiles;
    QImage dark(256, 256, QImage::Format_RGB32);
    dark.fill(QColor(0x40, 0x40, 0x40));
    for (const auto &tile : LogbookMapImage::tiles(*view))
        tiles.emplace_back(tile, dark);
    // A usual credit, a long one, and 400 wide letters that cannot fit across the frame at a
    // normal size. All three must leave ink, and the ink must stay inside the box.
    for (const QString &credit : {LogbookTileSource::kDefaultCredit,
                                  u"Fond de carte © les contributeurs d’OpenStreetMap, tuiles du club nautique"_s,
                                  QString(400, u'W')}) {
        const auto image = LogbookMapImage::draw(*view, tiles, trace, {}, credit);
        ASSERT_TRUE(image);
        // The ink's first and last columns, then the box's left edge on its bottom row, clear of ink.
        int ink = 1000;
        int inkEnd = -1;
        for (int y = 1414 - 26; y < 1414; ++y)
            for (int x = 0; x < 1000; ++x)
                if (image->pixelColor(x, y).red() < 0x60 && image->pixelColor(x, y) != QColor(0x40, 0x40, 0x40)) {
                    ink = std::min(ink, x);
                    inkEnd = std::max(inkEnd, x);
                }
        ASSERT_LT(ink, 1000) << qPrintable(credit);
        EXPECT_LE(inkEnd, 1000 - 5) << qPrintable(credit) << ": the credit ends inside its box";
        // Walks left along the bottom row from the corner until the next pixel is bare tile, which
        // gives the box's first column. That row lies below the letters, so they cannot end the
        // walk early.
        int edge = 999;
        while (edge > 0 && image->pixelColor(edge - 1, 1413) != QColor(0x40, 0x40, 0x40))
            --edge;
        // The padding is checked on both sides: at least 4 px before the first ink, and the last
        // ink no further right than column 995. A clipped or overflowing credit would break one of
        // them.
        EXPECT_GE(ink - edge, 4) << qPrintable(credit) << ": the credit starts inside its box";
        EXPECT_GE(1000 - edge, 150) << qPrintable(credit);
    }
}

TEST(LogbookMapDrawTest, OnePointHasNoLineNorEnds)
{
    const auto trace = mapTrace({{47.5, -3.2}});
    const auto view = LogbookMapImage::fitView(trace, 1000, 1414, 0.12, 0.56);
    ASSERT_TRUE(view);
    const auto image = LogbookMapImage::draw(*view, {}, trace, {}, {});
    ASSERT_TRUE(image);
    // A lone point sits at the middle of the free band, 0.56 + 0.44 / 2 = 0.78 of the height. No
    // tiles are given, so finding the background there shows that neither a line nor a start or
    // end dot was drawn over it.
    EXPECT_EQ(image->pixelColor(500, int(1414 * 0.78)), QColor(0xe9, 0xee, 0xf2));
}

TEST(LogbookMapDrawTest, AHundredThousandPointsAcrossTheAntimeridianDraw)
{
    std::vector<LogbookTracePoint> trace;
    // Latitude climbs from -30 to just under 30 while longitude flips between 179.9 and -179.9 at
    // each step, so every segment crosses the full width of the frame. It is a heavy case for the
    // line drawing.
    for (int i = 0; i < 100'000; ++i)
        trace.push_back({-30 + 60.0 * i / 100'000, i % 2 ? 179.9 : -179.9});
    // A gap in the middle of the trace must not spoil the fit or stop the drawing.
    trace[500].lat = kMapNaN;
    const auto view = LogbookMapImage::fitView(trace, 1000, 1414, 0.12, 0.56);
    ASSERT_TRUE(view);
    // The longitudes span 359.8°, about 1023 px at zoom 2. That exceeds the 760 px available, but
    // the zoom goes no lower.
    EXPECT_EQ(view->zoom, 2);
    const auto image = LogbookMapImage::draw(*view, {}, trace, {}, {});
    ASSERT_TRUE(image);
}

} // namespace
