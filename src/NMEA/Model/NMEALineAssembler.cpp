#include "NMEA/Model/NMEALineAssembler.h"

#include "NMEA/Model/NMEAText.h"


namespace {

bool isSentenceStart(QStringView text, qsizetype index)
{
    const QChar c = text[index];
    return (c == u'$' || c == u'!') && NMEAText::standsAlone(text, index);
}

// The first sentence start at or after `from`; the text's size when there is none.
qsizetype nextSentenceStart(QStringView text, qsizetype from)
{
    const char16_t *const data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        // most characters are neither: compared as plain code units before anything else
        if ((data[i] == u'$' || data[i] == u'!') && isSentenceStart(text, i))
            return i;
    }
    return text.size();
}

void keepIfSized(const QString &line, QStringView piece, QStringList &out)
{
    const QStringView trimmed = NMEAText::trimmedBlanks(piece);
    // A character is at least one code unit, so a short piece is short in characters too.
    if (trimmed.size() < NMEALineAssembler::kMinSentenceLength)
        return;
    const qsizetype length = NMEAText::characterCount(trimmed);
    if (length < NMEALineAssembler::kMinSentenceLength || length > NMEALineAssembler::kMaxSentenceLength)
        return;
    // The usual case, one clean sentence per line, shares the line's text instead of copying it.
    if (trimmed.size() == line.size())
        out.append(line);
    else
        out.append(trimmed.toString());
}

} // namespace

QStringList NMEALineAssembler::feed(QByteArrayView bytes)
{
    QStringList out;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (at != end) {
        // the run of line bytes up to the next line end or NUL, taken in one piece
        const char *stop = at;
        while (stop != end && *stop != '\n' && *stop != '\r' && *stop != '\0')
            ++stop;
        const size_t run = size_t(stop - at);
        if (m_pending.size() + run > kMaxLineBytes) {
            // An endless line is noise: it starts again each time it passes the limit, so what
            // is kept is its tail past the last restart (assign() keeps the storage).
            const size_t keep = (m_pending.size() + run) % (kMaxLineBytes + 1);
            m_pending.assign(stop - keep, keep);
        } else {
            m_pending.append(at, run);
        }
        if (stop == end)
            break;
        if (*stop != '\0')
            endLine(out);
        at = stop + 1;
    }
    return out;
}

QStringList NMEALineAssembler::flushIfComplete()
{
    if (m_pending.empty())
        return {};
    const QString text = QString::fromUtf8(m_pending.data(), qsizetype(m_pending.size()));
    if (!looksComplete(text))
        return {};
    m_pending.clear();
    return split(text);
}

void NMEALineAssembler::reset()
{
    std::string().swap(m_pending);
}

void NMEALineAssembler::endLine(QStringList &out)
{
    if (m_pending.empty())
        return; // the second half of CR LF, or a blank line
    const QString text = QString::fromUtf8(m_pending.data(), qsizetype(m_pending.size()));
    m_pending.clear();
    out.append(split(text));
}

QStringList NMEALineAssembler::split(const QString &line)
{
    const QStringView trimmed = QStringView(line).trimmed();
    const QStringView text = stripTagBlock(trimmed);
    const qsizetype start = nextSentenceStart(text, 0);
    if (start == text.size())
        return {};
    QStringList out;
    // When the line is exactly one sentence, the piece can share the line's storage.
    const QString whole = (text.size() == line.size()) ? line : QString();
    for (qsizetype from = start; from < text.size();) {
        const qsizetype next = nextSentenceStart(text, from + 1);
        keepIfSized(from == 0 && next == text.size() ? whole : QString(), text.sliced(from, next - from), out);
        from = next;
    }
    return out;
}

QStringView NMEALineAssembler::stripTagBlock(QStringView line)
{
    if (line.isEmpty() || line[0] != u'\\')
        return line;
    const qsizetype end = line.indexOf(u'\\', 1);
    if (end < 0)
        return line;
    return line.sliced(end + 1);
}

bool NMEALineAssembler::looksComplete(QStringView text)
{
    const qsizetype star = text.lastIndexOf(u'*');
    if (star < 0)
        return false;
    return NMEAText::characterCount(text.sliced(star)) > 2;
}
