#pragma once

#include "Offline/OfflineModels.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

class JSONWriter;

/**
 * The weather catalogue and the summary of the stored weather, as the map page writes them.
 * Readers take missing or null optional members as absent and fail the whole document on a
 * missing id or name or a mistyped member; the computations never fail. Plain values.
 */

/** One forecast model of the catalogue, known by its id. */
struct WeatherModelInfo
{
    QString id;
    QString name;
    std::optional<QString> provider;
    std::optional<QString> resolution;
    /** A model licensed point by point ("individual spatial coordinates") is never offered. */
    std::optional<QString> attribution;
    std::optional<bool> available;
    /** Raw texts of the layers it provides; none: offered for no layer. */
    std::optional<std::vector<QString>> layers;
    /** The area covered; none: every zone. */
    std::optional<ZoneBounds> coverage;
    /** Milliseconds since 1970-01-01 UTC. */
    std::optional<double> runAt;
    std::optional<double> startAt;
    std::optional<double> endAt;
    std::optional<bool> late;
    std::optional<bool> degraded;

    /** How far the model covers `zones`: "all" (also without coverage or zones), "partial" or "none". */
    [[nodiscard]] QString coverageOf(const std::vector<OfflineZone> &zones) const;

    void write(JSONWriter &writer) const;
    [[nodiscard]] static WeatherModelInfo decode(const JSONDecode::Object &object);
    friend bool operator==(const WeatherModelInfo &, const WeatherModelInfo &) = default;
};

[[nodiscard]] size_t qHash(const WeatherModelInfo &model, size_t seed = 0);

/** The catalogue: the atmospheric models (wind, gust) and the marine ones by family. */
struct WeatherCatalogInfo
{
    QString snapshot;
    std::vector<WeatherModelInfo> models;
    /** Read under "waves", "swell" and "current". */
    std::optional<std::map<QString, std::vector<WeatherModelInfo>>> marineModels;

    /** Every model of the layer's family, in catalogue order. */
    [[nodiscard]] const std::vector<WeatherModelInfo> &modelsFor(OfflineLayer layer) const;
    /** The models offered for download for `layer`, in catalogue order. */
    [[nodiscard]] std::vector<WeatherModelInfo> choices(OfflineLayer layer) const;
    /** The first model of the layer's family with that id, offered or not. */
    [[nodiscard]] const WeatherModelInfo *model(const QString &id, OfflineLayer layer) const;

    void write(JSONWriter &writer) const;
    [[nodiscard]] QByteArray json() const;
    [[nodiscard]] static WeatherCatalogInfo decode(const JSONDecode::Object &object);
};

/** The summary of the weather stored on this computer; only read. */
struct OfflineManifestSummary
{
    /** The stored span of one model, in seconds since 1970-01-01 UTC. */
    struct TileModel
    {
        QString id;
        std::optional<double> startTime;
        double endTime = 0;
        [[nodiscard]] static TileModel decode(const JSONDecode::Object &object);
    };
    struct TileCatalog
    {
        std::vector<TileModel> models;
        [[nodiscard]] static TileCatalog decode(const JSONDecode::Object &object);
    };
    /** One stored model run: the model's name and its run time in seconds since 1970. */
    struct Run
    {
        QString name;
        std::optional<double> runAt;
        friend bool operator==(const Run &, const Run &) = default;
    };

    QString snapshot;
    /** Milliseconds since 1970-01-01 UTC. */
    double downloadedAt = 0;
    OfflineSettings settings;
    std::optional<WeatherCatalogInfo> catalog;
    std::optional<TileCatalog> tileCatalog;
    double bytes = 0;
    std::optional<std::vector<QString>> warnings;

    /** The latest end among the stored models, in seconds since 1970; none without tile models. */
    [[nodiscard]] std::optional<double> endsAt() const;
    /** True when the stored weather ends before `nowSeconds`, and always without tile models. */
    [[nodiscard]] bool isExpired(double nowSeconds) const;
    /** One run per distinct model of the stored choices, in the order of their first field. */
    [[nodiscard]] std::vector<Run> runs() const;

    [[nodiscard]] static OfflineManifestSummary decode(const JSONDecode::Object &object);
};
