#include "Routing/Service/RoutingGazetteer.h"

#include "Core/JSONValue.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kStepNm = 0.05;
/** Cells of the coast's index, in degrees: a point of coast marks the cell it falls in. */
constexpr double kCellDegrees = 0.02;

double rounded(double degrees) { return std::round(degrees * 1e4) / 1e4; }

/** GeoNames' first-level codes for the regions of metropolitan France and Corsica. */
const QHash<QString, QString> &regionNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("11"), QStringLiteral("Île-de-France")},
        {QStringLiteral("24"), QStringLiteral("Centre-Val de Loire")},
        {QStringLiteral("27"), QStringLiteral("Bourgogne-Franche-Comté")},
        {QStringLiteral("28"), QStringLiteral("Normandie")},
        {QStringLiteral("32"), QStringLiteral("Hauts-de-France")},
        {QStringLiteral("44"), QStringLiteral("Grand Est")},
        {QStringLiteral("52"), QStringLiteral("Pays de la Loire")},
        {QStringLiteral("53"), QStringLiteral("Bretagne")},
        {QStringLiteral("75"), QStringLiteral("Nouvelle-Aquitaine")},
        {QStringLiteral("76"), QStringLiteral("Occitanie")},
        {QStringLiteral("84"), QStringLiteral("Auvergne-Rhône-Alpes")},
        {QStringLiteral("93"), QStringLiteral("Provence-Alpes-Côte d’Azur")},
        {QStringLiteral("94"), QStringLiteral("Corse")},
    };
    return names;
}

/**
 * GeoNames' second-level codes of the départements on the sea: a town of another one that stands
 * by water stands by a lake, which no boat leaves for the sea.
 */
const QSet<QByteArray> &seaDepartements()
{
    static const QSet<QByteArray> codes{"59", "62", "80", "76", "27", "14", "50", "35", "22", "29", "56", "44", "85",
                                        "17", "33", "40", "64", "66", "11", "34", "30", "13", "83", "06", "2A", "2B"};
    return codes;
}

/** The cells within `reachNm` of the coast, read bin by bin as places ask for them. */
class CoastIndex
{
public:
    explicit CoastIndex(const RouterLand &land)
        : m_land(land)
    {
    }

    /** Whether any coast lies within `reachNm` of a position (to a cell's width). */
    bool near(double lat, double lon, double reachNm)
    {
        const double dLat = reachNm / 60 + kCellDegrees;
        const double dLon = reachNm / (60 * std::max(0.1, std::cos(lat * std::numbers::pi / 180))) + kCellDegrees;
        for (int row = int(std::floor(lat - dLat)); row <= int(std::floor(lat + dLat)); ++row)
            for (int column = int(std::floor(lon - dLon)); column <= int(std::floor(lon + dLon)); ++column)
                read(row, column);
        for (qint64 y = cell(lat - dLat); y <= cell(lat + dLat); ++y)
            for (qint64 x = cell(lon - dLon); x <= cell(lon + dLon); ++x)
                if (m_cells.contains(key(y, x)))
                    return true;
        return false;
    }

private:
    static qint64 cell(double degrees) { return qint64(std::floor(degrees / kCellDegrees)); }
    static qint64 key(qint64 y, qint64 x) { return y * 100'000 + x; }

    void read(int row, int column)
    {
        const qint64 bin = qint64(row) * 1000 + column;
        if (m_binsRead.contains(bin))
            return;
        m_binsRead.insert(bin);
        // a box just inside the bin meets that bin alone
        for (const std::vector<RouterLandPoint> &line :
             m_land.coastLines(row + 0.001, column + 0.001, row + 0.999, column + 0.999))
            for (const RouterLandPoint &point : line)
                if (point.lat >= row && point.lat < row + 1 && point.lon >= column && point.lon < column + 1)
                    m_cells.insert(key(cell(point.lat), cell(point.lon)));
    }

    const RouterLand &m_land;
    QSet<qint64> m_binsRead;
    QSet<qint64> m_cells;
};

/**
 * Whether the water at a position opens on the sea rather than a lake: a walk over the water in
 * steps of kWaterCell degrees gets kOpenSeaNm from it. Cells already walked keep their answer
 * for the next places, so the coast's waters are walked about once.
 */
class OpenWater
{
public:
    explicit OpenWater(const RouterLand &land)
        : m_land(land)
    {
    }

    bool reachesSea(double lat, double lon)
    {
        const qint64 startY = qint64(std::floor(lat / kWaterCell));
        const qint64 startX = qint64(std::floor(lon / kWaterCell));
        const double nmPerLonCell = kWaterCell * 60 * std::cos(lat * std::numbers::pi / 180);
        std::vector<qint64> walked;
        std::vector<std::pair<qint64, qint64>> queue{{startY, startX}};
        QSet<qint64> seen{key(startY, startX)};
        bool sea = false;
        for (size_t next = 0; next < queue.size() && !sea; ++next) {
            const auto [y, x] = queue[next];
            const qint64 here = key(y, x);
            if (const auto known = m_known.constFind(here); known != m_known.cend()) {
                sea = *known;
                if (!sea)
                    break;
                continue;
            }
            walked.push_back(here);
            const double dy = double(y - startY) * kWaterCell * 60;
            const double dx = double(x - startX) * nmPerLonCell;
            if (std::hypot(dx, dy) >= kOpenSeaNm || walked.size() >= kMostCells) {
                sea = true;
                break;
            }
            for (const auto &[ny, nx] : {std::pair{y + 1, x}, std::pair{y - 1, x}, std::pair{y, x + 1}, std::pair{y, x - 1}}) {
                if (seen.contains(key(ny, nx)))
                    continue;
                seen.insert(key(ny, nx));
                if (!m_land.onLand((double(ny) + 0.5) * kWaterCell, (double(nx) + 0.5) * kWaterCell))
                    queue.emplace_back(ny, nx);
            }
        }
        for (const qint64 cell : walked)
            m_known.insert(cell, sea);
        return sea;
    }

private:
    /** About 100 m: narrower than the channels into the coast's gulfs, roads and lagoons. */
    static constexpr double kWaterCell = 0.001;
    /** Farther than any lake of the sea départements reaches, and than their lagoons' shores. */
    static constexpr double kOpenSeaNm = 12;
    static constexpr size_t kMostCells = 1'000'000;
    static qint64 key(qint64 y, qint64 x) { return y * 1'000'000 + x; }

    const RouterLand &m_land;
    QHash<qint64, bool> m_known;
};

GazetteerPlace placeOf(const JSONValue &record)
{
    const JSONValue *name = record["name"];
    const JSONValue *region = record["admin1"];
    const JSONValue *lat = record["lat"];
    const JSONValue *lon = record["lon"];
    if (!name || !name->asString() || name->asString()->trimmed().isEmpty() || !lat || !lat->asDouble() || !lon
        || !lon->asDouble() || std::abs(*lat->asDouble()) > 90 || std::abs(*lon->asDouble()) > 180)
        throw RoutingGazetteerError("a named place lacks its name or its position");
    GazetteerPlace place;
    place.name = name->asString()->trimmed();
    place.region = region && region->asString() ? *region->asString() : QString();
    place.lat = *lat->asDouble();
    place.lon = *lon->asDouble();
    return place;
}

/** The nearest open water within reach that `takes` accepts, ring by ring from the place. */
template<typename Accept>
std::optional<RouterLandPoint> nearestWater(const RouterLand &land, double lat, double lon, double reachNm, Accept takes)
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 89)
        return std::nullopt;
    const auto open = [&land, &takes](double y, double x) {
        return !land.nearLand(y, x, RoutingGazetteer::kClearanceNm) && takes(y, x);
    };
    if (open(rounded(lat), rounded(lon)))
        return RouterLandPoint{rounded(lat), rounded(lon)};
    const double nmPerLonDegree = 60 * std::cos(lat * std::numbers::pi / 180);
    for (double radius = kStepNm; radius <= reachNm + 1e-9; radius += kStepNm) {
        // the ring's points from the north, clockwise; the first open one is taken
        const int count = std::max(8, int(std::ceil(2 * std::numbers::pi * radius / kStepNm)));
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * std::numbers::pi * i / count;
            const double y = rounded(lat + radius * std::cos(angle) / 60);
            const double x = rounded(lon + radius * std::sin(angle) / nmPerLonDegree);
            if (open(y, x))
                return RouterLandPoint{y, x};
        }
    }
    return std::nullopt;
}

} // namespace

namespace RoutingGazetteer {

QString folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        result.append(c.isLetterOrNumber() ? c : QChar(u' '));
    }
    return result.toCaseFolded().simplified();
}

std::optional<RouterLandPoint> atSea(const RouterLand &land, double lat, double lon, double reachNm)
{
    return nearestWater(land, lat, lon, reachNm, [](double, double) { return true; });
}

std::vector<GazetteerPlace> readGeoNames(const QByteArray &table)
{
    static const QSet<QByteArray> gone{"PPLH", "PPLQ", "PPLW", "PPLCH"};
    std::vector<GazetteerPlace> places;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 15 || fields[6] != "P" || fields[8] != "FR" || gone.contains(fields[7])
            || !seaDepartements().contains(fields[11]))
            continue;
        const auto region = regionNames().constFind(QString::fromLatin1(fields[10]));
        if (region == regionNames().cend())
            continue;
        bool latRead = false;
        bool lonRead = false;
        GazetteerPlace place;
        place.name = QString::fromUtf8(fields[1]).trimmed().replace(u'\'', u'’');
        place.region = *region;
        place.lat = fields[4].toDouble(&latRead);
        place.lon = fields[5].toDouble(&lonRead);
        place.population = fields[14].toLongLong();
        if (!place.name.isEmpty() && latRead && lonRead)
            places.push_back(std::move(place));
    }
    return places;
}

std::vector<GazetteerPlace> readNamed(const QByteArray &json)
{
    const std::optional<JSONValue> all = JSONValue::from(json);
    if (!all || !all->asArray())
        throw RoutingGazetteerError("the named places are not a JSON array");
    std::vector<GazetteerPlace> places;
    for (const JSONValue &record : *all->asArray())
        places.push_back(placeOf(record));
    return places;
}

std::vector<GazetteerPlace> coastal(const RouterLand &land, const std::vector<GazetteerPlace> &named,
                                    std::vector<GazetteerPlace> towns)
{
    std::stable_sort(towns.begin(), towns.end(),
                     [](const GazetteerPlace &a, const GazetteerPlace &b) { return a.population > b.population; });
    CoastIndex coast(land);
    OpenWater water(land);
    QSet<QString> taken;
    std::vector<GazetteerPlace> places;
    const auto add = [&](const GazetteerPlace &place) {
        const QString key = folded(place.name) + u'|' + folded(place.region);
        if (taken.contains(key))
            return;
        // far from any coast: at sea already (kept as it is) or inland (left out)
        if (!coast.near(place.lat, place.lon, kReachNm + kClearanceNm) && land.onLand(place.lat, place.lon))
            return;
        // water by a lake, not the sea, is passed over: no boat leaves it for the passages the router plans
        const std::optional<RouterLandPoint> at = nearestWater(land, place.lat, place.lon, kReachNm,
                                                               [&water](double y, double x) { return water.reachesSea(y, x); });
        if (!at)
            return;
        taken.insert(key);
        GazetteerPlace moved = place;
        moved.lat = at->lat;
        moved.lon = at->lon;
        places.push_back(std::move(moved));
    };
    for (const GazetteerPlace &place : named)
        add(place);
    for (const GazetteerPlace &place : towns)
        add(place);
    return places;
}

QByteArray write(const std::vector<GazetteerPlace> &places)
{
    QByteArray out("[\n");
    for (size_t i = 0; i < places.size(); ++i) {
        const GazetteerPlace &place = places[i];
        out += JSONValue::object({{"id", double(i + 1)},
                                  {"name", place.name},
                                  {"admin1", place.region},
                                  {"country", QStringLiteral("France")},
                                  {"lat", place.lat},
                                  {"lon", place.lon}})
                   .data();
        out += i + 1 < places.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

} // namespace RoutingGazetteer
