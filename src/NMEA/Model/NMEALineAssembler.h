#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <string>

/**
 * Turns the bytes of a TCP stream or of UDP datagrams into clean sentence texts, each
 * starting with "$" or "!" and 6 to 400 characters long. A line ends at LF or CR; blank
 * lines, NUL bytes, noise before a sentence and a leading tag block disappear; sentences
 * glued on one line are cut apart. Any input is taken: a line that grows past 4096 bytes
 * is dropped, so memory stays bounded. The checksum is not tested here. Not thread-safe:
 * one assembler per transport (per sender for UDP).
 */
class NMEALineAssembler
{
public:
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr qsizetype kMinSentenceLength = 6;
    static constexpr qsizetype kMaxSentenceLength = 400;

    NMEALineAssembler() = default;

    /** Consumes one read and returns the sentences it completed, in arrival order. */
    [[nodiscard]] QStringList feed(QByteArrayView bytes);
    /**
     * Hands out the partial line at once when it already ends with a checksum (for UDP,
     * where a datagram need not end with a line break); otherwise nothing, keeping it.
     */
    [[nodiscard]] QStringList flushIfComplete();
    /** Empties the buffer and releases its storage. */
    void reset();

    /** Bytes of the partial line held so far. */
    [[nodiscard]] size_t pendingSize() const { return m_pending.size(); }
    /** Bytes the buffer has reserved; kept across lines, freed only by reset(). */
    [[nodiscard]] size_t pendingCapacity() const { return m_pending.capacity(); }

    /** The sentences contained in one line. */
    [[nodiscard]] static QStringList split(const QString &line);
    /** `line` without a leading NMEA 4.x tag block ("\tags\"); unchanged when it has none. */
    [[nodiscard]] static QStringView stripTagBlock(QStringView line);
    /** Whether `text` ends in a checksum: at least two characters follow its last "*". */
    [[nodiscard]] static bool looksComplete(QStringView text);

private:
    void endLine(QStringList &out);

    std::string m_pending; // the line so far, without its terminator
};
