/*
 * Cuts one map tile of land out of the router's coastline pictures and encodes it as vector tile
 * bytes. Each path goes from plane coordinates to tile units, is clipped to the tile's square with
 * its margin, rounded to whole units, then simplified. Rings gather in one geometry per level and
 * coast pieces in another, across the bins visited, so the encoding starts once the visit is over.
 * Each geometry keeps its own cursor, which makes the order in which paths are added part of the
 * result.
 */
#include "Routing/Router/RouterLandTiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace {

struct TileXY
{
    double x;
    double y;
};

struct TilePoint
{
    qint64 x;
    qint64 y;
    bool operator==(const TilePoint &) const = default;
};

/**
 * The points of a path with each of its runs whose box lies wholly outside `box` reduced to its
 * first point. Such a run lies beyond one of the box's sides, as does the straight edge between
 * its ends, so clipping to the box gives the same result; a coastline's long rings then cost a
 * tile the stretch of them near it.
 */
std::vector<RouterLandXY> culled(const RouterLandPath &path, const RouterLandBox &box)
{
    std::vector<RouterLandXY> out;
    const size_t n = path.points.size();
    for (size_t r = 0; r < path.runs.size(); ++r) {
        const size_t from = r * RouterLandPath::kRun;
        // A run stops short of its last point because the next run begins with it; the path's very
        // last point is added after the loop. With 70 points the runs start at 0, 32 and 64, and
        // the third stops before 69. The path must hold at least one point, or n - 1 wraps.
        const size_t to = std::min(n - 1, from + RouterLandPath::kRun); // the next run's first
        if (!path.runs[r].meets(box))
            out.push_back(path.points[from]);
        else
            out.insert(out.end(), path.points.begin() + std::ptrdiff_t(from), path.points.begin() + std::ptrdiff_t(to));
    }
    out.push_back(path.points[n - 1]);
    return out;
}

/** A ring clipped to the square from lo to hi on both axes, one side after the other. */
std::vector<TileXY> clippedRing(std::vector<TileXY> ring, double lo, double hi)
{
    // side 0: x >= lo, 1: x <= hi, 2: y >= lo, 3: y <= hi
    const auto inside = [&](const TileXY &p, int side) {
        switch (side) {
        case 0: return p.x >= lo;
        case 1: return p.x <= hi;
        case 2: return p.y >= lo;
        default: return p.y <= hi;
        }
    };
    // Called just when one end is inside and the other is not, so the two differ on the tested
    // axis and the division is never by zero. The side's own coordinate is set exactly instead of
    // being interpolated.
    const auto cut = [&](const TileXY &a, const TileXY &b, int side) {
        const double edge = side == 0 || side == 2 ? lo : hi;
        if (side < 2) {
            const double t = (edge - a.x) / (b.x - a.x);
            return TileXY{edge, a.y + t * (b.y - a.y)};
        }
        const double t = (edge - a.y) / (b.y - a.y);
        return TileXY{a.x + t * (b.x - a.x), edge};
    };
    for (int side = 0; side < 4 && !ring.empty(); ++side) {
        std::vector<TileXY> out;
        out.reserve(ring.size() + 4);
        for (size_t i = 0; i < ring.size(); ++i) {
            // The point before the first is the last, so the ring closes itself whether or not its
            // first point is repeated.
            const TileXY &a = ring[(i + ring.size() - 1) % ring.size()];
            const TileXY &b = ring[i];
            const bool aIn = inside(a, side);
            const bool bIn = inside(b, side);
            if (bIn) {
                if (!aIn)
                    out.push_back(cut(a, b, side));
                out.push_back(b);
            } else if (aIn) {
                out.push_back(cut(a, b, side));
            }
        }
        ring = std::move(out);
    }
    return ring;
}

/** The parts of a line inside the square from lo to hi, each segment clipped on its own (Liang–Barsky). */
std::vector<std::vector<TileXY>> clippedLine(const std::vector<TileXY> &line, double lo, double hi)
{
    std::vector<std::vector<TileXY>> parts;
    std::vector<TileXY> part;
    // Ends the current part. A lone point draws nothing and is dropped; the clear() also puts the
    // moved-from vector back in a known state.
    const auto flush = [&] {
        if (part.size() >= 2)
            parts.push_back(std::move(part));
        part.clear();
    };
    for (size_t i = 1; i < line.size(); ++i) {
        const TileXY a = line[i - 1];
        const TileXY b = line[i];
        double t0 = 0;
        double t1 = 1;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        bool visible = true;
        // Each pair is one side of the square: p is the movement outward across it, q the room
        // left before it. From x = -164 to 36 with lo = -64, p = -200 and q = -100, so t0 becomes
        // 0.5 and the visible piece starts at x = -64.
        for (const auto &[p, q] : std::array<std::pair<double, double>, 4>{
                 {{-dx, a.x - lo}, {dx, hi - a.x}, {-dy, a.y - lo}, {dy, hi - a.y}}}) {
            // The segment runs parallel to this side: it is wholly out when q is negative, and
            // otherwise the side sets no limit.
            if (p == 0) {
                if (q < 0)
                    visible = false;
                continue;
            }
            const double r = q / p;
            if (p < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        if (!visible || t0 > t1) {
            flush();
            continue;
        }
        const TileXY from{a.x + t0 * dx, a.y + t0 * dy};
        const TileXY to{a.x + t1 * dx, a.y + t1 * dy};
        if (part.empty())
            part.push_back(from);
        part.push_back(to);
        // The line leaves the square within this segment, so what comes back in later must start a
        // new part, not be joined across the outside.
        if (t1 < 1)
            flush();
    }
    flush();
    return parts;
}

/** Douglas–Peucker to `tolerance` units on integer points, the ends kept. */
std::vector<TilePoint> simplified(const std::vector<TilePoint> &points, double tolerance)
{
    if (points.size() < 3)
        return points;
    std::vector<char> keep(points.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack of index pairs takes the place of recursion, so a long coast cannot deepen
    // the call stack.
    std::vector<std::pair<size_t, size_t>> stack{{0, points.size() - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const double ax = double(points[a].x);
        const double ay = double(points[a].y);
        const double dx = double(points[b].x) - ax;
        const double dy = double(points[b].y) - ay;
        const double length = std::hypot(dx, dy);
        // Zero can stand for "none found", since the candidates start at a + 1.
        size_t far = 0;
        double farthest = tolerance;
        for (size_t i = a + 1; i < b; ++i) {
            const double px = double(points[i].x) - ax;
            const double py = double(points[i].y) - ay;
            // A closed ring begins with a chord whose ends coincide; its length is 0, so distance
            // is then measured to that point rather than to a line.
            const double d = length == 0 ? std::hypot(px, py) : std::abs(dx * py - dy * px) / length;
            if (d > farthest) {
                farthest = d;
                far = i;
            }
        }
        if (far) {
            keep[far] = 1;
            stack.emplace_back(a, far);
            stack.emplace_back(far, b);
        }
    }
    std::vector<TilePoint> out;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            out.push_back(points[i]);
    return out;
}

/** Points to whole units, repeats dropped. */
std::vector<TilePoint> rounded(const std::vector<TileXY> &points)
{
    std::vector<TilePoint> out;
    out.reserve(points.size());
    for (const TileXY &p : points) {
        const TilePoint q{qint64(std::llround(p.x)), qint64(std::llround(p.y))};
        if (out.empty() || !(out.back() == q))
            out.push_back(q);
    }
    return out;
}

/** Twice the ring's area by the surveyor's formula, in tile units (y down: positive is clockwise as seen). */
double doubledArea(const std::vector<TilePoint> &ring)
{
    double sum = 0;
    // Starting j at the last point adds the closing edge. The square (0,0), (10,0), (10,10),
    // (0,10) gives +200.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += double(ring[j].x) * double(ring[i].y) - double(ring[i].x) * double(ring[j].y);
    return sum;
}

/** The protocol buffer encoding of a vector tile, as far as this tile needs it. */
class Proto
{
public:
    void varint(quint64 value)
    {
        // Seven bits a byte, lowest first, the high bit meaning more follow: 300 becomes 0xAC
        // 0x02.
        while (value >= 0x80) {
            m_bytes.append(char((value & 0x7f) | 0x80));
            value >>= 7;
        }
        m_bytes.append(char(value));
    }
    void key(int field, int wire) { varint(quint64(field) << 3 | quint64(wire)); }
    void number(int field, quint64 value)
    {
        key(field, 0);
        varint(value);
    }
    // The length comes before the content, so a nested message must be complete before it is added
    // to its parent.
    void bytes(int field, const QByteArray &value)
    {
        key(field, 2);
        varint(quint64(value.size()));
        m_bytes.append(value);
    }
    void packed(int field, const std::vector<quint32> &values)
    {
        Proto inner;
        for (const quint32 v : values)
            inner.varint(v);
        bytes(field, inner.m_bytes);
    }
    [[nodiscard]] const QByteArray &data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

/** A feature's geometry commands, its points relative to the cursor. */
class Geometry
{
public:
    void path(const std::vector<TilePoint> &points, bool closed)
    {
        // The repeated first point of a ring is left out, as the closing command draws that edge.
        // The points must not be empty.
        const size_t count = closed ? points.size() - (points.front() == points.back() ? 1 : 0) : points.size();
        m_commands.push_back(command(1, 1));
        move(points[0]);
        m_commands.push_back(command(2, quint32(count - 1)));
        for (size_t i = 1; i < count; ++i)
            move(points[i]);
        if (closed)
            m_commands.push_back(command(7, 1));
    }
    [[nodiscard]] bool empty() const { return m_commands.empty(); }
    [[nodiscard]] const std::vector<quint32> &commands() const { return m_commands; }

private:
    // The command goes in the low three bits and its repeat count above: a line-to of 3 points is
    // 2 | 3 << 3 = 26.
    static quint32 command(quint32 id, quint32 count) { return (id & 7) | (count << 3); }
    // Interleaves signs so that small moves stay short as varints: 0, -1, 1, -2 become 0, 1, 2, 3.
    static quint32 zigzag(qint64 v) { return quint32((v << 1) ^ (v >> 63)); }
    void move(const TilePoint &p)
    {
        m_commands.push_back(zigzag(p.x - m_cursor.x));
        m_commands.push_back(zigzag(p.y - m_cursor.y));
        // The cursor carries on from one path to the next, and closing a ring does not move it.
        m_cursor = p;
    }
    std::vector<quint32> m_commands;
    TilePoint m_cursor{0, 0};
};

/** Whether a closed ring (its first point repeated last) keeps three points of its own. */
bool drawable(const std::vector<TilePoint> &ring) { return ring.size() >= 4; }

} // namespace

namespace RouterLandTiles {

std::optional<QByteArray> tile(const RouterLand &land, int z, int x, int y)
{
    if (z < kMinZoom || z > kMaxZoom || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    // At zoom 8 a tile is 8192 plane units wide, so scale is 0.5 and the margin 128; at zoom 12
    // they are 512, 8 and 8.
    const double size = RouterLand::kWorld / double(1 << z);
    const double scale = kExtent / size;
    const double ox = x * size;
    const double oy = y * size;
    const double margin = kBuffer / scale;
    const double lo = -kBuffer;
    const double hi = kExtent + kBuffer;
    // about a unit of the tile: finer than the map draws it
    constexpr double kTolerance = 1.0;
    const RouterLandBox cut{ox - margin, oy - margin, ox + size + margin, oy + size + margin};
    const auto toTile = [&](const RouterLandPath &path) {
        std::vector<TileXY> out;
        for (const RouterLandXY &p : culled(path, cut))
            out.push_back({(p.x - ox) * scale, (p.y - oy) * scale});
        return out;
    };

    // The map's ordering by level becomes the order of the features, and so the painting order.
    std::map<int, Geometry> fills;
    Geometry coast;
    land.pictures(ox - margin, oy - margin, ox + size + margin, oy + size + margin, [&](const RouterLandPicture &picture) {
        for (const RouterLandRing &ring : picture.rings) {
            if (ring.path.points.size() < 3 || !ring.path.box.meets(cut))
                continue;
            std::vector<TilePoint> points = rounded(clippedRing(toTile(ring.path), lo, hi));
            if (points.size() < 3)
                continue;
            // Closes the ring for the simplification, which keeps both ends. If the ring already
            // ended on its first point, the extra copy lies at distance 0 from its chord and is
            // dropped.
            points.push_back(points.front());
            points = simplified(points, kTolerance);
            if (!drawable(points))
                continue;
            const double area = doubledArea(points);
            if (area == 0)
                continue;
            // Gives each ring the winding of an outer ring; a lake is a feature of its own level,
            // not a hole. Reversing keeps the first and last points equal.
            if (area < 0)
                std::reverse(points.begin(), points.end());
            fills[ring.level].path(points, true);
        }
        // The coast is drawn from its own pieces because the fills are also closed along bin
        // edges, which are not shoreline.
        for (const RouterLandPath &line : picture.coast) {
            if (line.points.size() < 2 || !line.box.meets(cut))
                continue;
            for (const std::vector<TileXY> &part : clippedLine(toTile(line), lo, hi)) {
                const std::vector<TilePoint> points = simplified(rounded(part), kTolerance);
                if (points.size() >= 2)
                    coast.path(points, false);
            }
        }
    });

    Proto layer;
    layer.number(15, 2);
    layer.bytes(1, QByteArrayLiteral("land"));
    std::vector<int> levels;
    for (const auto &[level, geometry] : fills) {
        Proto feature;
        // The pair is key 0 and the index this level is about to take in `levels`, hence the
        // push_back comes after. Levels 1 and 3 get value indexes 0 and 1.
        feature.packed(2, {0, quint32(levels.size())});
        feature.number(3, 3);
        feature.packed(4, geometry.commands());
        layer.bytes(2, feature.data());
        levels.push_back(level);
    }
    if (!coast.empty()) {
        Proto feature;
        feature.number(3, 2);
        feature.packed(4, coast.commands());
        layer.bytes(2, feature.data());
    }
    layer.bytes(3, QByteArrayLiteral("level"));
    // Values must be written in the order of `levels`, since the features refer to them by
    // position.
    for (const int level : levels) {
        Proto value;
        value.number(5, quint64(level));
        layer.bytes(4, value.data());
    }
    layer.number(5, kExtent);
    // With nothing to draw, the result is still a tile, its layer holding no features, and not
    // nullopt.
    Proto out;
    out.bytes(3, layer.data());
    return out.data();
}

} // namespace RouterLandTiles
