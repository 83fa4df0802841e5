#include "Core/JSONDecode.h"

#include <simdjson.h>

#include <cmath>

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

// Keys are a few letters long: a byte loop compares them faster than a call to memcmp, and the
// lengths, which differ for most wrong keys, are compared first.
[[gnu::always_inline]] inline bool keyEquals(const tape_ref &key, std::string_view wanted) noexcept
{
    if (key.get_string_length() != wanted.size())
        return false;
    const char *text = key.get_c_str();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (text[i] != wanted[i])
            return false;
    }
    return true;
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

Object::Object(const simdjson::dom::document &document, size_t index, const PathStep *path) noexcept
    : m_document(&document)
    , m_path(path)
    , m_begin(index + 1)
    , m_end(tape_ref(&document, index).after_element() - 1)
    , m_cursor(m_begin)
{
}

size_t Object::find(std::string_view key) const noexcept
{
    // Most lookups name the member after the last one found.
    if (m_cursor != m_end && keyEquals(tape_ref(m_document, m_cursor), key)) {
        const size_t at = m_cursor + 1;
        m_cursor = afterValue(*m_document, at);
        return tape_type(m_document->tape[at] >> 56) == tape_type::NULL_VALUE ? 0 : at;
    }
    const auto search = [&](size_t from, size_t to) -> size_t {
        for (size_t at = from; at != to; at = nextKey(at)) {
            if (keyEquals(tape_ref(m_document, at), key)) {
                m_cursor = nextKey(at);
                return tape_ref(m_document, at + 1).is_null_on_tape() ? 0 : at + 1;
            }
        }
        return 0;
    };
    if (const size_t found = search(m_cursor, m_end))
        return found;
    return search(m_begin, m_cursor);
}

size_t Object::nextKey(size_t at) const noexcept
{
    return afterValue(*m_document, at + 1);
}

std::string_view Object::keyAt(size_t at) const noexcept
{
    return tape_ref(m_document, at).get_string_view();
}

void Object::missing(const PathStep &step) const
{
    for (size_t at = m_begin; at != m_end; at = nextKey(at)) {
        if (keyEquals(tape_ref(m_document, at), step.key))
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
