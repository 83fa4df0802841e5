#include "Core/JSONWriter.h"

#include "Core/JSONValue.h"

#include <QtCore/QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

JSONWriter::JSONWriter(qsizetype capacity)
{
    if (capacity > 0)
        m_out.reserve(capacity);
}

void JSONWriter::room(qsizetype bytes)
{
    // Grown by doubling here: once reserved, a QByteArray grows only by what each append needs.
    if (m_out.size() + bytes > m_out.capacity())
        m_out.reserve(std::max(2 * m_out.capacity(), m_out.size() + bytes));
}

void JSONWriter::separate()
{
    room(8); // a comma and the brackets, literals and quotes that follow it
    if (m_needsComma)
        m_out.append(',');
}

void JSONWriter::beginArray()
{
    separate();
    m_out.append('[');
    m_needsComma = false;
}

void JSONWriter::endArray()
{
    room(1);
    m_out.append(']');
    m_needsComma = true;
}

void JSONWriter::beginObject()
{
    separate();
    m_out.append('{');
    m_needsComma = false;
}

void JSONWriter::endObject()
{
    room(1);
    m_out.append('}');
    m_needsComma = true;
}

void JSONWriter::key(QStringView name)
{
    separate();
    writeString(name);
    m_out.append(':');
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
    if (value == 0 && std::signbit(value)) {
        m_out.append("-0.0"); // "-0" would read back as an integer, which has no sign
        return;
    }
    char buffer[32];
    room(qsizetype(sizeof buffer));
    // Whole numbers that a double holds exactly are written as plain integers: the shortest
    // form would turn 1700000000000 into "1.7e+12", which integer readers refuse.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (std::fabs(value) <= kExactLimit && value == std::trunc(value)) {
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<qint64>(value));
        m_out.append(buffer, whole.ptr - buffer);
        return;
    }
    // Otherwise the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr - buffer);
}

void JSONWriter::integer(qint64 value)
{
    separate();
    m_needsComma = true;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr - buffer);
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
    m_out.append(value ? "true" : "false");
    m_needsComma = true;
}

void JSONWriter::null()
{
    separate();
    m_out.append("null");
    m_needsComma = true;
}

QByteArray JSONWriter::take()
{
    if (m_failed)
        return QByteArrayLiteral("null");
    return std::exchange(m_out, {});
}

void JSONWriter::writeString(QStringView text)
{
    room(6 * text.size() + 2); // the longest escape of a UTF-16 unit is six bytes
    m_out.append('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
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
    m_out.append('"');
}

void JSONWriter::writeEscaped(char16_t c)
{
    switch (c) {
    case '"': m_out.append("\\\""); return;
    case '\\': m_out.append("\\\\"); return;
    case '\b': m_out.append("\\b"); return;
    case '\f': m_out.append("\\f"); return;
    case '\n': m_out.append("\\n"); return;
    case '\r': m_out.append("\\r"); return;
    case '\t': m_out.append("\\t"); return;
    default: break;
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        m_out.append(escape, sizeof escape);
        return;
    }
    m_out.append(char(c));
}

void JSONWriter::writeCodePoint(char32_t c)
{
    if (c < 0x800) {
        m_out.append(char(0xc0 | (c >> 6)));
    } else if (c < 0x10000) {
        m_out.append(char(0xe0 | (c >> 12)));
        m_out.append(char(0x80 | ((c >> 6) & 0x3f)));
    } else {
        m_out.append(char(0xf0 | (c >> 18)));
        m_out.append(char(0x80 | ((c >> 12) & 0x3f)));
        m_out.append(char(0x80 | ((c >> 6) & 0x3f)));
    }
    m_out.append(char(0x80 | (c & 0x3f)));
}
