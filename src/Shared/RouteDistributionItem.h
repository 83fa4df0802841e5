#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

/** One bucket of a route's time distribution (point of sail, wind band, speed band or sail). */
struct RouteDistributionItem
{
    /** Stable key of the bucket, as the route computation gives it. */
    QString key;
    QString label;
    double hours = 0;
    /** Share of the route's time, 0 to 100. */
    double percent = 0;

    /** Strict: every key required. */
    static RouteDistributionItem decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    /** Numbers by value, texts under canonical equivalence. */
    friend bool operator==(const RouteDistributionItem &a, const RouteDistributionItem &b);
};

[[nodiscard]] size_t qHash(const RouteDistributionItem &item, size_t seed = 0);
