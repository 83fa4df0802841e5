/*
 * Turns sources and their remembered addresses into JSON and back, and builds the texts that
 * identify them. Decoding reads the transport through the reader declared with NMEATransport and
 * encoding writes its raw value, so both directions share one spelling. A Saved becomes a full
 * candidate through fromSaved, and id puts the transport in front of addressLabel.
 */
#include "NMEA/Model/NMEASourceCandidate.h"

#include "Core/JSONEncode.h"

#include <vector>

using namespace Qt::StringLiterals;

NMEASourceCandidate::Saved NMEASourceCandidate::Saved::decode(const JSONDecode::Object &o)
{
    // The braces fill Saved by position, so these reads must follow the order in which its members
    // are declared.
    return {o.required<NMEATransport>("transport"), o.required<QString>("host"), o.required<quint16>("port")};
}

JSONValue NMEASourceCandidate::Saved::toJSON() const
{
    return JSONEncode::object({{"transport", NMEATransports::rawValue(transport)}, {"host", host}, {"port", port}});
}

size_t qHash(const NMEASourceCandidate::Saved &saved, size_t seed)
{
    // Mixes the same three members that == compares, so equal values hash alike, as a hash
    // container requires.
    return qHashMulti(seed, int(saved.transport), saved.host, saved.port);
}

NMEASourceCandidate NMEASourceCandidate::fromSaved(const Saved &saved)
{
    // What is not copied keeps its default, so a scanned source that is saved and restored has the
    // same id but compares unequal if it had a score.
    NMEASourceCandidate candidate;
    candidate.transport = saved.transport;
    candidate.host = saved.host;
    candidate.port = saved.port;
    return candidate;
}

QString NMEASourceCandidate::id() const
{
    // With the transport in front, UDP and TCP on one host and port count as two sources.
    return NMEATransports::rawValue(transport) + u"://"_s + addressLabel();
}

QString NMEASourceCandidate::addressLabel() const
{
    return host + u':' + QString::number(port);
}

NMEASourceCandidate NMEASourceCandidate::decode(const JSONDecode::Object &o)
{
    NMEASourceCandidate candidate;
    candidate.transport = o.required<NMEATransport>("transport");
    candidate.host = o.required<QString>("host");
    candidate.port = o.required<quint16>("port");
    candidate.confidence = o.required<int>("confidence");
    candidate.messagesPerSecond = o.required<int>("messagesPerSecond");
    const auto kinds = o.required<std::vector<NMEADataKind>>("dataKinds");
    // The set drops repeated kinds and ignores the order they had in the JSON.
    candidate.dataKinds = std::set<NMEADataKind>(kinds.begin(), kinds.end());
    candidate.likelyManufacturer = o.optional<QString>("likelyManufacturer");
    return candidate;
}

JSONValue NMEASourceCandidate::toJSON() const
{
    JSONValue::Array kinds;
    for (const NMEADataKind kind : dataKinds)
        kinds.emplace_back(NMEADataKinds::rawValue(kind));
    return JSONEncode::object({{"transport", NMEATransports::rawValue(transport)},
                               {"host", host},
                               {"port", port},
                               {"confidence", confidence},
                               {"messagesPerSecond", messagesPerSecond},
                               {"dataKinds", JSONValue(std::move(kinds))},
                               {"likelyManufacturer", likelyManufacturer}});
}
