// The field readers and unit conversions of the NMEA 0183 parser.
#include "NMEA/Parser/NMEA0183Parser.h"

#include "NMEA/Model/NMEAText.h"

#include <QtCore/QVarLengthArray>

#include <clocale>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace {

/** The C locale, so that numbers read the same whatever the user's language. */
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

/** strtod over the whole text in the C locale; none when anything is left unread. */
std::optional<double> readWhole(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QVarLengthArray<char, 64> bytes(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c >= 0x80)
            return std::nullopt; // no number holds such a character: the rest would stay unread
        bytes[i] = char(c);
    }
    bytes[text.size()] = '\0';
    // The usual field, plain decimal digits with an optional sign and point, is read by
    // from_chars, which rounds as strtod does at a fraction of its cost; anything else
    // (exponents, hexadecimal, "inf") goes to strtod.
    const char *first = bytes.data();
    const char *const last = first + text.size();
    if (*first == '+' || *first == '-')
        ++first;
    bool digits = false;
    bool point = false;
    bool plain = first != last;
    for (const char *at = first; at != last && plain; ++at) {
        if (*at >= '0' && *at <= '9')
            digits = true;
        else if (*at == '.' && !point)
            point = true;
        else
            plain = false;
    }
    if (plain && digits) {
        double value = 0;
        if (const auto read = std::from_chars(first, last, value); read.ec == std::errc() && read.ptr == last)
            return bytes[0] == '-' ? -value : value;
    }
    // strtod skips leading white space, but a number that starts with it is not a number here.
    if (std::isspace(static_cast<unsigned char>(bytes[0])))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.data(), &end, cLocale());
    if (end != bytes.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> NMEA0183Parser::number(QStringView text)
{
    const std::optional<double> value = readWhole(NMEAText::trimmedBlanks(text));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> NMEA0183Parser::magnitude(QStringView text)
{
    return magnitude(number(text));
}

std::optional<double> NMEA0183Parser::magnitude(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> NMEA0183Parser::integer(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

double NMEA0183Parser::signedEastWest(double value, QStringView letter)
{
    return letter.compare(u"W", Qt::CaseInsensitive) == 0 ? -value : value;
}

std::optional<double> NMEA0183Parser::coordinate(QStringView value, QStringView hemisphere, Axis axis)
{
    const bool negative = hemisphere == u"S" || hemisphere == u"s" || hemisphere == u"W" || hemisphere == u"w";
    if (!negative && hemisphere != u"N" && hemisphere != u"n" && hemisphere != u"E" && hemisphere != u"e")
        return std::nullopt;
    const QStringView text = NMEAText::trimmedBlanks(value);
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype dot = text.indexOf(u'.');
    const QStringView integerPart = dot < 0 ? text : text.first(dot);
    const QStringView fraction = dot < 0 ? QStringView() : text.sliced(dot);
    if (NMEAText::characterCount(integerPart) < 3)
        return std::nullopt;
    const std::optional<double> degrees = readWhole(integerPart.chopped(2));
    const std::optional<double> minutes = readWhole(QString(integerPart.last(2) + fraction));
    if (!degrees || !minutes || !(*minutes < 60))
        return std::nullopt;
    const double result = *degrees + *minutes / 60.0;
    const double limit = axis == Axis::Latitude ? 90.0 : 180.0;
    // A not-a-number degree count passes no range: it is refused like any other bad value.
    if (!std::isfinite(result) || std::abs(result) > limit)
        return std::nullopt;
    return negative ? -result : result;
}

std::optional<QDateTime> NMEA0183Parser::utcDate(QStringView time, QStringView ddmmyy)
{
    if (ddmmyy.size() != 6)
        return std::nullopt; // a date of six characters that read as numbers is six code units
    const std::optional<int> day = integer(ddmmyy.sliced(0, 2));
    const std::optional<int> month = integer(ddmmyy.sliced(2, 2));
    const std::optional<int> year = integer(ddmmyy.sliced(4, 2));
    // Receivers without a date yet send zeros: that is no date, not the day before the 1st.
    if (!day || !month || !year || *day == 0 || *month == 0)
        return std::nullopt;
    return utcDate(time, *day, *month, *year > 79 ? 1900 + *year : 2000 + *year);
}

std::optional<QDateTime> NMEA0183Parser::utcDate(QStringView time, int day, int month, int year)
{
    if (NMEAText::characterCount(time) < 6)
        return std::nullopt;
    const std::optional<int> hour = integer(time.sliced(0, 2));
    const std::optional<int> minute = integer(time.sliced(2, 2));
    const std::optional<double> seconds = readWhole(time.sliced(4));
    // Seconds that are not finite, or too many for a calendar, give no date at all.
    if (!hour || !minute || !seconds || !std::isfinite(*seconds) || std::abs(*seconds) > 9.0e15)
        return std::nullopt;
    // Like a calendar, out-of-range parts roll over: month 13 is January of the next year.
    const qint64 monthIndex = qint64(year) * 12 + (month - 1);
    const qint64 wholeYears = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    if (wholeYears < std::numeric_limits<int>::min() || wholeYears > std::numeric_limits<int>::max())
        return std::nullopt;
    const QDate first(int(wholeYears), int(monthIndex - wholeYears * 12) + 1, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate date = first.addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    const double whole = std::trunc(*seconds);
    // Rounded, not cut: "56.799" is 56.79899999… as a double and must stay .799.
    const qint64 fraction = std::llround((*seconds - whole) * 1000.0);
    const qint64 ms = date.startOfDay(Qt::UTC).toMSecsSinceEpoch() + qint64(*hour) * 3'600'000
        + qint64(*minute) * 60'000 + qint64(whole) * 1000 + fraction;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

double NMEA0183Parser::windSpeedToKnots(double value, QStringView unit)
{
    if (unit == u"K")
        return value / 1.852;
    if (unit == u"M")
        return value * 1.943844;
    if (unit == u"S")
        return value * 0.868976;
    return value;
}

double NMEA0183Parser::signedXTE(double value, QStringView steer, QStringView unit)
{
    const double nm = unit == u"K" ? value / 1.852 : value;
    return steer == u"L" ? nm : -nm;
}
