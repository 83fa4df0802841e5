#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

/** How an NMEA source is reached; raw values "udp" and "tcp". */
enum class NMEATransport : quint8 { UDP, TCP };

namespace NMEATransports {
/** UDP then TCP. */
[[nodiscard]] const std::array<NMEATransport, 2> &all();
/** "udp" or "tcp", as coded in JSON. */
[[nodiscard]] QString rawValue(NMEATransport transport);
/** The transport of an exact raw value (case-sensitive); none for any other text. */
[[nodiscard]] std::optional<NMEATransport> fromRaw(QStringView raw);
/** The raw value in upper case: "UDP" or "TCP". */
[[nodiscard]] QString label(NMEATransport transport);
} // namespace NMEATransports

/** A transport reads from its raw value string; any other text fails the record. */
template<>
struct JSONDecode::Reader<NMEATransport>
{
    static NMEATransport read(const Element &element);
};
