#pragma once

#include "Core/JSONParser.h"
#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/** JSON text that does not decode as expected; names the key path of the fault. */
class JSONDecodeError : public std::runtime_error
{
public:
    JSONDecodeError(const QString &path, const QString &reason);

    /** Where the fault lies, as in "points[3].sog"; empty for the whole text. */
    [[nodiscard]] const QString &path() const noexcept { return m_path; }
    /** What is wrong there, as in "expected a number, found a string". */
    [[nodiscard]] const QString &reason() const noexcept { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

/**
 * Decoding of wire records straight from parsed JSON text. A record type declares
 * `static T decode(const JSONDecode::Object &)` and reads its members there: required
 * members must be present and not null; optional members are absent when missing or null
 * but fail the record when present with the wrong type; unknown keys are ignored; a list
 * fails as a whole when one element fails. Every fault throws JSONDecodeError.
 *
 * Readable types: bool, double, float, integers (a number with no fraction, in range),
 * QString, JSONValue (any value as it is), records, std::vector and LossyArray of these,
 * std::map<QString, T> for JSON objects used as dictionaries, and std::optional<T>
 * (null gives none). Other types can be made readable by specialising Reader.
 */
namespace JSONDecode {

/** A list read leniently: elements that fail to decode are skipped, the others kept in order. */
template<typename T>
struct LossyArray
{
    std::vector<T> items;
};

/** One step of the path from the root to a value, kept on the stack while it is read. */
struct PathStep
{
    const PathStep *parent = nullptr;
    std::string_view key; // empty for a list element
    qsizetype index = -1; // position in the list, for a list element
};

class Object;
class Array;

/** One value of a parsed document, valid while the document is. */
class Element
{
public:
    Element(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept
        : m_document(&document), m_index(index), m_path(path)
    {
    }

    [[nodiscard]] JSONValue::Kind kind() const noexcept;
    [[nodiscard]] bool toBool() const;
    [[nodiscard]] double toDouble() const;
    /** A number with no fraction within [min, max]. */
    [[nodiscard]] qint64 toInt64(qint64 min, qint64 max) const;
    /** A number with no fraction within [0, max]. */
    [[nodiscard]] quint64 toUInt64(quint64 max) const;
    [[nodiscard]] QString toString() const;
    /** The text's UTF-8 bytes as the reader left them (always valid UTF-8), valid while the document is. */
    [[nodiscard]] std::string_view toUtf8() const;
    /** The last text read through `toString(RepeatedText &)`, shared by the records that repeat it. */
    struct RepeatedText
    {
        std::string utf8;
        QString text;
    };
    /** As `toString()`, sharing `last`'s text when it is the same (a source or a provider in every point). */
    [[nodiscard]] QString toString(RepeatedText &last) const;
    [[nodiscard]] JSONValue toValue() const;
    [[nodiscard]] Object toObject() const;
    [[nodiscard]] Array toArray() const;

    /** Throws JSONDecodeError naming this value's path. */
    [[noreturn]] void fail(const QString &reason) const;
    [[nodiscard]] const PathStep *path() const noexcept { return m_path; }

private:
    [[noreturn]] void expected(const char *what) const;

    const simdjson::dom::document *m_document;
    size_t m_index;
    const PathStep *m_path;
};

/** Reads values of type T; specialised below for every readable type. */
template<typename T>
struct Reader;

/** The members of one JSON object, read by key; keys are ASCII literals. */
class Object
{
public:
    Object(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept;

    /** The member under `key`; throws when it is missing, null or unreadable. */
    template<typename T>
    [[nodiscard]] T required(std::string_view key) const
    {
        const size_t at = find(key);
        if constexpr (kPlainNumber<T>) {
            T number;
            if (at != 0 && plainNumber(at, number)) [[likely]]
                return number;
        }
        const PathStep step{m_path, key};
        if (at == 0)
            missing(step);
        return Reader<T>::read(Element(*m_document, at, &step));
    }

    /** The member under `key`, none when it is missing or null; throws when unreadable. */
    template<typename T>
    [[nodiscard]] std::optional<T> optional(std::string_view key) const
    {
        const size_t at = find(key);
        if (at == 0)
            return std::nullopt;
        if constexpr (kPlainNumber<T>) {
            T number;
            if (plainNumber(at, number)) [[likely]]
                return number;
        }
        const PathStep step{m_path, key};
        return Reader<T>::read(Element(*m_document, at, &step));
    }

    /** The member under `key`, `fallback` when it is missing or null; throws when unreadable. */
    template<typename T>
    [[nodiscard]] T value(std::string_view key, T fallback) const
    {
        auto member = optional<T>(key);
        return member ? std::move(*member) : std::move(fallback);
    }

    /**
     * The member under `key`, none when it is missing, null or unreadable: a value of another
     * type counts as missing, and a list with one unreadable element is unreadable as a whole.
     * Booleans, numbers and texts are checked without throwing, so that records read this way
     * stay cheap on damaged input.
     */
    template<typename T>
    [[nodiscard]] std::optional<T> tolerant(std::string_view key) const
    {
        const PathStep step{m_path, key};
        const size_t at = find(key);
        if (at == 0)
            return std::nullopt;
        const Element element(*m_document, at, &step);
        if constexpr (std::same_as<T, bool> || std::same_as<T, double> || std::same_as<T, QString>) {
            constexpr JSONValue::Kind wanted = std::same_as<T, bool>     ? JSONValue::Kind::Bool
                                               : std::same_as<T, double> ? JSONValue::Kind::Number
                                                                         : JSONValue::Kind::String;
            if (element.kind() != wanted)
                return std::nullopt;
            return Reader<T>::read(element);
        } else {
            try {
                return Reader<T>::read(element);
            } catch (const JSONDecodeError &) {
                return std::nullopt; // an unreadable member counts as missing
            }
        }
    }

    /** The member under `key`, `fallback` when it is missing, null or unreadable. */
    template<typename T>
    [[nodiscard]] T lenient(std::string_view key, T fallback) const
    {
        if (auto member = tolerant<T>(key))
            return std::move(*member);
        return fallback;
    }

    /** True when `key` is present and not null. */
    [[nodiscard]] bool has(std::string_view key) const noexcept { return find(key) != 0; }

    /** Throws JSONDecodeError for the member under `key`, as a record's own checks do. */
    [[noreturn]] void fail(std::string_view key, const QString &reason) const;

    /** Calls `visit(key, element)` for every member, in document order. */
    template<typename Visit>
    void forEach(Visit &&visit) const
    {
        for (size_t at = m_begin; at != m_end; at = nextKey(at)) {
            const PathStep step{m_path, keyAt(at)};
            visit(step.key, Element(*m_document, at + 1, &step));
        }
    }

    [[nodiscard]] const PathStep *path() const noexcept { return m_path; }

private:
    // The parsed document's tape, read here so that a record's members are found and its numbers
    // read inline: each word holds a type tag in its top byte and a payload below it; a number's
    // value is the word after it; a string's payload is the offset of its entry in the string
    // buffer, its length in four bytes followed by its bytes.
    static constexpr uint64_t kDoubleTag = 'd';
    static constexpr uint64_t kInt64Tag = 'l';
    static constexpr uint64_t kUInt64Tag = 'u';
    static constexpr uint64_t kNullTag = 'n';
    static constexpr uint64_t kArrayTag = '[';
    static constexpr uint64_t kObjectTag = '{';
    static constexpr uint64_t kPayloadMask = (uint64_t(1) << 56) - 1;

    template<typename T>
    static constexpr bool kPlainNumber = std::same_as<T, double> || (std::signed_integral<T> && !std::same_as<T, bool>);

    /** The number at `at` when it is one the reader would take as it is: a double as a double, an integer in range. */
    template<typename T>
    [[nodiscard, gnu::always_inline]] bool plainNumber(size_t at, T &number) const noexcept
    {
        const uint64_t tag = m_tape[at] >> 56;
        if constexpr (std::same_as<T, double>) {
            if (tag != kDoubleTag)
                return false;
            std::memcpy(&number, &m_tape[at + 1], sizeof number);
            return true;
        } else {
            if (tag != kInt64Tag)
                return false;
            int64_t value;
            std::memcpy(&value, &m_tape[at + 1], sizeof value);
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                return false;
            number = T(value);
            return true;
        }
    }

    /** Whether the string whose tape word is `word` is `key`. */
    [[nodiscard, gnu::always_inline]] bool keyIs(uint64_t word, std::string_view key) const noexcept
    {
        // Keys are a few letters long: the length and the first four bytes are one load and one
        // compare (the buffer has room past its last string), the rest a compare of known size.
        const unsigned char *entry = m_strings + (word & kPayloadMask);
        uint64_t head;
        std::memcpy(&head, entry, sizeof head);
        const size_t first = key.size() < 4 ? key.size() : 4;
        uint64_t wanted = uint64_t(uint32_t(key.size()));
        for (size_t i = 0; i < first; ++i)
            wanted |= uint64_t(static_cast<unsigned char>(key[i])) << (32 + 8 * i);
        const uint64_t mask = first == 4 ? ~uint64_t(0) : (uint64_t(1) << (32 + 8 * first)) - 1;
        if ((head & mask) != wanted)
            return false;
        return key.size() <= 4 || std::memcmp(entry + 8, key.data() + 4, key.size() - 4) == 0;
    }

    /** The tape position after the value at `at`, whose word is `word`. */
    [[nodiscard, gnu::always_inline]] static size_t afterValue(size_t at, uint64_t word) noexcept
    {
        const uint64_t tag = word >> 56;
        if (tag == kDoubleTag || tag == kInt64Tag || tag == kUInt64Tag)
            return at + 2;
        if (tag == kArrayTag || tag == kObjectTag)
            return size_t(uint32_t(word));
        return at + 1;
    }

    // Tape position of the value under `key`, or 0 when it is missing or null. A key that
    // the text repeats is read from one of its occurrences, which one is left open.
    [[nodiscard, gnu::always_inline]] size_t find(std::string_view key) const noexcept
    {
        // Most lookups name the member after the last one found.
        if (m_cursor != m_end && keyIs(m_tape[m_cursor], key)) [[likely]] {
            const size_t at = m_cursor + 1;
            const uint64_t word = m_tape[at];
            m_cursor = afterValue(at, word);
            return word >> 56 == kNullTag ? 0 : at;
        }
        return search(key);
    }
    /** As find, looking through all the members. */
    [[nodiscard]] size_t search(std::string_view key) const noexcept;
    [[nodiscard]] size_t nextKey(size_t at) const noexcept { return afterValue(at + 1, m_tape[at + 1]); }
    [[nodiscard]] std::string_view keyAt(size_t at) const noexcept
    {
        const unsigned char *entry = m_strings + (m_tape[at] & kPayloadMask);
        uint32_t length;
        std::memcpy(&length, entry, sizeof length);
        return {reinterpret_cast<const char *>(entry + sizeof length), length};
    }
    [[noreturn]] void missing(const PathStep &step) const;

    const simdjson::dom::document *m_document;
    const uint64_t *m_tape;
    const unsigned char *m_strings;
    const PathStep *m_path;
    size_t m_begin;
    size_t m_end;
    // Records read their members mostly in document order: each search starts after the last hit.
    mutable size_t m_cursor;
};

/** The elements of one JSON array. */
class Array
{
public:
    Array(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept;

    /** The element count, or a lower bound for very long arrays; for reserving space. */
    [[nodiscard]] size_t sizeHint() const noexcept { return m_sizeHint; }

    /** Calls `visit(element)` for every element, in order. */
    template<typename Visit>
    void forEach(Visit &&visit) const
    {
        (void)forEachFrom(0, visit);
    }

    /** As forEach, the elements' paths numbered from `first` (a slice of a longer list); returns the number after the last. */
    template<typename Visit>
    qsizetype forEachFrom(qsizetype first, Visit &&visit) const
    {
        qsizetype index = first;
        for (size_t at = m_begin; at != m_end; at = next(at), ++index) {
            const PathStep step{m_path, {}, index};
            visit(Element(*m_document, at, &step));
        }
        return index;
    }

private:
    [[nodiscard]] size_t next(size_t at) const noexcept;

    const simdjson::dom::document *m_document;
    const PathStep *m_path;
    size_t m_begin;
    size_t m_end;
    size_t m_sizeHint;
};

template<>
struct Reader<bool>
{
    static bool read(const Element &element) { return element.toBool(); }
};

template<>
struct Reader<double>
{
    static double read(const Element &element) { return element.toDouble(); }
};

template<>
struct Reader<float>
{
    static float read(const Element &element);
};

template<std::integral T>
    requires(!std::same_as<T, bool>)
struct Reader<T>
{
    static T read(const Element &element)
    {
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_signed_v<T>)
            return T(element.toInt64(Limits::min(), Limits::max()));
        else
            return T(element.toUInt64(Limits::max()));
    }
};

template<>
struct Reader<QString>
{
    static QString read(const Element &element) { return element.toString(); }
};

template<>
struct Reader<JSONValue>
{
    static JSONValue read(const Element &element) { return element.toValue(); }
};

template<typename T>
    requires requires(const Object &object) {
        { T::decode(object) } -> std::convertible_to<T>;
    }
struct Reader<T>
{
    static T read(const Element &element)
    {
        const Object object = element.toObject();
        return T::decode(object);
    }
};

template<typename T>
struct Reader<std::optional<T>>
{
    static std::optional<T> read(const Element &element)
    {
        if (element.kind() == JSONValue::Kind::Null)
            return std::nullopt;
        return Reader<T>::read(element);
    }
};

template<typename T>
struct Reader<std::vector<T>>
{
    static std::vector<T> read(const Element &element)
    {
        const Array array = element.toArray();
        std::vector<T> items;
        items.reserve(array.sizeHint());
        array.forEach([&](const Element &item) { items.push_back(Reader<T>::read(item)); });
        return items;
    }
};

template<typename T>
struct Reader<LossyArray<T>>
{
    static LossyArray<T> read(const Element &element)
    {
        const Array array = element.toArray();
        LossyArray<T> list;
        list.items.reserve(array.sizeHint());
        array.forEach([&](const Element &item) {
            try {
                list.items.push_back(Reader<T>::read(item));
            } catch (const JSONDecodeError &) {
                // an unreadable element is dropped; the others stay
            }
        });
        return list;
    }
};

template<typename T>
struct Reader<std::map<QString, T>>
{
    static std::map<QString, T> read(const Element &element)
    {
        const Object object = element.toObject();
        std::map<QString, T> members;
        object.forEach([&](std::string_view key, const Element &member) {
            members.insert_or_assign(QString::fromUtf8(key.data(), qsizetype(key.size())),
                                     Reader<T>::read(member));
        });
        return members;
    }
};

/** Parses `bytes` with `parser`; throws JSONDecodeError when they are not valid JSON. */
[[nodiscard]] const simdjson::dom::document &parse(JSONParser &parser, const QByteArray &bytes);

/*
 * Long lists read a slice at a time. The elements of a list (or the members of an object) are
 * cut at commas into slices of about kSliceBytes and each slice is parsed alone, as a list (an
 * object) of its own: reading takes one small parser's buffers, reused slice after slice while
 * they stay in the cache, instead of buffers the size of the whole text. A cut is guessed at the
 * first comma past the slice's size and proved by the slice's own parse: a cut inside a string or
 * a nested value leaves the slice unterminated, which the parser refuses; only then is the slice
 * scanned to its next comma at the list's own level. Paths name the elements of the whole list.
 */

/** Texts above this many bytes are read by slices where the reader can (lists, and the records that ask for it). */
constexpr size_t kSlicedAbove = size_t(4) * 1024 * 1024;
/** The size of a slice: within what a thread's small parsers keep. */
constexpr size_t kSliceBytes = size_t(256) * 1024;

/**
 * Calls `visit` for each element of the array opening at `open` in `text`, its path the element's
 * under `path`, and `reserve` once with a guess of the element count when the list spans several
 * slices. Returns the position one past the closing bracket; throws JSONDecodeError when the list
 * is not valid JSON there.
 */
size_t forEachSliced(std::string_view text, size_t open, const PathStep *path,
                     const std::function<void(const Element &)> &visit,
                     const std::function<void(size_t)> &reserve = {}, size_t sliceBytes = kSliceBytes);

/** As forEachSliced, for the members of the object opening at `open`: `visit(key, value)`. */
size_t forEachSlicedMember(std::string_view text, size_t open, const PathStep *path,
                           const std::function<void(std::string_view, const Element &)> &visit,
                           size_t sliceBytes = kSliceBytes);

/**
 * The top-level object of `text` without the members `take` reads itself: `take(key, at)` gets
 * each member's key as written (escapes left as they are) and the position of its value, and
 * returns one past the value it read, or std::string_view::npos to leave the member in the
 * object returned, as JSON text. Throws JSONDecodeError when `text` is no object.
 */
[[nodiscard]] QByteArray slicedObject(std::string_view text,
                                      const std::function<size_t(std::string_view key, size_t at)> &take);

/** Lists that decode() reads by slices when long. */
template<typename T>
struct SlicedReader
{
    static constexpr bool kSliced = false;
};

template<typename T>
struct SlicedReader<std::vector<T>>
{
    static constexpr bool kSliced = true;
    static std::vector<T> read(std::string_view text, size_t open, size_t sliceBytes, size_t *end)
    {
        std::vector<T> items;
        *end = forEachSliced(
            text, open, nullptr, [&](const Element &item) { items.push_back(Reader<T>::read(item)); },
            [&](size_t count) { items.reserve(count); }, sliceBytes);
        return items;
    }
};

template<typename T>
struct SlicedReader<LossyArray<T>>
{
    static constexpr bool kSliced = true;
    static LossyArray<T> read(std::string_view text, size_t open, size_t sliceBytes, size_t *end)
    {
        LossyArray<T> list;
        *end = forEachSliced(
            text, open, nullptr,
            [&](const Element &item) {
                try {
                    list.items.push_back(Reader<T>::read(item));
                } catch (const JSONDecodeError &) {
                    // an unreadable element is dropped; the others stay
                }
            },
            [&](size_t count) { list.items.reserve(count); }, sliceBytes);
        return list;
    }
};

/** One past the JSON white space at `at` and after it. */
[[nodiscard]] size_t skipSpace(std::string_view text, size_t at) noexcept;

/**
 * Decodes a list by slices of `sliceBytes`. Text that does not decode so is read whole again,
 * so that its error is the one a whole reading gives.
 */
template<typename T>
[[nodiscard]] T decodeSliced(const QByteArray &bytes, size_t sliceBytes)
{
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (const size_t open = skipSpace(text, 0); open < text.size() && text[open] == '[') {
        try {
            size_t end = 0;
            T value = SlicedReader<T>::read(text, open, sliceBytes, &end);
            if (skipSpace(text, end) == text.size())
                return value;
        } catch (const JSONDecodeError &) {
            // read whole below
        }
    }
    JSONParser parser;
    return Reader<T>::read(Element(parse(parser, bytes), 1, nullptr));
}

/** Decodes JSON text as a T, such as a record, a list of records or a JSONValue. */
template<typename T>
[[nodiscard]] T decode(const QByteArray &bytes)
{
    if constexpr (SlicedReader<T>::kSliced) {
        if (size_t(bytes.size()) > kSlicedAbove)
            return decodeSliced<T>(bytes, kSliceBytes);
    }
    JSONParser parser;
    return Reader<T>::read(Element(parse(parser, bytes), 1, nullptr));
}

/** Decodes a JSON tree as a T. */
template<typename T>
[[nodiscard]] T decode(const JSONValue &value)
{
    return decode<T>(value.data());
}

/** Decodes one record from JSON text. */
template<typename T>
[[nodiscard]] T record(const QByteArray &bytes)
{
    return decode<T>(bytes);
}

template<typename T>
[[nodiscard]] T record(const JSONValue &value)
{
    return decode<T>(value);
}

/** Decodes a list of records from JSON text; one bad element fails the list. */
template<typename T>
[[nodiscard]] std::vector<T> list(const QByteArray &bytes)
{
    return decode<std::vector<T>>(bytes);
}

template<typename T>
[[nodiscard]] std::vector<T> list(const JSONValue &value)
{
    return decode<std::vector<T>>(value);
}

} // namespace JSONDecode
