/*
 * Compares, hashes, cuts and checks the texts and numbers of the navigation records. Comparing and
 * hashing texts both go through canonical(), so two spellings that compare equal also hash alike
 * under one seed; a change to the normal form has to reach both.
 */
#include "Shared/NavText.h"

#include <QtCore/QHash>
#include <QtCore/QTextBoundaryFinder>

#include <cmath>

namespace {
// The composed form: "e" followed by U+0301 becomes the single U+00E9.
QString canonical(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}
} // namespace

bool NavText::same(const QString &a, const QString &b)
{
    return a == b || canonical(a) == canonical(b);
}

bool NavText::same(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // With a side absent, they are equal only when both are; past this test both hold a value.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return same(*a, *b);
}

size_t NavText::hash(const QString &text, size_t seed)
{
    return qHash(canonical(text), seed);
}

size_t NavText::hashNumber(double value, size_t seed)
{
    return qHash(value == 0 ? 0.0 : value, seed); // -0 equals 0, so it must hash alike
}

size_t NavText::hash(const std::optional<QString> &text, size_t seed)
{
    // Presence is mixed into the seed, so an absent text and an empty one hash from different
    // input.
    return text ? hash(*text, qHash(1, seed)) : qHash(0, seed);
}

size_t NavText::hashNumber(std::optional<double> value, size_t seed)
{
    return value ? hashNumber(*value, qHash(1, seed)) : qHash(0, seed);
}

QString NavText::left(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text; // fewer code units than the limit: fewer clusters too
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype clusters = 0;
    // Each step ends one cluster: for "e", U+0301, "x" and a count of 1 the first boundary is 2,
    // so the accent stays with its letter.
    while (finder.toNextBoundary() != -1) {
        if (++clusters == count)
            return text.left(finder.position());
    }
    return text;
}

QString NavText::trimmedSpaces(const QString &text)
{
    // Line breaks are in neither group, which is why they stop the trimming.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString NavText::trimmedLeft(const QString &text, qsizetype count)
{
    return left(text.trimmed(), count);
}

qint64 NavText::truncatedTime(double value)
{
    // 2^63 is exactly representable; anything at or past it has no 64-bit value.
    constexpr double kLimit = 9223372036854775808.0;
    // Tested before the cast, which is undefined for a value out of range; -2^63 itself fits and
    // passes.
    if (!std::isfinite(value) || value >= kLimit || value < -kLimit)
        return 0;
    return qint64(std::trunc(value));
}

bool NavText::isPosition(double lat, double lon, double maxLat)
{
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= maxLat && std::abs(lon) <= 180;
}
