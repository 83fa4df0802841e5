#pragma once

#include "Core/StatusTone.h"
#include "NMEA/Model/NMEAConnectionState.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Model/PlotterWaypoint.h"
#include "Shared/BoatState.h"
#include "Shared/PhoneLocation.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/**
 * The texts of the instruments screen's cards, built from plain values. Figures use
 * KpiMath::fmt (a full stop whatever the locale); the French texts are the screen's own.
 * Pure: no state, any thread.
 */
namespace InstrumentsText {

/**
 * How long ago something happened, `seconds` before now (truncated to whole seconds):
 * "à l’instant" up to 1 s and for a moment in the future, "il y a N s" to 59 s, "il y a
 * N min" to 3599 s, else the moment's abbreviated date and short time.
 */
[[nodiscard]] QString ago(double seconds, qint64 epochMs);
/** The tone of a link state: neutral when disconnected, warn on the way, ok connected, danger in error. */
[[nodiscard]] PLTone::Tone stateTone(NMEAConnectionState::Kind kind);
/** "réseau NMEA", "GPS de l’appareil" or "serveur (traceur, AIS)". */
[[nodiscard]] QString originLabel(TelemetryOrigin origin);
/** The network option's subtitle: the not-configured hint, or "Connecté · host:port (TCP)". */
[[nodiscard]] QString nmeaSubtitle(const std::optional<NMEASourceCandidate> &current, const NMEAConnectionState &state);
/**
 * The location access as the relay card says it: "À demander" before the location service
 * answered, "Refusée", and "Toujours" once granted, as a desktop program keeps its access
 * while it runs.
 */
[[nodiscard]] QString authorizationLabel(PhoneLocation::Authorization authorization);
/** "TCP 192.168.1.1:2000/10110 · UDP 10110": the gateway's transport, factory address, ports and alternatives. */
[[nodiscard]] QString gatewayEndpoint(const NMEAGatewayPreset &preset);
/** "12 msg/s · 1.5 KB/s". */
[[nodiscard]] QString throughput(int messagesPerSecond, int bytesPerSecond);
/** "98 % · 1234", the share of valid frames rounded halves away from zero; none without any frame. */
[[nodiscard]] std::optional<QString> validFrames(qint64 total, qint64 invalid);
/** The talkers sorted and joined by one space. */
[[nodiscard]] QString talkers(const QSet<QString> &talkers);
/** "GGA 12 · MWV 30 · RMC 10", sorted by sentence type; empty for no sentence. */
[[nodiscard]] QString sentenceLine(const QHash<QString, qint64> &counts);
/** "WP1 · 1.23 NM · 46°"; none unless the waypoint has a name or a distance. */
[[nodiscard]] std::optional<QString> waypointValue(const std::optional<PlotterWaypoint> &waypoint);
/** "12.4 NM · max 7.9 kn". */
[[nodiscard]] QString session(double distanceNm, double maxSog);
/**
 * One press of an interval stepper on `value` (`up` for "+"): a step of `smallStep` below
 * 60 s and of 30 s from 60 s on, kept within [lower, 3600]; a value outside the range is
 * first brought into it.
 */
[[nodiscard]] int stepInterval(int value, bool up, int lower, int smallStep);

} // namespace InstrumentsText
