/*
 * Handles labels in which & marks the next character as the mnemonic and && is a plain ampersand.
 * assign() writes such labels from plain titles, key() reads the mnemonic back and styledLabel()
 * underlines it as HTML.
 */
#include "Design/PLMnemonic.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

/** The key of `c` as a mnemonic: an ASCII letter in lower case, null for anything else (an
 *  accented letter is not on every keyboard). */
QChar mnemonicKey(QChar c)
{
    const char16_t u = c.toLower().unicode();
    return u >= u'a' && u <= u'z' ? QChar(u) : QChar();
}

} // namespace

QString PLMnemonic::styledLabel(const QString &text)
{
    QString result;
    // Leaves room for one pair of underline tags, 7 characters.
    result.reserve(text.size() + 7);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        bool underline = false;
        if (c == u'&') {
            // A lone & at the end marks nothing and is dropped.
            if (i + 1 >= text.size())
                break;
            c = text.at(++i);
            underline = c != u'&';
        }
        const QString escaped = QString(c).toHtmlEscaped();
        result += underline ? u"<u>"_s + escaped + u"</u>"_s : escaped;
    }
    return result;
}

QString PLMnemonic::key(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i; // "&&" is an ampersand
    }
    return {};
}

QStringList PLMnemonic::assign(const QStringList &titles)
{
    QStringList result;
    result.reserve(titles.size());
    QSet<QChar> taken;
    for (const QString &title : titles) {
        QString escaped = title;
        escaped.replace(u'&', u"&&"_s);
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            // Earlier titles choose first: File and Find become &File and F&ind. A title with no
            // free letter stays unmarked, and the doubled ampersands are passed over because & is
            // no letter.
            const QChar key = mnemonicKey(escaped.at(i));
            if (key.isNull() || taken.contains(key))
                continue;
            taken.insert(key);
            escaped.insert(i, u'&');
            break;
        }
        result.append(escaped);
    }
    return result;
}
