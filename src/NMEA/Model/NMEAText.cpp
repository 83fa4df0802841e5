/*
 * Measures, cuts and trims text by user-perceived characters. Counting and cutting first test for
 * pure ASCII, where code units can be counted directly, and otherwise walk the grapheme boundaries
 * of a finder made by graphemes.
 */
#include "NMEA/Model/NMEAText.h"

#include <QtCore/QTextBoundaryFinder>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QTextBoundaryFinder graphemes(QStringView text)
{
    // The finder reads the caller's buffer without copying it, so the text must outlive it. It
    // starts at position 0.
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

} // namespace

bool NMEAText::isBlank(QChar c)
{
    if (c.unicode() < 0x80) // the only ASCII space separator is the space itself
        return c == u'\t' || c == u' ';
    return c.category() == QChar::Separator_Space;
}

QStringView NMEAText::trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    // When everything is blank, begin meets end and the view is empty.
    return text.sliced(begin, end - begin);
}

qsizetype NMEAText::characterCount(QStringView text)
{
    if (isAscii(text))
        return text.size();
    QTextBoundaryFinder finder = graphemes(text);
    qsizetype count = 0;
    // Each step reaches the end of one character, the end of the text included: "e" with a
    // combining accent is two code units but counts 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QStringView NMEAText::firstCharacters(QStringView text, qsizetype count)
{
    // The count must not be negative, since first() takes a length within the text.
    if (isAscii(text))
        return text.first(std::min(count, text.size()));
    QTextBoundaryFinder finder = graphemes(text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.first(end);
}

bool NMEAText::standsAlone(QStringView text, qsizetype index)
{
    // Next to ASCII there is always a character boundary (CR LF aside, which never occurs here).
    const bool asciiBefore = index == 0 || text[index - 1].unicode() < 0x80;
    const bool asciiAfter = index + 1 == text.size() || text[index + 1].unicode() < 0x80;
    if (asciiBefore && asciiAfter)
        return true;
    QTextBoundaryFinder finder = graphemes(text);
    // Both edges of the code unit must be boundaries. For "e" with a combining accent, index 0
    // passes the first test but fails the second.
    finder.setPosition(index);
    if (!finder.isAtBoundary())
        return false;
    finder.setPosition(index + 1);
    return finder.isAtBoundary();
}
