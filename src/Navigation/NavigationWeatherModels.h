#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Core/WeatherCatalog.h"

#include <QtCore/QString>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

/**
 * A weather field the navigation map can draw. A value type over its case; its raw value
 * ("wind", "gust", "waves", "swell", "current") is also its id.
 */
class NavWeatherField
{
public:
    enum class Case { Wind, Gust, Waves, Swell, Current };

    constexpr NavWeatherField(Case value = Case::Wind) noexcept // implicit: a case is a field
        : m_value(value)
    {
    }

    /** The field whose raw value is exactly `rawValue`; none for any other text. */
    [[nodiscard]] static std::optional<NavWeatherField> fromRawValue(QStringView rawValue);
    /** Wind, gust, waves, swell, current. */
    [[nodiscard]] static const std::array<NavWeatherField, 5> &allCases();

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    /** The French name shown. */
    [[nodiscard]] QString label() const;
    /** "kn" (knots) or "m". */
    [[nodiscard]] QString unit() const;
    /** True for the fields of marine models: waves, swell, current. */
    [[nodiscard]] bool isMarine() const;
    /** The family under which hidden models are kept: "weather", "waves" (also swell) or "current". */
    [[nodiscard]] QString preferenceGroup() const;
    /** The symbol name the design system draws for the field. */
    [[nodiscard]] QString systemImage() const;

    friend constexpr bool operator==(NavWeatherField a, NavWeatherField b) noexcept { return a.m_value == b.m_value; }

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(NavWeatherField field, size_t seed = 0);

/** How wind vectors are drawn: particles, GRIB barbs or coloured arrows. */
class NavWeatherVectorMode
{
public:
    enum class Case { Particles, Barbs, Arrows };

    constexpr NavWeatherVectorMode(Case value = Case::Particles) noexcept // implicit: a case is a mode
        : m_value(value)
    {
    }

    /** The mode whose raw value is exactly `rawValue`; none for any other text. */
    [[nodiscard]] static std::optional<NavWeatherVectorMode> fromRawValue(QStringView rawValue);
    /** Particles, barbs, arrows. */
    [[nodiscard]] static const std::array<NavWeatherVectorMode, 3> &allCases();

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    [[nodiscard]] QString label() const;

    friend constexpr bool operator==(NavWeatherVectorMode a, NavWeatherVectorMode b) noexcept
    {
        return a.m_value == b.m_value;
    }

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(NavWeatherVectorMode mode, size_t seed = 0);

/** A south-west-north-east box in degrees; a west greater than its east crosses the antimeridian. */
using NavWeatherBounds = WeatherBounds;

/**
 * One forecast model of the map page's catalogue. Times are epoch milliseconds, the step is
 * in seconds. Decoding is strict: a required key missing or null, or any key of another
 * JSON type, fails the whole reply.
 */
struct NavWeatherModel
{
    QString id;
    QString name;
    std::optional<QString> provider;
    std::optional<QString> resolution;
    std::optional<QString> attribution;
    std::optional<QString> licence;
    std::optional<double> runAt;
    std::optional<double> nextRunAt;
    double startAt = 0;
    double endAt = 0;
    double stepSeconds = 0;
    std::optional<bool> fresh;
    std::optional<bool> available;
    /** Raw values of the fields a wind model offers; absent: every field. */
    std::optional<std::vector<QString>> layers;
    /** Absent: the whole globe. */
    std::optional<NavWeatherBounds> coverage;
    std::optional<bool> late;
    std::optional<bool> degraded;

    static NavWeatherModel decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWeatherModel &, const NavWeatherModel &) = default;

    /** `available`, true when absent. */
    [[nodiscard]] bool isAvailable() const { return available.value_or(true); }
    /** `fresh`, false when absent. */
    [[nodiscard]] bool isFresh() const { return fresh.value_or(false); }
    /** The covered area in square degrees; 64800 without coverage. */
    [[nodiscard]] double area() const;
    /** True without `layers`, else whether they list the field. */
    [[nodiscard]] bool supports(NavWeatherField field) const;
    /** The share of `view` the model covers, 0 to 1; 1 without coverage. */
    [[nodiscard]] double coverageOf(const NavWeatherBounds &view) const;
    /**
     * The forecast times, epoch ms ascending, on the grid of the run time (else the start)
     * at the model's step but never finer than an hour, from `backfillHours` before the
     * start (never before the grid's anchor) to the end included; at most kTimelineLimit.
     */
    [[nodiscard]] std::vector<double> timeline(double backfillHours) const;

    static constexpr size_t kTimelineLimit = 400;
};

[[nodiscard]] size_t qHash(const NavWeatherModel &model, size_t seed = 0);

/** The catalogue of the page service "weatherCatalog": wind models, and marine models per field. */
struct NavWeatherCatalog
{
    /** Present when the catalogue comes from a downloaded offline bundle. */
    struct OfflineMark
    {
        double downloadedAt = 0;
        QString snapshot;

        static OfflineMark decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const OfflineMark &, const OfflineMark &) = default;
    };

    /** Opaque; sent back with the weather command. */
    QString snapshot;
    /** The wind models (wind and gust). */
    std::vector<NavWeatherModel> models;
    /** Keyed by the marine field's raw value ("waves", "swell", "current"). */
    std::optional<std::map<QString, std::vector<NavWeatherModel>>> marineModels;
    std::optional<OfflineMark> offline;

    static NavWeatherCatalog decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWeatherCatalog &, const NavWeatherCatalog &) = default;
};

/** The reply value of "weatherCatalog". */
struct NavWeatherCatalogResponse
{
    NavWeatherCatalog catalog;
    std::optional<bool> servingOffline;

    static NavWeatherCatalogResponse decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWeatherCatalogResponse &, const NavWeatherCatalogResponse &) = default;
};

/** The reply value of "weatherGrid": a regular grid of vectors over a box; a null node is no value. */
struct NavWeatherGrid
{
    std::optional<QString> model;
    std::optional<double> time;
    NavWeatherBounds bounds;
    qint64 columns = 0;
    qint64 rows = 0;
    std::optional<QString> units;
    std::vector<std::optional<double>> speed;
    std::vector<std::optional<double>> direction;

    static NavWeatherGrid decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWeatherGrid &, const NavWeatherGrid &) = default;
};

/** The reply value of "weatherPoint": series parallel to `time` (epoch ms); a null is a missing value. */
struct NavWeatherPointSeries
{
    std::optional<QString> snapshot;
    std::optional<QString> model;
    std::optional<QString> marineModel;
    std::vector<double> time;
    std::vector<std::optional<double>> windSpeed;
    std::vector<std::optional<double>> windDirection;
    std::vector<std::optional<double>> windGusts;
    std::vector<std::optional<double>> waveHeight;
    std::vector<std::optional<double>> swell;
    std::optional<std::vector<std::optional<double>>> currentSpeed;

    static NavWeatherPointSeries decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWeatherPointSeries &, const NavWeatherPointSeries &) = default;
};
