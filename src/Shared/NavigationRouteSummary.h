/*
 * Holds the figures of a computed route with their JSON form, equality and hash.
 */
#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/RouteDistributionItem.h"

#include <optional>
#include <vector>

/** The statistics of a computed route; read strictly. Units follow the field names. */
struct NavigationRouteSummary
{
    double distanceNm = 0;
    double durationH = 0;
    double sailPercent = 0;
    double motorPercent = 0;
    double averageTwsKn = 0;
    double maxTwsKn = 0;
    double maxGustKn = 0;
    double maxWaveM = 0;
    std::optional<double> averageSogKn;
    std::optional<double> maxSogKn;
    std::optional<double> averageGustKn;
    std::optional<double> averageWaveM;
    std::optional<double> averageCurrentKn;
    std::optional<qint64> tackCount;
    std::optional<qint64> gybeCount;
    std::vector<RouteDistributionItem> pointOfSail;
    std::vector<RouteDistributionItem> windBands;
    /* Absent and empty are different states, and equality keeps them apart. */
    std::optional<std::vector<RouteDistributionItem>> sogBands;
    /** Empty when the computation gives no sail information; never absent. */
    std::vector<RouteDistributionItem> sailUsage;

    static NavigationRouteSummary decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /* Compares each field exactly, without tolerance; the order of items in a list counts. */
    friend bool operator==(const NavigationRouteSummary &, const NavigationRouteSummary &) = default;
};

/* Equal summaries hash alike under one seed. A new field is compared automatically by the
   defaulted equality, but has to be added to this hash by hand. */
[[nodiscard]] size_t qHash(const NavigationRouteSummary &summary, size_t seed = 0);
