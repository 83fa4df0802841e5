#include "Core/GPXText.h"

#include <charconv>

namespace GPXText {

namespace {

/** True for a UTF-16 unit XML 1.0 accepts on its own: not a control but tab and line ends, not U+FFFE or U+FFFF. */
bool xmlAllowedUnit(char16_t u)
{
    return u == 0x09 || u == 0x0a || u == 0x0d || (u >= 0x20 && u != 0xfffe && u != 0xffff);
}

} // namespace

QString escaped(const QString &text)
{
    // Characters XML 1.0 forbids (most controls, lone surrogates, U+FFFE, U+FFFF) are dropped:
    // a reader stops at the first one, and no escape can carry them.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (!QChar::isSurrogate(u) && xmlAllowedUnit(u)) {
            out += text[i];
        }
    }
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&apos;"));
    return out;
}

QString degrees(double value)
{
    // to_chars ignores the C locale, which QCoreApplication sets from the environment.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString longitude(double lon)
{
    QString text = degrees(lon);
    return text == QLatin1String("180.000000") ? QStringLiteral("-180.000000") : text;
}

} // namespace GPXText
