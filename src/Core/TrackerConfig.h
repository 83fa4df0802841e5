#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The configuration the vessel's tracker takes from the account server. Every member is
 * optional (missing or null is absent), but a member of the wrong JSON type fails the whole
 * record: a number written as a text, a boolean written as 0 or 1. Numbers are doubles, also
 * the whole ones. `revision` is the server's and never sent.
 */
struct TrackerConfig
{
    std::optional<double> sampleIntervalSec;
    std::optional<double> sendIntervalSec;
    std::optional<double> cacheMaxPoints;
    std::optional<bool> recording;
    /** Satellite systems as bits: 1 GPS, 2 GLONASS, 4 Galileo, 8 BeiDou. */
    std::optional<double> gnssMode;
    /** The one number allowed to drive the tracker by SMS. */
    std::optional<QString> smsPhone;
    std::optional<double> revision;

    static TrackerConfig decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const TrackerConfig &, const TrackerConfig &) = default;
};

/** The SIM data the vessel's tracker used, as the server measured it. Every count in bytes, never negative. */
struct CellularUsage
{
    struct Period
    {
        double txBytes = 0;
        double rxBytes = 0;
        /** As the server counts it: never recomputed from the two others. */
        double totalBytes = 0;
        std::optional<double> otaBytes;
        /** "yyyy-mm-dd" for a day of `daily`. */
        std::optional<QString> day;

        static Period decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Period &, const Period &) = default;
    };

    Period today;
    Period last7Days;
    Period currentMonth;
    /** One entry a day, in the server's order; may be empty. */
    std::vector<Period> daily;

    static CellularUsage decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const CellularUsage &, const CellularUsage &) = default;
};
