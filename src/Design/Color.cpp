#include "Design/Color.h"

#include "Core/HslColor.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

/** The digits of `text` once the hashes its form allows are taken off. */
QStringView withoutEndHashes(QStringView text, unsigned lenience)
{
    if (lenience & Color::HashesAtEnds) {
        while (text.startsWith(u'#'))
            text = text.mid(1);
        while (text.endsWith(u'#'))
            text.chop(1);
    } else if (text.startsWith(u'#')) {
        text = text.mid(1);
    }
    return text;
}

struct HexNumber
{
    quint64 value = 0;
    qsizetype length = 0; // characters of the number read: its sign and digits
};

/**
 * The number at the start of `text`: white space and "0x" where the form allows them, one
 * optional sign ("-" only when the value is zero), then base-16 digits. None without a digit,
 * or when a character follows that the form does not let through.
 */
std::optional<HexNumber> readHexNumber(QStringView text, unsigned lenience)
{
    qsizetype pos = 0;
    if (lenience & Color::LeadingSpace)
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    const qsizetype start = pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if ((lenience & Color::HexPrefix) && pos + 2 < text.size() && text[pos] == u'0'
        && (text[pos + 1] == u'x' || text[pos + 1] == u'X') && hexDigit(text[pos + 2]) >= 0)
        pos += 2;
    const qsizetype firstDigit = pos;
    constexpr quint64 kMax = std::numeric_limits<quint64>::max();
    quint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigit(text[pos]);
        if (digit < 0)
            break;
        value = value > (kMax >> 4) ? kMax : (value << 4) | quint64(digit);
    }
    if (pos == firstDigit || (negative && value != 0))
        return std::nullopt;
    if (pos < text.size() && !(lenience & Color::DigitsThenAnything))
        return std::nullopt;
    return HexNumber{value, pos - start};
}

} // namespace

QColor Color::fallback()
{
    return QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
}

double Color::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return HslColor::relativeLuminance(rgb.redF(), rgb.greenF(), rgb.blueF());
}

double Color::contrastRatio(const QColor &color, const QColor &other)
{
    return HslColor::contrastRatio(relativeLuminance(color), relativeLuminance(other));
}

std::optional<QColor> Color::fromHex(QStringView text, HexForm form)
{
    if (form.lenience & HashesAnywhere) {
        QString digits = text.toString();
        digits.remove(u'#');
        return fromHex(digits, {form.layout, form.lenience & ~unsigned(HashesAnywhere)});
    }
    const std::optional<HexNumber> number = readHexNumber(withoutEndHashes(text, form.lenience), form.lenience);
    if (!number)
        return std::nullopt;
    const quint64 value = number->value;
    const auto byte = [value](int shift) { return int((value >> shift) & 0xff); };
    if (form.layout == HexLayout::Argb) {
        if (!(form.lenience & DigitsThenAnything) && value > 0xFFFFFFFFULL)
            return std::nullopt;
        return QColor::fromRgb(byte(16), byte(8), byte(0));
    }
    if (number->length != 6 && number->length != 8)
        return std::nullopt;
    const int shift = number->length == 8 ? 8 : 0;
    return QColor::fromRgb(byte(shift + 16), byte(shift + 8), byte(shift), number->length == 8 ? byte(0) : 255);
}

QColor Color::fromHex(QStringView text)
{
    return fromHex(text, HexForm{}).value_or(fallback());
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
