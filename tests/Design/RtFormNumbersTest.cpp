// The form's numbers: decimals by step, the clamp, the text in the locale, and the parse of
// what a user types in French and in English, refusing what is no finite number.
#include "Design/RtFormNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One row of the parse table: the typed text, the locale it is read in, the step it is rounded to,
// and the value that must come out. An empty `expected` means the text must be refused, which is a
// different result from a parsed 0.
struct NumberParseCase
{
    std::string name;
    QLocale::Language language;
    QLocale::Territory territory;
    QString typed;
    double step;
    std::optional<double> expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name when a
    // test fails, instead of a dump of the struct's bytes.
    friend void PrintTo(const NumberParseCase &c, std::ostream *os) { *os << c.name; }
};

class NumberParseTest : public ::testing::TestWithParam<NumberParseCase>
{
};

TEST_P(NumberParseTest, ReadsTheLocaleAndRefusesWhatIsNoNumber)
{
    const NumberParseCase &c = GetParam();
    // The locale is passed explicitly, so these rows give the same result whatever default locale
    // the tests run under.
    const std::optional<double> parsed = RtFormNumbers::parse(c.typed, c.step, QLocale(c.language, c.territory));
    // Whether there is a value is settled before the value is looked at. Past this assertion both
    // optionals are full or both are empty, so the test of `parsed` alone also covers the
    // dereference of `c.expected`.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << qPrintable(c.typed);
    if (parsed) {
        EXPECT_DOUBLE_EQ(*parsed, *c.expected);
    }
}

constexpr auto kFr = QLocale::French;
constexpr auto kFrance = QLocale::France;
constexpr auto kEn = QLocale::English;
constexpr auto kUs = QLocale::UnitedStates;

INSTANTIATE_TEST_SUITE_P(
    Locales, NumberParseTest,
    ::testing::Values(
        NumberParseCase{"frComma", kFr, kFrance, u"2,5"_s, 0.1, 2.5},
        NumberParseCase{"frWhole", kFr, kFrance, u"75"_s, 1, 75},
        NumberParseCase{"frMinus", kFr, kFrance, u"-3"_s, 1, -3},
        NumberParseCase{"frMathMinus", kFr, kFrance, u"\u22123"_s, 1, -3},
        NumberParseCase{"frSpaces", kFr, kFrance, u"  12 "_s, 1, 12},
        NumberParseCase{"frNarrowGroup", kFr, kFrance, u"1\u202F234"_s, 1, 1234},
        NumberParseCase{"frPointAsDecimal", kFr, kFrance, u"2.5"_s, 0.1, 2.5},
        NumberParseCase{"frPointAmbiguous", kFr, kFrance, u"1.234"_s, 0.1, std::nullopt},
        NumberParseCase{"frPointAndComma", kFr, kFrance, u"1.234,5"_s, 0.1, std::nullopt},
        NumberParseCase{"frTwoPoints", kFr, kFrance, u"1.2.3"_s, 0.1, std::nullopt},
        NumberParseCase{"frRoundedToTheTenth", kFr, kFrance, u"2,57"_s, 0.1, 2.6},
        NumberParseCase{"frRoundedToTheUnit", kFr, kFrance, u"25,5"_s, 1, 26},
        NumberParseCase{"frLetters", kFr, kFrance, u"abc"_s, 1, std::nullopt},
        NumberParseCase{"frTrailingLetters", kFr, kFrance, u"12kn"_s, 1, std::nullopt},
        NumberParseCase{"frEmpty", kFr, kFrance, u""_s, 1, std::nullopt},
        NumberParseCase{"frInfinity", kFr, kFrance, u"inf"_s, 1, std::nullopt},
        NumberParseCase{"frNotANumber", kFr, kFrance, u"nan"_s, 1, std::nullopt},
        NumberParseCase{"frHugeExponent", kFr, kFrance, u"1e999"_s, 1, std::nullopt},
        NumberParseCase{"frTenThousandDigits", kFr, kFrance, QString(10'000, u'9'), 1, std::nullopt},
        NumberParseCase{"enPoint", kEn, kUs, u"2.5"_s, 0.1, 2.5},
        NumberParseCase{"enCommaAsDecimal", kEn, kUs, u"2,5"_s, 0.1, 2.5},
        NumberParseCase{"enCommaAmbiguous", kEn, kUs, u"1,234"_s, 1, std::nullopt},
        NumberParseCase{"enGroupedWithDecimals", kEn, kUs, u"1,234.5"_s, 0.1, 1234.5},
        NumberParseCase{"enLetters", kEn, kUs, u"douze"_s, 1, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(RtFormNumbersTest, TheStepSetsTheDecimalsShown)
{
    const QLocale french(QLocale::French, QLocale::France);
    EXPECT_EQ(RtFormNumbers::fractionDigits(0.1), 1);
    // The count follows the size of the step, not the digits needed to write it: 0.25 shows one
    // decimal, like 0.1.
    EXPECT_EQ(RtFormNumbers::fractionDigits(0.25), 1);
    EXPECT_EQ(RtFormNumbers::fractionDigits(1), 0);
    EXPECT_EQ(RtFormNumbers::fractionDigits(0.01), 2);
    EXPECT_EQ(RtFormNumbers::fractionDigits(std::nan("")), 0);
    EXPECT_EQ(RtFormNumbers::text(7.35, 0.01, french), u"7,35"_s);
    // Parsing rounds to the step, so 7.351 at 0.01 comes back as 7.35; `read` takes no step and
    // keeps 60.004 whole.
    EXPECT_EQ(RtFormNumbers::parse(u"7,351"_s, 0.01, french), 7.35);
    EXPECT_EQ(RtFormNumbers::read(u"60,004"_s, french), 60.004) << "read unrounded";
    EXPECT_EQ(RtFormNumbers::text(2.5, 0.1, french), u"2,5"_s);
    EXPECT_EQ(RtFormNumbers::text(4, 0.1, french), u"4,0"_s);
    EXPECT_EQ(RtFormNumbers::text(25, 1, french), u"25"_s);
    // French groups thousands with U+202F, the narrow no-break space, so the expected text needs
    // that exact character and not a plain space.
    EXPECT_EQ(RtFormNumbers::text(1234.5, 0.1, french), u"1\u202F234,5"_s);
    EXPECT_EQ(RtFormNumbers::text(2.5, 0.1, QLocale(QLocale::English, QLocale::UnitedStates)), u"2.5"_s);
    EXPECT_EQ(RtFormNumbers::text(std::numeric_limits<double>::infinity(), 1, french), u"—"_s);
}

TEST(RtFormNumbersTest, ClampsIntoTheRangeAndANonNumberToTheLowerBound)
{
    EXPECT_EQ(RtFormNumbers::clamped(75, 0, 60), 60);
    EXPECT_EQ(RtFormNumbers::clamped(-3, 0, 60), 0);
    EXPECT_EQ(RtFormNumbers::clamped(95, 0, 90), 90);
    EXPECT_EQ(RtFormNumbers::clamped(80, 90, 180), 90);
    EXPECT_EQ(RtFormNumbers::clamped(42.7, 0, 90), 42.7);
    // NaN compares false with both bounds, so a plain pair of comparisons would let it through;
    // the expected answer is the lower bound, 0.5.
    EXPECT_EQ(RtFormNumbers::clamped(std::nan(""), 0.5, 10), 0.5);
    // Infinity is ordered, unlike NaN, so it lands on the upper bound.
    EXPECT_EQ(RtFormNumbers::clamped(std::numeric_limits<double>::infinity(), 0, 60), 60);
}

TEST(RtFormNumbersTest, PercentagesRoundHalvesAwayAndAnglesTruncate)
{
    EXPECT_EQ(RtFormNumbers::percent(0.85), u"85\u00A0%"_s);
    EXPECT_EQ(RtFormNumbers::percent(0.5), u"50\u00A0%"_s);
    EXPECT_EQ(RtFormNumbers::percent(1.0), u"100\u00A0%"_s);
    // 0.125 is exact in binary, so 12.5 is a true half and shows the rounding direction: 13, where
    // rounding to even would give 12.
    EXPECT_EQ(RtFormNumbers::percent(0.125), u"13\u00A0%"_s);
    EXPECT_EQ(RtFormNumbers::percent(3), u"300\u00A0%"_s);
    EXPECT_EQ(RtFormNumbers::percent(std::nan("")), u"—"_s);
    EXPECT_EQ(RtFormNumbers::wholeDegrees(42.7), 42);
    EXPECT_EQ(RtFormNumbers::wholeDegrees(45.9), 45);
    // Truncation goes toward zero, so -0.5 gives 0; rounding down would give -1.
    EXPECT_EQ(RtFormNumbers::wholeDegrees(-0.5), 0);
    EXPECT_EQ(RtFormNumbers::wholeDegrees(std::nan("")), 0);
}

TEST(RtFormNumbersTest, TheQmlCommitWritesNothingForNoNumber)
{
    // The tests run in French.
    EXPECT_FALSE(RtNumberText::commit(u"abc"_s, 1, 0, 60).isValid());
    // Read as a decimal, 1.234 would lie inside 0 to 60, so the invalid result comes from the
    // parse and not from the clamp.
    EXPECT_FALSE(RtNumberText::commit(u"1.234"_s, 0.1, 0, 60).isValid());
    EXPECT_EQ(RtNumberText::commit(u"75"_s, 1, 0, 60).toDouble(), 60);
    EXPECT_EQ(RtNumberText::commit(u"-3"_s, 1, 0, 60).toDouble(), 0);
}

} // namespace
