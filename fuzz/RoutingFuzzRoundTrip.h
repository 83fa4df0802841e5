#pragma once

#include "Core/APIError.h"
#include "Core/JSONDecode.h"
#include "Routing/Wire/RoutingWire.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

/**
 * Reads a routing record from arbitrary bytes. A record that reads writes JSON that reads back
 * to an equal record and writes the same bytes again; reading never yields a number the writer
 * refuses. Anything else stops the run.
 */
template<typename T>
void routingRoundTrip(const QByteArray &bytes)
{
    std::optional<T> record;
    try {
        record = JSONDecode::decode<T>(bytes);
    } catch (const JSONDecodeError &) {
        return;
    }
    try {
        const QByteArray written = RoutingWire::encode(*record);
        const T back = JSONDecode::decode<T>(written);
        if (!(back == *record) || RoutingWire::encode(back) != written)
            std::abort();
    } catch (const JSONDecodeError &) {
        std::abort(); // what the program wrote must read back
    } catch (const APIError &) {
        std::abort(); // a number read is always finite
    }
}
