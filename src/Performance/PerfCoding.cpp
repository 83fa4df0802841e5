#include "Performance/PerfCoding.h"

#include "Performance/PerfMath.h"


PerfEncodeError::PerfEncodeError(const QString &key)
    : std::runtime_error(key.isEmpty() ? std::string("a number to write is not finite")
                                       : "the number under \"" + key.toStdString() + "\" is not finite")
    , m_key(key)
{
}

namespace PerfCoding {

void keepExtra(PerfExtra &extra, std::string_view key, const JSONDecode::Element &value)
{
    try {
        extra.insert_or_assign(QString::fromUtf8(key.data(), qsizetype(key.size())), value.toValue());
    } catch (const JSONDecodeError &) {
        // a value that cannot be read is dropped with its key
    }
}

PerfExtra extras(const JSONDecode::Object &object, const KnownKeys &known)
{
    PerfExtra extra;
    object.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        if (!known.contains(key))
            keepExtra(extra, key, value);
    });
    return extra;
}

void encode(const PerfExtra &extra, JSONWriter &writer, const KnownKeys &known)
{
    for (const auto &[key, value] : extra) {
        const QByteArray utf8 = key.toUtf8();
        if (known.contains(std::string_view(utf8.constData(), size_t(utf8.size()))))
            continue;
        writer.key(key);
        writer.value(value);
        if (writer.failed())
            throw PerfEncodeError(key);
    }
}

void encodeNumber(double value, QStringView key, JSONWriter &writer)
{
    if (!std::isfinite(value))
        throw PerfEncodeError(key.toString());
    writer.key(key);
    // Not 2^53: the bound of whole numbers that are written as integers is 9e15 exactly.
    if (std::fabs(value) < 9e15 && std::trunc(value) == value)
        writer.integer(qint64(value)); // -0 becomes 0
    else
        writer.floating(value);
}

QString jsString(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Bool: return *value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JSONValue::Kind::Number: return PerfMath::js(*value.asDouble());
    case JSONValue::Kind::String: return *value.asString();
    case JSONValue::Kind::Array: {
        QString text;
        bool first = true;
        for (const JSONValue &element : *value.asArray()) {
            if (!first)
                text += u',';
            first = false;
            text += jsString(element);
        }
        return text;
    }
    case JSONValue::Kind::Object: return QStringLiteral("[object Object]");
    case JSONValue::Kind::Null: break;
    }
    return QStringLiteral("null");
}

void number(JSONWriter &writer, QStringView key, double value)
{
    if (!std::isfinite(value))
        throw PerfEncodeError(key.toString());
    writer.key(key);
    writer.number(value);
}

void numbers(JSONWriter &writer, QStringView key, const std::vector<double> &values)
{
    writer.key(key);
    writer.beginArray();
    for (const double value : values) {
        if (!std::isfinite(value))
            throw PerfEncodeError(key.toString());
        writer.number(value);
    }
    writer.endArray();
}

void numberRows(JSONWriter &writer, QStringView key, const std::vector<std::vector<double>> &rows)
{
    writer.key(key);
    writer.beginArray();
    for (const std::vector<double> &row : rows) {
        writer.beginArray();
        for (const double value : row) {
            if (!std::isfinite(value))
                throw PerfEncodeError(key.toString());
            writer.number(value);
        }
        writer.endArray();
    }
    writer.endArray();
}

void text(JSONWriter &writer, QStringView key, const QString &value)
{
    writer.key(key);
    writer.string(value);
}

void texts(JSONWriter &writer, QStringView key, const std::vector<QString> &values)
{
    writer.key(key);
    writer.beginArray();
    for (const QString &value : values)
        writer.string(value);
    writer.endArray();
}

std::optional<double> numberOf(const JSONDecode::Element &value)
{
    if (value.kind() != JSONValue::Kind::Number)
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> textOf(const JSONDecode::Element &value)
{
    if (value.kind() != JSONValue::Kind::String)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> truncatedOf(const JSONDecode::Element &value)
{
    if (value.kind() != JSONValue::Kind::Number)
        return std::nullopt;
    try {
        return value.toInt64(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    } catch (const JSONDecodeError &) {
        // a fraction, or an integer beyond 64 bits: truncated below when it fits
    }
    const double truncated = std::trunc(value.toDouble());
    if (!(truncated >= -0x1p63 && truncated < 0x1p63))
        return std::nullopt;
    return qint64(truncated);
}

} // namespace PerfCoding
