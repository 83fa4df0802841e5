/*
 * Decides from plain values when the forms' buttons are enabled and which hints show. Nothing is
 * kept between calls, so callers ask again after each change of an input.
 */
#include "Auth/AuthForms.h"

#include <QtCore/QTextBoundaryFinder>

int AuthForms::graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each positive position ends one cluster, and -1 comes after the last. An "e" with a
    // combining accent followed by "a" has boundaries at 2 and 3, so the count is 2; empty text
    // gives 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString AuthForms::trimSpacesAndTabs(const QString &text)
{
    // The category also covers the no-break space, which a comparison with u' ' would miss.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool AuthForms::canSignIn(const QString &email, const QString &password, bool working)
{
    return !email.trimmed().isEmpty() && !password.isEmpty() && !working;
}

bool AuthForms::canRegister(bool inviteValid, const QString &firstName, const QString &password,
                            const QString &email, bool working)
{
    // The first name is measured trimmed, so " A " counts 1 and fails, while spaces in the
    // password count.
    return inviteValid && graphemeCount(trimSpacesAndTabs(firstName)) >= kMinimumFirstNameLength
        && graphemeCount(password) >= kMinimumPasswordLength && !email.isEmpty() && !working;
}

bool AuthForms::isPasswordTooShort(const QString &password)
{
    return !password.isEmpty() && graphemeCount(password) < kMinimumPasswordLength;
}

bool AuthForms::canRequestReset(const QString &email, bool busy)
{
    return !busy && email.contains(u'@');
}

bool AuthForms::passwordsDiffer(const QString &password, const QString &confirmation)
{
    // An accented letter may arrive as one code point or as letter plus accent; composing both
    // sides makes them equal.
    return password.normalized(QString::NormalizationForm_C) != confirmation.normalized(QString::NormalizationForm_C);
}

bool AuthForms::canChangePassword(const QString &password, const QString &confirmation, bool busy)
{
    return !busy && graphemeCount(password) >= kMinimumPasswordLength && !passwordsDiffer(password, confirmation);
}

QString AuthForms::serverLabel(const QUrl &base)
{
    const QString host = base.host(QUrl::FullyEncoded);
    return host.isEmpty() ? base.toString(QUrl::FullyEncoded) : host;
}
