#include "Routing/Router/RouterLand.h"

#include <netcdf.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <type_traits>

namespace {

/** The Mercator plane the steps are drawn on: the world 2^21 units wide, y growing southward. */
constexpr double kLandWorld = 4096.0 * 512;
/** Nautical miles per unit of the plane at the equator, on the router's sphere. */
constexpr double kLandNmPerUnit = 2 * std::numbers::pi * 3440.065 / kLandWorld;
/** The largest step or buffer looked at, in degrees of longitude: a leg of the router is far shorter. */
constexpr double kLandMaxSpanDeg = 30;
/** Levels past the ponds are Antarctica's second outline (its grounding line): the ice front is kept. */
constexpr int kLandMaxLevel = 4;

double landX(double lon) { return (lon + 180.0) / 360.0 * kLandWorld; }

double landY(double lat)
{
    const double s = std::sin(std::clamp(lat, -85.06, 85.06) * std::numbers::pi / 180.0);
    return (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * kLandWorld;
}

struct LandXY
{
    double x;
    double y;
};

double landCross(LandXY o, LandXY a, LandXY b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool landOnSegment(LandXY p, LandXY a, LandXY b)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

/** Whether two segments meet, touching included. */
bool landSegmentsMeet(LandXY a, LandXY b, LandXY c, LandXY d)
{
    const double d1 = landCross(c, d, a);
    const double d2 = landCross(c, d, b);
    const double d3 = landCross(a, b, c);
    const double d4 = landCross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && landOnSegment(a, c, d)) || (d2 == 0 && landOnSegment(b, c, d)) || (d3 == 0 && landOnSegment(c, a, b))
           || (d4 == 0 && landOnSegment(d, a, b));
}

double landPointSegment2(LandXY p, LandXY a, LandXY b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

/** Whether two segments come within `buffer` of each other (or meet). */
bool landSegmentsNear(LandXY a, LandXY b, LandXY c, LandXY d, double buffer)
{
    if (landSegmentsMeet(a, b, c, d))
        return true;
    if (buffer <= 0)
        return false;
    const double b2 = buffer * buffer;
    return landPointSegment2(a, c, d) < b2 || landPointSegment2(b, c, d) < b2 || landPointSegment2(c, a, b) < b2
           || landPointSegment2(d, a, b) < b2;
}

/**
 * Whether a coast edge crosses the path from `p` to `q`, counted so that each crossing of a
 * chain of edges counts once: the edge's ends on either side of the path's line, one of them
 * (on the line) taken as on its left, and the crossing past `p`, up to `q` included.
 */
bool landCrosses(LandXY p, LandXY q, LandXY a, LandXY b)
{
    const double sa = landCross(p, q, a);
    const double sb = landCross(p, q, b);
    if ((sa >= 0) == (sb >= 0))
        return false;
    // Where the edge crosses the path's line, along the path.
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double den = (q.x - p.x) * ey - (q.y - p.y) * ex;
    if (den == 0)
        return false;
    const double t = ((a.x - p.x) * ey - (a.y - p.y) * ex) / den;
    return t > 0 && t <= 1;
}

/** A netCDF variable read whole, or RouterLandError. */
template<typename T>
std::vector<T> landVariable(int file, const char *name, size_t count)
{
    int id = 0;
    if (nc_inq_varid(file, name, &id) != NC_NOERR)
        throw RouterLandError(std::string("coastline file: no variable ") + name);
    int dims = 0;
    if (nc_inq_varndims(file, id, &dims) != NC_NOERR || dims != 1)
        throw RouterLandError(std::string("coastline file: variable of another shape: ") + name);
    int dim = 0;
    size_t length = 0;
    if (nc_inq_vardimid(file, id, &dim) != NC_NOERR || nc_inq_dimlen(file, dim, &length) != NC_NOERR || length != count)
        throw RouterLandError(std::string("coastline file: variable of another length: ") + name);
    std::vector<T> values(count);
    int status = NC_NOERR;
    if constexpr (std::is_same_v<T, int>)
        status = nc_get_var_int(file, id, values.data());
    else
        status = nc_get_var_short(file, id, values.data());
    if (status != NC_NOERR)
        throw RouterLandError(std::string("coastline file: cannot read ") + name);
    return values;
}

int landScalar(int file, const char *name)
{
    return landVariable<int>(file, name, 1).front();
}

} // namespace

namespace {

/** The netCDF library keeps state of its own for every open file: its calls take turns, whatever the file. */
std::mutex &landNetcdf()
{
    static std::mutex lock;
    return lock;
}

} // namespace

/** The open netCDF file. */
struct RouterLand::File
{
    int id = -1;
    int dxId = -1;
    int dyId = -1;
    ~File()
    {
        if (id >= 0) {
            std::lock_guard lock(landNetcdf());
            nc_close(id);
        }
    }
};

/** One bin, read: its edges on the Mercator plane, filed by cell, and the level's parity at each cell's centre. */
struct RouterLand::Bin
{
    double x0 = 0;
    double y0 = 0;
    double cellX = 1;
    double cellY = 1;
    struct Edge
    {
        LandXY a;
        LandXY b;
    };
    std::vector<Edge> edges;
    /** The pieces of coast, as read, for the pictures, and the level of the polygon each belongs to. */
    std::vector<std::vector<RouterLandPoint>> lines;
    std::vector<int> lineLevels;
    /** The edges of cell (column, row), rows from the north, are cellEdges[cellStart[row * kCells + column]…]. */
    std::vector<quint32> cellStart;
    std::vector<quint32> cellEdges;
    /** 1 where a cell's centre is on land. */
    std::vector<quint8> centreLand;
    /** The columns and rows of the cells that file any edge: none lies outside them (an empty range when the bin has none). */
    int edgeC0 = kCells;
    int edgeC1 = -1;
    int edgeR0 = kCells;
    int edgeR1 = -1;
    /** Its points could not be read: land all over, the router never sails through what it cannot see. */
    bool unreadable = false;

    [[nodiscard]] LandXY centre(int column, int row) const
    {
        return {x0 + (column + 0.5) * cellX, y0 + (row + 0.5) * cellY};
    }
    [[nodiscard]] int cellOfX(double x) const { return std::clamp(int(std::floor((x - x0) / cellX)), 0, kCells - 1); }
    [[nodiscard]] int cellOfY(double y) const { return std::clamp(int(std::floor((y - y0) / cellY)), 0, kCells - 1); }
    /** How many of a cell's edges the path from p to q crosses. */
    [[nodiscard]] int crossings(int column, int row, LandXY p, LandXY q) const
    {
        const size_t cell = size_t(row * kCells + column);
        int n = 0;
        for (quint32 k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
            const Edge &e = edges[cellEdges[k]];
            n += landCrosses(p, q, e.a, e.b) ? 1 : 0;
        }
        return n;
    }
    /**
     * crossings() for a short path: an edge whose box lies off the path's by more than a
     * thousandth of a unit (some two centimetres, far beyond any rounding) cannot cross it.
     */
    [[nodiscard]] int crossingsNear(int column, int row, LandXY p, LandXY q) const
    {
        constexpr double kSlack = 1e-3;
        const double minX = std::min(p.x, q.x) - kSlack;
        const double maxX = std::max(p.x, q.x) + kSlack;
        const double minY = std::min(p.y, q.y) - kSlack;
        const double maxY = std::max(p.y, q.y) + kSlack;
        const size_t cell = size_t(row * kCells + column);
        int n = 0;
        for (quint32 k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
            const Edge &e = edges[cellEdges[k]];
            if (std::max(e.a.x, e.b.x) < minX || std::min(e.a.x, e.b.x) > maxX || std::max(e.a.y, e.b.y) < minY
                || std::min(e.a.y, e.b.y) > maxY)
                continue;
            n += landCrosses(p, q, e.a, e.b) ? 1 : 0;
        }
        return n;
    }
};

namespace {

/** Lowers `nearest2` to the squared distance from `q` to the nearest edge of a bin nearer than its root. */
void landNearestEdge(const RouterLand::Bin &b, LandXY q, double &nearest2)
{
    // The cells within a small box about the point first, then within boxes four times as wide,
    // up to the nearest yet: once the nearest edge found lies within the box looked through, no
    // edge beyond can be nearer. An edge is filed under every cell its box meets, so a box holding
    // an edge's point nearest this one holds a cell it is filed under.
    if (b.edgeC0 > b.edgeC1)
        return;
    // The edges lie within their cells: a bin whose edges' cells lie farther off than the
    // nearest yet holds none nearer.
    const double gapX = std::max({0.0, b.x0 + b.edgeC0 * b.cellX - q.x, q.x - (b.x0 + (b.edgeC1 + 1) * b.cellX)});
    const double gapY = std::max({0.0, b.y0 + b.edgeR0 * b.cellY - q.y, q.y - (b.y0 + (b.edgeR1 + 1) * b.cellY)});
    if ((gapX * gapX + gapY * gapY) * (1 - 1e-9) > nearest2)
        return;
    const double within = std::sqrt(nearest2);
    for (double radius = std::min(within, 2 * std::max(b.cellX, b.cellY));; radius = std::min(within, 4 * radius)) {
        const double box = std::min(radius, std::sqrt(nearest2));
        // Most edges of a cell lie farther off than the nearest yet on one side or another.
        double reach = std::sqrt(nearest2) * (1 + 1e-12);
        const int c0 = std::max(b.edgeC0, b.cellOfX(q.x - box));
        const int c1 = std::min(b.edgeC1, b.cellOfX(q.x + box));
        const int r0 = std::max(b.edgeR0, b.cellOfY(q.y - box));
        const int r1 = std::min(b.edgeR1, b.cellOfY(q.y + box));
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column) {
                const size_t at = size_t(row * RouterLand::kCells + column);
                for (quint32 k = b.cellStart[at]; k < b.cellStart[at + 1]; ++k) {
                    const RouterLand::Bin::Edge &edge = b.edges[b.cellEdges[k]];
                    if (std::max(edge.a.x, edge.b.x) < q.x - reach || std::min(edge.a.x, edge.b.x) > q.x + reach
                        || std::max(edge.a.y, edge.b.y) < q.y - reach || std::min(edge.a.y, edge.b.y) > q.y + reach)
                        continue;
                    const double d2 = landPointSegment2(q, edge.a, edge.b);
                    if (d2 < nearest2) {
                        nearest2 = d2;
                        reach = std::sqrt(d2) * (1 + 1e-12);
                    }
                }
            }
        if (nearest2 <= radius * radius || radius >= within)
            return;
    }
}

} // namespace

struct RouterLand::Slot
{
    std::once_flag read;
    std::unique_ptr<Bin> bin;
    /** The bin once read: call_once costs every query its thread's state, this a load. */
    std::atomic<const Bin *> ready{nullptr};
    std::once_flag drawn;
    std::unique_ptr<RouterLandPicture> picture;
};

RouterLand::~RouterLand() = default;

std::shared_ptr<const RouterLand> RouterLand::load(const QString &path)
{
    std::shared_ptr<RouterLand> land(new RouterLand);
    land->m_file = std::make_unique<File>();
    File &file = *land->m_file;
    const QByteArray name = path.toLocal8Bit();
    std::lock_guard lock(landNetcdf());
    if (nc_open(name.constData(), NC_NOWRITE, &file.id) != NC_NOERR) {
        file.id = -1;
        throw RouterLandError("coastline file: cannot open " + path.toStdString());
    }
    const int minutes = landScalar(file.id, "Bin_size_in_minutes");
    land->m_binsX = landScalar(file.id, "N_bins_in_360_longitude_range");
    land->m_binsY = landScalar(file.id, "N_bins_in_180_degree_latitude_range");
    const int bins = landScalar(file.id, "N_bins_in_file");
    const int segments = landScalar(file.id, "N_segments_in_file");
    land->m_points = landScalar(file.id, "N_points_in_file");
    if (minutes <= 0 || 360 * 60 % minutes != 0 || land->m_binsX != 360 * 60 / minutes
        || land->m_binsY != 180 * 60 / minutes || bins != land->m_binsX * land->m_binsY || segments < 0
        || land->m_points < 0)
        throw RouterLandError("coastline file: bins of another layout");
    land->m_binDegrees = minutes / 60.0;
    land->m_turnBins = int(std::lround(360 / land->m_binDegrees));
    land->m_binFirstSegment = landVariable<int>(file.id, "Id_of_first_segment_in_a_bin", size_t(bins));
    land->m_binSegments = landVariable<short>(file.id, "N_segments_in_a_bin", size_t(bins));
    land->m_binNodes = landVariable<short>(file.id, "Embedded_node_levels_in_a_bin", size_t(bins));
    land->m_segmentInfo = landVariable<int>(file.id, "Embedded_npts_levels_exit_entry_for_a_segment", size_t(segments));
    land->m_segmentFirstPoint = landVariable<int>(file.id, "Id_of_first_point_in_a_segment", size_t(segments));
    if (nc_inq_varid(file.id, "Relative_longitude_from_SW_corner_of_bin", &file.dxId) != NC_NOERR
        || nc_inq_varid(file.id, "Relative_latitude_from_SW_corner_of_bin", &file.dyId) != NC_NOERR)
        throw RouterLandError("coastline file: no points");
    // Every index checked once, here: a bin's segments and a segment's points lie within the file.
    land->m_slotOf.assign(size_t(bins), -1);
    for (int b = 0; b < bins; ++b) {
        const qint64 first = land->m_binFirstSegment[size_t(b)];
        const qint64 count = land->m_binSegments[size_t(b)];
        if (count == 0)
            continue;
        if (count < 0 || first < 0 || first + count > segments)
            throw RouterLandError("coastline file: a bin's segments lie outside the file");
        for (qint64 s = first; s < first + count; ++s) {
            const qint64 start = land->m_segmentFirstPoint[size_t(s)];
            const qint64 n = quint32(land->m_segmentInfo[size_t(s)]) >> 9;
            if (start < 0 || n < 2 || start + n > land->m_points)
                throw RouterLandError("coastline file: a segment's points lie outside the file");
        }
        land->m_slotOf[size_t(b)] = int(land->m_slots.size());
        land->m_slots.push_back(std::make_unique<Slot>());
    }
    return land;
}

QString RouterLand::defaultPath() { return QStringLiteral(PLK_ROUTER_LAND_SOURCE); }

RouterLandXY RouterLand::plane(double lat, double lon) { return {landX(lon), landY(lat)}; }

RouterLandPath RouterLandPath::of(std::vector<RouterLandXY> points)
{
    RouterLandPath path;
    path.points = std::move(points);
    const auto boxOf = [&](size_t from, size_t to) {
        RouterLandBox bounds{path.points[from].x, path.points[from].y, path.points[from].x, path.points[from].y};
        for (size_t i = from + 1; i < to; ++i) {
            bounds.x0 = std::min(bounds.x0, path.points[i].x);
            bounds.y0 = std::min(bounds.y0, path.points[i].y);
            bounds.x1 = std::max(bounds.x1, path.points[i].x);
            bounds.y1 = std::max(bounds.y1, path.points[i].y);
        }
        return bounds;
    };
    if (path.points.empty())
        return path;
    path.box = boxOf(0, path.points.size());
    for (size_t from = 0; from == 0 || from + 1 < path.points.size(); from += kRun)
        path.runs.push_back(boxOf(from, std::min(path.points.size(), from + kRun + 1)));
    return path;
}

int RouterLand::cornerLevel(int row, int column) const
{
    // The south-west corner's level: the first of the four, from the bin's highest bits.
    return (quint16(m_binNodes[size_t(row * m_binsX + column)]) >> 9) & 7;
}

const RouterLand::Bin *RouterLand::bin(int row, int column) const
{
    const size_t index = size_t(row * m_binsX + column);
    const int slotIndex = m_slotOf[index];
    if (slotIndex < 0)
        return nullptr;
    Slot &slot = *m_slots[size_t(slotIndex)];
    if (const Bin *ready = slot.ready.load(std::memory_order_acquire))
        return ready;
    std::call_once(slot.read, [&] {
        auto bin = std::make_unique<Bin>();
        const double west = column * m_binDegrees - (column * m_binDegrees >= 180 ? 360 : 0);
        const double south = 90 - (row + 1) * m_binDegrees;
        bin->x0 = landX(west);
        bin->y0 = landY(south + m_binDegrees);
        bin->cellX = (landX(west + m_binDegrees) - bin->x0) / kCells;
        bin->cellY = (landY(south) - bin->y0) / kCells;
        const int first = m_binFirstSegment[index];
        const int count = m_binSegments[index];
        // The points of the bin's segments, in one read: from the first of them to the last.
        qint64 from = m_segmentFirstPoint[size_t(first)];
        qint64 to = from;
        for (int s = first; s < first + count; ++s) {
            from = std::min(from, qint64(m_segmentFirstPoint[size_t(s)]));
            to = std::max(to, qint64(m_segmentFirstPoint[size_t(s)]) + (quint32(m_segmentInfo[size_t(s)]) >> 9));
        }
        std::vector<short> dx(size_t(to - from));
        std::vector<short> dy(size_t(to - from));
        {
            std::lock_guard lock(landNetcdf());
            const size_t start = size_t(from);
            const size_t length = size_t(to - from);
            if (nc_get_vara_short(m_file->id, m_file->dxId, &start, &length, dx.data()) != NC_NOERR
                || nc_get_vara_short(m_file->id, m_file->dyId, &start, &length, dy.data()) != NC_NOERR) {
                bin->unreadable = true;
                dx.clear();
            }
        }
        const double scale = m_binDegrees / 65535.0;
        for (int s = first; s < first + count && !dx.empty(); ++s) {
            const quint32 info = quint32(m_segmentInfo[size_t(s)]);
            if (int((info >> 6) & 7) > kLandMaxLevel)
                continue;
            const qint64 at = m_segmentFirstPoint[size_t(s)] - from;
            const qint64 n = info >> 9;
            std::vector<RouterLandPoint> line;
            line.reserve(size_t(n));
            for (qint64 i = 0; i < n; ++i)
                line.push_back({south + quint16(dy[size_t(at + i)]) * scale, west + quint16(dx[size_t(at + i)]) * scale});
            for (size_t i = 1; i < line.size(); ++i)
                bin->edges.push_back({{landX(line[i - 1].lon), landY(line[i - 1].lat)}, {landX(line[i].lon), landY(line[i].lat)}});
            bin->lines.push_back(std::move(line));
            bin->lineLevels.push_back(int((info >> 6) & 7));
        }
        std::vector<quint32> counts(size_t(kCells * kCells) + 1, 0);
        const auto eachCell = [&](const Bin::Edge &e, const auto &visit) {
            for (int r = bin->cellOfY(std::min(e.a.y, e.b.y)); r <= bin->cellOfY(std::max(e.a.y, e.b.y)); ++r)
                for (int c = bin->cellOfX(std::min(e.a.x, e.b.x)); c <= bin->cellOfX(std::max(e.a.x, e.b.x)); ++c)
                    visit(size_t(r * kCells + c));
        };
        for (const Bin::Edge &e : bin->edges)
            eachCell(e, [&](size_t cell) { ++counts[cell + 1]; });
        for (size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        bin->cellStart = counts;
        bin->cellEdges.resize(counts.back());
        for (quint32 i = 0; i < bin->edges.size(); ++i)
            eachCell(bin->edges[i], [&](size_t cell) { bin->cellEdges[counts[cell]++] = i; });
        for (int r = 0; r < kCells; ++r)
            for (int c = 0; c < kCells; ++c)
                if (bin->cellStart[size_t(r * kCells + c) + 1] > bin->cellStart[size_t(r * kCells + c)]) {
                    bin->edgeC0 = std::min(bin->edgeC0, c);
                    bin->edgeC1 = std::max(bin->edgeC1, c);
                    bin->edgeR0 = std::min(bin->edgeR0, r);
                    bin->edgeR1 = std::max(bin->edgeR1, r);
                }
        // The level at each cell's centre, from the south-west corner's: each path is cut at the
        // cells' borders, so that each part meets the edges of its own cell only.
        bin->centreLand.assign(size_t(kCells * kCells), 0);
        const LandXY corner{bin->x0, bin->y0 + kCells * bin->cellY};
        int level = cornerLevel(row, column) + bin->crossings(0, kCells - 1, corner, bin->centre(0, kCells - 1));
        for (int r = kCells - 1; r >= 0; --r) {
            if (r < kCells - 1) {
                const LandXY below = bin->centre(0, r + 1);
                const LandXY here = bin->centre(0, r);
                const LandXY border{here.x, bin->y0 + (r + 1) * bin->cellY};
                level += bin->crossings(0, r + 1, below, border) + bin->crossings(0, r, border, here);
            }
            int rowLevel = level;
            bin->centreLand[size_t(r * kCells)] = quint8(rowLevel & 1);
            for (int c = 1; c < kCells; ++c) {
                const LandXY left = bin->centre(c - 1, r);
                const LandXY here = bin->centre(c, r);
                const LandXY border{bin->x0 + c * bin->cellX, here.y};
                rowLevel += bin->crossings(c - 1, r, left, border) + bin->crossings(c, r, border, here);
                bin->centreLand[size_t(r * kCells + c)] = quint8(rowLevel & 1);
            }
        }
        slot.bin = std::move(bin);
        slot.ready.store(slot.bin.get(), std::memory_order_release);
    });
    return slot.bin.get();
}

bool RouterLand::onLand(double lat, double lon) const
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90)
        return false;
    // remainder() leaves a longitude within [-180, 180] as it is
    if (!(lon >= -180 && lon <= 180))
        lon = std::remainder(lon, 360.0);
    return onLandAt(lat, lon, nullptr);
}

bool RouterLand::onLandAt(double lat, double lon, const RouterLandXY *onPlane) const
{
    const int row = std::clamp(int(std::floor((90 - lat) / m_binDegrees)), 0, m_binsY - 1);
    const int column = std::clamp(int(std::floor((lon < 0 ? lon + 360 : lon) / m_binDegrees)), 0, m_binsX - 1);
    const Bin *b = bin(row, column);
    if (!b)
        return (cornerLevel(row, column) & 1) != 0;
    if (b->unreadable)
        return true;
    const LandXY p = onPlane ? LandXY{onPlane->x, onPlane->y} : LandXY{landX(lon), landY(lat)};
    const int c = b->cellOfX(p.x);
    const int r = b->cellOfY(p.y);
    const int level = b->centreLand[size_t(r * kCells + c)] + b->crossingsNear(c, r, b->centre(c, r), p);
    return (level & 1) != 0;
}

const RouterLand::Bin *RouterLand::binAt(int row, int column, double &shift) const
{
    // Columns run on past the antimeridian: the step is moved by whole worlds onto the bin's.
    const int half = m_binsX / 2;
    if (column >= -half && column < m_binsX - half) {
        // within the world that the plane's x spans
        shift = 0;
        return bin(row, column < 0 ? column + m_binsX : column);
    }
    const int signedColumn = ((column + half) % m_binsX + m_binsX) % m_binsX - half;
    shift = double((column - signedColumn) / m_binsX) * kLandWorld;
    return bin(row, (signedColumn + m_binsX) % m_binsX);
}

void RouterLand::binOf(double lat, double lon, int &row, int &column) const
{
    row = std::clamp(int(std::floor((90 - lat) / m_binDegrees)), 0, m_binsY - 1);
    column = int(std::floor((lon + 360) / m_binDegrees)) - m_turnBins;
}

template<typename Visit>
bool RouterLand::edgesNear(const Bin &b, double x0, double y0, double x1, double y1, double buffer, const Visit &visit) const
{
    const double minX = std::min(x0, x1) - buffer;
    const double maxX = std::max(x0, x1) + buffer;
    const double minY = std::min(y0, y1) - buffer;
    const double maxY = std::max(y0, y1) + buffer;
    // cells outside those that file any edge file none
    const int c0 = std::max(b.edgeC0, b.cellOfX(minX));
    const int c1 = std::min(b.edgeC1, b.cellOfX(maxX));
    const int r0 = std::max(b.edgeR0, b.cellOfY(minY));
    const int r1 = std::min(b.edgeR1, b.cellOfY(maxY));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = size_t(r * kCells + c);
            for (quint32 k = b.cellStart[cell]; k < b.cellStart[cell + 1]; ++k) {
                const Bin::Edge &edge = b.edges[b.cellEdges[k]];
                // Most edges of the cells lie beyond the buffered box.
                if (std::max(edge.a.x, edge.b.x) < minX || std::min(edge.a.x, edge.b.x) > maxX
                    || std::max(edge.a.y, edge.b.y) < minY || std::min(edge.a.y, edge.b.y) > maxY)
                    continue;
                if (visit(edge))
                    return true;
            }
        }
    return false;
}

bool RouterLand::binClear(int row, int column, double ax, double ay, double bx, double by, double buffer) const
{
    double shift = 0;
    const Bin *b = binAt(row, column, shift);
    if (!b)
        return true;
    const LandXY a{ax - shift, ay};
    const LandXY e{bx - shift, by};
    if (b->unreadable)
        return std::max(a.x, e.x) + buffer < b->x0 || std::min(a.x, e.x) - buffer > b->x0 + kCells * b->cellX
               || std::max(a.y, e.y) + buffer < b->y0 || std::min(a.y, e.y) - buffer > b->y0 + kCells * b->cellY;
    return !edgesNear(*b, a.x, a.y, e.x, e.y, buffer,
                      [&](const Bin::Edge &edge) { return landSegmentsNear(a, e, edge.a, edge.b, buffer); });
}

double RouterLand::coastDistanceNm(double lat, double lon, double withinNm) const
{
    double nearest2 = -1;
    return coastDistanceAt(lat, lon, withinNm, nearest2);
}

double RouterLand::coastDistanceNm(RouterLandStart &from, double withinNm) const
{
    from.nearest2 = -1;
    if (!from.usable)
        return 0;
    return coastDistanceAt(from.lat, from.lon, withinNm, from.nearest2);
}

double RouterLand::coastDistanceAt(double lat, double lon, double withinNm, double &nearestOut) const
{
    nearestOut = -1;
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(withinNm) || std::abs(lat) > 90)
        return 0;
    withinNm = std::clamp(withinNm, 0.0, kLandMaxSpanDeg * 60);
    if (!(lon >= -180 && lon <= 180))
        lon = std::remainder(lon, 360.0);
    const double bufferLat = withinNm / 60 * 1.05 + 1e-9;
    const double south = std::max(-90.0, lat - bufferLat);
    const double north = std::min(90.0, lat + bufferLat);
    const double widest = std::max(std::abs(south), std::abs(north)) * std::numbers::pi / 180;
    const double bufferLon = bufferLat / std::max(1e-3, std::cos(std::min(widest, 89.9 * std::numbers::pi / 180)));
    int r0 = 0;
    int r1 = 0;
    int c0 = 0;
    int c1 = 0;
    binOf(north, lon - bufferLon, r0, c0);
    binOf(south, lon + bufferLon, r1, c1);
    const double scale = kLandNmPerUnit * std::max(1e-6, std::cos(lat * std::numbers::pi / 180.0));
    const double within = withinNm / scale;
    double nearest2 = within * within;
    const LandXY p{landX(lon), landY(lat)};
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            double shift = 0;
            const Bin *b = binAt(r, c, shift);
            if (!b)
                continue;
            const LandXY q{p.x - shift, p.y};
            if (b->unreadable) {
                if (q.x + within >= b->x0 && q.x - within <= b->x0 + kCells * b->cellX && q.y + within >= b->y0
                    && q.y - within <= b->y0 + kCells * b->cellY)
                    return 0;
                continue;
            }
            landNearestEdge(*b, q, nearest2);
        }
    if (nearest2 < within * within)
        nearestOut = nearest2;
    return std::min(withinNm, std::sqrt(nearest2) * scale);
}

RouterLandStart RouterLand::start(double lat, double lon)
{
    RouterLandStart from;
    from.lat = lat;
    from.lon = lon;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90)
        return from;
    if (lon < -180 || lon >= 180)
        from.lon = std::remainder(lon, 360.0);
    from.x = landX(from.lon);
    from.y = landY(lat);
    from.usable = true;
    return from;
}

bool RouterLand::clear(double lat1, double lon1, double lat2, double lon2, double bufferNm) const
{
    return clear(start(lat1, lon1), lat2, lon2, bufferNm);
}

bool RouterLand::clear(const RouterLandStart &from, double lat2, double lon2, double bufferNm) const
{
    if (!from.usable || !std::isfinite(lat2) || !std::isfinite(lon2) || !std::isfinite(bufferNm) || std::abs(lat2) > 90)
        return false;
    const double lat1 = from.lat;
    const double lon1 = from.lon;
    if (lon2 < -180 || lon2 >= 180)
        lon2 = std::remainder(lon2, 360.0);
    if (lon2 - lon1 > 180)
        lon2 -= 360;
    else if (lon1 - lon2 > 180)
        lon2 += 360;
    bufferNm = std::max(0.0, bufferNm);
    // The bins looked at: the step's box in degrees, widened by the buffer a little more than it
    // spans on the plane, checked before it is counted in bins.
    const double bufferLat = bufferNm / 60 * 1.05 + 1e-9;
    if (!(bufferLat <= kLandMaxSpanDeg) || std::abs(lon2 - lon1) > kLandMaxSpanDeg || std::abs(lat2 - lat1) > kLandMaxSpanDeg)
        return false;
    const bool moves = lat1 != lat2 || lon1 != lon2;
    // Within [-180, 180] the end's longitude is onLand()'s own, and so is its place on the plane.
    const bool endInWorld = lon2 >= -180 && lon2 <= 180;
    const double bx = landX(lon2);
    const double by = landY(lat2);
    const RouterLandXY end{bx, by};
    // Half the steps refused end on land. Where the end's bin has coast, the bins below have
    // coast too (the end's among them) and the step is refused for its end: no need for them.
    int endState = -1; // not known; 0 at sea, with coast in its bin
    if (moves && endInWorld) {
        const int row = std::clamp(int(std::floor((90 - lat2) / m_binDegrees)), 0, m_binsY - 1);
        const int column = std::clamp(int(std::floor((lon2 < 0 ? lon2 + 360 : lon2) / m_binDegrees)), 0, m_binsX - 1);
        if (m_slotOf[size_t(row * m_binsX + column)] >= 0) {
            if (onLandAt(lat2, lon2, &end))
                return false;
            endState = 0;
        }
    }
    const double south = std::max(-90.0, std::min(lat1, lat2) - bufferLat);
    const double north = std::min(90.0, std::max(lat1, lat2) + bufferLat);
    const double widest = std::max(std::abs(south), std::abs(north)) * std::numbers::pi / 180;
    const double bufferLon = bufferLat / std::max(1e-3, std::cos(std::min(widest, 89.9 * std::numbers::pi / 180)));
    const double west = std::min(lon1, lon2) - bufferLon;
    const double east = std::max(lon1, lon2) + bufferLon;
    if (!(east - west <= 2 * kLandMaxSpanDeg))
        return false;
    const int turn = m_turnBins;
    const int c0 = int(std::floor((west + 360) / m_binDegrees)) - turn;
    const int c1 = int(std::floor((east + 360) / m_binDegrees)) - turn;
    const int r0 = std::clamp(int(std::floor((90 - north) / m_binDegrees)), 0, m_binsY - 1);
    const int r1 = std::clamp(int(std::floor((90 - south) / m_binDegrees)), 0, m_binsY - 1);
    // Out at sea, far from any coast, no bin has any: no need for the plane.
    bool coast = false;
    for (int r = r0; r <= r1 && !coast; ++r)
        for (int c = c0; c <= c1 && !coast; ++c)
            coast = m_slotOf[size_t(r * m_binsX + (c >= 0 && c < m_binsX ? c : c < 0 && c >= -m_binsX ? c + m_binsX : ((c % m_binsX) + m_binsX) % m_binsX))] >= 0;
    if (!coast)
        return true;
    const double ax = from.x;
    const double ay = from.y;
    // Half the steps refused end on land (above, where their bin has coast); the others come
    // by the coast, along the step or about its end, whose cells the step's take in.
    if (moves && endState < 0 && (endInWorld ? onLandAt(lat2, lon2, &end) : onLand(lat2, lon2)))
        return false;
    const double midLat = (lat1 + lat2) / 2 * std::numbers::pi / 180.0;
    const double buffer = bufferNm / (kLandNmPerUnit * std::max(1e-6, std::cos(midLat)));
    // The step starts nearer the coast than its buffer: the nearest edge is among those below,
    // within the buffer of the step's start (a billionth short, against rounding).
    if (from.nearest2 >= 0 && from.nearest2 < buffer * buffer * (1 - 1e-9))
        return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!binClear(r, c, ax, ay, bx, by, buffer))
                return false;
    return true;
}

std::vector<std::vector<RouterLandPoint>> RouterLand::coastLines(double south, double west, double north, double east) const
{
    std::vector<std::vector<RouterLandPoint>> out;
    if (!std::isfinite(south) || !std::isfinite(west) || !std::isfinite(north) || !std::isfinite(east)
        || east - west > 360 || north < south)
        return out;
    const int r0 = std::clamp(int(std::floor((90 - north) / m_binDegrees)), 0, m_binsY - 1);
    const int r1 = std::clamp(int(std::floor((90 - south) / m_binDegrees)), 0, m_binsY - 1);
    const int c0 = int(std::floor(west / m_binDegrees));
    const int c1 = int(std::floor(east / m_binDegrees));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (const Bin *b = bin(r, ((c % m_binsX) + m_binsX) % m_binsX))
                out.insert(out.end(), b->lines.begin(), b->lines.end());
    return out;
}

RouterLandPicture RouterLand::picture(int row, int column, const Bin &b) const
{
    RouterLandPicture out;
    const double span = m_binDegrees;
    const double west = column * span - (column * span >= 180 ? 360 : 0);
    const double south = 90 - (row + 1) * span;
    // The corners by their place round the bin's edge, from the south-west, anticlockwise.
    const std::array<RouterLandXY, 4> corners{plane(south, west), plane(south, west + span), plane(south + span, west + span),
                                              plane(south + span, west)};
    if (b.unreadable) {
        out.rings.push_back({RouterLandPath::of({corners.begin(), corners.end()}), 1});
        return out;
    }
    const auto onPlane = [](const std::vector<RouterLandPoint> &line) {
        std::vector<RouterLandXY> points;
        points.reserve(line.size());
        for (const RouterLandPoint &p : line)
            points.push_back(plane(p.lat, p.lon));
        return points;
    };
    // Where a point lies round the edge: 0 to 1 along the south side, 1 to 2 up the east, 2 to 3
    // along the north westward, 3 to 4 down the west; none inside. The file's points on an edge
    // lie on it to its last unit.
    const auto aroundEdge = [&](const RouterLandPoint &p) -> std::optional<double> {
        const double u = std::clamp((p.lon - west) / span, 0.0, 1.0);
        const double v = std::clamp((p.lat - south) / span, 0.0, 1.0);
        constexpr double unit = 0.5 / 65535;
        if (v <= unit)
            return u;
        if (u >= 1 - unit)
            return 1 + v;
        if (v >= 1 - unit)
            return 3 - u;
        if (u <= unit)
            return 4 - v;
        return std::nullopt;
    };
    struct End
    {
        double at;
        size_t line;
        bool first;
    };
    std::vector<End> ends;
    std::vector<std::vector<RouterLandXY>> pieces;
    std::vector<RouterLandRing> inside;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const std::vector<RouterLandPoint> &line = b.lines[i];
        pieces.push_back(onPlane(line));
        if (line.front().lat == line.back().lat && line.front().lon == line.back().lon) {
            inside.push_back({RouterLandPath::of(pieces.back()), b.lineLevels[i]});
            continue;
        }
        const std::optional<double> from = aroundEdge(line.front());
        const std::optional<double> to = aroundEdge(line.back());
        // a piece that stops short of the edge closes nothing: drawn as coast, left out of the fill
        if (!from || !to)
            continue;
        ends.push_back({*from, i, true});
        ends.push_back({*to, i, false});
    }
    std::stable_sort(ends.begin(), ends.end(), [](const End &a, const End &c) { return a.at < c.at; });
    const size_t n = ends.size();
    // Along the edge from the south-west corner the level's parity turns at each end: the stretch
    // after the k-th end is on land when the corner's level and k + 1 add up odd.
    const int cornerParity = cornerLevel(row, column) & 1;
    const auto landAfter = [&](size_t k) { return ((cornerParity + int(k) + 1) & 1) != 0; };
    if (n == 0 && cornerParity) {
        out.rings.push_back({RouterLandPath::of({corners.begin(), corners.end()}), 1});
    } else if (n > 0) {
        std::vector<size_t> firstAt(b.lines.size());
        std::vector<size_t> lastAt(b.lines.size());
        for (size_t k = 0; k < n; ++k)
            (ends[k].first ? firstAt : lastAt)[ends[k].line] = k;
        std::vector<char> used(b.lines.size(), 0);
        for (size_t start = 0; start < n; ++start) {
            if (used[ends[start].line])
                continue;
            std::vector<RouterLandXY> ring;
            size_t k = start;
            // Each end has one stretch of the edge on land beside it: a piece, then that
            // stretch to the next end, and so on back to the first.
            for (size_t guard = 0; guard <= n; ++guard) {
                const End &end = ends[k];
                const std::vector<RouterLandXY> &piece = pieces[end.line];
                if (end.first)
                    ring.insert(ring.end(), piece.begin(), piece.end());
                else
                    ring.insert(ring.end(), piece.rbegin(), piece.rend());
                used[end.line] = 1;
                const size_t other = end.first ? lastAt[end.line] : firstAt[end.line];
                const bool onward = landAfter(other);
                const size_t next = onward ? (other + 1) % n : (other + n - 1) % n;
                const double from = ends[other].at;
                double to = ends[next].at;
                if (onward && next <= other)
                    to += 4;
                else if (!onward && next >= other)
                    to -= 4;
                if (onward)
                    for (double c = std::floor(from) + 1; c < to; ++c)
                        ring.push_back(corners[size_t(std::fmod(c, 4.0))]);
                else
                    for (double c = std::ceil(from) - 1; c > to; --c)
                        ring.push_back(corners[size_t(std::fmod(c + 8, 4.0))]);
                if (next == start)
                    break;
                k = next;
            }
            out.rings.push_back({RouterLandPath::of(std::move(ring)), 1});
        }
    }
    std::stable_sort(inside.begin(), inside.end(), [](const RouterLandRing &a, const RouterLandRing &c) { return a.level < c.level; });
    std::move(inside.begin(), inside.end(), std::back_inserter(out.rings));
    for (std::vector<RouterLandXY> &piece : pieces)
        out.coast.push_back(RouterLandPath::of(std::move(piece)));
    return out;
}

void RouterLand::pictures(double x0, double y0, double x1, double y1,
                          const std::function<void(const RouterLandPicture &)> &visit) const
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const auto latOf = [](double y) {
        return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / kLandWorld))) * 180 / std::numbers::pi;
    };
    const auto columnOf = [&](double x) {
        return std::clamp(int(std::floor(std::clamp(x / kLandWorld, 0.0, 1.0) * 360 / m_binDegrees)), 0, m_binsX - 1);
    };
    const double north = latOf(std::max(0.0, std::min(y0, y1)));
    const double south = latOf(std::min(kLandWorld, std::max(y0, y1)));
    const int r0 = std::clamp(int(std::floor((90 - north) / m_binDegrees)), 0, m_binsY - 1);
    const int r1 = std::clamp(int(std::floor((90 - south) / m_binDegrees)), 0, m_binsY - 1);
    // columns from the antimeridian eastward, as the plane's x runs
    const int half = m_binsX / 2;
    const int c0 = columnOf(std::min(x0, x1));
    const int c1 = columnOf(std::max(x0, x1));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int column = (c + half) % m_binsX;
            const size_t index = size_t(r * m_binsX + column);
            const int slotIndex = m_slotOf[index];
            if (slotIndex < 0) {
                if ((cornerLevel(r, column) & 1) == 0)
                    continue;
                const double west = column * m_binDegrees - (column * m_binDegrees >= 180 ? 360 : 0);
                const double s = 90 - (r + 1) * m_binDegrees;
                RouterLandPicture whole;
                whole.rings.push_back({RouterLandPath::of({plane(s, west), plane(s, west + m_binDegrees),
                                                           plane(s + m_binDegrees, west + m_binDegrees), plane(s + m_binDegrees, west)}),
                                       1});
                visit(whole);
                continue;
            }
            const Bin *b = bin(r, column);
            Slot &slot = *m_slots[size_t(slotIndex)];
            std::call_once(slot.drawn, [&] { slot.picture = std::make_unique<RouterLandPicture>(picture(r, column, *b)); });
            visit(*slot.picture);
        }
}
