#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <memory>

#include <optional>

/**
 * French (France) texts of instants, ages, durations, sizes, percentages, distances and
 * positions, whatever the user's system language. Instants are shown in the system's time
 * zone; "now", today and yesterday come from Clock::shared(). Every function returns the
 * em dash "—" where its input is missing or unusable, and never fails. Main thread.
 */
namespace Fmt {

/** Abbreviated weekday, day and month in digits, hours and minutes ("ven. 14/11 23:13"); "—" below 1 ms. */
[[nodiscard]] QString plannedTime(qint64 epochMs);
/** Day, abbreviated month, hours and minutes ("14 nov., 23:13"); "—" below 1 ms. */
[[nodiscard]] QString dateTime(qint64 epochMs);
/** Hours and minutes, 24-hour ("23:13"); "—" below 1 ms. */
[[nodiscard]] QString hourMinute(qint64 epochMs);
/** "HH:mm:ss"; "—" below 1 ms. */
[[nodiscard]] QString clock(qint64 epochMs);
/** Abbreviated weekday, day, abbreviated month, hours and minutes; "—" below 1 ms. */
[[nodiscard]] QString forecast(qint64 epochMs);
/** "aujourd'hui", "hier", or the weekday with day and month ("mardi 14 novembre"). */
[[nodiscard]] QString day(const QDateTime &instant);
/** Time elapsed since the instant in words ("à l'instant", "il y a 5 min"); "—" below 1 ms. */
[[nodiscard]] QString relative(qint64 epochMs);
/** The largest unit an age is counted in; Seconds counts on in seconds ("il y a 600 s"). */
enum class AgeUnits { Seconds, Minutes, Days };
/** Where "à l'instant" ends and which units follow: the screens that show an age differ there. */
struct AgeRule
{
    /** Whole seconds up to which the age reads `justNow`; below 0, never. */
    qint64 justNowUpTo;
    AgeUnits units;
    QStringView justNow = u"à l'instant";
};
/**
 * An age of whole seconds (rounded by the caller, a negative one taken as 0) in words: `justNow`,
 * then "il y a N s", "N min", "N h", "N j" up to the rule's units. None past an hour when they
 * are Minutes: the caller shows the instant itself there.
 */
[[nodiscard]] std::optional<QString> age(qint64 seconds, const AgeRule &rule);
/** The same as relative(qint64), through the instant's epoch milliseconds. */
[[nodiscard]] QString relative(const QDateTime &instant);
/**
 * The forms a duration takes on screen. Short, Compact and Seconds count whole seconds, a
 * negative duration as 0; Total counts a negative one as 0 too; every other style writes whole
 * minutes (halves away from zero), drops the seconds and keeps the sign of a span that runs
 * backwards ("-5 min", "-1 h 30").
 */
enum class DurationStyle {
    Short,        ///< "7 s", "2 min 05 s", "1 h 02"
    Compact,      ///< "7 s", "5 min 07", "1 h 02": Short without the seconds' unit
    Seconds,      ///< "7 s", "2 min 05 s", "75 min 00 s": never hours
    Minutes,      ///< "45 min", "1 h 05", "2 h", "26 h 10"
    HoursMinutes, ///< "45 min", "1 h 05", "2 h 00", "26 h 10"
    Hours,        ///< "0 h 06", "1 h 30", "26 h 00": the hours even under one
    Elapsed,      ///< "45 min", "2 h", "2 h 15 min"
    Days,         ///< "45 min", "2 h 05", "1 j 2 h"
    Long,         ///< as Hours below a day, then "1 jour et 2 heures 30 min", "2 jours", "2 jours et 10 min"
    WholeMinutes, ///< "180 min": minutes however many
    Total,        ///< "59 min", "1 h", "3 j 4 h": hours and days cut toward zero, the unit chosen on the unrounded minutes
};
/** Seconds as `style` writes them, by default "1 h 02", "2 min 05 s" or "7 s"; "—" when missing or not finite. */
[[nodiscard]] QString duration(std::optional<double> seconds, DurationStyle style = DurationStyle::Short);
/** A size in powers of 1000: "999 o", "1,5 ko", "25 Mo", up to "To"; "—" when negative. */
[[nodiscard]] QString bytes(qint64 count);
/**
 * Which value a figure's rounding reads when it is halfway: the figure as it reads (2.675 is a
 * tie and goes up to 2,68), or the double as it is stored (2.675 is stored as 2.67499… and goes
 * down to 2,67), as the performance views round their figures. Halves go away from zero.
 */
enum class Rounding { AsRead, AsStored };
/** What a missing figure reads: the dash alone, or the dash with its unit still following ("— %", "—°"). */
enum class Missing { Dash, DashAndUnit };
/** A fraction (1 means 100 %) as a whole percentage with a no-break space: "25 %". */
[[nodiscard]] QString percent(std::optional<double> fraction);
/** A percentage (100 means 100 %), not multiplied, as a whole percentage (halves to even): "42 %". */
[[nodiscard]] QString percentScaled(std::optional<double> percentage);
/**
 * A percentage, not multiplied, with exactly `decimals` decimals as decimal() writes them, then a
 * no-break space and "%": "96 %", "-2,3 %"; "—" (or "— %") when missing or not finite.
 */
[[nodiscard]] QString percentScaled(std::optional<double> percentage, int decimals,
                                    Rounding rounding = Rounding::AsRead, Missing missing = Missing::Dash);
/** A change of percentage as signedDecimal() writes it, then a no-break space and "%": "+2,3 %", "−0,4 %", "0,0 %". */
[[nodiscard]] QString percentChange(std::optional<double> percentage, int decimals,
                                    Rounding rounding = Rounding::AsRead, Missing missing = Missing::Dash);
/**
 * A measured value as French writes it: at most three decimals (halves to even), a decimal
 * comma and thousands grouped by a narrow no-break space ("12,5", "18", "1 234,5"); "—" when
 * missing or not finite.
 */
[[nodiscard]] QString number(std::optional<double> value);
/**
 * A measured speed or height to the tenth, as number() writes it: "10,6", "14" (a whole tenth
 * dropped), "1 234,6"; "—" when missing or not finite.
 */
[[nodiscard]] QString tenths(std::optional<double> value);
/** The number with two decimals and no unit: "12,35". */
[[nodiscard]] QString distanceNm(std::optional<double> value);
/**
 * A zone's size in nautical miles, in `locale`: exactly one decimal below 10 (negative values
 * included), none from 10 up, then " NM": "4,4 NM", "4,0 NM", "13 NM"; "— NM" when not finite.
 */
[[nodiscard]] QString formatNm(double value, const QLocale &locale = QLocale());
/** A measure's number and its unit, shown apart (a large figure over its unit) or joined by metres(). */
struct Measure
{
    QString number;
    QString unit;
    friend bool operator==(const Measure &, const Measure &) = default;
};
/**
 * A distance given in metres as a sailor reads it: whole metres (halves away from zero)
 * grouped by thousands with a narrow no-break space below 10 km ("57", "1 234" m), then
 * kilometres, with one decimal below 100 km ("12,3" km, "12" km) and whole beyond ("119" km);
 * "—" in metres when missing or not finite.
 */
[[nodiscard]] Measure distanceMeasure(std::optional<double> metres);
/** distanceMeasure() as one text, number and unit joined by a space: "57 m", "1 234 m", "119 km". */
[[nodiscard]] QString metres(std::optional<double> metres);
/**
 * A figure a person reads with exactly `decimals` decimals (0 to 6), halves away from zero on
 * the value `rounding` names, a decimal comma and no grouping: "6,2", "14,0", "-3"; "—" when
 * missing, not finite or beyond 1e15.
 */
[[nodiscard]] QString decimal(std::optional<double> value, int decimals, Rounding rounding = Rounding::AsRead);
/**
 * A change as decimal() writes it, its sign always shown: "+2,3", "−2,2" with the minus sign
 * (U+2212); none for a change that rounds to nothing ("0,0"); "—" when missing or not finite.
 */
[[nodiscard]] QString signedDecimal(std::optional<double> value, int decimals, Rounding rounding = Rounding::AsRead);
/** The unit of every speed on screen: knots, "kn". */
inline const QString kKnots = QStringLiteral("kn");
/** A speed in knots to the tenth with its unit: "6,2 kn", "12,0 kn"; "—" when missing or not finite. */
[[nodiscard]] QString speed(std::optional<double> knots);
/**
 * A distance in nautical miles with its unit, to the hundredth below 1 NM, the tenth below
 * 100 NM and whole beyond: "0,11 NM", "12,4 NM", "128 NM"; "—" when missing or not finite.
 */
[[nodiscard]] QString distance(std::optional<double> nauticalMiles);
/** A depth, height or wave in metres to the tenth with its unit: "15,9 m", "1,0 m"; "—" when missing or not finite. */
[[nodiscard]] QString depth(std::optional<double> metres);
/** A direction as whole degrees on three digits, folded into [0, 360) after rounding: "045°", "000°"; "—" when not finite. */
[[nodiscard]] QString bearing(std::optional<double> degrees);
/**
 * An angle (heel, wind angle, turn, grid step) with `decimals` decimals (0 to 6, halves away
 * from zero), a decimal comma and its sign: "12°", "-35°", "0,25°"; "—" (or "—°") when not finite.
 */
[[nodiscard]] QString angle(std::optional<double> degrees, int decimals = 0, Missing missing = Missing::Dash);
/**
 * An angle given as it was set (a polar's wind angle, a limit), as number() writes it, then "°":
 * "45°", "52,5°", "-7,125°"; "—" when missing or not finite.
 */
[[nodiscard]] QString measuredAngle(std::optional<double> degrees);
/** How a name takes its article: alone ("le"), or after "de" ("du"). */
enum class Article { The, OfThe };
/**
 * A masculine name with its article, elided only before a vowel or a mute h: "l’Iroise",
 * "le Zav Aravori"; after "de", "de l’Iroise", "du Zav Aravori".
 */
[[nodiscard]] QString withArticle(const QString &name, Article article = Article::The);
/** A count with its noun agreeing as French has it (0 and 1 singular): "1 virement", "8 virements". */
[[nodiscard]] QString count(qint64 n, const QString &singular, const QString &plural);
/** Degrees and decimal minutes with hemisphere letters: "46°09,600 N  001°09,000 W". */
[[nodiscard]] QString coordinate(double lat, double lon);
/** The latitude half of `coordinate`: "46°09,600 N"; "—" when not finite. */
[[nodiscard]] QString latitude(double lat);
/** The longitude half of `coordinate`: "001°09,000 W"; "—" when not finite. */
[[nodiscard]] QString longitude(double lon);


/**
 * The number with exactly `decimals` decimals (halves to even, as "2.25" reads) in `locale`,
 * without grouping: "1234,5" in French. Empty when not finite. Any thread.
 */
[[nodiscard]] QString fixed(double value, int decimals, const QLocale &locale = QLocale());

/**
 * The number with exactly `decimals` decimals (0 to 20; halves away from zero, as "2.25"
 * reads) in `locale`, thousands grouped as the locale groups them: "1 234,5" in French.
 * Empty when not finite. Any thread.
 */
[[nodiscard]] QString grouped(double value, int decimals, const QLocale &locale = QLocale());

/** The text with its accents and other combining marks taken off: "Étoile" gives "Etoile", "ç" gives "c". Any thread. */
[[nodiscard]] QString foldDiacritics(const QString &text);

/**
 * Instants written with the fields of an ICU skeleton (such as "ddMMyJJmm") in the order and
 * punctuation `locale` gives them, in `zone` (UTC when the zone is not valid). Unlike the
 * functions above it follows the given locale and zone; copies share one formatter, which
 * belongs to one thread at a time.
 */
class InstantFormat
{
public:
    InstantFormat(const char *skeleton, const QTimeZone &zone, const QLocale &locale = QLocale());
    /**
     * The formatter of `skeleton` in the default locale as it is at the call, in `zone` (the
     * system's unless given): made once per thread for each skeleton, locale and zone.
     */
    [[nodiscard]] static const InstantFormat &current(const char *skeleton,
                                                      const QTimeZone &zone = QTimeZone::systemTimeZone());
    /** The instant `epochMs` milliseconds after 1970; "—" when the locale data made no formatter. */
    [[nodiscard]] QString operator()(qint64 epochMs) const;
    /**
     * The instant of a time held as a real number of milliseconds, taken down to its
     * millisecond; "—" when it is not finite or lies beyond ±8.64e15 ms (the range of a date).
     */
    [[nodiscard]] QString at(double epochMs) const;

private:
    struct Formatter;
    std::shared_ptr<const Formatter> m_formatter;
};

} // namespace Fmt
