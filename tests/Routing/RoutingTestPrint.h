#pragma once

#include "Routing/Wire/RoutingWire.h"

#include <ostream>

/** Failures show a record as its JSON text rather than as its bytes. */
template<RoutingWire::Writable T>
void PrintTo(const T &record, std::ostream *os)
{
    JSONWriter writer;
    record.write(writer);
    *os << (writer.failed() ? QByteArray("<a number that is not finite>") : writer.take()).toStdString();
}
