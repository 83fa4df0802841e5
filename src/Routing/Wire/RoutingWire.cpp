/*
 * Passes each plain value to its JSONWriter call, where the header's templates for lists, records
 * and members end up, and turns JSON numbers into 64-bit integers without an undefined conversion.
 */
#include "Routing/Wire/RoutingWire.h"

#include "Core/APIError.h"

#include <cmath>

namespace RoutingWire {

QString unwritableText()
{
    return QStringLiteral("Requête impossible à encoder.");
}

void refuseUnwritable()
{
    throw APIError::transport(unwritableText());
}

void writeValue(JSONWriter &writer, double value)
{
    writer.number(value);
}

void writeValue(JSONWriter &writer, bool value)
{
    writer.boolean(value);
}

void writeValue(JSONWriter &writer, qint64 value)
{
    writer.integer(value);
}

void writeValue(JSONWriter &writer, const QString &value)
{
    writer.string(value);
}

void writeValue(JSONWriter &writer, const JSONValue &value)
{
    writer.value(value);
}

std::optional<qint64> truncated(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // The upper bound is exclusive: -2^63 fits a qint64, but 2^63 is one past its largest value.
    if (whole < -0x1p63 || whole >= 0x1p63)
        return std::nullopt;
    return qint64(whole);
}

std::optional<qint64> truncatedMember(const JSONDecode::Object &object, std::string_view key)
{
    const auto number = object.tolerant<double>(key);
    if (!number)
        return std::nullopt;
    if (std::fabs(*number) < 0x1p53)
        return truncated(*number);
    // Past 2^53 a double no longer holds every integer: read an integer literal as it is written.
    if (const auto exact = object.tolerant<qint64>(key))
        return exact;
    // Without an integer reading the double decides, and truncated() still refuses it out of
    // range.
    return truncated(*number);
}

} // namespace RoutingWire
