#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Core/JSONWriter.h"
#include "Core/RecordHash.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

/** The unknown keys of a performance object, kept to be written back; values compare structurally. */
using PerfExtra = JSONValue::Object;

/** A performance record that cannot be written: a number in it is not finite. Names the key. */
class PerfEncodeError : public std::runtime_error
{
public:
    explicit PerfEncodeError(const QString &key);
    [[nodiscard]] const QString &key() const noexcept { return m_key; }

private:
    QString m_key;
};

/**
 * Reading and writing shared by the performance records. Readers go over an object's members
 * once, in document order; when the text repeats a key, its last occurrence is the one read
 * (an earlier unreadable one included). Writers write straight to a JSONWriter and throw
 * PerfEncodeError at the first number that is not finite, so no document results.
 */
namespace PerfCoding {

/** The known keys of a record type, as given in its header. */
using KnownKeys = std::set<std::string_view, std::less<>>;

/**
 * The members of `object` whose keys are not in `known`, as JSON trees; a key seen again
 * replaces the earlier value. Never fails.
 */
[[nodiscard]] PerfExtra extras(const JSONDecode::Object &object, const KnownKeys &known);

/** Adds one unknown member to `extra` (its last occurrence wins). */
void keepExtra(PerfExtra &extra, std::string_view key, const JSONDecode::Element &value);

/** Writes the entries of `extra` whose keys are not in `known` (a known member is written by its record). */
void encode(const PerfExtra &extra, JSONWriter &writer, const KnownKeys &known);

/**
 * Writes `value` under `key`: a finite whole number below 9e15 in magnitude as a JSON integer
 * (-0 as 0), any other finite value as a JSON floating number; throws for a non-finite value.
 */
void encodeNumber(double value, QStringView key, JSONWriter &writer);

/** The text of a value: booleans and null as words, numbers by PerfMath::js, arrays joined with ",", objects "[object Object]". */
[[nodiscard]] QString jsString(const JSONValue &value);

/** A finite number under `key`; throws PerfEncodeError otherwise. */
void number(JSONWriter &writer, QStringView key, double value);
/** A list of finite numbers under `key`. */
void numbers(JSONWriter &writer, QStringView key, const std::vector<double> &values);
/** A grid of finite numbers under `key`. */
void numberRows(JSONWriter &writer, QStringView key, const std::vector<std::vector<double>> &rows);
void text(JSONWriter &writer, QStringView key, const QString &value);
void texts(JSONWriter &writer, QStringView key, const std::vector<QString> &values);

template<typename T>
concept Writable = requires(const T &record, JSONWriter &writer) { record.write(writer); };

/** The compact JSON text of a record; throws PerfEncodeError when a number in it is not finite. */
template<Writable T>
[[nodiscard]] QByteArray encode(const T &record, qsizetype capacity = 0)
{
    // Texts of one kind run to similar lengths: starting from the last one's spares the copies
    // of growing a large workspace's text step by step.
    thread_local qsizetype lastSize = 0;
    JSONWriter writer(std::max(capacity, lastSize + lastSize / 8));
    record.write(writer);
    if (writer.failed()) // a non-finite number inside a kept unknown value
        throw PerfEncodeError(QString());
    QByteArray text = writer.take();
    lastSize = text.size();
    return text;
}

/** The compact JSON text of a list of records, as the history and cache files hold them. */
template<Writable T>
[[nodiscard]] QByteArray encode(const std::vector<T> &records, qsizetype capacity = 0)
{
    JSONWriter writer(capacity);
    writer.beginArray();
    for (const T &record : records)
        record.write(writer);
    writer.endArray();
    if (writer.failed())
        throw PerfEncodeError(QString());
    return writer.take();
}

// The records' hashes, agreeing with their equality (Core's RecordHash).
using RecordHash::combine;
using RecordHash::hashOf;
using RecordHash::hashPart;

/**
 * One member of an object read in a single pass: each occurrence of its key replaces what an
 * earlier one gave, so the last occurrence wins, an unreadable one included.
 */
template<typename T>
class Member
{
public:
    /** Reads `value` with JSONDecode's reader of T (or `read`), keeping a failure for later. */
    void take(const JSONDecode::Element &value) { take(value, [](const JSONDecode::Element &e) { return JSONDecode::Reader<T>::read(e); }); }

    template<typename Read>
    void take(const JSONDecode::Element &value, Read &&read)
    {
        m_failure = nullptr;
        m_value.reset();
        m_state = State::Null;
        if (value.kind() == JSONValue::Kind::Null)
            return;
        try {
            m_value = read(value); // a reader giving none found another type
            m_state = m_value ? State::Read : State::Mistyped;
        } catch (const JSONDecodeError &) {
            m_state = State::Failed;
            m_failure = std::current_exception();
        }
    }

    /** The value; throws when the key was missing, null or unreadable. */
    [[nodiscard]] T strict(const JSONDecode::Object &object, std::string_view key) &&
    {
        switch (m_state) {
        case State::Read: return std::move(*m_value);
        case State::Failed: std::rethrow_exception(m_failure);
        case State::Null: object.fail(key, QStringLiteral("required value is null"));
        case State::Mistyped: object.fail(key, QStringLiteral("value of another type"));
        case State::Missing: break;
        }
        object.fail(key, QStringLiteral("required value missing"));
    }

    /** The value, none when missing or null; throws when unreadable. */
    [[nodiscard]] std::optional<T> optional(const JSONDecode::Object &object, std::string_view key) &&
    {
        if (m_state == State::Failed)
            std::rethrow_exception(m_failure);
        if (m_state == State::Mistyped)
            object.fail(key, QStringLiteral("value of another type"));
        return std::move(m_value);
    }

    /** The value, none when missing, null or unreadable. */
    [[nodiscard]] std::optional<T> tolerant() && { return std::move(m_value); }

    [[nodiscard]] bool missing() const noexcept { return m_state == State::Missing; }

private:
    enum class State { Missing, Null, Read, Mistyped, Failed };
    State m_state = State::Missing;
    std::optional<T> m_value;
    std::exception_ptr m_failure;
};

/** Reads a number only when the value is one, without throwing for another type. */
[[nodiscard]] std::optional<double> numberOf(const JSONDecode::Element &value);
/** Reads a text only when the value is one. */
[[nodiscard]] std::optional<QString> textOf(const JSONDecode::Element &value);
/** A number truncated toward zero to 64 bits; none when not a number or out of the 64-bit range. */
[[nodiscard]] std::optional<qint64> truncatedOf(const JSONDecode::Element &value);

} // namespace PerfCoding
