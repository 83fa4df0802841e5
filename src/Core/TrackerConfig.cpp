#include "Core/TrackerConfig.h"

#include "Core/JSONEncode.h"

TrackerConfig TrackerConfig::decode(const JSONDecode::Object &o)
{
    return {o.optional<double>("sampleIntervalSec"), o.optional<double>("sendIntervalSec"),
            o.optional<double>("cacheMaxPoints"),    o.optional<bool>("recording"),
            o.optional<double>("gnssMode"),          o.optional<QString>("smsPhone"),
            o.optional<double>("revision")};
}

JSONValue TrackerConfig::toJSON() const
{
    return JSONEncode::object({{"sampleIntervalSec", sampleIntervalSec},
                               {"sendIntervalSec", sendIntervalSec},
                               {"cacheMaxPoints", cacheMaxPoints},
                               {"recording", recording},
                               {"gnssMode", gnssMode},
                               {"smsPhone", smsPhone},
                               {"revision", revision}});
}

CellularUsage::Period CellularUsage::Period::decode(const JSONDecode::Object &o)
{
    // a count below zero is no count: the reply is a fault, not a figure to show
    const auto count = [&o](std::string_view key, std::optional<double> value) {
        if (value && *value < 0)
            o.fail(key, QStringLiteral("nombre d’octets négatif"));
        return value;
    };
    return {*count("txBytes", o.required<double>("txBytes")), *count("rxBytes", o.required<double>("rxBytes")),
            *count("totalBytes", o.required<double>("totalBytes")), count("otaBytes", o.optional<double>("otaBytes")),
            o.optional<QString>("day")};
}

JSONValue CellularUsage::Period::toJSON() const
{
    return JSONEncode::object({{"txBytes", txBytes},
                               {"rxBytes", rxBytes},
                               {"totalBytes", totalBytes},
                               {"otaBytes", otaBytes},
                               {"day", day}});
}

CellularUsage CellularUsage::decode(const JSONDecode::Object &o)
{
    return {o.required<Period>("today"), o.required<Period>("last7Days"), o.required<Period>("currentMonth"),
            o.required<std::vector<Period>>("daily")};
}

JSONValue CellularUsage::toJSON() const
{
    JSONValue::Array days;
    days.reserve(daily.size());
    for (const Period &period : daily)
        days.push_back(period.toJSON());
    return JSONEncode::object({{"today", today.toJSON()},
                               {"last7Days", last7Days.toJSON()},
                               {"currentMonth", currentMonth.toJSON()},
                               {"daily", JSONValue(std::move(days))}});
}
