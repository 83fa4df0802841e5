#include "Design/Color.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

/**
 * Base-16 value of `digits` with one optional leading sign, as the standard unsigned
 * conversion reads it: "-" is accepted only when the value is zero; no white space.
 */
std::optional<quint64> parseHex(QStringView digits)
{
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | quint64(digit); // at most 8 digits: no overflow
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

QColor Color::fallback()
{
    return QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
}

QColor Color::fromHex(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    const qsizetype length = text.size();
    if (length != 6 && length != 8)
        return fallback();
    const std::optional<quint64> value = parseHex(text);
    if (!value)
        return fallback();
    const int shift = length == 8 ? 8 : 0;
    const auto channel = [&](int extra) { return int((*value >> (shift + extra)) & 0xff); };
    const int alpha = length == 8 ? int(*value & 0xff) : 255;
    return QColor::fromRgb(channel(16), channel(8), channel(0), alpha);
}

std::optional<QString> Color::settingsHex(double red, double green, double blue)
{
    QString text = QStringLiteral("#");
    for (const double component : {red, green, blue}) {
        if (!std::isfinite(component))
            return std::nullopt;
        const int byte = int(std::lround(std::clamp(component, 0.0, 1.0) * 255));
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

std::optional<QString> Color::settingsHex(const QColor &color)
{
    const QColor rgb = color.toExtendedRgb(); // components outside 0…1 kept, then held by the rule above
    return settingsHex(rgb.redF(), rgb.greenF(), rgb.blueF());
}
