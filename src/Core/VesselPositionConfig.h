#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * Where the account server takes a vessel's position from, with its MMSI, the tracker
 * freshness in seconds and what the server knows of the boat's AIS coverage. `positionSource`
 * is one of "tracker", "ais", "pelyr", "aisstream" or "auto" (the server's own choice, never
 * sent). A known member of another JSON type fails the whole record; unknown keys are ignored.
 */
struct VesselPositionConfig
{
    struct AIS
    {
        std::optional<bool> available;
        /** Only its presence is read: the server holds an AIS position of the boat. */
        std::optional<double> lastPositionAt;
        std::optional<bool> pelyrAvailable;
        std::optional<bool> aisstreamAvailable;
        /** The AIS providers' texts to show, in the server's order. */
        std::optional<std::vector<QString>> attributions;

        static AIS decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const AIS &, const AIS &) = default;
    };

    std::optional<QString> mmsi;
    QString positionSource;
    double fallbackAgeSec = 0;
    std::optional<AIS> ais;

    static VesselPositionConfig decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const VesselPositionConfig &, const VesselPositionConfig &) = default;

    /** The write body: exactly `mmsi` (null without one), `positionSource` and `fallbackAgeSec`. */
    [[nodiscard]] static JSONValue writeBody(const std::optional<QString> &mmsi, const QString &source,
                                             double fallbackAgeSec);
};
