#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

/** A coastline file that cannot be read: missing, of another layout, or indexes pointing outside it. */
class RouterLandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** A point of a coastline. */
struct RouterLandPoint
{
    double lat = 0;
    double lon = 0;
};

/** A point of the Mercator plane the steps are drawn on: RouterLand::kWorld units round the world, y southward. */
struct RouterLandXY
{
    double x = 0;
    double y = 0;
};

/** Where a step starts, and its place on the plane, worked out once for the many steps tried from it (RouterLand::start). */
struct RouterLandStart
{
    double lat = 0;
    double lon = 0;
    double x = 0;
    double y = 0;
    /** False for a position that is not one: no step from it is clear. */
    bool usable = false;
    /**
     * The square of how far, on the plane, the nearest coast lies, when RouterLand::coastDistanceNm()
     * found one from this start; negative when not known. No step from a start nearer the coast
     * than its buffer is clear, whatever its end: clear() need not look at its edges.
     */
    double nearest2 = -1;
};

/** A box of the plane. */
struct RouterLandBox
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    [[nodiscard]] bool meets(const RouterLandBox &o) const { return x1 >= o.x0 && x0 <= o.x1 && y1 >= o.y0 && y0 <= o.y1; }
};

/** A path on the plane, with its box and those of its runs of kRun points, so that a tile cuts only what is near it. */
struct RouterLandPath
{
    static constexpr size_t kRun = 32;
    std::vector<RouterLandXY> points;
    RouterLandBox box;
    /** runs[i] holds points i * kRun to (i + 1) * kRun, the last of them shared with the next run. */
    std::vector<RouterLandBox> runs;

    [[nodiscard]] static RouterLandPath of(std::vector<RouterLandXY> points);
};

/** A ring of a bin's land as it is painted, on the plane: the rings of a bin go in order of level, land where it is odd. */
struct RouterLandRing
{
    RouterLandPath path;
    int level = 1;
};

/**
 * The land of one bin as a map paints it, on the plane: the rings of its fill (the land that
 * reaches the bin's edges, closed along them, level 1; then the islands, lakes and islands in
 * lakes wholly inside it, at their own levels, nested in that order) and its coast, the pieces of
 * coastline as read. A point's level is that of the last ring holding it, 0 (sea) outside all.
 */
struct RouterLandPicture
{
    std::vector<RouterLandRing> rings;
    std::vector<RouterLandPath> coast;
};

/**
 * The coastline the router keeps off: GSHHG at full resolution, in the binned netCDF file that
 * Debian's gmt-gshhg-full installs (the layout GMT reads). The world is cut into bins of a degree;
 * each holds the pieces of coast that cross it, and the level (sea, land, lake, island in a lake…)
 * of its four corners. A point is on land where the level there is odd.
 *
 * Loading reads the bins' and segments' tables only; a bin's points are read the first time a
 * query reaches it, into a grid of its edges with the level at each cell's centre, and kept for
 * the land's life. A step's test then costs the edges of the cells it passes near. Queries are
 * const and safe from any number of threads.
 */
class RouterLand
{
public:
    /** Cells a bin's edges are filed under, along each side. */
    static constexpr int kCells = 128;
    /** The plane's width: the world at Mercator zoom 9 in tiles of 4096 units. */
    static constexpr double kWorld = 4096.0 * 512;

    /** A position on the plane (latitudes clamped to ±85.06°). */
    [[nodiscard]] static RouterLandXY plane(double lat, double lon);

    /** Reads a coastline file's tables; throws RouterLandError. */
    [[nodiscard]] static std::shared_ptr<const RouterLand> load(const QString &path);
    /** The full-resolution coastline installed by the system's gmt-gshhg-full package. */
    [[nodiscard]] static QString defaultPath();

    /** Whether a position lies on land. */
    [[nodiscard]] bool onLand(double lat, double lon) const;
    /**
     * Whether the straight step from a position at sea to another (straight on the Mercator
     * plane) crosses no coast and comes no closer to it than `bufferNm`. A step or a buffer too
     * large to look at, or not a number, is not clear.
     */
    [[nodiscard]] bool clear(double lat1, double lon1, double lat2, double lon2, double bufferNm) const;
    /** clear() from a start worked out once by start(), for the many steps tried from one point. */
    [[nodiscard]] bool clear(const RouterLandStart &from, double lat2, double lon2, double bufferNm) const;
    [[nodiscard]] static RouterLandStart start(double lat, double lon);
    /** Whether land lies within `bufferNm` of a position (or under it). */
    [[nodiscard]] bool nearLand(double lat, double lon, double bufferNm) const
    {
        return onLand(lat, lon) || !clear(lat, lon, lat, lon, bufferNm);
    }
    /**
     * How far the nearest coast lies from a position at sea, in nautical miles on the plane the
     * steps are drawn on (at the position's latitude), or `withinNm` when none lies nearer.
     */
    [[nodiscard]] double coastDistanceNm(double lat, double lon, double withinNm) const;
    /** coastDistanceNm() from a start, kept in it for the steps tried from it (RouterLandStart::nearest2). */
    [[nodiscard]] double coastDistanceNm(RouterLandStart &from, double withinNm) const;
    /**
     * Calls `visit` with the picture of every bin of the world's plane (x from 0 to kWorld) that
     * meets the box from (x0, y0) to (x1, y1) and holds land. A bin's picture is made the first
     * time it is asked for and kept with the bin.
     */
    void pictures(double x0, double y0, double x1, double y1,
                  const std::function<void(const RouterLandPicture &)> &visit) const;
    /** The pieces of coast in the bins that meet a box, as the router reads them. */
    [[nodiscard]] std::vector<std::vector<RouterLandPoint>> coastLines(double south, double west, double north,
                                                                      double east) const;

    RouterLand(const RouterLand &) = delete;
    RouterLand &operator=(const RouterLand &) = delete;
    ~RouterLand();

    struct Bin;

private:
    RouterLand() = default;
    [[nodiscard]] const Bin *bin(int row, int column) const;
    [[nodiscard]] int cornerLevel(int row, int column) const;
    /** The picture of a bin that has coast, from its pieces: its fill closed along its edges by the corner's level. */
    [[nodiscard]] RouterLandPicture picture(int row, int column, const Bin &b) const;
    /** onLand() for a position already checked, its longitude within [-180, 180], and its place on the plane when known. */
    [[nodiscard]] bool onLandAt(double lat, double lon, const RouterLandXY *onPlane) const;
    [[nodiscard]] bool binClear(int row, int column, double ax, double ay, double bx, double by, double buffer) const;
    /** The bin (wrapped across the antimeridian) and the shift of whole worlds that moves a point onto its plane. */
    [[nodiscard]] const Bin *binAt(int row, int column, double &shift) const;
    /** Calls `visit(edge)` for each edge of a bin that may lie within `buffer` of the box from (x0, y0) to (x1, y1); stops when it returns true. */
    template<typename Visit>
    bool edgesNear(const Bin &b, double x0, double y0, double x1, double y1, double buffer, const Visit &visit) const;
    /** coastDistanceNm(), and the square of the nearest coast's distance on the plane when one lies within, else -1. */
    [[nodiscard]] double coastDistanceAt(double lat, double lon, double withinNm, double &nearest2) const;
    /** The row and column of the bin a position lies in. */
    void binOf(double lat, double lon, int &row, int &column) const;

    struct File;
    struct Slot;
    std::unique_ptr<File> m_file;
    int m_binsX = 0;
    int m_binsY = 0;
    double m_binDegrees = 1;
    /** Bins round the world. */
    int m_turnBins = 360;
    std::vector<int> m_binFirstSegment;
    std::vector<short> m_binSegments;
    std::vector<short> m_binNodes;
    std::vector<int> m_segmentInfo;
    std::vector<int> m_segmentFirstPoint;
    qint64 m_points = 0;
    /** Per bin with coast, row by row from the north: its slot; -1 for a bin without coast. */
    std::vector<int> m_slotOf;
    std::vector<std::unique_ptr<Slot>> m_slots;
};
