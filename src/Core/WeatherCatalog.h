#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** A latitude and longitude box in degrees; west greater than east crosses the antimeridian. */
struct WeatherBounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;

    static WeatherBounds decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const WeatherBounds &, const WeatherBounds &) = default;
};

/** One weather model of the server's map catalogue; instants are epoch milliseconds. */
struct WeatherModel
{
    QString id;
    QString name;
    QString provider;
    QString resolution;
    QString attribution;
    QString licence;
    qint64 runAt = 0;
    qint64 startAt = 0;
    qint64 endAt = 0;
    qint64 stepSeconds = 0;
    bool fresh = false;
    bool available = false;
    std::optional<WeatherBounds> coverage; // absent: no area limit

    static WeatherModel decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const WeatherModel &, const WeatherModel &) = default;

    /** True when the position lies in the coverage (limits included); always true without one. */
    [[nodiscard]] bool covers(double lat, double lon) const;
};

/** The catalogue of weather models published by the server for the map. */
struct WeatherCatalog
{
    QString snapshot;
    std::vector<WeatherModel> models;

    static WeatherCatalog decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};

[[nodiscard]] size_t qHash(const WeatherBounds &bounds, size_t seed = 0);
[[nodiscard]] size_t qHash(const WeatherModel &model, size_t seed = 0);
