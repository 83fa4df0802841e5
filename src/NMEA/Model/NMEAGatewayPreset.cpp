/*
 * Holds the built-in gateway table and derives from a preset table the ports to listen on, the TCP
 * targets to probe and the likely maker of a source. Each derivation walks the presets in order
 * and looks at both the main ports and the alternatives. candidate() turns a single preset into a
 * source description, and the hash functions let presets serve as hash keys. The built-in table is
 * created on first use, with its hints translated at that moment, so translators have to be
 * installed before then.
 */
#include "NMEA/Model/NMEAGatewayPreset.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Used only when a preset lists no port.
constexpr quint16 kDefaultPort = 10110;

// Always part of knownPorts(), even when the caller passes an empty preset table.
constexpr std::array<quint16, 10> kBasePorts{2000, 10110, 50000, 1456, 1457, 1458, 1459, 39150, 60001, 60002};

// Makers recognised by their port alone, when no preset's factory address matches.
const std::map<quint16, QString> &makersByPort()
{
    // 1459 has no entry, so on an unfamiliar host that port yields no maker.
    static const std::map<quint16, QString> makers{
        {1456, u"Yacht Devices"_s}, {1457, u"Yacht Devices"_s}, {1458, u"Yacht Devices"_s},
        {39150, u"Vesper"_s},       {60001, u"Actisense W2K-1"_s}, {60002, u"Actisense W2K-1"_s},
        {50000, u"NKE"_s},
    };
    return makers;
}

// Builds one table row with TCP and a single port as its main service; everything else goes into
// the alternatives. The values are matched to the struct by position, and id, manufacturer and
// host are all strings, so swapping two of them would still compile.
NMEAGatewayPreset preset(const char16_t *id, const char16_t *manufacturer, const char16_t *host, quint16 port,
                         std::vector<NMEAGatewayPreset::Endpoint> alternatives, const char *note)
{
    return {QString::fromUtf16(id),
            QString::fromUtf16(manufacturer),
            QString::fromUtf16(host),
            {port},
            NMEATransport::TCP,
            std::move(alternatives),
            // The French hint is its own translation key.
            *note ? QCoreApplication::translate("NMEAGatewayPreset", note) : QString()};
}

// Compares the port number alone, so an alternative counts whether it is TCP or UDP.
bool serves(const NMEAGatewayPreset &preset, quint16 port)
{
    return std::ranges::find(preset.ports, port) != preset.ports.end()
        || std::ranges::any_of(preset.alternatives, [port](const auto &endpoint) { return endpoint.port == port; });
}

} // namespace

const std::vector<NMEAGatewayPreset> &NMEAGatewayPreset::all()
{
    using enum NMEATransport;
    // Order matters where two presets share a factory host and a port, as likelyManufacturer()
    // stops at the first match.
    static const std::vector<NMEAGatewayPreset> presets{
        preset(u"yacht-devices", u"Yacht Devices (YDWG-02, YDNR)", u"192.168.4.1", 1456,
               {{UDP, 1457}, {UDP, 1458}, {TCP, 1459}},
               "Serveur 1 en TCP 1456 par défaut ; serveurs 2 et 3 souvent en UDP 1457/1458."),
        preset(u"digital-yacht", u"Digital Yacht (iKonvert, WLN10/30, NavLink)", u"192.168.1.1", 2000,
               {{UDP, 2000}}, "TCP ou UDP sur le port 2000."),
        preset(u"quark", u"Quark-elec (QK-A0xx)", u"192.168.1.100", 2000, {{UDP, 2000}},
               "Mode point d'accès : 192.168.1.100, port 2000."),
        preset(u"actisense", u"Actisense W2K-1", u"192.168.4.1", 60002, {{UDP, 60001}, {TCP, 60003}},
               "Activez une sortie NMEA 0183 dans la page web du W2K-1 (TCP 60002 ou UDP 60001)."),
        preset(u"bg-zeus", u"B&G Zeus / Vulcan (Navico)", u"192.168.76.1", 10110, {},
               "Activez « NMEA 0183 sur Ethernet/Wi-Fi » dans les réglages réseau de l'afficheur."),
        preset(u"raymarine", u"Raymarine Axiom", u"192.168.1.1", 10110, {},
               "Selon le modèle, via la sortie NMEA 0183 TCP ou une passerelle tierce."),
        preset(u"garmin", u"Garmin GPSMAP / OneHelm", u"192.168.0.1", 10110, {},
               "Garmin ne diffuse pas toujours le NMEA 0183 en Wi-Fi : une passerelle est souvent nécessaire."),
        preset(u"vesper", u"Vesper Cortex / XB-8000", u"192.168.15.1", 39150, {{UDP, 39150}},
               "Flux NMEA 0183 + AIS en TCP 39150."),
        preset(u"ikommunicate", u"Digital Yacht iKommunicate", u"192.168.1.200", 10110, {{TCP, 2000}},
               "Sortie NMEA 0183 du serveur SignalK intégré sur TCP 10110."),
        preset(u"signalk", u"Serveur SignalK (OpenPlotter, Victron Cerbo)", u"10.10.10.1", 10110, {},
               "Le plugin « signalk-to-nmea0183 » publie les phrases sur TCP 10110."),
        preset(u"miniplex", u"ShipModul MiniPlex", u"10.0.0.1", 10110, {{UDP, 10110}}, ""),
        preset(u"nke", u"NKE (Wi-Fi Box)", u"192.168.56.1", 50000, {}, ""),
    };
    return presets;
}

std::vector<quint16> NMEAGatewayPreset::knownPorts(const std::vector<NMEAGatewayPreset> &presets)
{
    std::vector<quint16> ports(kBasePorts.begin(), kBasePorts.end());
    for (const NMEAGatewayPreset &p : presets) {
        ports.insert(ports.end(), p.ports.begin(), p.ports.end());
        for (const Endpoint &endpoint : p.alternatives)
            ports.push_back(endpoint.port);
    }
    // unique() drops only neighbouring repeats, hence the sort first. The built-in table adds just
    // 60003 to the ten base ports, giving eleven.
    std::ranges::sort(ports);
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<NMEAGatewayPreset::Target> NMEAGatewayPreset::tcpTargets(const std::vector<NMEAGatewayPreset> &presets)
{
    std::vector<Target> targets;
    // UDP entries are left out, as only TCP can be probed by connecting. The first built-in preset
    // gives 1456 and then 1459, skipping 1457 and 1458; the whole table gives fifteen targets.
    for (const NMEAGatewayPreset &p : presets) {
        if (p.transport == NMEATransport::TCP) {
            for (const quint16 port : p.ports)
                targets.emplace_back(p.defaultHost, port);
        }
        for (const Endpoint &endpoint : p.alternatives) {
            if (endpoint.transport == NMEATransport::TCP)
                targets.emplace_back(p.defaultHost, endpoint.port);
        }
    }
    return targets;
}

std::optional<QString> NMEAGatewayPreset::likelyManufacturer(const QString &host, quint16 port,
                                                             const std::vector<NMEAGatewayPreset> &presets)
{
    // Some presets share a factory host, so the port decides between them: at the first preset's
    // host, 1457 matches that preset, while 60001 passes it and matches the fourth. Hosts are
    // compared as text, without resolving names.
    for (const NMEAGatewayPreset &p : presets) {
        if (p.defaultHost == host && serves(p, port))
            return p.manufacturer;
    }
    // Reached when the device no longer has its factory address, or when its preset does not list
    // this port.
    const auto &makers = makersByPort();
    if (const auto it = makers.find(port); it != makers.end())
        return it->second;
    return std::nullopt;
}

NMEASourceCandidate NMEAGatewayPreset::candidate() const
{
    NMEASourceCandidate source;
    source.transport = transport;
    source.host = defaultHost;
    // Alternatives are not considered: the first built-in preset gives 1456.
    source.port = ports.empty() ? kDefaultPort : ports.front();
    source.likelyManufacturer = manufacturer;
    return source;
}

size_t qHash(const NMEAGatewayPreset::Endpoint &endpoint, size_t seed)
{
    return qHashMulti(seed, int(endpoint.transport), endpoint.port);
}

// Covers every member that equality compares, so equal presets hash alike under the same seed.
// Each result seeds the next step, which makes the order of ports and alternatives count, as it
// does in the comparison.
size_t qHash(const NMEAGatewayPreset &preset, size_t seed)
{
    size_t hash = qHashMulti(seed, preset.id, preset.manufacturer, preset.defaultHost, int(preset.transport), preset.note);
    for (const quint16 port : preset.ports)
        hash = qHashMulti(hash, port);
    for (const auto &endpoint : preset.alternatives)
        hash = qHash(endpoint, hash);
    return hash;
}
