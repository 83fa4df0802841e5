#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Model/NMEATransport.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>
#include <set>

/**
 * One NMEA source: found by the network scanner, built from a gateway preset, typed in or
 * remembered. Identified by its address (`id`, as "tcp://192.168.4.1:1456"); equal only
 * when every member is equal, so two sightings of one address may differ.
 */
struct NMEASourceCandidate
{
    /** The remembered part of a source: how and where to reach it. */
    struct Saved
    {
        NMEATransport transport = NMEATransport::TCP;
        QString host;
        quint16 port = 0;

        /** Reads {"transport", "host", "port"}, all required. */
        static Saved decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
        friend bool operator==(const Saved &, const Saved &) = default;
    };

    NMEATransport transport = NMEATransport::TCP;
    /** IPv4 address or host name, as typed or found. */
    QString host;
    quint16 port = 0;
    /** The scanner's score of the source. */
    int confidence = 0;
    /** Sentences per second measured while probing. */
    int messagesPerSecond = 0;
    /** Kinds of data seen while probing. */
    std::set<NMEADataKind> dataKinds;
    /** The guessed maker; none without a guess. */
    std::optional<QString> likelyManufacturer;

    /** A source with just an address: no score, rate, kinds or maker. */
    [[nodiscard]] static NMEASourceCandidate fromSaved(const Saved &saved);

    /** "tcp://host:port". */
    [[nodiscard]] QString id() const;
    /** "host:port". */
    [[nodiscard]] QString addressLabel() const;
    [[nodiscard]] Saved saved() const { return {transport, host, port}; }

    /** Every key but "likelyManufacturer" is required; a missing or mistyped one fails the value. */
    static NMEASourceCandidate decode(const JSONDecode::Object &o);
    /** Writes "likelyManufacturer" only when present; "dataKinds" in declaration order. */
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const NMEASourceCandidate &, const NMEASourceCandidate &) = default;
};

[[nodiscard]] size_t qHash(const NMEASourceCandidate::Saved &saved, size_t seed = 0);
