/*
 * Maps the two transports to their JSON values, their labels and back; the JSON reader goes
 * through fromRaw, so it accepts exactly the texts rawValue writes.
 */
#include "NMEA/Model/NMEATransport.h"

using namespace Qt::StringLiterals;

const std::array<NMEATransport, 2> &NMEATransports::all()
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr std::array<NMEATransport, 2> transports{NMEATransport::UDP, NMEATransport::TCP};
    return transports;
}

QString NMEATransports::rawValue(NMEATransport transport)
{
    return transport == NMEATransport::UDP ? u"udp"_s : u"tcp"_s;
}

std::optional<NMEATransport> NMEATransports::fromRaw(QStringView raw)
{
    if (raw == u"udp")
        return NMEATransport::UDP;
    if (raw == u"tcp")
        return NMEATransport::TCP;
    return std::nullopt;
}

QString NMEATransports::label(NMEATransport transport)
{
    return transport == NMEATransport::UDP ? u"UDP"_s : u"TCP"_s;
}

NMEATransport JSONDecode::Reader<NMEATransport>::read(const Element &element)
{
    const QString raw = element.toString();
    if (const auto transport = NMEATransports::fromRaw(raw))
        return *transport;
    // No value is returned after this call, so fail must leave by throwing.
    element.fail(u"unknown transport \"%1\""_s.arg(raw));
}
