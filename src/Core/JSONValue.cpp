/*
 * Builds, looks into, compares and hashes JSON trees whose payload sits in one variant. Object
 * keys pass through canonicalKey() on the way in, so lookup, equality and hashing can use them as
 * stored, while texts are normalised only when compared or hashed. Most of this work first tries
 * isPlainNFC(), which spares ordinary text the cost of normalising. Reading and writing JSON text
 * are handed to JSONParser and JSONWriter.
 */
#include "Core/JSONValue.h"

#include "Core/JSONParser.h"
#include "Core/JSONWriter.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

// No code point below U+0300 decomposes or combines with what precedes it, so text made
// only of such code units is already in normalisation form C.
bool isPlainNFC(QStringView text) noexcept
{
    // True for empty text. Surrogates lie above the limit, so an emoji takes the slower path
    // through normalisation.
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
    // Two plain texts are both in form C already, so their difference is a real one. Only when at
    // least one holds a unit from U+0300 up can normalising still make them equal.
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

} // namespace

// kind() casts the variant's index straight to Kind, so Kind and Storage must list their cases in
// the same order. Null comes last there, hence the explicit index: a default-built variant would
// hold the first case, a boolean.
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

// A null char pointer gives an empty text, not a JSON null; the literal nullptr picks the
// nullptr_t constructor instead.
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
    // Map keys are const, so the members move into a new map. They arrive in the old key order:
    // "e" + U+0301 sorts before U+00E9, both become U+00E9, and the value that stood under U+00E9
    // is kept.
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
    // Keys with units from U+0300 up, such as Greek ones, fail the constructor's quick check
    // although they are already canonical; they are rebuilt once more, unchanged.
    return JSONValue(std::move(object));
}

std::optional<JSONValue> JSONValue::from(const QByteArray &bytes)
{
    JSONParser parser;
    const auto *document = parser.parse(bytes);
    if (!document)
        return std::nullopt;
    // The tree is built while the local parser, which handed out the document pointer, is still
    // alive.
    return JSONParser::value(*document, 1);
}

QByteArray JSONValue::data() const
{
    JSONWriter writer;
    writer.value(*this);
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
        // The map's transparent comparison lets a view be searched without building a QString.
        // Latin-1 ends at U+00FF and needs no check; UTF-8 made only of ASCII bytes reads the same
        // as Latin-1. Whatever remains is converted and normalised below.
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
    // Past this check both sides hold the same case, so the optionals and pointers dereferenced
    // below are never empty.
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

// Must follow operator==: whatever that treats as equal has to give one hash here, so a change to
// either needs the matching change in the other.
size_t qHash(const JSONValue &value, size_t seed)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: return qHash(int(HashCase::Null), seed);
    case JSONValue::Kind::Bool: return qHashMulti(seed, int(HashCase::Bool), *value.asBool());
    case JSONValue::Kind::Number: {
        const double number = *value.asDouble();
        // 0 and -0 compare equal, so both are hashed as 0.0.
        return qHashMulti(seed, int(HashCase::Number), number == 0 ? 0.0 : number);
    }
    case JSONValue::Kind::String: return hashText(*value.asString(), qHash(int(HashCase::String), seed));
    case JSONValue::Kind::Array: {
        // Each step feeds the hash so far into the next, so the order of elements counts, as it
        // does in equality.
        size_t hash = qHash(int(HashCase::Array), seed);
        for (const JSONValue &element : *value.asArray())
            hash = qHashMulti(hash, qHash(element, seed));
        return hash;
    }
    case JSONValue::Kind::Object: {
        // Keys are already canonical and are hashed as they stand. Each key is mixed with its own
        // member before the sum, so swapping the values of two keys changes what is added.
        size_t members = 0;
        for (const auto &[key, member] : *value.asObject())
            members += qHashMulti(seed, key, qHash(member, seed)); // a sum ignores the order
        return qHashMulti(seed, int(HashCase::Object), members);
    }
    }
    return seed;
}
