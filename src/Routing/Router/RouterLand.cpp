#include "Routing/Router/RouterLand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace {

constexpr int kLandTiles = 1 << RouterLand::kZoom;
constexpr double kLandExtent = 4096;
constexpr double kLandWorld = kLandExtent * kLandTiles;
/** Nautical miles per unit of the world plane at the equator, on the router's sphere. */
constexpr double kLandNmPerUnit = 2 * std::numbers::pi * 3440.065 / kLandWorld;
constexpr int kLandCells = 32;
constexpr double kLandCellUnits = kLandExtent / kLandCells;
constexpr char kLandMagic[] = "PLKLAND2";
constexpr qint64 kLandEntryBytes = 18;
/** Tile coordinates past this are no drawing of the page's: the tile is taken as unreadable. */
constexpr qint64 kLandMaxCoordinate = 1 << 20;

quint32 landU32(const char *p)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

double landX(double lon) { return (lon + 180.0) / 360.0 * kLandWorld; }

double landY(double lat)
{
    const double s = std::sin(std::clamp(lat, -85.06, 85.06) * std::numbers::pi / 180.0);
    return (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * kLandWorld;
}

double landLon(double x) { return x / kLandWorld * 360.0 - 180.0; }

double landLat(double y)
{
    const double n = std::numbers::pi * (1 - 2 * y / kLandWorld);
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

struct LandXY
{
    double x;
    double y;
};

using LandRing = std::vector<LandXY>;

/** The protocol-buffer reading the tiles need: varints and length-delimited fields. */
class LandPbf
{
public:
    LandPbf(const quint8 *begin, const quint8 *end) : m_p(begin), m_end(end) {}

    [[nodiscard]] bool atEnd() const { return m_p >= m_end; }

    bool varint(quint64 &value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p >= m_end)
                return false;
            const quint8 byte = *m_p++;
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    /** The next field's number and wire type. */
    bool key(quint32 &field, int &type)
    {
        quint64 k = 0;
        if (!varint(k))
            return false;
        field = quint32(k >> 3);
        type = int(k & 7);
        return true;
    }

    bool bytes(LandPbf &inner)
    {
        quint64 length = 0;
        if (!varint(length) || length > quint64(m_end - m_p))
            return false;
        inner = LandPbf(m_p, m_p + length);
        m_p += length;
        return true;
    }

    bool skip(int type)
    {
        quint64 ignored = 0;
        LandPbf inner(nullptr, nullptr);
        switch (type) {
        case 0:
            return varint(ignored);
        case 1:
            return advance(8);
        case 2:
            return bytes(inner);
        case 5:
            return advance(4);
        default:
            return false;
        }
    }

private:
    bool advance(qint64 n)
    {
        if (m_end - m_p < n)
            return false;
        m_p += n;
        return true;
    }

    const quint8 *m_p;
    const quint8 *m_end;
};

/** The rings of a polygon feature's geometry, scaled to the 4096 extent; none when malformed. */
std::optional<std::vector<LandRing>> landRings(LandPbf geometry, double scale)
{
    std::vector<LandRing> rings;
    qint64 x = 0;
    qint64 y = 0;
    while (!geometry.atEnd()) {
        quint64 command = 0;
        if (!geometry.varint(command))
            return std::nullopt;
        const quint64 id = command & 7;
        const quint64 count = command >> 3;
        if (id == 7) {
            if (rings.empty())
                return std::nullopt;
            continue;
        }
        if (id != 1 && id != 2)
            return std::nullopt;
        if (id == 2 && rings.empty())
            return std::nullopt;
        for (quint64 i = 0; i < count; ++i) {
            quint64 dx = 0;
            quint64 dy = 0;
            if (!geometry.varint(dx) || !geometry.varint(dy))
                return std::nullopt;
            x += qint64(dx >> 1) ^ -qint64(dx & 1);
            y += qint64(dy >> 1) ^ -qint64(dy & 1);
            if (std::abs(x) > kLandMaxCoordinate || std::abs(y) > kLandMaxCoordinate)
                return std::nullopt;
            if (id == 1)
                rings.emplace_back();
            rings.back().push_back({double(x) * scale, double(y) * scale});
        }
    }
    std::erase_if(rings, [](const LandRing &ring) { return ring.size() < 3; });
    return rings;
}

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

/** Whether a segment comes within `buffer` of a box (or into it). */
bool landSegmentNearBox(LandXY a, LandXY b, double x0, double y0, double x1, double y1, double buffer)
{
    x0 -= buffer;
    y0 -= buffer;
    x1 += buffer;
    y1 += buffer;
    // Liang-Barsky: the part of the segment within the box, if any.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const std::array<std::pair<double, double>, 4> sides{
        std::pair{-dx, a.x - x0}, std::pair{dx, x1 - a.x}, std::pair{-dy, a.y - y0}, std::pair{dy, y1 - a.y}};
    for (const auto &[p, q] : sides) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool landInRing(LandXY p, const LandRing &ring)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LandXY a = ring[i];
        const LandXY b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/** The shoelace area on the tile's plane, y down: positive for an outer ring. */
double landSignedArea(const LandRing &ring)
{
    double sum = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return sum / 2;
}

} // namespace

/** One tile of zoom 9, decoded: its polygon features, and their edges by cell of a grid. */
struct RouterLand::Tile
{
    /** Wholly land: drawn so, or unreadable. */
    bool solid = false;
    /** Each feature's rings, in tile units (0 to 4096, a little beyond at its borders). */
    std::vector<std::vector<LandRing>> features;
    struct Edge
    {
        LandXY a;
        LandXY b;
    };
    std::vector<Edge> edges;
    /** The edges of cell (column, row) are cellEdges[cellStart[row * kLandCells + column]…]. */
    std::vector<quint32> cellStart;
    std::vector<quint32> cellEdges;
};

struct RouterLand::Slot
{
    qint64 offset = 0;
    qint64 length = 0;
    std::once_flag decoded;
    std::unique_ptr<Tile> tile;
};

namespace {

std::unique_ptr<RouterLand::Tile> landDecode(const quint8 *begin, const quint8 *end)
{
    auto tile = std::make_unique<RouterLand::Tile>();
    LandPbf pbf(begin, end);
    bool ok = true;
    while (ok && !pbf.atEnd()) {
        quint32 field = 0;
        int type = 0;
        if (!pbf.key(field, type)) {
            ok = false;
            break;
        }
        if (field != 3 || type != 2) {
            ok = pbf.skip(type);
            continue;
        }
        LandPbf layer(nullptr, nullptr);
        if (!pbf.bytes(layer)) {
            ok = false;
            break;
        }
        // The extent may follow the features: read the layer twice.
        LandPbf first = layer;
        quint64 extent = 4096;
        while (ok && !first.atEnd()) {
            quint32 f = 0;
            int t = 0;
            if (!first.key(f, t)) {
                ok = false;
                break;
            }
            if (f == 5 && t == 0) {
                ok = first.varint(extent);
            } else {
                ok = first.skip(t);
            }
        }
        if (!ok || extent == 0 || extent > quint64(kLandMaxCoordinate)) {
            ok = false;
            break;
        }
        const double scale = kLandExtent / double(extent);
        while (ok && !layer.atEnd()) {
            quint32 f = 0;
            int t = 0;
            if (!layer.key(f, t)) {
                ok = false;
                break;
            }
            if (f != 2 || t != 2) {
                ok = layer.skip(t);
                continue;
            }
            LandPbf feature(nullptr, nullptr);
            if (!layer.bytes(feature)) {
                ok = false;
                break;
            }
            quint64 geomType = 0;
            std::optional<LandPbf> geometry;
            while (ok && !feature.atEnd()) {
                quint32 ff = 0;
                int tt = 0;
                if (!feature.key(ff, tt)) {
                    ok = false;
                    break;
                }
                if (ff == 3 && tt == 0) {
                    ok = feature.varint(geomType);
                } else if (ff == 4 && tt == 2) {
                    LandPbf g(nullptr, nullptr);
                    ok = feature.bytes(g);
                    geometry = g;
                } else {
                    ok = feature.skip(tt);
                }
            }
            if (!ok || geomType != 3 || !geometry)
                continue;
            std::optional<std::vector<LandRing>> rings = landRings(*geometry, scale);
            if (!rings) {
                ok = false;
                break;
            }
            if (!rings->empty())
                tile->features.push_back(std::move(*rings));
        }
    }
    if (!ok) {
        tile = std::make_unique<RouterLand::Tile>();
        tile->solid = true;
        return tile;
    }
    // Edges wholly beyond one side of the tile belong to its neighbour, which has them too; so
    // do the cuts along the tiles' borders, which are no coast.
    for (const std::vector<LandRing> &rings : tile->features)
        for (const LandRing &ring : rings)
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const LandXY a = ring[j];
                const LandXY b = ring[i];
                if ((a.x < 0 && b.x < 0) || (a.x > kLandExtent && b.x > kLandExtent) || (a.y < 0 && b.y < 0)
                    || (a.y > kLandExtent && b.y > kLandExtent))
                    continue;
                tile->edges.push_back({a, b});
            }
    const auto cellOf = [](double v) { return std::clamp(int(std::floor(v / kLandCellUnits)), 0, kLandCells - 1); };
    std::vector<quint32> counts(size_t(kLandCells * kLandCells) + 1, 0);
    const auto eachCell = [&](const RouterLand::Tile::Edge &e, const auto &visit) {
        for (int r = cellOf(std::min(e.a.y, e.b.y)); r <= cellOf(std::max(e.a.y, e.b.y)); ++r)
            for (int c = cellOf(std::min(e.a.x, e.b.x)); c <= cellOf(std::max(e.a.x, e.b.x)); ++c)
                visit(size_t(r * kLandCells + c));
    };
    for (const RouterLand::Tile::Edge &e : tile->edges)
        eachCell(e, [&](size_t cell) { ++counts[cell + 1]; });
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    tile->cellStart = counts;
    tile->cellEdges.resize(counts.back());
    for (quint32 i = 0; i < tile->edges.size(); ++i)
        eachCell(tile->edges[i], [&](size_t cell) { tile->cellEdges[counts[cell]++] = i; });
    return tile;
}

} // namespace

RouterLand::~RouterLand() = default;

std::shared_ptr<const RouterLand> RouterLand::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RouterLandError("land file: cannot open " + path.toStdString());
    if (file.size() > kMaxFileBytes)
        throw RouterLandError("land file: too large");
    return fromBytes(file.readAll());
}

std::shared_ptr<const RouterLand> RouterLand::fromBytes(QByteArray bytes)
{
    if (bytes.size() > kMaxFileBytes)
        throw RouterLandError("land file: too large");
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), kLandMagic, 8) != 0)
        throw RouterLandError("land file: unknown header");
    const qint64 count = landU32(bytes.constData() + 8);
    const qint64 head = 12 + count * kLandEntryBytes;
    if (head > bytes.size())
        throw RouterLandError("land file: cut short in its index");
    std::shared_ptr<RouterLand> land(new RouterLand);
    land->m_cells.assign(size_t(kLandTiles) * kLandTiles, -1);
    std::array<qint64, 3> previous{-1, -1, -1};
    for (qint64 i = 0; i < count; ++i) {
        const char *e = bytes.constData() + 12 + i * kLandEntryBytes;
        const int z = quint8(e[0]);
        const bool solid = (quint8(e[1]) & 1) != 0;
        const qint64 x = landU32(e + 2);
        const qint64 y = landU32(e + 6);
        const qint64 offset = landU32(e + 10);
        const qint64 length = landU32(e + 14);
        if (offset < head || offset + length > bytes.size())
            throw RouterLandError("land file: a tile lies outside the file");
        // Sorted and each tile once: the spans filled below stay within the grid's size per zoom.
        const std::array<qint64, 3> here{z, x, y};
        if (here <= previous)
            throw RouterLandError("land file: index out of order");
        previous = here;
        if (z > kZoom)
            continue;
        if (x >= (qint64(1) << z) || y >= (qint64(1) << z))
            throw RouterLandError("land file: a tile lies outside the world");
        if (z < kZoom) {
            // The nearest tile above decides: wholly land, or no land at this zoom.
            const int span = 1 << (kZoom - z);
            for (qint64 r = y * span; r < (y + 1) * span; ++r)
                std::fill_n(land->m_cells.begin() + r * kLandTiles + x * span, span, solid ? -2 : -1);
            continue;
        }
        if (solid) {
            land->m_cells[size_t(y * kLandTiles + x)] = -2;
            continue;
        }
        auto slot = std::make_unique<Slot>();
        slot->offset = offset;
        slot->length = length;
        land->m_cells[size_t(y * kLandTiles + x)] = int(land->m_slots.size());
        land->m_slots.push_back(std::move(slot));
    }
    land->m_bytes = std::move(bytes);
    return land;
}

QString RouterLand::defaultPath()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/engine/land.tiles");
        if (QFileInfo(beside).isFile())
            return beside;
    }
    return QStringLiteral(PLK_ROUTER_LAND_SOURCE);
}

const RouterLand::Tile *RouterLand::tile(int x, int y) const
{
    const int cell = m_cells[size_t(y * kLandTiles + x)];
    if (cell < 0)
        return nullptr;
    Slot &slot = *m_slots[size_t(cell)];
    std::call_once(slot.decoded, [&] {
        const auto *base = reinterpret_cast<const quint8 *>(m_bytes.constData());
        slot.tile = landDecode(base + slot.offset, base + slot.offset + slot.length);
    });
    return slot.tile.get();
}

bool RouterLand::onLand(double lat, double lon) const
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return false;
    const double gx = landX(lon);
    const double gy = landY(lat);
    const int x = std::clamp(int(std::floor(gx / kLandExtent)), 0, kLandTiles - 1);
    const int y = std::clamp(int(std::floor(gy / kLandExtent)), 0, kLandTiles - 1);
    const int cell = m_cells[size_t(y * kLandTiles + x)];
    if (cell == -1)
        return false;
    if (cell == -2)
        return true;
    const Tile *t = tile(x, y);
    if (t->solid)
        return true;
    const LandXY p{gx - x * kLandExtent, gy - y * kLandExtent};
    for (const std::vector<LandRing> &rings : t->features) {
        bool inside = false;
        for (const LandRing &ring : rings)
            inside = inside != landInRing(p, ring);
        if (inside)
            return true;
    }
    return false;
}

bool RouterLand::tileClear(int x, int y, double ax, double ay, double bx, double by, double buffer) const
{
    const int wrapped = ((x % kLandTiles) + kLandTiles) % kLandTiles;
    const int cell = m_cells[size_t(y * kLandTiles + wrapped)];
    if (cell == -1)
        return true;
    const double ox = x * kLandExtent;
    const double oy = y * kLandExtent;
    const LandXY a{ax - ox, ay - oy};
    const LandXY b{bx - ox, by - oy};
    const Tile *t = cell == -2 ? nullptr : tile(wrapped, y);
    if (!t || t->solid)
        return !landSegmentNearBox(a, b, 0, 0, kLandExtent, kLandExtent, buffer);
    const auto cellOf = [](double v) { return std::clamp(int(std::floor(v / kLandCellUnits)), 0, kLandCells - 1); };
    const int c0 = cellOf(std::min(a.x, b.x) - buffer);
    const int c1 = cellOf(std::max(a.x, b.x) + buffer);
    const int r0 = cellOf(std::min(a.y, b.y) - buffer);
    const int r1 = cellOf(std::max(a.y, b.y) + buffer);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t index = size_t(r * kLandCells + c);
            for (quint32 k = t->cellStart[index]; k < t->cellStart[index + 1]; ++k) {
                const Tile::Edge &e = t->edges[t->cellEdges[k]];
                if (landSegmentsNear(a, b, e.a, e.b, buffer))
                    return false;
            }
        }
    return true;
}

bool RouterLand::clear(double lat1, double lon1, double lat2, double lon2, double bufferNm) const
{
    if (!std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(lat2) || !std::isfinite(lon2)
        || !std::isfinite(bufferNm))
        return false;
    const double ax = landX(lon1);
    const double ay = landY(lat1);
    double bx = landX(lon2);
    const double by = landY(lat2);
    if (bx - ax > kLandWorld / 2)
        bx -= kLandWorld;
    else if (ax - bx > kLandWorld / 2)
        bx += kLandWorld;
    const double midLat = (lat1 + lat2) / 2 * std::numbers::pi / 180.0;
    const double buffer = std::max(0.0, bufferNm) / (kLandNmPerUnit * std::max(1e-6, std::cos(midLat)));
    const int x0 = int(std::floor((std::min(ax, bx) - buffer) / kLandExtent));
    const int x1 = int(std::floor((std::max(ax, bx) + buffer) / kLandExtent));
    const int y0 = std::clamp(int(std::floor((std::min(ay, by) - buffer) / kLandExtent)), 0, kLandTiles - 1);
    const int y1 = std::clamp(int(std::floor((std::max(ay, by) + buffer) / kLandExtent)), 0, kLandTiles - 1);
    if (qint64(x1 - x0 + 1) * (y1 - y0 + 1) > qint64(kLandTiles) * kLandTiles)
        return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!tileClear(x, y, ax, ay, bx, by, buffer))
                return false;
    return true;
}

std::vector<std::vector<std::vector<RouterLandPoint>>> RouterLand::polygons(double south, double west, double north,
                                                                          double east) const
{
    std::vector<std::vector<std::vector<RouterLandPoint>>> out;
    const int x0 = std::clamp(int(std::floor(landX(west) / kLandExtent)), 0, kLandTiles - 1);
    const int x1 = std::clamp(int(std::floor(landX(east) / kLandExtent)), 0, kLandTiles - 1);
    const int y0 = std::clamp(int(std::floor(landY(north) / kLandExtent)), 0, kLandTiles - 1);
    const int y1 = std::clamp(int(std::floor(landY(south) / kLandExtent)), 0, kLandTiles - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int cell = m_cells[size_t(y * kLandTiles + x)];
            if (cell == -1)
                continue;
            const auto toPoint = [&](LandXY p) {
                return RouterLandPoint{landLat(y * kLandExtent + p.y), landLon(x * kLandExtent + p.x)};
            };
            const Tile *t = cell == -2 ? nullptr : tile(x, y);
            if (!t || t->solid) {
                std::vector<RouterLandPoint> square;
                for (LandXY p : {LandXY{0, 0}, LandXY{0, kLandExtent}, LandXY{kLandExtent, kLandExtent},
                                 LandXY{kLandExtent, 0}, LandXY{0, 0}})
                    square.push_back(toPoint(p));
                out.push_back({square});
                continue;
            }
            for (const std::vector<LandRing> &rings : t->features)
                for (const LandRing &ring : rings) {
                    std::vector<RouterLandPoint> points;
                    for (LandXY p : ring)
                        points.push_back(toPoint(p));
                    points.push_back(points.front());
                    if (landSignedArea(ring) > 0 || out.empty())
                        out.push_back({std::move(points)});
                    else
                        out.back().push_back(std::move(points));
                }
        }
    return out;
}
