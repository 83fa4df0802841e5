#include "Core/JSONValue.h"

#include "Core/JSONParser.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// No code point below U+0300 decomposes or combines with what precedes it, so text made
// only of such code units is already in normalisation form C.
bool isPlainNFC(QStringView text) noexcept
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}

QString normalised(const QString &text)
{
    return isPlainNFC(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (isPlainNFC(a) && isPlainNFC(b))
        return false;
    return normalised(a) == normalised(b);
}

size_t hashText(const QString &text, size_t seed)
{
    return isPlainNFC(text) ? qHash(text, seed) : qHash(text.normalized(QString::NormalizationForm_C), seed);
}

// Case numbers fed to the hash before each payload.
enum class HashCase : int { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

/** Compact JSON writer; stops at the first non-finite number, which JSON cannot hold. */
class Writer
{
public:
    [[nodiscard]] bool write(const JSONValue &value);
    [[nodiscard]] QByteArray take() { return std::move(m_out); }

private:
    bool writeNumber(double number);
    void writeString(QStringView text);
    void writeEscaped(char16_t c);
    void writeCodePoint(char32_t c);

    QByteArray m_out;
};

bool Writer::write(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: m_out.append("null"); return true;
    case JSONValue::Kind::Bool: m_out.append(*value.asBool() ? "true" : "false"); return true;
    case JSONValue::Kind::Number: return writeNumber(*value.asDouble());
    case JSONValue::Kind::String: writeString(*value.asString()); return true;
    case JSONValue::Kind::Array: {
        m_out.append('[');
        bool first = true;
        for (const JSONValue &element : *value.asArray()) {
            if (!std::exchange(first, false))
                m_out.append(',');
            if (!write(element))
                return false;
        }
        m_out.append(']');
        return true;
    }
    case JSONValue::Kind::Object: {
        m_out.append('{');
        bool first = true;
        for (const auto &[key, member] : *value.asObject()) {
            if (!std::exchange(first, false))
                m_out.append(',');
            writeString(key);
            m_out.append(':');
            if (!write(member))
                return false;
        }
        m_out.append('}');
        return true;
    }
    }
    return false;
}

bool Writer::writeNumber(double number)
{
    if (!std::isfinite(number))
        return false;
    if (number == 0 && std::signbit(number)) {
        m_out.append("-0.0"); // "-0" would read back as an integer, which has no sign
        return true;
    }
    char buffer[32];
    // Whole numbers that a double holds exactly are written as plain integers: the shortest
    // form would turn 1700000000000 into "1.7e+12", which integer readers refuse.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (std::fabs(number) <= kExactLimit && number == std::trunc(number)) {
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<qint64>(number));
        m_out.append(buffer, whole.ptr - buffer);
        return true;
    }
    // Otherwise the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, result.ptr - buffer);
    return true;
}

void Writer::writeString(QStringView text)
{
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

void Writer::writeEscaped(char16_t c)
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

void Writer::writeCodePoint(char32_t c)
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

} // namespace

JSONValue::JSONValue() noexcept
    : m_value(std::in_place_index<size_t(Kind::Null)>)
{
}

JSONValue::JSONValue(std::nullptr_t) noexcept
    : JSONValue()
{
}

JSONValue::JSONValue(bool value) noexcept
    : m_value(std::in_place_index<size_t(Kind::Bool)>, value)
{
}

JSONValue::JSONValue(double value) noexcept
    : m_value(std::in_place_index<size_t(Kind::Number)>, value)
{
}

JSONValue::JSONValue(QString value) noexcept
    : m_value(std::in_place_index<size_t(Kind::String)>, std::move(value))
{
}

JSONValue::JSONValue(const char *utf8)
    : JSONValue(QString::fromUtf8(utf8))
{
}

JSONValue::JSONValue(Array value) noexcept
    : m_value(std::in_place_index<size_t(Kind::Array)>, std::move(value))
{
}

JSONValue::JSONValue(Object value)
    : m_value(std::in_place_index<size_t(Kind::Object)>, std::move(value))
{
    auto &object = std::get<Object>(m_value);
    if (std::all_of(object.begin(), object.end(), [](const auto &member) { return isPlainNFC(member.first); }))
        return;
    Object canonical;
    for (auto &[key, member] : object)
        canonical.insert_or_assign(canonicalKey(key), std::move(member));
    object = std::move(canonical);
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements)
{
    return JSONValue(Array(elements));
}

JSONValue JSONValue::object(std::initializer_list<std::pair<QAnyStringView, JSONValue>> members)
{
    Object object;
    for (const auto &[key, member] : members)
        object.insert_or_assign(canonicalKey(key.toString()), member);
    return JSONValue(std::move(object));
}

std::optional<JSONValue> JSONValue::from(const QByteArray &bytes)
{
    JSONParser parser;
    const auto *document = parser.parse(bytes);
    if (!document)
        return std::nullopt;
    return JSONParser::value(*document, 1);
}

QByteArray JSONValue::data() const
{
    Writer writer;
    if (!writer.write(*this))
        return QByteArrayLiteral("null");
    return writer.take();
}

std::optional<bool> JSONValue::asBool() const noexcept
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::asDouble() const noexcept
{
    if (const double *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<QString> JSONValue::asString() const
{
    if (const QString *value = std::get_if<QString>(&m_value))
        return *value;
    return std::nullopt;
}

const JSONValue::Array *JSONValue::asArray() const noexcept
{
    return std::get_if<Array>(&m_value);
}

const JSONValue::Object *JSONValue::asObject() const noexcept
{
    return std::get_if<Object>(&m_value);
}

const JSONValue *JSONValue::operator[](QAnyStringView key) const
{
    const Object *object = asObject();
    if (!object)
        return nullptr;
    // Plain keys are looked up as they are; others are first brought into the keys' form.
    const auto found = key.visit([object](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            if (isPlainNFC(view))
                return object->find(view);
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            return object->find(view);
        } else {
            if (std::all_of(view.begin(), view.end(), [](char c) { return uchar(c) < 0x80; }))
                return object->find(QLatin1StringView(view.data(), view.size()));
        }
        return object->find(canonicalKey(view.toString()));
    });
    return found == object->end() ? nullptr : &found->second;
}

QString JSONValue::canonicalKey(QString key)
{
    return isPlainNFC(key) ? key : key.normalized(QString::NormalizationForm_C);
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Null: return true;
    case JSONValue::Kind::Bool: return *a.asBool() == *b.asBool();
    case JSONValue::Kind::Number: return *a.asDouble() == *b.asDouble();
    case JSONValue::Kind::String: return sameText(std::get<QString>(a.m_value), std::get<QString>(b.m_value));
    case JSONValue::Kind::Array: return *a.asArray() == *b.asArray();
    case JSONValue::Kind::Object:
        // Keys are held in one canonical form and sorted, so equal objects line up member by member.
        return *a.asObject() == *b.asObject();
    }
    return false;
}

size_t qHash(const JSONValue &value, size_t seed)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: return qHash(int(HashCase::Null), seed);
    case JSONValue::Kind::Bool: return qHashMulti(seed, int(HashCase::Bool), *value.asBool());
    case JSONValue::Kind::Number: {
        const double number = *value.asDouble();
        return qHashMulti(seed, int(HashCase::Number), number == 0 ? 0.0 : number);
    }
    case JSONValue::Kind::String: return hashText(*value.asString(), qHash(int(HashCase::String), seed));
    case JSONValue::Kind::Array: {
        size_t hash = qHash(int(HashCase::Array), seed);
        for (const JSONValue &element : *value.asArray())
            hash = qHashMulti(hash, qHash(element, seed));
        return hash;
    }
    case JSONValue::Kind::Object: {
        size_t members = 0;
        for (const auto &[key, member] : *value.asObject())
            members += qHashMulti(seed, key, qHash(member, seed)); // a sum ignores the order
        return qHashMulti(seed, int(HashCase::Object), members);
    }
    }
    return seed;
}
