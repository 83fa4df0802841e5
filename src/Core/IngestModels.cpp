#include "Core/IngestModels.h"

#include "Core/JSONEncode.h"

IngestStatus IngestStatus::decode(const JSONDecode::Object &o)
{
    IngestStatus status;
    status.fix = o.optional<bool>("fix");
    status.sats = o.optional<double>("sats");
    status.hdop = o.optional<double>("hdop");
    status.signalPercent = o.optional<double>("signalPercent");
    status.networkType = o.optional<QString>("networkType");
    status.operatorName = o.optional<QString>("operator");
    status.gpsEnabled = o.optional<bool>("gpsEnabled");
    status.queue = o.optional<qint64>("queue");
    status.catchingUp = o.optional<bool>("catchingUp");
    status.wifiConnected = o.optional<bool>("wifiConnected");
    status.uplinkAttempts = o.optional<qint64>("uplinkAttempts");
    status.uplinkSuccesses = o.optional<qint64>("uplinkSuccesses");
    status.uplinkFailedAttempts = o.optional<qint64>("uplinkFailedAttempts");
    status.uplinkFailures = o.optional<qint64>("uplinkFailures");
    status.lastRecovery = o.optional<QString>("lastRecovery");
    status.uptimeSec = o.optional<double>("uptimeSec");
    return status;
}

JSONValue IngestStatus::toJSON() const
{
    return JSONEncode::object({{"fix", fix},
                               {"sats", sats},
                               {"hdop", hdop},
                               {"signalPercent", signalPercent},
                               {"networkType", networkType},
                               {"operator", operatorName},
                               {"gpsEnabled", gpsEnabled},
                               {"queue", queue},
                               {"catchingUp", catchingUp},
                               {"wifiConnected", wifiConnected},
                               {"uplinkAttempts", uplinkAttempts},
                               {"uplinkSuccesses", uplinkSuccesses},
                               {"uplinkFailedAttempts", uplinkFailedAttempts},
                               {"uplinkFailures", uplinkFailures},
                               {"lastRecovery", lastRecovery},
                               {"uptimeSec", uptimeSec}});
}

namespace {

/** The mode as text from a string or an integer; anything else is no mode, never a failure. */
std::optional<QString> readGnssMode(const JSONDecode::Object &o)
{
    try {
        if (auto text = o.optional<QString>("gnssMode"))
            return text;
    } catch (const JSONDecodeError &) {
        // not a string: an integer may still stand for the mode
    }
    try {
        if (auto number = o.optional<qint64>("gnssMode"))
            return QString::number(*number);
    } catch (const JSONDecodeError &) {
        // a fraction, a boolean or a structure names no mode
    }
    return std::nullopt;
}

} // namespace

DeviceConfig DeviceConfig::decode(const JSONDecode::Object &o)
{
    return {o.optional<qint64>("revision"), o.optional<qint64>("sampleIntervalSec"),
            o.optional<qint64>("sendIntervalSec"), o.optional<bool>("recording"), readGnssMode(o)};
}

JSONValue DeviceConfig::toJSON() const
{
    return JSONEncode::object({{"revision", revision},
                               {"sampleIntervalSec", sampleIntervalSec},
                               {"sendIntervalSec", sendIntervalSec},
                               {"recording", recording},
                               {"gnssMode", gnssMode}});
}

IngestResponse IngestResponse::decode(const JSONDecode::Object &o)
{
    return {o.required<bool>("ok"), o.required<qint64>("accepted"), o.required<qint64>("serverTime"),
            o.optional<DeviceConfig>("config")};
}

JSONValue IngestResponse::toJSON() const
{
    return JSONEncode::object(
        {{"ok", ok}, {"accepted", accepted}, {"serverTime", serverTime}, {"config", config}});
}
