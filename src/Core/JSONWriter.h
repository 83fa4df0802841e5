#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

class JSONValue;

/**
 * Compact JSON text written as it goes, without building a tree: the writer behind
 * JSONValue::data(), also for large documents written straight from records. Numbers take
 * their shortest round-trip form (whole numbers up to 2^53 as plain integers, -0 as "-0.0"),
 * texts are UTF-8 with the usual escapes. The caller nests and orders keys as it likes; commas
 * and colons are the writer's. A number that is not finite has no JSON form: the whole text
 * is then "null".
 */
class JSONWriter
{
public:
    /** `capacity`: the bytes to set aside for the text, when the caller knows about how long it gets. */
    explicit JSONWriter(qsizetype capacity = 0);
    // It writes through pointers into its own text.
    JSONWriter(const JSONWriter &) = delete;
    JSONWriter &operator=(const JSONWriter &) = delete;

    void beginArray();
    void endArray();
    void beginObject();
    void endObject();
    /** The next member's key, inside an object. */
    void key(QStringView name);

    void value(const JSONValue &value);
    void number(double value);
    /** A number always written as a floating number (with a fraction or an exponent), even when whole. */
    void floating(double value);
    /** A whole number, exact over the whole 64-bit range (a double holds only 53 bits). */
    void integer(qint64 value);
    void string(QStringView text);
    void boolean(bool value);
    void null();
    /**
     * Values another writer already wrote, put as they stand: one value, or several separated by
     * commas as inside an array. A text kept from an earlier writing (a drawing's unchanged
     * parts) is copied, not written again; it must be valid JSON, which is not checked.
     */
    void written(QByteArrayView text);

    /** True once a number could not be written. */
    [[nodiscard]] bool failed() const { return m_failed; }
    /** The text written, or "null" when a number could not be written. */
    [[nodiscard]] QByteArray take();

private:
    // Makes room for `bytes` more bytes at m_at; the text is written through a raw pointer into
    // m_out, whose size runs ahead of the text (take() cuts it), since QByteArray::append costs
    // more per call than the byte it adds.
    void room(qsizetype bytes)
    {
        if (m_end - m_at < bytes)
            grow(bytes);
    }
    void grow(qsizetype bytes);
    void put(char c) { *m_at++ = c; }
    void put(const char *text, qsizetype size);
    void separate();
    /** A number of millionths as its decimal text, without trailing zeros (room already made). */
    void writeMillionths(qint64 count);
    void writeString(QStringView text);
    void writeEscaped(char16_t c);
    void writeCodePoint(char32_t c);

    QByteArray m_out;
    char *m_at = nullptr;
    char *m_end = nullptr;
    bool m_needsComma = false;
    bool m_failed = false;
};
