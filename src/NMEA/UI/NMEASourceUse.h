#pragma once

#include "NMEA/Model/NMEASourceCandidate.h"

#include <functional>

class GPSSourceStore;
class NMEAConnectionManager;
class QSettings;

/**
 * Taking a chosen NMEA source into use: remembered as the saved source, the network link
 * made the position source, and the link connected to it. Main thread.
 */
namespace NMEASourceUse {

using Action = std::function<void(const NMEASourceCandidate &candidate)>;

void takeIntoUse(const NMEASourceCandidate &candidate, QSettings &settings, GPSSourceStore &positionSource,
                 NMEAConnectionManager &link);
/** The same over the program's settings, position source and link. */
[[nodiscard]] Action programAction();

} // namespace NMEASourceUse
