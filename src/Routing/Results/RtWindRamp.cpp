#include "Routing/Results/RtWindRamp.h"

#include "Core/JSONValue.h"

#include <QtCore/QFile>

namespace {

std::vector<RtWindRamp::Stop> readStops()
{
    QFile file(QStringLiteral(":/PelorinLink/Routing/wind-ramp.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<JSONValue> ramp = JSONValue::from(file.readAll());
    const JSONValue *stops = ramp ? (*ramp)["stops"] : nullptr;
    if (!stops || !stops->asArray())
        return {};
    std::vector<RtWindRamp::Stop> read;
    for (const JSONValue &stop : *stops->asArray()) {
        const JSONValue *knots = stop["kn"];
        const JSONValue *day = stop["day"];
        const JSONValue *night = stop["night"];
        if (!knots || !knots->asDouble() || !day || !day->asString() || !night || !night->asString())
            return {}; // a half-read ramp would draw a legend that lies
        read.push_back({*knots->asDouble(), *day->asString(), *night->asString()});
    }
    return read;
}

} // namespace

const std::vector<RtWindRamp::Stop> &RtWindRamp::stops()
{
    static const std::vector<Stop> kStops = readStops();
    return kStops;
}
