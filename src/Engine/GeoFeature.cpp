/*
 * Turns map features into JSON in two forms: GeoJSON, either built as a JSONValue tree or streamed
 * straight to a JSONWriter, and compact tables. The tree and the streaming paths must give the
 * same bytes, so the streaming code writes its keys in sorted order by hand and closes polygon
 * rings just as the tree code does. writeTables() cuts a list into runs and hands each to
 * writeTable(); both finish their checks before the first write, so a false result leaves the
 * writer untouched and the caller can still write the features another way.
 */
#include "Engine/GeoFeature.h"

#include "Core/JSONWriter.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The one place where the tree paths swap the order: GeoPosition holds latitude first, GeoJSON
// wants longitude first.
JSONValue geoPair(const GeoPosition &position)
{
    return JSONValue::array({position.lon, position.lat});
}

JSONValue geoPairs(const std::vector<GeoPosition> &positions)
{
    JSONValue::Array pairs;
    pairs.reserve(positions.size() + 1);
    for (const GeoPosition &position : positions)
        pairs.push_back(geoPair(position));
    return JSONValue(std::move(pairs));
}

// Streaming twin of geoPairs(); the two must agree on the order and on how an empty list looks,
// which is [] in both.
void geoWritePairs(JSONWriter &writer, const std::vector<GeoPosition> &positions)
{
    writer.beginArray();
    for (const GeoPosition &position : positions) {
        writer.beginArray();
        writer.number(position.lon);
        writer.number(position.lat);
        writer.endArray();
    }
    writer.endArray();
}

/** As JSONValue(properties) writes them: keys in their canonical form and order. */
void geoWriteProperties(JSONWriter &writer, const JSONValue::Object &properties)
{
    const bool canonical = std::all_of(properties.begin(), properties.end(), [](const auto &member) {
        return member.first == JSONValue::canonicalKey(member.first);
    });
    // Streaming the members as they stand matches the tree only when no key would be rewritten, so
    // a single key in another form sends the whole object through JSONValue, at the cost of a
    // copy.
    if (!canonical) {
        writer.value(JSONValue(properties));
        return;
    }
    writer.beginObject();
    for (const auto &[name, value] : properties) {
        writer.key(name);
        writer.value(value);
    }
    writer.endObject();
}

// Joins several lambdas into one overloaded callable for std::visit, which picks the lambda by the
// shape held. A new shape in Geometry without a lambda of its own stops the build instead of being
// passed over.
template <class... Ts>
struct GeoVisit : Ts...
{
    using Ts::operator()...;
};
// Clang 14 (the fuzz build) deduces an aggregate's arguments only with a guide.
template <class... Ts>
GeoVisit(Ts...) -> GeoVisit<Ts...>;

} // namespace

GeoFeature GeoFeature::point(double lat, double lon, JSONValue::Object properties)
{
    return {Point{{lat, lon}}, std::move(properties)};
}

GeoFeature GeoFeature::line(std::vector<GeoPosition> positions, JSONValue::Object properties)
{
    return {Line{std::move(positions)}, std::move(properties)};
}

GeoFeature GeoFeature::polygon(std::vector<GeoPosition> ring, JSONValue::Object properties)
{
    return {Polygon{std::move(ring)}, std::move(properties)};
}

// Leaves the feature as it is, so an open polygon ring is closed on a copy.
JSONValue GeoFeature::json() const &
{
    const JSONValue geometryObject = std::visit(
        GeoVisit{
            [](const Point &point) {
                return JSONValue::object({{"type", "Point"}, {"coordinates", geoPair(point.position)}});
            },
            [](const Line &line) {
                return JSONValue::object({{"type", "LineString"}, {"coordinates", geoPairs(line.positions)}});
            },
            [](const Polygon &polygon) {
                std::vector<GeoPosition> ring = polygon.ring;
                // A, B, C becomes A, B, C, A, while A, B, C, A stays as it is. An empty ring stays
                // empty, and the test for it must come first, as front() and back() need an
                // element. A ring of one position equals its own end and isn't doubled.
                if (!ring.empty() && !(ring.back() == ring.front()))
                    ring.push_back(ring.front());
                // GeoJSON polygon coordinates are a list of rings, hence the extra array around
                // the single outer ring.
                return JSONValue::object(
                    {{"type", "Polygon"}, {"coordinates", JSONValue(JSONValue::Array{geoPairs(ring)})}});
            },
        },
        geometry);
    return JSONValue::object({{"type", "Feature"}, {"geometry", geometryObject}, {"properties", JSONValue(properties)}});
}

JSONValue GeoFeature::collection(const std::vector<GeoFeature> &features)
{
    JSONValue::Array list;
    list.reserve(features.size());
    for (const GeoFeature &feature : features)
        list.push_back(feature.json());
    return JSONValue::object({{"type", "FeatureCollection"}, {"features", JSONValue(std::move(list))}});
}

// Closes the ring in place and moves the properties out, so the feature is spent afterwards and
// must not be written again.
JSONValue GeoFeature::json() &&
{
    JSONValue::Object geometryObject;
    std::visit(GeoVisit{
                   [&](const Point &point) {
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("Point"));
                       geometryObject.emplace(QStringLiteral("coordinates"), geoPair(point.position));
                   },
                   [&](const Line &line) {
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("LineString"));
                       geometryObject.emplace(QStringLiteral("coordinates"), geoPairs(line.positions));
                   },
                   [&](Polygon &polygon) {
                       std::vector<GeoPosition> &ring = polygon.ring;
                       if (!ring.empty() && !(ring.back() == ring.front()))
                           ring.push_back(ring.front());
                       // Filled by push_back because an initializer list would copy the array of
                       // pairs: its elements can't be moved from.
                       JSONValue::Array rings;
                       rings.push_back(geoPairs(ring));
                       geometryObject.emplace(QStringLiteral("type"), QStringLiteral("Polygon"));
                       geometryObject.emplace(QStringLiteral("coordinates"), JSONValue(std::move(rings)));
                   },
               },
               geometry);
    JSONValue::Object feature;
    feature.emplace(QStringLiteral("type"), QStringLiteral("Feature"));
    feature.emplace(QStringLiteral("geometry"), JSONValue(std::move(geometryObject)));
    feature.emplace(QStringLiteral("properties"), JSONValue(std::move(properties)));
    return JSONValue(std::move(feature));
}

JSONValue GeoFeature::collection(std::vector<GeoFeature> &&features)
{
    JSONValue::Array list;
    list.reserve(features.size());
    // The std::move picks the consuming json(); `feature` is a named reference, so without it the
    // copying overload would run.
    for (GeoFeature &feature : features)
        list.push_back(std::move(feature).json());
    JSONValue::Object object;
    object.emplace(QStringLiteral("type"), QStringLiteral("FeatureCollection"));
    object.emplace(QStringLiteral("features"), JSONValue(std::move(list)));
    return JSONValue(std::move(object));
}

void GeoFeature::writeGeometry(JSONWriter &writer, const Geometry &geometry)
{
    // keys in the order the tree's objects keep them
    writer.beginObject();
    // "coordinates" sorts before "type", so each branch below writes its positions first and names
    // its shape after them.
    writer.key(u"coordinates");
    std::visit(GeoVisit{
                   [&](const Point &point) {
                       writer.beginArray();
                       writer.number(point.position.lon);
                       writer.number(point.position.lat);
                       writer.endArray();
                       writer.key(u"type");
                       writer.string(u"Point");
                   },
                   [&](const Line &line) {
                       geoWritePairs(writer, line.positions);
                       writer.key(u"type");
                       writer.string(u"LineString");
                   },
                   [&](const Polygon &polygon) {
                       writer.beginArray();
                       // Only an open ring pays for a copy; a closed or empty one is written
                       // straight from the feature.
                       if (!polygon.ring.empty() && !(polygon.ring.back() == polygon.ring.front())) {
                           std::vector<GeoPosition> ring = polygon.ring;
                           ring.push_back(ring.front());
                           geoWritePairs(writer, ring);
                       } else {
                           geoWritePairs(writer, polygon.ring);
                       }
                       writer.endArray();
                       writer.key(u"type");
                       writer.string(u"Polygon");
                   },
               },
               geometry);
    writer.endObject();
}

// The keys go out as geometry, properties, type. A member added here needs its sorted place, and
// the same addition in both json() overloads, or the texts drift apart.
void GeoFeature::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"geometry");
    writeGeometry(writer, geometry);
    writer.key(u"properties");
    geoWriteProperties(writer, properties);
    writer.key(u"type");
    writer.string(u"Feature");
    writer.endObject();
}

void GeoFeature::writeCollection(JSONWriter &writer, const std::vector<GeoFeature> &features)
{
    writer.beginObject();
    writer.key(u"features");
    writer.beginArray();
    for (const GeoFeature &feature : features)
        feature.write(writer);
    writer.endArray();
    writer.key(u"type");
    writer.string(u"FeatureCollection");
    writer.endObject();
}

// An estimate, not a bound: long property texts can exceed it. A line of 3 positions gives 64 +
// 160 + 3 * 40 = 344; an open ring of 3 counts its closing position too and gives 384.
qsizetype GeoFeature::textSizeHint(const std::vector<GeoFeature> &features)
{
    // a position is about 40 bytes of text; the rest of a feature, its properties, about 160
    qsizetype bytes = 64;
    for (const GeoFeature &feature : features) {
        const size_t positions = std::visit(GeoVisit{
                                                [](const Point &) -> size_t { return 1; },
                                                [](const Line &line) { return line.positions.size(); },
                                                [](const Polygon &polygon) { return polygon.ring.size() + 1; },
                                            },
                                            feature.geometry);
        bytes += 160 + qsizetype(positions) * 40;
    }
    return bytes;
}

namespace {

constexpr double kGeoScale = 1e6;

/** Whether a coordinate is a whole count of millionths of a degree that dividing gives back exactly. */
bool geoOnGrid(double degrees)
{
    // Up to 1e9 degrees the scaled count is at most 1e15, which a double holds exactly and a
    // qint64 has room for. Negative zero is turned away because the integer 0 would lose its sign.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e9 || (degrees == 0 && std::signbit(degrees)))
        return false;
    // 1.5 becomes 1500000 and divides back to 1.5, so it passes; 0.1234567 rounds to 123457 and
    // comes back as 0.123457, so it fails.
    return std::round(degrees * kGeoScale) / kGeoScale == degrees;
}

/** Whether `b` goes in the same table as `a`: both points or both lines, with the same keys. */
bool geoSameTable(const GeoFeature &a, const GeoFeature &b)
{
    // When `a` is a polygon, `lines` is false and `b` must be a point, so a polygon doesn't even
    // match itself. Both callers rely on this.
    const bool lines = std::holds_alternative<GeoFeature::Line>(a.geometry);
    const bool shapeFits = lines ? std::holds_alternative<GeoFeature::Line>(b.geometry)
                                 : std::holds_alternative<GeoFeature::Point>(b.geometry);
    // the same keys in the same order: both maps keep them sorted
    return shapeFits && a.properties.size() == b.properties.size()
        && std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(),
                      [](const auto &x, const auto &y) { return x.first == y.first; });
}

/** Whether `properties`' keys are as a property map writes them, so that the page rebuilds the very collection. */
bool geoKeysAsWritten(const JSONValue::Object &properties)
{
    return std::all_of(properties.begin(), properties.end(),
                       [](const auto &member) { return member.first == JSONValue::canonicalKey(member.first); });
}

} // namespace

bool GeoFeature::writeTable(JSONWriter &writer, std::span<const GeoFeature> features, TableTexts texts)
{
    if (features.empty())
        return false;
    const bool lines = std::holds_alternative<Line>(features.front().geometry);
    const JSONValue::Object &first = features.front().properties;
    // Starts with the first feature compared with itself, which looks needless but is what turns
    // away a polygon at the front; std::get below would throw on one.
    for (const GeoFeature &feature : features) {
        if (!geoSameTable(features.front(), feature))
            return false;
    }
    // Checking the first feature's keys is enough, as the loop above found the same keys in the
    // others.
    if (!geoKeysAsWritten(first))
        return false;
    const auto eachPosition = [&](const auto &use) {
        for (const GeoFeature &feature : features) {
            if (lines) {
                for (const GeoPosition &position : std::get<Line>(feature.geometry).positions)
                    use(position);
            } else {
                use(std::get<Point>(feature.geometry).position);
            }
        }
    };
    // Positions to a millionth of a degree (what the maps send) go as the steps between their
    // counts of millionths: a few digits each, which the page adds up and divides back into the
    // very same doubles. Any other position sends them all as they are.
    bool onGrid = true;
    // A pass of its own, because one position off the grid changes how all of them are written,
    // and that must be known before the first goes out.
    eachPosition([&](const GeoPosition &position) { onGrid = onGrid && geoOnGrid(position.lon) && geoOnGrid(position.lat); });
    writer.beginObject();
    writer.key(u"coordinates");
    writer.beginArray();
    // The last counts written, carried on across features and not reset at a new line. Longitudes
    // 10.000001 and 10.000003 go out as 10000001 and 2; if the next line starts at 10.000002, its
    // first step is -1.
    qint64 lon = 0;
    qint64 lat = 0;
    eachPosition([&](const GeoPosition &position) {
        if (!onGrid) {
            writer.number(position.lon);
            writer.number(position.lat);
            return;
        }
        // Steps are taken between rounded whole counts, not between degrees, so adding them up is
        // exact and no error builds up along a long track.
        const auto nextLon = qint64(std::round(position.lon * kGeoScale));
        const auto nextLat = qint64(std::round(position.lat * kGeoScale));
        writer.integer(nextLon - lon);
        writer.integer(nextLat - lat);
        lon = nextLon;
        lat = nextLat;
    });
    writer.endArray();
    if (lines) {
        // The coordinates form one flat list, so these counts are what marks where each line ends:
        // lines of 3 and 2 positions give [3, 2] over 10 numbers. A line without positions counts
        // 0.
        writer.key(u"counts");
        writer.beginArray();
        for (const GeoFeature &feature : features)
            writer.number(double(std::get<Line>(feature.geometry).positions.size()));
        writer.endArray();
    }
    writer.key(u"keys");
    writer.beginArray();
    for (const auto &member : first)
        writer.string(member.first);
    writer.endArray();
    if (onGrid) {
        writer.key(u"scale");
        writer.integer(qint64(kGeoScale));
    }
    // the texts of each key, and each feature's index among them, while a key's are all texts
    const std::size_t keyCount = first.size();
    std::vector<QStringList> sharedTexts(keyCount);
    std::vector<bool> shared(keyCount, false);
    std::vector<qsizetype> at;
    if (texts == TableTexts::Shared) {
        std::vector<QHash<QString, qsizetype>> index(keyCount);
        std::vector<bool> allTexts(keyCount, true);
        // One row of keyCount entries per feature: with 2 keys, feature 3's entry for key 1 is at
        // 3 * 2 + 1 = 7. It stays empty for TableTexts::Each, where no key is shared and nothing
        // reads it.
        at.resize(features.size() * keyCount);
        for (std::size_t f = 0; f < features.size(); ++f) {
            std::size_t k = 0;
            for (const auto &member : features[f].properties) {
                if (allTexts[k] && member.second.kind() == JSONValue::Kind::String) {
                    const QString text = *member.second.asString();
                    auto found = index[k].constFind(text);
                    if (found == index[k].cend()) {
                        // The list's size before the push is the new text's index, so the insert
                        // must come before the push_back.
                        found = index[k].insert(text, sharedTexts[k].size());
                        sharedTexts[k].push_back(text);
                    }
                    at[f * keyCount + k] = *found;
                } else {
                    // One value that isn't a text rules the key out for good. Entries already
                    // stored for it in `at` are left behind and not read.
                    allTexts[k] = false;
                }
                ++k;
            }
        }
        // With 10 features, 5 different texts are shared and 6 are not. A single feature never
        // shares, since 1 * 2 is more than 1.
        for (std::size_t k = 0; k < keyCount; ++k)
            shared[k] = allTexts[k] && std::size_t(sharedTexts[k].size()) * 2 <= features.size();
    }
    // Left out entirely when no key qualifies, so the table then reads the same as with
    // TableTexts::Each.
    if (std::find(shared.begin(), shared.end(), true) != shared.end()) {
        writer.key(u"shared");
        writer.beginObject();
        std::size_t k = 0;
        for (const auto &member : first) {
            if (shared[k]) {
                writer.key(member.first);
                writer.beginArray();
                for (const QString &text : sharedTexts[k])
                    writer.string(text);
                writer.endArray();
            }
            // Counts the keys that are passed over too, since `shared` and `sharedTexts` are
            // indexed by the key's place among all keys.
            ++k;
        }
        writer.endObject();
    }
    writer.key(u"type");
    writer.string(lines ? u"LineTable" : u"PointTable");
    writer.key(u"values");
    writer.beginArray();
    // Values run on without a break between features; the number of keys tells them apart. Colours
    // red, blue, red, red give ["red", "blue"] under "shared" and 0, 1, 0, 0 here. An integer is
    // an index only for a key listed in "shared"; for other keys it is the value itself.
    for (std::size_t f = 0; f < features.size(); ++f) {
        std::size_t k = 0;
        for (const auto &member : features[f].properties) {
            if (shared[k])
                writer.integer(at[f * keyCount + k]);
            else
                writer.value(member.second);
            ++k;
        }
    }
    writer.endArray();
    writer.endObject();
    return true;
}

// Runs are cut greedily and only from neighbours, which keeps the drawing order: point, point,
// line, point with equal keys gives three tables, not two.
bool GeoFeature::writeTables(JSONWriter &writer, std::span<const GeoFeature> features, TableTexts texts)
{
    std::vector<std::span<const GeoFeature>> runs;
    for (std::size_t start = 0; start < features.size();) {
        // Catches a polygon anywhere in the list: one further on matches no run, so it ends the
        // run before it and becomes the start of the next.
        if (std::holds_alternative<Polygon>(features[start].geometry))
            return false;
        std::size_t end = start + 1;
        while (end < features.size() && geoSameTable(features[start], features[end]))
            ++end;
        runs.push_back(features.subspan(start, end - start));
        start = end;
    }
    // Reached only with no features at all, as any feature that gets through the loop leaves a
    // run.
    if (runs.empty())
        return false;
    // checked before anything is written
    if (!std::all_of(runs.begin(), runs.end(), [](std::span<const GeoFeature> run) { return geoKeysAsWritten(run.front().properties); }))
        return false;
    if (runs.size() == 1)
        return writeTable(writer, runs.front(), texts);
    writer.beginObject();
    writer.key(u"tables");
    writer.beginArray();
    // The result can be ignored because the runs already meet each condition under which
    // writeTable() would refuse: not empty, one shape, same keys, canonical keys. A new reason to
    // refuse there must be checked above as well, or a table would go missing from the array. Each
    // table starts its steps from 0 again and shares texts only within its own run.
    for (const std::span<const GeoFeature> run : runs)
        writeTable(writer, run, texts);
    writer.endArray();
    writer.key(u"type");
    writer.string(u"Tables");
    writer.endObject();
    return true;
}
