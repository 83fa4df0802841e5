#pragma once

#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Model/NMEATransport.h"
#include "NMEA/Net/NMEAProbe.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

/**
 * The judging side of a network scan: what a handful of received lines is worth, when a
 * found source becomes a candidate, how a source found twice is merged, in which order the
 * results are listed and which TCP endpoints are probed. Pure: no state, any thread.
 */
namespace NMEASourceScoring {

/** A host and a port to probe over TCP. */
using Target = NMEAGatewayPreset::Target;

/** The TCP ports tried on every neighbour and on every UDP sender, in order. */
inline constexpr quint16 kSubnetPorts[] = {2000, 10110, 50000};
/** The lowest score that makes a candidate. */
inline constexpr int kMinConfidence = 40;
/** What a source announced on the local network earns on top of its score. */
inline constexpr int kAnnouncedBonus = 5;
/** Within this many points a TCP source is listed before a UDP one. */
inline constexpr int kTransportMargin = 15;

struct Score
{
    int confidence = 0;
    std::set<NMEADataKind> kinds;
    friend bool operator==(const Score &, const Score &) = default;
};

/** The UDP traffic of one sender on one port: every line in arrival order, and the sender. */
struct UDPTraffic
{
    QStringList lines;
    QString sender;
};
/** UDP traffic keyed "udp://sender:port", the id of the candidate it may give. */
using UDPCollected = std::map<QString, UDPTraffic>;

/** The kind of data a sentence carries, by its type (talker ignored); "!" lines are AIS. */
[[nodiscard]] std::optional<NMEADataKind> kind(QStringView line);
/** The score of lines heard over `transport`, with the kinds seen; 0 when no line starts with "$" or "!". */
[[nodiscard]] Score score(const QStringList &lines, NMEATransport transport);

/** The port after the last ":" of a collection key; none when it is not a decimal 16-bit number. */
[[nodiscard]] std::optional<quint16> portOfKey(const QString &key);

/** The candidates of the UDP traffic heard, in key order. */
[[nodiscard]] std::vector<NMEASourceCandidate>
udpCandidates(const UDPCollected &collected, const std::vector<NMEAGatewayPreset> &presets = NMEAGatewayPreset::all());
/** The candidate of a TCP target that sent `lines`; none below the threshold or without a kind. */
[[nodiscard]] std::optional<NMEASourceCandidate>
tcpCandidate(const Target &target, const QStringList &lines,
             const std::vector<NMEAGatewayPreset> &presets = NMEAGatewayPreset::all());
/**
 * The candidate of an announced service probed over TCP, at the address the probe reached;
 * the maker is the service's name when it has one.
 */
[[nodiscard]] std::optional<NMEASourceCandidate>
announcedCandidate(const NMEAProbe::Result &probed, const std::optional<QString> &serviceName,
                   const std::vector<NMEAGatewayPreset> &presets = NMEAGatewayPreset::all());

/**
 * Puts `candidate` into `results`: appended when new; replacing the entry of the same id
 * when it scores higher; else only its kinds are added to the entry.
 */
void merge(std::vector<NMEASourceCandidate> &results, const NMEASourceCandidate &candidate);
/** Whether `a` is listed before `b`: the higher score first, TCP first within the margin across transports. */
[[nodiscard]] bool comesBefore(const NMEASourceCandidate &a, const NMEASourceCandidate &b);
/** The final order of a scan's results; stable. */
void sortResults(std::vector<NMEASourceCandidate> &results);

/** The TCP endpoints worth probing on each UDP sender: its port and the subnet ports, once each. */
[[nodiscard]] std::vector<Target> udpSenderTargets(const UDPCollected &collected,
                                                   std::span<const quint16> subnetPorts = kSubnetPorts);
/**
 * The TCP endpoints of a scan, without repeats: the presets' targets, the first neighbour
 * on every known port, then every neighbour on the subnet ports.
 */
[[nodiscard]] std::vector<Target> tcpTargets(const QStringList &neighbours,
                                             const std::vector<NMEAGatewayPreset> &presets = NMEAGatewayPreset::all(),
                                             std::span<const quint16> subnetPorts = kSubnetPorts);

} // namespace NMEASourceScoring
