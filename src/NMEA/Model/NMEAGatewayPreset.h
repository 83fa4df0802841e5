#pragma once

#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Model/NMEATransport.h"

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

/**
 * A known Wi-Fi gateway or networked chart plotter: its factory address, the ports it
 * serves NMEA on and a French hint. all() is the built-in table; the functions that derive
 * ports, probe targets and makers take the table as an argument, so a scanner (and its
 * tests) can work from another one. The table is data: nothing here opens a connection.
 */
struct NMEAGatewayPreset
{
    /** A further transport and port a device may use. */
    struct Endpoint
    {
        NMEATransport transport = NMEATransport::TCP;
        quint16 port = 0;
        friend bool operator==(const Endpoint &, const Endpoint &) = default;
    };

    /** A host and a port to probe over TCP. */
    using Target = std::pair<QString, quint16>;

    QString id;
    QString manufacturer;
    /** The device's factory IPv4 address. */
    QString defaultHost;
    /** The ports served with `transport`, the first being the default. */
    std::vector<quint16> ports;
    NMEATransport transport = NMEATransport::TCP;
    std::vector<Endpoint> alternatives;
    /** French hint for the user, translated; may be empty. */
    QString note;

    /** The twelve built-in presets, in table order; built once. */
    [[nodiscard]] static const std::vector<NMEAGatewayPreset> &all();

    /**
     * The ports worth listening on: the base list (2000, 10110, 50000, 1456 to 1459, 39150,
     * 60001, 60002) with every preset's ports and alternative ports, once each, ascending.
     */
    [[nodiscard]] static std::vector<quint16> knownPorts(const std::vector<NMEAGatewayPreset> &presets = all());
    /**
     * The TCP addresses worth probing: for each preset in order, its factory host with its
     * TCP ports then its TCP alternatives; duplicates across presets are kept.
     */
    [[nodiscard]] static std::vector<Target> tcpTargets(const std::vector<NMEAGatewayPreset> &presets = all());
    /**
     * The maker of a source: the first preset at that exact host that serves the port
     * (alternatives of any transport included), else a maker known by the port alone
     * (1456-1458, 39150, 60001, 60002, 50000); none otherwise.
     */
    [[nodiscard]] static std::optional<QString> likelyManufacturer(const QString &host, quint16 port,
                                                                   const std::vector<NMEAGatewayPreset> &presets = all());

    /** The preset's source: its transport, factory host and first port (10110 without ports). */
    [[nodiscard]] NMEASourceCandidate candidate() const;

    friend bool operator==(const NMEAGatewayPreset &, const NMEAGatewayPreset &) = default;
};

[[nodiscard]] size_t qHash(const NMEAGatewayPreset::Endpoint &endpoint, size_t seed = 0);
[[nodiscard]] size_t qHash(const NMEAGatewayPreset &preset, size_t seed = 0);
