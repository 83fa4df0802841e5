#pragma once

#include "NMEA/Model/NMEAInstant.h"
#include "Shared/BoatState.h"
#include "Shared/PhoneLocation.h"
#include "Shared/TelemetryModels.h"

#include <optional>

class BoatDataStore;

/**
 * The merge of the three sources of the boat state. Pure: reads its inputs, keeps no state,
 * allocates nothing. The position comes from the local feed while its last accepted
 * position is under kLocalFreshFor old, else from this computer's fix while under
 * kPhoneFreshFor old, else from the server's point whatever its age; the instruments come
 * from the local feed while its last valid sentence is under kLocalFreshFor old and it
 * carries any, else from the server's point.
 */
namespace BoatMerge {

inline constexpr double kLocalFreshFor = 6;
inline constexpr double kPhoneFreshFor = 15;
inline constexpr double kKnotsPerMetrePerSecond = 1.943844;

struct Inputs
{
    const BoatDataStore &local;
    const std::optional<PhoneLocation::Fix> &phone;
    const std::optional<TelemetryPoint> &server;
    /** Now, on the same clock as the local feed's instants. */
    NMEAInstant now;
};

[[nodiscard]] BoatState merge(const Inputs &in);

} // namespace BoatMerge
