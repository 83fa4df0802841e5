#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * A wind observation station with its latest measurement, as the account server relays it.
 * Times are epoch milliseconds, speeds metres per second, directions degrees the wind comes from.
 */
struct NavWindStation
{
    QString provider;
    QString id;
    QString name;
    double lat = 0;
    double lon = 0;
    std::optional<double> altitude;
    double observedAt = 0;
    std::optional<double> ageMinutes;
    std::optional<double> cadenceMinutes;
    /** "recent", "stale", or anything else meaning neither. */
    std::optional<QString> freshness;
    double speedMs = 0;
    std::optional<double> direction;
    std::optional<double> gustMs;
    std::optional<double> gustDirection;
    std::optional<double> pressureHpa;

    static NavWindStation decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWindStation &, const NavWindStation &) = default;
};

/** The stations of an area and the providers to credit. */
struct NavWindStationCatalog
{
    struct Provider
    {
        QString id;
        QString name;
        std::optional<QString> licence;
        std::optional<QString> url;

        static Provider decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Provider &, const Provider &) = default;
    };

    std::vector<NavWindStation> stations;
    std::optional<std::vector<Provider>> providers;

    static NavWindStationCatalog decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWindStationCatalog &, const NavWindStationCatalog &) = default;
};

/** A station's recent measurements. */
struct NavWindStationHistory
{
    struct Point
    {
        double at = 0;
        double speedMs = 0;
        std::optional<double> direction;
        std::optional<double> gustMs;
        std::optional<double> pressureHpa;

        static Point decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Point &, const Point &) = default;
    };

    std::optional<double> hours;
    std::optional<double> cadenceMinutes;
    std::vector<Point> points;

    static NavWindStationHistory decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavWindStationHistory &, const NavWindStationHistory &) = default;
};
