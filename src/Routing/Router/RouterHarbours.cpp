#include "Routing/Router/RouterHarbours.h"

#include "Routing/Router/RouterGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/**
 * The farthest from a harbour the grid looks for its way out, in miles: a wide margin's circle
 * (50 NM asked, 500 NM out) is not drawn whole, its growth there being about the margin's anyway.
 */
constexpr double kHarbourGridRadiusNm = 12;
/** Cells along the longer side of a grid at most, and the smallest cell, in miles. */
constexpr int kHarbourMaxSide = 640;
constexpr double kHarbourMinCellNm = 0.01;
/**
 * What share of the room the narrowest place leaves a narrowed margin takes: the search's
 * headings and steps need room to move within, where the widest way is only a line.
 */
constexpr double kHarbourSlack = 0.6;
/**
 * The water's width about a narrowed harbour is measured by levels, from kHarbourWidthTop margins
 * down by kHarbourWidthLevelRatio a level (to 0.3 margins): the widest disc clear of the coast
 * that holds a place. Water narrower than the last level keeps the narrowed growth alone.
 */
constexpr int kHarbourWidthLevels = 10;
constexpr double kHarbourWidthLevelRatio = 0.75;
constexpr double kHarbourWidthTop = 4;
/** A level's discs are found on blocks of cells this many times narrower than its radius, none finer than a twentieth of a mile. */
constexpr double kHarbourWidthBlocksPerRadius = 4;
constexpr double kHarbourWidthBlockNm = 0.05;
/** How much of a block a disc found on blocks falls short of its radius by, for where in its block its centre lies. */
constexpr double kHarbourWidthBlockSlack = 0.7;
/**
 * The share of that disc's radius a narrowed margin keeps at least, up to the growth: a channel's
 * middle stays open to the search's steps, and a stretch of open water keeps the whole growth.
 */
constexpr double kHarbourWidthShare = 0.25;
/** How near a harbour the widest way from the other must come, in miles. */
constexpr double kHarbourNearNm = 0.3;
/** The widest-way search ranks its cells by their room in this many levels. */
constexpr int kHarbourLevels = 1024;

/** A grid of the water about one harbour or two. */
struct HarbourGrid : RouterHarbourPlane
{
    std::vector<char> coast;
    /** Each cell's distance from the coast, in miles, a little short of the true one. */
    std::vector<float> clearNm;
    /** Each cell's share of the margin that holds there, 1 where the whole margin fits. */
    std::vector<float> room;
    /** Whether a cell lies within a harbour's circle. */
    std::vector<char> inside;
};

/** The squared distance transform of one row or column (Felzenszwalb and Huttenlocher). */
void harbourDistance1d(const std::vector<double> &f, std::vector<double> &d, std::vector<int> &v, std::vector<double> &z)
{
    const int n = int(f.size());
    constexpr double kInf = std::numeric_limits<double>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        double s = 0;
        for (;;) {
            const int p = v[size_t(k)];
            s = ((f[size_t(q)] + double(q) * q) - (f[size_t(p)] + double(p) * p)) / (2.0 * q - 2.0 * p);
            if (s > z[size_t(k)] || k == 0)
                break;
            --k;
        }
        if (s <= z[size_t(k)]) {
            v[0] = q;
            z[0] = -kInf;
            z[1] = kInf;
            k = 0;
            continue;
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < q)
            ++k;
        const int p = v[size_t(k)];
        d[size_t(q)] = std::isfinite(f[size_t(p)]) ? double(q - p) * (q - p) + f[size_t(p)] : kInf;
    }
}

/**
 * Turns `squared`, 0 on the cells measured from and infinite elsewhere, into each cell's squared
 * distance from the nearest of them, in cells.
 */
void harbourSquaredDistances(int nx, int ny, std::vector<double> &squared)
{
    const auto longest = static_cast<size_t>(std::max(nx, ny));
    std::vector<double> f(longest);
    std::vector<double> d(longest);
    std::vector<double> z(longest + 1);
    std::vector<int> v(longest);
    // down each column, then along each row
    const auto pass = [&](int lines, int length, auto cell) {
        f.resize(size_t(length));
        d.resize(size_t(length));
        for (int line = 0; line < lines; ++line) {
            for (int k = 0; k < length; ++k)
                f[size_t(k)] = squared[cell(line, k)];
            harbourDistance1d(f, d, v, z);
            for (int k = 0; k < length; ++k)
                squared[cell(line, k)] = d[size_t(k)];
        }
    };
    pass(nx, ny, [nx](int i, int j) { return size_t(j) * size_t(nx) + size_t(i); });
    pass(ny, nx, [nx](int j, int i) { return size_t(j) * size_t(nx) + size_t(i); });
}

/**
 * How wide the water is at each cell: the radius of the widest disc clear of the coast that
 * holds it, by levels from kHarbourWidthTop margins down, 0 below the last. A level's discs are
 * found on blocks of cells about a quarter of its radius wide (kHarbourWidthBlocksPerRadius), never
 * finer than kHarbourWidthBlockNm: a block holds a disc's centre where its middle cell lies that
 * far from the coast, and the disc reaches the blocks within its radius less most of a block.
 * Next to the coast a cell's own measure falls short of the discs that reach the shore, and it
 * takes the widest of the cells about it.
 */
std::vector<float> harbourWidths(const HarbourGrid &g, double marginNm)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const size_t cells = g.clearNm.size();
    std::vector<float> width(cells, 0);
    std::vector<double> squared;
    std::vector<char> reached;
    const int finest = std::max(1, int(std::lround(kHarbourWidthBlockNm / g.cellNm)));
    for (int level = kHarbourWidthLevels - 1; level >= 0; --level) {
        const double r = kHarbourWidthTop * marginNm * std::pow(kHarbourWidthLevelRatio, level);
        const double within = r / g.cellNm;
        const int b = std::max(finest, int(within / kHarbourWidthBlocksPerRadius));
        const int bx = (g.nx + b - 1) / b;
        const int by = (g.ny + b - 1) / b;
        squared.assign(size_t(bx) * size_t(by), kInf);
        for (int v = 0; v < by; ++v)
            for (int u = 0; u < bx; ++u)
                if (g.clearNm[g.at(std::min(g.nx - 1, u * b + b / 2), std::min(g.ny - 1, v * b + b / 2))] >= r)
                    squared[size_t(v) * size_t(bx) + size_t(u)] = 0;
        harbourSquaredDistances(bx, by, squared);
        const double blocks = std::max(0.0, within / b - (b > 1 ? kHarbourWidthBlockSlack : 0.0));
        reached.resize(squared.size());
        for (size_t k = 0; k < squared.size(); ++k)
            reached[k] = squared[k] <= blocks * blocks;
        for (int j = 0; j < g.ny; ++j) {
            const char *row = reached.data() + size_t(j / b) * size_t(bx);
            float *out = width.data() + g.at(0, j);
            for (int i = 0; i < g.nx; ++i)
                if (row[i / b])
                    out[i] = float(r);
        }
    }
    std::vector<float> shore = width;
    constexpr int kReach = 2;
    const double nearNm = 1.5 * g.cellNm;
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const size_t c = g.at(i, j);
            if (g.coast[c] || g.clearNm[c] >= nearNm)
                continue;
            for (int v = std::max(0, j - kReach); v <= std::min(g.ny - 1, j + kReach); ++v)
                for (int u = std::max(0, i - kReach); u <= std::min(g.nx - 1, i + kReach); ++u)
                    if (!g.coast[g.at(u, v)])
                        shore[c] = std::max(shore[c], width[g.at(u, v)]);
        }
    return shore;
}

/** Draws the coast into the grid and measures every cell's distance from it. */
void harbourClearance(HarbourGrid &g, const RouterLand &land)
{
    g.coast.assign(size_t(g.nx) * size_t(g.ny), 0);
    const double north = g.lat0 + g.ny * g.cellNm * kRouterDegPerNm;
    const double east = g.lon0 + g.nx * g.cellNm * kRouterDegPerNm / g.cosLat;
    for (const std::vector<RouterLandPoint> &line : land.coastLines(g.lat0 - 0.01, g.lon0 - 0.01, north + 0.01, east + 0.01))
        for (size_t k = 1; k < line.size(); ++k) {
            const double ax = g.xNm(line[k - 1].lon) / g.cellNm;
            const double ay = g.yNm(line[k - 1].lat) / g.cellNm;
            const double bx = g.xNm(line[k].lon) / g.cellNm;
            const double by = g.yNm(line[k].lat) / g.cellNm;
            if (std::max(ax, bx) < -1 || std::min(ax, bx) > g.nx + 1 || std::max(ay, by) < -1 || std::min(ay, by) > g.ny + 1)
                continue;
            // Samples less than half a cell apart mark a line of touching cells: the water
            // cannot leak through it from cell to cell.
            const int samples = 1 + int(std::ceil(2 * std::max(std::abs(bx - ax), std::abs(by - ay))));
            for (int s = 0; s <= samples; ++s) {
                const double t = double(s) / samples;
                const int i = int(std::floor(ax + (bx - ax) * t));
                const int j = int(std::floor(ay + (by - ay) * t));
                if (i >= 0 && i < g.nx && j >= 0 && j < g.ny)
                    g.coast[g.at(i, j)] = 1;
            }
        }
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> squared(size_t(g.nx) * size_t(g.ny));
    for (size_t c = 0; c < squared.size(); ++c)
        squared[c] = g.coast[c] ? 0 : kInf;
    harbourSquaredDistances(g.nx, g.ny, squared);
    g.clearNm.resize(squared.size());
    for (size_t c = 0; c < squared.size(); ++c) {
        // The coast runs anywhere within its cells: a cell is counted that much nearer.
        const double cells = std::isfinite(squared[c]) ? std::sqrt(squared[c]) : 1e6;
        g.clearNm[c] = float(std::max(0.0, (cells - 0.75) * g.cellNm));
    }
}

/** The water cells next to a harbour that the widest ways start from. */
std::vector<size_t> harbourSeeds(const HarbourGrid &g, const RouterLand &land, RouterLandPoint harbour)
{
    std::vector<size_t> seeds;
    const int hi = int(std::floor(g.xNm(harbour.lon) / g.cellNm));
    const int hj = int(std::floor(g.yNm(harbour.lat) / g.cellNm));
    // A harbour the coastline draws ashore lies within half a mile of its water.
    const int reach = std::max(3, int(std::ceil(0.5 / g.cellNm)));
    for (int radius = 0; radius <= reach && seeds.empty(); ++radius)
        for (int j = hj - radius; j <= hj + radius; ++j)
            for (int i = hi - radius; i <= hi + radius; ++i) {
                if (i < 0 || i >= g.nx || j < 0 || j >= g.ny || g.coast[g.at(i, j)] || !g.inside[g.at(i, j)])
                    continue;
                if (std::max(std::abs(i - hi), std::abs(j - hj)) == radius && !land.onLand(g.latOf(j), g.lonOf(i)))
                    seeds.push_back(g.at(i, j));
            }
    return seeds;
}

/** How much of the margin the widest way from `seeds` keeps to each cell: its narrowest place's room. */
std::vector<float> harbourWidest(const HarbourGrid &g, const std::vector<size_t> &seeds)
{
    std::vector<float> best(g.room.size(), -1);
    std::vector<std::vector<size_t>> buckets(kHarbourLevels);
    const auto level = [](float share) { return std::clamp(int(share * (kHarbourLevels - 1)), 0, kHarbourLevels - 1); };
    for (size_t s : seeds) {
        best[s] = g.room[s];
        buckets[size_t(level(best[s]))].push_back(s);
    }
    for (int l = kHarbourLevels - 1; l >= 0; --l) {
        std::vector<size_t> &bucket = buckets[size_t(l)];
        while (!bucket.empty()) {
            const size_t c = bucket.back();
            bucket.pop_back();
            if (level(best[c]) != l)
                continue;
            const int i = int(c % size_t(g.nx));
            const int j = int(c / size_t(g.nx));
            const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[0] >= g.nx || n[1] < 0 || n[1] >= g.ny)
                    continue;
                const size_t m = g.at(n[0], n[1]);
                if (g.coast[m] || !g.inside[m])
                    continue;
                const float through = std::min(best[c], g.room[m]);
                if (through > best[m]) {
                    best[m] = through;
                    buckets[size_t(level(through))].push_back(m);
                }
            }
        }
    }
    return best;
}

/** The best share over the cells where the way out ends: open water or the grid's circles' edge. */
float harbourOut(const HarbourGrid &g, const std::vector<float> &best, double marginNm)
{
    float out = -1;
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const size_t c = g.at(i, j);
            if (best[c] <= out || !g.inside[c])
                continue;
            bool edge = g.clearNm[c] >= marginNm || i == 0 || j == 0 || i == g.nx - 1 || j == g.ny - 1;
            edge = edge || !g.inside[g.at(i - 1, j)] || !g.inside[g.at(i + 1, j)] || !g.inside[g.at(i, j - 1)]
                   || !g.inside[g.at(i, j + 1)];
            if (edge)
                out = best[c];
        }
    return out;
}

/**
 * The best share to the water about a harbour, within `radiusNm` of it: the grid may close a
 * channel narrower than its cells short of the harbour itself.
 */
float harbourNear(const HarbourGrid &g, const std::vector<float> &best, RouterLandPoint harbour, double radiusNm)
{
    const double hx = g.xNm(harbour.lon) / g.cellNm;
    const double hy = g.yNm(harbour.lat) / g.cellNm;
    const double r = radiusNm / g.cellNm;
    float most = -1;
    for (int j = std::max(0, int(hy - r)); j <= std::min(g.ny - 1, int(hy + r) + 1); ++j)
        for (int i = std::max(0, int(hx - r)); i <= std::min(g.nx - 1, int(hx + r) + 1); ++i)
            if (std::hypot(i + 0.5 - hx, j + 0.5 - hy) <= r)
                most = std::max(most, best[g.at(i, j)]);
    return most;
}

} // namespace

RouterHarbours::RouterHarbours(const RouterLand *land, RouterLandPoint from, RouterLandPoint to, double marginNm,
                               const std::vector<RouterLandPoint> &passages)
    : m_marginNm(marginNm), m_radiusNm(marginNm / kGrowthPerNm), m_circleNm(std::max(m_radiusNm, kCircleFloorNm))
{
    m_harbour = {from, to};
    m_harbour.insert(m_harbour.end(), passages.begin(), passages.end());
    m_share.assign(m_harbour.size(), 1);
    m_widthsOf.assign(m_harbour.size(), -1);
    // How far in longitude a point within the circle's latitudes may lie: on the sphere a point
    // is at least its difference of longitude at the circle's farthest latitude from the pole
    // away (the haversine's sine and arc sine never less than their angles, but for a factor
    // under a millionth at these angles), and a thousandth more keeps rounding out of it. The
    // circle is never narrower than the margin's growth, so the same bound serves both.
    for (const RouterLandPoint &h : m_harbour) {
        const double poleward = std::abs(h.lat) + m_circleNm * kRouterDegPerNm + 0.01;
        const double cosLat = poleward < 89 ? std::cos(poleward * kRouterDeg) : 0.0;
        m_lonReachDeg.push_back(cosLat > 0 && std::isfinite(m_circleNm)
                                    ? 1.001 * m_circleNm / (NavMath::kEarthRadiusNm * cosLat) / kRouterDeg
                                    : std::numeric_limits<double>::infinity());
    }
    if (!land || !(marginNm > 0) || !std::isfinite(marginNm))
        return;
    const double apartNm = routerDistanceNm(from.lat, from.lon, to.lat, to.lon);
    const double gridRadiusNm = std::min(m_radiusNm, kHarbourGridRadiusNm);
    // A point with no coast within its circle (out at sea) has nothing to narrow for.
    std::vector<char> coastal(m_harbour.size());
    for (size_t h = 0; h < m_harbour.size(); ++h)
        coastal[h] = land->coastDistanceNm(m_harbour[h].lat, m_harbour[h].lon, gridRadiusNm) < gridRadiusNm;
    // Harbours whose circles meet share one grid, and a way from one to the other; each passage
    // point has a grid of its own, its way out to open water.
    const bool together = coastal[0] && coastal[1] && apartNm < 2 * gridRadiusNm;
    for (size_t first = together ? 1 : 0; first < m_harbour.size(); ++first) {
        if (!coastal[first] && !(together && first == 1))
            continue;
        std::vector<size_t> harbours = together && first == 1 ? std::vector<size_t>{0, 1} : std::vector<size_t>{first};
        HarbourGrid g;
        double south = 90, north = -90, west = 1e9, east = -1e9;
        const double padDeg = (gridRadiusNm + 0.1) * kRouterDegPerNm;
        const double midLat = harbours.size() == 2 ? (from.lat + to.lat) / 2 : m_harbour[first].lat;
        g.cosLat = std::max(1e-3, std::cos(midLat * kRouterDeg));
        const double refLon = m_harbour[harbours.front()].lon;
        for (size_t h : harbours) {
            const double lon = refLon + routerNorm180(m_harbour[h].lon - refLon);
            south = std::min(south, m_harbour[h].lat - padDeg);
            north = std::max(north, m_harbour[h].lat + padDeg);
            west = std::min(west, lon - padDeg / g.cosLat);
            east = std::max(east, lon + padDeg / g.cosLat);
        }
        const double widthNm = (east - west) * g.cosLat / kRouterDegPerNm;
        const double heightNm = (north - south) / kRouterDegPerNm;
        g.cellNm = std::max(kHarbourMinCellNm, std::max(widthNm, heightNm) / kHarbourMaxSide);
        g.nx = std::max(3, int(std::ceil(widthNm / g.cellNm)));
        g.ny = std::max(3, int(std::ceil(heightNm / g.cellNm)));
        g.lat0 = south;
        g.lon0 = routerNorm180(west);
        harbourClearance(g, *land);
        g.inside.assign(g.clearNm.size(), 0);
        g.room.assign(g.clearNm.size(), 1);
        std::vector<std::pair<double, double>> onGrid;
        for (size_t h : harbours)
            onGrid.emplace_back(g.xNm(m_harbour[h].lon), g.yNm(m_harbour[h].lat));
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                double nearestNm = std::numeric_limits<double>::infinity();
                for (const auto &[hx, hy] : onGrid)
                    nearestNm = std::min(nearestNm, std::hypot((i + 0.5) * g.cellNm - hx, (j + 0.5) * g.cellNm - hy));
                const size_t c = g.at(i, j);
                g.inside[c] = nearestNm <= gridRadiusNm;
                const double wanted = std::min(marginNm, kGrowthPerNm * nearestNm);
                g.room[c] = wanted > 1e-9 ? float(std::min(1.0, double(g.clearNm[c]) / wanted)) : 1.0f;
            }
        std::vector<std::vector<size_t>> seeds;
        std::vector<float> out;
        std::vector<std::vector<float>> widest;
        for (size_t h : harbours) {
            seeds.push_back(harbourSeeds(g, *land, m_harbour[h]));
            widest.push_back(harbourWidest(g, seeds.back()));
            out.push_back(harbourOut(g, widest.back(), marginNm));
        }
        const bool both = harbours.size() == 2;
        const float between = both ? harbourNear(g, widest[0], m_harbour[1], kHarbourNearNm) : -1;
        if (between >= 0) {
            // From one to the other within their circles: out to sea and back, or through the
            // narrows between them, whichever is the wider way.
            m_share[0] = m_share[1] = between;
        } else if (both) {
            m_share[0] = std::max(0.0f, out[0]);
            m_share[1] = std::max(0.0f, out[1]);
        } else {
            m_share[first] = std::max(0.0f, out[0]);
        }
        // The narrowed margin holds where the water is narrow: elsewhere in the circle the
        // margin keeps a share of the water's width there, the whole growth in open water. A
        // way out the grid finds no room along at all (a channel narrower than its cells) is
        // left to the search's own retries, its margin narrowed as before.
        const auto widened = [&](size_t h) { return m_share[h] > 0 && m_share[h] < 0.999; };
        if (std::any_of(harbours.begin(), harbours.end(), widened)) {
            Widths w{g, harbourWidths(g, marginNm)};
            for (size_t h : harbours)
                if (widened(h))
                    m_widthsOf[h] = int(m_widths.size());
            m_widths.push_back(std::move(w));
        }
    }
    for (double &share : m_share)
        share = share >= 0.999 ? 1.0 : kHarbourSlack * share;
}

RouterHarbours::~RouterHarbours() = default;

double RouterHarbours::harbourMargin(size_t which, double lat, double lon) const
{
    // A point is at least its difference of latitude from a harbour away from it: most steps
    // lie too far north or south of both harbours for the margin to narrow.
    const RouterLandPoint &h = m_harbour[which];
    if (std::abs(lat - h.lat) >= m_radiusNm * kRouterDegPerNm || std::abs(routerNorm180(lon - h.lon)) >= m_lonReachDeg[which])
        return m_marginNm;
    const double d = routerDistanceNm(lat, lon, h.lat, h.lon);
    if (d >= m_radiusNm)
        return m_marginNm;
    const double growth = kGrowthPerNm * d;
    const double narrowed = m_share[which] * growth;
    if (m_widthsOf[which] < 0)
        return narrowed;
    // never less than the share of the water's width there, nor more than the growth
    const double width = widthNm(m_widths[size_t(m_widthsOf[which])], lat, lon);
    return std::max(narrowed, std::min(growth, kHarbourWidthShare * width));
}

double RouterHarbours::widthNm(const Widths &grid, double lat, double lon)
{
    const RouterHarbourPlane &p = grid.plane;
    const double x = p.xNm(lon) / p.cellNm;
    const double y = p.yNm(lat) / p.cellNm;
    if (!(x >= 0 && y >= 0 && x < p.nx && y < p.ny))
        return 0;
    return grid.widthNm[p.at(int(x), int(y))];
}

double RouterHarbours::marginNm(double fromLat, double fromLon, double toLat, double toLon) const
{
    return marginToNm(marginFromNm(fromLat, fromLon), toLat, toLon);
}

double RouterHarbours::marginFromNm(double lat, double lon) const
{
    double margin = std::min(m_marginNm, harbourMargin(0, lat, lon));
    for (size_t p = 2; p < m_harbour.size(); ++p)
        margin = std::min(margin, harbourMargin(p, lat, lon));
    return margin;
}

double RouterHarbours::marginToNm(double fromMarginNm, double lat, double lon) const
{
    double margin = std::min(fromMarginNm, harbourMargin(1, lat, lon));
    for (size_t p = 2; p < m_harbour.size(); ++p)
        margin = std::min(margin, harbourMargin(p, lat, lon));
    return margin;
}

bool RouterHarbours::nearHarbour(double lat, double lon) const
{
    for (size_t which = 0; which < m_harbour.size(); ++which) {
        const RouterLandPoint &h = m_harbour[which];
        if (std::abs(lat - h.lat) < m_circleNm * kRouterDegPerNm && std::abs(routerNorm180(lon - h.lon)) < m_lonReachDeg[which]
            && routerDistanceNm(lat, lon, h.lat, h.lon) < m_circleNm)
            return true;
    }
    return false;
}
