#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Core/JSONWriter.h"
#include "Core/RecordHash.h"
#include "Routing/Wire/RoutingVocabulary.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

/**
 * Writing and hashing shared by the routing engine's records. A record writes itself straight
 * to a JSONWriter (`void write(JSONWriter &) const`), without building a tree: results run to
 * hundreds of thousands of numbers. Pure: no state, any thread.
 */
namespace RoutingWire {

template<typename T>
concept Writable = requires(const T &record, JSONWriter &writer) { record.write(writer); };

/** The French text of a record that cannot be written: one of its numbers is not finite. */
[[nodiscard]] QString unwritableText();

/** Throws APIError::transport(unwritableText()). */
[[noreturn]] void refuseUnwritable();

void writeValue(JSONWriter &writer, double value);
void writeValue(JSONWriter &writer, bool value);
void writeValue(JSONWriter &writer, qint64 value);
void writeValue(JSONWriter &writer, const QString &value);
void writeValue(JSONWriter &writer, const JSONValue &value);

template<typename T>
void writeValue(JSONWriter &writer, const std::vector<T> &list);

template<typename T>
    requires std::is_enum_v<T>
void writeValue(JSONWriter &writer, T value)
{
    writer.string(RoutingVocabulary::text(value));
}

template<Writable T>
void writeValue(JSONWriter &writer, const T &record)
{
    record.write(writer);
}

/** Records of other areas write through their tree. */
template<typename T>
    requires(!Writable<T> && requires(const T &record) {
        { record.toJSON() } -> std::convertible_to<JSONValue>;
    })
void writeValue(JSONWriter &writer, const T &record)
{
    writer.value(record.toJSON());
}

template<typename T>
void writeValue(JSONWriter &writer, const std::vector<T> &list)
{
    writer.beginArray();
    for (const T &element : list)
        writeValue(writer, element);
    writer.endArray();
}

/** One member: its key, then its value. */
template<typename T>
void member(JSONWriter &writer, QStringView key, const T &value)
{
    writer.key(key);
    writeValue(writer, value);
}

/** An optional member is left out when absent, never written as null. */
template<typename T>
void member(JSONWriter &writer, QStringView key, const std::optional<T> &value)
{
    if (!value)
        return;
    writer.key(key);
    writeValue(writer, *value);
}

/**
 * The compact JSON text of a record. Throws APIError::transport with unwritableText() when a
 * number in it is not finite, so that nothing half-written is ever sent or stored.
 */
template<Writable T>
[[nodiscard]] QByteArray encode(const T &record, qsizetype capacity = 0)
{
    // Texts of one kind run to similar lengths: starting from the last one's spares the copies of
    // growing a large result's text step by step.
    thread_local qsizetype lastSize = 0;
    JSONWriter writer(std::max(capacity, lastSize + lastSize / 8));
    record.write(writer);
    if (writer.failed())
        refuseUnwritable();
    QByteArray text = writer.take();
    lastSize = text.size();
    return text;
}

/** The JSON tree of a record, with the same refusal as encode(). */
template<Writable T>
[[nodiscard]] JSONValue tree(const T &record)
{
    return *JSONValue::from(encode(record));
}

/**
 * A number truncated toward zero to a signed 64-bit integer; none when it has no such form
 * (not finite, or beyond the 64-bit range).
 */
[[nodiscard]] std::optional<qint64> truncated(double value);

/**
 * A member read as a number and truncated toward zero to a signed 64-bit integer (an integer
 * written beyond 2^53 keeps all its digits); none when it is missing, null, not a number or
 * beyond the 64-bit range.
 */
[[nodiscard]] std::optional<qint64> truncatedMember(const JSONDecode::Object &object, std::string_view key);

// The records' hashes, agreeing with their member-wise equality (Core's RecordHash).
using RecordHash::combine;
using RecordHash::hashOf;
using RecordHash::hashPart;

} // namespace RoutingWire
