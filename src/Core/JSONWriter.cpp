#include "Core/JSONWriter.h"

#include "Core/JSONValue.h"

#include <QtCore/QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

JSONWriter::JSONWriter(qsizetype capacity)
{
    if (capacity > 0)
        grow(capacity);
}

void JSONWriter::grow(qsizetype bytes)
{
    // Grown by doubling: the text is copied a few times at most, whatever its length.
    const qsizetype used = m_at ? m_at - m_out.data() : 0;
    m_out.resize(std::max(2 * m_out.size(), used + bytes));
    m_at = m_out.data() + used;
    m_end = m_out.data() + m_out.size();
}

void JSONWriter::put(const char *text, qsizetype size)
{
    std::memcpy(m_at, text, size_t(size));
    m_at += size;
}

void JSONWriter::separate()
{
    room(8); // a comma and the brackets, literals and quotes that follow it
    if (m_needsComma)
        put(',');
}

void JSONWriter::beginArray()
{
    separate();
    put('[');
    m_needsComma = false;
}

void JSONWriter::endArray()
{
    room(1);
    put(']');
    m_needsComma = true;
}

void JSONWriter::beginObject()
{
    separate();
    put('{');
    m_needsComma = false;
}

void JSONWriter::endObject()
{
    room(1);
    put('}');
    m_needsComma = true;
}

void JSONWriter::key(QStringView name)
{
    separate();
    writeString(name);
    room(1);
    put(':');
    m_needsComma = false;
}

void JSONWriter::value(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: null(); return;
    case JSONValue::Kind::Bool: boolean(*value.asBool()); return;
    case JSONValue::Kind::Number: number(*value.asDouble()); return;
    case JSONValue::Kind::String: string(*value.asString()); return;
    case JSONValue::Kind::Array:
        beginArray();
        for (const JSONValue &element : *value.asArray())
            this->value(element);
        endArray();
        return;
    case JSONValue::Kind::Object:
        beginObject();
        for (const auto &[name, member] : *value.asObject()) {
            key(name);
            this->value(member);
        }
        endObject();
        return;
    }
}

void JSONWriter::number(double value)
{
    separate();
    m_needsComma = true;
    if (!std::isfinite(value)) {
        m_failed = true;
        return;
    }
    room(32);
    if (value == 0 && std::signbit(value)) {
        put("-0.0", 4); // "-0" would read back as an integer, which has no sign
        return;
    }
    // Whole numbers that a double holds exactly are written as plain integers: the shortest
    // form would turn 1700000000000 into "1.7e+12", which integer readers refuse.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (std::fabs(value) <= kExactLimit && value == std::trunc(value)) {
        m_at = std::to_chars(m_at, m_end, static_cast<qint64>(value)).ptr;
        return;
    }
    // Most numbers of a map (degrees to a millionth, widths, opacities) have at most six
    // decimals: written from their count of millionths, which is the very text of the shortest
    // form (between 0.001 and 10^9 that form is never an exponent, and a double that a whole
    // count of millionths gives back has no shorter decimal) and far quicker to make.
    if (const double magnitude = std::fabs(value); magnitude >= 1e-3 && magnitude < 1e9) {
        const double millionths = std::round(value * 1e6);
        if (millionths / 1e6 == value) {
            writeMillionths(static_cast<qint64>(millionths));
            return;
        }
    }
    // Otherwise the shortest text that reads back to the same double.
    m_at = std::to_chars(m_at, m_end, value).ptr;
}

void JSONWriter::writeMillionths(qint64 count)
{
    if (count < 0) {
        put('-');
        count = -count;
    }
    m_at = std::to_chars(m_at, m_end, count / 1'000'000).ptr;
    put('.');
    qint64 fraction = count % 1'000'000;
    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    qsizetype length = 6;
    while (length > 1 && digits[length - 1] == '0')
        --length;
    put(digits, length);
}

void JSONWriter::floating(double value)
{
    separate();
    m_needsComma = true;
    if (!std::isfinite(value)) {
        m_failed = true;
        return;
    }
    room(32);
    char *const start = m_at;
    m_at = std::to_chars(m_at, m_end, value).ptr;
    if (std::find_if(start, m_at, [](char c) { return c == '.' || c == 'e'; }) == m_at)
        put(".0", 2); // "9000000000000000" would read as an integer
}

void JSONWriter::integer(qint64 value)
{
    separate();
    m_needsComma = true;
    room(24);
    m_at = std::to_chars(m_at, m_end, value).ptr;
}

void JSONWriter::string(QStringView text)
{
    separate();
    writeString(text);
    m_needsComma = true;
}

void JSONWriter::boolean(bool value)
{
    separate();
    room(5);
    if (value)
        put("true", 4);
    else
        put("false", 5);
    m_needsComma = true;
}

void JSONWriter::null()
{
    separate();
    room(4);
    put("null", 4);
    m_needsComma = true;
}

void JSONWriter::written(QByteArrayView text)
{
    separate();
    room(text.size());
    put(text.data(), text.size());
    m_needsComma = true;
}

QByteArray JSONWriter::take()
{
    if (m_failed)
        return QByteArrayLiteral("null");
    m_out.truncate(m_at ? m_at - m_out.data() : 0);
    m_at = m_end = nullptr;
    return std::exchange(m_out, {});
}

void JSONWriter::writeString(QStringView text)
{
    room(6 * text.size() + 2); // the longest escape of a UTF-16 unit is six bytes
    put('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            put(char(c));
        } else if (c < 0x80) {
            writeEscaped(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            writeCodePoint(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            writeCodePoint(QChar::ReplacementCharacter); // a lone half has no UTF-8 form
        } else {
            writeCodePoint(c);
        }
    }
    put('"');
}

void JSONWriter::writeEscaped(char16_t c)
{
    switch (c) {
    case '"': put("\\\"", 2); return;
    case '\\': put("\\\\", 2); return;
    case '\b': put("\\b", 2); return;
    case '\f': put("\\f", 2); return;
    case '\n': put("\\n", 2); return;
    case '\r': put("\\r", 2); return;
    case '\t': put("\\t", 2); return;
    default: break;
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        put(escape, sizeof escape);
        return;
    }
    put(char(c));
}

void JSONWriter::writeCodePoint(char32_t c)
{
    if (c < 0x800) {
        put(char(0xc0 | (c >> 6)));
    } else if (c < 0x10000) {
        put(char(0xe0 | (c >> 12)));
        put(char(0x80 | ((c >> 6) & 0x3f)));
    } else {
        put(char(0xf0 | (c >> 18)));
        put(char(0x80 | ((c >> 12) & 0x3f)));
        put(char(0x80 | ((c >> 6) & 0x3f)));
    }
    put(char(0x80 | (c & 0x3f)));
}
