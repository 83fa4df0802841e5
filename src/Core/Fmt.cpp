#include "Core/Fmt.h"

#include "Core/Angle.h"
#include "Core/Clock.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kDash = u"—"_s;

/** The locale, number and date formatters shared by every function of Fmt. */
namespace FR {

/** Adds one unit in the last place of a string of decimal digits; true when it grew a digit. */
bool incrementDigits(std::string &digits)
{
    auto it = digits.rbegin();
    for (; it != digits.rend() && *it == '9'; ++it)
        *it = '0';
    if (it == digits.rend()) {
        digits.insert(digits.begin(), '1');
        return true;
    }
    ++*it;
    return false;
}

/**
 * How a value exactly halfway between two roundings goes. The first two read the value's
 * shortest digits; storedAwayFromZero reads the double's exact value, on which 2.675 (stored
 * as 2.67499…) is no tie.
 */
enum class Ties { toEven, awayFromZero, storedAwayFromZero };

/** Rounds `value` to `decimals` places on its decimal digits, ties as `ties` says. */
double roundDecimal(double value, int decimals, Ties ties)
{
    if (value == 0)
        return 0.0; // "-0" means nothing to a reader
    // Rounding the shortest round-trip digits rather than the binary value makes 12.5
    // and 0.125 * 100 both ties, as they read, and leaves 2.675 at 2.68. A double's exact
    // expansion has at most 1074 decimals.
    std::array<char, 1500> buffer{};
    const auto written = ties == Ties::storedAwayFromZero
                             ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(value),
                                             std::chars_format::fixed, 1074)
                             : std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(value),
                                             std::chars_format::fixed);
    if (written.ec != std::errc())
        return value;
    const std::string text(buffer.data(), written.ptr);
    const auto point = text.find('.');
    if (point == std::string::npos)
        return value; // already whole
    std::string digits = text.substr(0, point) + text.substr(point + 1);
    const auto keep = point + size_t(decimals);
    if (keep >= digits.size())
        return value;
    const char first = digits[keep];
    const bool beyondTie = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool lastOdd = (digits[keep - 1] - '0') % 2 == 1;
    const bool tieGoesUp = ties != Ties::toEven || lastOdd;
    digits.resize(keep);
    size_t intLength = point;
    if ((first > '5' || (first == '5' && (beyondTie || tieGoesUp))) && incrementDigits(digits))
        ++intLength;
    const std::string rounded = digits.substr(0, intLength) + '.' + digits.substr(intLength) + '0';
    double result = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    // A value that rounds to zero loses its sign, like zero itself.
    return (value < 0 && result != 0) ? -result : result;
}

double roundHalfEven(double value, int decimals)
{
    return roundDecimal(value, decimals, Ties::toEven);
}

const QLocale &locale()
{
    static const QLocale instance = [] {
        QLocale french(QLocale::French, QLocale::France);
        french.setNumberOptions(QLocale::OmitGroupSeparator);
        return french;
    }();
    return instance;
}

/**
 * A decimal formatter of the French locale without grouping: from `minFraction` to
 * `maxFraction` decimals, at least `minIntegerDigits` integer digits; an empty text for a
 * not-a-number or an infinity.
 */
struct Decimal
{
    int minFraction;
    int maxFraction;
    int minIntegerDigits = 1;

    [[nodiscard]] QString format(double value) const
    {
        if (!std::isfinite(value))
            return {};
        QString text = locale().toString(roundHalfEven(value, maxFraction), 'f', maxFraction);
        const QString point = locale().decimalPoint();
        const QString zero = locale().zeroDigit();
        for (int extra = maxFraction - minFraction; extra > 0 && text.endsWith(zero); --extra)
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
        const QString minus = locale().negativeSign();
        const qsizetype sign = text.startsWith(minus) ? minus.size() : 0;
        const qsizetype pointAt = text.indexOf(point);
        const qsizetype integerDigits = (pointAt < 0 ? text.size() : pointAt) - sign;
        for (qsizetype missing = minIntegerDigits - integerDigits; missing > 0; --missing)
            text.insert(sign, zero);
        return text;
    }
};

Decimal decimal(int min, int max)
{
    return Decimal{min, max};
}

const Decimal noDigit = decimal(0, 0);
const Decimal oneDigit = decimal(1, 1);
const Decimal twoDigits = decimal(2, 2);
const Decimal minutes = [] {
    Decimal formatter = decimal(3, 3);
    formatter.minIntegerDigits = 2;
    return formatter;
}();

/** An ICU date formatter of `locale` in the zone `zoneId` (kept in UTC when ICU does not know it), from a fixed pattern. */
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const icu::UnicodeString &pattern, const icu::Locale &locale,
                                                     const QByteArray &zoneId)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.constData(), int(zoneId.size())))));
    if (zone && *zone != icu::TimeZone::getUnknown())
        formatter->adoptTimeZone(zone.release());
    return formatter;
}

/** An ICU date formatter of fr_FR in the system's time zone, from a fixed pattern. */
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const icu::UnicodeString &pattern)
{
    return makeFormatter(pattern, icu::Locale("fr", "FR"), QTimeZone::systemTimeZoneId());
}

/** A formatter whose pattern the data of `locale` chooses for the fields of `skeleton`, in the zone `zoneId`. */
std::unique_ptr<icu::SimpleDateFormat> makeFromTemplate(const char *skeleton, const icu::Locale &locale,
                                                        const QByteArray &zoneId)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    return U_FAILURE(status) ? nullptr : makeFormatter(pattern, locale, zoneId);
}

/** A formatter whose pattern the French locale data chooses for the fields of `skeleton`. */
std::unique_ptr<icu::SimpleDateFormat> makeFromTemplate(const char *skeleton)
{
    return makeFromTemplate(skeleton, icu::Locale("fr", "FR"), QTimeZone::systemTimeZoneId());
}

QString format(const std::unique_ptr<icu::SimpleDateFormat> &formatter, qint64 epochMs)
{
    if (!formatter)
        return kDash;
    icu::UnicodeString text;
    formatter->format(UDate(epochMs), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

const std::unique_ptr<icu::SimpleDateFormat> &clock()
{
    static const auto formatter = makeFormatter(icu::UnicodeString(u"HH:mm:ss"));
    return formatter;
}

const std::unique_ptr<icu::SimpleDateFormat> &dateTime()
{
    static const auto formatter = makeFromTemplate("d MMM HH:mm");
    return formatter;
}

const std::unique_ptr<icu::SimpleDateFormat> &day()
{
    static const auto formatter = makeFromTemplate("EEEE d MMMM");
    return formatter;
}

const std::unique_ptr<icu::SimpleDateFormat> &hourMinute()
{
    static const auto formatter = makeFromTemplate("HH:mm");
    return formatter;
}

const std::unique_ptr<icu::SimpleDateFormat> &plannedTime()
{
    static const auto formatter = makeFromTemplate("EEE dd MM HH mm");
    return formatter;
}

const std::unique_ptr<icu::SimpleDateFormat> &forecast()
{
    static const auto formatter = makeFromTemplate("EEE d MMM HH:mm");
    return formatter;
}

} // namespace FR

QString orDash(const QString &text)
{
    return text.isEmpty() ? kDash : text;
}

QString instant(const std::unique_ptr<icu::SimpleDateFormat> &formatter, qint64 epochMs)
{
    return epochMs < 1 ? kDash : FR::format(formatter, epochMs);
}

/** One half of a position: zero-padded degrees, "°", minutes with three decimals, hemisphere. */
QString degreesMinutes(double value, int degreeDigits, QChar positive, QChar negative)
{
    const QChar hemisphere = value < 0 ? negative : positive;
    const double magnitude = std::abs(value);
    qint64 degrees = qint64(magnitude);
    qint64 thousandths = std::llround((magnitude - double(degrees)) * 60.0 * 1000.0);
    if (thousandths >= 60'000) {
        ++degrees; // 59.9999 minutes shows as the next whole degree, never as "60,000"
        thousandths = 0;
    }
    QString minutesText = FR::minutes.format(double(thousandths) / 1000.0);
    if (minutesText.isEmpty())
        minutesText = u"00,000"_s;
    return u"%1°%2 %3"_s.arg(degrees, degreeDigits, 10, QLatin1Char('0')).arg(minutesText).arg(hemisphere);
}

} // namespace

QString Fmt::dateTime(qint64 epochMs)
{
    return instant(FR::dateTime(), epochMs);
}

QString Fmt::hourMinute(qint64 epochMs)
{
    return instant(FR::hourMinute(), epochMs);
}

QString Fmt::clock(qint64 epochMs)
{
    return instant(FR::clock(), epochMs);
}

QString Fmt::plannedTime(qint64 epochMs)
{
    return instant(FR::plannedTime(), epochMs);
}

QString Fmt::forecast(qint64 epochMs)
{
    return instant(FR::forecast(), epochMs);
}

QString Fmt::day(const QDateTime &instant)
{
    if (!instant.isValid())
        return kDash;
    const QDate date = instant.toLocalTime().date();
    const QDate today = Clock::shared().now().toLocalTime().date();
    if (date == today)
        return u"aujourd'hui"_s;
    if (date == today.addDays(-1))
        return u"hier"_s;
    return FR::format(FR::day(), instant.toMSecsSinceEpoch());
}

QString Fmt::relative(qint64 epochMs)
{
    if (epochMs < 1)
        return kDash;
    const qint64 ageMs = std::max<qint64>(0, Clock::shared().epochMs() - epochMs);
    // whole seconds, halves away from zero
    return *age((ageMs + 500) / 1000, {.justNowUpTo = 4, .units = AgeUnits::Days});
}

std::optional<QString> Fmt::age(qint64 seconds, const AgeRule &rule)
{
    seconds = std::max<qint64>(0, seconds);
    if (seconds <= rule.justNowUpTo)
        return rule.justNow.toString();
    if (seconds < 60 || rule.units == AgeUnits::Seconds)
        return u"il y a %1 s"_s.arg(seconds);
    if (seconds < 3600)
        return u"il y a %1 min"_s.arg(seconds / 60);
    if (rule.units == AgeUnits::Minutes)
        return std::nullopt;
    if (seconds < 86400)
        return u"il y a %1 h"_s.arg(seconds / 3600);
    return u"il y a %1 j"_s.arg(seconds / 86400);
}

QString Fmt::relative(const QDateTime &instant)
{
    return instant.isValid() ? relative(instant.toMSecsSinceEpoch()) : kDash;
}

namespace {

QString twoDigits(qint64 value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

/** "1 jour et 2 heures 30 min" for a day or more of whole minutes. */
QString longDays(qint64 minutes)
{
    const qint64 days = minutes / 1440;
    const qint64 hours = minutes % 1440 / 60;
    const qint64 rest = minutes % 60;
    QString text = days == 1 ? u"1 jour"_s : QString::number(days) + u" jours"_s;
    if (hours != 0)
        text += hours == 1 ? u" et 1 heure"_s : u" et "_s + QString::number(hours) + u" heures"_s;
    if (rest != 0)
        text += (hours != 0 ? u" "_s : u" et "_s) + u"%1 min"_s.arg(rest);
    return text;
}

} // namespace

namespace {

/** Whole minutes, not negative, in one of the minute styles. */
QString minuteForm(qint64 total, Fmt::DurationStyle style)
{
    using enum Fmt::DurationStyle;
    const qint64 hours = total / 60;
    const qint64 rest = total % 60;
    const QString inMinutes = u"%1 min"_s.arg(total);
    const QString hoursAndTwoDigits = u"%1 h "_s.arg(hours) + twoDigits(rest);
    switch (style) {
    case Short:
    case Compact:
    case Seconds:
    case Minutes:
        if (total < 60)
            return inMinutes;
        return rest == 0 ? u"%1 h"_s.arg(hours) : hoursAndTwoDigits;
    case HoursMinutes:
        return total < 60 ? inMinutes : hoursAndTwoDigits;
    case Hours:
        return hoursAndTwoDigits;
    case Elapsed:
        if (total < 60)
            return inMinutes;
        return rest == 0 ? u"%1 h"_s.arg(hours) : u"%1 h %2 min"_s.arg(hours).arg(rest);
    case Days:
        if (total >= 1440)
            return u"%1 j %2 h"_s.arg(total / 1440).arg(total % 1440 / 60);
        return total < 60 ? inMinutes : hoursAndTwoDigits;
    case Long:
        return total < 1440 ? hoursAndTwoDigits : longDays(total);
    case WholeMinutes:
    case Total:
        return inMinutes;
    }
    return kDash;
}

/** A total of minutes, not negative: the minutes rounded below an hour, whole hours below a day, then days and hours. */
QString totalForm(double minutes)
{
    if (minutes >= 1440)
        return u"%1 j %2 h"_s.arg(qint64(minutes / 1440)).arg(qint64(std::fmod(minutes, 1440) / 60));
    if (minutes >= 60)
        return u"%1 h"_s.arg(qint64(minutes / 60));
    // 59.6 minutes stays "60 min": the unit is chosen before rounding
    return u"%1 min"_s.arg(std::llround(minutes));
}

} // namespace

QString Fmt::duration(std::optional<double> seconds, DurationStyle style)
{
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > 1e17)
        return kDash;
    if (style == DurationStyle::Total)
        return totalForm(std::max(0.0, *seconds / 60));
    if (style == DurationStyle::Short || style == DurationStyle::Compact || style == DurationStyle::Seconds) {
        const qint64 total = std::llround(std::max(0.0, *seconds));
        if (total >= 3600 && style != DurationStyle::Seconds)
            return u"%1 h "_s.arg(total / 3600) + twoDigits(total % 3600 / 60);
        if (total >= 60)
            return u"%1 min "_s.arg(total / 60) + twoDigits(total % 60) + (style == DurationStyle::Compact ? u""_s : u" s"_s);
        return u"%1 s"_s.arg(total);
    }
    // whole minutes, halves away from zero; a span that runs backwards keeps its sign
    const qint64 total = std::llround(*seconds / 60);
    return total < 0 ? u'-' + minuteForm(-total, style) : minuteForm(total, style);
}

QString Fmt::bytes(qint64 count)
{
    if (count < 0)
        return kDash;
    if (count < 1000)
        return u"%1 o"_s.arg(count);
    static const std::array<QString, 4> units{u"ko"_s, u"Mo"_s, u"Go"_s, u"To"_s};
    double value = double(count) / 1000.0;
    size_t unit = 0;
    // A value that rounds up to 1000 moves to the next unit too, so 999 600 shows as
    // "1,0 Mo" rather than "1000 ko".
    while (unit + 1 < units.size() && FR::roundHalfEven(value, 0) >= 1000.0) {
        value /= 1000.0;
        ++unit;
    }
    const QString number = value < 10.0 ? FR::oneDigit.format(value) : FR::noDigit.format(value);
    return orDash(number) + u' ' + units[unit];
}

QString Fmt::percentScaled(std::optional<double> percentage)
{
    if (!percentage || !std::isfinite(*percentage))
        return kDash;
    return orDash(FR::noDigit.format(*percentage)) + u"\u00A0%"_s;
}

namespace {

QString withPercentSign(const QString &number, Fmt::Missing missing)
{
    if (number == kDash && missing == Fmt::Missing::Dash)
        return kDash;
    return number + u"\u00A0%"_s;
}

} // namespace

QString Fmt::percentScaled(std::optional<double> percentage, int decimals, Rounding rounding, Missing missing)
{
    return withPercentSign(decimal(percentage, decimals, rounding), missing);
}

QString Fmt::percentChange(std::optional<double> percentage, int decimals, Rounding rounding, Missing missing)
{
    return withPercentSign(signedDecimal(percentage, decimals, rounding), missing);
}

QString Fmt::percent(std::optional<double> fraction)
{
    if (!fraction || !std::isfinite(*fraction))
        return kDash;
    return percentScaled(*fraction * 100.0);
}

QString Fmt::distanceNm(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return kDash;
    return orDash(FR::twoDigits.format(*value));
}

QString Fmt::formatNm(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return kDash + u" NM"_s;
    return fixed(value, value < 10 ? 1 : 0, locale) + u" NM"_s;
}

namespace {

/** The whole number, its digits grouped by three with a narrow no-break space. */
QString groupedWhole(double whole)
{
    const QString digits = QString::number(qint64(std::abs(whole)));
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QChar(0x202F);
        text += digits[i];
    }
    return whole < 0 ? QStringLiteral("-") + text : text;
}

} // namespace

QString Fmt::number(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > 1e15)
        return kDash;
    const QString text = FR::decimal(0, 3).format(*value);
    if (text.isEmpty())
        return kDash;
    const QString point = FR::locale().decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    const QString whole = pointAt < 0 ? text : text.left(pointAt);
    const bool negative = whole.startsWith(FR::locale().negativeSign());
    const QString digits = negative ? whole.mid(FR::locale().negativeSign().size()) : whole;
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x202F);
        grouped += digits[i];
    }
    return (negative ? FR::locale().negativeSign() : QString()) + grouped + (pointAt < 0 ? QString() : text.mid(pointAt));
}

QString Fmt::tenths(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return kDash;
    return number(FR::roundHalfEven(*value, 1) + 0.0);
}

Fmt::Measure Fmt::distanceMeasure(std::optional<double> metres)
{
    if (!metres || !std::isfinite(*metres) || std::abs(*metres) > 1e15)
        return {kDash, QStringLiteral("m")};
    const double m = std::round(*metres); // halves away from zero
    if (std::abs(m) < 10'000)
        return {groupedWhole(m), QStringLiteral("m")};
    const double km = *metres / 1000;
    if (std::abs(km) < 99.95) {
        const double tenths = std::round(km * 10) / 10;
        return {orDash(FR::decimal(0, 1).format(tenths)), QStringLiteral("km")};
    }
    return {groupedWhole(std::round(km)), QStringLiteral("km")};
}

QString Fmt::metres(std::optional<double> metres)
{
    const Measure measure = distanceMeasure(metres);
    return measure.number + QLatin1Char(' ') + measure.unit;
}

QString Fmt::coordinate(double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return kDash;
    return latitude(lat) + u"  "_s + longitude(lon);
}

QString Fmt::latitude(double lat)
{
    return std::isfinite(lat) ? degreesMinutes(lat, 2, u'N', u'S') : kDash;
}

QString Fmt::longitude(double lon)
{
    return std::isfinite(lon) ? degreesMinutes(lon, 3, u'E', u'W') : kDash;
}

QString Fmt::decimal(std::optional<double> value, int decimals, Rounding rounding)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > 1e15)
        return kDash;
    const int places = std::clamp(decimals, 0, 6);
    const FR::Ties ties = rounding == Rounding::AsStored ? FR::Ties::storedAwayFromZero : FR::Ties::awayFromZero;
    return FR::locale().toString(FR::roundDecimal(*value, places, ties) + 0.0, 'f', places);
}

QString Fmt::signedDecimal(std::optional<double> value, int decimals, Rounding rounding)
{
    const QString text = decimal(value, decimals, rounding);
    if (text == kDash)
        return text;
    if (text.startsWith(FR::locale().negativeSign()))
        return QChar(0x2212) + text.mid(FR::locale().negativeSign().size());
    // a change that rounds to nothing reads without a sign
    const bool nothing = std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0' || c == u','; });
    return nothing ? text : u'+' + text;
}

QString Fmt::speed(std::optional<double> knots)
{
    const QString number = decimal(knots, 1);
    return number == kDash ? kDash : number + u' ' + kKnots;
}

QString Fmt::distance(std::optional<double> nauticalMiles)
{
    if (!nauticalMiles || !std::isfinite(*nauticalMiles))
        return kDash;
    const double nm = *nauticalMiles;
    // the decimals follow the figure as it will read: 0.996 NM is "1,0 NM", 99.96 NM "100 NM"
    const double hundredths = std::round(std::abs(nm) * 100) / 100;
    const double tenths = std::round(std::abs(nm) * 10) / 10;
    const QString number = hundredths < 1 ? decimal(nm, 2) : tenths < 100 ? decimal(nm, 1) : groupedWhole(std::round(nm));
    return number + u" NM"_s;
}

QString Fmt::depth(std::optional<double> metres)
{
    const QString number = decimal(metres, 1);
    return number == kDash ? kDash : number + u" m"_s;
}

QString Fmt::bearing(std::optional<double> degrees)
{
    if (!degrees || !std::isfinite(*degrees))
        return kDash;
    const double whole = Angle::normalized(std::round(*degrees));
    return u"%1°"_s.arg(int(whole), 3, 10, QLatin1Char('0'));
}

QString Fmt::angle(std::optional<double> degrees, int decimals, Missing missing)
{
    const QString number = decimal(degrees, decimals);
    return number == kDash && missing == Missing::Dash ? kDash : number + u'°';
}

QString Fmt::measuredAngle(std::optional<double> degrees)
{
    const QString text = number(degrees);
    return text == kDash ? kDash : text + u'°';
}

QString Fmt::withArticle(const QString &name, Article article)
{
    const QString first = foldDiacritics(name.left(1)).toLower();
    // the h of a name is taken as mute: "l’Hermine"
    const bool elides = !first.isEmpty() && QStringView(u"aeiouyh").contains(first.at(0));
    if (article == Article::OfThe)
        return elides ? u"de l’"_s + name : u"du "_s + name;
    return elides ? u"l’"_s + name : u"le "_s + name;
}

QString Fmt::count(qint64 n, const QString &singular, const QString &plural)
{
    return QString::number(n) + u' ' + (std::abs(n) < 2 ? singular : plural);
}

struct Fmt::InstantFormat::Formatter
{
    std::unique_ptr<icu::SimpleDateFormat> icu;
};

namespace {

/** The zone's id as ICU reads it: Qt names a fixed offset "UTC-03:30", ICU "GMT-03:30". */
QByteArray fmtICUZoneId(const QTimeZone &zone)
{
    if (!zone.isValid())
        return QByteArrayLiteral("UTC");
    const QByteArray id = zone.id();
    if (id.size() > 3 && id.startsWith("UTC") && (id[3] == '+' || id[3] == '-'))
        return "GMT" + id.mid(3);
    return id;
}

} // namespace

Fmt::InstantFormat::InstantFormat(const char *skeleton, const QTimeZone &zone, const QLocale &locale)
    : m_formatter(std::make_shared<Formatter>(Formatter{
          FR::makeFromTemplate(skeleton, icu::Locale(locale.name().toLatin1().constData()), fmtICUZoneId(zone))}))
{
}

const Fmt::InstantFormat &Fmt::InstantFormat::current(const char *skeleton, const QTimeZone &zone)
{
    // Building a formatter reads the locale's pattern data; a view writes many rows with one.
    thread_local std::map<std::tuple<std::string, QString, QByteArray>, InstantFormat> made;
    const QLocale locale;
    auto key = std::make_tuple(std::string(skeleton), locale.name(), zone.id());
    auto found = made.find(key);
    if (found == made.end())
        found = made.emplace(std::move(key), InstantFormat(skeleton, zone, locale)).first;
    return found->second;
}

QString Fmt::InstantFormat::operator()(qint64 epochMs) const
{
    return FR::format(m_formatter->icu, epochMs);
}

QString Fmt::InstantFormat::at(double epochMs) const
{
    if (!std::isfinite(epochMs) || std::abs(epochMs) > 8.64e15)
        return kDash;
    return (*this)(qint64(std::floor(epochMs)));
}

QString Fmt::foldDiacritics(const QString &text)
{
    QString folded;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    folded.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4())
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            folded.append(QString::fromUcs4(&c, 1));
    return folded.normalized(QString::NormalizationForm_C);
}

QString Fmt::fixed(double value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(ungrouped.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(FR::roundHalfEven(value, decimals), 'f', decimals);
}

QString Fmt::grouped(double value, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    const int places = std::clamp(decimals, 0, 20);
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(FR::roundDecimal(value, places, FR::Ties::awayFromZero), 'f', places);
}
