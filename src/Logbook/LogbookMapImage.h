#pragma once

#include "Core/CancelToken.h"
#include "Logbook/LogbookJournal.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <optional>
#include <vector>

class APIClient;
class QSettings;

/** One journal entry's position drawn on the route map. */
struct LogbookMapMarker
{
    double lat = 0;
    double lng = 0;
    /** "#" and six hexadecimal digits. */
    QString colorHex;
    /** A symbol name of the program's symbol table, drawn in the dot. */
    std::optional<QString> symbol;
    /** A larger dot: a live man-overboard entry. */
    bool emphasis = false;
    friend bool operator==(const LogbookMapMarker &, const LogbookMapMarker &) = default;
};

/** The frame placed on the world at one zoom level: its top-left corner in world pixels and its size. */
struct LogbookMapView
{
    int zoom = 2;
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const LogbookMapView &, const LogbookMapView &) = default;
};

/**
 * The grey raster basemap service the route map is drawn over: its base address and the
 * credit printed on the map. The credit belongs to the address: a service set by the user
 * prints its own credit, or none, never another provider's.
 */
struct LogbookTileSource
{
    static constexpr char16_t kURLKey[] = u"pl.logbookTiles.url";
    static constexpr char16_t kCreditKey[] = u"pl.logbookTiles.credit";
    static inline const QString kDefaultCredit = QStringLiteral("Fond de carte © Esri");

    /** Scheme, host and port only. */
    QUrl base;
    /** Empty: no credit box. */
    QString credit;

    /** The public service with its credit. */
    [[nodiscard]] static LogbookTileSource standard();
    /**
     * The service of the settings "pl.logbookTiles.url" and "pl.logbookTiles.credit": an https
     * address, or plain http to a loopback address only; anything else (or nothing) is the
     * public service.
     */
    [[nodiscard]] static LogbookTileSource fromSettings(QSettings &settings);
    /** The same from the program's settings, read anew at every call. */
    [[nodiscard]] static LogbookTileSource current();
    /** The base of an address typed for the setting; none when it breaks the rules above. */
    [[nodiscard]] static std::optional<QUrl> acceptedBase(const QString &text);
};

/**
 * The route map of a logbook document: the outing's trace and the entries' positions over a
 * light grey Web Mercator basemap, fetched once per tile and kept on disk for good, so that
 * later exports draw it offline. Missing tiles never fail the map: their squares keep the
 * background, and the coverage says how much of the basemap was drawn. The geometry and the
 * drawing are pure (any thread); the fetching runs on the main thread, its file work and
 * decoding on workers.
 */
namespace LogbookMapImage {

inline constexpr int kTileSize = 256;
inline constexpr double kLatitudeLimit = 85.05112878;
inline constexpr double kPadding = 0.12;
/** The frame of the export and of the prefetch. */
inline constexpr double kFrameWidth = 1000;
inline constexpr double kFrameHeight = 1414;
inline constexpr double kReserveTop = 0.56;
inline constexpr double kTileTimeout = 15;
/** The most bytes one tile may have: a larger body is neither taken in nor cached. */
inline constexpr qint64 kTileByteLimit = 1 << 20;
inline const QString kPathTemplate =
    QStringLiteral("/ArcGIS/rest/services/Canvas/World_Light_Gray_Base/MapServer/tile/{z}/{y}/{x}");
/** The cache folder's name under the offline storage root. */
inline const QString kCacheFolderName = QStringLiteral("logbook-tiles");

/** One basemap tile: its column (maybe outside 0…2^z − 1 across the antimeridian), row, zoom and wrapped column. */
struct Tile
{
    int x = 0;
    int y = 0;
    int z = 0;
    int wrappedX = 0;

    /** "<z>-<y>-<wrappedX>.jpg". */
    [[nodiscard]] QString cacheName() const;
    friend bool operator==(const Tile &, const Tile &) = default;
};

/** A drawn map and the share (0…1) of its frame's tiles that were drawn; 0 also when none was needed. */
struct Rendered
{
    QImage image;
    double coverage = 0;
};

/** Where tiles come from and are kept. */
struct Services
{
    APIClient *client = nullptr;
    /** The cache folder ("logbook-tiles" of the offline storage root). */
    QString cacheFolder;
    LogbookTileSource source;
};
/** The program's client, cache folder and the tile service of the settings. */
[[nodiscard]] Services programServices();

/** World pixel coordinates at zoom `z` (Web Mercator, 256-pixel tiles); latitudes held to ±85.05112878°. */
[[nodiscard]] double worldX(double lng, int z);
[[nodiscard]] double worldY(double lat, int z);

/**
 * The deepest zoom from 13 down to 3 at which the finite points fit inside the frame less its
 * padding and the reserved top band (zoom 2 when none fits), their box centred horizontally
 * and in the band below the reserved top; none without a finite point or with an empty frame.
 */
[[nodiscard]] std::optional<LogbookMapView> fitView(const std::vector<LogbookTracePoint> &points, double width,
                                                    double height, double padding, double reserveTop);

/** The tiles covering the view, rows from the top, each from the left; rows outside the world are left out. */
[[nodiscard]] std::vector<Tile> tiles(const LogbookMapView &view);

/** The tile's address at the source: the path template with z, y and the wrapped column; none when it does not parse. */
[[nodiscard]] std::optional<QUrl> tileURL(const Tile &tile, const LogbookTileSource &source);

/** The tile's image when the bytes (at most 1 MiB) decode as one 256 × 256 picture; none otherwise. Any thread. */
[[nodiscard]] std::optional<QImage> decodeTile(const QByteArray &bytes);

/**
 * The tile's bytes: the cache file when it decodes, else a GET (the application's user agent,
 * 15 s, at most 1 MiB) whose 200 body is kept, atomically and 0600 in a 0700 folder, when it
 * decodes. A failed write is ignored. None when no usable tile was had; never throws but
 * CancelledError once `cancel` fired.
 */
QCoro::Task<std::optional<QByteArray>> tileData(Tile tile, Services services, CancelToken cancel = {});

/**
 * Draws the map on a worker: background, tiles at their unwrapped places, the trace's halo
 * and line with its start and end dots (from two finite points), the finite markers with
 * their glyphs, and the credit box. `tileImages` pairs tiles of `view` with their pictures.
 * Any thread.
 */
[[nodiscard]] std::optional<QImage> draw(const LogbookMapView &view,
                                         const std::vector<std::pair<Tile, QImage>> &tileImages,
                                         const std::vector<LogbookTracePoint> &trace,
                                         const std::vector<LogbookMapMarker> &markers, const QString &credit);

/**
 * The map of the trace and markers in a frame of width × height pixels, fitted below the
 * reserved top: every needed tile fetched at once, then drawn off the main thread. None
 * without a finite point or when no image can be made; throws CancelledError once `cancel`
 * fired.
 */
QCoro::Task<std::optional<Rendered>> render(std::vector<LogbookTracePoint> trace, std::vector<LogbookMapMarker> markers,
                                            double width, double height, double reserveTop, Services services,
                                            CancelToken cancel = {});

/** Brings the export frame's tiles of the trace to disk one at a time, stopping at `cancel`; never throws. */
QCoro::Task<> prefetch(std::vector<LogbookTracePoint> trace, Services services, CancelToken cancel = {});

} // namespace LogbookMapImage
