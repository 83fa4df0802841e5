#include "Analytics/SpeedRecord.h"

#include "Core/JSONEncode.h"

SpeedRecord SpeedRecord::decode(const JSONDecode::Object &o)
{
    return {o.required<double>("sog"), o.required<qint64>("ts"), o.required<QString>("day")};
}

JSONValue SpeedRecord::toJSON() const
{
    return JSONEncode::object({{"sog", sog}, {"ts", ts}, {"day", day}});
}

SpeedRecordsSummary SpeedRecordsSummary::decode(const JSONDecode::Object &o)
{
    return {o.optional<QString>("vesselId"), o.optional<SpeedRecord>("allTime"), o.optional<SpeedRecord>("last24Hours"),
            o.required<std::vector<SpeedRecord>>("daily")};
}

JSONValue SpeedRecordsSummary::toJSON() const
{
    return JSONEncode::object(
        {{"vesselId", vesselId}, {"allTime", allTime}, {"last24Hours", last24Hours}, {"daily", daily}});
}

std::optional<SpeedRecordsSummary> SpeedRecordsSummary::fromBytes(const QByteArray &bytes)
{
    try {
        return JSONDecode::record<SpeedRecordsSummary>(bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}
