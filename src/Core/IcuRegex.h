#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

/**
 * One compiled ICU regular expression searched over QStrings (both UTF-16, so match offsets
 * are QString indices). Immutable once made: one instance may serve several threads.
 */
class IcuRegex
{
public:
    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    /** A pattern that does not compile matches nothing. */
    explicit IcuRegex(const QString &pattern, bool caseInsensitive = false);
    ~IcuRegex();
    IcuRegex(const IcuRegex &) = delete;
    IcuRegex &operator=(const IcuRegex &) = delete;

    /** Every match, left to right, without overlap. */
    [[nodiscard]] std::vector<Match> matches(const QString &text) const;
    [[nodiscard]] QStringList strings(const QString &text) const;
    [[nodiscard]] bool test(const QString &text) const;
    /** True when the whole text matches (not a part of it, nor all but a final line break). */
    [[nodiscard]] bool matchesWhole(const QString &text) const;
    /** The text with every match replaced by `replacement` (taken literally). */
    [[nodiscard]] QString replace(const QString &text, const QString &replacement = {}) const;

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};
