#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/** The next target of a boat on the course; distance in nautical miles. Equal field by field. */
struct RegattaTarget
{
    QString id;
    QString name;
    QString kind;
    std::optional<double> distanceNm;

    static RegattaTarget decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const RegattaTarget &, const RegattaTarget &) = default;
};

/** 0 and -0 hash alike, as they compare equal. */
[[nodiscard]] size_t qHash(const RegattaTarget &target, size_t seed = 0);

/**
 * One boat of a live race, identified by its vessel id: last position in degrees, speed in
 * knots, course in degrees, distances in nautical miles, times in epoch milliseconds.
 */
struct RegattaBoat
{
    QString vesselId;
    QString name;
    std::optional<QString> skipper;
    std::optional<qint64> timestamp;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<double> sog;
    std::optional<double> cog;
    bool online = false;
    qint64 progressIndex = 0;
    std::optional<qint64> finishedAt;
    std::optional<qint64> rank;
    std::optional<double> gapToLeaderNm;
    std::optional<RegattaTarget> nextTarget;

    [[nodiscard]] const QString &id() const { return vesselId; }
    friend bool operator==(const RegattaBoat &, const RegattaBoat &) = default;

    static RegattaBoat decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};
