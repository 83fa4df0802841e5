#pragma once

#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingVocabulary.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

/**
 * The user's routing presets: boat and polar, propulsion, penalties, isochrone interval,
 * weather, wave and current models, safety limits, sail plan and own polar matrices. Kept
 * account-wide as a JSON object under the preference "routingPresets" and read back only
 * through sanitize(), which takes any JSON and always gives a complete value within limits.
 * A plain value: no state, no input or output.
 */
struct RoutingUserPresets
{
    using PolarMatrix = std::vector<std::vector<double>>;

    static inline const QString kPreferenceKey = QStringLiteral("routingPresets");
    /** Most rows, and most speeds in a row, of a custom polar the presets keep. */
    static constexpr size_t kMaxPolarSide = 25;

    QString boat = QStringLiteral("cruiser_40ft");
    double efficiency = 0.8;
    double weatherEfficiency = 1.0;
    RoutingPropulsionMode propulsionMode = RoutingPropulsionMode::both;
    bool allowEngine = true;
    double engineStartSpeedKn = 2.5;
    double sailChangePenaltyMinutes = 0;
    double tackPenaltyMinutes = 0;
    double gybePenaltyMinutes = 0;
    int isochroneIntervalMinutes = 30;
    bool useCurrents = true;
    bool useWaves = true;
    std::vector<QString> selectedWeatherModels;
    std::vector<QString> visibleWeatherModels;
    QString waveModel = QStringLiteral("meteofrance_wave");
    QString currentModel = QStringLiteral("meteofrance_currents");
    double maxWind = 35;
    double maxGust = 45;
    double maxWave = 4;
    double coastBuffer = 0.5;
    double minTwa = 45;
    double maxTwa = 175;
    bool sailConfigurationEnabled = false;
    std::vector<RtSailConfiguration> sails;
    bool customPolarEnabled = false;
    /** The user's own polar per boat id, in the layout of RtBoatPolarMetadata::speeds. */
    std::map<QString, PolarMatrix> customPolarSpeeds;

    /** The presets of a new account (the default models and sail plan filled in). */
    [[nodiscard]] static const RoutingUserPresets &defaults();
    /** Génois, Solent, Spi asymétrique, Trinquette. */
    [[nodiscard]] static const std::vector<RtSailConfiguration> &defaultSails();

    /** Any JSON at all made into presets within every limit; anything but an object gives the defaults. */
    [[nodiscard]] static RoutingUserPresets sanitize(const std::optional<JSONValue> &value);
    /** A sail's name as kept: its first 40 user-perceived characters, never cut inside one. */
    [[nodiscard]] static QString cutSailName(const QString &name);
    /** Letters and digits of ASCII, "_" and "-", in order, at most 40 of them. */
    [[nodiscard]] static QString cleanIdentifier(const QString &text);

    /** The stored form, every field under its name; none when a number is not finite. */
    [[nodiscard]] std::optional<JSONValue> json() const;

    /**
     * What to write when this device changed `mine` from `base` (the form last read from or
     * written to the account) while the account may hold a newer `latest`: key by key, a member
     * this device changed is its own, any other is the account's latest (members this program
     * does not know included).
     */
    [[nodiscard]] static JSONValue mergedForWrite(const JSONValue &mine, const std::optional<JSONValue> &base,
                                                  const std::optional<JSONValue> &latest);

    friend bool operator==(const RoutingUserPresets &, const RoutingUserPresets &) = default;
};
