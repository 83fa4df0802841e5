// Feeds arbitrary bytes to the line assembler in reads of varying size; every sentence
// handed out must be well formed, the buffer bounded, and the checksum test must not fail.
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Model/NMEAText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QStringList &sentences, bool fromStream = true)
{
    for (const QString &sentence : sentences) {
        const qsizetype length = NMEAText::characterCount(sentence);
        if (length < NMEALineAssembler::kMinSentenceLength || length > NMEALineAssembler::kMaxSentenceLength)
            std::abort();
        if (!sentence.startsWith(u'$') && !sentence.startsWith(u'!'))
            std::abort();
        // Only the stream is cut into lines; split() takes whatever one text holds.
        if (fromStream && (sentence.contains(u'\n') || sentence.contains(u'\r') || sentence.contains(QChar(0))))
            std::abort();
        (void)NMEAChecksum::isValid(sentence);
        (void)NMEALineAssembler::looksComplete(sentence);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NMEALineAssembler assembler;
    size_t offset = 0;
    while (offset < size) {
        // The first byte of each read sets its length, so reads cut sentences anywhere.
        const size_t length = std::min<size_t>(size - offset, 1 + data[offset] % 64);
        check(assembler.feed(QByteArrayView(reinterpret_cast<const char *>(data) + offset, qsizetype(length))));
        if (assembler.pendingSize() > NMEALineAssembler::kMaxLineBytes)
            std::abort();
        if (data[offset] & 0x80)
            check(assembler.flushIfComplete());
        offset += length;
    }
    const QString whole = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check(NMEALineAssembler::split(whole), false);
    (void)NMEALineAssembler::stripTagBlock(whole);
    (void)NMEAChecksum::isValid(whole);
    assembler.reset();
    if (assembler.pendingSize() != 0)
        std::abort();
    return 0;
}
