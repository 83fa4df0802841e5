#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class JSONWriter;

/**
 * The offline weather choices: zones drawn on the map, weather fields taken from forecast
 * models, horizon and interval, the presets that reduce a download and the bundles that save a
 * whole set of choices. Plain values with their JSON form; any thread, no state.
 *
 * Readers (`decode`) fail the whole document on a missing or mistyped required member and take a
 * missing or null optional one as absent; writers (`write`) put the members in field order and
 * leave absent optional ones out, except the preset's, which are written as null.
 */

/** The weather families an offline download can carry, in the order they are offered. */
enum class OfflineLayer { Wind, Gust, Waves, Swell, Current };

namespace OfflineLayers {
inline constexpr std::array<OfflineLayer, 5> allCases{OfflineLayer::Wind, OfflineLayer::Gust, OfflineLayer::Waves,
                                                      OfflineLayer::Swell, OfflineLayer::Current};
/** "wind", "gust", "waves", "swell", "current": the layer's stored form and its identity. */
[[nodiscard]] QString rawText(OfflineLayer layer);
/** The layer of a stored text; none for any other text. */
[[nodiscard]] std::optional<OfflineLayer> fromRaw(QStringView text);
/** The French name shown: "Vent", "Rafales", "Vagues", "Houle", "Courant". */
[[nodiscard]] QString label(OfflineLayer layer);
} // namespace OfflineLayers

template<>
struct JSONDecode::Reader<OfflineLayer>
{
    static OfflineLayer read(const Element &element);
};

/** A point on the map, in degrees. */
struct GeoPoint
{
    double lat = 0;
    double lon = 0;
    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

/** A latitude and longitude rectangle in degrees; the type itself does not order its edges. */
struct ZoneBounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;

    /** The corner handles of a rectangle on the map: "nw", "ne", "se", "sw". */
    enum class Corner { NW, NE, SE, SW };
    /** The corner of a handle's text; none for any other text. */
    [[nodiscard]] static std::optional<Corner> corner(QStringView text);
    [[nodiscard]] static QString cornerText(Corner corner);

    /**
     * The rectangle two tapped points span: edges ordered, latitudes held to ±84, longitudes to
     * ±180, each edge then on the nearest hundredth of a degree (halves away from zero).
     */
    [[nodiscard]] static ZoneBounds fromCorners(GeoPoint a, GeoPoint b);
    /** The rectangle with the two edges that meet at `corner` dragged to `point`, kept 0.05° from the opposite edges. */
    [[nodiscard]] ZoneBounds resized(Corner corner, GeoPoint point) const;
    /** The rectangle of the same size centred on `point` as far as the map's limits allow (never across 180°). */
    [[nodiscard]] ZoneBounds moved(GeoPoint point) const;
    [[nodiscard]] GeoPoint center() const;
    /** Width and height in nautical miles, the width taken at the middle latitude. */
    [[nodiscard]] std::pair<double, double> sizeNm() const;

    void write(JSONWriter &writer) const;
    [[nodiscard]] static ZoneBounds decode(const JSONDecode::Object &object);
    friend bool operator==(const ZoneBounds &, const ZoneBounds &) = default;
};

/** One download zone, known by its id. */
struct OfflineZone
{
    QString id;
    QString name;
    ZoneBounds bounds;
    /** "coastal" marks a coastal zone; any other text or none is not coastal. */
    std::optional<QString> kind;

    [[nodiscard]] bool isCoastal() const { return kind && *kind == u"coastal"; }

    void write(JSONWriter &writer) const;
    [[nodiscard]] static OfflineZone decode(const JSONDecode::Object &object);
    friend bool operator==(const OfflineZone &, const OfflineZone &) = default;
};

/** One chosen weather field: a layer taken from one catalogue model. */
struct OfflineField
{
    OfflineLayer layer = OfflineLayer::Wind;
    QString model;

    void write(JSONWriter &writer) const;
    [[nodiscard]] static OfflineField decode(const JSONDecode::Object &object);
    friend bool operator==(const OfflineField &, const OfflineField &) = default;
};

struct DownloadPreset;

/** The user's offline weather choices; a value made with defaults holds the default choices. */
struct OfflineSettings
{
    std::vector<OfflineZone> zones;
    std::vector<OfflineField> fields;
    qint64 hours = 48;
    qint64 stepHours = 3;
    /** True once the field list is the user's own choice. */
    std::optional<bool> fieldsChosen;
    std::optional<QString> bundleId;
    std::optional<QString> bundleName;

    /** The number of distinct models among the fields. */
    [[nodiscard]] qsizetype modelCount() const;
    /**
     * What an estimate depends on, as compact JSON: zones with their ids and bounds only (names
     * emptied, kinds dropped) in order, the fields in order, hours and interval. Empty when a
     * bound is not finite.
     */
    [[nodiscard]] QString planKey() const;
    /** The choices a download carries with `preset` applied; unchanged without one. */
    [[nodiscard]] OfflineSettings applying(const DownloadPreset *preset) const;
    /**
     * True when both hold the same choices whatever the order of zones and fields and repeated
     * fields: bundle name (blanks around it aside), horizon, interval, every zone's id, name,
     * kind and bounds, and the set of fields.
     */
    [[nodiscard]] bool sameChoices(const OfflineSettings &other) const;
    /** The text sameChoices() compares. */
    [[nodiscard]] QString comparisonText() const;

    void write(JSONWriter &writer) const;
    /** The JSON text of write(). */
    [[nodiscard]] QByteArray json() const;
    [[nodiscard]] static OfflineSettings decode(const JSONDecode::Object &object);
    friend bool operator==(const OfflineSettings &, const OfflineSettings &) = default;
};

/** A reduction of the choices applied when a download starts, known by its id. */
struct DownloadPreset
{
    QString id;
    QString name;
    /** When present, only the fields of these layers are downloaded. */
    std::optional<std::vector<OfflineLayer>> layers;
    std::optional<qint64> hours;
    std::optional<qint64> stepHours;
    /** "all" or "coastal"; any other text acts as "all". */
    QString zones = QStringLiteral("all");

    [[nodiscard]] bool keepsCoastalOnly() const { return zones == u"coastal"; }
    /** The built-in name, localised, while a built-in preset keeps it; else the preset's own name. */
    [[nodiscard]] QString displayName() const;
    /** "Vent · 24 h · zones côtières · toutes les 3 h" and the like. */
    [[nodiscard]] QString summary() const;

    void write(JSONWriter &writer) const;
    [[nodiscard]] static DownloadPreset decode(const JSONDecode::Object &object);
    friend bool operator==(const DownloadPreset &, const DownloadPreset &) = default;
};

/** A named, saved set of choices, known by its id. */
struct DownloadBundle
{
    QString id;
    QString name;
    OfflineSettings settings;
    /** Time of the last save, in milliseconds since 1970-01-01 UTC. */
    double updatedAt = 0;

    void write(JSONWriter &writer) const;
    [[nodiscard]] static DownloadBundle decode(const JSONDecode::Object &object);
    friend bool operator==(const DownloadBundle &, const DownloadBundle &) = default;
};

[[nodiscard]] size_t qHash(const ZoneBounds &bounds, size_t seed = 0);
[[nodiscard]] size_t qHash(const OfflineZone &zone, size_t seed = 0);
[[nodiscard]] size_t qHash(const OfflineField &field, size_t seed = 0);
[[nodiscard]] size_t qHash(const OfflineSettings &settings, size_t seed = 0);
[[nodiscard]] size_t qHash(const DownloadPreset &preset, size_t seed = 0);
[[nodiscard]] size_t qHash(const DownloadBundle &bundle, size_t seed = 0);
