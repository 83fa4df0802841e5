#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

/** A land file that cannot be read: unknown header, cut short, or an index pointing outside it. */
class RouterLandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** A point of a land outline. */
struct RouterLandPoint
{
    double lat = 0;
    double lon = 0;
};

/**
 * The land the map page draws, read from its tile file, "PLKLAND2": a uint32 LE count, entries
 * of 18 bytes (uint8 zoom, uint8 flags, uint32 x, y, offset, length), then vector tiles of one
 * layer "land". The router reads the most detailed zoom, 9, as the page's own "landAt" does: a
 * tile of its own there, else the nearest tile above it when that one is wholly land (flag 1),
 * else open water.
 *
 * Loading reads the index only; a tile's polygons are decoded the first time a query reaches
 * it, into a grid of its edges. A tile that cannot be decoded counts as land all over: the
 * router never sails through what it cannot read. Queries are const and safe from any number of
 * threads.
 */
class RouterLand
{
public:
    /** The zoom the router reads. */
    static constexpr int kZoom = 9;
    /** The biggest land file read, well above the bundle's. */
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

    /** Reads a land file; throws RouterLandError. */
    [[nodiscard]] static std::shared_ptr<const RouterLand> load(const QString &path);
    /** Reads a land file's bytes; throws RouterLandError. */
    [[nodiscard]] static std::shared_ptr<const RouterLand> fromBytes(QByteArray bytes);
    /**
     * The map page's land file: "engine/land.tiles" beside the program, else the source tree's
     * resources/engine/land.tiles, the folders the map page itself is served from.
     */
    [[nodiscard]] static QString defaultPath();

    /** Whether a position lies on land. */
    [[nodiscard]] bool onLand(double lat, double lon) const;
    /**
     * Whether the straight step from a position at sea to another (straight on the map's
     * Mercator plane) crosses no coast and comes no closer to land than `bufferNm`.
     */
    [[nodiscard]] bool clear(double lat1, double lon1, double lat2, double lon2, double bufferNm) const;
    /** Whether land lies within `bufferNm` of a position (or under it). */
    [[nodiscard]] bool nearLand(double lat, double lon, double bufferNm) const
    {
        return onLand(lat, lon) || !clear(lat, lon, lat, lon, bufferNm);
    }
    /**
     * The land polygons of the tiles that meet a box, as the router reads them: each polygon
     * its outer ring then its holes, each ring closed. A tile wholly land gives its square.
     */
    [[nodiscard]] std::vector<std::vector<std::vector<RouterLandPoint>>> polygons(double south, double west, double north,
                                                                                  double east) const;

    RouterLand(const RouterLand &) = delete;
    RouterLand &operator=(const RouterLand &) = delete;
    ~RouterLand();

    struct Tile;

private:
    RouterLand() = default;
    [[nodiscard]] const Tile *tile(int x, int y) const;
    [[nodiscard]] bool tileClear(int x, int y, double ax, double ay, double bx, double by, double buffer) const;

    struct Slot;
    QByteArray m_bytes;
    /** Per tile of zoom 9, row by row: -1 no land, -2 wholly land, else the slot of its tile. */
    std::vector<int> m_cells;
    std::vector<std::unique_ptr<Slot>> m_slots;
};
