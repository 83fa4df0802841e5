/*
 * Turns a trace and a set of markers into a route map picture, and fills the tile cache that
 * picture draws from. A frame is first fitted to the finite points, which fixes the zoom and the
 * frame's corner in world pixels; the tiles under it are listed, had from disk or the network, and
 * painted below the line, dots and credit. Fitting, tile listing and drawing share one projection,
 * which is why tiles and trace line up. A tile that cannot be had is reported as none all the way
 * up, while cancellation becomes an exception only in the public coroutines that return a result.
 */
#include "Logbook/LogbookMapImage.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"
#include "Core/StorageRoot.h"
#include "Logbook/LogbookCG.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QHostAddress>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMapMaxZoom = 13;
constexpr int kMapMinTestedZoom = 3;
// Taken without a fit test, so a very wide trace can run past the padding, or past the frame, at
// this zoom.
constexpr int kMapFallbackZoom = 2;
/** Trace points nearer than this to the last one drawn add nothing to the line. */
constexpr double kMapTraceStepPx = 0.5;

const QString kMapStandardHost = QStringLiteral("services.arcgisonline.com");

// Used for the fit as well as for the drawing, so a point left out of the box is also left out of
// the picture.
bool isFinitePoint(double lat, double lng)
{
    return std::isfinite(lat) && std::isfinite(lng);
}

QColor mapColor(const QString &hex, double alpha = 1.0)
{
    return LogbookCG::color(hex, alpha);
}

/** A filled dot with a white outline. */
void mapDot(QPainter &painter, QPointF centre, double radius, const QColor &fill)
{
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

/** Reads and checks a cached tile on a worker; none when missing or not a usable picture. */
std::optional<std::pair<QByteArray, QImage>> readCachedTile(const QString &path)
{
    auto bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    auto image = LogbookMapImage::decodeTile(*bytes);
    if (!image)
        return std::nullopt;
    return std::pair{std::move(*bytes), std::move(*image)};
}

/**
 * The tile's bytes and picture, from the cache or the service; a fetched tile that decodes
 * replaces whatever the cache held. Never throws: a cancelled fetch gives none.
 */
QCoro::Task<std::optional<std::pair<QByteArray, QImage>>> fetchMapTile(LogbookMapImage::Tile tile,
                                                                       LogbookMapImage::Services services,
                                                                       CancelToken cancel)
{
    // An empty folder gives an empty path, which turns off both the cache read here and the write
    // after the fetch.
    const QString path = services.cacheFolder.isEmpty() ? QString()
                                                        : QDir(services.cacheFolder).filePath(tile.cacheName());
    if (!path.isEmpty()) {
        QCoro::Task<std::optional<std::pair<QByteArray, QImage>>> reading =
            PoolWork::run([path] { return readCachedTile(path); });
        auto cached = co_await std::move(reading);
        if (cached)
            co_return cached;
    }
    // Tested only after the cache read: a tile found on disk is returned even when the token has
    // fired, but no request starts for a cancelled one.
    if (cancel.isCancelled())
        co_return std::nullopt;
    const auto url = LogbookMapImage::tileURL(tile, services.source);
    if (!url || !services.client)
        co_return std::nullopt;
    APIClient::Request request;
    request.request = QNetworkRequest(*url);
    request.request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    request.method = "GET";
    request.timeout = LogbookMapImage::kTileTimeout;
    request.bodyLimit = LogbookMapImage::kTileByteLimit;
    APIClient::Reply reply;
    try {
        reply = co_await services.client->relay(std::move(request), cancel);
    } catch (...) {
        co_return std::nullopt; // offline, time-out, too large or cancelled: the square stays empty
    }
    if (reply.status != 200 || cancel.isCancelled())
        co_return std::nullopt;
    // Decoding comes before writing so that a 200 reply that is no tile, such as an HTML page,
    // never lands in the cache. The lambda owns its copies of the path and body because it runs on
    // a worker.
    QCoro::Task<std::optional<QImage>> checking = PoolWork::run([path, body = reply.body] {
        auto image = LogbookMapImage::decodeTile(body);
        if (image && !path.isEmpty())
            (void)AtomicFile::write(path, body); // a cache that cannot be written only costs a later fetch
        return image;
    });
    auto image = co_await std::move(checking);
    if (!image)
        co_return std::nullopt;
    // The body can be moved out here because the worker was given its own copy.
    co_return std::pair{std::move(reply.body), std::move(*image)};
}

} // namespace

LogbookTileSource LogbookTileSource::standard()
{
    QUrl base;
    base.setScheme(QStringLiteral("https"));
    base.setHost(kMapStandardHost);
    return {base, kDefaultCredit};
}

std::optional<QUrl> LogbookTileSource::acceptedBase(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http") {
        const QHostAddress address(url.host());
        if (address.isNull() || !address.isLoopback())
            return std::nullopt;
    } else if (scheme != u"https") {
        return std::nullopt;
    }
    QUrl base;
    base.setScheme(scheme);
    base.setHost(url.host());
    // Without a port in the text this is -1, which leaves the base without one and so equal to a
    // base that never had a port set.
    base.setPort(url.port());
    return base;
}

LogbookTileSource LogbookTileSource::fromSettings(QSettings &settings)
{
    // With no address set, the credit setting is not read at all and the default credit stays.
    const QString text = settings.value(QString::fromUtf16(kURLKey)).toString();
    if (text.isEmpty())
        return standard();
    const auto base = acceptedBase(text);
    if (!base)
        return standard();
    LogbookTileSource source{*base, settings.value(QString::fromUtf16(kCreditKey)).toString()};
    // An address that comes down to the public service still carries its credit when none was
    // typed; for another base an empty credit stays empty.
    if (*base == standard().base && source.credit.isEmpty())
        source.credit = kDefaultCredit;
    return source;
}

LogbookTileSource LogbookTileSource::current()
{
    // The default constructor finds the store through the application and organization names,
    // which must be set before the first call.
    QSettings settings;
    return fromSettings(settings);
}

// Uses the wrapped column, so the same square reached from either side of the antimeridian shares
// one file: at zoom 2, columns -1 and 3 both give "2-<y>-3.jpg".
QString LogbookMapImage::Tile::cacheName() const
{
    return QString::number(z) + u'-' + QString::number(y) + u'-' + QString::number(wrappedX) + u".jpg";
}

LogbookMapImage::Services LogbookMapImage::programServices()
{
    return {&APIClient::shared(), StorageRoot::shared().directory(kCacheFolderName), LogbookTileSource::current()};
}

// Linear in longitude and not wrapped: at zoom 0, 0° gives 128 and 180° gives 256, and a longitude
// beyond 180° lands past the world's right edge. Each zoom level doubles the result.
double LogbookMapImage::worldX(double lng, int z)
{
    return std::ldexp(double(kTileSize), z) * (lng + 180) / 360;
}

// Grows southwards, as image rows do: at zoom 0 the equator gives 128 and the northern limit about
// 0. Without the clamp the formula would run to infinity towards the poles.
double LogbookMapImage::worldY(double lat, int z)
{
    const double phi = std::clamp(lat, -kLatitudeLimit, kLatitudeLimit) * std::numbers::pi / 180;
    return std::ldexp(double(kTileSize), z) * (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
}

std::optional<LogbookMapView> LogbookMapImage::fitView(const std::vector<LogbookTracePoint> &points, double width,
                                                       double height, double padding, double reserveTop)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return std::nullopt;
    std::vector<LogbookTracePoint> kept;
    kept.reserve(points.size());
    for (const LogbookTracePoint &point : points)
        if (isFinitePoint(point.lat, point.lng))
            kept.push_back(point);
    if (kept.empty())
        return std::nullopt;
    // Mercator is linear in the zoom's scale: the box at zoom 0 gives every other.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const LogbookTracePoint &point : kept) {
        const double x = worldX(point.lng, 0);
        const double y = worldY(point.lat, 0);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The padding is taken from both sides, and vertically only from what the reserved top leaves.
    // The export frame of 1000 × 1414 with padding 0.12 and top 0.56 leaves 760 × about 473
    // pixels.
    const double spanX = width * (1 - 2 * padding);
    const double spanY = height * (1 - reserveTop) * (1 - 2 * padding);
    int zoom = kMapFallbackZoom;
    // Goes from the deepest zoom down, so the first fit is the most detailed. One degree of
    // longitude is 0.711 px at zoom 0: 1456 px at zoom 11 is too wide for 760, 728 px at zoom 10
    // fits if the height does too. A single point has an empty box and gets the deepest zoom.
    for (int z = kMapMaxZoom; z >= kMapMinTestedZoom; --z) {
        const double scale = std::ldexp(1.0, z);
        if ((maxX - minX) * scale <= spanX && (maxY - minY) * scale <= spanY) {
            zoom = z;
            break;
        }
    }
    const double scale = std::ldexp(1.0, zoom);
    LogbookMapView view;
    view.zoom = zoom;
    view.width = width;
    view.height = height;
    view.originX = (minX + maxX) * scale / 2 - width / 2;
    // The box's centre goes to the middle of the band below the reserved top: for height 1414 and
    // top 0.56 that is 791.84 + 311.08, about 1103 pixels down.
    view.originY = (minY + maxY) * scale / 2 - (height * reserveTop + height * (1 - reserveTop) / 2);
    return view;
}

std::vector<LogbookMapImage::Tile> LogbookMapImage::tiles(const LogbookMapView &view)
{
    std::vector<Tile> result;
    // Beyond zoom 30 the shift below would overflow an int; a view that is not finite cannot be
    // turned into columns and rows.
    if (!std::isfinite(view.originX) || !std::isfinite(view.originY) || view.zoom < 0 || view.zoom > 30)
        return result;
    const int n = 1 << view.zoom;
    // Floor, not a plain cast, which rounds towards zero: an origin of -100 must give column -1,
    // or the left strip of the frame would have no tile. With a width of 1000 the last column is
    // then 3.
    const int firstColumn = int(std::floor(view.originX / kTileSize));
    const int lastColumn = int(std::floor((view.originX + view.width) / kTileSize));
    // Rows are cut to the world because it ends at the top and bottom; columns are not, because it
    // repeats sideways.
    const int firstRow = std::max(int(std::floor(view.originY / kTileSize)), 0);
    const int lastRow = std::min(n - 1, int(std::floor((view.originY + view.height) / kTileSize)));
    if (lastColumn < firstColumn || lastRow < firstRow)
        return result;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = firstColumn; x <= lastColumn; ++x)
            result.push_back({x, y, view.zoom, ((x % n) + n) % n});
    return result;
}

std::optional<QUrl> LogbookMapImage::tileURL(const Tile &tile, const LogbookTileSource &source)
{
    if (!source.base.isValid() || source.base.host().isEmpty())
        return std::nullopt;
    QString path = kPathTemplate;
    path.replace(QStringLiteral("{z}"), QString::number(tile.z));
    path.replace(QStringLiteral("{y}"), QString::number(tile.y));
    path.replace(QStringLiteral("{x}"), QString::number(tile.wrappedX));
    QUrl url = source.base;
    url.setPath(path);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QImage> LogbookMapImage::decodeTile(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kTileByteLimit)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Also guards what comes from disk, since cached files go through the same check as replies.
    QImageReader reader(&buffer);
    // The size is read from the header: a huge picture is refused before it is decoded.
    if (reader.size() != QSize(kTileSize, kTileSize))
        return std::nullopt;
    QImage image = reader.read();
    // Checked again on the decoded picture, because the header's size alone does not prove that
    // the pixels could be read.
    if (image.isNull() || image.size() != QSize(kTileSize, kTileSize))
        return std::nullopt;
    return image;
}

std::optional<QImage> LogbookMapImage::draw(const LogbookMapView &view,
                                            const std::vector<std::pair<Tile, QImage>> &tileImages,
                                            const std::vector<LogbookTracePoint> &trace,
                                            const std::vector<LogbookMapMarker> &markers, const QString &credit)
{
    const double width = view.width;
    const double height = view.height;
    // Bounds the memory of the picture; a fractional size is cut to whole pixels below.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > 16384 || height > 16384)
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // This colour is what remains visible where a tile is absent.
    image.fill(mapColor(QStringLiteral("#e9eef2")));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto &[tile, picture] : tileImages)
        painter.drawImage(QPointF(tile.x * double(kTileSize) - view.originX, tile.y * double(kTileSize) - view.originY),
                          picture);

    // Subtracts the same origin as the tiles do, so a position falls on its place in the basemap.
    const auto place = [&view](double lat, double lng) {
        return QPointF(worldX(lng, view.zoom) - view.originX, worldY(lat, view.zoom) - view.originY);
    };
    // The line through the finite points in order; points under half a pixel from the last
    // one drawn add nothing and are passed over, so a long trace costs no more than its picture.
    QPainterPath line;
    int finiteCount = 0;
    QPointF first, last, drawn;
    for (const LogbookTracePoint &point : trace) {
        if (!isFinitePoint(point.lat, point.lng))
            continue;
        const QPointF at = place(point.lat, point.lng);
        if (++finiteCount == 1) {
            first = drawn = at;
            line.moveTo(at);
        } else if (std::abs(at.x() - drawn.x()) >= kMapTraceStepPx || std::abs(at.y() - drawn.y()) >= kMapTraceStepPx) {
            line.lineTo(at);
            drawn = at;
        }
        last = at;
    }
    if (finiteCount >= 2) {
        // The last point may have been skipped as too near; adding it makes the line end exactly
        // under its end dot.
        if (drawn != last)
            line.lineTo(last);
        painter.setBrush(Qt::NoBrush);
        QColor halo(Qt::white);
        halo.setAlphaF(0.9f);
        // The halo goes first and is wider: 9 pixels under a line of 5 leaves 2 white pixels on
        // each side.
        painter.setPen(QPen(halo, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
        painter.setPen(QPen(mapColor(QStringLiteral("#0369a1")), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
        mapDot(painter, first, 9, mapColor(QStringLiteral("#10b981")));
        // Drawn after the start dot, so it lies on top when a trace returns to where it began.
        mapDot(painter, last, 9, mapColor(QStringLiteral("#f97316")));
    }

    for (const LogbookMapMarker &marker : markers) {
        if (!isFinitePoint(marker.lat, marker.lng))
            continue;
        const double radius = marker.emphasis ? 17 : 13;
        const QPointF at = place(marker.lat, marker.lng);
        mapDot(painter, at, radius, mapColor(marker.colorHex));
        // The dot is already painted, so a marker with no symbol, or whose glyph cannot be had,
        // still shows as a plain dot.
        if (!marker.symbol)
            continue;
        const double size = 1.15 * radius;
        const auto glyph = LogbookCG::symbolImage(*marker.symbol, size);
        if (!glyph || glyph->isNull())
            continue;
        // Fits the glyph's longer side to the size and keeps its proportions: in a dot of radius
        // 13 the size is 14.95, so a glyph twice as wide as high fills 14.95 × 7.475.
        const double aspect = glyph->width() / double(std::max(glyph->height(), 1));
        const QSizeF box = aspect >= 1 ? QSizeF(size, size / aspect) : QSizeF(size * aspect, size);
        painter.drawImage(QRectF(at.x() - box.width() / 2, at.y() - box.height() / 2, box.width(), box.height()), *glyph);
    }

    if (!credit.isEmpty()) {
        QFont font = LogbookCG::font(false, false);
        font.setPixelSize(14);
        // The box is as wide as its credit (10 on each side), a credit wider than the map cut short.
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(credit, Qt::ElideRight, std::max(0.0, width - 20.0));
        // At least 150 wide but never wider than the map. A text 162.3 wide gives 163 + 20 = 183,
        // so on a map of 1000 the box starts at 817 and the text at 827.
        const double boxWidth = std::min(double(width), std::max(150.0, std::ceil(metrics.horizontalAdvance(shown)) + 20));
        QColor box(Qt::white);
        box.setAlphaF(0.8f);
        painter.fillRect(QRectF(width - boxWidth, height - 26, boxWidth, 26), box);
        painter.setFont(font);
        painter.setPen(mapColor(QStringLiteral("#334155")));
        painter.drawText(QPointF(width - boxWidth + 10, height - 8), shown);
    }
    // The painter must let go of the image before it is moved into the result.
    painter.end();
    return image;
}

QCoro::Task<std::optional<QByteArray>> LogbookMapImage::tileData(Tile tile, Services services, CancelToken cancel)
{
    auto fetched = co_await fetchMapTile(tile, std::move(services), cancel);
    // The fetch reports a cancellation as none; this turns it into the exception, so a caller can
    // tell it from a tile that could not be had.
    cancel.throwIfCancelled();
    if (!fetched)
        co_return std::nullopt;
    co_return std::move(fetched->first);
}

QCoro::Task<std::optional<LogbookMapImage::Rendered>>
LogbookMapImage::render(std::vector<LogbookTracePoint> trace, std::vector<LogbookMapMarker> markers, double width,
                        double height, double reserveTop, Services services, CancelToken cancel)
{
    cancel.throwIfCancelled();
    // A copy, because the trace alone is needed again for the line. The markers join only the fit,
    // which keeps those away from the trace inside the frame too.
    std::vector<LogbookTracePoint> points = trace;
    for (const LogbookMapMarker &marker : markers)
        points.push_back({marker.lat, marker.lng});
    const auto view = fitView(points, width, height, kPadding, reserveTop);
    if (!view)
        co_return std::nullopt;
    const std::vector<Tile> needed = tiles(*view);
    // Every tile at once; each fetch ends by itself (cache, reply, time-out or cancel).
    std::vector<QCoro::Task<std::optional<std::pair<QByteArray, QImage>>>> fetches;
    fetches.reserve(needed.size());
    // A QCoro task starts running when it is created, so this loop launches the fetches side by
    // side, and each holds its own copy of the services.
    for (const Tile &tile : needed)
        fetches.push_back(fetchMapTile(tile, services, cancel));
    std::vector<std::pair<Tile, QImage>> collected;
    // Awaited in the order of the tile list, so index i pairs a picture with its tile whichever
    // reply came first. Each one is awaited even after a cancel, so none is still running when the
    // exception leaves.
    for (size_t i = 0; i < needed.size(); ++i) {
        auto fetched = co_await std::move(fetches[i]);
        if (fetched)
            collected.emplace_back(needed[i], std::move(fetched->second));
    }
    cancel.throwIfCancelled();
    // Must be computed before the pictures are moved into the worker's lambda. With 18 of 20 tiles
    // had it is 0.9.
    const double coverage = needed.empty() ? 0.0 : double(collected.size()) / double(needed.size());
    QCoro::Task<std::optional<QImage>> drawing =
        PoolWork::run([view = *view, collected = std::move(collected), trace = std::move(trace),
                           markers = std::move(markers), credit = services.source.credit] {
            return draw(view, collected, trace, markers, credit);
        });
    auto image = co_await std::move(drawing);
    cancel.throwIfCancelled();
    if (!image)
        co_return std::nullopt;
    co_return Rendered{std::move(*image), coverage};
}

QCoro::Task<> LogbookMapImage::prefetch(std::vector<LogbookTracePoint> trace, Services services, CancelToken cancel)
{
    // Uses the export's frame and the same padding as the rendering, so the tiles stored match
    // those an export of this trace needs as long as its markers lie within the trace's box.
    const auto view = fitView(trace, kFrameWidth, kFrameHeight, kPadding, kReserveTop);
    if (!view)
        co_return;
    // The result is dropped because the fetch itself writes the tile to the cache; a tile already
    // there costs no request, and a failed one does not stop the rest.
    for (const Tile &tile : tiles(*view)) {
        if (cancel.isCancelled())
            co_return;
        (void)co_await fetchMapTile(tile, services, cancel);
    }
}
