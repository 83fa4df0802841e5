#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <cstddef>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

/**
 * Hashing of plain records that agrees with their member-wise equality: numbers as doubles
 * (0 and -0 alike), optionals with their presence, lists element by element, JSON trees and
 * dictionaries of them structurally, other records through their own qHash. Records write
 * `return RecordHash::hashOf(seed, a, b, c);` over their members in order.
 */
namespace RecordHash {

[[nodiscard]] inline size_t combine(size_t seed, size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

/** Hash of a double that agrees with numeric equality: 0 and -0 hash alike. */
[[nodiscard]] size_t hashPart(double value);
[[nodiscard]] inline size_t hashPart(bool value) { return value ? 0x51ULL : 0x17ULL; }
[[nodiscard]] inline size_t hashPart(int value) { return qHash(value); }
[[nodiscard]] inline size_t hashPart(qint64 value) { return qHash(value); }
[[nodiscard]] inline size_t hashPart(const QString &value) { return qHash(value); }
[[nodiscard]] inline size_t hashPart(const JSONValue &value) { return qHash(value); }
/** A dictionary of JSON trees, as records keep the keys they do not know. */
[[nodiscard]] size_t hashPart(const JSONValue::Object &members);

template<typename T>
[[nodiscard]] size_t hashPart(const std::optional<T> &value);
template<typename T>
[[nodiscard]] size_t hashPart(const std::vector<T> &list);

template<typename T>
    requires std::is_enum_v<T>
[[nodiscard]] size_t hashPart(T value)
{
    return qHash(int(value));
}

template<typename T>
    requires(std::is_class_v<T>)
[[nodiscard]] size_t hashPart(const T &record)
{
    return qHash(record, 0);
}

template<typename T>
[[nodiscard]] size_t hashPart(const std::optional<T> &value)
{
    return value ? combine(1, hashPart(*value)) : 0;
}

template<typename T>
[[nodiscard]] size_t hashPart(const std::vector<T> &list)
{
    size_t seed = list.size();
    for (const T &element : list)
        seed = combine(seed, hashPart(element));
    return seed;
}

/** A hash over the members in order, agreeing with member-wise equality. */
template<typename... Members>
[[nodiscard]] size_t hashOf(size_t seed, const Members &...members)
{
    ((seed = combine(seed, hashPart(members))), ...);
    return seed;
}

} // namespace RecordHash
