#pragma once

#include <optional>

/**
 * The optional extra instruments carried with a fix, a telemetry sample and a KPI sample,
 * in their units: metres, degrees Celsius, hectopascals, percent, degrees (variation east
 * positive), degrees per minute, revolutions per minute, volts and nautical miles. Every
 * member is absent by default; equal when every member is equal.
 */
struct NMEAExtras
{
    /** Names one member, so tables can be keyed by field: `&NMEAExtras::depth`. */
    using Field = std::optional<double> NMEAExtras::*;

    std::optional<double> depth;
    std::optional<double> waterTemp;
    std::optional<double> airTemp;
    std::optional<double> pressure;
    std::optional<double> humidity;
    std::optional<double> headingTrue;
    std::optional<double> magVariation;
    std::optional<double> rudder;
    std::optional<double> roll;
    std::optional<double> pitch;
    std::optional<double> rateOfTurn;
    std::optional<double> rpm;
    std::optional<double> batteryVolts;
    std::optional<double> fuelLevel;
    std::optional<double> logTotal;
    std::optional<double> logTrip;
    std::optional<double> crossTrack;

    friend bool operator==(const NMEAExtras &, const NMEAExtras &) = default;
};
