#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * The tracker's health and link report sent with every ingest upload. Every field is
 * optional: a new status is empty and its builder fills what it knows. The operator name
 * travels under the key "operator".
 */
struct IngestStatus
{
    std::optional<bool> fix;
    std::optional<double> sats;
    std::optional<double> hdop;
    std::optional<double> signalPercent;
    std::optional<QString> networkType;
    std::optional<QString> operatorName;
    std::optional<bool> gpsEnabled;
    std::optional<qint64> queue;
    std::optional<bool> catchingUp;
    std::optional<bool> wifiConnected;
    std::optional<qint64> uplinkAttempts;
    std::optional<qint64> uplinkSuccesses;
    std::optional<qint64> uplinkFailedAttempts;
    std::optional<qint64> uplinkFailures;
    std::optional<QString> lastRecovery;
    std::optional<double> uptimeSec;

    static IngestStatus decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};

/**
 * A tracker configuration the server may return with an ingest reply; read, never applied.
 * `gnssMode` is read from a string or an integer (kept as its decimal text) and is absent
 * for any other value, without failing the record.
 */
struct DeviceConfig
{
    std::optional<qint64> revision;
    std::optional<qint64> sampleIntervalSec;
    std::optional<qint64> sendIntervalSec;
    std::optional<bool> recording;
    std::optional<QString> gnssMode;

    static DeviceConfig decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};

/** The reply of an ingest upload: how many points were accepted, and the tracker configuration. */
struct IngestResponse
{
    bool ok = false;
    qint64 accepted = 0;
    qint64 serverTime = 0;
    std::optional<DeviceConfig> config;

    static IngestResponse decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};
