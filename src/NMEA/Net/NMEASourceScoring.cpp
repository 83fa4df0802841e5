/*
 * Turns lines heard on the network into ranked source candidates, and turns hosts, ports and
 * gateway presets into lists of endpoints to probe. Lines go through score(), which adds up
 * evidence and collects data kinds; the three candidate builders apply the confidence threshold to
 * that score and attach a likely maker. Candidates then go one at a time into a caller's list
 * through merge(), which leaves the order alone, so sortResults() has to run afterwards. The
 * functions keep no state between calls: results, collected traffic and targets belong to the
 * caller.
 */
#include "NMEA/Net/NMEASourceScoring.h"

#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Parser/NMEATransducerSentences.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cstdlib>

namespace NMEASourceScoring {

namespace {

// Points that score() adds, so confidence is a sum and not a percentage. Ten lines over UDP with
// an RMC sentence and a valid checksum give 20 + 10 + 30 + 20 + 50 = 130; the same lines over TCP
// give 120.
constexpr int kScoreBaseUDP = 20;
constexpr int kScoreBaseTCP = 10;
constexpr int kScoreNMEALooking = 10;
constexpr int kScoreValidChecksum = 30;
constexpr int kScoreGPS = 20;
constexpr int kScoreSomeLines = 30; // 3 to 9
constexpr int kScoreManyLines = 50; // 10 or more

struct SentenceKindRow
{
    // Slots a row leaves out are null, and kind() skips them. The first row fills all seven, so an
    // eighth type there needs a larger array.
    const char *types[7];
    NMEADataKind kind;
};

// Each type stands in one row only, so row order does not affect the result. score() handles "$"
// XDR sentences before it asks kind(), so the XDR entry here serves direct callers of kind().
const SentenceKindRow kSentenceKinds[] = {
    {{"RMC", "GGA", "GLL", "GNS", "GSA", "GSV", "ZDA"}, NMEADataKind::GPS},
    {{"VTG", "VHW", "VBW"}, NMEADataKind::CourseSpeed},
    {{"HDT", "HDG", "HDM"}, NMEADataKind::Heading},
    {{"MWV", "MWD", "VWR", "VWT"}, NMEADataKind::Wind},
    {{"DBT", "DPT", "DBS", "DBK"}, NMEADataKind::Depth},
    {{"MTW"}, NMEADataKind::Temperature},
    {{"MDA"}, NMEADataKind::Environment},
    {{"XDR", "RSA", "ROT"}, NMEADataKind::Attitude},
    {{"RPM"}, NMEADataKind::Engine},
    {{"VLW"}, NMEADataKind::Log},
    {{"XTE", "RMB", "APB", "BWC"}, NMEADataKind::Route},
};

/** A "$..XDR" sentence. */
bool isTransducer(QStringView line)
{
    if (!line.startsWith(u'$'))
        return false;
    const qsizetype comma = line.indexOf(u',');
    const QStringView address = comma < 0 ? line.mid(1) : line.mid(1, comma - 1);
    // Five characters are a two-letter talker plus the three-letter type: "$WIXDR,..." passes, a
    // bare "$XDR,..." does not.
    return address.size() >= 5 && address.right(3) == u"XDR";
}

QString targetKey(const QString &host, quint16 port)
{
    return host + u':' + QString::number(port);
}

/** Appends host:port unless already there. */
void addTarget(std::vector<Target> &targets, QSet<QString> &seen, const QString &host, quint16 port)
{
    // The first occurrence keeps its place, so the order in which callers add targets is the order
    // of the finished list.
    if (!seen.contains(targetKey(host, port))) {
        seen.insert(targetKey(host, port));
        targets.emplace_back(host, port);
    }
}

NMEASourceCandidate makeCandidate(NMEATransport transport, const QString &host, quint16 port, const Score &scored,
                                  int messagesPerSecond, std::optional<QString> maker)
{
    NMEASourceCandidate candidate;
    candidate.transport = transport;
    candidate.host = host;
    candidate.port = port;
    candidate.confidence = scored.confidence;
    candidate.messagesPerSecond = messagesPerSecond;
    candidate.dataKinds = scored.kinds;
    candidate.likelyManufacturer = std::move(maker);
    return candidate;
}

} // namespace

std::optional<NMEADataKind> kind(QStringView line)
{
    // The leading "!" alone decides; the rest of the line is not looked at.
    if (line.startsWith(u'!'))
        return NMEADataKind::AIS;
    if (!line.startsWith(u'$'))
        return std::nullopt;
    const QStringView rest = line.mid(1);
    const qsizetype comma = rest.indexOf(u',');
    const QStringView address = comma < 0 ? rest : rest.left(comma);
    if (address.size() < 5)
        return std::nullopt;
    const QStringView type = address.right(3);
    for (const SentenceKindRow &row : kSentenceKinds) {
        for (const char *known : row.types) {
            if (known && type == QLatin1StringView(known))
                return row.kind;
        }
    }
    return std::nullopt;
}

// Each fact counts once however many lines show it, while kinds gather over all lines. Three TCP
// lines of HDT with one valid checksum give 10 + 10 + 30 + 30 = 80.
Score score(const QStringList &lines, NMEATransport transport)
{
    bool looksNMEA = false;
    bool valid = false;
    Score scored;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        looksNMEA = looksNMEA || line.startsWith(u'$') || line.startsWith(u'!');
        // A line whose check yields no verdict counts as not valid; one valid line is enough for
        // the bonus.
        valid = valid || NMEAChecksum::isValid(line).value_or(false);
        if (isTransducer(line)) {
            // a transducer sentence carries whatever its groups name: pressure and air
            // temperature are environment data, heel and trim attitude
            const std::set<NMEADataKind> carried = NMEATransducerSentences::kinds(NMEASentence::splitBody(line));
            scored.kinds.insert(carried.begin(), carried.end());
        } else if (const std::optional<NMEADataKind> found = kind(line)) {
            scored.kinds.insert(*found);
        }
    }
    // Without a single line starting with "$" or "!", the number of lines earns nothing.
    if (!looksNMEA)
        return {};
    scored.confidence = (transport == NMEATransport::UDP ? kScoreBaseUDP : kScoreBaseTCP) + kScoreNMEALooking;
    if (valid)
        scored.confidence += kScoreValidChecksum;
    if (scored.kinds.contains(NMEADataKind::GPS))
        scored.confidence += kScoreGPS;
    if (lines.size() >= 10)
        scored.confidence += kScoreManyLines;
    else if (lines.size() >= 3)
        scored.confidence += kScoreSomeLines;
    return scored;
}

// Reads what follows the last colon, so colons inside an IPv6 host do no harm. A key without a
// colon is read whole, since lastIndexOf() then gives -1 and the text starts at 0. "70000" is
// refused because it does not fit 16 bits.
std::optional<quint16> portOfKey(const QString &key)
{
    const QString text = key.mid(key.lastIndexOf(u':') + 1);
    bool ok = false;
    const ushort port = text.toUShort(&ok, 10);
    // toUShort takes a sign or surrounding blanks; a port is digits only.
    if (!ok || text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return port;
}

std::vector<NMEASourceCandidate> udpCandidates(const UDPCollected &collected, const std::vector<NMEAGatewayPreset> &presets)
{
    std::vector<NMEASourceCandidate> candidates;
    for (const auto &[key, traffic] : collected) {
        const std::optional<quint16> port = portOfKey(key);
        if (!port)
            continue;
        const Score scored = score(traffic.lines, NMEATransport::UDP);
        // Confidence alone decides here: unlike the TCP builders, a UDP source with no recognised
        // kind can still pass.
        if (scored.confidence < kMinConfidence)
            continue;
        // Half the line count, rounded down but at least 1: one line gives 1, seven give 3.
        const int rate = int(std::max<qsizetype>(traffic.lines.size(), 2) / 2);
        candidates.push_back(makeCandidate(NMEATransport::UDP, traffic.sender, *port, scored, rate,
                                           NMEAGatewayPreset::likelyManufacturer(traffic.sender, *port, presets)));
    }
    return candidates;
}

std::optional<NMEASourceCandidate> tcpCandidate(const Target &target, const QStringList &lines,
                                                const std::vector<NMEAGatewayPreset> &presets)
{
    if (lines.isEmpty())
        return std::nullopt;
    const Score scored = score(lines, NMEATransport::TCP);
    // Ten lines of "$HELLO" reach 10 + 10 + 50 = 70 but name no known kind, so such a talker is
    // dropped whatever its confidence.
    if (scored.confidence < kMinConfidence || scored.kinds.empty())
        return std::nullopt;
    const auto &[host, port] = target;
    return makeCandidate(NMEATransport::TCP, host, port, scored, int(std::max<qsizetype>(lines.size(), 1)),
                         NMEAGatewayPreset::likelyManufacturer(host, port, presets));
}

std::optional<NMEASourceCandidate> announcedCandidate(const NMEAProbe::Result &probed,
                                                      const std::optional<QString> &serviceName,
                                                      const std::vector<NMEAGatewayPreset> &presets)
{
    // Host and port are those of the established connection, so a probe that never connected
    // yields no candidate.
    if (!probed.host || !probed.port || probed.lines.isEmpty())
        return std::nullopt;
    Score scored = score(probed.lines, NMEATransport::TCP);
    if (scored.confidence < kMinConfidence || scored.kinds.empty())
        return std::nullopt;
    // Added after the threshold test, so being announced cannot lift a weak source over it.
    scored.confidence += kAnnouncedBonus;
    return makeCandidate(NMEATransport::TCP, *probed.host, *probed.port, scored,
                         int(std::max<qsizetype>(probed.lines.size(), 1)),
                         serviceName ? serviceName : NMEAGatewayPreset::likelyManufacturer(*probed.host, *probed.port, presets));
}

void merge(std::vector<NMEASourceCandidate> &results, const NMEASourceCandidate &candidate)
{
    const QString id = candidate.id();
    const auto entry = std::find_if(results.begin(), results.end(),
                                    [&id](const NMEASourceCandidate &known) { return known.id() == id; });
    // A higher confidence replaces the entry whole, in place. An equal or lower one only adds its
    // kinds, so the entry keeps its rate and maker.
    if (entry == results.end())
        results.push_back(candidate);
    else if (entry->confidence < candidate.confidence)
        *entry = candidate;
    else
        entry->dataKinds.insert(candidate.dataKinds.begin(), candidate.dataKinds.end());
}

// Works as a head start of kTransportMargin for TCP, which keeps the order consistent for sorting.
// With a margin of 10, TCP at 80 comes before UDP at 90 but after UDP at 91.
bool comesBefore(const NMEASourceCandidate &a, const NMEASourceCandidate &b)
{
    if (a.transport == b.transport)
        return a.confidence > b.confidence;
    if (std::abs(a.confidence - b.confidence) > kTransportMargin)
        return a.confidence > b.confidence;
    return a.transport == NMEATransport::TCP;
}

void sortResults(std::vector<NMEASourceCandidate> &results)
{
    // Stable, so sources of one transport with equal confidence stay in the order they were found.
    std::stable_sort(results.begin(), results.end(), comesBefore);
}

std::vector<Target> udpSenderTargets(const UDPCollected &collected, std::span<const quint16> subnetPorts)
{
    std::vector<Target> targets;
    // Duplicates are dropped within one call only; this list and that of tcpTargets() can share
    // endpoints.
    QSet<QString> seen;
    for (const auto &[key, traffic] : collected) {
        const std::optional<quint16> port = portOfKey(key);
        if (!port)
            continue;
        // The port the sender was heard on comes first; if subnetPorts holds it too, it is not
        // added again.
        addTarget(targets, seen, traffic.sender, *port);
        for (const quint16 subnetPort : subnetPorts)
            addTarget(targets, seen, traffic.sender, subnetPort);
    }
    return targets;
}

std::vector<Target> tcpTargets(const QStringList &neighbours, const std::vector<NMEAGatewayPreset> &presets,
                               std::span<const quint16> subnetPorts)
{
    std::vector<Target> targets;
    QSet<QString> seen;
    for (const auto &[host, port] : NMEAGatewayPreset::tcpTargets(presets))
        addTarget(targets, seen, host, port);
    // Only the first neighbour gets every known gateway port, the others just subnetPorts, which
    // keeps the list short. The check is needed because first() must not be called on an empty
    // list.
    if (!neighbours.isEmpty()) {
        for (const quint16 port : NMEAGatewayPreset::knownPorts(presets))
            addTarget(targets, seen, neighbours.first(), port);
    }
    for (const QString &host : neighbours) {
        for (const quint16 port : subnetPorts)
            addTarget(targets, seen, host, port);
    }
    return targets;
}

} // namespace NMEASourceScoring
