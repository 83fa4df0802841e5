#pragma once

#include "Core/JSONValue.h"
#include "Core/JSONWriter.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QString>

#include <concepts>
#include <initializer_list>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

/**
 * Writing records as JSON trees. A record's `toJSON()` returns `object({...})` of its
 * members; an optional member that holds nothing is left out, never written as null.
 * Nested records (anything with `toJSON()`), lists and dictionaries of them are written
 * element by element.
 */
namespace JSONEncode {

template<typename T>
concept Record = requires(const T &record) {
    { record.toJSON() } -> std::convertible_to<JSONValue>;
};

/** The JSON tree of a value: a scalar or JSONValue as it is, a record through its toJSON(). */
template<typename T>
[[nodiscard]] JSONValue value(const T &value)
{
    if constexpr (Record<T>)
        return value.toJSON();
    else
        return JSONValue(value);
}

/** An array of the elements' trees. */
template<typename T>
[[nodiscard]] JSONValue value(const std::vector<T> &elements)
{
    JSONValue::Array array;
    array.reserve(elements.size());
    for (const T &element : elements)
        array.push_back(JSONEncode::value(element));
    return JSONValue(std::move(array));
}

/**
 * The JSON text of a list, written one element at a time: the same text as value(elements).data(),
 * but only one element's tree stands in memory at once, however long the list.
 */
template<typename T>
[[nodiscard]] QByteArray text(const std::vector<T> &elements)
{
    JSONWriter writer;
    writer.beginArray();
    for (const T &element : elements)
        writer.value(JSONEncode::value(element));
    writer.endArray();
    return writer.take();
}

/** An object of the members' trees. */
template<typename T>
[[nodiscard]] JSONValue value(const std::map<QString, T> &members)
{
    JSONValue::Object object;
    for (const auto &[key, member] : members)
        object.emplace(key, JSONEncode::value(member));
    return JSONValue(std::move(object));
}

/** The tree of the held value, or null (inside a list or dictionary, where nothing can be left out). */
template<typename T>
[[nodiscard]] JSONValue value(const std::optional<T> &value)
{
    return value ? JSONEncode::value(*value) : JSONValue();
}

/** One member of a record being written: its key (ASCII, as a literal) and its value. */
class Member
{
public:
    template<typename T>
    Member(QAnyStringView key, const T &value)
        : m_key(key)
        , m_value(JSONEncode::value(value))
    {
    }

    /** A member that holds nothing is left out of the object. */
    template<typename T>
    Member(QAnyStringView key, const std::optional<T> &value)
        : m_key(key)
    {
        if (value)
            m_value = JSONEncode::value(*value);
    }

private:
    friend JSONValue object(std::initializer_list<Member> members);

    QAnyStringView m_key;
    std::optional<JSONValue> m_value;
};

/** An object of the members that hold a value. */
[[nodiscard]] JSONValue object(std::initializer_list<Member> members);

} // namespace JSONEncode
