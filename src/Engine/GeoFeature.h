#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QByteArray>

#include <span>
#include <variant>
#include <vector>

class JSONWriter;

/** A position in degrees, latitude first. */
struct GeoPosition
{
    double lat = 0;
    double lon = 0;
    friend bool operator==(const GeoPosition &, const GeoPosition &) = default;
};

/**
 * A shape drawn on a map: a point, a line or a polygon of one outer ring, with free
 * properties for the page. Written as a GeoJSON Feature (RFC 7946): positions as [lon, lat],
 * polygon rings closed, coordinates unchanged.
 */
struct GeoFeature
{
    struct Point
    {
        GeoPosition position;
    };
    struct Line
    {
        std::vector<GeoPosition> positions;
    };
    struct Polygon
    {
        std::vector<GeoPosition> ring; ///< closed or not
    };
    using Geometry = std::variant<Point, Line, Polygon>;

    Geometry geometry;
    JSONValue::Object properties;

    [[nodiscard]] static GeoFeature point(double lat, double lon, JSONValue::Object properties = {});
    [[nodiscard]] static GeoFeature line(std::vector<GeoPosition> positions, JSONValue::Object properties = {});
    [[nodiscard]] static GeoFeature polygon(std::vector<GeoPosition> ring, JSONValue::Object properties = {});

    /** The GeoJSON Feature object; no "id" at the feature level. */
    [[nodiscard]] JSONValue json() const &;
    /** The same, taking the properties and positions instead of copying them. */
    [[nodiscard]] JSONValue json() &&;
    /** The GeoJSON FeatureCollection of `features`, in order. */
    [[nodiscard]] static JSONValue collection(const std::vector<GeoFeature> &features);
    /** The same, consuming the features: no copy of their properties or positions. */
    [[nodiscard]] static JSONValue collection(std::vector<GeoFeature> &&features);

    /** Writes the GeoJSON geometry object of `geometry`, as write() writes it inside a Feature. */
    static void writeGeometry(JSONWriter &writer, const Geometry &geometry);
    /** Writes the Feature object, byte for byte as json() writes, without building its tree. */
    void write(JSONWriter &writer) const;
    /** Writes the FeatureCollection of `features`, byte for byte as collection() writes. */
    static void writeCollection(JSONWriter &writer, const std::vector<GeoFeature> &features);
    /** How a table writes the texts that its features repeat. */
    enum class TableTexts {
        Each,   ///< every feature's own value in "values"
        /**
         * A key whose values are all texts, no more different ones than half the features (a
         * category's colour and label): its texts once, in the order first met, under that key
         * in "shared" (after "scale"), and each feature's index among them in "values".
         */
        Shared,
    };
    /**
     * Writes features of one shape, all points or all lines, that carry the same property keys as
     * the table the map page turns back into their FeatureCollection, a third of its text for
     * thousands of marks or long tracks:
     * {"coordinates": [lon, lat, lon, lat, …], "counts": [each line's number of positions; lines
     * only], "keys": [the keys once, in order], "scale": 1000000, "type": "PointTable" or
     * "LineTable", "values": [each feature's values in the keys' order, one after the other]}.
     * With "scale", every coordinate is a whole count of millionths of a degree and each is
     * written as its step from the one before on its axis (from 0 for the first); without it (a
     * coordinate off that grid) they are the degrees themselves. False, writing nothing,
     * for no feature, features of mixed or other shapes, or keys that differ from one feature to
     * the next.
     */
    static bool writeTable(JSONWriter &writer, std::span<const GeoFeature> features, TableTexts texts = TableTexts::Each);
    /**
     * Writes features of several shapes or sets of keys (a track's line with its start and finish
     * marks) as the tables of their runs, each run the features one after the other that
     * writeTable() takes as one table: {"tables": [each run's table, in order], "type": "Tables"},
     * or the one run's table alone. False, writing nothing, for no feature or a feature that no
     * table holds (a polygon, keys a property map would write otherwise).
     */
    static bool writeTables(JSONWriter &writer, std::span<const GeoFeature> features, TableTexts texts = TableTexts::Each);
    /** About how many bytes the FeatureCollection's text takes: room to set aside before writing it. */
    [[nodiscard]] static qsizetype textSizeHint(const std::vector<GeoFeature> &features);
};
