#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringBuilder>

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

/**
 * An untyped JSON tree with value semantics: a boolean, a number (one 64-bit float for
 * integers and fractions alike), a text, an array, an object or null. Object keys are held
 * in Unicode normalisation form C, so canonically equivalent keys are one key; texts are
 * held as given and compared under canonical equivalence. Accessors never convert.
 */
class JSONValue
{
public:
    /** The six cases, in their fixed order. */
    enum class Kind { Bool, Number, String, Array, Object, Null };

    using Array = std::vector<JSONValue>;
    /** Ordered by key so that writing is deterministic; the order carries no meaning. */
    using Object = std::map<QString, JSONValue, std::less<>>;

    /** null. */
    JSONValue() noexcept;
    JSONValue(std::nullptr_t) noexcept;
    JSONValue(bool value) noexcept;
    JSONValue(double value) noexcept;
    /** Any other arithmetic type becomes a number (large integers lose precision past 2^53). */
    template<typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, double>
                 && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t>
                 && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>)
    JSONValue(T value) noexcept
        : JSONValue(static_cast<double>(value))
    {
    }
    JSONValue(QString value) noexcept;
    /** A text being built with `+` (a QStringBuilder expression). */
    template<typename A, typename B>
        requires std::is_same_v<typename QConcatenable<QStringBuilder<A, B>>::ConvertTo, QString>
    JSONValue(const QStringBuilder<A, B> &text)
        : JSONValue(QString(text))
    {
    }
    /** A text given as UTF-8, such as a literal. */
    JSONValue(const char *utf8);
    /** Any other pointer would silently become a boolean. */
    JSONValue(const void *) = delete;
    JSONValue(Array value) noexcept;
    /** Keys that are not in normalisation form C are normalised; equivalent keys collapse (last wins). */
    JSONValue(Object value);

    /** An array of the given elements, in order. */
    [[nodiscard]] static JSONValue array(std::initializer_list<JSONValue> elements);
    /** An object of the given members; a later member replaces an equivalent earlier key. */
    [[nodiscard]] static JSONValue object(std::initializer_list<std::pair<QAnyStringView, JSONValue>> members);

    /**
     * Reads JSON text. None for empty bytes, invalid or truncated JSON and nesting deeper
     * than the reader's limit (1024 levels); a string spoiled by a lone surrogate escape or
     * bytes that are not UTF-8 reads with U+FFFD in their place (JSONParser::parse).
     */
    [[nodiscard]] static std::optional<JSONValue> from(const QByteArray &bytes);

    /**
     * Compact JSON text: numbers in their shortest round-trip form, object keys in a fixed
     * order. A tree holding a non-finite number cannot be written and gives "null".
     */
    [[nodiscard]] QByteArray data() const;

    [[nodiscard]] Kind kind() const noexcept { return Kind(m_value.index()); }
    [[nodiscard]] bool isNull() const noexcept { return kind() == Kind::Null; }

    [[nodiscard]] std::optional<bool> asBool() const noexcept;
    [[nodiscard]] std::optional<double> asDouble() const noexcept;
    [[nodiscard]] std::optional<QString> asString() const;
    /** The elements when this is an array, else nullptr. */
    [[nodiscard]] const Array *asArray() const noexcept;
    /** The members when this is an object, else nullptr. */
    [[nodiscard]] const Object *asObject() const noexcept;

    /**
     * The value under `key` (compared under canonical equivalence) when this is an object
     * holding it, a null value included; nullptr when the key is absent or this is no object.
     */
    [[nodiscard]] const JSONValue *operator[](QAnyStringView key) const;

    /** `key` in the form objects hold their keys (normalisation form C). */
    [[nodiscard]] static QString canonicalKey(QString key);

    /** Structural equality: 0 equals -0, NaN equals nothing, texts under canonical equivalence. */
    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    using Storage = std::variant<bool, double, QString, Array, Object, std::monostate>;
    Storage m_value;
};

/** Consistent with equality: equal trees hash alike, whatever their object key order. */
[[nodiscard]] size_t qHash(const JSONValue &value, size_t seed = 0);

template<>
struct std::hash<JSONValue>
{
    size_t operator()(const JSONValue &value) const { return qHash(value, 0); }
};
