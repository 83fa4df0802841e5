#include "Core/IcuRegex.h"

#include <unicode/regex.h>

IcuRegex::IcuRegex(const QString &pattern, bool caseInsensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()));
    m_pattern.reset(icu::RegexPattern::compile(source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status))
        m_pattern.reset();
}

IcuRegex::~IcuRegex() = default;

std::vector<IcuRegex::Match> IcuRegex::matches(const QString &text) const
{
    std::vector<Match> out;
    if (!m_pattern)
        return out;
    // A read-only alias: the matcher reads the QString's own buffer, which outlives it here.
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return out;
    while (matcher->find(status) && U_SUCCESS(status)) {
        UErrorCode rangeStatus = U_ZERO_ERROR;
        const int32_t start = matcher->start(rangeStatus);
        const int32_t end = matcher->end(rangeStatus);
        if (U_SUCCESS(rangeStatus) && start >= 0 && end <= text.size())
            out.push_back({start, end});
    }
    return out;
}

QStringList IcuRegex::strings(const QString &text) const
{
    QStringList out;
    for (const Match &match : matches(text))
        out.append(text.mid(match.start, match.end - match.start));
    return out;
}

bool IcuRegex::test(const QString &text) const
{
    if (!m_pattern)
        return false;
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
}

bool IcuRegex::matchesWhole(const QString &text) const
{
    if (!m_pattern)
        return false;
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

QString IcuRegex::replace(const QString &text, const QString &replacement) const
{
    QString out;
    qsizetype from = 0;
    for (const Match &match : matches(text)) {
        out += QStringView(text).mid(from, match.start - from);
        out += replacement;
        from = match.end;
    }
    out += QStringView(text).mid(from);
    return out;
}
