#include "Core/JSONDecode.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using simdjson::internal::tape_ref;
using simdjson::internal::tape_type;

namespace {

QString pathText(const JSONDecode::PathStep *step)
{
    std::vector<const JSONDecode::PathStep *> steps;
    for (; step; step = step->parent)
        steps.push_back(step);
    QString text;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const JSONDecode::PathStep &current = **it;
        if (current.index >= 0) {
            text += u'[' + QString::number(current.index) + u']';
        } else {
            if (!text.isEmpty())
                text += u'.';
            text += QString::fromUtf8(current.key.data(), qsizetype(current.key.size()));
        }
    }
    return text;
}

QString kindName(JSONValue::Kind kind)
{
    switch (kind) {
    case JSONValue::Kind::Bool: return QStringLiteral("a boolean");
    case JSONValue::Kind::Number: return QStringLiteral("a number");
    case JSONValue::Kind::String: return QStringLiteral("a string");
    case JSONValue::Kind::Array: return QStringLiteral("an array");
    case JSONValue::Kind::Object: return QStringLiteral("an object");
    case JSONValue::Kind::Null: break;
    }
    return QStringLiteral("null");
}

JSONValue::Kind kindOf(const tape_ref &tape)
{
    switch (tape.tape_ref_type()) {
    case tape_type::TRUE_VALUE:
    case tape_type::FALSE_VALUE: return JSONValue::Kind::Bool;
    case tape_type::INT64:
    case tape_type::UINT64:
    case tape_type::DOUBLE: return JSONValue::Kind::Number;
    case tape_type::STRING: return JSONValue::Kind::String;
    case tape_type::START_ARRAY: return JSONValue::Kind::Array;
    case tape_type::START_OBJECT: return JSONValue::Kind::Object;
    case tape_type::NULL_VALUE:
    case tape_type::ROOT:
    case tape_type::END_ARRAY:
    case tape_type::END_OBJECT: break;
    }
    return JSONValue::Kind::Null;
}

// The tape position after the value at `at`: a number takes two words, an array or an object
// ends at its matching brace, anything else takes one.
[[gnu::always_inline]] inline size_t afterValue(const simdjson::dom::document &document, size_t at) noexcept
{
    const uint64_t word = document.tape[at];
    switch (tape_type(word >> 56)) {
    case tape_type::DOUBLE:
    case tape_type::INT64:
    case tape_type::UINT64: return at + 2;
    case tape_type::START_ARRAY:
    case tape_type::START_OBJECT: return uint32_t(word);
    default: return at + 1;
    }
}

} // namespace

JSONDecodeError::JSONDecodeError(const QString &path, const QString &reason)
    : std::runtime_error((path.isEmpty() ? reason : path + u": " + reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{
}

namespace JSONDecode {

JSONValue::Kind Element::kind() const noexcept
{
    return kindOf(tape_ref(m_document, m_index));
}

void Element::fail(const QString &reason) const
{
    throw JSONDecodeError(pathText(m_path), reason);
}

void Element::expected(const char *what) const
{
    fail(u"expected " + QString::fromUtf8(what) + u", found " + kindName(kind()));
}

bool Element::toBool() const
{
    const tape_ref tape(m_document, m_index);
    if (tape.is_true())
        return true;
    if (!tape.is_false())
        expected("a boolean");
    return false;
}

double Element::toDouble() const
{
    const tape_ref tape(m_document, m_index);
    if (tape.tape_ref_type() == tape_type::DOUBLE) [[likely]]
        return tape.next_tape_value<double>();
    switch (tape.tape_ref_type()) {
    case tape_type::DOUBLE: return tape.next_tape_value<double>();
    case tape_type::INT64: return double(tape.next_tape_value<int64_t>());
    case tape_type::UINT64: return double(tape.next_tape_value<uint64_t>());
    default: expected("a number");
    }
}

qint64 Element::toInt64(qint64 min, qint64 max) const
{
    const tape_ref tape(m_document, m_index);
    qint64 value = 0;
    switch (tape.tape_ref_type()) {
    case tape_type::INT64: value = tape.next_tape_value<int64_t>(); break;
    case tape_type::UINT64: fail(QStringLiteral("number out of range"));
    case tape_type::DOUBLE: {
        // Integers written with a fraction or an exponent ("1.0", "1e3") still count.
        const double number = tape.next_tape_value<double>();
        if (std::trunc(number) != number)
            fail(QStringLiteral("expected an integer, found a fraction"));
        if (number < -0x1p63 || number >= 0x1p63)
            fail(QStringLiteral("number out of range"));
        value = qint64(number);
        break;
    }
    default: expected("an integer");
    }
    if (value < min || value > max)
        fail(QStringLiteral("number out of range"));
    return value;
}

quint64 Element::toUInt64(quint64 max) const
{
    const tape_ref tape(m_document, m_index);
    quint64 value = 0;
    switch (tape.tape_ref_type()) {
    case tape_type::UINT64: value = tape.next_tape_value<uint64_t>(); break;
    case tape_type::INT64: {
        const qint64 signedValue = tape.next_tape_value<int64_t>();
        if (signedValue < 0)
            fail(QStringLiteral("number out of range"));
        value = quint64(signedValue);
        break;
    }
    case tape_type::DOUBLE: {
        const double number = tape.next_tape_value<double>();
        if (std::trunc(number) != number)
            fail(QStringLiteral("expected an integer, found a fraction"));
        if (number < 0 || number >= 0x1p64)
            fail(QStringLiteral("number out of range"));
        value = quint64(number);
        break;
    }
    default: expected("an integer");
    }
    if (value > max)
        fail(QStringLiteral("number out of range"));
    return value;
}

QString Element::toString() const
{
    const tape_ref tape(m_document, m_index);
    if (tape.tape_ref_type() != tape_type::STRING)
        expected("a string");
    return QString::fromUtf8(tape.get_c_str(), qsizetype(tape.get_string_length()));
}

std::string_view Element::toUtf8() const
{
    const tape_ref tape(m_document, m_index);
    if (tape.tape_ref_type() != tape_type::STRING)
        expected("a string");
    return tape.get_string_view();
}

QString Element::toString(RepeatedText &last) const
{
    const tape_ref tape(m_document, m_index);
    if (tape.tape_ref_type() != tape_type::STRING)
        expected("a string");
    const std::string_view utf8(tape.get_c_str(), tape.get_string_length());
    if (utf8 != last.utf8) {
        last.utf8.assign(utf8);
        last.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return last.text;
}

JSONValue Element::toValue() const
{
    return JSONParser::value(*m_document, m_index);
}

Object Element::toObject() const
{
    if (tape_ref(m_document, m_index).tape_ref_type() != tape_type::START_OBJECT)
        expected("an object");
    return Object(*m_document, m_index, m_path);
}

Array Element::toArray() const
{
    if (tape_ref(m_document, m_index).tape_ref_type() != tape_type::START_ARRAY)
        expected("an array");
    return Array(*m_document, m_index, m_path);
}

static_assert(uint64_t(tape_type::DOUBLE) == 'd' && uint64_t(tape_type::INT64) == 'l' && uint64_t(tape_type::UINT64) == 'u'
              && uint64_t(tape_type::NULL_VALUE) == 'n' && uint64_t(tape_type::START_ARRAY) == '['
              && uint64_t(tape_type::START_OBJECT) == '{' && simdjson::internal::JSON_VALUE_MASK == (uint64_t(1) << 56) - 1,
              "the inline reading of the tape in JSONDecode.h follows simdjson's tape");
static_assert(std::endian::native == std::endian::little, "keys are compared as little-endian words");

Object::Object(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept
    : m_document(&document)
    , m_tape(document.tape.get())
    , m_strings(document.string_buf.get())
    , m_path(path)
    , m_begin(index + 1)
    , m_end(tape_ref(&document, index).after_element() - 1)
    , m_cursor(m_begin)
{
}

size_t Object::search(std::string_view key) const noexcept
{
    const auto within = [&](size_t from, size_t to) -> size_t {
        for (size_t at = from; at != to; at = nextKey(at)) {
            if (keyIs(m_tape[at], key)) {
                m_cursor = nextKey(at);
                return m_tape[at + 1] >> 56 == kNullTag ? 0 : at + 1;
            }
        }
        return 0;
    };
    if (const size_t found = within(m_cursor, m_end))
        return found;
    return within(m_begin, m_cursor);
}

void Object::missing(const PathStep &step) const
{
    for (size_t at = m_begin; at != m_end; at = nextKey(at)) {
        if (keyIs(m_tape[at], step.key))
            throw JSONDecodeError(pathText(&step), QStringLiteral("required value is null"));
    }
    throw JSONDecodeError(pathText(&step), QStringLiteral("required value missing"));
}

void Object::fail(std::string_view key, const QString &reason) const
{
    const PathStep step{m_path, key};
    throw JSONDecodeError(pathText(&step), reason);
}

Array::Array(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept
    : m_document(&document)
    , m_path(path)
    , m_begin(index + 1)
    , m_end(tape_ref(&document, index).after_element() - 1)
    , m_sizeHint(tape_ref(&document, index).scope_count())
{
}

size_t Array::next(size_t at) const noexcept
{
    return afterValue(*m_document, at);
}

float Reader<float>::read(const Element &element)
{
    const double number = element.toDouble();
    const auto value = float(number);
    if (std::isinf(value))
        element.fail(QStringLiteral("number out of range"));
    return value;
}

const simdjson::dom::document &parse(JSONParser &parser, const QByteArray &bytes)
{
    QString error;
    QString where;
    const auto *document = parser.parse(bytes, &error, &where);
    if (!document)
        throw JSONDecodeError(where, u"invalid JSON: " + error);
    return *document;
}

} // namespace JSONDecode

namespace {

constexpr size_t kNone = std::string_view::npos;

[[noreturn]] void notJSON(const JSONDecode::PathStep *path, const QString &reason)
{
    throw JSONDecodeError(pathText(path), u"invalid JSON: " + reason);
}

bool isJSONSpace(char c) noexcept
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

/** One past the string opening at `at`, or kNone when the text ends first. */
size_t stringEnd(std::string_view text, size_t at) noexcept
{
    size_t from = at + 1;
    for (;;) {
        const void *found = from < text.size() ? std::memchr(text.data() + from, '"', text.size() - from) : nullptr;
        if (!found)
            return kNone;
        const size_t quote = size_t(static_cast<const char *>(found) - text.data());
        size_t slashes = 0;
        while (quote - slashes > at + 1 && text[quote - slashes - 1] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return quote + 1;
        from = quote + 1; // an escaped quote
    }
}

/** One past the value starting at `at`, by its brackets and strings alone; kNone when the text ends first. */
size_t valueEnd(std::string_view text, size_t at) noexcept
{
    if (at >= text.size())
        return kNone;
    const char first = text[at];
    if (first == '"')
        return stringEnd(text, at);
    if (first != '[' && first != '{') {
        size_t end = at;
        while (end < text.size() && !isJSONSpace(text[end]) && text[end] != ',' && text[end] != ']' &&
               text[end] != '}' && text[end] != ':')
            ++end;
        return end == at ? kNone : end;
    }
    size_t depth = 0;
    for (size_t p = at; p < text.size(); ++p) {
        switch (text[p]) {
        case '"':
            p = stringEnd(text, p);
            if (p == kNone)
                return kNone;
            --p;
            break;
        case '[':
        case '{': ++depth; break;
        case ']':
        case '}':
            if (--depth == 0)
                return p + 1;
            break;
        default: break;
        }
    }
    return kNone;
}

/** Where a slice of a list's text ends: at a comma of the list's own level, or at its closing bracket. */
struct SliceEnd
{
    size_t at = kNone;
    bool closes = false;
};

/**
 * Scans the elements (members, for an object) from `from`, a position inside the list at its own
 * level, to the first comma at or past `target` or to the closing bracket; none when the text is
 * no list there.
 */
SliceEnd scanSlice(std::string_view text, size_t from, size_t target, bool members, char close) noexcept
{
    size_t p = JSONDecode::skipSpace(text, from);
    if (p < text.size() && text[p] == close)
        return {p, true};
    for (;;) {
        if (members) {
            if (p >= text.size() || text[p] != '"')
                return {};
            p = JSONDecode::skipSpace(text, stringEnd(text, p));
            if (p >= text.size() || text[p] != ':')
                return {};
            p = JSONDecode::skipSpace(text, p + 1);
        }
        p = valueEnd(text, p);
        p = JSONDecode::skipSpace(text, p);
        if (p >= text.size())
            return {};
        if (text[p] == close)
            return {p, true};
        if (text[p] != ',')
            return {};
        if (p >= target)
            return {p, false};
        p = JSONDecode::skipSpace(text, p + 1);
    }
}

/** Parses the slices of the list (or object) opening at `open` one after the other; see forEachSliced. */
class SliceReader
{
public:
    SliceReader(std::string_view text, size_t open, const JSONDecode::PathStep *path, size_t sliceBytes)
        : m_text(text), m_open(open), m_path(path), m_sliceBytes(std::max<size_t>(sliceBytes, 1)),
          m_members(text[open] == '{'), m_close(m_members ? '}' : ']')
    {
    }

    /** Calls `visit(document)` for each slice parsed, the slice a list (or object) at the document's root. */
    template<typename Visit>
    size_t read(Visit &&visit)
    {
        size_t from = m_open + 1;
        bool afterComma = false;
        for (;;) {
            const size_t target = from + m_sliceBytes;
            SliceEnd end;
            const simdjson::dom::document *document = nullptr;
            if (const size_t guess = guessCut(target); guess != kNone) {
                end.at = guess;
                document = parse(from, end.at, nullptr);
            }
            if (!document) {
                // the guess fell inside a value, or past the list's end: scan to the true cut
                end = scanSlice(m_text, from, target, m_members, m_close);
                if (end.at == kNone)
                    notJSON(m_path, QStringLiteral("the list does not end"));
                QString error;
                document = parse(from, end.at, &error);
                if (!document)
                    notJSON(m_path, error);
            }
            const bool empty = JSONDecode::skipSpace(m_text, from) == end.at;
            if (empty && (afterComma || !end.closes))
                notJSON(m_path, QStringLiteral("a comma without a value"));
            if (!empty)
                visit(*document, end.at - from);
            if (end.closes)
                return end.at + 1;
            from = end.at + 1;
            afterComma = true;
        }
    }

private:
    /**
     * A comma at or past `target` likely to stand between two elements: one between a closing
     * and an opening bracket (a comma between members of an element seldom is; between members,
     * a closing bracket and a key), else, in a list of plain values, the first comma; kNone past
     * the text.
     */
    [[nodiscard]] size_t guessCut(size_t target) const noexcept
    {
        constexpr size_t kPlainValuesAfter = 16 * 1024;
        size_t first = kNone;
        for (size_t from = target; from < m_text.size();) {
            const void *found = std::memchr(m_text.data() + from, ',', m_text.size() - from);
            if (!found)
                return first;
            const size_t comma = size_t(static_cast<const char *>(found) - m_text.data());
            if (first == kNone)
                first = comma;
            size_t before = comma;
            while (before > target && isJSONSpace(m_text[before - 1]))
                --before;
            const size_t after = JSONDecode::skipSpace(m_text, comma + 1);
            // the next element opens a value; the next member, a key
            const bool opens = after < m_text.size() &&
                (m_members ? m_text[after] == '"' : (m_text[after] == '{' || m_text[after] == '['));
            if (opens && before > target && (m_text[before - 1] == '}' || m_text[before - 1] == ']'))
                return comma;
            if (comma - first > kPlainValuesAfter)
                return first;
            from = comma + 1;
        }
        return first;
    }

    /** The slice [from, to) parsed as a list (object) of its own; nullptr when it does not parse. */
    const simdjson::dom::document *parse(size_t from, size_t to, QString *error)
    {
        const size_t size = to - from;
        m_buffer.reserve(qsizetype(size + 2 + simdjson::SIMDJSON_PADDING));
        m_buffer.resize(qsizetype(size + 2));
        char *out = m_buffer.data();
        out[0] = m_text[m_open];
        std::memcpy(out + 1, m_text.data() + from, size);
        out[size + 1] = m_close;
        return m_parser.parse(m_buffer, error);
    }

    std::string_view m_text;
    size_t m_open;
    const JSONDecode::PathStep *m_path;
    size_t m_sliceBytes;
    bool m_members;
    char m_close;
    QByteArray m_buffer;
    JSONParser m_parser;
};

} // namespace

namespace JSONDecode {

size_t skipSpace(std::string_view text, size_t at) noexcept
{
    if (at == kNone)
        return kNone;
    while (at < text.size() && isJSONSpace(text[at]))
        ++at;
    return at;
}

size_t forEachSliced(std::string_view text, size_t open, const PathStep *path,
                     const std::function<void(const Element &)> &visit, const std::function<void(size_t)> &reserve,
                     size_t sliceBytes)
{
    if (open >= text.size() || text[open] != '[')
        notJSON(path, QStringLiteral("expected an array"));
    SliceReader reader(text, open, path, sliceBytes);
    qsizetype next = 0;
    bool reserved = false;
    return reader.read([&](const simdjson::dom::document &document, size_t sliceSize) {
        const Array slice(document, 1, path);
        const qsizetype first = next;
        next = slice.forEachFrom(first, visit);
        if (!reserved && reserve) {
            // the list spans at most the rest of the text: a guess in excess costs address space only
            reserved = true;
            const double perByte = double(next - first) / double(std::max<size_t>(sliceSize, 1));
            reserve(size_t(perByte * double(text.size() - open)) + 16);
        }
    });
}

size_t forEachSlicedMember(std::string_view text, size_t open, const PathStep *path,
                           const std::function<void(std::string_view, const Element &)> &visit, size_t sliceBytes)
{
    if (open >= text.size() || text[open] != '{')
        notJSON(path, QStringLiteral("expected an object"));
    SliceReader reader(text, open, path, sliceBytes);
    return reader.read([&](const simdjson::dom::document &document, size_t) {
        Object(document, 1, path).forEach(visit);
    });
}

QByteArray slicedObject(std::string_view text, const std::function<size_t(std::string_view, size_t)> &take)
{
    size_t p = skipSpace(text, 0);
    if (p >= text.size() || text[p] != '{')
        notJSON(nullptr, QStringLiteral("expected an object"));
    QByteArray rest("{");
    p = skipSpace(text, p + 1);
    if (p < text.size() && text[p] == '}') {
        if (skipSpace(text, p + 1) != text.size())
            notJSON(nullptr, QStringLiteral("text after the object"));
        return QByteArrayLiteral("{}");
    }
    for (;;) {
        if (p >= text.size() || text[p] != '"')
            notJSON(nullptr, QStringLiteral("expected a key"));
        const size_t keyEnd = stringEnd(text, p);
        const size_t colon = skipSpace(text, keyEnd);
        if (colon >= text.size() || text[colon] != ':')
            notJSON(nullptr, QStringLiteral("expected a colon"));
        const size_t at = skipSpace(text, colon + 1);
        size_t after = take(text.substr(p + 1, keyEnd - p - 2), at);
        if (after == kNone) {
            after = valueEnd(text, at);
            if (after == kNone)
                notJSON(nullptr, QStringLiteral("the object does not end"));
            if (rest.size() > 1)
                rest += ',';
            rest.append(text.data() + p, qsizetype(after - p));
        }
        p = skipSpace(text, after);
        if (p >= text.size())
            notJSON(nullptr, QStringLiteral("the object does not end"));
        if (text[p] == '}') {
            if (skipSpace(text, p + 1) != text.size())
                notJSON(nullptr, QStringLiteral("text after the object"));
            rest += '}';
            return rest;
        }
        if (text[p] != ',')
            notJSON(nullptr, QStringLiteral("expected a comma"));
        p = skipSpace(text, p + 1);
    }
}

} // namespace JSONDecode
